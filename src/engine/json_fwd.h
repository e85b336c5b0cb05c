#pragma once

// What headers may name of the JSON binding without paying for the JSON library. The binding
// itself is in engine/json.h; include it only in the .cpp files that read or write.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace engine::json {

/// A JSON document whose objects keep their keys in order.
class Json;

/// Specialise to read and write a type in a way of its own (see engine/json.h).
template <class T>
struct Converter;

/// Specialise for the base class of a family whose members are told apart by a kind key.
template <class Base>
struct Kinds;
template <class Base>
class KindRegistry;

/// Specialise to give members JSON keys other than their names.
template <class T>
struct Keys;

/// How values are written.
struct WriteOptions {
  /// Enumeration values as their names rather than their numbers.
  bool enumsAsNames = false;
  /// Spaces per level of indentation in text; -1 for one line.
  int indent = -1;
};

/// A document that cannot be read into a value. The message names where and what was expected
/// ("Tiles[3].id: expected an integer, found a string"), and never quotes the document.
class JsonError : public std::exception {
 public:
  explicit JsonError(std::string reason) : _reason(std::move(reason)) { Compose(); }

  /// Where in the document: member names and indices, "Tiles[3].id"; empty at the top.
  const std::string& Path() const { return _path; }
  /// What was wrong there.
  const std::string& Reason() const { return _reason; }
  const char* what() const noexcept override { return _what.c_str(); }

  /// Used while the error travels up: puts a member name or an index in front of the path.
  void PrependMember(std::string_view name);
  void PrependIndex(std::size_t index);
  void PrependEntry(std::size_t index);

 private:
  void Prepend(std::string segment);
  void Compose();

  std::string _reason;
  std::string _path;
  std::string _what;
};

}  // namespace engine::json

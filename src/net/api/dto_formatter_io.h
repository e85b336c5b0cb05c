/*
 * Converts typed values to text and back through a JSON tree: encoding builds the tree and then
 * writes it, decoding parses the text and then reads a T from the tree. A std::exception thrown
 * between T and tree leaves as DtoFormatterException, with the original exception handed along.
 */
#pragma once

// The typed calls of IDtoFormatter. This includes the JSON library: .cpp files only.

#include <fmt/format.h>

#include "engine/json.h"
#include "net/api/dto_formatter.h"

namespace net {

template <class T>
std::string IDtoFormatter::Serialize(const T& value) const {
  engine::json::Json tree;
  try {
    tree = engine::json::Write(value);
  } catch (const std::exception&) {
    throw DtoFormatterException("Failed to encode", std::current_exception());
  }
  return Write(tree);
}

template <class T>
T IDtoFormatter::Deserialize(std::string_view text) const {
  constexpr bool kMasked = HoldsCredentials<T>::value;
  // Parse stays outside the try, so its own exception leaves unwrapped; the handler below covers
  // just the step from tree to T.
  const engine::json::Json tree = Parse(text, TypeName(typeid(T)), kMasked);
  try {
    return engine::json::ReadAs<T>(tree);
  } catch (const std::exception&) {
    throw DtoFormatterException(DeserializeErrorMessage(text, TypeName(typeid(T)), kMasked),
                                std::current_exception());
  }
}

template <class T>
T IDtoFormatter::Cast(const std::any& object) const {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and it needs the
  // exact type: a stored int does not match a T of std::int64_t.
  if (const T* same = std::any_cast<T>(&object)) return *same;
  const engine::json::Json* tree = std::any_cast<engine::json::Json>(&object);
  if (tree) {
    try {
      return engine::json::ReadAs<T>(*tree);
    } catch (const std::exception&) {
      const std::string text = Write(*tree);
      // For a T that holds credentials the message gives only the size: 120 bytes of text show as
      // "<120 characters masked>".
      const std::string shown =
          HoldsCredentials<T>::value ? fmt::format("<{} characters masked>", text.size()) : text;
      throw DtoFormatterException(
          fmt::format("Failed to cast object : {} to type {}", shown, TypeName(typeid(T))),
          std::current_exception());
    }
  }
  const std::string from = object.has_value() ? TypeName(object.type()) : "'null'";
  throw DtoFormatterException(
      fmt::format("Unable to cast from {} to type {}", from, TypeName(typeid(T))));
}

}  // namespace net

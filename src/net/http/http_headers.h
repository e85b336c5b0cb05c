#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

/// Header names with their values, in the order in which the names were first added. Names are
/// compared exactly (a request's "Accept" and "accept" are two headers); the values of one name
/// keep their order.
class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::vector<std::string>>;

  /// The values of `name`, or null when it is absent.
  const std::vector<std::string>* Find(std::string_view name) const;
  std::vector<std::string>* Find(std::string_view name);
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  /// Appends `value` to the values of `name`, adding the name at the end when it is new.
  void Add(std::string_view name, std::string value);
  /// Makes `values` the values of `name`, in place when present, else at the end.
  void Set(std::string_view name, std::vector<std::string> values);
  /// Removes `name`; true when it was present.
  bool Remove(std::string_view name);

  bool IsEmpty() const { return _entries.empty(); }
  std::size_t Size() const { return _entries.size(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
};

/// `text` lower-cased in the culture-independent way (ASCII letters only).
std::string ToLowerAscii(std::string_view text);

}  // namespace net

/*
 * Keeps headers in a vector of name and value-list pairs found by linear scan, with Add and Set
 * searching before they append, so insertion order survives and a name has one entry.
 */
#include "net/http/http_headers.h"

#include <algorithm>

namespace net {

const std::vector<std::string>* HttpHeaders::Find(std::string_view name) const {
  for (const Entry& entry : _entries) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

std::vector<std::string>* HttpHeaders::Find(std::string_view name) {
  // Dropping const is allowed because this overload runs only on a non-const object. The pointer
  // must not be kept across adding a new name or removing one, since the vector may move its
  // entries.
  return const_cast<std::vector<std::string>*>(std::as_const(*this).Find(name));
}

void HttpHeaders::Add(std::string_view name, std::string value) {
  if (std::vector<std::string>* values = Find(name)) {
    values->push_back(std::move(value));
    return;
  }
  _entries.emplace_back(std::string(name), std::vector<std::string>{std::move(value)});
}

void HttpHeaders::Set(std::string_view name, std::vector<std::string> values) {
  if (std::vector<std::string>* present = Find(name)) {
    *present = std::move(values);
    return;
  }
  _entries.emplace_back(std::string(name), std::move(values));
}

bool HttpHeaders::Remove(std::string_view name) {
  auto found = std::find_if(_entries.begin(), _entries.end(),
                            [name](const Entry& entry) { return entry.first == name; });
  if (found == _entries.end()) return false;
  _entries.erase(found);
  return true;
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Other bytes pass unchanged whatever the locale; 'Q' gives 81 - 65 + 97 = 113, 'q'.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace net

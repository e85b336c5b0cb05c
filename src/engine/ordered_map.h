#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

/// A map that keeps its entries in the order they were first inserted, so that walking it gives the
/// same order on every device (the rules depend on that). Lookups are linear: it is meant for the
/// small tables of records and rules.
template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& entry : entries) Insert(entry.first, entry.second);
  }

  std::size_t Size() const { return _entries.size(); }
  bool IsEmpty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }

  iterator Find(const K& key) {
    return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
  }
  const_iterator Find(const K& key) const {
    return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
  }
  bool Contains(const K& key) const { return Find(key) != end(); }

  /// The value of `key`; throws std::out_of_range when there is none.
  V& At(const K& key) {
    auto it = Find(key);
    if (it == end()) throw std::out_of_range("no such key in the map");
    return it->second;
  }
  const V& At(const K& key) const { return const_cast<OrderedMap&>(*this).At(key); }

  /// The value of `key`, added at the end (default-constructed) when there is none.
  V& operator[](const K& key) {
    auto it = Find(key);
    if (it != end()) return it->second;
    return _entries.emplace_back(key, V{}).second;
  }

  /// Sets the value of `key`; a key already present keeps its place.
  V& Insert(const K& key, V value) {
    auto it = Find(key);
    if (it != end()) return it->second = std::move(value);
    return _entries.emplace_back(key, std::move(value)).second;
  }

  /// Removes `key`; the others keep their order. Returns whether it was there.
  bool Erase(const K& key) {
    auto it = Find(key);
    if (it == end()) return false;
    _entries.erase(it);
    return true;
  }

  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<value_type> _entries;
};

}  // namespace engine

#pragma once

#include <list>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace net::messaging {

/// Values in insertion order, found by key; every operation holds one lock.
template <class TKey, class TValue>
class HashedLinkedList {
 public:
  using Node = typename std::list<TValue>::iterator;

  /// The first value, or null when empty. The pointer stays valid until its key is removed.
  TValue* First() {
    std::lock_guard lock(_sync);
    return _linkedList.empty() ? nullptr : &_linkedList.front();
  }
  /// Throws std::invalid_argument when the key is present already; nothing changes then.
  void Add(const TKey& key, TValue value) {
    std::lock_guard lock(_sync);
    if (_hash.count(key) > 0) {
      throw std::invalid_argument("An item with the same key has already been added.");
    }
    _linkedList.push_back(std::move(value));
    _hash.emplace(key, std::prev(_linkedList.end()));
  }
  bool TryGetValue(const TKey& key, TValue*& value) {
    std::lock_guard lock(_sync);
    auto found = _hash.find(key);
    value = found == _hash.end() ? nullptr : &*found->second;
    return value != nullptr;
  }
  bool ContainsKey(const TKey& key) const {
    std::lock_guard lock(_sync);
    return _hash.count(key) > 0;
  }
  bool Remove(const TKey& key) {
    std::lock_guard lock(_sync);
    auto found = _hash.find(key);
    if (found == _hash.end()) return false;
    _linkedList.erase(found->second);
    _hash.erase(found);
    return true;
  }
  void Clear() {
    std::lock_guard lock(_sync);
    _hash.clear();
    _linkedList.clear();
  }

 private:
  mutable std::mutex _sync;
  std::unordered_map<TKey, Node> _hash;
  std::list<TValue> _linkedList;
};

}  // namespace net::messaging

#pragma once

#include <any>
#include <map>
#include <mutex>
#include <string>

namespace net::messaging {

/// A locked key-value store shared by the transports of one messaging client, so that a value
/// (the long-polling request id) outlives a single connection.
class CordaneContext {
 public:
  template <class T>
  void SetValue(const std::string& key, T value) {
    std::lock_guard lock(_mutex);
    _values[key] = std::move(value);
  }
  /// False (and T's default) when the key is absent or holds another type.
  template <class T>
  bool TryGetValue(const std::string& key, T& value) const {
    std::lock_guard lock(_mutex);
    auto found = _values.find(key);
    if (found != _values.end()) {
      if (const T* stored = std::any_cast<T>(&found->second)) {
        value = *stored;
        return true;
      }
    }
    value = T{};
    return false;
  }
  template <class T>
  T GetValueOrDefault(const std::string& key, T defaultValue) const {
    T value;
    return TryGetValue(key, value) ? value : defaultValue;
  }

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::any> _values;
};

}  // namespace net::messaging

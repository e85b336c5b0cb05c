#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace net {

/// A factory and a first-in first-out queue of idle objects. Not locked itself.
template <class T>
class ObjectPool {
 public:
  ObjectPool(std::function<std::unique_ptr<T>()> factory, int initialCount)
      : _factory(std::move(factory)) {
    for (int i = 0; i < initialCount; ++i) _idle.push_back(_factory());
  }
  /// The oldest idle object, or a new one.
  std::unique_ptr<T> TakeOne() {
    if (_idle.empty()) return _factory();
    std::unique_ptr<T> object = std::move(_idle.front());
    _idle.pop_front();
    return object;
  }
  void Return(std::unique_ptr<T> object) { _idle.push_back(std::move(object)); }
  std::size_t IdleCount() const { return _idle.size(); }

 private:
  std::function<std::unique_ptr<T>()> _factory;
  std::deque<std::unique_ptr<T>> _idle;
};

/// The process's pool of text buffers for building addresses: each made with room for 1000
/// characters and cut back to that when returned, so that building an address seldom allocates.
class StringBuilderPool {
 public:
  static constexpr std::size_t kCapacity = 1000;
  static std::unique_ptr<std::string> Get();
  static void Return(std::unique_ptr<std::string> buffer);
  static std::size_t IdleCount();
};

}  // namespace net

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace net::messaging {

/// A list of handlers that any thread may change while another raises it: raising calls a
/// snapshot in subscription order, on the raising thread; a handler's exception stops the rest
/// and reaches the raiser.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Subscribe(Handler handler) {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>(*_handlers);
    Id id = ++_lastId;
    next->emplace_back(id, std::move(handler));
    _handlers = std::move(next);
    return id;
  }
  void Unsubscribe(Id id) {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>();
    for (const auto& entry : *_handlers) {
      if (entry.first != id) next->push_back(entry);
    }
    _handlers = std::move(next);
  }
  bool Empty() const {
    std::lock_guard lock(_mutex);
    return _handlers->empty();
  }
  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(_mutex);
      snapshot = _handlers;
    }
    for (const auto& entry : *snapshot) entry.second(args...);
  }

 private:
  using List = std::vector<std::pair<Id, Handler>>;
  mutable std::mutex _mutex;
  std::shared_ptr<const List> _handlers = std::make_shared<List>();
  Id _lastId = 0;
};

}  // namespace net::messaging

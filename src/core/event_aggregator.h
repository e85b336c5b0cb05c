#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "core/event_data.h"
#include "engine/container.h"
#include "engine/signal.h"

namespace core {

/// The event bus: a typed, synchronous publish and subscribe service for the main thread.
///
///   bus.Add(*this, &Hud::OnScoreChanged);        // void Hud::OnScoreChanged(ScoreChangedEvent&)
///   bus.SendEvent(event);                         // reaches the listeners of its static type
///   bus.Remove(*this, &Hud::OnScoreChanged);
///
/// - Lists are kept per event class as named at the call site, never by the object's own class:
///   a ValidSwipeStartEvent sent as such does not reach the listeners of its base.
/// - Listeners run in the order they were added, over a copy of the list (see engine::Signal): one
///   added during a delivery hears the next event; one removed during it still hears this one.
/// - A listener's exception stops that delivery and reaches the sender.
/// - A listener whose object is an engine::Owner ends with it.
/// - Code on other threads posts to the main thread first (engine::Scheduler::Post).
class EventAggregator : public engine::IDisposable {
 public:
  /// The stored preference (0 or 1) of the developer panel's event log switch.
  static constexpr std::string_view PrintoutEventLogsPref = "PrintoutEventLogs";

  EventAggregator() = default;
  EventAggregator(const EventAggregator&) = delete;
  EventAggregator& operator=(const EventAggregator&) = delete;

  /// Adds `method` of `listener` to the list of the event class that the method takes.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Add(C& listener, M method) {
    GetWrapper<EventOf<M>>().Add(listener, method);
  }
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Add(std::shared_ptr<C> listener, M method) {
    GetWrapper<EventOf<M>>().Add(std::move(listener), method);
  }
  template <class T>
  void Add(void (*listener)(T&)) {
    GetWrapper<T>().Add(listener);
  }
  /// Adds a callable that ends with `owner`; remove it early with the id.
  template <class T>
  engine::SubscriptionId Add(const engine::Owner& owner, std::function<void(T&)> listener) {
    return GetWrapper<T>().Add(owner, std::move(listener));
  }

  /// Removes the first equal entry (same object and method); nothing when there is none.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Remove(C& listener, M method) {
    GetWrapper<EventOf<M>>().Remove(listener, method);
  }
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Remove(const std::shared_ptr<C>& listener, M method) {
    GetWrapper<EventOf<M>>().Remove(listener, method);
  }
  template <class T>
  void Remove(void (*listener)(T&)) {
    GetWrapper<T>().Remove(listener);
  }
  template <class T>
  void Remove(engine::SubscriptionId id) {
    GetWrapper<T>().Remove(id);
  }

  /// Delivers `event` to the listeners of T and returns when all have returned.
  template <class E>
  void SendEvent(E&& event) {
    using T = std::remove_cvref_t<E>;
    static_assert(std::is_base_of_v<EventData, T>, "bus events derive from EventData");
    T& target = event;
    GetWrapper<T>().Invoke(target);
  }

  /// Drops every list. The bus stays usable: later calls make new lists.
  void Dispose() override { _eventWrappersDict.clear(); }

 private:
  template <class M>
  struct MethodEvent;
  template <class C, class T>
  struct MethodEvent<void (C::*)(T&)> {
    using Type = std::remove_const_t<T>;
  };
  template <class C, class T>
  struct MethodEvent<void (C::*)(T&) const> {
    using Type = std::remove_const_t<T>;
  };
  template <class M>
  using EventOf = typename MethodEvent<M>::Type;

  struct WrapperBase {
    virtual ~WrapperBase() = default;
  };
  /// The listeners of one event class, in the order they were added.
  template <class T>
  struct EventWrapper : WrapperBase {
    engine::Signal<T&> _listeners;
  };

  template <class T>
  engine::Signal<T&>& GetWrapper() {
    static_assert(std::is_base_of_v<EventData, T>, "bus events derive from EventData");
    auto& slot = _eventWrappersDict[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<EventWrapper<T>>();
    return static_cast<EventWrapper<T>&>(*slot)._listeners;
  }

  std::unordered_map<std::type_index, std::unique_ptr<WrapperBase>> _eventWrappersDict;
};

}  // namespace core

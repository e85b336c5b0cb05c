#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/owner.h"

namespace engine {

/// Names one subscription made with a callable, so that it can be removed again.
using SubscriptionId = std::uint64_t;

/// A list of callbacks called together, in the order they were added.
///
///   signal.Add(*this, &Hud::OnScore);      // removable by the same object and method
///   signal.Remove(*this, &Hud::OnScore);
///   auto id = signal.Add(*this, [this](int score) { ... });   // removable by its id
///
/// - The same object and method may be added twice; it is then called twice, and a Remove takes
///   away one of them (the first).
/// - `Invoke` calls a copy of the list: a callback added meanwhile is called from the next time
///   on; one removed meanwhile is still called this time. A callback's exception stops the rest of
///   that call and reaches the caller.
/// - A callback whose object is an Owner (or that names an owner) ends with it, and is not called
///   once it has ended, even by a call already under way.
/// - A callback given a `shared_ptr` keeps its object alive until it is removed.
///
/// For the main thread only.
template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { Clear(); }

  /// Adds `method` of `object`. `method` may belong to a base of C.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Add(C& object, M method) {
    auto entry =
        MakeEntry(&object, method, [&object, method](Args... args) { (object.*method)(args...); });
    if constexpr (std::is_base_of_v<Owner, C>) entry->BindTo(object);
    Push(std::move(entry));
  }
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  void Add(std::shared_ptr<C> object, M method) {
    C* raw = object.get();
    Push(MakeEntry(raw, method, [object = std::move(object), method](Args... args) {
      ((*object).*method)(args...);
    }));
  }
  void Add(void (*function)(Args...)) {
    Push(MakeEntry(nullptr, function, [function](Args... args) { function(args...); }));
  }
  /// Adds a callable that ends with `owner`.
  SubscriptionId Add(const Owner& owner, std::function<void(Args...)> callback) {
    auto entry = std::make_shared<Entry>();
    entry->call = std::move(callback);
    entry->id = ++_lastId;
    entry->BindTo(owner);
    const SubscriptionId id = entry->id;
    Push(std::move(entry));
    return id;
  }

  /// Removes the first subscription of `method` on `object`; returns whether there was one.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  bool Remove(C& object, M method) {
    return RemoveFirst(Identity::Of(&object, method));
  }
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  bool Remove(const std::shared_ptr<C>& object, M method) {
    return RemoveFirst(Identity::Of(object.get(), method));
  }
  bool Remove(void (*function)(Args...)) { return RemoveFirst(Identity::Of(nullptr, function)); }
  /// Removes the callable added under `id`. Entries of objects and functions carry no id, so 0
  /// (an id never handed out, also a subscription never made) removes nothing.
  bool Remove(SubscriptionId id) {
    if (id == 0) return false;
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if ((*it)->id == id) {
        Detach(it);
        return true;
      }
    }
    return false;
  }

  /// Calls every callback, in order, over a copy of the list.
  void Invoke(Args... args) const {
    if (_entries.empty()) return;
    // Only the copy is used from here on: a callback may destroy this signal.
    const std::vector<std::shared_ptr<Entry>> entries = _entries;
    for (const auto& entry : entries) {
      if (entry->alive) entry->call(args...);
    }
  }

  /// Removes every callback.
  void Clear() {
    while (!_entries.empty()) Detach(_entries.end() - 1);
  }

  std::size_t Count() const { return _entries.size(); }
  bool IsEmpty() const { return _entries.empty(); }

 private:
  /// Who a callback is: its object and the bytes of its method or function.
  struct Identity {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};

    template <class F>
    static Identity Of(const void* object, F function) {
      static_assert(sizeof(F) <= sizeof(Identity::bytes));
      Identity identity;
      identity.object = object;
      identity.type = &typeid(F);
      std::memcpy(identity.bytes, static_cast<const void*>(&function), sizeof(F));
      return identity;
    }
    bool operator==(const Identity& other) const {
      return object == other.object && type && other.type && *type == *other.type &&
             std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
    }
  };

  struct Entry final : Binding {
    std::function<void(Args...)> call;
    Identity identity;
    SubscriptionId id = 0;
    Signal* signal = nullptr;
    bool alive = true;

    // The owner has ended: never call this again, also not from a copy being called.
    void End() override {
      alive = false;
      if (signal) signal->Forget(this);
    }
  };

  template <class F, class Call>
  std::shared_ptr<Entry> MakeEntry(const void* object, F function, Call call) {
    auto entry = std::make_shared<Entry>();
    entry->call = std::move(call);
    entry->identity = Identity::Of(object, function);
    return entry;
  }

  void Push(std::shared_ptr<Entry> entry) {
    entry->signal = this;
    _entries.push_back(std::move(entry));
  }

  bool RemoveFirst(const Identity& identity) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if ((*it)->identity == identity) {
        Detach(it);
        return true;
      }
    }
    return false;
  }

  // A removed entry stays bound to its owner while a copy may still call it, so that the owner's
  // end can still stop that call; it leaves the owner when the last copy lets go of it.
  void Detach(typename std::vector<std::shared_ptr<Entry>>::iterator it) {
    std::shared_ptr<Entry> entry = std::move(*it);
    _entries.erase(it);
    entry->signal = nullptr;
  }

  void Forget(Entry* entry) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->get() == entry) {
        Detach(it);
        return;
      }
    }
  }

  std::vector<std::shared_ptr<Entry>> _entries;
  SubscriptionId _lastId = 0;
};

}  // namespace engine

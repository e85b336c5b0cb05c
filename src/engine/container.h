#pragma once

// The service container. Every binding gives one instance per container, made when it is first
// resolved; what a binding can be resolved as is fixed when it is bound:
//
//   container.Bind<MapController>();                                   // as its class
//   container.Bind<IClientIdProvider, ClientIdProvider>();             // as the contract only
//   container.BindWithInterfaces<TimeTicker, ITickable, IDisposable>(); // as class and contracts
//   container.BindInterfaces<BundlesController, IBundlesController, IDisposable>();  // contracts
//   container.BindWithId<IConfigurationDataSource, LocalSource>("Local");
//
// A class is made by its constructor taking `Container&` (it resolves what it needs there), by one
// taking nothing, or by the factory given to Bind. Resolving in a constructor makes the dependency
// first; `Lazy<T>` resolves on first use, for services that need each other.
//
// Where the order of a set of services matters more than where each is bound (start-up work),
// `OrderAll<Contract, A, B, ...>()` fixes it: ResolveAll<Contract> then yields exactly A, B, ... in
// that order, and fails when the bindings as Contract are not exactly those.
//
// The hooks reach a service only through a binding that lists their interface:
// - Start runs every IInitializable, in binding order;
// - Tick runs every ITickable, in binding order, once a frame;
// - Dispose (also run by the destructor) runs the IDisposable hooks of the services made so far, in
//   binding order; the destructor then destroys the services, the last made first.
//
// A soft relaunch destroys the whole container and builds a new one from the same installers
// (ContainerHost); every service is then a new object. Main thread only.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/owner.h"
#include "engine/type_name.h"

namespace engine {

/// Runs when the container starts.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

/// Runs once a frame.
class ITickable {
 public:
  virtual ~ITickable() = default;
  virtual void Tick() = 0;
};

/// Runs when the container is torn down.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

/// A binding that is missing, made twice over, or that needs itself.
class ContainerError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Container : public Owner {
 public:
  template <class T>
  using Factory = std::function<std::unique_ptr<T>(Container&)>;

  Container() = default;
  ~Container() override;

  /// Resolvable as T.
  template <class T>
  void Bind(Factory<T> factory = {}) {
    Add<T>(std::move(factory), "", Expose<T, T>());
  }
  /// Resolvable as Contract only.
  template <class Contract, class T>
    requires(!std::is_same_v<Contract, T>)
  void Bind(Factory<T> factory = {}) {
    Add<T>(std::move(factory), "", Expose<T, Contract>());
  }
  /// Resolvable as Contract together with `id` only.
  template <class Contract, class T>
  void BindWithId(std::string id, Factory<T> factory = {}) {
    Add<T>(std::move(factory), std::move(id), Expose<T, Contract>());
  }
  /// Resolvable as T and as each contract; hooks reach it through the contracts listed.
  template <class T, class... Contracts>
  void BindWithInterfaces(Factory<T> factory = {}) {
    Add<T>(std::move(factory), "", Expose<T, T>(), Expose<T, Contracts>()...);
  }
  /// Resolvable as each contract, not as T.
  template <class T, class... Contracts>
  void BindInterfaces(Factory<T> factory = {}) {
    Add<T>(std::move(factory), "", Expose<T, Contracts>()...);
  }

  /// The one instance bound as T (with `id`), made now if it is not made yet. Throws
  /// ContainerError when nothing or more than one is bound so, or when making it needs itself.
  template <class T>
  T& Resolve(std::string_view id = {}) {
    T* found = TryResolve<T>(id);
    if (!found) {
      throw ContainerError("nothing is bound as " + TypeName<T>() +
                           (id.empty() ? "" : " with id " + std::string(id)));
    }
    return *found;
  }
  /// As Resolve, or null when nothing is bound so.
  template <class T>
  T* TryResolve(std::string_view id = {}) {
    return static_cast<T*>(Find(std::type_index(typeid(T)), id));
  }
  /// Every instance bound as T, in binding order (or in the order given by OrderAll), made as
  /// needed.
  template <class T>
  std::vector<T*> ResolveAll() {
    std::vector<T*> all;
    for (void* instance : FindAll(std::type_index(typeid(T))))
      all.push_back(static_cast<T*>(instance));
    return all;
  }
  /// The classes that ResolveAll<T> would make, by name and in its order; makes nothing.
  template <class T>
  std::vector<std::string> BoundNames() const {
    std::vector<std::string> names;
    for (const Entry* entry : EntriesFor(std::type_index(typeid(T)))) names.push_back(entry->name);
    return names;
  }
  /// ResolveAll<Contract> yields the services bound as classes Ts, in this order. The check that
  /// the bindings as Contract are exactly these runs when they are resolved.
  template <class Contract, class... Ts>
  void OrderAll() {
    static_assert((std::is_base_of_v<Contract, Ts> && ...), "each class must be a Contract");
    _orders.push_back(Order{
        std::type_index(typeid(Contract)), {std::type_index(typeid(Ts))...}, {TypeName<Ts>()...}});
  }
  template <class T>
  bool HasBinding(std::string_view id = {}) const {
    return HasExposure(std::type_index(typeid(T)), id);
  }

  /// Runs the initialise hooks and makes the tickables. Once.
  void Start();
  /// Runs the tick hooks.
  void Tick();
  /// Runs the dispose hooks of the services made so far. Once; the destructor calls it too.
  void Dispose();

 private:
  struct Exposure {
    std::type_index type;
    void* (*cast)(void* instance);
  };
  struct Entry {
    std::type_index type = std::type_index(typeid(void));
    std::string name;
    std::string id;
    std::function<void*(Container&)> make;
    void (*destroy)(void* instance) = nullptr;
    std::vector<Exposure> exposures;
    void* instance = nullptr;
    bool making = false;
  };

  template <class T, class Contract>
  static Exposure Expose() {
    static_assert(std::is_base_of_v<Contract, T> || std::is_same_v<Contract, T>,
                  "a class is bound only as itself or as a base it derives from");
    return Exposure{std::type_index(typeid(Contract)), [](void* instance) -> void* {
                      return static_cast<Contract*>(static_cast<T*>(instance));
                    }};
  }

  template <class T, class... E>
  void Add(Factory<T> factory, std::string id, E... exposures) {
    auto entry = std::make_unique<Entry>();
    entry->type = std::type_index(typeid(T));
    entry->name = TypeName<T>();
    entry->id = std::move(id);
    if (!factory) factory = DefaultFactory<T>();
    if (!factory) {
      throw ContainerError(TypeName<T>() +
                           " needs a factory: it has no constructor taking Container& or nothing");
    }
    entry->make = [factory = std::move(factory)](Container& container) -> void* {
      std::unique_ptr<T> made = factory(container);
      if (!made) throw ContainerError("the factory of " + TypeName<T>() + " made nothing");
      return made.release();
    };
    entry->destroy = [](void* instance) { delete static_cast<T*>(instance); };
    entry->exposures = {exposures...};
    AddEntry(std::move(entry));
  }

  template <class T>
  static Factory<T> DefaultFactory() {
    if constexpr (std::is_constructible_v<T, Container&>) {
      return [](Container& container) { return std::make_unique<T>(container); };
    } else if constexpr (std::is_default_constructible_v<T>) {
      return [](Container&) { return std::make_unique<T>(); };
    } else {
      return {};
    }
  }

  void AddEntry(std::unique_ptr<Entry> entry);
  void* Find(std::type_index type, std::string_view id);
  std::vector<void*> FindAll(std::type_index type);
  /// The entries exposed as `type`, in binding order or in its given order.
  std::vector<Entry*> EntriesFor(std::type_index type) const;
  bool HasExposure(std::type_index type, std::string_view id) const;
  void* Instance(Entry& entry);
  static void* CastTo(const Entry& entry, std::type_index type);
  static bool CastsTo(const Entry& entry, std::type_index type);

  struct Order {
    std::type_index contract;
    std::vector<std::type_index> classes;
    std::vector<std::string> names;
  };

  std::vector<std::unique_ptr<Entry>> _entries;
  std::vector<Order> _orders;
  std::vector<Entry*> _made;
  bool _started = false;
  bool _disposed = false;
};

/// Resolves on first use and then keeps the instance.
template <class T>
class Lazy {
 public:
  explicit Lazy(Container& container, std::string id = {})
      : _container(&container), _id(std::move(id)) {}
  T& Get() {
    if (!_instance) _instance = &_container->Resolve<T>(_id);
    return *_instance;
  }
  T* operator->() { return &Get(); }
  T& operator*() { return Get(); }

 private:
  Container* _container;
  std::string _id;
  T* _instance = nullptr;
};

/// Fills a container with bindings, in order.
using Installer = std::function<void(Container&)>;

/// Holds the current container and builds it again from the same installers. The container that
/// services not made by it (the entry component, for one) reach is the project container.
class ContainerHost {
 public:
  explicit ContainerHost(std::vector<Installer> installers);
  ~ContainerHost();
  ContainerHost(const ContainerHost&) = delete;
  ContainerHost& operator=(const ContainerHost&) = delete;

  /// Builds the first container and starts it.
  Container& Build();
  /// Tears the current container down (its dispose hooks run now; it is destroyed at the end of
  /// the frame, so that flows running in it end cleanly) and builds and starts a new one.
  Container& Rebuild();
  /// Disposes and destroys the current container now.
  void Destroy();

  bool HasContainer() const { return _current != nullptr; }
  Container& Current();

  /// The host that is building or holds the project container; null when none.
  static ContainerHost* Project();

 private:
  std::vector<Installer> _installers;
  std::unique_ptr<Container> _current;
};

/// The current project container. There must be one.
Container& ProjectContainer();

}  // namespace engine

/*
 * Makes services on demand from their bindings, runs their hooks and takes them down again.
 * Lookups by type go through Find or FindAll, which choose entries and let Instance make whatever
 * does not exist yet. Instance records each finished service in _made, and the destructor walks
 * that list backwards. ContainerHost owns the current container and swaps it for a fresh one
 * filled by the same installers.
 */
#include "engine/container.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/scheduler.h"

namespace engine {
namespace {
// Not owned. Set by the first host constructed while it is null, and cleared by that same host's
// destructor.
ContainerHost* gProjectHost = nullptr;
}

Container::~Container() {
  Dispose();
  EndOwned();
  // The last made first: a service may use what it was made from until it is gone.
  for (auto it = _made.rbegin(); it != _made.rend(); ++it) {
    Entry& entry = **it;
    void* instance = entry.instance;
    // Cleared before the service is destroyed, so a lookup from its destructor throws in Instance
    // instead of yielding a half-destroyed object.
    entry.instance = nullptr;
    entry.destroy(instance);
  }
}

void Container::AddEntry(std::unique_ptr<Entry> entry) { _entries.push_back(std::move(entry)); }

void* Container::CastTo(const Entry& entry, std::type_index type) {
  for (const Exposure& exposure : entry.exposures) {
    // The stored cast is needed because a base class may sit at another address than the object
    // itself.
    if (exposure.type == type) return exposure.cast(entry.instance);
  }
  return nullptr;
}

bool Container::HasExposure(std::type_index type, std::string_view id) const {
  for (const auto& entry : _entries) {
    if (entry->id != id) continue;
    for (const Exposure& exposure : entry->exposures) {
      if (exposure.type == type) return true;
    }
  }
  return false;
}

// Returns an existing instance even after Dispose, but makes no new one from then on. The making
// flag catches cycles: if A's constructor resolves B and B's resolves A, the second request for A
// throws instead of recursing without end.
void* Container::Instance(Entry& entry) {
  if (entry.instance) return entry.instance;
  if (_disposed) throw ContainerError("the container is torn down; " + entry.name + " is gone");
  if (entry.making) throw ContainerError(entry.name + " needs itself to be made; use Lazy");
  entry.making = true;
  try {
    void* made = entry.make(*this);
    entry.making = false;
    entry.instance = made;
  } catch (...) {
    // Reset so that a later attempt can try again rather than report a cycle.
    entry.making = false;
    throw;
  }
  // Added only once construction is done, so services resolved in a constructor come earlier in
  // the list and are destroyed later.
  _made.push_back(&entry);
  return entry.instance;
}

void* Container::Find(std::type_index type, std::string_view id) {
  Entry* found = nullptr;
  for (const auto& entry : _entries) {
    // Ids must match exactly: a lookup without an id does not see bindings that have one.
    if (entry->id != id || !CastsTo(*entry, type)) continue;
    // Hooks are bound by many; a service resolved alone must be bound once.
    if (found) {
      throw ContainerError("more than one binding as " + TypeName(type) +
                           (id.empty() ? "" : " with id " + std::string(id)));
    }
    found = entry.get();
  }
  if (!found) return nullptr;
  // Runs after the whole search, so an ambiguous lookup throws before anything is made.
  Instance(*found);
  return CastTo(*found, type);
}

bool Container::CastsTo(const Entry& entry, std::type_index type) {
  for (const Exposure& exposure : entry.exposures) {
    if (exposure.type == type) return true;
  }
  return false;
}

// Ids play no part here. The bindings and the order are checked against each other both ways, and
// either mismatch throws.
std::vector<Container::Entry*> Container::EntriesFor(std::type_index type) const {
  std::vector<Entry*> bound;
  for (const auto& entry : _entries) {
    if (CastsTo(*entry, type)) bound.push_back(entry.get());
  }
  // The first order given for a contract is the one used.
  const auto order = std::find_if(_orders.begin(), _orders.end(),
                                  [type](const Order& o) { return o.contract == type; });
  if (order == _orders.end()) return bound;
  std::vector<Entry*> ordered;
  for (std::size_t i = 0; i < order->classes.size(); ++i) {
    const auto found = std::find_if(bound.begin(), bound.end(), [&](const Entry* entry) {
      return entry->type == order->classes[i];
    });
    if (found == bound.end()) {
      throw ContainerError(order->names[i] + " is in the order of " + TypeName(type) +
                           " but not bound as it");
    }
    ordered.push_back(*found);
  }
  for (const Entry* entry : bound) {
    if (std::find(ordered.begin(), ordered.end(), entry) == ordered.end()) {
      throw ContainerError(entry->name + " is bound as " + TypeName(type) +
                           " but missing from its order");
    }
  }
  return ordered;
}

// EntriesFor finishes its checks before the first service is made, and the loop runs over its own
// list of entries, not over _entries.
std::vector<void*> Container::FindAll(std::type_index type) {
  std::vector<void*> all;
  for (Entry* entry : EntriesFor(type)) {
    Instance(*entry);
    all.push_back(CastTo(*entry, type));
  }
  return all;
}

void Container::Start() {
  if (_started) return;
  _started = true;
  // ResolveAll makes every initializable before the first Initialize runs.
  for (IInitializable* service : ResolveAll<IInitializable>()) service->Initialize();
  // The result is not needed; the call makes the tickables, because Tick passes over entries
  // without an instance.
  ResolveAll<ITickable>();
}

void Container::Tick() {
  if (_disposed) return;
  const std::type_index type(typeid(ITickable));
  // Follows binding order; an order set by OrderAll is not consulted here.
  for (const auto& entry : _entries) {
    if (!entry->instance) continue;
    if (void* tickable = CastTo(*entry, type)) static_cast<ITickable*>(tickable)->Tick();
  }
}

void Container::Dispose() {
  if (_disposed) return;
  // Set before the hooks run, so a nested call returns at once and hooks can reach only services
  // already made.
  _disposed = true;
  const std::type_index type(typeid(IDisposable));
  for (const auto& entry : _entries) {
    if (!entry->instance) continue;
    void* disposable = CastTo(*entry, type);
    if (!disposable) continue;
    // Tear-down goes on whatever one service does, so that the others let go of their state.
    try {
      static_cast<IDisposable*>(disposable)->Dispose();
    } catch (const std::exception& error) {
      spdlog::error("Disposing {} failed: {}", entry->name, error.what());
    }
  }
}

ContainerHost::ContainerHost(std::vector<Installer> installers)
    : _installers(std::move(installers)) {
  if (!gProjectHost) gProjectHost = this;
}

ContainerHost::~ContainerHost() {
  Destroy();
  if (gProjectHost == this) gProjectHost = nullptr;
}

Container& ContainerHost::Build() {
  if (_current) throw ContainerError("the container is built already; use Rebuild");
  // Stored before the installers and Start run, so that services being made can already reach this
  // container through Current.
  _current = std::make_unique<Container>();
  for (const Installer& install : _installers) install(*_current);
  _current->Start();
  return *_current;
}

Container& ContainerHost::Rebuild() {
  if (_current) {
    // Run while the host still holds the old container, so dispose hooks can still reach it
    // through Current.
    _current->Dispose();
    if (Scheduler* scheduler = Scheduler::CurrentOrNull()) {
      scheduler->DestroyLater(std::move(_current));
    } else {
      _current.reset();
    }
  }
  return Build();
}

void ContainerHost::Destroy() { _current.reset(); }

Container& ContainerHost::Current() {
  if (!_current) throw ContainerError("no container is built");
  return *_current;
}

ContainerHost* ContainerHost::Project() { return gProjectHost; }

Container& ProjectContainer() {
  if (!gProjectHost) throw ContainerError("there is no project container");
  return gProjectHost->Current();
}

}  // namespace engine

#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "net/api/dto_formatter.h"
#include "net/http/http_errors.h"

namespace net {

enum class Lifetime { Transient = 0, Singleton = 1 };

class Container;

/// Makes (or holds) the object of one contract.
class ITypeResolver {
 public:
  virtual ~ITypeResolver() = default;
  virtual Lifetime GetLifetime() const = 0;
  /// The object as a shared_ptr of its contract, in a std::any; empty for none.
  virtual std::any Resolve() = 0;
};

/// The small container of the client libraries: a map from a contract to its resolver. Nothing
/// is injected; every factory resolves what it needs from the container it is handed.
class Container {
 public:
  /// The object of contract T, or null when its factory made none. A contract without a
  /// registration is InvalidOperationError "Cannot resolve instance of type: " + its name.
  template <class T>
  std::shared_ptr<T> Resolve() {
    std::any object = GetTypeResolver(typeid(T)).Resolve();
    if (!object.has_value()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(object);  // std::bad_any_cast for another type
  }

 private:
  friend class ContainerBuilder;
  ITypeResolver& GetTypeResolver(const std::type_info& type);
  ITypeResolver* FindTypeResolver(const std::type_info& type);
  void SetTypeResolver(const std::type_info& type, std::shared_ptr<ITypeResolver> resolver);

  std::unordered_map<std::type_index, std::shared_ptr<ITypeResolver>> _typeResolvers;
  std::unordered_map<std::type_index, std::string> _names;
};

class ContainerBuilder;

/// A group of registrations.
class IModule {
 public:
  virtual ~IModule() = default;
  virtual void Load(ContainerBuilder& builder) = 0;
};

/// Fills a container: instances, factories with a lifetime, decorators of a contract (the last
/// registered outermost, keeping the lifetime of what they wrap), modules and build callbacks.
/// A later registration of a contract replaces the earlier one.
class ContainerBuilder {
 public:
  template <class T>
  using Factory = std::function<std::shared_ptr<T>(Container&)>;
  template <class T>
  using DecoratorFactory = std::function<std::shared_ptr<T>(Container&, std::shared_ptr<T>)>;

  ContainerBuilder() : _container(std::make_shared<Container>()) {}

  template <class T>
  ContainerBuilder& Register(std::shared_ptr<T> instance);
  template <class T>
  ContainerBuilder& Register(Factory<T> factory, Lifetime lifetime = Lifetime::Transient);
  /// Nothing is wrapped until Build.
  template <class T>
  ContainerBuilder& RegisterDecorator(DecoratorFactory<T> factory);
  /// Runs the module's Load at once.
  ContainerBuilder& RegisterModule(IModule& module) {
    module.Load(*this);
    return *this;
  }
  ContainerBuilder& RegisterBuildCallback(std::function<void(Container&)> callback) {
    _buildCallback.push_back(std::move(callback));
    return *this;
  }
  /// Applies the decorators, runs the callbacks, answers the container.
  std::shared_ptr<Container> Build();

 private:
  using ErasedDecorator = std::function<std::any(Container&, std::any)>;
  void Set(const std::type_info& type, std::string name, std::shared_ptr<ITypeResolver> resolver);

  std::shared_ptr<Container> _container;
  std::vector<std::type_index> _decoratedOrder;
  std::unordered_map<std::type_index, std::vector<ErasedDecorator>> _typeDecorators;
  std::unordered_map<std::type_index, std::string> _decoratedNames;
  std::vector<std::function<void(Container&)>> _buildCallback;
};

namespace detail {

class InstanceTypeResolver final : public ITypeResolver {
 public:
  explicit InstanceTypeResolver(std::any instance) : _instance(std::move(instance)) {}
  Lifetime GetLifetime() const override { return Lifetime::Singleton; }
  std::any Resolve() override { return _instance; }

 private:
  std::any _instance;
};

/// Makes the object on first resolution and keeps it; a factory that made none runs again.
class SingletonTypeResolver final : public ITypeResolver {
 public:
  SingletonTypeResolver(std::function<std::any()> builder) : _builder(std::move(builder)) {}
  Lifetime GetLifetime() const override { return Lifetime::Singleton; }
  std::any Resolve() override {
    if (!_instance.has_value()) _instance = _builder();
    return _instance;
  }

 private:
  std::any _instance;
  std::function<std::any()> _builder;
};

class TransientTypeResolver final : public ITypeResolver {
 public:
  TransientTypeResolver(std::function<std::any()> builder) : _builder(std::move(builder)) {}
  Lifetime GetLifetime() const override { return Lifetime::Transient; }
  std::any Resolve() override { return _builder(); }

 private:
  std::function<std::any()> _builder;
};

/// Wraps what another resolver makes; built once and kept, over a singleton or an instance.
class SingletonTypeResolverDecorator final : public ITypeResolver {
 public:
  SingletonTypeResolverDecorator(std::shared_ptr<ITypeResolver> decorated,
                                 std::function<std::any(std::any)> builder)
      : _decoratedResolver(std::move(decorated)), _builder(std::move(builder)) {}
  Lifetime GetLifetime() const override { return Lifetime::Singleton; }
  std::any Resolve() override {
    if (!_instance.has_value()) _instance = _builder(_decoratedResolver->Resolve());
    return _instance;
  }

 private:
  std::any _instance;
  std::shared_ptr<ITypeResolver> _decoratedResolver;
  std::function<std::any(std::any)> _builder;
};

/// Wraps a new inner object on every resolution.
class TransientTypeResolverDecorator final : public ITypeResolver {
 public:
  TransientTypeResolverDecorator(std::shared_ptr<ITypeResolver> decorated,
                                 std::function<std::any(std::any)> builder)
      : _decoratedResolver(std::move(decorated)), _builder(std::move(builder)) {}
  Lifetime GetLifetime() const override { return Lifetime::Transient; }
  std::any Resolve() override { return _builder(_decoratedResolver->Resolve()); }

 private:
  std::shared_ptr<ITypeResolver> _decoratedResolver;
  std::function<std::any(std::any)> _builder;
};

/// A null object is no object.
template <class T>
std::any Erase(std::shared_ptr<T> object) {
  return object ? std::any(std::move(object)) : std::any();
}

}  // namespace detail

template <class T>
ContainerBuilder& ContainerBuilder::Register(std::shared_ptr<T> instance) {
  Set(typeid(T), TypeName(typeid(T)),
      std::make_shared<detail::InstanceTypeResolver>(detail::Erase(std::move(instance))));
  return *this;
}

template <class T>
ContainerBuilder& ContainerBuilder::Register(Factory<T> factory, Lifetime lifetime) {
  // The container outlives its resolvers' calls; a weak link keeps it from owning itself.
  std::weak_ptr<Container> weak = _container;
  auto builder = [weak, factory = std::move(factory)]() -> std::any {
    std::shared_ptr<Container> container = weak.lock();
    return container ? detail::Erase(factory(*container)) : std::any();
  };
  std::shared_ptr<ITypeResolver> resolver;
  if (lifetime == Lifetime::Singleton) {
    resolver = std::make_shared<detail::SingletonTypeResolver>(std::move(builder));
  } else {
    resolver = std::make_shared<detail::TransientTypeResolver>(std::move(builder));
  }
  Set(typeid(T), TypeName(typeid(T)), std::move(resolver));
  return *this;
}

template <class T>
ContainerBuilder& ContainerBuilder::RegisterDecorator(DecoratorFactory<T> factory) {
  const std::type_index type(typeid(T));
  if (!_typeDecorators.contains(type)) {
    _decoratedOrder.push_back(type);
    _decoratedNames[type] = TypeName(typeid(T));
  }
  _typeDecorators[type].push_back(
      [factory = std::move(factory)](Container& container, std::any inner) -> std::any {
        std::shared_ptr<T> typed =
            inner.has_value() ? std::any_cast<std::shared_ptr<T>>(inner) : std::shared_ptr<T>();
        return detail::Erase(factory(container, std::move(typed)));
      });
  return *this;
}

}  // namespace net

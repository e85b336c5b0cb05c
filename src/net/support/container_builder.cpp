/*
 * Keeps one resolver per contract in a map and, at Build, replaces the resolvers of decorated
 * contracts with chains of wrappers. Registrations reach the map at once through Set, while
 * decorators and build callbacks wait in the builder. Build applies the decorators first, so the
 * callbacks already resolve decorated objects.
 */
#include "net/support/container_builder.h"

namespace net {

ITypeResolver* Container::FindTypeResolver(const std::type_info& type) {
  auto found = _typeResolvers.find(type);
  return found == _typeResolvers.end() ? nullptr : found->second.get();
}

ITypeResolver& Container::GetTypeResolver(const std::type_info& type) {
  ITypeResolver* resolver = FindTypeResolver(type);
  if (!resolver) throw InvalidOperationError("Cannot resolve instance of type: " + TypeName(type));
  return *resolver;
}

void Container::SetTypeResolver(const std::type_info& type,
                                std::shared_ptr<ITypeResolver> resolver) {
  _typeResolvers[type] = std::move(resolver);
}

void ContainerBuilder::Set(const std::type_info& type, std::string,
                           std::shared_ptr<ITypeResolver> resolver) {
  _container->SetTypeResolver(type, std::move(resolver));
}

std::shared_ptr<Container> ContainerBuilder::Build() {
  for (const std::type_index& type : _decoratedOrder) {
    auto found = _container->_typeResolvers.find(type);
    if (found == _container->_typeResolvers.end()) {
      throw InvalidOperationError("Cannot resolve instance of type: " + _decoratedNames[type]);
    }
    std::shared_ptr<ITypeResolver> current = found->second;
    // Registration order runs from the inside out: decorators A then B over resolver R resolve as
    // B(A(R)).
    for (const ErasedDecorator& decorator : _typeDecorators[type]) {
      // The container owns this closure through its resolver, so a shared_ptr here would form a
      // cycle that keeps both alive.
      std::weak_ptr<Container> weak = _container;
      auto wrap = [weak, decorator](std::any inner) -> std::any {
        std::shared_ptr<Container> container = weak.lock();
        return container ? decorator(*container, std::move(inner)) : std::any();
      };
      // Each wrapper reports the lifetime of what it wraps, so the same branch is taken along the
      // whole chain.
      if (current->GetLifetime() == Lifetime::Singleton) {
        current =
            std::make_shared<detail::SingletonTypeResolverDecorator>(current, std::move(wrap));
      } else {
        current =
            std::make_shared<detail::TransientTypeResolverDecorator>(current, std::move(wrap));
      }
    }
    found->second = current;
  }
  for (const auto& callback : _buildCallback) callback(*_container);
  return _container;
}

}  // namespace net

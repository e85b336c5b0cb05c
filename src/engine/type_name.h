#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

/// The readable name of a type, with its namespaces ("core::ScoreChangedEvent").
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);
/// The name without namespaces ("ScoreChangedEvent").
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

}  // namespace engine

/*
 * Turns type names into readable C++ through the ABI demangler, with a short form that drops
 * leading namespaces.
 */
#include "engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free, not delete.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  // A name that can't be demangled comes back unchanged.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
}  // namespace

std::string TypeName(const std::type_info& type) { return Demangle(type.name()); }
std::string TypeName(std::type_index type) { return Demangle(type.name()); }

std::string ShortTypeName(const std::type_info& type) {
  std::string name = TypeName(type);
  // Only the namespaces in front of the class itself, not inside template arguments.
  const auto open = name.find('<');
  // Searching backwards from the first '<' keeps argument namespaces: "a::Box<b::C>" gives
  // "Box<b::C>", not "C>".
  const auto colon = name.rfind("::", open == std::string::npos ? std::string::npos : open);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine

/*
 * Keeps property values in a map keyed by the hash of their names. AddProperty puts ids in, while
 * Set only overwrites an id already present.
 */
#include "core/ui_helpers/material.h"

namespace core {

int32_t PropertyToId(std::string_view name) {
  // FNV-1a: stable across runs and builds, unlike std::hash.
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    // The cast stops bytes above 127 from sign-extending where char is signed, which would make
    // the id depend on the platform.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

void Material::AddProperty(std::string_view name, Value value) {
  _properties[PropertyToId(name)] = std::move(value);
}

const Material::Value* Material::Find(int32_t id) const {
  const auto found = _properties.find(id);
  return found == _properties.end() ? nullptr : &found->second;
}

bool Material::Set(int32_t id, Value value) {
  const auto found = _properties.find(id);
  if (found == _properties.end()) return false;
  // The whole variant is replaced, so a write can change the type held; readers check the type
  // before they use it.
  found->second = std::move(value);
  return true;
}

}  // namespace core

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/color.h"

namespace core {

/// The id of a material property's name: the same name always gives the same id.
int32_t PropertyToId(std::string_view name);

/// A named set of look values that several visuals share (a label's face, a glowing frame). The
/// drawing knows a material by its name and reads the properties it has; a property that a
/// material lacks cannot be written, so a mistyped name in a screen's set-up changes nothing.
class Material {
 public:
  using Value = std::variant<int, float, engine::Color, std::string>;

  explicit Material(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }

  /// Declares a property with its starting value (what the material's look offers).
  void AddProperty(std::string_view name, Value value);
  bool HasProperty(int32_t id) const { return _properties.contains(id); }
  bool HasProperty(std::string_view name) const { return HasProperty(PropertyToId(name)); }

  /// Writes a declared property; false (and nothing written) for one the material lacks.
  bool SetInt(int32_t id, int value) { return Set(id, value); }
  bool SetFloat(int32_t id, float value) { return Set(id, value); }
  bool SetColor(int32_t id, engine::Color value) { return Set(id, value); }
  /// A texture by its picture path.
  bool SetTexture(int32_t id, std::string path) { return Set(id, std::move(path)); }

  /// The value of a declared property, or null.
  const Value* Find(int32_t id) const;
  const Value* Find(std::string_view name) const { return Find(PropertyToId(name)); }

 private:
  bool Set(int32_t id, Value value);

  std::string _name;
  std::map<int32_t, Value> _properties;
};

/// The property that gives a label drawn with a material its face colour.
inline constexpr std::string_view kFaceColorProperty = "_FaceColor";

}  // namespace core

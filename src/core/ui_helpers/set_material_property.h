#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ui_helpers/material.h"
#include "engine/color.h"
#include "engine/node.h"
#include "engine/task.h"

namespace core {

/// Carries one of its value fields into a shared material after every frame's updates while it
/// animates, so that a tween or clip that drives the field drives every visual of the material.
/// It animates only when the material has the named property.
class SetMaterialProperty : public engine::Node {
 public:
  enum class MaterialPropertyType { Integer = 0, Float = 1, Color = 2, Texture = 3 };

  explicit SetMaterialProperty(std::string name = "SetMaterialProperty") : Node(std::move(name)) {}

  // Set up as a screen's layout does.
  void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
  void SetPropertyName(std::string name) { _propertyName = std::move(name); }
  void SetPropertyType(MaterialPropertyType type) { _materialPropertyType = type; }
  void SetAnimateOnEnable(bool animate) { _animateOnEnable = animate; }

  // The values an animation drives; the one of the chosen kind is written.
  void SetIntegerValue(int value) { _integerPropertyValue = value; }
  void SetFloatValue(float value) { _floatPropertyValue = value; }
  void SetColorValue(engine::Color value) { _colorProperty = value; }
  /// A texture by its picture path.
  void SetTextureValue(std::string path) { _textureProperty = std::move(path); }

  /// Starts carrying the value over, when the material has the property.
  void StartAnimation();
  void StopAnimation() { _isAnimating = false; }
  bool IsAnimating() const { return _isAnimating; }

 protected:
  void OnEnable() override;
  void OnDisable() override { StopAnimation(); }

 private:
  engine::Task<> Animate(int run);
  void WriteValue();

  bool _animateOnEnable = false;
  std::shared_ptr<Material> _material;
  std::string _propertyName;
  int32_t _propertyHashValue = 0;
  bool _isAnimating = false;
  MaterialPropertyType _materialPropertyType = MaterialPropertyType::Float;
  int _integerPropertyValue = 0;
  float _floatPropertyValue = 0;
  engine::Color _colorProperty = engine::Color::White();
  std::string _textureProperty;
  // Tells a loop of an earlier start, still waiting for its frame, that it is over.
  int _run = 0;
};

}  // namespace core

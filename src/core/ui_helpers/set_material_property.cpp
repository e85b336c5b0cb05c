/*
 * Runs a coroutine that writes the chosen field into the material at each frame's end.
 * StartAnimation turns the name into an id and does nothing when the material or property is
 * absent; a stop only clears a flag, which the loop sees when it next wakes.
 */
#include "core/ui_helpers/set_material_property.h"

namespace core {

void SetMaterialProperty::OnEnable() {
  if (_animateOnEnable) StartAnimation();
}

void SetMaterialProperty::StartAnimation() {
  if (!_material) return;
  const int32_t id = PropertyToId(_propertyName);
  if (!_material->HasProperty(id)) return;
  _propertyHashValue = id;
  // A running loop reads the id at each write, so the assignment above is enough to point it at a
  // new property.
  if (_isAnimating) return;
  _isAnimating = true;
  Animate(++_run);
}

engine::Task<> SetMaterialProperty::Animate(int run) {
  while (true) {
    co_await engine::EndOfFrame();
    // After a stop and restart within one frame the flag is true again, and only the run number, 1
    // against 2, ends the older loop.
    if (!_isAnimating || run != _run) co_return;
    WriteValue();
  }
}

void SetMaterialProperty::WriteValue() {
  switch (_materialPropertyType) {
    case MaterialPropertyType::Integer:
      _material->SetInt(_propertyHashValue, _integerPropertyValue);
      break;
    case MaterialPropertyType::Float:
      _material->SetFloat(_propertyHashValue, _floatPropertyValue);
      break;
    case MaterialPropertyType::Color:
      _material->SetColor(_propertyHashValue, _colorProperty);
      break;
    case MaterialPropertyType::Texture:
      _material->SetTexture(_propertyHashValue, _textureProperty);
      break;
  }
}

}  // namespace core

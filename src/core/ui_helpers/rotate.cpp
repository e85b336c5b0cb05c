/*
 * Advances the y angle on each update by the scaled step time and shows it as a change of width,
 * always computed from the scale read in Start.
 */
#include "core/ui_helpers/rotate.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/scheduler.h"

namespace core {

void Rotate::Start() {
  _angles = {0, 0, Rotation()};
  _flatScale = Scale();
}

void Rotate::Update() {
  const double frameSeconds = engine::kStepSeconds * engine::Scheduler::Current().TimeScale();
  _angles.y = std::fmod(_angles.y + kDegreesPerSecond * static_cast<float>(frameSeconds), 360.0f);
  Apply();
}

void Rotate::Apply() {
  SetRotation(_angles.z);
  // At 60 degrees the width is half, at 90 it is nothing, and at 180 the negative cosine mirrors
  // the picture.
  SetScale({_flatScale.x * std::cos(glm::radians(_angles.y)),
            _flatScale.y * std::cos(glm::radians(_angles.x))});
}

}  // namespace core

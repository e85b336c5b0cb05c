/*
 * Looks each camera up into a function-local static handle that is empty once its camera is gone,
 * so a failed or outdated lookup is repeated on the next call.
 */
#include "core/ui_helpers/camera_utils.h"

#include "engine/camera.h"

namespace core {
namespace {

constexpr const char* kPopupsCameraTag = "PopupsCamera";

}  // namespace

engine::Camera* CameraUtils::PopupsCamera() {
  static engine::NodeHandle<engine::Camera> kept;
  if (!kept) kept = engine::Camera::FindByTag(kPopupsCameraTag);
  return kept.Get();
}

engine::Camera* CameraUtils::MainCamera() {
  static engine::NodeHandle<engine::Camera> kept;
  if (!kept) kept = engine::Camera::Main();
  return kept.Get();
}

}  // namespace core

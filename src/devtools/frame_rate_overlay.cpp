#include "devtools/frame_rate_overlay.h"

#include "engine/camera.h"
#include "engine/fps_display.h"
#include "engine/ui/toggle.h"

namespace devtools {

FrameRateOverlay::FrameRateOverlay() : engine::Node("FrameRateOverlay") {
  auto& camera = AddChild<engine::Camera>("FrameRateCamera");
  camera.MakeScreenCamera();
  camera.SetDepth(kCameraDepth);
  camera.SetCullingMask(1u << kLayer);
  _display = &AddChild<engine::FPSDisplay>("FPSDisplay");
  // The display's label, made when it first shows, takes the display's layer.
  SetLayerInChildren(kLayer);
  SetActive(false);
}

void FrameRateOverlay::Show(bool on) { SetActive(on); }

void FrameRateOverlay::FollowSwitch(engine::Toggle& toggle) {
  toggle.OnChanged.Add(*this, &FrameRateOverlay::Show);
}

}  // namespace devtools

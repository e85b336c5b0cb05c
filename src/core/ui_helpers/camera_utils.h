#pragma once

namespace engine {
class Camera;
}

namespace core {

/// The cameras that screens convert positions through. Each is found on first use and kept
/// while it lives (a relaunch that rebuilds the scenes finds the new one).
struct CameraUtils {
  /// The camera tagged "PopupsCamera", or null while there is none.
  static engine::Camera* PopupsCamera();
  /// The engine's main camera, or null while there is none.
  static engine::Camera* MainCamera();
};

}  // namespace core

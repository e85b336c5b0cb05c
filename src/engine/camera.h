#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/color.h"
#include "engine/node.h"
#include "engine/screen.h"

namespace engine {

/// An orthographic camera: it shows the nodes whose layer is in its mask, centred on its own
/// world position, OrthographicSize world units from the centre to the top edge. The view always
/// has the reference screen's aspect.
///
/// Viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top right; screen
/// coordinates are reference pixels, y down. World y points up for a board camera and down for
/// a screen camera (whose world units are reference pixels).
///
/// Cameras draw in order of Depth (lowest first); the top-most camera gets pointer input first.
/// While no camera is enabled, a screen camera that shows every layer stands in.
class Camera : public Node {
 public:
  explicit Camera(std::string name = "Camera");
  Camera(const Camera&) = default;
  ~Camera() override;

  /// Sets this camera up as a screen camera: world units are reference pixels, y down, showing
  /// the whole reference screen.
  void MakeScreenCamera();

  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
  bool IsYUp() const { return _yUp; }
  void SetYUp(bool yUp) { _yUp = yUp; }
  int Depth() const { return _depth; }
  void SetDepth(int depth) { _depth = depth; }
  void SetCullingMask(uint32_t mask) { _cullingMask = mask; }
  bool Shows(int layer) const { return (_cullingMask >> layer) & 1u; }
  /// Filled over the whole screen before this camera draws; none by default.
  std::optional<Color> ClearColor() const { return _clearColor; }
  void SetClearColor(std::optional<Color> color) { _clearColor = color; }

  /// Half the width and height of the view, in world units.
  glm::vec2 HalfExtent() const;
  glm::vec3 WorldToViewport(glm::vec3 world) const;
  glm::vec3 ViewportToWorld(glm::vec3 viewport) const;
  /// Reference-screen pixels (y down).
  glm::vec2 WorldToScreen(glm::vec2 world) const;
  glm::vec2 ScreenToWorld(glm::vec2 screen) const;

  /// Every enabled camera, in order of Depth (then of enabling).
  static std::vector<Camera*> Enabled();
  /// The first enabled camera tagged "MainCamera", or null.
  static Camera* Main();
  /// The first enabled camera with this tag, or null.
  static Camera* FindByTag(std::string_view tag);
  /// The camera that stands in while none is enabled.
  static Camera& Fallback();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Node> CloneThis() const override;

 private:
  float _orthographicSize = 5;
  bool _yUp = true;
  int _depth = 0;
  uint32_t _cullingMask = ~0u;
  std::optional<Color> _clearColor;
};

}  // namespace engine

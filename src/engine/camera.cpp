/*
 * Converts points between world, viewport and reference-screen coordinates, and tracks the enabled
 * cameras in a per-thread list. The enable and disable hooks maintain that list, and lookups walk
 * a copy sorted by depth. Screen conversions go through the viewport ones, which alone deal with
 * the direction of world y.
 */
#include "engine/camera.h"

#include <algorithm>

namespace engine {
namespace {
// Holds plain pointers without owning them, hence the erase in the destructor. A camera enabled on
// one thread is not listed on another.
std::vector<Camera*>& Registry() {
  thread_local std::vector<Camera*> cameras;
  return cameras;
}
constexpr float kAspect = kReferenceWidth / kReferenceHeight;
}  // namespace

Camera::Camera(std::string name) : Node(std::move(name)) {}

// A camera deleted with its tree (not destroyed through it) never saw OnDisable.
Camera::~Camera() { std::erase(Registry(), this); }

// Centring on half the reference size puts world (0, 0) at the top left corner; z is kept.
void Camera::MakeScreenCamera() {
  _orthographicSize = kReferenceHeight / 2;
  _yUp = false;
  SetPosition(glm::vec3(kReferenceWidth / 2, kReferenceHeight / 2, Position().z));
}

glm::vec2 Camera::HalfExtent() const { return {_orthographicSize * kAspect, _orthographicSize}; }

// With size 5, y up and the centre at 0, a world y of 2.5 gives up = 0.25 and a viewport y of
// 0.75; with y down it gives 0.25. z passes through unchanged.
glm::vec3 Camera::WorldToViewport(glm::vec3 world) const {
  const glm::vec3 centre = WorldPosition();
  const glm::vec2 extent = HalfExtent() * 2.0f;
  const float x = (world.x - centre.x) / extent.x + 0.5f;
  const float up = (world.y - centre.y) / extent.y;
  return {x, _yUp ? 0.5f + up : 0.5f - up, world.z};
}

glm::vec3 Camera::ViewportToWorld(glm::vec3 viewport) const {
  const glm::vec3 centre = WorldPosition();
  const glm::vec2 extent = HalfExtent() * 2.0f;
  const float up = (viewport.y - 0.5f) * extent.y;
  return {centre.x + (viewport.x - 0.5f) * extent.x, _yUp ? centre.y + up : centre.y - up,
          viewport.z};
}

glm::vec2 Camera::WorldToScreen(glm::vec2 world) const {
  const glm::vec3 viewport = WorldToViewport(glm::vec3(world, 0));
  return {viewport.x * kReferenceWidth, (1 - viewport.y) * kReferenceHeight};
}

glm::vec2 Camera::ScreenToWorld(glm::vec2 screen) const {
  const glm::vec3 viewport(screen.x / kReferenceWidth, 1 - screen.y / kReferenceHeight, 0);
  return glm::vec2(ViewportToWorld(viewport));
}

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() { std::erase(Registry(), this); }

std::unique_ptr<Node> Camera::CloneThis() const { return std::make_unique<Camera>(*this); }

std::vector<Camera*> Camera::Enabled() {
  // Equal depths keep the order of enabling (an insertion sort: cameras are few).
  std::vector<Camera*> cameras;
  for (Camera* camera : Registry()) {
    auto at =
        std::upper_bound(cameras.begin(), cameras.end(), camera,
                         [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
    // With depths 0 and 1 placed, another 0 goes between them.
    cameras.insert(at, camera);
  }
  return cameras;
}

Camera* Camera::Main() { return FindByTag("MainCamera"); }

Camera* Camera::FindByTag(std::string_view tag) {
  for (Camera* camera : Enabled()) {
    if (camera->Tag() == tag) return camera;
  }
  return nullptr;
}

Camera& Camera::Fallback() {
  // Made once per thread on first use and not enabled here, so it does not enter the list by
  // itself.
  thread_local std::unique_ptr<Camera> fallback = [] {
    auto camera = std::make_unique<Camera>("FallbackCamera");
    camera->MakeScreenCamera();
    return camera;
  }();
  return *fallback;
}

}  // namespace engine

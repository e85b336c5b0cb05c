#include "battle_view/utils/viewport_utils.h"

#include "engine/camera.h"

namespace battle_view {

namespace {
// On the moves card at the top left of the level HUD's bar, where a broken potion's moves fly;
// the point (0.1, 0.8) lies on the avatar under the bar in this HUD.
constexpr glm::vec3 kMovesCounter{0.13f, 0.93f, 0};
// Beside the avatar under the top bar, where the level HUD shows the colour bomb.
constexpr glm::vec3 kColorBomb{0.26f, 0.83f, 0};
// On the booster gauges of a match HUD, under each player's panel at the top, where the captain
// trails fly; (0.2, 0.05) and (0.75, 0.05) lie on the bottom row's buttons in this HUD.
constexpr glm::vec3 kPlayerGauge{0.28f, 0.83f, 0};
constexpr glm::vec3 kOpponentGauge{0.72f, 0.83f, 0};

glm::vec3 MainViewport(glm::vec3 viewport) {
  engine::Camera* main = engine::Camera::Main();
  return (main ? *main : engine::Camera::Fallback()).ViewportToWorld(viewport);
}
}  // namespace

engine::Camera* ViewportUtils::GetCameraFromTag(std::string_view tag) {
  for (engine::Camera* camera : engine::Camera::Enabled()) {
    if (camera->Tag() == tag) return camera;
  }
  return nullptr;
}

glm::vec3 ViewportUtils::GetMovesCounterWorldPosition() { return MainViewport(kMovesCounter); }

glm::vec3 ViewportUtils::GetMovesCounterWorldPosition(const engine::Camera& camera,
                                                      const engine::Node& rect) {
  const glm::vec3 viewport = camera.WorldToViewport(rect.WorldPosition());
  return MainViewport({viewport.x, viewport.y, 0});
}

glm::vec3 ViewportUtils::GetColorBombWorldPosition() { return MainViewport(kColorBomb); }
glm::vec3 ViewportUtils::GetPlayerBoosterGaugeWorldPosition() { return MainViewport(kPlayerGauge); }
glm::vec3 ViewportUtils::GetOpponentBoosterGaugeWorldPosition() {
  return MainViewport(kOpponentGauge);
}

glm::vec3 ViewportUtils::GetWorldPositionFromMainCameraView(const engine::Camera& camera,
                                                            glm::vec3 worldPosition) {
  engine::Camera* main = engine::Camera::Main();
  const glm::vec3 viewport =
      (main ? *main : engine::Camera::Fallback()).WorldToViewport(worldPosition);
  return camera.ViewportToWorld(viewport);
}

}  // namespace battle_view

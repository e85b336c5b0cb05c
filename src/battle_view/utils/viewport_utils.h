#pragma once

#include <string_view>

#include <glm/vec3.hpp>

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace battle_view {

/// Fixed points of the screen as world points of the board's main camera, for what flies from
/// the board to the HUD.
struct ViewportUtils {
  /// The first enabled camera with the tag ("OverUICamera", "PopupsCamera"), or null.
  static engine::Camera* GetCameraFromTag(std::string_view tag);
  static glm::vec3 GetMovesCounterWorldPosition();
  /// Where `rect` seen through `camera` lies for the main camera.
  static glm::vec3 GetMovesCounterWorldPosition(const engine::Camera& camera,
                                                const engine::Node& rect);
  static glm::vec3 GetColorBombWorldPosition();
  static glm::vec3 GetPlayerBoosterGaugeWorldPosition();
  static glm::vec3 GetOpponentBoosterGaugeWorldPosition();
  /// The point of the main camera's view at `worldPosition`, as a world point of `camera`.
  static glm::vec3 GetWorldPositionFromMainCameraView(const engine::Camera& camera,
                                                      glm::vec3 worldPosition);
};

}  // namespace battle_view

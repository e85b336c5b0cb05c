#pragma once

#include <optional>
#include <vector>

#include "engine/node.h"

namespace engine {

class Camera;
class SceneManager;
class Visual;

/// One node that a camera shows: a visual to draw, a hit target, or both.
struct ShownNode {
  Node* Target = nullptr;
  const Visual* Drawn = nullptr;  // null when it only takes hits
  bool TakesHits = false;
  std::optional<Rect> Clip;  // reference pixels
  int Layer = 0;
  int Order = 0;
  float Z = 0;
  uint32_t Sequence = 0;
};

/// What one camera shows, back to front.
struct CameraView {
  Camera* View = nullptr;
  std::vector<ShownNode> Nodes;
};

/// The views of every enabled camera (or of the stand-in camera), lowest Depth first. Within a
/// camera nodes sort by sorting layer, then order, then far to near (higher z first), then tree
/// order (scenes in load order, children in sibling order).
/// With `hitTargetsOnly`, only the nodes that take hits are collected (for input).
std::vector<CameraView> CollectViews(const SceneManager& scenes, bool hitTargetsOnly = false);

}  // namespace engine

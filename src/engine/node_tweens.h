#pragma once

// Tweens of a node's placement and look. Each is bound to the node: it ends when the node does.
//
//   Sequence pop(button);
//   pop.Append(ScaleTo(button, 1.2f, 0.1)).Append(ScaleTo(button, 1.0f, 0.1));
//   MoveTo(coin, hud.WorldPosition(), 0.6).SetEase(Ease::InBack);

#include <vector>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "engine/visual.h"

namespace engine {

/// To a world position (x and y; z is kept).
Tween MoveTo(Node& node, glm::vec2 world, double seconds);
/// To a position relative to the parent.
Tween MoveLocalTo(Node& node, glm::vec2 local, double seconds);
Tween ScaleTo(Node& node, glm::vec2 scale, double seconds);
inline Tween ScaleTo(Node& node, float scale, double seconds) {
  return ScaleTo(node, glm::vec2(scale, scale), seconds);
}
/// To a rotation in degrees relative to the parent (clockwise on screen); no shortest way round.
Tween RotateTo(Node& node, float degrees, double seconds);
/// The alpha of the node's subtree.
Tween FadeTo(Node& node, float alpha, double seconds);
/// The colour of a picture or text, its alpha included.
Tween ColorTo(Visual& visual, Color color, double seconds);
/// Only the alpha of a picture's or text's colour (the node's group alpha is FadeTo).
Tween FadeColorTo(Visual& visual, float alpha, double seconds);

/// Along world points from where the node is.
Tween MovePath(Node& node, std::vector<glm::vec2> world, double seconds,
               PathType type = PathType::Linear);
/// Hops to a world position; `up` is the direction of a rise in world space.
Tween JumpTo(Node& node, glm::vec2 world, float power, int jumps, double seconds,
             glm::vec2 up = {0, -1});

Tween PunchPosition(Node& node, glm::vec2 punch, double seconds, int vibrato = 10,
                    float elasticity = 1);
Tween PunchScale(Node& node, glm::vec2 punch, double seconds, int vibrato = 10,
                 float elasticity = 1);
Tween PunchRotation(Node& node, float degrees, double seconds, int vibrato = 10,
                    float elasticity = 1);
Tween ShakePosition(Node& node, glm::vec2 strength, double seconds, int vibrato = 10,
                    bool fadeOut = true, uint32_t seed = 1);
Tween ShakeRotation(Node& node, float degrees, double seconds, int vibrato = 10,
                    bool fadeOut = true, uint32_t seed = 1);

}  // namespace engine

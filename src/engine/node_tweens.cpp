/*
 * Builds tweens for a node's placement and look by pairing a getter and a setter and handing both
 * to the generic tween functions. The node or visual goes along as the first argument, the one the
 * tween is bound to, and that matters because the getters and setters hold only a reference to it.
 * Moves, jumps and paths work in world space, while punches and shakes work on the local values.
 */
#include "engine/node_tweens.h"

#include <glm/vec4.hpp>

namespace engine {
namespace {

// Captures the node by reference, as do the helpers below, so the function must not be called once
// the node is gone. Only x and y are read; z is dropped.
std::function<glm::vec2()> WorldGetter(Node& node) {
  return [&node] { return glm::vec2(node.WorldPosition()); };
}
std::function<void(const glm::vec2&)> WorldSetter(Node& node) {
  return [&node](const glm::vec2& value) { node.SetWorldPosition(value); };
}
std::function<glm::vec2()> LocalGetter(Node& node) {
  return [&node] { return glm::vec2(node.Position()); };
}
std::function<void(const glm::vec2&)> LocalSetter(Node& node) {
  return [&node](const glm::vec2& value) { node.SetPosition(value); };
}
std::function<glm::vec2()> ScaleGetter(Node& node) {
  return [&node] { return node.Scale(); };
}
std::function<void(const glm::vec2&)> ScaleSetter(Node& node) {
  return [&node](const glm::vec2& value) { node.SetScale(value); };
}
std::function<float()> RotationGetter(Node& node) {
  return [&node] { return node.Rotation(); };
}
std::function<void(const float&)> RotationSetter(Node& node) {
  return [&node](const float& value) { node.SetRotation(value); };
}

}  // namespace

// Each step writes a world position, so a parent that moves meanwhile does not shift the path.
Tween MoveTo(Node& node, glm::vec2 world, double seconds) {
  return TweenTo<glm::vec2>(node, WorldGetter(node), WorldSetter(node), world, seconds);
}

Tween MoveLocalTo(Node& node, glm::vec2 local, double seconds) {
  return TweenTo<glm::vec2>(node, LocalGetter(node), LocalSetter(node), local, seconds);
}

Tween ScaleTo(Node& node, glm::vec2 scale, double seconds) {
  return TweenTo<glm::vec2>(node, ScaleGetter(node), ScaleSetter(node), scale, seconds);
}

// Degrees are tweened as a plain number: from 350 to 10 the node turns back through 180 rather
// than on through 360.
Tween RotateTo(Node& node, float degrees, double seconds) {
  return TweenTo<float>(node, RotationGetter(node), RotationSetter(node), degrees, seconds);
}

Tween FadeTo(Node& node, float alpha, double seconds) {
  return TweenTo<float>(
      node, [&node] { return node.Alpha(); }, [&node](const float& value) { node.SetAlpha(value); },
      alpha, seconds);
}

Tween ColorTo(Visual& visual, Color color, double seconds) {
  // The four channels travel as one vec4, so a single tween moves them together; the setter must
  // unpack them in the order the getter packed them.
  return TweenTo<glm::vec4>(
      visual,
      [&visual] {
        const Color c = visual.GetColor();
        return glm::vec4(c.R, c.G, c.B, c.A);
      },
      [&visual](const glm::vec4& v) { visual.SetColor({v.r, v.g, v.b, v.a}); },
      glm::vec4(color.R, color.G, color.B, color.A), seconds);
}

Tween FadeColorTo(Visual& visual, float alpha, double seconds) {
  return TweenTo<float>(
      visual, [&visual] { return visual.GetColor().A; },
      [&visual](const float& value) { visual.SetColor(visual.GetColor().WithAlpha(value)); }, alpha,
      seconds);
}

Tween MovePath(Node& node, std::vector<glm::vec2> world, double seconds, PathType type) {
  return PathTo(node, WorldGetter(node), WorldSetter(node), std::move(world), seconds, type);
}

Tween JumpTo(Node& node, glm::vec2 world, float power, int jumps, double seconds, glm::vec2 up) {
  // The getter and setter arguments select another overload of JumpTo, so this is no recursion.
  return JumpTo(node, WorldGetter(node), WorldSetter(node), world, power, jumps, seconds, up);
}

Tween PunchPosition(Node& node, glm::vec2 punch, double seconds, int vibrato, float elasticity) {
  // Works on the local position, so the node still follows a parent that moves during the punch.
  return Punch<glm::vec2>(node, LocalGetter(node), LocalSetter(node), punch, seconds, vibrato,
                          elasticity);
}

Tween PunchScale(Node& node, glm::vec2 punch, double seconds, int vibrato, float elasticity) {
  return Punch<glm::vec2>(node, ScaleGetter(node), ScaleSetter(node), punch, seconds, vibrato,
                          elasticity);
}

Tween PunchRotation(Node& node, float degrees, double seconds, int vibrato, float elasticity) {
  return Punch<float>(node, RotationGetter(node), RotationSetter(node), degrees, seconds, vibrato,
                      elasticity);
}

Tween ShakePosition(Node& node, glm::vec2 strength, double seconds, int vibrato, bool fadeOut,
                    uint32_t seed) {
  return Shake<glm::vec2>(node, LocalGetter(node), LocalSetter(node), strength, seconds, vibrato,
                          fadeOut, seed);
}

Tween ShakeRotation(Node& node, float degrees, double seconds, int vibrato, bool fadeOut,
                    uint32_t seed) {
  return Shake<float>(node, RotationGetter(node), RotationSetter(node), degrees, seconds, vibrato,
                      fadeOut, seed);
}

}  // namespace engine

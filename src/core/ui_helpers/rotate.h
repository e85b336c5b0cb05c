#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"

namespace core {

/// Spins its node around the vertical axis, as a coin turning on the spot: seen flat, its width
/// follows the cosine of the angle.
class Rotate : public engine::Node {
 public:
  static constexpr float kDegreesPerSecond = 100;

  explicit Rotate(std::string name = "Rotate") : Node(std::move(name)) {}

  /// Angles around the x, y (vertical) and z (screen) axes, in degrees.
  glm::vec3 Angles() const { return _angles; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply();

  glm::vec3 _angles{0, 0, 0};
  glm::vec2 _flatScale{1, 1};
};

}  // namespace core

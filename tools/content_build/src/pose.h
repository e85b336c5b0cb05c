#pragma once
// Poses a rig at a moment of a clip, the way the game's rig player does: each key's ease shapes
// the way from the previous key to it; before the first key a channel holds the first value and
// after the last key the last value. Track values are relative to the rest pose: rotation adds
// degrees (clockwise on screen, y down), translation adds reference pixels in the parent's
// frame, scale multiplies, alpha replaces the part's own opacity (children keep theirs), sprite
// swaps the picture.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

struct Affine {
  // x' = A x + C y + E ; y' = B x + D y + F
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  Affine Then(const Affine& local) const;  // this * local
};

struct PartPose {
  std::string Name;
  std::string Sprite;
  std::array<double, 2> Pivot{0.5, 0.5};
  Affine World;  // maps the part's frame (its pivot at 0, 0) to the rig's frame
  double Alpha = 1;
  double Z = 0;  // drawing order
};

/// Eases a fraction 0..1 by name; unknown names are linear.
double Ease(const std::string& name, double t);

/// The pose of every part in drawing order (`z`); parts are listed parents first. `skin` picks the
/// skin's sprites ("" for none), `clip` may be empty for the rest pose.
std::vector<PartPose> PoseRig(const nlohmann::ordered_json& rig, const std::string& skin,
                              const std::string& clip, double time);

}  // namespace content

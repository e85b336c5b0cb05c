/*
 * Turns a rig's JSON, a skin and a clip time into a sorted list of part poses. PoseRig starts each
 * part from its rest values, applies the skin and then the clip's channels, and multiplies the
 * result onto its parent's world transform. Numeric channels go through Sample, which shapes the
 * fraction between two keys with Ease, while sprite channels switch without blending.
 */
#include "pose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace content {

using ordered_json = nlohmann::ordered_json;

// A matrix product in which `l` acts first and this transform second. With `l` doubling x and this
// one moving by E = 10, the point x = 3 becomes 16.
Affine Affine::Then(const Affine& l) const {
  return Affine{A * l.A + C * l.B, B * l.A + D * l.B,     A * l.C + C * l.D,
                B * l.C + D * l.D, A * l.E + C * l.F + E, B * l.E + D * l.F + F};
}

// Expects t within 0..1, but the result may leave that range: "inBack" gives about -0.088 at t =
// 0.5, and "outBack" passes 1 before settling.
double Ease(const std::string& name, double t) {
  constexpr double kBack = 1.70158;
  constexpr double kPi = std::numbers::pi;
  if (name == "step") return t < 1 ? 0 : 1;
  if (name == "inQuad") return t * t;
  if (name == "outQuad") return 1 - (1 - t) * (1 - t);
  if (name == "inOutQuad") return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
  if (name == "inOutSine") return -(std::cos(kPi * t) - 1) / 2;
  if (name == "inBack") return (kBack + 1) * t * t * t - kBack * t * t;
  if (name == "outBack") {
    const double u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
  }
  if (name == "outBounce") {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    // Four parabolas that meet at the value 1 where one bounce ends and the next begins; the last
    // one also ends at 1 for t = 1.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
  }
  if (name == "outElastic") {
    // The ends are returned as they are, because the formula would give about 1.0005 at t = 1
    // instead of 1.
    if (t <= 0 || t >= 1) return t;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
  }
  return t;
}

namespace {

// The value of a channel with `count` numbers at `time`.
std::vector<double> Sample(const ordered_json& keys, size_t count, double time) {
  // A key is laid out as time, then `count` numbers, then the ease name at index count + 1.
  auto values = [&](const ordered_json& key) {
    std::vector<double> out;
    for (size_t i = 1; i <= count; ++i) out.push_back(key[i].get<double>());
    return out;
  };
  // Needs at least one key, and the keys in order of time.
  if (time <= keys.front()[0].get<double>()) return values(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    const double t1 = keys[i][0].get<double>();
    // Stops at the first key at or after `time`, so below t0 < time <= t1 holds.
    if (time > t1) continue;
    const double t0 = keys[i - 1][0].get<double>();
    const double span = t1 - t0;
    const double f =
        span <= 0 ? 1 : Ease(keys[i][count + 1].get<std::string>(), (time - t0) / span);
    std::vector<double> a = values(keys[i - 1]);
    const std::vector<double> b = values(keys[i]);
    // With keys of value 10 at time 0 and 30 at time 2, the latter "inQuad", time 1 gives the
    // fraction 0.5, eased to 0.25, and so the value 15.
    for (size_t v = 0; v < count; ++v) a[v] += (b[v] - a[v]) * f;
    return a;
  }
  return values(keys.back());
}

std::string SampleSprite(const ordered_json& keys, double time, const std::string& fallback) {
  std::string sprite = fallback;
  for (const ordered_json& key : keys) {
    // The last key at or before `time` wins. Before the first key the fallback stays, unlike in
    // Sample, which holds the first key's value.
    if (key[0].get<double>() <= time) sprite = key[1].get<std::string>();
  }
  return sprite;
}

}  // namespace

std::vector<PartPose> PoseRig(const ordered_json& rig, const std::string& skin,
                              const std::string& clip, double time) {
  // Stays null for an empty or unknown clip, which leaves every part in its rest pose.
  const ordered_json* tracks = nullptr;
  if (!clip.empty() && rig["clips"].contains(clip)) tracks = &rig["clips"][clip]["tracks"];

  std::map<std::string, Affine> worlds;
  std::vector<PartPose> poses;
  for (const ordered_json& part : rig["parts"]) {
    const std::string name = part["name"].get<std::string>();
    double x = part["position"][0].get<double>();
    double y = part["position"][1].get<double>();
    double rotation = part["rotation"].get<double>();
    double sx = part["scale"][0].get<double>();
    double sy = part["scale"][1].get<double>();
    PartPose pose{.Name = name, .Sprite = part["sprite"].get<std::string>()};
    pose.Pivot = {part["pivot"][0].get<double>(), part["pivot"][1].get<double>()};
    // The skin is applied before the tracks, so its sprite becomes the fallback of a sprite
    // channel, whose keys override it.
    if (!skin.empty() && rig["skins"].contains(skin) && rig["skins"][skin].contains(name)) {
      pose.Sprite = rig["skins"][skin][name].get<std::string>();
    }
    if (tracks != nullptr && tracks->contains(name)) {
      const ordered_json& channels = (*tracks)[name];
      if (channels.contains("rotate")) rotation += Sample(channels["rotate"], 1, time)[0];
      if (channels.contains("translate")) {
        const std::vector<double> d = Sample(channels["translate"], 2, time);
        x += d[0];
        y += d[1];
      }
      if (channels.contains("scale")) {
        const std::vector<double> s = Sample(channels["scale"], 2, time);
        sx *= s[0];
        sy *= s[1];
      }
      if (channels.contains("alpha")) pose.Alpha = Sample(channels["alpha"], 1, time)[0];
      if (channels.contains("sprite"))
        pose.Sprite = SampleSprite(channels["sprite"], time, pose.Sprite);
    }
    const double radians = rotation * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Scales first, then rotates, then moves. At 90 degrees and scale 1 the point (1, 0) goes to
    // (0, 1), which is downwards on screen.
    const Affine local{c * sx, s * sx, -s * sy, c * sy, x, y};
    const std::string parent = part["parent"].get<std::string>();
    // Relies on the parent having been posed earlier in this loop; a name not yet in `worlds`
    // yields the identity transform.
    const Affine base = parent.empty() ? Affine{} : worlds[parent];
    pose.World = base.Then(local);
    worlds[name] = pose.World;
    pose.Z = part.value("z", 0.0);
    poses.push_back(std::move(pose));
  }
  // Sorting waits until all parts are posed, since the loop needs parents first. It is stable, so
  // parts with equal z keep their order in the rig.
  std::stable_sort(poses.begin(), poses.end(),
                   [](const PartPose& a, const PartPose& b) { return a.Z < b.Z; });
  return poses;
}

}  // namespace content

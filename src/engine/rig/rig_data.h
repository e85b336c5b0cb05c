#pragma once

// A cut-out rig as the content build writes it to rigs/<name>.json: parts (pictures placed
// relative to their parent's pivot, in reference pixels, y down), the bones that others may move
// and follow, skins (other pictures for some parts) and clips (key-framed tracks per part, and
// named events). Clip keys are offsets from the part's setup: rotation and translation add to it,
// scale multiplies it; alpha is absolute; a key's ease is that of the way to it from the key
// before. A part without a sprite is a bone that only places (a point to aim at). A track may
// also reach toward a bone of the same parent: {"reach": {"toward": "Target", "keys": [[time,
// mix, ease], ...]}} carries the part by `mix` times the way that bone was moved from its place
// in the file (0: where the clip puts it, 1: as far as the bone went), so a clip can go to
// wherever the game aims it.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/key_curve.h"

namespace engine {

/// A rig file that cannot be read; the message says where in the file.
class RigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RigData {
  struct Part {
    std::string Name;
    std::string Sprite;
    std::string Parent;
    int ParentIndex = -1;  // parts come after their parent
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 Position{0, 0};
    float Rotation = 0;
    glm::vec2 Scale{1, 1};
    float Z = 0;
  };
  struct SpriteKey {
    double Time = 0;
    std::string Sprite;
  };
  struct Track {
    int Part = 0;
    std::vector<CurveKey<1>> Rotate;
    std::vector<CurveKey<2>> Translate;
    std::vector<CurveKey<2>> Scale;
    std::vector<CurveKey<1>> Alpha;
    std::vector<SpriteKey> Sprite;
    /// The bone reached toward (-1: none) and the share of its way, over time.
    int ReachBone = -1;
    std::vector<CurveKey<1>> Reach;
  };
  struct Event {
    double Time = 0;
    std::string Name;
  };
  struct Clip {
    std::string Name;
    double Duration = 0;
    bool Loop = false;
    std::vector<Track> Tracks;
    std::vector<Event> Events;  // by time
  };

  std::string Name;
  std::vector<Part> Parts;
  std::vector<std::string> Bones;
  /// Skin name, then part name, to sprite path.
  std::map<std::string, std::map<std::string, std::string>, std::less<>> Skins;
  std::map<std::string, Clip, std::less<>> Clips;

  /// Reads a rig document; throws RigError naming where it went wrong.
  static std::shared_ptr<const RigData> Parse(std::string_view text, std::string name);
  /// The rig rigs/<name> of the current resources, read once. A missing rig is reported once as a
  /// missing asset and gives null; a broken one is logged and gives null.
  static std::shared_ptr<const RigData> Load(std::string_view name);

  int PartIndex(std::string_view part) const;
  const Clip* FindClip(std::string_view clip) const;
  /// The sprite of a part in a skin (its own when the skin does not change it).
  const std::string& SpriteOf(int part, std::string_view skin) const;
};

}  // namespace engine

#pragma once

// A cut-out rig on the node tree: one picture node per part, clips played on tracks.
//
//   Rig& cat = view.AddChild<Rig>("Skeleton", RigData::Load("cat_knight"));
//   cat.SetSkin("Color3");
//   auto attack = cat.Play("attack");
//   attack->OnComplete = [&] { cat.Play("idle_1"); };
//   cat.MoveBoneTo("Target", enemy.WorldPosition());   // the attack aims there
//
// The parts are the rig's children, in drawing order (their z), each placed by the pose of the
// whole rig: sort or lift the rig as one (OverrideSorting) rather than its parts. Parts are laid
// out in reference pixels, y down; a rig on a board whose world y points up is told so (SetYUp)
// and scaled to the board's units.
//
// Each fixed step moves the clips on (game time, times the rig's time scale) and fires their
// events and completions; the pose itself is only worked out when the rig is drawn or asked for
// a part's placement, so windowless play costs little.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/rig/rig_data.h"
#include "engine/signal.h"

namespace engine {

class Rig;

/// One clip played on a track: what Play and Queue return.
struct RigEntry {
  std::string Clip;
  bool Loop = false;
  /// Seconds into the clip (it counts on past the end of a loop).
  double Time = 0;
  float TimeScale = 1;
  /// Seconds to cross-fade from the entry before.
  double Mix = 0;
  /// Called at each end of the clip (each round of a loop).
  std::function<void()> OnComplete;
  /// Called with each key-frame event of the clip.
  std::function<void(std::string_view)> OnEvent;

  /// A one-shot that has reached its end (it stays on its track, holding its last frame).
  bool IsComplete() const { return _completed; }
  double Duration() const { return _clip ? _clip->Duration : 0; }

 private:
  friend class Rig;
  const RigData::Clip* _clip = nullptr;
  std::shared_ptr<RigEntry> _mixFrom;
  double _mixTime = 0;
  double _delay = 0;  // for a queued entry: seconds after the one before it ends
  double _eventsFrom = -1;
  bool _completed = false;
};
using RigEntryPtr = std::shared_ptr<RigEntry>;

/// A part's picture; it has its rig work out the pose before it is drawn.
class RigPart : public Image {
 public:
  RigPart(std::string name, Rig& rig) : Image(std::move(name)), _rig(&rig) {}
  void Emit(DrawList& list, const DrawContext& context) const override;

 protected:
  std::unique_ptr<Node> CloneThis() const override;

 private:
  friend class Rig;
  Rig* _rig;
};

class Rig : public Node {
 public:
  Rig(std::string name, std::shared_ptr<const RigData> data);

  /// Null for a rig made without data (a missing file): it shows and plays nothing.
  const RigData* Data() const { return _data.get(); }

  const std::string& Skin() const { return _skin; }
  void SetSkin(std::string_view skin);

  /// Plays `clip` on `track` now, replacing what plays there (cross-faded over the mix time).
  /// An unknown clip is reported once and gives null.
  RigEntryPtr Play(std::string_view clip, bool loop = false, int track = 0);
  /// Plays `clip` when the track's last entry ends (a loop: at the end of its current round),
  /// `delay` seconds later; at once on an empty track.
  RigEntryPtr Queue(std::string_view clip, bool loop = false, double delay = 0, int track = 0);
  /// What plays on a track, or null.
  RigEntryPtr Current(int track = 0) const;
  void ClearTracks();

  /// Cross-fade seconds between two given clips.
  void SetMix(std::string_view from, std::string_view to, double seconds);

  /// The rig stands in a world whose y points up (a board): it mirrors its layout to stay upright.
  bool IsYUp() const { return _yUp; }
  void SetYUp(bool yUp) {
    _yUp = yUp;
    _poseDirty = true;
  }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  /// A frozen rig neither moves its clips on nor changes its pose (a unit at rest).
  bool IsFrozen() const { return _frozen; }
  void SetFrozen(bool frozen) { _frozen = frozen; }

  /// Every end of a clip and every key-frame event, of every track.
  Signal<const RigEntry&> OnComplete;
  Signal<const RigEntry&, std::string_view> OnEvent;

  /// The node of a part (its placement is the current pose), or null.
  RigPart* Part(std::string_view part);
  /// Moves a bone's setup position (in its parent part's space); clips move it from there.
  void SetBonePosition(std::string_view bone, glm::vec2 local);
  /// Moves a bone so that, in the current pose, it stands at `world`.
  void MoveBoneTo(std::string_view bone, glm::vec2 world);
  /// Where a bone (any part) stands in the world now.
  glm::vec2 BoneWorldPosition(std::string_view bone);

  /// Works out the pose now, if time or the skin changed since the last time.
  void UpdatePose();

 protected:
  void Update() override;
  std::unique_ptr<Node> CloneThis() const override;
  Rig(const Rig& other);
  void OnCloned(const Node& original) override;

 private:
  struct Local {
    glm::vec2 Position;
    float Rotation;
    glm::vec2 Scale;
    float Alpha;
  };
  struct TrackState {
    RigEntryPtr Current;
    std::vector<RigEntryPtr> Queued;
  };
  RigEntryPtr MakeEntry(std::string_view clip, bool loop);
  double MixFor(const std::string& from, const std::string& to) const;
  void Advance(double seconds);
  void AdvanceEntry(RigEntry& entry, double seconds);
  void Begin(TrackState& track, RigEntryPtr entry);
  /// The placement a track's entry gives each part it keys, into `locals`.
  void ApplyEntry(const RigEntry& entry, float weight, std::vector<Local>& locals,
                  std::vector<const std::string*>& sprites) const;
  void BuildParts();
  TrackState& TrackAt(int track);

  std::shared_ptr<const RigData> _data;
  std::string _skin;
  std::vector<RigPart*> _parts;  // by part index
  std::vector<glm::vec2> _setupPositions;
  std::vector<const std::string*> _shownSprites;
  std::vector<TrackState> _tracks;
  std::vector<std::pair<std::pair<std::string, std::string>, double>> _mixes;
  double _defaultMix = 0;
  float _timeScale = 1;
  bool _frozen = false;
  bool _yUp = false;
  bool _poseDirty = true;
  bool _updatingPose = false;
};

}  // namespace engine

/*
 * Plays clips on tracks and poses a rig's parts by them. Play and Queue fill the tracks; Update
 * has Advance move the times, report events and ends, and start queued entries. Placing waits
 * until it is needed: drawing a part, Part and MoveBoneTo call UpdatePose, which starts from the
 * setup positions, lays the tracks over them in order, chains children to parents and writes the
 * part nodes. Code that changes what the pose depends on must set _poseDirty, or the nodes keep
 * their old places.
 */
#include "engine/rig/rig.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/missing_assets.h"

namespace engine {
namespace {

// Times are sums of 1/60 s steps: an event or an end on a step's time must not wait a step.
constexpr double kRigTolerance = 1e-9;

// Scales, then turns, then moves, with one column per axis: at 90 degrees and scale (2, 1), the
// point (1, 0) lands on (0, 2) plus the position.
glm::mat3 Compose(glm::vec2 position, float degrees, glm::vec2 scale) {
  const float radians = glm::radians(degrees);
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  glm::mat3 matrix(1.0f);
  matrix[0] = {cosine * scale.x, sine * scale.x, 0};
  matrix[1] = {-sine * scale.y, cosine * scale.y, 0};
  matrix[2] = {position.x, position.y, 1};
  return matrix;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RigPart

void RigPart::Emit(DrawList& list, const DrawContext& context) const {
  // The first part drawn brings the whole rig up to date; for the others the pose is no longer
  // dirty and the call returns at once.
  _rig->UpdatePose();
  Image::Emit(list, context);
}

std::unique_ptr<Node> RigPart::CloneThis() const { return std::make_unique<RigPart>(*this); }

// ---------------------------------------------------------------------------------------------
// Rig

Rig::Rig(std::string name, std::shared_ptr<const RigData> data)
    : Node(std::move(name)), _data(std::move(data)) {
  BuildParts();
}

// Tracks are not copied, so a copy plays nothing at first. Its parts are filled in by OnCloned,
// from the copied children.
Rig::Rig(const Rig& other)
    : Node(other),
      _data(other._data),
      _skin(other._skin),
      _setupPositions(other._setupPositions),
      _mixes(other._mixes),
      _defaultMix(other._defaultMix),
      _timeScale(other._timeScale),
      _frozen(other._frozen) {}

std::unique_ptr<Node> Rig::CloneThis() const { return std::unique_ptr<Node>(new Rig(*this)); }

void Rig::OnCloned(const Node& original) {
  const Rig& from = static_cast<const Rig&>(original);
  _parts.clear();
  for (RigPart* part : from._parts) {
    auto* copy = static_cast<RigPart*>(Counterpart(original, part, *this));
    if (copy) copy->_rig = this;
    // A part without a counterpart is kept as null, because _parts is indexed like _data->Parts;
    // UpdatePose skips such a slot.
    _parts.push_back(copy);
  }
  // Null equals no name's address, so the next pose sets every picture and size again.
  _shownSprites.assign(_parts.size(), nullptr);
  _poseDirty = true;
}

void Rig::BuildParts() {
  if (!_data) return;
  const std::size_t count = _data->Parts.size();
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  // Drawn from low z to high; parts of equal z keep the file's order.
  for (std::size_t i = 1; i < count; ++i) {
    // An insertion sort of indices: z values 2, 0, 2, 1 give the order 1, 3, 0, 2.
    for (std::size_t k = i; k > 0 && _data->Parts[order[k]].Z < _data->Parts[order[k - 1]].Z; --k) {
      std::swap(order[k], order[k - 1]);
    }
  }
  _parts.assign(count, nullptr);
  _shownSprites.assign(count, nullptr);
  for (std::size_t index : order) {
    const RigData::Part& part = _data->Parts[index];
    RigPart& node = AddChild<RigPart>(part.Name, *this);
    node.SetPivot(part.Pivot);
    // Children stand in drawing order, but _parts keeps the file's order, which ParentIndex and
    // the clips' part numbers refer to.
    _parts[index] = &node;
  }
  // The rig's own copy, since the data is shared and constant: SetBonePosition moves a bone in
  // this rig alone.
  for (const RigData::Part& part : _data->Parts) _setupPositions.push_back(part.Position);
}

void Rig::SetSkin(std::string_view skin) {
  if (_data && !skin.empty() && !_data->Skins.contains(skin)) {
    ReportMissingAsset("rig skin", _data->Name + "/" + std::string(skin));
  }
  _skin = skin;
  _poseDirty = true;
}

// A negative number means track 0. Growing the vector can move the tracks, so the reference holds
// only until the next growth.
Rig::TrackState& Rig::TrackAt(int track) {
  const auto index = static_cast<std::size_t>(std::max(0, track));
  if (_tracks.size() <= index) _tracks.resize(index + 1);
  return _tracks[index];
}

// The pair has a direction: a mix set from one clip to another says nothing of the way back.
double Rig::MixFor(const std::string& from, const std::string& to) const {
  for (const auto& [pair, seconds] : _mixes) {
    if (pair.first == from && pair.second == to) return seconds;
  }
  return _defaultMix;
}

void Rig::SetMix(std::string_view from, std::string_view to, double seconds) {
  for (auto& [pair, value] : _mixes) {
    if (pair.first == from && pair.second == to) {
      value = seconds;
      return;
    }
  }
  _mixes.push_back({{std::string(from), std::string(to)}, seconds});
}

RigEntryPtr Rig::MakeEntry(std::string_view clip, bool loop) {
  const RigData::Clip* found = _data ? _data->FindClip(clip) : nullptr;
  if (!found) {
    ReportMissingAsset("rig clip",
                       (_data ? _data->Name : std::string("(no rig)")) + "/" + std::string(clip));
    return nullptr;
  }
  auto entry = std::make_shared<RigEntry>();
  entry->Clip = found->Name;
  entry->Loop = loop;
  // Points into the shared data, so it is good for as long as that RigData lives.
  entry->_clip = found;
  return entry;
}

void Rig::Begin(TrackState& track, RigEntryPtr entry) {
  if (track.Current) {
    // The old entry lives on as _mixFrom for the length of the fade; a mix of 0 switches at once.
    // If C begins while A fades into B, A is dropped and C fades from B's full pose.
    entry->Mix = MixFor(track.Current->Clip, entry->Clip);
    if (entry->Mix > 0) entry->_mixFrom = track.Current;
    track.Current->_mixFrom.reset();  // no chains of fades
  }
  track.Current = std::move(entry);
  _poseDirty = true;
}

RigEntryPtr Rig::Play(std::string_view clip, bool loop, int track) {
  // Made before the track is touched, so an unknown clip leaves what is playing and queued as it
  // was.
  RigEntryPtr entry = MakeEntry(clip, loop);
  if (!entry) return nullptr;
  TrackState& state = TrackAt(track);
  state.Queued.clear();
  Begin(state, entry);
  return entry;
}

RigEntryPtr Rig::Queue(std::string_view clip, bool loop, double delay, int track) {
  RigEntryPtr entry = MakeEntry(clip, loop);
  if (!entry) return nullptr;
  entry->_delay = std::max(0.0, delay);
  TrackState& state = TrackAt(track);
  // An empty track starts the entry at once, without its delay. A finished entry still counts as
  // Current, so a clip queued behind it goes through Advance.
  if (!state.Current && state.Queued.empty()) {
    Begin(state, entry);
  } else {
    state.Queued.push_back(entry);
  }
  return entry;
}

RigEntryPtr Rig::Current(int track) const {
  const auto index = static_cast<std::size_t>(std::max(0, track));
  return index < _tracks.size() ? _tracks[index].Current : nullptr;
}

void Rig::ClearTracks() {
  _tracks.clear();
  // With no tracks left, the next pose is the setup pose.
  _poseDirty = true;
}

void Rig::Update() {
  if (_frozen || !_data) return;
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  const double scale = scheduler ? scheduler->TimeScale() : 1;
  Advance(kStepSeconds * scale * _timeScale);
}

// Moves one entry on and reports what lies in the window (from, to]. The end of one window is the
// start of the next, so an event on the border is reported once. A negative TimeScale counts as 0:
// entries do not run backwards.
void Rig::AdvanceEntry(RigEntry& entry, double seconds) {
  const RigData::Clip& clip = *entry._clip;
  const double before = entry.Time;
  entry.Time += seconds * std::max(0.0f, entry.TimeScale);
  const double duration = clip.Duration;
  const double from = entry._eventsFrom;
  const double to = entry.Time + kRigTolerance;
  // Stored before the callbacks run, so one that advances the rig again does not meet this window
  // a second time.
  entry._eventsFrom = to;
  auto fire = [&](const std::string& name) {
    if (entry.OnEvent) entry.OnEvent(name);
    OnEvent.Invoke(entry, name);
  };
  auto complete = [&] {
    if (entry.OnComplete) entry.OnComplete();
    OnComplete.Invoke(entry);
  };
  // A clip without length comes here even when it loops, since the rounds below divide by the
  // duration.
  if (!entry.Loop || duration <= 0) {
    for (const RigData::Event& event : clip.Events) {
      if (event.Time > from && event.Time <= to && event.Time <= duration + kRigTolerance) {
        fire(event.Name);
      }
    }
    // Time runs on past the end, so the flag keeps the completion to one report.
    if (!entry._completed && to >= duration) {
      entry._completed = true;
      complete();
    }
    return;
  }
  // A loop passes its events and its end once a round.
  const auto firstRound = static_cast<int64_t>(std::floor(std::max(0.0, from) / duration));
  const auto lastRound = static_cast<int64_t>(std::floor(to / duration));
  // A 0.5 s loop going from 0.9 to 1.1 covers rounds 1 and 2. Round 1 ends at 1.0, inside the
  // window, and completes; an event at 0.05 falls on 0.55 in round 1, too early, and on 1.05 in
  // round 2, where it fires.
  for (int64_t round = firstRound; round <= lastRound; ++round) {
    const double offset = static_cast<double>(round) * duration;
    for (const RigData::Event& event : clip.Events) {
      const double at = event.Time + offset;
      if (at > from && at <= to) fire(event.Name);
    }
    const double end = offset + duration;
    // An end that the last step already took in through the tolerance is not above `from`, so it
    // is not reported twice.
    if (end > std::max(before, from) && end <= to) complete();
  }
}

void Rig::Advance(double seconds) {
  for (std::size_t index = 0; index < _tracks.size(); ++index) {
    // Held by a pointer of its own, and the track is looked up again afterwards: a callback in
    // AdvanceEntry may call Play or ClearTracks, which replace the entry or move the tracks.
    RigEntryPtr entry = _tracks[index].Current;
    if (!entry) continue;
    const bool wasComplete = entry->IsComplete();
    const double roundBefore =
        entry->Duration() > 0 ? std::floor(entry->Time / entry->Duration()) : 0;
    AdvanceEntry(*entry, seconds);
    if (index >= _tracks.size() || _tracks[index].Current != entry) continue;  // replaced
    if (RigEntryPtr from = entry->_mixFrom) {
      entry->_mixTime += seconds;
      // The clip fading out keeps moving, but not through AdvanceEntry, so it reports no more
      // events or ends.
      from->Time += seconds * std::max(0.0f, from->TimeScale);
      if (entry->_mixTime >= entry->Mix) entry->_mixFrom.reset();
    }
    // The next queued entry starts once this one has ended (a loop: a round), after its delay.
    TrackState& track = _tracks[index];
    if (track.Queued.empty()) continue;
    // A loop has ended a round when the count of whole rounds grows: 0.49 to 0.51 in a 0.5 s clip
    // goes from 0 to 1. A delay already below zero counts as ended too, or its countdown would
    // stop until the next round's end.
    const bool ended = entry->Loop ? (entry->Duration() <= 0 ||
                                      std::floor(entry->Time / entry->Duration()) > roundBefore ||
                                      track.Queued.front()->_delay < 0)
                                   : (entry->IsComplete() || wasComplete);
    if (!ended) continue;
    RigEntryPtr next = track.Queued.front();
    // Once the end is passed, the delay counts down (marked below zero from then on).
    if (next->_delay > 0) {
      next->_delay = -next->_delay;
      continue;
    }
    // A delay of 0.03 with steps of 1/60 s is marked -0.03 on the step that passes the end, then
    // becomes -0.013, then 0, and the entry starts. A delay of 0 starts on the step that passes
    // the end.
    next->_delay = std::min(0.0, next->_delay + seconds);
    if (next->_delay < 0) continue;
    track.Queued.erase(track.Queued.begin());
    Begin(track, next);
  }
  _poseDirty = true;
}

// Moves the parts that the clip has tracks for towards its pose and leaves the others as they
// came. The target is built from the setup pose, not from `locals`, so at full weight a part is
// taken over whole, even in channels the clip has no keys for.
void Rig::ApplyEntry(const RigEntry& entry, float weight, std::vector<Local>& locals,
                     std::vector<const std::string*>& sprites) const {
  const RigData::Clip& clip = *entry._clip;
  double at = entry.Time;
  if (clip.Duration > 0) {
    // A loop wraps, so 1.3 s into a 0.5 s clip reads 0.3; other clips hold their last moment.
    at = entry.Loop ? std::fmod(entry.Time, clip.Duration) : std::min(entry.Time, clip.Duration);
  }
  for (const RigData::Track& track : clip.Tracks) {
    const auto index = static_cast<std::size_t>(track.Part);
    const RigData::Part& part = _data->Parts[index];
    Local target{_setupPositions[index], part.Rotation, part.Scale, 1};
    if (!track.Rotate.empty()) target.Rotation += SampleCurve(track.Rotate, at)[0];
    if (!track.Translate.empty()) {
      const auto offset = SampleCurve(track.Translate, at);
      target.Position += glm::vec2(offset[0], offset[1]);
    }
    if (!track.Scale.empty()) {
      const auto factor = SampleCurve(track.Scale, at);
      target.Scale *= glm::vec2(factor[0], factor[1]);
    }
    if (!track.Alpha.empty()) target.Alpha = SampleCurve(track.Alpha, at)[0];
    if (!track.Reach.empty()) {
      // Both hang from the same parent: the bone's way from its place is a way in this space too.
      const auto bone = static_cast<std::size_t>(track.ReachBone);
      const float mix = SampleCurve(track.Reach, at)[0];
      // If SetBonePosition moved the bone by (10, 0) and the curve stands at 0.5, this part
      // follows by (5, 0).
      target.Position += (_setupPositions[bone] - _data->Parts[bone].Position) * mix;
    }
    Local& local = locals[index];
    local.Position += (target.Position - local.Position) * weight;
    local.Rotation += (target.Rotation - local.Rotation) * weight;
    local.Scale += (target.Scale - local.Scale) * weight;
    local.Alpha += (target.Alpha - local.Alpha) * weight;
    // The last key not after `at` wins, which relies on keys in time order. Before the first key
    // the sprite stays as it came.
    for (const RigData::SpriteKey& key : track.Sprite) {
      if (key.Time <= at + kRigTolerance) sprites[index] = &key.Sprite;
    }
  }
}

void Rig::UpdatePose() {
  // A call that comes back here while the nodes are being placed returns at once.
  if (!_data || !_poseDirty || _updatingPose) return;
  _updatingPose = true;
  const std::size_t count = _data->Parts.size();
  std::vector<Local> locals;
  locals.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const RigData::Part& part = _data->Parts[i];
    locals.push_back({_setupPositions[i], part.Rotation, part.Scale, 1});
  }
  std::vector<const std::string*> sprites(count, nullptr);
  for (const TrackState& track : _tracks) {
    if (!track.Current) continue;
    const RigEntry& entry = *track.Current;
    if (entry._mixFrom && entry.Mix > 0) {
      // From the whole pose of the clip before to the whole pose of this one, so that parts
      // only the old clip moved go home smoothly too.
      std::vector<Local> before = locals;
      // Pictures cannot be blended, so the old clip's are thrown away and the new clip's show from
      // the start of the fade.
      std::vector<const std::string*> unused = sprites;
      ApplyEntry(*entry._mixFrom, 1, before, unused);
      ApplyEntry(entry, 1, locals, sprites);
      // 0.05 s into a mix of 0.2 s the weight is 0.25: a quarter of the way from the old pose to
      // the new.
      const auto weight = static_cast<float>(std::clamp(entry._mixTime / entry.Mix, 0.0, 1.0));
      for (std::size_t i = 0; i < count; ++i) {
        Local& local = locals[i];
        local.Position = before[i].Position + (local.Position - before[i].Position) * weight;
        // Degrees blend as plain numbers, so going from 10 to 350 passes through 180.
        local.Rotation = before[i].Rotation + (local.Rotation - before[i].Rotation) * weight;
        local.Scale = before[i].Scale + (local.Scale - before[i].Scale) * weight;
        local.Alpha = before[i].Alpha + (local.Alpha - before[i].Alpha) * weight;
      }
    } else {
      ApplyEntry(entry, 1, locals, sprites);
    }
  }

  std::vector<glm::mat3> placed(count);
  // A parent must come before its children in Parts, because its matrix is read from `placed`
  // here.
  for (std::size_t i = 0; i < count; ++i) {
    const RigData::Part& part = _data->Parts[i];
    const Local& local = locals[i];
    // Mirrored top to bottom in a world with y up, so that what is below stays below and turns
    // keep their sense on screen.
    const glm::mat3 own =
        _yUp ? Compose({local.Position.x, -local.Position.y}, -local.Rotation, local.Scale)
             : Compose(local.Position, local.Rotation, local.Scale);
    placed[i] =
        part.ParentIndex >= 0 ? placed[static_cast<std::size_t>(part.ParentIndex)] * own : own;
    RigPart* node = _parts[i];
    // Skipped only after `placed` is set, since children may still hang from this part.
    if (!node) continue;
    // The nodes are all direct children of the rig, so the chained matrix is split back into
    // position, turn and scale. A length is never negative, so a mirroring shows in scaleY: axes
    // (-1, 0) and (0, 1) come out as a turn of 180 with scale (1, -1), the same placement. Shear
    // is dropped.
    const glm::vec2 axisX(placed[i][0]);
    const glm::vec2 axisY(placed[i][1]);
    const float scaleX = glm::length(axisX);
    const float rotation = glm::degrees(std::atan2(axisX.y, axisX.x));
    const float radians = glm::radians(rotation);
    const float scaleY = glm::dot(axisY, glm::vec2(-std::sin(radians), std::cos(radians)));
    // A picture in a world with y up has its pivot measured from below.
    node->SetPivot(_yUp ? glm::vec2(part.Pivot.x, 1 - part.Pivot.y) : part.Pivot);
    node->SetPosition(glm::vec2(placed[i][2]));
    node->SetRotation(rotation);
    node->SetScale(glm::vec2(scaleX, scaleY));
    // The part's own alpha; unlike the placement, it is not passed down from the parent bone.
    node->SetAlpha(local.Alpha);
    const std::string* sprite =
        sprites[i] ? sprites[i] : &_data->SpriteOf(static_cast<int>(i), _skin);
    // Compares addresses, not text: cheap for an unchanged picture, while an equal name at another
    // address merely sets it again.
    if (sprite != _shownSprites[i]) {
      _shownSprites[i] = sprite;
      if (sprite->empty()) {
        // A bone without a picture: it places, and draws nothing.
        node->SetSprite(static_cast<const SpriteFrame*>(nullptr));
        node->SetSize({0, 0});
        node->SetShown(false);
      } else {
        node->SetSprite(*sprite);
        node->SetShown(true);
        if (const SpriteFrame* frame = node->Sprite()) node->SetSize(frame->Size());
      }
    }
  }
  _poseDirty = false;
  _updatingPose = false;
}

RigPart* Rig::Part(std::string_view part) {
  const int index = _data ? _data->PartIndex(part) : -1;
  if (index < 0) return nullptr;
  // The node is handed out in its current place; later changes reach it with the next UpdatePose.
  UpdatePose();
  return _parts[static_cast<std::size_t>(index)];
}

void Rig::SetBonePosition(std::string_view bone, glm::vec2 local) {
  const int index = _data ? _data->PartIndex(bone) : -1;
  if (index < 0) {
    if (_data) ReportMissingAsset("rig bone", _data->Name + "/" + std::string(bone));
    return;
  }
  // Measured from the parent bone with y down, as in the data, even when the world has y up. Parts
  // that reach for this bone follow the change.
  _setupPositions[static_cast<std::size_t>(index)] = local;
  _poseDirty = true;
}

void Rig::MoveBoneTo(std::string_view bone, glm::vec2 world) {
  const int index = _data ? _data->PartIndex(bone) : -1;
  if (index < 0) {
    if (_data) ReportMissingAsset("rig bone", _data->Name + "/" + std::string(bone));
    return;
  }
  // The shift below is measured from where the bone stands now, so the pose must be current.
  UpdatePose();
  const auto at = static_cast<std::size_t>(index);
  const int parent = _data->Parts[at].ParentIndex;
  // The bone's parent space, in the world: the parent part's placement, or the rig's own.
  const glm::mat3 space =
      parent >= 0 ? _parts[static_cast<std::size_t>(parent)]->WorldMatrix() : WorldMatrix();
  const glm::mat3 toSpace = glm::inverse(space);
  const glm::vec2 target(toSpace * glm::vec3(world, 1));
  const glm::vec2 now(toSpace * glm::vec3(glm::vec2(_parts[at]->WorldPosition()), 1));
  // Keep what the clips add to the setup position, which is laid out y down.
  glm::vec2 shift = target - now;
  if (_yUp) shift.y = -shift.y;
  // With a setup x of 10 and a clip adding 3, the bone stands at 13. A target of 20 shifts the
  // setup by 7 to 17, and the clip's 3 brings it to 20 in the next pose.
  SetBonePosition(bone, _setupPositions[at] + shift);
}

glm::vec2 Rig::BoneWorldPosition(std::string_view bone) {
  RigPart* part = Part(bone);
  // An unknown bone gives the rig's own position, without a report.
  return part ? glm::vec2(part->WorldPosition()) : glm::vec2(WorldPosition());
}

}  // namespace engine

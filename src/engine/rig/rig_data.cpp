/*
 * Turns the JSON text of a rig into an immutable, shared RigData. Parse walks the document through
 * Reader, which pairs each JSON value with its path, so a failed check throws a RigError that says
 * where it happened. Parts are read first, because bones, skins and clips name parts and are
 * checked against that list as they are read. Load fetches the text, calls Parse, and keeps each
 * outcome, null included, in a cache by name. The lookups at the end serve finished data, and
 * PartIndex also serves Parse while the list is still growing.
 */
#include "engine/rig/rig_data.h"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/missing_assets.h"
#include "engine/resources.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

/// Reads with a path for messages: "parts[2].pivot".
class Reader {
 public:
  Reader(const Json& value, std::string where) : _value(value), _where(std::move(where)) {}

  // Since this never returns, the accessors below can check first and then read the value without
  // an else branch.
  [[noreturn]] void Fail(std::string_view what) const {
    throw RigError(fmt::format("{}: {}", _where, what));
  }
  // A missing key is reported at the enclosing value, since the key has no path of its own: the
  // third part without a name gives "rigs/cat.parts[2]: needs "name"".
  Reader operator[](std::string_view key) const {
    if (!_value.is_object() || !_value.contains(key)) Fail(fmt::format("needs \"{}\"", key));
    return Reader(_value.at(key), fmt::format("{}.{}", _where, key));
  }
  // Only a short array fails; surplus elements are never looked at.
  Reader operator[](std::size_t index) const {
    if (!_value.is_array() || index >= _value.size()) Fail("is too short");
    return Reader(_value.at(index), fmt::format("{}[{}]", _where, index));
  }
  bool Has(std::string_view key) const { return _value.is_object() && _value.contains(key); }
  std::size_t Size() const {
    if (!_value.is_array()) Fail("expected an array");
    return _value.size();
  }
  double Number() const {
    if (!_value.is_number()) Fail("expected a number");
    return _value.get<double>();
  }
  float Float() const { return static_cast<float>(Number()); }
  std::string Text() const {
    if (!_value.is_string()) Fail("expected a text");
    return _value.get<std::string>();
  }
  bool Flag() const {
    if (!_value.is_boolean()) Fail("expected true or false");
    return _value.get<bool>();
  }
  glm::vec2 Pair() const { return {(*this)[0].Float(), (*this)[1].Float()}; }
  template <class F>
  void EachMember(F&& visit) const {
    if (!_value.is_object()) Fail("expected an object");
    for (auto it = _value.begin(); it != _value.end(); ++it) {
      visit(it.key(), Reader(it.value(), fmt::format("{}.{}", _where, it.key())));
    }
  }
  const std::string& Where() const { return _where; }

 private:
  // Held by reference, so the parsed document must outlive every Reader made from it. In Parse the
  // document is a local declared before them.
  const Json& _value;
  std::string _where;
};

// Each key is a flat array of the time, N values and the ease name. With N = 2 the values sit at
// indices 1 and 2 and the ease at index 3; with N = 1 the ease is at index 2.
template <int N>
std::vector<CurveKey<N>> ReadCurve(const Reader& keys) {
  std::vector<CurveKey<N>> curve;
  for (std::size_t i = 0; i < keys.Size(); ++i) {
    const Reader key = keys[i];
    CurveKey<N> parsed;
    parsed.Time = key[0].Number();
    for (int v = 0; v < N; ++v) parsed.Values[v] = key[static_cast<std::size_t>(v) + 1].Float();
    const std::string ease = key[static_cast<std::size_t>(N) + 1].Text();
    const std::optional<Ease> found = EaseFromName(ease);
    if (!found) key.Fail("unknown ease");
    parsed.Arrive = *found;
    // Equal times pass, so two keys may share a moment; only a step backwards is refused. The
    // curve is therefore in time order when returned.
    if (!curve.empty() && parsed.Time < curve.back().Time) key.Fail("keys go back in time");
    curve.push_back(parsed);
  }
  return curve;
}

}  // namespace

std::shared_ptr<const RigData> RigData::Parse(std::string_view text, std::string name) {
  Json document;
  try {
    document = json::Parse(text);
  } catch (const std::exception&) {
    throw RigError(fmt::format("rigs/{}: not a JSON document", name));
  }
  // The path takes its copy of the name here, before the name is moved into the rig below.
  const Reader root(document, "rigs/" + name);
  auto rig = std::make_shared<RigData>();
  rig->Name = std::move(name);

  const Reader parts = root["parts"];
  for (std::size_t i = 0; i < parts.Size(); ++i) {
    const Reader entry = parts[i];
    Part part;
    part.Name = entry["name"].Text();
    part.Sprite = entry["sprite"].Text();
    part.Parent = entry.Has("parent") ? entry["parent"].Text() : "";
    part.Pivot = entry.Has("pivot") ? entry["pivot"].Pair() : glm::vec2(0.5f, 0.5f);
    part.Position = entry.Has("position") ? entry["position"].Pair() : glm::vec2(0, 0);
    part.Rotation = entry.Has("rotation") ? entry["rotation"].Float() : 0;
    part.Scale = entry.Has("scale") ? entry["scale"].Pair() : glm::vec2(1, 1);
    // Without a z of its own, a part gets its place in the file, so later parts have the higher z.
    part.Z = entry.Has("z") ? entry["z"].Float() : static_cast<float>(i);
    // The part is not in the list yet, so this lookup can only hit an earlier one. Unique names
    // keep PartIndex unambiguous.
    if (rig->PartIndex(part.Name) >= 0) entry["name"].Fail("names a second part of that name");
    if (!part.Parent.empty()) {
      // Only earlier parts can be found, so a part can't be its own parent and no cycle can form.
      // ParentIndex is always below the part's own index, or -1 for a root; one forward pass thus
      // meets parents before children.
      part.ParentIndex = rig->PartIndex(part.Parent);
      if (part.ParentIndex < 0) entry["parent"].Fail("names no part before this one");
    }
    rig->Parts.push_back(std::move(part));
  }

  if (root.Has("bones")) {
    const Reader bones = root["bones"];
    for (std::size_t i = 0; i < bones.Size(); ++i) {
      std::string bone = bones[i].Text();
      if (rig->PartIndex(bone) < 0) bones[i].Fail("names no part");
      rig->Bones.push_back(std::move(bone));
    }
  }

  if (root.Has("skins")) {
    root["skins"].EachMember([&](const std::string& skin, const Reader& sprites) {
      // The entry is made even when the skin lists no parts; SpriteOf then falls back to each
      // part's own sprite.
      auto& map = rig->Skins[skin];
      sprites.EachMember([&](const std::string& part, const Reader& sprite) {
        if (rig->PartIndex(part) < 0) sprite.Fail("names no part");
        map[part] = sprite.Text();
      });
    });
  }

  if (root.Has("clips")) {
    root["clips"].EachMember([&](const std::string& clipName, const Reader& entry) {
      Clip clip;
      clip.Name = clipName;
      clip.Duration = entry["duration"].Number();
      // Zero is accepted, so code that divides or wraps by the duration must allow for it.
      if (clip.Duration < 0) entry["duration"].Fail("is negative");
      clip.Loop = entry.Has("loop") && entry["loop"].Flag();
      if (entry.Has("tracks")) {
        entry["tracks"].EachMember([&](const std::string& partName, const Reader& channels) {
          Track track;
          track.Part = rig->PartIndex(partName);
          if (track.Part < 0) channels.Fail("names no part");
          if (channels.Has("rotate")) track.Rotate = ReadCurve<1>(channels["rotate"]);
          if (channels.Has("translate")) track.Translate = ReadCurve<2>(channels["translate"]);
          if (channels.Has("scale")) track.Scale = ReadCurve<2>(channels["scale"]);
          if (channels.Has("alpha")) track.Alpha = ReadCurve<1>(channels["alpha"]);
          if (channels.Has("reach")) {
            const Reader reach = channels["reach"];
            track.ReachBone = rig->PartIndex(reach["toward"].Text());
            if (track.ReachBone < 0) reach["toward"].Fail("names no part");
            const auto bone = static_cast<std::size_t>(track.ReachBone);
            // The bone's movement is measured in its parent's space, so it can be applied to this
            // part only if both share that space. Two root parts match too, as both have -1.
            if (rig->Parts[bone].ParentIndex !=
                rig->Parts[static_cast<std::size_t>(track.Part)].ParentIndex) {
              reach["toward"].Fail("names a part of another parent");
            }
            track.Reach = ReadCurve<1>(reach["keys"]);
          }
          if (channels.Has("sprite")) {
            const Reader keys = channels["sprite"];
            for (std::size_t i = 0; i < keys.Size(); ++i) {
              track.Sprite.push_back({keys[i][0].Number(), keys[i][1].Text()});
            }
          }
          clip.Tracks.push_back(std::move(track));
        });
      }
      if (entry.Has("events")) {
        const Reader events = entry["events"];
        for (std::size_t i = 0; i < events.Size(); ++i) {
          clip.Events.push_back({events[i][0].Number(), events[i][1].Text()});
        }
        // In time order, keeping the file's order among equal times (few events: insertion).
        for (std::size_t i = 1; i < clip.Events.size(); ++i) {
          // The strict comparison stops at equal times, which keeps their order. Events A 0.4, B
          // 0.1, C 0.1 become B, A, C after the first round and B, C, A after the second.
          for (std::size_t k = i; k > 0 && clip.Events[k].Time < clip.Events[k - 1].Time; --k) {
            std::swap(clip.Events[k], clip.Events[k - 1]);
          }
        }
      }
      rig->Clips.emplace(clipName, std::move(clip));
    });
  }
  return rig;
}

std::shared_ptr<const RigData> RigData::Load(std::string_view name) {
  // Rigs are shared by every view of a character; a broken or missing one is remembered too.
  static std::map<std::string, std::shared_ptr<const RigData>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // Inserting the null entry before any work is what makes failures stick: each early return below
  // leaves it null, and the next call finds it and neither reads nor reports again. Map references
  // stay valid when other entries are added.
  std::shared_ptr<const RigData>& slot = cache[std::string(name)];
  const std::string path = "rigs/" + std::string(name);
  if (!IsResourcePath(path)) {
    ReportMissingAsset("rig", "(not a resource path)");
    return nullptr;
  }
  std::optional<std::string> text;
  try {
    text = Resources::Current().TryLoadBytes(path, {".json"});
  } catch (const std::exception& error) {
    spdlog::error("Could not read rig \"{}\": {}", name, error.what());
    return nullptr;
  }
  if (!text) {
    ReportMissingAsset("rig", name);
    return nullptr;
  }
  try {
    // Assigned only if Parse returns, so a broken rig leaves the slot null.
    slot = Parse(*text, std::string(name));
  } catch (const RigError& error) {
    spdlog::error("Broken rig: {}", error.what());
  }
  return slot;
}

// A linear search with an exact match, giving -1 for an unknown name. Callers must test for that
// before using the result as an index.
int RigData::PartIndex(std::string_view part) const {
  for (std::size_t i = 0; i < Parts.size(); ++i) {
    if (Parts[i].Name == part) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into this rig's own map, so whoever keeps it must also keep the RigData alive.
const RigData::Clip* RigData::FindClip(std::string_view clip) const {
  auto it = Clips.find(clip);
  return it == Clips.end() ? nullptr : &it->second;
}

// An unknown skin, or one that doesn't list the part, falls through to the part's own sprite
// without a report. An index out of range, -1 included, throws from at(). The reference lives as
// long as the rig data.
const std::string& RigData::SpriteOf(int part, std::string_view skin) const {
  const Part& own = Parts.at(static_cast<std::size_t>(part));
  if (auto found = Skins.find(skin); found != Skins.end()) {
    if (auto sprite = found->second.find(own.Name); sprite != found->second.end()) {
      return sprite->second;
    }
  }
  return own.Sprite;
}

}  // namespace engine

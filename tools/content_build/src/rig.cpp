/*
 * Turns one SVG into a rig description and its sprites. The picture is loaded once per skin under
 * that skin's stylesheet; its top-level groups become parts, whose pivots are all settled before
 * any part is rendered, because a position is measured from the parent's pivot. Rendering then
 * gives sprites, shared or per skin, and clip keys are checked against their paths, so clips come
 * last. The checks here throw runtime_error with the place of the mistake in front.
 */
#include "rig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "files.h"
#include "svg.h"

namespace content {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr int kPartMargin = 1;  // pixels around a part so antialiased edges are kept
constexpr int kTeamCount = 6;

const std::set<std::string> kEases = {"linear", "inQuad",    "outQuad",   "inOutQuad",  "outBack",
                                      "inBack", "inOutSine", "outBounce", "outElastic", "step"};

double Round3(double value) { return std::round(value * 1000.0) / 1000.0; }

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A top-level group as read from the picture. Pivot is in picture coordinates and holds no usable
// value until it is read from data-pivot or BuildRig sets it to the centre of the ink.
struct PartSource {
  std::string Name;
  std::string Parent;
  std::pair<double, double> Pivot;
  bool HasPivot = false;
};

void CheckParents(const std::vector<PartSource>& parts, const std::string& where) {
  std::map<std::string, std::string> parentOf;
  for (const PartSource& part : parts) parentOf[part.Name] = part.Parent;
  for (const PartSource& part : parts) {
    if (!part.Parent.empty() && !parentOf.contains(part.Parent)) {
      throw std::runtime_error(where + ": part '" + part.Name + "' follows '" + part.Parent +
                               "', which is no part");
    }
    std::string at = part.Parent;
    // Walks up to the root. Coming back to the part is a loop; the step limit catches a loop the
    // part merely leads into, such as a -> b -> c -> b, where a is never met again.
    for (size_t steps = 0; !at.empty(); ++steps) {
      if (at == part.Name || steps > parts.size()) {
        throw std::runtime_error(where + ": part '" + part.Name + "' follows itself");
      }
      at = parentOf[at];
    }
  }
}

// A key is [time, values..., ease]; `values` numbers, and the ease is optional only for sprites.
void CheckKeys(const ordered_json& keys, const std::string& channel, size_t values, double duration,
               const std::vector<std::string>& spritePaths, const std::string& where) {
  if (!keys.is_array() || keys.empty()) throw std::runtime_error(where + ": needs a list of keys");
  double previous = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ordered_json& key = keys[i];
    const std::string at = where + ", key " + std::to_string(i + 1);
    const bool sprite = channel == "sprite";
    // A sprite key has exactly two entries, time and path. Others have a time, the numbers and an
    // ease: a translate key with two values has four, as in [0.2, 5, 0, "linear"].
    const size_t size = sprite ? 2 : values + 2;
    if (!key.is_array() || key.size() != size || !key[0].is_number()) {
      throw std::runtime_error(at + ": expected [time" +
                               (sprite ? std::string(", sprite]") : ", values..., ease]"));
    }
    const double t = key[0].get<double>();
    // Equal times pass, so two keys may stand at one moment. The 1e-9 allows for rounding in a key
    // meant for the very end.
    if (t < 0 || t > duration + 1e-9 || t < previous) {
      throw std::runtime_error(at + ": time " + std::to_string(t) +
                               " is out of order or outside the clip");
    }
    previous = t;
    if (sprite) {
      if (!key[1].is_string() || std::find(spritePaths.begin(), spritePaths.end(),
                                           key[1].get<std::string>()) == spritePaths.end()) {
        throw std::runtime_error(at + ": " + key[1].dump() + " is no sprite of this rig");
      }
      continue;
    }
    for (size_t v = 1; v <= values; ++v) {
      if (!key[v].is_number()) throw std::runtime_error(at + ": value " + key[v].dump());
    }
    if (!key[values + 1].is_string() || !kEases.contains(key[values + 1].get<std::string>())) {
      throw std::runtime_error(at + ": unknown ease " + key[values + 1].dump());
    }
  }
}

// Checks a clip and builds its output from duration, loop, tracks and events; other fields are
// left out. Loop defaults to false, and tracks and events are present even when empty, so a reader
// need not test for them.
ordered_json CheckClip(const ordered_json& clip, const std::vector<std::string>& parts,
                       const std::vector<std::string>& spritePaths, const std::string& where) {
  static const std::map<std::string, size_t> kChannels = {
      {"rotate", 1}, {"translate", 2}, {"scale", 2}, {"alpha", 1}, {"sprite", 1}};
  if (!clip.is_object() || !clip.contains("duration") || !clip["duration"].is_number() ||
      clip["duration"].get<double>() <= 0) {
    throw std::runtime_error(where + ": needs a positive duration");
  }
  const double duration = clip["duration"].get<double>();
  ordered_json out;
  out["duration"] = duration;
  out["loop"] = clip.value("loop", false);
  out["tracks"] = ordered_json::object();
  if (clip.contains("tracks")) {
    for (const auto& [part, channels] : clip["tracks"].items()) {
      if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
        throw std::runtime_error(where + ": track for '" + part + "', which is no part");
      }
      for (const auto& [channel, keys] : channels.items()) {
        if (channel == "reach") {
          // {"toward": bone, "keys": [[time, mix, ease], ...]}; the game checks the parents.
          const std::string at = where + ", " + part + ".reach";
          if (!keys.is_object() || !keys.contains("toward") || !keys["toward"].is_string() ||
              std::find(parts.begin(), parts.end(), keys["toward"].get<std::string>()) ==
                  parts.end()) {
            throw std::runtime_error(at + ": needs \"toward\", a part of the rig");
          }
          // These keys carry one number, the mix. A missing list becomes null here, which
          // CheckKeys rejects as no list.
          CheckKeys(keys.value("keys", ordered_json()), channel, 1, duration, spritePaths, at);
          continue;
        }
        auto found = kChannels.find(channel);
        if (found == kChannels.end()) {
          throw std::runtime_error(where + ": '" + part + "' has an unknown channel '" + channel +
                                   "'");
        }
        CheckKeys(keys, channel, found->second, duration, spritePaths,
                  where + ", " + part + "." + channel);
      }
      out["tracks"][part] = channels;
    }
  }
  out["events"] = ordered_json::array();
  if (clip.contains("events")) {
    for (const ordered_json& event : clip["events"]) {
      if (!event.is_array() || event.size() != 2 || !event[0].is_number() ||
          !event[1].is_string() || event[0].get<double>() < 0 ||
          event[0].get<double>() > duration + 1e-9) {
        throw std::runtime_error(where + ": an event must be [time, \"name\"] within the clip");
      }
      out["events"].push_back(event);
    }
  }
  return out;
}

// Lists every part after its parent, keeping document order otherwise, so that a reader can place
// parts in one pass. A part drawn behind its parent (a tail behind the body) is listed after it
// all the same: `z` holds the drawing order.
ordered_json ParentsFirst(ordered_json parts) {
  // Each round of the while adds one part. It needs parents that exist and chains without loops,
  // or a round would add nothing and the while would not end. For tail, body, head, with tail and
  // head following body, the result is body, tail, head.
  ordered_json sorted = ordered_json::array();
  std::set<std::string> placed;
  std::vector<bool> taken(parts.size(), false);
  while (sorted.size() < parts.size()) {
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string parent = parts[i]["parent"].get<std::string>();
      if (taken[i] || (!parent.empty() && !placed.contains(parent))) continue;
      taken[i] = true;
      placed.insert(parts[i]["name"].get<std::string>());
      sorted.push_back(parts[i]);
      break;  // start over, so that earlier parts waiting for this one come next
    }
  }
  return sorted;
}

}  // namespace

ordered_json BuildClips(const ordered_json& clipFile, const std::vector<std::string>& parts,
                        const std::vector<std::string>& spritePaths, const std::string& where) {
  if (!clipFile.is_object() || !clipFile.contains("clips") || !clipFile["clips"].is_object()) {
    throw std::runtime_error(where + ": needs a \"clips\" object");
  }
  ordered_json clips = ordered_json::object();
  for (const auto& [name, clip] : clipFile["clips"].items()) {
    clips[name] = CheckClip(clip, parts, spritePaths, where + ": clip '" + name + "'");
  }
  if (clipFile.contains("per_color")) {
    for (const ordered_json& name : clipFile["per_color"]) {
      if (!name.is_string() || !clips.contains(name.get<std::string>())) {
        throw std::runtime_error(where + ": per_color names " + name.dump() + ", which is no clip");
      }
      for (int n = 1; n <= kTeamCount; ++n) {
        clips["Color" + std::to_string(n) + "_" + name.get<std::string>()] =
            clips[name.get<std::string>()];
      }
    }
  }
  return clips;
}

bool IsCharacter(const std::filesystem::path& svg) {
  return !SvgDocument::Load(svg).RootAttribute("data-clips").empty();
}

namespace {

// An empty rectangle is skipped, not merged, or its corner could stretch the result. {10, 10, 20,
// 20} with {25, 5, 10, 10} reaches right to 35 and down to 30, giving {10, 5, 25, 25}.
Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const double x = std::min(a.X, b.X);
  const double y = std::min(a.Y, b.Y);
  return Rect{x, y, std::max(a.X + a.W, b.X + b.W) - x, std::max(a.Y + a.H, b.Y + b.H) - y};
}

struct SkinSource {
  std::string Name;
  std::string Stylesheet;
};

// The team colours, or the picture's own named skins (`data-skins="1 2 3"`): a shape of class
// `skin-2` shows only in skin "2", a shape of no such class in all of them.
std::vector<SkinSource> SkinSources(const std::filesystem::path& svg,
                                    const std::vector<TeamColor>& colors,
                                    const std::string& where) {
  std::vector<SkinSource> sources;
  const std::vector<std::string> named =
      SplitWords(SvgDocument::Load(svg).RootAttribute("data-skins"));
  if (named.empty()) {
    for (const TeamColor& color : colors) sources.push_back({color.Skin, TeamStylesheet(color)});
    return sources;
  }
  for (const std::string& skin : named) {
    // The name goes into a CSS class selector and a sprite path, so characters with a meaning in
    // either are refused.
    if (skin.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
        std::string::npos) {
      throw std::runtime_error(where + ": skin name '" + skin +
                               "' may hold only letters, digits and '_'");
    }
    // Hides the shapes of the other skins: with "1 2 3", skin 2 gets
    // .skin-1{display:none}.skin-3{display:none}.
    std::string hidden;
    for (const std::string& other : named) {
      if (other != skin) hidden += ".skin-" + other + "{display:none}";
    }
    sources.push_back({skin, hidden});
  }
  return sources;
}

}  // namespace

RigBuild BuildRig(const std::filesystem::path& svg, const std::filesystem::path& clipsFolder,
                  const std::vector<TeamColor>& colors, const std::string& spritePrefix) {
  const std::string where = svg.string();
  const std::vector<SkinSource> skinSources = SkinSources(svg, colors, where);
  std::vector<SvgDocument> skins;
  for (const SkinSource& source : skinSources)
    skins.push_back(SvgDocument::Load(svg, source.Stylesheet));
  // Structure is read from the first skin alone, as the others are the same picture under other
  // styles. The reference is taken after the vector has stopped growing, and there must be at
  // least one skin: colors may not be empty unless the picture names its own.
  const SvgDocument& first = skins.front();

  const auto origin = ParsePair(first.RootAttribute("data-origin"), where + ": data-origin");
  const std::string clipsName = first.RootAttribute("data-clips");
  // The name becomes part of a file path, so separators and dots are refused to keep it inside
  // clipsFolder.
  if (clipsName.find_first_of("/\\.") != std::string::npos || clipsName.empty()) {
    throw std::runtime_error(where + ": data-clips must name a clip file, found '" + clipsName +
                             "'");
  }

  std::vector<PartSource> sources;
  for (const SvgElement& element : first.TopLevel()) {
    if (element.Tag != "g") continue;
    if (element.Id.empty()) throw std::runtime_error(where + ": a top-level group has no id");
    PartSource part{.Name = element.Id, .Parent = element.Attribute("data-parent")};
    const std::string pivot = element.Attribute("data-pivot");
    if (!pivot.empty()) {
      part.Pivot = ParsePair(pivot, where + ": data-pivot of '" + element.Id + "'");
      part.HasPivot = true;
    }
    sources.push_back(std::move(part));
  }
  if (sources.empty()) throw std::runtime_error(where + ": a character needs top-level groups");
  CheckParents(sources, where);

  RigBuild build;
  build.Name = svg.stem().string();
  std::map<std::string, std::pair<double, double>> pivots;
  ordered_json parts = ordered_json::array();
  ordered_json skinMap = ordered_json::object();
  // Every skin gets an entry, even if no part ends up differing in it; the character sheet tells a
  // one-look character by all entries being empty.
  for (const SkinSource& source : skinSources) skinMap[source.Name] = ordered_json::object();

  // Pivots first: a part drawn behind its parent (a tail) comes before it in the document. A
  // part's area is what it covers in any skin: a colour's own mark may reach past the others.
  std::vector<Rect> inks;
  for (PartSource& source : sources) {
    Rect ink;
    for (const SvgDocument& skin : skins) ink = Union(ink, skin.InkRect(source.Name));
    inks.push_back(ink);
    if (!source.HasPivot) {
      if (inks.back().Empty()) {
        throw std::runtime_error(where + ": the empty part '" + source.Name +
                                 "' needs a data-pivot");
      }
      // The default is the centre of the ink: an area at 80, 40 of size 60 x 50 gives the pivot
      // 110, 65.
      source.Pivot = {inks.back().X + inks.back().W / 2, inks.back().Y + inks.back().H / 2};
    }
    pivots[source.Name] = source.Pivot;
  }

  // z is the position in the document, so it keeps the drawing order after ParentsFirst reorders
  // the list.
  for (size_t z = 0; z < sources.size(); ++z) {
    PartSource& source = sources[z];
    const Rect& ink = inks[z];
    std::string defaultSprite;
    std::array<double, 2> pivotFraction{0.5, 0.5};
    if (!ink.Empty()) {
      // All skins render into the same bounds, so their images can be compared pixel by pixel and
      // cut with one box.
      Rect bounds = PixelBounds(ink, kPartMargin);
      std::vector<Image> images;
      for (const SvgDocument& skin : skins) images.push_back(skin.Render(source.Name, bounds));
      // librsvg's measure can be generous (it may reach back to the picture's corner), so each
      // part is cut to what it really covers in any skin, keeping a pixel of clear margin.
      Image::Box box = images.front().OpaqueBox();
      for (const Image& image : images) {
        const Image::Box other = image.OpaqueBox();
        // A skin that hides the part says nothing about its extent; if the first image was empty,
        // the first visible one starts the box.
        if (other.W == 0) continue;
        if (box.W == 0) {
          box = other;
          continue;
        }
        // Far edges are taken before X and Y move. Box 10 to 30 with 5 to 15: x1 is 30, X becomes
        // 5 and W 25; adding the old W to the new X would lose 5.
        const int x1 = std::max(box.X + box.W, other.X + other.W);
        const int y1 = std::max(box.Y + box.H, other.Y + other.H);
        box.X = std::min(box.X, other.X);
        box.Y = std::min(box.Y, other.Y);
        box.W = x1 - box.X;
        box.H = y1 - box.Y;
      }
      if (box.W == 0) {
        throw std::runtime_error(where + ": part '" + source.Name + "' draws nothing visible");
      }
      // Adds the margin without leaving the image: in an image 50 wide, a box at 12 with width 30
      // gives left 11, right 43 and a cut 32 wide.
      const int left = std::max(0, box.X - kPartMargin);
      const int top = std::max(0, box.Y - kPartMargin);
      const Image::Box cut{left, top,
                           std::min(images.front().Width(), box.X + box.W + kPartMargin) - left,
                           std::min(images.front().Height(), box.Y + box.H + kPartMargin) - top};
      for (Image& image : images) image = image.Cropped(cut);
      // Bounds follow the cut, one pixel to one picture unit, or the pivot fraction would refer to
      // the uncut picture. With X 70 and a cut at 11, bounds start at 81, and a pivot at 100 in 32
      // pixels gives 19 / 32, rounded to 0.594.
      bounds = Rect{bounds.X + cut.X, bounds.Y + cut.Y, static_cast<double>(cut.W),
                    static_cast<double>(cut.H)};
      pivotFraction = {Round3((source.Pivot.first - bounds.X) / bounds.W),
                       Round3((source.Pivot.second - bounds.Y) / bounds.H)};
      const bool sameInAll = std::all_of(images.begin(), images.end(), [&](const Image& image) {
        return image.SamePixels(images.front());
      });
      // A shared part yields one sprite and no skin entries. Otherwise every skin gets its own,
      // blank where the skin hides the part, and an entry pointing to it.
      for (size_t i = 0; i < skinSources.size(); ++i) {
        if (sameInAll && i > 0) break;
        const std::string path = sameInAll
                                     ? spritePrefix + "/" + source.Name
                                     : spritePrefix + "/" + skinSources[i].Name + "/" + source.Name;
        build.Sprites.push_back({.Path = path, .Picture = images[i], .Pivot = pivotFraction});
        if (!sameInAll) skinMap[skinSources[i].Name][source.Name] = path;
      }
      defaultSprite = sameInAll ? spritePrefix + "/" + source.Name
                                : spritePrefix + "/" + skinSources.front().Name + "/" + source.Name;
    }

    // Position is the offset between pivots, or from the origin for a part without a parent.
    // Origin 100, 150, body 100, 130 and head 100, 95 give body 0, -20 and head 0, -35.
    const auto parentPivot = source.Parent.empty() ? origin : pivots.at(source.Parent);
    ordered_json part;
    part["name"] = source.Name;
    part["sprite"] = defaultSprite;
    part["parent"] = source.Parent;
    part["pivot"] = {pivotFraction[0], pivotFraction[1]};
    part["position"] = {Round3(source.Pivot.first - parentPivot.first),
                        Round3(source.Pivot.second - parentPivot.second)};
    part["rotation"] = 0;
    part["scale"] = {1, 1};
    part["z"] = z;
    parts.push_back(std::move(part));
  }

  std::vector<std::string> partNames;
  for (const PartSource& source : sources) partNames.push_back(source.Name);
  ordered_json bones = ordered_json::array();
  for (const std::string& bone : SplitWords(first.RootAttribute("data-bones"))) {
    if (std::find(partNames.begin(), partNames.end(), bone) == partNames.end()) {
      throw std::runtime_error(where + ": bone '" + bone + "' is no part");
    }
    bones.push_back(bone);
  }

  // A sprite key may name any sprite made here, shared or of one skin, and nothing else.
  std::vector<std::string> spritePaths;
  for (const Sprite& sprite : build.Sprites) spritePaths.push_back(sprite.Path);
  const std::filesystem::path clipPath = clipsFolder / (clipsName + ".json");
  ordered_json clipFile;
  // Puts the file's path in front of a JSON error, which does not name the file itself.
  try {
    clipFile = ordered_json::parse(ReadFile(clipPath));
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(clipPath.string() + ": " + error.what());
  }

  // The order of these assignments is the order of the keys in the output, as ordered_json keeps
  // insertion order.
  build.Rig["parts"] = ParentsFirst(std::move(parts));
  build.Rig["bones"] = std::move(bones);
  build.Rig["skins"] = std::move(skinMap);
  build.Rig["clips"] = BuildClips(clipFile, partNames, spritePaths, clipPath.string());
  return build;
}

}  // namespace content

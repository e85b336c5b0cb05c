#pragma once

// Small helpers of the map's views: templates by resource path, rectangles seen through a camera,
// and the map's pictures with a stand-in until their art exists.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace map {

/// The templates that the map creates by path ("Prefabs/Map/LevelButton"). A path is looked up
/// once and the answer kept for the life of the process; a path nobody made is kept as missing,
/// and creating it then fails.
class AdvancedResourceLoader {
 public:
  using Maker = std::function<std::unique_ptr<engine::Node>()>;

  /// Makes `path` known; done once by the feature that owns the template.
  static void Register(std::string path, Maker maker);
  /// The template's maker, or null (reported once as a missing resource).
  static const Maker* TryLoadObject(const std::string& objectPath);
  /// A new copy of the template under `parent`. Throws std::runtime_error for a missing one.
  static engine::Node& Instantiate(const std::string& objectPath, engine::Node& parent);
  template <class T>
  static T& Instantiate(const std::string& objectPath, engine::Node& parent) {
    auto* typed = dynamic_cast<T*>(&Instantiate(objectPath, parent));
    if (!typed) throw std::runtime_error("The template " + objectPath + " is of another kind");
    return *typed;
  }
  /// How many times paths were looked up in the registry (a cached path is not looked up again).
  static int LookUps();

 private:
  static std::map<std::string, Maker>& Registry();
  static std::map<std::string, std::optional<Maker>>& Loaded();
};

/// Where a rectangle lies on the screen, through a camera.
struct RendererUtils {
  /// How many of the rectangle's four corners fall inside the screen (0, 0, width, height).
  static int CountCornersVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                                     glm::vec2 screenSize);
  static bool IsFullyVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                                 glm::vec2 screenSize);
  static bool IsVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                            glm::vec2 screenSize);
  /// The screen offset that would bring the rectangle inside the screen; corners are taken in
  /// order and a later one overwrites what an earlier one set.
  static glm::vec2 GetFullyVisibleOffset(const engine::Node& rect, const engine::Camera& camera,
                                         glm::vec2 screenSize);
};

/// Rectangle values carried from one view to another.
struct TransformUtil {
  /// Copies onto `to`, in this order: the anchors (when both hang in one anchoring layout and
  /// `from` has an anchor there), the pivot, the local scale and the position (a pinned anchor's
  /// offset moves with it).
  static void CopyRectTransformValuesFrom(engine::Node& to, const engine::Node& from);
};

// The map's views need no glow setter (its pictures carry no material whose shadow-light size a
// component could set), no toggle animator or animation randomizer (no map view plays key-frame
// animations from a toggle or in copies), no progress hint view (nothing shows one) and no
// bundle fixer (reassigning shaders of loaded bundles is an editor's concern; content here is
// built into atlases, so there is nothing to reassign).

/// "#rrggbb" or "#rrggbbaa"; `fallback` for an empty or malformed text.
engine::Color ParseColor(std::string_view text, engine::Color fallback = engine::Color::White());

/// The sprite `wanted` when the atlases hold it, else `standIn` (a picture of the kit, or "" for a
/// flat colour). The map's own pictures come with its art; until then the map stays whole.
std::string MapSprite(std::string_view wanted, std::string_view standIn);

/// Shows `sprite` (as MapSprite answers it); an empty one leaves a flat colour.
void SetMapSprite(engine::Image& image, const std::string& sprite);

/// A picture of the map centred at `position` with `size` (the sprite's own when zero).
engine::Image& AddMapImage(engine::Node& parent, std::string name, std::string_view sprite,
                           glm::vec2 position, glm::vec2 size);

}  // namespace map

/*
 * Template creation runs through two static maps: one holds the registered makers, the other the
 * answers already given, misses included. The corner helpers project a node's rectangle through a
 * camera and compare the four points with the screen. The rest picks a sprite the current library
 * holds, applies it to images, parses colour texts and copies layout values between nodes.
 */
#include "map/world/view_utils.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/missing_assets.h"
#include "engine/ui/anchor_layout.h"

namespace map {
namespace {

// Counts searches of the registry, failed ones included.
int g_lookUps = 0;

// Corners run min, min x with max y, max, max x with min y; GetFullyVisibleOffset depends on this
// order because its last write wins.
std::array<glm::vec2, 4> ScreenCorners(const engine::Node& rect, const engine::Camera& camera) {
  const engine::Rect local = rect.LocalRect();
  const glm::vec2 corners[] = {
      local.Min, {local.Min.x, local.Max().y}, local.Max(), {local.Max().x, local.Min.y}};
  std::array<glm::vec2, 4> result;
  for (int i = 0; i < 4; ++i) result[i] = camera.WorldToScreen(rect.LocalToWorld(corners[i]));
  return result;
}

}  // namespace

// A function-local static is built on the first call, so registering works even during static
// initialisation.
std::map<std::string, AdvancedResourceLoader::Maker>& AdvancedResourceLoader::Registry() {
  static std::map<std::string, Maker> registry;
  return registry;
}

// An entry with an empty optional is a remembered miss; no entry means the path was not asked for
// yet.
std::map<std::string, std::optional<AdvancedResourceLoader::Maker>>&
AdvancedResourceLoader::Loaded() {
  static std::map<std::string, std::optional<Maker>> loaded;
  return loaded;
}

void AdvancedResourceLoader::Register(std::string path, Maker maker) {
  // Drops a kept answer, even a miss, so the next look-up finds the new maker. It must come before
  // the path is moved from, and it ends the life of a pointer TryLoadObject gave out for this
  // path.
  Loaded().erase(path);
  Registry()[std::move(path)] = std::move(maker);
}

const AdvancedResourceLoader::Maker* AdvancedResourceLoader::TryLoadObject(
    const std::string& objectPath) {
  auto cached = Loaded().find(objectPath);
  if (cached == Loaded().end()) {
    ++g_lookUps;
    auto found = Registry().find(objectPath);
    std::optional<Maker> maker;
    if (found != Registry().end()) {
      maker = found->second;
    } else {
      engine::ReportMissingAsset("resource", objectPath);
    }
    cached = Loaded().emplace(objectPath, std::move(maker)).first;
  }
  // Map elements stay put when others are added, so the pointer holds until this path is
  // registered again.
  return cached->second ? &*cached->second : nullptr;
}

engine::Node& AdvancedResourceLoader::Instantiate(const std::string& objectPath,
                                                  engine::Node& parent) {
  const Maker* maker = TryLoadObject(objectPath);
  if (!maker) throw std::runtime_error("No resource at " + objectPath);
  engine::Node& made = parent.Adopt((*maker)());
  // Drawn by the camera that draws its parent.
  made.SetLayerInChildren(parent.Layer());
  return made;
}

int AdvancedResourceLoader::LookUps() { return g_lookUps; }

int RendererUtils::CountCornersVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                                           glm::vec2 screenSize) {
  int visible = 0;
  for (glm::vec2 corner : ScreenCorners(rect, camera)) {
    // The edges count as inside: on a screen 100 wide, x = 100 is visible.
    if (corner.x >= 0 && corner.y >= 0 && corner.x <= screenSize.x && corner.y <= screenSize.y)
      ++visible;
  }
  return visible;
}

bool RendererUtils::IsFullyVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                                       glm::vec2 screenSize) {
  return CountCornersVisibleFrom(rect, camera, screenSize) == 4;
}

bool RendererUtils::IsVisibleFrom(const engine::Node& rect, const engine::Camera& camera,
                                  glm::vec2 screenSize) {
  return CountCornersVisibleFrom(rect, camera, screenSize) > 0;
}

glm::vec2 RendererUtils::GetFullyVisibleOffset(const engine::Node& rect,
                                               const engine::Camera& camera, glm::vec2 screenSize) {
  glm::vec2 offset{0, 0};
  for (glm::vec2 corner : ScreenCorners(rect, camera)) {
    // Each axis stays 0 unless a corner leaves it; x = 130 on a screen 100 wide gives -30.
    if (corner.x < 0) offset.x = 0 - corner.x;
    if (corner.x > screenSize.x) offset.x = screenSize.x - corner.x;
    if (corner.y < 0) offset.y = 0 - corner.y;
    if (corner.y > screenSize.y) offset.y = screenSize.y - corner.y;
  }
  return offset;
}

engine::Color ParseColor(std::string_view text, engine::Color fallback) {
  // The lengths include the '#', and this check also makes reading text[0] valid.
  if (text.size() != 7 && text.size() != 9) return fallback;
  if (text[0] != '#') return fallback;
  std::uint32_t value = 0;
  const char* begin = text.data() + 1;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(begin, end, value, 16);
  // Parsing stops without an error at the first non-hex character, so "#12zz00" is refused only by
  // the end check.
  if (error != std::errc() || at != end) return fallback;
  if (text.size() == 7) return engine::Color::FromHex(value);
  // The lowest byte is alpha: "#11223380" gives colour 0x112233 and alpha 128 / 255, about 0.5.
  return engine::Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
}

std::string MapSprite(std::string_view wanted, std::string_view standIn) {
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  // Without a current library both checks fail and the result is empty.
  if (library && !wanted.empty() && library->Has(wanted)) return std::string(wanted);
  if (library && !standIn.empty() && library->Has(standIn)) return std::string(standIn);
  return {};
}

void SetMapSprite(engine::Image& image, const std::string& sprite) {
  if (sprite.empty()) {
    // The cast selects the pointer overload, which clears the sprite.
    image.SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  } else {
    image.SetSprite(sprite);
  }
}

engine::Image& AddMapImage(engine::Node& parent, std::string name, std::string_view sprite,
                           glm::vec2 position, glm::vec2 size) {
  auto& image = parent.AddChild<engine::Image>(std::move(name));
  if (!sprite.empty()) image.SetSprite(sprite);
  // Both sides must be positive; {0, 50} falls back to the sprite's size, and without a sprite the
  // size is left alone.
  if (size.x > 0 && size.y > 0) {
    image.SetSize(size);
  } else if (image.Sprite()) {
    image.SetSize(image.Sprite()->Size());
  }
  image.SetPosition(position);
  return image;
}

void TransformUtil::CopyRectTransformValuesFrom(engine::Node& to, const engine::Node& from) {
  auto* layout = dynamic_cast<engine::AnchorLayout*>(to.Parent());
  // Stays null unless both nodes share an anchoring parent, so a non-null anchor also proves that
  // the layout is non-null.
  const engine::Anchor* anchor =
      layout && from.Parent() == to.Parent() ? layout->FindAnchor(from) : nullptr;
  if (anchor) layout->SetAnchor(to, *anchor);
  to.SetPivot(from.Pivot());
  to.SetScale(from.Scale());
  to.SetPosition(from.Position());
  if (anchor) engine::ApplyAnchor(*layout, to, *anchor);
}

}  // namespace map

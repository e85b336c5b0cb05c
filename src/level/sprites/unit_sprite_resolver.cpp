/*
 * Turns a colour, tier or portrait name into a sprite path from the loaded table. For units and
 * colour icons it builds a short name and compares it with the last segment of each path;
 * portraits carry their name in a separate field. GetCharacterSprite tries colours before
 * portraits, and the current tier is asked of the units provider on each call.
 */
#include "level/sprites/unit_sprite_resolver.h"

#include <fmt/format.h>

#include "engine/json.h"
#include "engine/resources.h"
#include "level/elements/board_services.h"

namespace level {

namespace {

// The order is tied to the ColorType values: entry 0 belongs to value 1, and both name lookups
// rely on that offset.
constexpr std::string_view kColorNames[] = {"blue", "red", "green", "purple", "yellow", "pink"};

// The last tier of each picture stage: tiers 0 to 2 show stage 1, 3 to 6 stage 2, and so on.
constexpr int kStageLastTiers[] = {2, 6, 11, 16, 26, 30};

// A path ending in "/blue_01" gives "blue_01"; a path without a slash is its own name.
std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FindByName(const std::vector<std::string>& sprites, std::string_view name) {
  for (const std::string& sprite : sprites) {
    if (LastSegment(sprite) == name) return sprite;
  }
  return {};
}

}  // namespace

// Only a reference to the provider is kept, so it must outlive the resolver.
UnitSpriteResolver::UnitSpriteResolver(UnitSpriteItemsScriptableObject table,
                                       IUserUnitsDataProvider& units)
    : _table(std::move(table)), _units(units) {}

UnitSpriteItemsScriptableObject UnitSpriteResolver::LoadTable() {
  UnitSpriteItemsScriptableObject table;
  if (auto text = engine::Resources::Current().LoadText(FileName, {".json"})) {
    engine::json::ReadText(*text, table);
  }
  return table;
}

std::string_view UnitSpriteResolver::ColorName(ColorType color) {
  const int index = static_cast<int>(color) - 1;
  if (index < 0 || index >= static_cast<int>(std::size(kColorNames))) return {};
  return kColorNames[index];
}

ColorType UnitSpriteResolver::ColorFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kColorNames); ++i) {
    if (kColorNames[i] == name) return static_cast<ColorType>(i + 1);
  }
  return ColorType::None;
}

int UnitSpriteResolver::StageOfTier(int tier) {
  for (size_t stage = 0; stage < std::size(kStageLastTiers); ++stage) {
    // Tier 7 is above 2 and 6 but within 11, so it gets stage 3. Negative tiers fall into stage 1.
    if (tier <= kStageLastTiers[stage]) return static_cast<int>(stage) + 1;
  }
  // Unit tiers stay within 30; a higher one keeps the last look.
  return static_cast<int>(std::size(kStageLastTiers));
}

// Tier 12 of blue is stage 4, padded to two digits as "blue_04". The result is empty if the table
// has no such picture.
std::string UnitSpriteResolver::GetSpriteForTierAndColor(int level, ColorType color) const {
  return FindByName(_table.UnitSprites,
                    fmt::format("{0}_{1:02}", ColorName(color), StageOfTier(level)));
}

std::string UnitSpriteResolver::GetColorCurrentSprite(ColorType color) const {
  return GetSpriteForTierAndColor(_units.GetUserUnitsData().GetUnitTier(color), color);
}

std::string UnitSpriteResolver::GetColorIconSprite(ColorType color) const {
  return FindByName(_table.UnitIconSprites, fmt::format("cat_{}", ColorName(color)));
}

std::string UnitSpriteResolver::GetCharacterSprite(std::string_view iconId) const {
  std::string lower(iconId);
  // Only this copy is lowered, for the colour test; the portrait search below uses iconId as
  // given. The unsigned char parameter matters because tolower is undefined for negative values
  // other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const ColorType color = ColorFromName(lower);
  if (color != ColorType::None) return GetColorCurrentSprite(color);
  const auto mentor =
      std::find_if(_table.MentorSprites.begin(), _table.MentorSprites.end(),
                   [&](const IconSprites& entry) { return entry.SpriteName == iconId; });
  // A portrait found with an empty path is treated like an unknown name and falls through to the
  // first portrait.
  if (mentor != _table.MentorSprites.end() && !mentor->Sprite.empty()) return mentor->Sprite;
  // The mentor list is never empty; without one there is no picture at all.
  return _table.MentorSprites.empty() ? std::string() : _table.MentorSprites.front().Sprite;
}

}  // namespace level

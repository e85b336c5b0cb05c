/*
 * Checks the lookups from colour, tier and name to picture paths, and the constants that name
 * sounds, text icons and prefabs. The picture tables are read from the shipped JSON under
 * content/SpriteResolvers, so an edit to that content can fail a test as well as an edit to the
 * code. The paths are relative to the working directory. The constants test also changes the
 * static current chapter and must put it back to -1 for whatever runs after it.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/json.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/missions/mission_sprite_resolver.h"
#include "level/sprites/reward_sprite_resolver.h"
#include "level/sprites/unit_sprite_resolver.h"

namespace level {
namespace {

// Parses a shipped table into the type the caller names; the type and the file name must belong
// together. An unopened file reaches the parser as empty text.
template <class T>
T ShippedTable(const std::string& name) {
  std::ifstream file("content/SpriteResolvers/" + name + ".json");
  std::stringstream text;
  text << file.rdbuf();
  return engine::json::FromText<T>(text.str());
}

TEST(UnitSprites, PicturesByColourTierAndName) {
  testing::FakeUnits units;
  // Character pictures follow the unit's current tier: with Color2 at 13, the name "Red" gives
  // red_04 below.
  units.Tiers[ColorType::Color2] = 13;
  const UnitSpriteResolver resolver(
      ShippedTable<UnitSpriteItemsScriptableObject>("UnitSpriteResolver"), units);
  // The tier picks the number of the picture and the colour its name. Tier 2 still shows the first
  // picture, and tier 3 begins the second.
  const std::tuple<int, ColorType, std::string_view> kTiers[] = {
      {0, ColorType::Color1, "units/blue_01"},    {2, ColorType::Color1, "units/blue_01"},
      {3, ColorType::Color1, "units/blue_02"},    {11, ColorType::Color4, "units/purple_03"},
      {26, ColorType::Color5, "units/yellow_05"}, {30, ColorType::Color1, "units/blue_06"},
  };
  for (const auto& [tier, color, sprite] : kTiers) {
    EXPECT_EQ(resolver.GetSpriteForTierAndColor(tier, color), sprite) << tier;
  }
  EXPECT_EQ(resolver.GetCharacterSprite("Red"), "units/red_04");
  // Names are matched with their case: "captain" and "Captain" are two entries with different
  // pictures.
  EXPECT_EQ(resolver.GetCharacterSprite("captain"), "characters/captain");
  EXPECT_EQ(resolver.GetCharacterSprite("Captain"), "characters/mentor");
  EXPECT_EQ(resolver.GetColorIconSprite(ColorType::Color6), "units/cat_pink");
  // No colour gives an empty path, not an error, and so does an unknown shop item in the next
  // test.
  EXPECT_EQ(resolver.GetColorIconSprite(ColorType::None), "");
  // "Blue" is not a colour name to this lookup, although the pictures of Color1 are blue.
  EXPECT_EQ(UnitSpriteResolver::ColorFromName("Blue"), ColorType::None);
}

TEST(RewardSprites, ShopIconsByName) {
  const RewardSpriteResolver resolver(
      ShippedTable<RewardSpriteItemsScriptableObject>("RewardSpriteResolver"));
  EXPECT_EQ(resolver.SpriteItems.CoinsReward, "ui/icons/coin");
  EXPECT_EQ(resolver.SpriteItems.ActiveEffects.size(), 18u);
  EXPECT_EQ(resolver.FindShopItemSprite("energy_pack"), "shop/energy_pack");
  EXPECT_EQ(resolver.FindShopItemSprite("gold_bar"), "");
}

TEST(Constants, FormattedNames) {
  // A chapter of -1 stands for none, and both music names are then absent instead of being
  // formatted with -1.
  AudioConstants::CurrentChapter = -1;
  EXPECT_EQ(AudioConstants::ChapterMusic(), std::nullopt);
  EXPECT_EQ(AudioConstants::AmbChapterMusic(), std::nullopt);
  AudioConstants::CurrentChapter = 3;
  EXPECT_EQ(AudioConstants::ChapterMusic(), "music_chapter_3");
  EXPECT_EQ(AudioConstants::AmbChapterMusic(), "amb_chapter_3");
  AudioConstants::CurrentChapter = -1;
  // The spellings are pinned letter by letter, so changing one in the constants fails here.
  EXPECT_EQ(AudioConstants::CurrencySound, "curency_sound");
  EXPECT_EQ(AudioConstants::MenuSwich, "menu_swich");
  // Only the twelve characters of the prefix are compared; the test leaves the ending open.
  EXPECT_EQ(AudioConstants::EnemyDeath().substr(0, 12), "enemy_death_");

  EXPECT_EQ(TextIconConstants::Coin, "<sprite name=TextSprites_2>");
  EXPECT_EQ(TextIconConstants::Energy, "<sprite name=TextSprites_0>");
  EXPECT_EQ(GameFieldConstants::TemplatePath(GameFieldConstants::FloorPrefix,
                                             GameFieldConstants::SimpleTile),
            "Prefabs/GameField/Floor/SimpleTile");
  // Channels run from 0 to 1, so a byte value of 40 is stored as 40/255.
  EXPECT_EQ(PVPConstants::CatToColor(ColorType::Color4).g, 40.0f / 255.0f);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(MissionSprites, TheShippedGoalIconTableReads) {
  std::ifstream file("content/SpriteResolvers/MissionSpriteResolver.json");
  std::stringstream text;
  text << file.rdbuf();
  const MissionSpriteResolver resolver = MissionSpriteResolver::FromJson(text.str());
  // The first entry is checked by position, so reordering the list in the table fails this test.
  EXPECT_EQ(resolver.SpriteItems.DestroyElements.front().Type, ElementType::Guardian);
  EXPECT_EQ(resolver.SpriteItems.CollectReleaseObject.size(), 2u);
  EXPECT_EQ(resolver.SpriteItems.DestroyBarricade, "goals/barricade");
}

}  // namespace
}  // namespace level

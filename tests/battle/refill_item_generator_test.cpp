/*
 * Checks which units, barricades and overlays the generator builds from a type and a colour, and
 * which types it refuses by throwing.
 */
#include <gtest/gtest.h>

#include "battle/setup/item_generator.h"
#include "level/drawn_level.h"
#include "level/elements/overlays.h"

namespace battle {
namespace {

using level::ColorType;

TEST(ItemGenerator, MakesTheKindsThatAppearDuringPlay) {
  level::testing::BoardWorld world;
  auto firework =
      ItemGenerator::GetUnitDataByType(level::ElementType::Fireworks, ColorType::Color4);
  EXPECT_EQ(firework->ElementType(), level::ElementType::Fireworks);
  EXPECT_EQ(firework->ColorType(), ColorType::Color4);

  // Caught by hand because the message is compared too, and it must end with the name of the
  // refused type. ADD_FAILURE covers the case where nothing is thrown.
  try {
    ItemGenerator::GetUnitDataByType(level::ElementType::Scout, ColorType::None);
    ADD_FAILURE() << "a scout is no spawnable unit";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unsupported type for spawn Scout");
  }
  EXPECT_THROW(ItemGenerator::GenerateEnemy(level::ElementType::BodySnatcherJailor),
               std::logic_error);

  // The flag picks the prefab: true gives the vertical one even for a Mountain, false the
  // horizontal one.
  auto mountain = ItemGenerator::GenerateBarricade(level::BarricadeType::Mountain, true);
  EXPECT_EQ(mountain->GetBarricadeType(), level::BarricadeType::Mountain);
  EXPECT_EQ(mountain->PrefabID(), "BarricadeVert");
  EXPECT_EQ(ItemGenerator::GenerateBarricade(level::BarricadeType::Barricade, false)->PrefabID(),
            "BarricadeHor");
}

TEST(ItemGenerator, OnlyABoxKeepsTheColourOfAnOverlay) {
  level::testing::BoardWorld world;
  // Color3 is asked for but dropped without an error, while the tier is kept. The same colour
  // passed for a box below survives.
  auto ties =
      ItemGenerator::GenerateOverlay(level::ElementOverlayType::TiesGuardian, 2, ColorType::Color3);
  ASSERT_NE(dynamic_cast<level::TiesOverlay*>(ties.get()), nullptr);
  EXPECT_EQ(ties->ColorType(), ColorType::None);
  EXPECT_EQ(ties->Tier(), 2);
  auto box = ItemGenerator::GenerateOverlay(level::ElementOverlayType::Box, 1, ColorType::Color3);
  EXPECT_EQ(box->ColorType(), ColorType::Color3);
  // EXPECT_THROW also accepts types derived from logic_error, such as invalid_argument.
  EXPECT_THROW(ItemGenerator::GenerateOverlay(level::ElementOverlayType::Trap, 1, ColorType::None),
               std::logic_error);
}

}  // namespace
}  // namespace battle

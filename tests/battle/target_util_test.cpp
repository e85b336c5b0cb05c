/*
 * Checks which targets a unit finds from its cell and in which order they are listed. Each test
 * sets up a world, reads a level from drawn text and asks for the list with the unit's cell and
 * colour, where the colour decides between melee and ranged rules. The first entry matters most,
 * as kind, mission, distance and scan order all show in it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "battle/rules/target_util.h"
#include "drawn_battle.h"
#include "level/tiles/barricade.h"

namespace battle {
namespace {

using level::DamageTypePriority;
using level::GridCell;
using level::testing::BoardWorld;
using testing::ReadyLevel;

struct FirstTarget {
  const char* name;
  const char* body;  ///< level lines after "level 1"
  GridCell attacker;
  // Without a tile the case expects an empty list, and the priority and distance below are not
  // looked at.
  std::optional<GridCell> tile;  ///< where the first target is struck; none: no target
  DamageTypePriority priority = DamageTypePriority::Element;
  // Not always the plain distance. An enemy in melee is listed 0.02 nearer, so two cells give
  // 1.98, and the box on the diagonal 0.01 nearer, 1.404214 instead of 1.414214. That is why a
  // barricade at 1.0 comes before an enemy two cells away.
  float distance = 0;
};

// Colours R, G and O fight in melee; B, Y and P shoot.
const FirstTarget kFirstTargets[] = {
    {"melee strikes the zone under an enemy",
     "board\n R gp\nend\n",
     {0, 0},
     GridCell{1, 0},
     DamageTypePriority::Zone,
     0.99f},
    {"melee strikes an enemy at one cell",
     "board\n R g\nend\n",
     {0, 0},
     GridCell{1, 0},
     DamageTypePriority::Element,
     0.98f},
    {"melee cannot strike through a wall",
     "board\n g R . g\nend\nmountain 0 0 1 0\n",
     {1, 0},
     GridCell{3, 0},
     DamageTypePriority::Element,
     1.98f},
    {"a barricade on the unit's own edge is one cell away",
     "board\n R . g\nend\n"
     "barricade 0 0 0 1\n",
     {0, 0},
     GridCell{0, 0},
     DamageTypePriority::Barricade,
     1.0f},
    {"ranged goes for the element before a nearer overlay",
     "board\n B Rb . g\nend\n",
     {0, 0},
     GridCell{3, 0},
     DamageTypePriority::Element,
     3.0f},
    {"a coloured box wins at one distance",
     "board\n Rb R Gt\n .  R .\nend\n",
     {1, 0},
     GridCell{0, 1},
     DamageTypePriority::Overlay,
     1.404214f},
    {"nothing to strike", "board\n R G\nend\n", {0, 0}, std::nullopt},
    {"no target in another canyon", "board\n Rc Rc gk\nend\n", {0, 0}, std::nullopt},
};

TEST(TargetUtil, FirstTargetOfEachStyle) {
  for (const FirstTarget& c : kFirstTargets) {
    BoardWorld world;
    auto model = ReadyLevel(std::string("mission KillAllEnemies global\n") + c.body);
    level::Tile* attacker = model->GetGeneralTile(c.attacker.Y, c.attacker.X);
    // The colour is read from the unit on the board, so the drawing alone picks the fighting
    // style. The last argument, false, keeps canyons apart.
    auto list =
        TargetUtil::GetListOfTargets(*model, c.attacker, attacker->CurrentItem->ColorType(), false);
    if (!c.tile) {
      EXPECT_TRUE(list.empty()) << c.name;
      continue;
    }
    ASSERT_FALSE(list.empty()) << c.name;
    EXPECT_EQ(list[0].TargetTile, model->GetGeneralTile(c.tile->Y, c.tile->X)) << c.name;
    EXPECT_EQ(list[0].DamageTypePriority, c.priority) << c.name;
    // The tolerance is far smaller than the steps of 0.01 between kinds, so 0.98 and 0.99 are told
    // apart.
    EXPECT_NEAR(list[0].Distance, c.distance, 1e-5) << c.name;
  }
}

// The shooter stands at column 1 with an enemy one cell to the left, an overlay one cell to the
// right and another enemy three cells away. The far enemy still comes before the overlay, since
// kind outweighs distance.
TEST(TargetUtil, RangedPrefersMissionTargetsThenKindThenDistance) {
  BoardWorld world;
  auto model = ReadyLevel("mission KillAllEnemies global\nboard\n g B Rb . g\nend\n");
  auto near = model->GetGeneralTile(0, 0)->CurrentItem->GetTarget();
  auto far = model->GetGeneralTile(0, 4)->CurrentItem->GetTarget();

  auto list = TargetUtil::GetListOfTargets(*model, {1, 0}, level::ColorType::Color3, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Target, near);
  EXPECT_EQ(list[1].Target, far);
  EXPECT_EQ(list[2].DamageTypePriority, DamageTypePriority::Overlay);

  // The far enemy alone counts for a goal: it comes before the nearer one.
  far->SetIsMissionTarget(true);
  near->SetIsMissionTarget(false);
  list = TargetUtil::GetListOfTargets(*model, {1, 0}, level::ColorType::Color3, false);
  EXPECT_EQ(list[0].Target, far);
  EXPECT_EQ(list[1].Target, near);

  // Dead and untargetable enemies are never listed.
  far->SetCurrentHealth(0);
  near->SetIsTargetable(false);
  list = TargetUtil::GetListOfTargets(*model, {1, 0}, level::ColorType::Color3, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].DamageTypePriority, DamageTypePriority::Overlay);
}

// The enemy stands two cells away behind a canyon border. Either the last argument or the thief
// phase lets the unit reach it.
TEST(TargetUtil, CanyonsHoldOutsideTheThiefPhase) {
  BoardWorld world;
  auto model = ReadyLevel("mission KillAllEnemies global\nboard\n Rc Rc gk\nend\n");
  EXPECT_TRUE(
      TargetUtil::GetListOfTargets(*model, {0, 0}, level::ColorType::Color1, false).empty());
  EXPECT_EQ(TargetUtil::GetListOfTargets(*model, {0, 0}, level::ColorType::Color1, true).size(),
            1u);
  // The argument stays false in the next call, so the flag on the model is what opens the canyon.
  model->TemporaryDataContainer().ThiefTime = true;
  EXPECT_EQ(TargetUtil::GetListOfTargets(*model, {0, 0}, level::ColorType::Color1, false).size(),
            1u);
}

// The barricade lies between rows 0 and 1 of the board, which belong to different stages. After
// the change of stage the target must still name the tile in row 0.
TEST(TargetUtil, ABarricadeFromAnEarlierStageIsStruckOnItsOwnBoardTile) {
  BoardWorld world;
  auto model = ReadyLevel(
      "mission KillAllEnemies global\nboard\n R G B\n G B R\nend\n"
      "stage 0 0 3 1\nstage 0 1 3 2\nbarricade 0 0 0 1\n");
  ASSERT_TRUE(model->TryGetNextLevel());
  auto list = TargetUtil::GetListOfTargets(*model, {0, 0}, level::ColorType::Color3, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].DamageTypePriority, DamageTypePriority::Barricade);
  EXPECT_EQ(list[0].TargetTile, model->GetGeneralTile(0, 0));
}

// Both enemies are one cell away and equal in kind, so nothing but the scan decides, and column 0
// stays before column 2.
TEST(TargetUtil, EqualTargetsKeepTheirScanOrder) {
  BoardWorld world;
  auto model = ReadyLevel("mission KillAllEnemies global\nboard\n g R g\nend\n");
  auto list = TargetUtil::GetListOfTargets(*model, {1, 0}, level::ColorType::Color1, false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].TargetTile, model->GetGeneralTile(0, 0));
  EXPECT_EQ(list[1].TargetTile, model->GetGeneralTile(0, 2));
}

}  // namespace
}  // namespace battle

/*
 * Runs the set-up of a battle on small drawn boards and checks what stands on them afterwards:
 * placeholders filled, power tiles thinned out, grouped units swapped, blanks removed and views
 * created. Each board is drawn from text, passed to InitializeController::Initialize with a seed,
 * then read back through the model. Several cases also check the number of random draws, because
 * one draw more or less would shift the later results of the shared generator. Spawning of enemies
 * and fireworks is covered both without views and with a board's view pool.
 */
#include <gtest/gtest.h>

#include "battle/rules/match_utils.h"
#include "battle/rules/spawn_util.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/initialize_controller.h"
#include "battle_fixture.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/zones/zone_views.h"
#include "board_views.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"

namespace battle::testing {
namespace {

/// A stand-in (placeholder) cell, a boxed stand-in, power tiles and randomised units.
constexpr std::string_view kLegend =
    "legend z item {\"unit_id\": 7}\n"
    "legend m zone {\"id\": 13}\n"
    "legend u zone {\"id\": 12, \"target_id\": 1}\n";

// The shared legend and a global mission are put first, so a body may open with its own legend
// lines but must bring its own board block.
std::unique_ptr<level::LevelModel> Draw(std::string_view body) {
  return level::testing::DrawLevel(std::string(kLegend) + "mission KillAllEnemies global\n" +
                                   std::string(body));
}

// Gives the board as text, row 0 first, so that two boards compare in one step. Each unit becomes
// the digit of its colour's enum value, an empty tile a dot, and a slash closes each row; a value
// above 9 would no longer give a digit.
std::string Colours(level::LevelModel& model) {
  std::string text;
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      const level::Tile* tile = model.GetGeneralTile(row, column);
      text +=
          tile->CurrentItem ? char('0' + static_cast<int>(tile->CurrentItem->ColorType())) : '.';
    }
    text += '/';
  }
  return text;
}

// The b in zb puts a box on that placeholder, and since row 0 is the last line drawn, its cell is
// row 1, column 1.
constexpr std::string_view kPlaceholders =
    "chances R G B\nboard\nz z z g\nz zb z R\nR G z B\nend\n";

TEST(InitializeControllerTest, PlaceholdersBecomeUnitsThatMakeNoMatchTheSameForOneSeed) {
  BattleWorld world;
  auto first = Draw(kPlaceholders);
  auto second = Draw(kPlaceholders);
  InitializeController::Initialize(*first, 1, 1234);
  // Read before the second board is set up, because that run uses the same generator. The equal
  // count at the end shows that Initialize starts the count afresh instead of adding to it.
  const int draws = level::GameplayCriticalRandom().CurrentRandomCount();
  InitializeController::Initialize(*second, 1, 1234);
  EXPECT_EQ(Colours(*first), Colours(*second));
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), draws);

  for (int row = 0; row < first->GHeight(); ++row) {
    for (int column = 0; column < first->GWidth(); ++column) {
      level::Tile& tile = *first->GetGeneralTile(row, column);
      // A leftover placeholder stops the test here, before it can take part in the match check.
      ASSERT_NE(tile.CurrentItem->ElementType(), level::ElementType::StandIn);
      EXPECT_FALSE(InitializeController::CheckMatch(tile, *first)) << row << "," << column;
    }
  }
  // The boxed placeholder's unit keeps the box.
  EXPECT_EQ(first->GetGeneralTile(1, 1)->CurrentItem->ElementOverlays().size(), 1u);
  EXPECT_EQ(first->CurrentStageIndex(), 0);
}

TEST(InitializeControllerTest, APlaceholderFillThatNeverGivesAMoveStillStarts) {
  BattleWorld world;
  // One colour only and a single placeholder with no neighbour to swap with: no move can come.
  auto model = Draw("chances R\nboard\nz # g\nend\n");
  InitializeController::Initialize(*model, 1, 5);
  EXPECT_EQ(model->GetGeneralTile(0, 0)->CurrentItem->ElementType(), level::ElementType::Standard);
}

TEST(InitializeControllerTest, OnlyTheAllowedPowerTilesStayAndLightUp) {
  struct Case {
    const char* name;
    int maxOnBoard, kept, draws;
  };
  // With a maximum of 0 no tile is removed: all five stay, none lights up and nothing is drawn.
  // With a maximum of 2, three of the five lose their zone, the other two light up, and 4 draws
  // are spent, as many as ListUtils::Shuffle needs for five entries (one fewer than the list
  // holds).
  const Case kCases[] = {{"none allowed", 0, 5, 0}, {"two of five", 2, 2, 4}};
  for (const Case& c : kCases) {
    BattleWorld world;
    auto model = Draw(
        "board\nRm Gm Bm\nGm Bm g\nend\npowertiles max=" + std::to_string(c.maxOnBoard) + "\n");
    InitializeController::Initialize(*model, 1, 99);
    int kept = 0;
    int lit = 0;
    for (int row = 0; row < model->GHeight(); ++row) {
      for (int column = 0; column < model->GWidth(); ++column) {
        level::Tile& tile = *model->GetGeneralTile(row, column);
        if (level::EffectResolverUtil::GetTileZone<level::PowerTileZone>(&tile)) {
          ++kept;
          if (tile.IsTileActive) ++lit;
        }
      }
    }
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(lit, c.maxOnBoard) << c.name;
    EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), c.draws) << c.name;
  }
}

TEST(InitializeControllerTest, RandomisedGroupsSwapUnitsAndKeepOverlaysOnTheirTiles) {
  BattleWorld world;
  auto model = Draw("board\nRu Gub Bu\nG B g\nend\n");
  // Raw pointers are enough to recognise the units again, since only identity is compared: a
  // set-up that made new units instead of moving the old ones would fail.
  std::vector<level::MapElement*> before;
  for (int column = 0; column < 3; ++column) {
    before.push_back(model->GetGeneralTile(1, column)->CurrentItem.get());
  }
  InitializeController::Initialize(*model, 1, 42);
  std::vector<level::MapElement*> after;
  for (int column = 0; column < 3; ++column) {
    after.push_back(model->GetGeneralTile(1, column)->CurrentItem.get());
  }
  // The unchanged order is a permutation too, so this does not depend on which order seed 42
  // gives.
  EXPECT_TRUE(std::is_permutation(before.begin(), before.end(), after.begin()));
  // The box was drawn on column 1 and must still be there, whichever unit now stands in that
  // column.
  EXPECT_EQ(model->GetGeneralTile(1, 1)->CurrentItem->ElementOverlays().size(), 1u);
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), 3);
}

TEST(InitializeControllerTest, BlankItemsWithoutOverlaysLeaveTheBoard) {
  BattleWorld world;
  auto model = Draw("legend k item {\"unit_id\": 12}\nboard\nk R G\nG B g\nend\n");
  InitializeController::Initialize(*model, 1, 3);
  EXPECT_TRUE(model->GetGeneralTile(1, 0)->Empty());
}

TEST(ListUtilsTest, ShuffleDrawsFromTheEndDown) {
  level::DeterministicRandom random(17);
  level::DeterministicRandom same(17);
  std::vector<char> list{'a', 'b', 'c'};
  ListUtils::Shuffle(list, random);
  std::vector<char> expected{'a', 'b', 'c'};
  // Replays the shuffle by hand with an equally seeded generator: the first draw picks one of
  // three entries for index 2, the second picks one of the remaining two for index 1. Index 0 is
  // then settled without a draw, hence 2 draws for three entries.
  const int first = same.Next(3);
  std::swap(expected[first], expected[2]);
  const int second = same.Next(2);
  std::swap(expected[second], expected[1]);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(random.CurrentRandomCount(), 2);
}

}  // namespace
}  // namespace battle::testing

namespace battle::testing {
namespace {

TEST(SpawnUtilTest, EnemiesAndFireworksReplaceWhatStoodThere) {
  BattleWorld world;
  auto model = level::testing::DrawBoard("R G\nG g\n");
  level::Tile& tile = *model->GetTile(1, 0);
  auto enemy = SpawnUtil::SpawnEnemy(level::ElementType::Guardian, 2, tile, *model);
  EXPECT_EQ(tile.CurrentItem, enemy);
  EXPECT_EQ(enemy->Tier(), 2);
  EXPECT_EQ(enemy->ColorType(), level::ColorType::None);
  // SpawnEnemy does not accept every element type; this one is refused with a logic_error.
  EXPECT_THROW(SpawnUtil::SpawnEnemy(level::ElementType::BodySnatcherJailor, 1, tile, *model),
               std::logic_error);
  auto firework = SpawnUtil::SpawnFirework(tile, *model, level::ColorType::Color2);
  EXPECT_EQ(tile.CurrentItem->ElementType(), level::ElementType::Fireworks);
  EXPECT_EQ(firework->ColorType(), level::ColorType::Color2);
}

}  // namespace
}  // namespace battle::testing

namespace battle::testing {
namespace {

/// A level set up on a board: the views it makes come from the board's pool.
class SetUpViews : public ::testing::Test {
 protected:
  // Declared first, so the world exists before the views are set up and outlives them.
  BattleWorld world;
  testing::BoardViews views;
};

TEST_F(SetUpViews, EveryTileItemOverlayZoneAndBarricadeGetsItsView) {
  // The top row is drawn first: the wall is at row 2, column 1, the gap at row 1, column 1, the
  // boxed unit at row 1, column 0 and the patrol zone at row 0, column 0.
  auto model = Draw(
      "legend k item {\"unit_id\": 12}\n"
      "barricade 0 0 0 1 tier=2\n"
      "board\nR # G\nGb _ k\nBp g B\nend\n");
  InitializeController::Initialize(*model, 1, 3);

  ASSERT_NE(views.Board.FindChild("TilesHolder"), nullptr);
  ASSERT_NE(views.Board.FindChild("ElementsHolder"), nullptr);
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      const level::Tile& tile = *model->GetGeneralTile(row, column);
      auto* floor = model->GetTileView<battle_view::TileView>(tile.TileID());
      ASSERT_NE(floor, nullptr);
      if (tile.GetTileType() != level::TileType::Gap) {
        EXPECT_EQ(floor->WorldPosition(), glm::vec3(column, row, 0));
      }
      if (!tile.CurrentItem) continue;
      auto* item = model->GetView<battle_view::BaseView>(tile.CurrentItem->ElementID());
      ASSERT_NE(item, nullptr) << column << "," << row;
      // An item stands at its row's depth.
      EXPECT_EQ(item->WorldPosition(), glm::vec3(column, row, row));
      EXPECT_EQ(item->MapIndex(), tile.IndexInMatrix);
    }
  }
  EXPECT_NE(dynamic_cast<battle_view::WallView*>(
                model->GetTileView(model->GetGeneralTile(2, 1)->TileID())),
            nullptr);
  EXPECT_NE(dynamic_cast<battle_view::GapView*>(
                model->GetTileView(model->GetGeneralTile(1, 1)->TileID())),
            nullptr);
  // The blank without overlays is gone; the boxed unit carries its box, the patrol cell its zone.
  EXPECT_TRUE(model->GetGeneralTile(1, 2)->Empty());
  const level::Tile& boxed = *model->GetGeneralTile(1, 0);
  auto* unit = model->GetView<battle_view::IEffectable>(boxed.CurrentItem->ElementID());
  ASSERT_NE(unit, nullptr);
  EXPECT_NE(unit->GetOverlayView("BoxColor1"), nullptr);
  auto* patrolFloor =
      model->GetTileView<battle_view::TileView>(model->GetGeneralTile(0, 0)->TileID());
  EXPECT_NE(dynamic_cast<battle_view::PatrolZoneView*>(patrolFloor->GetOverlayView("PatrolZone")),
            nullptr);
  ASSERT_EQ(model->Barricades().size(), 1u);
  auto* barricade = dynamic_cast<battle_view::BarricadeView*>(
      model->GetBarricadeView(model->Barricades().front()->BarricadeID()));
  ASSERT_NE(barricade, nullptr);
  // The barricade lies between rows 0 and 1 of column 0, so its height is halfway: (0 + 1) / 2 =
  // 0.5.
  EXPECT_EQ(barricade->WorldPosition().y, 0.5f);
}

TEST_F(SetUpViews, ASpawnedEnemyOrFireworkGetsItsOwnViewOnTheTileAndTheOldOneIsSwitchedOff) {
  auto model = Draw("board\nR G B\nG B R\nend\n");
  InitializeController::Initialize(*model, 1, 3);
  level::Tile& tile = *model->GetGeneralTile(1, 1);
  // Fetched before the spawn, because afterwards the tile's item is the enemy and its ID leads to
  // the new view.
  auto* unitView = model->GetView<battle_view::BaseView>(tile.CurrentItem->ElementID());
  ASSERT_NE(unitView, nullptr);

  auto enemy = SpawnUtil::SpawnEnemy(level::ElementType::Guardian, 1, tile, *model);
  EXPECT_FALSE(unitView->IsActiveSelf());
  auto* enemyView = model->GetView<battle_view::BaseView>(enemy->ElementID());
  ASSERT_NE(enemyView, nullptr);
  EXPECT_TRUE(enemyView->IsActiveSelf());
  EXPECT_EQ(glm::vec2(enemyView->WorldPosition()), glm::vec2(1, 1));
  EXPECT_EQ(enemyView->MapIndex(), tile.IndexInMatrix);

  level::Tile& other = *model->GetGeneralTile(0, 2);
  auto firework = SpawnUtil::SpawnFirework(other, *model, level::ColorType::Color3);
  auto* fireworkView = model->GetView<battle_view::BaseView>(firework->ElementID());
  ASSERT_NE(fireworkView, nullptr);
  EXPECT_EQ(glm::vec2(fireworkView->WorldPosition()), glm::vec2(2, 0));
}

TEST_F(SetUpViews, ABossLearnsItsCellsAndTakesItsPartsHits) {
  auto model = Draw(
      "legend M item {\"unit_id\": 100, \"big_id\": 1}\n"
      "legend a item {\"unit_id\": 6, \"big_id\": 1}\n"
      "board\nR G B R\na a G B\nM a B R\nG B R G\nend\n");
  InitializeController::Initialize(*model, 1, 3);
  const level::Tile& main = *model->GetGeneralTile(1, 0);
  auto* boss = model->GetView<battle_view::BigEnemySkeletalView>(main.CurrentItem->ElementID());
  ASSERT_NE(boss, nullptr);
  // The boss fills rows 1 and 2 of columns 0 and 1, so the centre of its four cells is x = (0 + 1)
  // / 2 = 0.5 and y = (1 + 2) / 2 = 1.5.
  EXPECT_EQ(boss->DamagePosition(), glm::vec2(0.5f, 1.5f));
  auto* part = model->GetView<battle_view::BigEnemyPartView>(
      model->GetGeneralTile(2, 1)->CurrentItem->ElementID());
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->MainElement, static_cast<battle_view::IDamageable*>(boss));
}

}  // namespace
}  // namespace battle::testing

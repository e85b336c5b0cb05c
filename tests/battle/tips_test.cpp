#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/moves/move_events.h"
#include "battle/moves/tips_component.h"
#include "battle_fixture.h"
#include "drawn_battle.h"
#include "level/elements/damage_calculator.h"
#include "moves_fixture.h"

namespace battle {
namespace {

using level::GridCell;
using testing::BattleWorld;
using testing::ReadyBoard;
using testing::RecordedViews;

struct Case {
  const char* name;
  const char* board;  ///< top row first
  std::optional<GridCell> landing;
  GridCell direction = {};
  int count = 0;
};

const Case kTips[] = {
    // Three on the bottom row, four on the middle row: four wins wherever it is.
    {"four beats three", " Y P G O\n G G B G\n R R Y R\n", GridCell{2, 1}, {0, -1}, 4},
    // A row and a column through one landing count both (with the landing twice).
    {"a row and a column count together",
     " . . R . .\n . . R . .\n R R G Y B\n . . R . .\n",
     GridCell{2, 1},
     {0, 1},
     6},
    // Equal counts and tiers: the higher rows win.
    {"higher rows win a tie", " R R G R\n G B Y P\n R R G R\n", GridCell{2, 2}, {-1, 0}, 3},
    {"no move", " R G B\n", std::nullopt},
};

TEST(Tips, TheBestSwapOfTheStage) {
  for (const Case& c : kTips) {
    BattleWorld world;
    auto model = ReadyBoard(c.board);
    RecordedViews views(*model);
    TipsComponent tips(*model);
    tips.Run();
    const level::TipElement& tip = model->TemporaryDataContainer().Tip;
    EXPECT_EQ(tip.ElementMapIndex, c.landing) << c.name;
    if (!c.landing) {
      EXPECT_EQ(views.Anticipating(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(tip.Direction, c.direction) << c.name;
    EXPECT_EQ(tip.MatchCount, c.count) << c.name;
    // The partner to be displaced hints, and so do the units of the lines.
    EXPECT_TRUE(views.At(c.landing->X, c.landing->Y)->Anticipating) << c.name;
  }
}

TEST(Tips, AStrongerPartnerKeepsTheEarlierTip) {
  BattleWorld world;
  auto model = ReadyBoard(" R R G R\n G B Y P\n R R G R\n");
  // The lower tip's partner outranks the upper tip's moving unit.
  model->GetGeneralTile(0, 2)->CurrentItem->SetTier(2);
  TipsComponent tips(*model);
  tips.StartAnticipate();
  EXPECT_EQ(model->TemporaryDataContainer().Tip.ElementMapIndex, (GridCell{2, 0}));
  // Every trial swap was undone.
  EXPECT_EQ(model->GetGeneralTile(0, 2)->CurrentItem->ColorType(), level::ColorType::Color2);
}

TEST(Tips, HintsStopOnAValidMoveAndAtTheTurnsEnd) {
  BattleWorld world;
  auto model = ReadyBoard(" Y P G O\n G G B G\n R R Y R\n");
  RecordedViews views(*model);
  TipsComponent tips(*model);
  tips.Run();
  EXPECT_EQ(views.Anticipating(), 5);
  tips.Run();  // found already: no second search
  EXPECT_EQ(views.At(2, 1)->Anticipations, 1);

  world.Bus.SendEvent(PlayerSwipedEvent{});
  EXPECT_EQ(views.Anticipating(), 0);
  tips.Run();
  EXPECT_EQ(views.Anticipating(), 5);
  tips.EndRun();
  EXPECT_EQ(views.Anticipating(), 0);

  // Released at the tear-down.
  tips.Run();
  tips.UnSubscribe();
  world.Bus.SendEvent(PlayerSwipedEvent{});
  EXPECT_EQ(views.Anticipating(), 5);
}

class NoPvpDamage : public level::IPvpDamageRules {
 public:
  int GetCatDamage(level::ColorType) override { return 1; }
  float GetBoosterPower(level::BoosterType) override { return 1; }
};

TEST(Tips, InPvpTheTipIsKeptButNotShown) {
  BattleWorld world;
  NoPvpDamage rules;
  level::DamageCalculator::InitializeDamageCalculation(true, &rules);
  auto model = ReadyBoard(" Y P G O\n G G B G\n R R Y R\n");
  RecordedViews views(*model);
  TipsComponent tips(*model);
  tips.Run();
  level::DamageCalculator::InitializeDamageCalculation(false);
  EXPECT_EQ(model->TemporaryDataContainer().Tip.ElementMapIndex, (GridCell{2, 1}));
  EXPECT_EQ(views.Anticipating(), 0);
}

}  // namespace
}  // namespace battle

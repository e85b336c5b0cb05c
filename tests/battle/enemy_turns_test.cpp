// The enemies' turns that walk and cast, on small drawn boards, without views.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/enemies/caster_turns.h"
#include "battle/enemies/walker_turns.h"
#include "battle/outcome/outcome_events.h"
#include "core/awaiter.h"
#include "core/events/battle_events.h"
#include "drawn_battle.h"
#include "level/elements/element_events.h"
#include "level/elements/enemies.h"
#include "level/elements/overlays.h"
#include "level/random/battle_random.h"

namespace battle {
namespace {

using level::ElementType;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyBoard;
using testing::ReadyLevel;

// Plays one whole turn of a component. It enables the component each time, so tests that call it
// repeatedly rely on a second enabling being harmless to the component's state. A failed ASSERT
// leaves only this helper; the calling test goes on.
template <class C>
void EnemyTurnsTurn(AttackWorld& world, C& component) {
  component.EnableComponent();
  auto run = component.Run();
  ASSERT_TRUE(world.RunUntilDone(run, 30));
}

TEST(RamTurn, CrushesTheUnitAheadAndLeavesItsUnitBehind) {
  AttackWorld world;
  auto model = ReadyBoard(" r G\n R B\n");  // units fall up: the ram walks down
  // ItemAt takes the column first and counts rows from the bottom, while the drawing lists the top
  // row first: (0, 1) is the ram in the upper left corner, (0, 0) the unit below it.
  auto ram = ItemAt(*model, 0, 1);
  core::Awaiter<> gate;
  RamAttackComponent rams(*model, model->LooseProvider(), gate);
  std::vector<GameState> results;
  // Collects each reported state, so comparing the whole vector also proves that the turn reported
  // exactly one.
  rams.TrySetResult = [&](GameState state) { results.push_back(state); };
  EnemyTurnsTurn(world, rams);
  EXPECT_EQ(ItemAt(*model, 0, 0), ram);
  // The tile the ram left is not empty: a guardian stands there, while the crushed unit's tile now
  // holds the ram.
  EXPECT_EQ(ItemAt(*model, 0, 1)->ElementType(), ElementType::Guardian);
  EXPECT_EQ(results, std::vector<GameState>{GameState::Fall});
}

TEST(RamTurn, AJustSpawnedRamWaitsATurnAndABlockedOneStays) {
  AttackWorld world;
  auto model = ReadyBoard(" r G\n g B\n");
  auto& ram = dynamic_cast<level::Ram&>(*ItemAt(*model, 0, 1));
  // The flag costs the ram its first turn, which only clears it. In the second turn nothing but
  // the enemy below can hold the ram back, so the two reasons for staying are tested apart.
  ram.SetJustSpawned(true);
  core::Awaiter<> gate;
  RamAttackComponent rams(*model, model->LooseProvider(), gate);
  EnemyTurnsTurn(world, rams);
  EXPECT_FALSE(ram.JustSpawned());
  EnemyTurnsTurn(world, rams);
  // An enemy ahead: the ram stays where it is.
  EXPECT_EQ(ItemAt(*model, 0, 1).get(), &ram);
}

/// A ram on an exit with a guardian in its way: the gate breaks.
std::unique_ptr<level::LevelModel> GateBoard() {
  // The cell "ru" puts the ram and zone 3 on the same tile, and the g below it blocks the way
  // down.
  return ReadyLevel(
      "legend u zone {\"id\": 3}\nmission KillAllEnemies global\nboard\n ru G\n g B\nend\n");
}

TEST(RamTurn, ABlockedRamOnTheExitBreaksTheGateAndARefusalLosesTheLevel) {
  AttackWorld world;
  auto model = GateBoard();
  auto gates = world.Record<FixGateEvent>();
  core::Awaiter<> gate;
  RamAttackComponent rams(*model, model->LooseProvider(), gate);
  std::vector<GameState> results;
  rams.TrySetResult = [&](GameState state) { results.push_back(state); };
  // Enabled and run by hand, because the shared helper demands that the turn finishes, and this
  // one has to stop halfway and wait for an answer.
  rams.EnableComponent();
  auto run = rams.Run();
  world.RunUntilDone(run, 1);
  ASSERT_EQ(gates->size(), 1u);
  EXPECT_EQ(gates->front().Count, 1);
  EXPECT_FALSE(run.IsDone());
  core::PreLooseMessage answer;
  // IsGateFixed tells which question the message answers, not how: it is true for a refusal too.
  // HasContinue carries the answer itself.
  answer.IsGateFixed = true;
  answer.HasContinue = false;
  world.Bus.SendEvent(answer);
  ASSERT_TRUE(world.RunUntilDone(run, 2));
  EXPECT_TRUE(model->LooseProvider().IsLoose);
  EXPECT_EQ(results, std::vector<GameState>{GameState::Loose});
  // A refusal leaves the ram on the exit tile; only the loose flag and the reported state change.
  EXPECT_TRUE(ItemAt(*model, 0, 1));
}

TEST(RamTurn, APaidGateClearsTheExitAndRefills) {
  AttackWorld world;
  auto model = GateBoard();
  core::Awaiter<> gate;
  RamAttackComponent rams(*model, model->LooseProvider(), gate);
  std::vector<GameState> results;
  rams.TrySetResult = [&](GameState state) { results.push_back(state); };
  rams.EnableComponent();
  auto run = rams.Run();
  world.RunUntilDone(run, 1);
  // The moves offer answers through the same message: it is not the gate's answer.
  core::PreLooseMessage moves;
  // IsGateFixed keeps its default here, so the waiting turn must ignore the message although
  // HasContinue is true. Taking it would open the gate for a purchase of moves.
  moves.HasContinue = true;
  world.Bus.SendEvent(moves);
  world.RunUntilDone(run, 1);
  EXPECT_FALSE(run.IsDone());
  core::PreLooseMessage paid;
  paid.IsGateFixed = true;
  paid.HasContinue = true;
  world.Bus.SendEvent(paid);
  ASSERT_TRUE(world.RunUntilDone(run, 3));
  EXPECT_FALSE(model->LooseProvider().IsLoose);
  // Paying counts one purchase, leaves the level unlost and empties the exit tile. The turn then
  // reports Fall, so that the hole can be filled.
  EXPECT_EQ(model->LooseProvider().CountOfBuys, 1);
  EXPECT_EQ(results, std::vector<GameState>{GameState::Fall});
  EXPECT_FALSE(ItemAt(*model, 0, 1));
}

TEST(ShielderTurn, WithBothCountsOneTheShieldAlternatesEveryTurn) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend d item {\"unit_id\": 13}\nmission KillAllEnemies global\nboard\n d R\nend\n");
  auto& shielder = dynamic_cast<level::Shielder&>(*ItemAt(*model, 0, 0));
  // One component serves all three turns, since the alternation depends on what the earlier turns
  // left behind: up, down, up again.
  ShiederTurnComponent shields(*model);
  std::vector<bool> raised;
  for (int i = 0; i < 3; ++i) {
    EnemyTurnsTurn(world, shields);
    raised.push_back(shielder.ShieldOn);
  }
  EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
}

TEST(PatrolTurn, StepsOntoAFreePatrolTileAndAStuckPatrolDrawsNothing) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend t item {\"unit_id\": 5}\nmission KillAllEnemies global\nboard\n"
      " R p G\n tp p B\nend\n");
  auto patrol = ItemAt(*model, 0, 0);
  PatrolTurnComponent patrols(*model);
  EnemyTurnsTurn(world, patrols);
  // The two p cells without the patrol are (1, 0) and (1, 1). Either is a valid step, the second
  // being a diagonal one, so the test does not depend on which is chosen.
  const bool moved = ItemAt(*model, 1, 0) == patrol || ItemAt(*model, 1, 1) == patrol;
  EXPECT_TRUE(moved);

  auto stuck = ReadyLevel(
      "legend t item {\"unit_id\": 5}\nmission KillAllEnemies global\nboard\n R G\n tp B\nend\n");
  PatrolTurnComponent still(*stuck);
  // The generator is shared, so the count is taken just before the turn and compared after it. A
  // needless draw by a stuck patrol would shift the results of all later draws.
  const int draws = level::GameplayCriticalRandom().CurrentRandomCount();
  EnemyTurnsTurn(world, still);
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), draws);
}

TEST(VineTurn, TheStepsOfADrawFollowTheWeights) {
  // The rolls sit on both edges of each band: 15 still gives one step and 16 gives two, 40 and 41
  // part two from three, 85 and 86 part three from four.
  const std::pair<int, int> kSteps[] = {{0, 1},  {15, 1}, {16, 2}, {40, 2},
                                        {41, 3}, {85, 3}, {86, 4}, {119, 4}};
  for (auto [roll, steps] : kSteps) EXPECT_EQ(VineRiseComponent::StepsFor(roll), steps) << roll;
}

TEST(VineTurn, ABoxedVineNeitherGrowsNorSpreadsButTheTurnStillDraws) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend i overlay {\"id\": 9, \"tier\": 1}\nmission KillAllEnemies global\nboard\n"
      " Rib G\n B Y\nend\n");
  VineRiseComponent vines(*model);
  const int draws = level::GameplayCriticalRandom().CurrentRandomCount();
  EnemyTurnsTurn(world, vines);
  // Exactly one draw is spent although the box keeps the vine from doing anything. Leaving the
  // turn early without it would change what later draws from this generator return.
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), draws + 1);
  EXPECT_TRUE(ItemAt(*model, 1, 1)->ElementOverlays().empty());
  EXPECT_EQ(ItemAt(*model, 0, 1)->FindOverlay<level::VineOverlay>()->CurrentHealth(), 1);
}

TEST(VineTurn, AFreeVineThickensOrSpreadsToItsNeighbours) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend i overlay {\"id\": 9, \"tier\": 1}\nmission KillAllEnemies global\nboard\n"
      " Ri G\n B Y\nend\n");
  VineRiseComponent vines(*model);
  EnemyTurnsTurn(world, vines);
  int vined = 0;
  // The vine sits at (0, 1), so these are its neighbours to the right and below; the diagonal cell
  // is not looked at.
  for (auto [column, row] : {std::pair{1, 1}, {0, 0}}) {
    vined += ItemAt(*model, column, row)->FindOverlay<level::VineOverlay>() ? 1 : 0;
  }
  const int health = ItemAt(*model, 0, 1)->FindOverlay<level::VineOverlay>()->CurrentHealth();
  // The vine starts with health 1, so health - 1 is its growth. Spreading to one neighbour gives 1
  // + 1 - 1 = 1, and thickening once gives 0 + 2 - 1 = 1; a turn that did nothing would give 0.
  EXPECT_GE(vined + health - 1, 1);
}

TEST(BodySnatcherTurn, ATiedUnitTurnsIntoAGuardianInTheThirdTurn) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend S item {\"unit_id\": 14}\nmission KillAllEnemies global\nboard\n S R\n G B\nend\n");
  BodySnatcherTurn snatchers(*model);
  EnemyTurnsTurn(world, snatchers);
  int tied = 0;
  // The tile is remembered rather than the unit, because the change puts another item on the same
  // tile.
  level::Tile* tiedTile = nullptr;
  for (auto [column, row] : {std::pair{1, 1}, {0, 0}, {1, 0}}) {
    if (ItemAt(*model, column, row)->FindOverlay<level::TiesOverlay>()) {
      ++tied;
      tiedTile = model->GetGeneralTile(row, column);
    }
  }
  ASSERT_EQ(tied, 1);
  auto unit = tiedTile->CurrentItem;
  // The turn that threw the ties does not count. Two more turns leave the very same unit in place,
  // and the third after the throw replaces it with a guardian.
  for (int i = 0; i < 2; ++i) EnemyTurnsTurn(world, snatchers);
  EXPECT_EQ(tiedTile->CurrentItem, unit);
  EnemyTurnsTurn(world, snatchers);
  EXPECT_EQ(tiedTile->CurrentItem->ElementType(), ElementType::Guardian);
}

TEST(BodySnatcherTurn, AThrownTieOrVineTakesItsHealthAndAHitFreesTheUnit) {
  struct Case {
    const char* name;
    // The unit_id written into the level's legend; it decides which overlay is thrown and on how
    // many units.
    int snatcher;
    level::ElementOverlayType thrown;
    int throws;
  };
  const Case kCases[] = {
      {"ties", 14, level::ElementOverlayType::TiesGuardian, 1},
      {"a warlock's ties", 22, level::ElementOverlayType::TiesHealer, 1},
      {"a jungler's vines", 27, level::ElementOverlayType::VineOverlay, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AttackWorld world;
    auto model = ReadyLevel("legend S item {\"unit_id\": " + std::to_string(c.snatcher) +
                            "}\nmission KillAllEnemies global\nboard\n S R\n G B\nend\n");
    BodySnatcherTurn snatchers(*model);
    EnemyTurnsTurn(world, snatchers);
    // Recording starts after the throwing turn, so the events counted below come from the hits
    // alone.
    auto destroyed = world.Record<level::OverlayDestroyedEvent>();
    int thrown = 0;
    for (auto [column, row] : {std::pair{1, 1}, {0, 0}, {1, 0}}) {
      auto unit = ItemAt(*model, column, row);
      if (unit->ElementOverlays().empty()) continue;
      ++thrown;
      auto overlay =
          std::dynamic_pointer_cast<level::TargetableOverlay>(unit->ElementOverlays().front());
      ASSERT_NE(overlay, nullptr);
      EXPECT_EQ(overlay->Type(), c.thrown);
      EXPECT_EQ(overlay->CurrentHealth(), 1);
      // One point of damage is enough, as each thrown overlay has health 1, and reaching 0 must
      // also send the destroyed event.
      EXPECT_TRUE(overlay->TryApplyDamage(1, nullptr, false));
      EXPECT_EQ(overlay->CurrentHealth(), 0);
    }
    // Units without an overlay are skipped above, so without this count a turn that threw nothing
    // would pass.
    EXPECT_EQ(thrown, c.throws);
    EXPECT_EQ(destroyed->size(), static_cast<size_t>(c.throws));
  }
}

TEST(BabyDragonTurn, WallsOffOnlyTilesOfItsOwnCanyon) {
  struct Case {
    const char* name;
    const char* board;
    // Where the single barricade must start, as column and row; nullopt means that no barricade
    // may appear.
    std::optional<level::GridCell> from;
  };
  // c is canyon 1, k canyon 2; the dragon stands in canyon 1.
  const Case kCases[] = {
      {"no unit in its canyon: nothing is thrown", " dc Rk Rk\n Rk Rk Rk\n", std::nullopt},
      {"the one unit of its canyon is walled", " dc Rc Rk\n Rk Rk Rk\n", level::GridCell{1, 1}},
      {"outside any canyon it walls only units outside canyons", " d Rk R\n Rk Rk Rk\n",
       level::GridCell{2, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Several seeds, because a target picked from the wrong canyon might by luck be the right one
    // in a single run. Each board has at most one permitted target, so the expected cell is the
    // same for every seed.
    for (int seed : {1, 2, 3, 4, 5}) {
      AttackWorld world;
      // Seeded before the board is built and the turn is run, so each pass repeats exactly.
      level::GameplayCriticalRandom().Initialize(seed);
      auto model = ReadyLevel(std::string("legend d item {\"unit_id\": 21}\n"
                                          "mission KillAllEnemies global\nboard\n") +
                              c.board + "end\n");
      BabyDragonAttackComponent dragons(*model);
      EnemyTurnsTurn(world, dragons);
      if (!c.from) {
        EXPECT_TRUE(model->Barricades().empty()) << seed;
        continue;
      }
      ASSERT_EQ(model->Barricades().size(), 1u) << seed;
      EXPECT_EQ(model->Barricades().front()->FromPosition, *c.from) << seed;
    }
  }
}

TEST(HealerTurn, HealsOthersByFifteenPercentToTheirMaximumAndABoxedHealerNeither) {
  AttackWorld world;
  // Set before the board is drawn, so that the enemies get the maximum of 100 on which the numbers
  // below rest.
  world.Economy.Global->_fightingData._defaultHealth = {100, 100, 100, 100, 100};
  auto model = ReadyLevel(
      "legend h item {\"unit_id\": 18}\nmission KillAllEnemies global\nboard\n h g g\n hb g "
      "R\nend\n");
  auto& near = dynamic_cast<level::Enemy&>(*ItemAt(*model, 1, 1));
  auto& far = dynamic_cast<level::Enemy&>(*ItemAt(*model, 2, 1));
  auto& boxed = dynamic_cast<level::Enemy&>(*ItemAt(*model, 0, 0));
  near.SetCurrentHealth(95);
  far.SetCurrentHealth(50);
  boxed.SetCurrentHealth(50);
  HealerTurnComponent healers(*model);
  EnemyTurnsTurn(world, healers);
  EXPECT_EQ(near.CurrentHealth(), 100);
  // The share is taken from the maximum, not from the current health: 15% of 100 is 15, so 50
  // becomes 65. The same 15 would lift 95 to 110 and is cut at 100. Had the boxed healer cast as
  // well, this value would be 80.
  EXPECT_EQ(far.CurrentHealth(), 65);
  EXPECT_EQ(boxed.CurrentHealth(), 50);
}

}  // namespace
}  // namespace battle

/*
 * Checks how MatchAttackComponent turns matched figures into strikes and then into a timed
 * playback. A test draws a board, puts figures in the model's MatchForms and calls Run, which
 * applies the damage to the model and publishes the strike events before it returns its task.
 * Stepping frames then plays the moves and hits on the recording views, and removes the attackers
 * and the views of what was destroyed. For that reason many tests look at the model twice, once
 * right after Run and once when the task has ended. Recorders have to exist before Run, or they
 * miss the strikes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/attacks/attack_events.h"
#include "battle/attacks/match_attack_component.h"
#include "battle/loop/battle_events.h"
#include "drawn_battle.h"
#include "level/elements/element_events.h"
#include "level/elements/element_overlay.h"
#include "level/elements/enemy.h"
#include "level/random/battle_random.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile_events.h"
#include "level/tiles/tile_zone.h"

namespace battle {
namespace {

using level::ColorType;
using level::MatchForm;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyBoard;
using testing::ReadyLevel;

// Lets a test fix the countdown to the next melee crit, which construction otherwise draws at
// random. Set it before Run, as the strikes are worked out there; 100 is far beyond the strikes of
// these tests and so rules crits out.
class ProbeAttack : public MatchAttackComponent {
 public:
  using MatchAttackComponent::MatchAttackComponent;
  void SetCritStep(int step) { _meleeCritStep = step; }
};

/// A figure of the tiles at the given (column, row) cells.
MatchForm Figure(level::LevelModel& model, std::vector<level::GridCell> cells, int damage,
                 bool fromBooster = false) {
  // The colour comes from the unit on the first cell, so the list must not be empty and that cell
  // must hold an item. A test that wants bare tiles has to build the figure first and remove the
  // units afterwards.
  MatchForm form;
  for (const level::GridCell cell : cells)
    form.AllTiles.push_back(model.GetGeneralTile(cell.Y, cell.X));
  form.Centre = form.AllTiles.front();
  form.Color = form.Centre->CurrentItem->ColorType();
  form.Damage = damage;
  form.FromBooster = fromBooster;
  return form;
}

/// The cells of row `row`, columns 0 to count - 1.
std::vector<level::GridCell> Row(int row, int count) {
  std::vector<level::GridCell> cells;
  for (int column = 0; column < count; ++column) cells.push_back({column, row});
  return cells;
}

struct CritCase {
  const char* name;
  const char* board;  ///< the figure on row 1, a tough guardian below its first tile
  int step;           ///< melee strikes left until the crit
  bool fromBooster;
  bool thiefTime;
  std::vector<int> strikes;  ///< the power of each strike, in order
  // -1 means that the step is not compared, as in the cases where a crit has happened. Without a
  // crit the countdown may pass below zero: three melee strikes from step 1 end at -2.
  int stepAfter;
};

// The strike that finds the step at 1 crits and doubles 10 to 20, so step 3 gives 10, 10, 20.
// Figures of three and of four units are both held to one crit. A booster figure and the thief
// phase still count their strikes down, while ranged units leave the step at 1.
const CritCase kCrits[] = {
    {"three melee at step 1: the first crits, the cap stops the rest",
     " R R R\n g . .\n",
     1,
     false,
     false,
     {20, 10, 10},
     -1},
    {"step 2: the second crits", " R R R\n g . .\n", 2, false, false, {10, 20, 10}, -1},
    {"step 3: the third crits", " R R R\n g . .\n", 3, false, false, {10, 10, 20}, -1},
    {"four melee: still one crit", " R R R R\n g . . .\n", 1, false, false, {20, 10, 10, 10}, -1},
    {"ranged units never crit nor count", " B B B\n g . .\n", 1, false, false, {10, 10, 10}, 1},
    {"a booster figure never crits, but counts",
     " R R R\n g . .\n",
     1,
     true,
     false,
     {10, 10, 10},
     -2},
    {"the thief phase never crits, but counts",
     " R R R\n g . .\n",
     1,
     false,
     true,
     {10, 10, 10},
     -2},
};

TEST(MatchAttack, MeleeCritsFollowTheStepAndTheFiguresShare) {
  for (const CritCase& c : kCrits) {
    AttackWorld world;
    // The guardian must outlive the whole figure; once it died, the remaining units would have no
    // target and the list of strikes would be too short.
    world.Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
    auto model = ReadyBoard(c.board);
    model->TemporaryDataContainer().ThiefTime = c.thiefTime;
    // Counts the figure from the drawing, walking row 1 up to the first empty tile or the board's
    // edge, so a case can have three or four units without stating the number.
    int units = 0;
    while (units < model->GWidth() && model->GetGeneralTile(1, units)->CurrentItem) ++units;
    model->TemporaryDataContainer().MatchForms.push_back(
        Figure(*model, Row(1, units), 10, c.fromBooster));
    ProbeAttack attack(*model);
    attack.SetCritStep(c.step);
    auto strikes = world.Record<level::DamageDealtEvent>();
    auto run = attack.Run();
    ASSERT_TRUE(world.RunUntilDone(run)) << c.name;
    std::vector<int> powers;
    for (const auto& strike : *strikes) powers.push_back(strike.DamageCount);
    EXPECT_EQ(powers, c.strikes) << c.name;
    if (c.stepAfter != -1) EXPECT_EQ(attack.MeleeCritStep(), c.stepAfter) << c.name;
  }
}

TEST(MatchAttack, SevenMeleeUnitsDealThreeCritsAtMost) {
  AttackWorld world;
  world.Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
  auto model = ReadyBoard(" R R R R R R R\n g . . . . . .\n");
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, Row(1, 7), 10));
  ProbeAttack attack(*model);
  // Starting at 1 makes the first strike crit. Reaching three crits also shows that the step is
  // set anew after a crit, for a single countdown would give one. Which later strikes crit is left
  // open.
  attack.SetCritStep(1);
  auto strikes = world.Record<level::DamageDealtEvent>();
  auto run = attack.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  int crits = 0;
  for (const auto& strike : *strikes) crits += strike.DamageCount == 20 ? 1 : 0;
  EXPECT_EQ(strikes->size(), 7u);
  EXPECT_EQ(strikes->front().DamageCount, 20);
  EXPECT_EQ(crits, 3);
}

TEST(MatchAttack, ConstructionDrawsTheCritStepFromTheBattleGenerator) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R\n");
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    // The generator is shared, so it is seeded again for each component. The mirror makes the same
    // draw from the same seed; another draw ahead of this one in the constructor would put the two
    // out of step.
    level::GameplayCriticalRandom().Initialize(seed);
    MatchAttackComponent attack(*model);
    level::DeterministicRandom mirror;
    mirror.Initialize(seed);
    EXPECT_EQ(attack.MeleeCritStep(), mirror.Range(2, 4)) << seed;
  }
}

struct DamageCase {
  const char* name;
  bool sameColor;
  int powerTilePercent;  ///< 0: the attacker stands on no power tile
  int expected;
};

// With base 10, a 50 % tile and the same colour, the result is (10 + 5) * 3 = 45; multiplying
// first would give 30 + 5 = 35. For 33 % the bonus of 3.3 becomes 3, hence 13.
const DamageCase kDamage[] = {
    {"plain", false, 0, 10},
    {"a living target of the attacker's colour takes three times", true, 0, 30},
    {"a power tile of 50 % adds half the base", false, 50, 15},
    {"both: the bonus is added before the colour multiplies", true, 50, 45},
    {"a percentage is truncated", false, 33, 13},
};

TEST(MatchAttack, StrikeDamageAddsBonusesThenMultipliesForTheColour) {
  for (const DamageCase& c : kDamage) {
    AttackWorld world;
    world.Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
    auto model = ReadyLevel(
        "legend z zone {\"id\": 13}\nmission KillAllEnemies global\nboard\n Rz\n g\nend\n");
    level::Tile* attacker = model->GetGeneralTile(1, 0);
    // The drawing puts the power tile's zone under the attacker in every case, so the cases
    // without one take it away again.
    if (c.powerTilePercent == 0) attacker->TileZones.clear();
    attacker->IsTileActive = true;
    model->PowerTileLevelData().DamagePercentage = c.powerTilePercent;
    auto enemy = std::dynamic_pointer_cast<level::Enemy>(ItemAt(*model, 0, 0));
    // The attacker is a Color1 unit, so this makes the colours equal. The target has to be a
    // living enemy here, or the cast above yields null.
    if (c.sameColor) enemy->SetColorType(ColorType::Color1);
    model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, {{0, 1}}, 10));
    ProbeAttack attack(*model);
    attack.SetCritStep(100);
    auto run = attack.Run();
    ASSERT_TRUE(world.RunUntilDone(run)) << c.name;
    EXPECT_EQ(enemy->CurrentHealth(), 1000 - c.expected) << c.name;
  }
}

TEST(MatchAttack, PlaybackMovesHitsThenRemovesTheAttackers) {
  AttackWorld world;
  world.Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
  auto model = ReadyBoard(" G G G G\n R R R .\n g . . .\n");
  world.Watch(*model);
  auto& forms = model->TemporaryDataContainer().MatchForms;
  forms.push_back(Figure(*model, Row(1, 3), 10));
  forms.push_back(Figure(*model, Row(2, 4), 10));
  auto enemy = ItemAt(*model, 0, 0);
  std::vector<std::shared_ptr<level::MapElement>> units;
  // The playback empties the tiles, so the units are kept here beforehand; their ids are needed
  // later to find their views.
  for (const MatchForm& form : forms) {
    for (level::Tile* tile : form.AllTiles) units.push_back(tile->CurrentItem);
  }
  auto matched = world.Record<UnitMatchedEventData>();
  auto survived = world.Record<DamageElementEvent>();
  ProbeAttack attack(*model);
  attack.SetCritStep(100);
  auto run = attack.Run();

  // Before any playback: every figure announced, every strike applied, attackers still there.
  ASSERT_EQ(matched->size(), 2u);
  EXPECT_EQ((*matched)[0].Count, 3);
  EXPECT_EQ((*matched)[1].Count, 4);
  EXPECT_EQ(survived->size(), 7u);
  // Seven strikes of 10, three from the first figure and four from the second, all land on the one
  // guardian during Run.
  EXPECT_EQ(dynamic_cast<level::ITargetable&>(*enemy).CurrentHealth(), 1000 - 70);
  EXPECT_EQ(model->GetGeneralTile(1, 0)->CurrentItem, units[0]);

  ASSERT_TRUE(world.RunUntilDone(run));
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto& log = world.ViewOf(units[i]).Log;
    ASSERT_EQ(log.size(), 1u) << i;
    EXPECT_EQ(log[0].What, "attack");
    EXPECT_EQ(log[0].Target, glm::vec2(0, 0));  // the enemy view's damage position
    EXPECT_EQ(log[0].Scale, 1.0f);
    // Iterations run on across the figures and start 50 ms (3 frames) apart.
    if (i > 0) EXPECT_EQ(log[0].Frame - world.ViewOf(units[i - 1]).Log[0].Frame, 3) << i;
  }
  const auto& hits = world.ViewOf(enemy).Log;
  ASSERT_EQ(hits.size(), 7u);
  // Each hit shows the health left after all seven strikes, 930 of 1000. A bar that followed the
  // single strikes would start at 0.99.
  for (const auto& hit : hits) EXPECT_FLOAT_EQ(hit.Percent, 0.93f);  // after the whole move
  // The hit comes 350 ms (21 frames) after the move.
  EXPECT_EQ(hits[0].Frame - world.ViewOf(units[0]).Log[0].Frame, 21);
  for (int row = 1; row <= 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_FALSE(model->GetGeneralTile(row, column)->CurrentItem) << column << "," << row;
    }
  }
}

TEST(MatchAttack, AKilledTargetLeavesTheModelAtOnceAndItsViewAtTheEnd) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R\n g . .\n");
  world.Watch(*model);
  auto enemy = ItemAt(*model, 0, 0);
  // The guardian has 10 health, so the first strike of 10 kills it and the two units behind it
  // have nothing left to hit.
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, Row(1, 3), 10));
  auto kills = world.Record<level::KillElementEvent>();
  auto survived = world.Record<DamageElementEvent>();
  ProbeAttack attack(*model);
  attack.SetCritStep(100);
  auto run = attack.Run();
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->CurrentItem);
  EXPECT_EQ(kills->size(), 1u);
  EXPECT_TRUE(survived->empty());
  ASSERT_TRUE(world.RunUntilDone(run));
  // Only the first unit found a target; the others still leave the board.
  EXPECT_EQ(world.ViewOf(enemy).Count("hit"), 1);
  EXPECT_FALSE(model->GetGeneralTile(1, 2)->CurrentItem);
}

TEST(MatchAttack, NoUnitOnTheFigureMeansNoPlayback) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R\n g . .\n");
  MatchForm form = Figure(*model, Row(1, 3), 10);
  // Emptied only after the figure was built, because Figure reads the colour from the centre's
  // unit. The figure is still announced, but the task is done without a single frame.
  for (level::Tile* tile : form.AllTiles) tile->CurrentItem = nullptr;
  model->TemporaryDataContainer().MatchForms.push_back(form);
  auto matched = world.Record<UnitMatchedEventData>();
  MatchAttackComponent attack(*model);
  auto run = attack.Run();
  EXPECT_TRUE(run.IsDone());
  EXPECT_EQ(matched->size(), 1u);
}

TEST(MatchAttack, AnOverlayDestroyedGoesFromTheModelAtOnceAndFromItsViewAtTheEnd) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R\n Gb . .\n");
  world.Watch(*model);
  auto boxed = ItemAt(*model, 0, 0);
  // A copy of the pointer, taken before Run empties the overlay list; the id and the prefab name
  // are compared after the overlay has left the model.
  const auto box = boxed->ElementOverlays().front();
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, Row(1, 3), 10));
  auto removed = world.Record<OverlayRemovedEvent>();
  auto destroyed = world.Record<level::OverlayDestroyedEvent>();
  ProbeAttack attack(*model);
  attack.SetCritStep(100);
  auto run = attack.Run();
  EXPECT_TRUE(boxed->ElementOverlays().empty());
  EXPECT_EQ(destroyed->size(), 1u);
  EXPECT_TRUE(removed->empty());
  ASSERT_TRUE(world.RunUntilDone(run));
  ASSERT_EQ(removed->size(), 1u);
  EXPECT_EQ((*removed)[0].OverlayId, box->OverlayID());
  EXPECT_EQ(world.ViewOf(boxed).RemovedOverlays, std::vector<std::string>{box->PrefabID()});
}

TEST(MatchAttack, AZoneDestroyedLeavesItsTileAtOnceAndItsViewAtTheEnd) {
  AttackWorld world;
  auto model = ReadyBoard(" R R R\n .p . .\n");
  world.Watch(*model);
  level::Tile* zoned = model->GetGeneralTile(0, 0);
  auto zone = zoned->TileZones.front();
  // Lowered to exactly one strike of 10, so that the first unit destroys the zone.
  dynamic_cast<level::ITargetable&>(*zone).SetCurrentHealth(10);
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, Row(1, 3), 10));
  auto removed = world.Record<TileZoneRemovedEvent>();
  ProbeAttack attack(*model);
  attack.SetCritStep(100);
  auto run = attack.Run();
  EXPECT_TRUE(zoned->TileZones.empty());
  ASSERT_TRUE(world.RunUntilDone(run));
  ASSERT_EQ(removed->size(), 1u);
  EXPECT_EQ((*removed)[0].ZoneId, zone->ZoneID());
  EXPECT_EQ(world.TileViewAt(0, 0).RemovedOverlays, std::vector<std::string>{"PatrolZone"});
  // The hit on a zone is shown on an overlay view of its tile. The recording view creates that
  // entry when it is first asked for, so `at` throws if the playback never asked.
  EXPECT_EQ(world.TileViewAt(0, 0).Overlays.at("PatrolZone")->Count("hit"), 1);
}

TEST(MatchAttack, ABarricadeIsStruckAtItsMidpointAndLeavesTheListWhenBroken) {
  AttackWorld world;
  auto model = ReadyLevel(
      "mission KillAllEnemies global\nboard\n R . .\n . . .\nend\nbarricade 0 1 1 1 tier=1\n");
  world.Watch(*model);
  ASSERT_EQ(model->Barricades().size(), 1u);
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, {{0, 1}}, 10));
  auto broken = world.Record<level::BarricadeDestroyedEvent>();
  auto unit = ItemAt(*model, 0, 1);
  ProbeAttack attack(*model);
  auto run = attack.Run();
  EXPECT_TRUE(model->Barricades().empty());
  EXPECT_EQ(broken->size(), 1u);
  ASSERT_TRUE(world.RunUntilDone(run));
  ASSERT_EQ(world.ViewOf(unit).Log.size(), 1u);
  // The point halfway between the cells at columns 0 and 1 of row 1, which the barricade
  // separates.
  EXPECT_EQ(world.ViewOf(unit).Log[0].Target, glm::vec2(0.5f, 1.0f));
}

TEST(MatchAttack, APowerTileStrikesAnObstacleTwiceAndShowsTheSecondHitLater) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend z zone {\"id\": 13}\nlegend u item {\"unit_id\": 17}\n"
      "mission KillAllEnemies global\nboard\n Rz\n u\nend\n");
  world.Watch(*model);
  model->GetGeneralTile(1, 0)->IsTileActive = true;
  auto stump = ItemAt(*model, 0, 0);
  // Health 2 against damage 1: one strike would leave the stump standing, so its absence right
  // after Run proves that both strikes were applied, although the second hit is shown later.
  dynamic_cast<level::ITargetable&>(*stump).SetCurrentHealth(2);
  auto unit = ItemAt(*model, 0, 1);
  model->TemporaryDataContainer().MatchForms.push_back(Figure(*model, {{0, 1}}, 1));
  ProbeAttack attack(*model);
  attack.SetCritStep(100);
  auto run = attack.Run();
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->CurrentItem);
  ASSERT_TRUE(world.RunUntilDone(run));
  const auto& hits = world.ViewOf(stump).Log;
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].Frame - hits[0].Frame, 12);  // 200 ms
  EXPECT_EQ(world.ViewOf(unit).Log.at(0).What, "powertile attack");
}

}  // namespace
}  // namespace battle

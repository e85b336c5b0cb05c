/*
 * Plays AdvancedMatchAttackComponent on boards drawn as text, where the last drawn row is row 0,
 * and checks both what its shots do and which targets they choose. The playback tests put a figure
 * in the model's MatchForms, call Run and step frames until the task ends, reading strikes and
 * firework removals from recorded events. The targeting tests set the category weights in
 * FireworksData and call GetTargetForFireworks directly. Where the outcome hangs on a roll, they
 * first find a fitting seed on a mirror generator and give it to the shared battle generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/attacks/advanced_match_attack_component.h"
#include "core/events/battle_events.h"
#include "drawn_battle.h"
#include "level/elements/element_events.h"
#include "level/random/battle_random.h"

namespace battle {
namespace {

using level::RandomizeType;
using level::SimpleRandomizeData;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyLevel;

constexpr const char* kLegend =
    "legend f item {\"unit_id\": 9, \"color_id\": 1}\n"
    "legend c item {\"unit_id\": 4}\n"
    "legend u item {\"unit_id\": 17}\n"
    "mission KillAllEnemies global\n";

std::unique_ptr<level::LevelModel> Board(const std::string& rows) {
  return ReadyLevel(std::string(kLegend) + "board\n" + rows + "end\n");
}

// The first cell becomes the centre, so the list must not be empty. Cells are {column, row} while
// GetGeneralTile takes the row first, hence Y before X. Colour and damage are fixed, whatever
// stands on the tiles.
level::MatchForm FigureAt(level::LevelModel& model, std::vector<level::GridCell> cells) {
  level::MatchForm form;
  for (const auto cell : cells) form.AllTiles.push_back(model.GetGeneralTile(cell.Y, cell.X));
  form.Centre = form.AllTiles.front();
  form.Color = level::ColorType::Color1;
  form.Damage = 10;
  return form;
}

/// The first seed whose first float roll in [0, max] is at most `limit`.
int SeedRollingAtMost(float max, float limit) {
  // The search has no upper end, so the limit must be one that some seed can reach.
  for (int seed = 1;; ++seed) {
    level::DeterministicRandom mirror;
    mirror.Initialize(seed);
    if (mirror.Range(0.0f, max) <= limit) return seed;
  }
}

TEST(Fireworks, AFireworkFiresThreeShotsThenLeavesAndOneEventFollowsTheMove) {
  AttackWorld world;
  // Six shots of 10 take at most 60 health from one guardian, so with 1000 none dies and changes
  // what later shots can hit.
  world.Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
  auto model = Board(" g . g\n f R f\n");
  world.Watch(*model);
  auto first = ItemAt(*model, 0, 0);
  auto second = ItemAt(*model, 2, 0);
  model->TemporaryDataContainer().MatchForms.push_back(FigureAt(*model, {{0, 0}, {1, 0}, {2, 0}}));
  auto strikes = world.Record<level::DamageDealtEvent>();
  auto destroyed = world.Record<core::FireworkDestroyEvent>();
  AdvancedMatchAttackComponent fireworks(*model);
  auto run = fireworks.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  EXPECT_EQ(strikes->size(), 6u);
  for (const auto& strike : *strikes) EXPECT_EQ(strike.DamageCount, 10);  // never a crit
  EXPECT_EQ(destroyed->size(), 1u);
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->CurrentItem);
  EXPECT_FALSE(model->GetGeneralTile(0, 2)->CurrentItem);
  // The plain unit is left to the match attack.
  EXPECT_TRUE(model->GetGeneralTile(0, 1)->CurrentItem);
  // Shots start 75 ms apart; the second firework fires after the first has finished.
  const auto& log = world.ViewOf(first).Log;
  ASSERT_EQ(log.size(), 3u);
  // At 60 steps a second 75 ms is 4.5 frames, so the gap lands on 4 or 5.
  EXPECT_GE(log[1].Frame - log[0].Frame, 4);
  EXPECT_LE(log[1].Frame - log[0].Frame, 5);
  ASSERT_EQ(world.ViewOf(second).Log.size(), 3u);
  // 150 ms after the move and 150 ms after the hits.
  EXPECT_EQ(world.ViewOf(second).Log[0].Frame, log[2].Frame + 18);
}

TEST(Fireworks, AShotThatFindsNothingEndsTheSeriesButTheFireworkStillGoes) {
  AttackWorld world;
  auto model = Board(" . .\n f .\n");
  // The firework is the only item on the board, so its first shot already has no target.
  model->TemporaryDataContainer().MatchForms.push_back(FigureAt(*model, {{0, 0}}));
  auto destroyed = world.Record<core::FireworkDestroyEvent>();
  AdvancedMatchAttackComponent fireworks(*model);
  auto run = fireworks.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->CurrentItem);
  EXPECT_EQ(destroyed->size(), 1u);
}

TEST(Fireworks, ACategoryThatFindsNothingLeavesItsShareToTheUnlockedOnes) {
  AttackWorld world;
  auto model = Board(" g . u\n f . .\n");
  auto& categories = model->FireworksData().RandomizeData;
  categories = {
      {.ID = 16, .Chance = 50, .RandomType = RandomizeType::Elements},  // logs: none on the board
      {.ID = 2, .Chance = 30, .RandomType = RandomizeType::Elements},   // the guardian
      {.ID = 17, .Chance = 20, .RandomType = RandomizeType::Elements},  // the stump
  };
  AdvancedMatchAttackComponent fireworks(*model);
  // Seeded after construction, so that the component cannot use up the first roll. The weights sum
  // to 100 and the roll runs to 101; at 50 or less it falls on the first category, which has no
  // target here. The other two then split 100 equally, 50 each, instead of adding 25 to their 30
  // and 20.
  level::GameplayCriticalRandom().Initialize(SeedRollingAtMost(101, 50));
  const auto target = fireworks.GetTargetForFireworks({0, 0}, level::ColorType::Color1);
  ASSERT_TRUE(target);
  EXPECT_EQ(categories[0].Chance, 50);  // the category that found nothing keeps its record
  EXPECT_EQ(categories[1].Chance, 50);
  EXPECT_EQ(categories[2].Chance, 50);
}

struct WalkCase {
  const char* name;
  std::vector<SimpleRandomizeData> categories;
  // One more than the sum of the weights: 60 + 40 + 0 gives 101, 10 + 100 + 10 gives 121, -5 gives
  // -4 and an empty list gives 1.
  float firstRollMax;
  float firstRollAtMost;
};

const WalkCase kWalks[] = {
    {"no category finds anything",
     {{.ID = 16, .Chance = 60, .Locked = true, .RandomType = RandomizeType::Elements},
      {.ID = 16, .Chance = 40, .RandomType = RandomizeType::Elements},
      {.ID = 2, .Chance = 0, .RandomType = RandomizeType::Elements}},
     101,
     101},
    {"locked weights of 100 leave nothing to share",
     {{.ID = 16, .Chance = 10, .RandomType = RandomizeType::Elements},
      {.ID = 16, .Chance = 100, .Locked = true, .RandomType = RandomizeType::Elements},
      {.ID = 17, .Chance = 10, .RandomType = RandomizeType::Elements}},
     121,
     10},
    {"weights that add up to nothing",
     {{.ID = 2, .Chance = -5, .RandomType = RandomizeType::Elements}},
     -4,
     0},
    {"no categories at all", {}, 1, 1},
};

TEST(Fireworks, AWalkThatCannotEndTakesTheListsFirstTarget) {
  for (const WalkCase& c : kWalks) {
    AttackWorld world;
    auto model = Board(" . u g\n f . .\n");
    model->FireworksData().RandomizeData = c.categories;
    AdvancedMatchAttackComponent fireworks(*model);
    level::GameplayCriticalRandom().Initialize(
        SeedRollingAtMost(c.firstRollMax, c.firstRollAtMost));
    const auto target = fireworks.GetTargetForFireworks({0, 0}, level::ColorType::Color1);
    ASSERT_TRUE(target) << c.name;
    EXPECT_EQ(target->TargetTile, model->GetGeneralTile(1, 1)) << c.name;  // the nearest
  }
}

TEST(Fireworks, TheScoutCategoryAimsAtWhatStandsInTheScoutsWay) {
  AttackWorld world;
  // The guardian at column 0, row 3 stands right above the scout and is chosen, although the one
  // at column 2, row 1 is nearer to the firework.
  auto model = Board(" g . .\n c . .\n . . g\n f . .\n");
  model->FireworksData().RandomizeData = {
      {.ID = 0, .Chance = 100, .RandomType = RandomizeType::Scout}};
  AdvancedMatchAttackComponent fireworks(*model);
  const auto target = fireworks.GetTargetForFireworks({0, 0}, level::ColorType::Color1);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->TargetTile, model->GetGeneralTile(3, 0));
}

}  // namespace
}  // namespace battle

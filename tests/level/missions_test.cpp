/*
 * Checks level goals on small boards drawn as text. WithGoal turns a mission line and rows of
 * cells into a LevelModel with started goals; the tests then send events over the BoardWorld bus,
 * or take items off the board, and compare what the goal counts, reports and calls completed.
 * Goals find the bus without being handed it, so a test that makes a model declares its BoardWorld
 * first, and reverse destruction ends the model before the world. Growing and stage goals are
 * driven by the board instead of by events.
 */
#include <gtest/gtest.h>

#include "drawn_level.h"
#include "level/elements/element_events.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/level_file_error.h"
#include "level/missions/mission_events.h"
#include "level/missions/mission_sprite_resolver.h"
#include "level/model/level_ids.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_events.h"

namespace level {
namespace {

using testing::BoardWorld;
using testing::DrawLevel;

// A level of one goal over a drawn board.
std::unique_ptr<LevelModel> WithGoal(const std::string& goal, const std::string& rows,
                                     const std::string& extra = "") {
  // Both rows and a non-empty extra must end in a line break, since the next keyword is appended
  // straight after them.
  auto model = DrawLevel("mission " + goal + "\n" + extra + "board\n" + rows + "end\n");
  model->InitializeMissions();
  return model;
}

IMission& Goal(LevelModel& model) { return *model.Missions().at(0); }

// Announces a kill without touching the board, so a count that moves afterwards came from the
// event alone.
void Kill(BoardWorld& world, ElementType type) {
  KillElementEvent event;
  event.Type = type;
  world.Bus.SendEvent(event);
}

TEST(Missions, CountFromTheBoardOrFromTheRecord) {
  BoardWorld world;
  struct Case {
    const char* goal;
    const char* rows;
    int count;
    bool completed;
  };
  // Without count= the board decides: two rows of two guardians give 4. With count=10 the single
  // guardian drawn does not matter. A board with no target gives 0, and a goal of 0 is complete
  // from the start.
  const Case kCases[] = {
      {"DestroyElements target=Guardian", "  g g R\n  g g B\n", 4, false},
      {"DestroyElements target=Guardian count=10", "  g R\n", 10, false},
      {"DestroyElements target=Guardian", "  R B\n", 0, true},
      {"DestroyOverlays target=Box", "  Rb Gb R\n", 2, false},
      // A zone counts only under an item.
      {"DestroyZones target=PatrolZone", "  Rp .p\n", 1, false},
      {"ReleaseObject target=ReleaseType0", "  o q w\n", 5, false},
      {"KillAllEnemies", "  g g R\n", 2, false},
  };
  for (const Case& c : kCases) {
    auto model = WithGoal(c.goal, c.rows);
    EXPECT_EQ(Goal(*model).Count(), c.count) << c.goal;
    EXPECT_EQ(Goal(*model).IsCompleted(), c.completed) << c.goal;
  }
}

TEST(Missions, CountingGoalsHearTheirEventsOnly) {
  BoardWorld world;
  auto model = WithGoal("DestroyElements target=Guardian", "  g g R\n");
  std::vector<std::string> texts;
  int completions = 0;
  IMission& goal = Goal(*model);
  goal.OnCollectedChanged = [&](const std::string& text) { texts.push_back(text); };
  goal.OnCompleted = [&] { ++completions; };
  Kill(world, ElementType::Healer);
  Kill(world, ElementType::Guardian);
  Kill(world, ElementType::Guardian);
  // The text is what is left, not what was collected: 2 - 1, then 2 - 2. The Healer kill reported
  // nothing, or there would be a third entry.
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(completions, 1);
  Kill(world, ElementType::Guardian);
  EXPECT_EQ(texts.back(), "-1");  // more than counted
  goal.DeInitialize();
  Kill(world, ElementType::Guardian);
  // Three guardians were heard before DeInitialize; the fourth kill no longer arrives. The tally
  // stays readable while the callback is cleared.
  EXPECT_EQ(goal.Collected(), 3);
  EXPECT_EQ(goal.OnCompleted, nullptr);
}

TEST(Missions, GrowingGoalsRecountTheBoard) {
  BoardWorld world;
  auto model = WithGoal("DestroyElements target=Guardian grow", "  g g g\n");
  IMission& goal = Goal(*model);
  std::string text;
  goal.OnCollectedChanged = [&](const std::string& value) { text = value; };
  // IsCompleted does the recount and reports it through OnCollectedChanged, so it has to run
  // before text is read.
  EXPECT_FALSE(goal.IsCompleted());
  EXPECT_EQ(goal.Count(), 3);
  EXPECT_EQ(text, "3");
  Kill(world, ElementType::Guardian);  // no subscription
  EXPECT_EQ(goal.Collected(), 0);
  for (int column = 0; column < 3; ++column) model->GetGeneralTile(0, column)->CurrentItem.reset();
  EXPECT_TRUE(goal.IsCompleted());
  EXPECT_EQ(text, "0");

  auto enemies = WithGoal("KillAllEnemies grow", "  g R\n");
  IMission& all = Goal(*enemies);
  all.OnCollectedChanged = [&](const std::string& value) { text = value; };
  EXPECT_FALSE(all.IsCompleted());
  EXPECT_EQ(text, " ");
  enemies->GetGeneralTile(0, 0)->CurrentItem.reset();
  EXPECT_TRUE(all.IsCompleted());
  EXPECT_EQ(text, "0");
}

TEST(Missions, OverlayGoalsHearEveryRemovalOfTheirType) {
  BoardWorld world;
  auto model = WithGoal("DestroyOverlays target=Box", "  Rb Gb\n");
  MapElement& unit = *model->GetGeneralTile(0, 0)->CurrentItem;
  TrapItemOverlay trap;
  // The trap was made here and is not on the unit. Its type differs from the goal's, so only the
  // Box removal that follows is counted.
  EffectResolverUtil::RemoveItemOverlay(unit, trap);
  EffectResolverUtil::RemoveItemOverlay(unit, *unit.ElementOverlays().front());
  EXPECT_EQ(Goal(*model).Collected(), 1);
  // The goal ends its subscription with its model.
  auto other = model->GetGeneralTile(0, 1)->CurrentItem;
  // The copied pointers keep the item and its box alive past model.reset(), so the removal below
  // can still be announced once the goal has gone.
  auto box = other->ElementOverlays().front();
  model.reset();
  EffectResolverUtil::RemoveItemOverlay(*other, *box);
}

TEST(Missions, ReleaseGoalsNeedTheExactCount) {
  BoardWorld world;
  auto model = WithGoal("ReleaseObject target=ReleaseType0", "  o q w\n");
  IMission& goal = Goal(*model);
  EXPECT_TRUE(model->GetGeneralTile(0, 2)->CurrentItem->GetTarget()->IsMissionTarget().value());
  // Four of the five needed, then one of another type: if that one counted, the goal would already
  // be complete.
  for (int i = 0; i < 4; ++i) {
    CollectedReleaseObjectEvent event(ReleaseObjectType::ReleaseType0);
    world.Bus.SendEvent(event);
  }
  CollectedReleaseObjectEvent otherType(ReleaseObjectType::ReleaseType1);
  world.Bus.SendEvent(otherType);
  EXPECT_FALSE(goal.IsCompleted());
  CollectedReleaseObjectEvent last(ReleaseObjectType::ReleaseType0);
  world.Bus.SendEvent(last);
  EXPECT_TRUE(goal.IsCompleted());
  const auto progress = goal.GetProgressParameters();
  EXPECT_EQ(progress.count("ReleaseObject_CountLeft"), 1u);
  EXPECT_EQ(progress.count("ReleaseObject_TotalHitsRemaining"), 1u);
}

TEST(Missions, ScoutsRamsAndBarricades) {
  BoardWorld world;
  auto scouts = WithGoal("ScoutMission global", "  x R\n", "scout max=1 total=3\n");
  // One scout drawn on the board plus total=3 make 4. The rams below add up the same way, 2 + 5,
  // and max=1 does not limit either sum.
  EXPECT_EQ(Goal(*scouts).Count(), 4);
  ScoutCollectedEvent collected;
  for (int i = 0; i < 4; ++i) world.Bus.SendEvent(collected);
  EXPECT_TRUE(Goal(*scouts).IsCompleted());

  auto rams = WithGoal("RamMission", "  r r R\n", "ram max=1 total=5\n");
  EXPECT_EQ(Goal(*rams).Count(), 7);
  Kill(world, ElementType::Guardian);
  Kill(world, ElementType::RamPhalanx);  // only plain rams count
  EXPECT_EQ(Goal(*rams).Collected(), 0);

  auto walls = WithGoal("DestroyBarricades", "  R R\n  R R\n",
                        "stage 0 0 2 1\nstage 0 1 2 2\nbarricade 0 0 1 0\n"
                        "barricade 0 1 1 1\nmountain 0 0 0 1\n");
  EXPECT_EQ(Goal(*walls).Count(), 1);  // only the revealed barricade, never a mountain
  BarricadeDestroyedEvent destroyed;
  world.Bus.SendEvent(destroyed);
  EXPECT_TRUE(Goal(*walls).IsCompleted());
  const auto progress = Goal(*walls).GetProgressParameters();
  EXPECT_EQ(progress.at("DestroyBarricades_CountLeft"), 0);
  EXPECT_EQ(progress.count("DestroyBarricades_TotalHitsRemaining"), 1u);
}

TEST(Missions, StageScoutGoalsLookAtTheWindow) {
  BoardWorld world;
  auto model = DrawLevel(
      "mission KillAllEnemies global\nstage 0 0 2 1\nstage-mission ScoutMission\n"
      "board\n  x R\nend\n");
  model->InitializeMissions();
  EXPECT_FALSE(model->IsStageMissionCompleted());
  // No event is sent: the stage goal sees the emptied cell when it is asked.
  model->GetGeneralTile(0, 0)->CurrentItem.reset();
  EXPECT_TRUE(model->IsStageMissionCompleted());
}

TEST(Missions, TheFollowedScoutMovesTheWindow) {
  BoardWorld world;
  std::string rows;
  // Rows are written from 19 down because the first line of the text is the highest row; the
  // scouts land in rows 12 and 15.
  for (int row = 19; row >= 0; --row) rows += row == 12 || row == 15 ? "  x R R\n" : "  R R R\n";
  auto model = DrawLevel("mission FollowScout global\nscout total=1\nstage 0 0 3 9\nboard\n" +
                         rows + "end\n");
  model->InitializeMissions();
  EXPECT_FALSE(Goal(*model).IsCompleted());
  // With a height of 9 the window now covers rows 7 to 15, so both scouts are inside and the upper
  // one stands in its last row.
  EXPECT_EQ(model->Stages()[0].Start, (GridCell{0, 7}));
  EXPECT_TRUE(model->TemporaryDataContainer().NeedCameraTransition);
  model->TemporaryDataContainer().NeedCameraTransition = false;
  // Called for its side effect: asking the goal is what moves the window. The scouts stand where
  // they were, so the flag cleared above must stay down.
  Goal(*model).IsCompleted();
  EXPECT_FALSE(model->TemporaryDataContainer().NeedCameraTransition);
}

TEST(Missions, UnknownKindsAndSummedProgress) {
  BoardWorld world;
  struct Unknown : SimpleMissionsData {
    MissionsType GetMissionsType() const override { return static_cast<MissionsType>(3); }
    std::string GetMissionSprite() const override { return {}; }
  };
  auto model = WithGoal("KillAllEnemies global", "  g g R\n",
                        "mission DestroyElements target=Guardian global\n");
  try {
    MissionsFactory::CreateMission(*model, std::make_shared<Unknown>());
    ADD_FAILURE() << "kind 3 made a goal";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unknown mission type 3");
  }
  const auto sums = LevelUtils::GetMissionsRemainingData(*model);
  EXPECT_EQ(sums.at("KillAllEnemies_CountLeft"), 2);
  EXPECT_EQ(sums.at("DestroyElements_CountLeft"), 2);
  EXPECT_EQ(sums.at("DestroyElements_TotalHealthRemaining"), 0);  // not initialised yet
  // Screens get fresh copies that end with the model.
  auto copies = model->GetMissionsForPopup();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[1], model->Missions()[1]);
  model.reset();
  // The copies outlive the model here; a kill that still reached copies[1] would raise its tally
  // to 1.
  Kill(world, ElementType::Guardian);
  EXPECT_EQ(copies[1]->Collected(), 0);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(Missions, IconsComeFromTheBoundTable) {
  const auto resolver = MissionSpriteResolver::FromJson(R"({
      "DestroyElements": [{"Type": "Guardian", "Sprite": "goal_guardian"}, {"Type": 2,
                           "Sprite": "second"}],
      "KillAllEnemy": "goal_all", "Kill_N_Enemies": "goal_some"})");
  // Bind takes the address of a local, and GetMissionSprite reads through it without an argument,
  // so the table is unbound before the test ends.
  MissionSpriteResolver::Bind(&resolver);
  DestroyElementsData guardians;
  guardians.Type = ElementType::Guardian;
  EXPECT_EQ(guardians.GetMissionSprite(), "goal_guardian");
  DestroyElementsData healers;
  healers.Type = ElementType::Healer;
  EXPECT_EQ(healers.GetMissionSprite(), "");
  KillAllEnemyData all;
  all.IsGrowing = true;
  // IsGrowing picks between the two enemy icons: true takes KillAllEnemy rather than
  // Kill_N_Enemies.
  EXPECT_EQ(all.GetMissionSprite(), "goal_all");
  MissionSpriteResolver::Bind(nullptr);
  EXPECT_THROW(MissionSpriteResolver::FromJson(R"({"DestroyElements": [{"Type": "Dragon"}]})"),
               LevelFileError);
}

}  // namespace
}  // namespace level

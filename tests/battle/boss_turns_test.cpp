// The bosses' turns on small drawn boards, without views.

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/bosses/boss_component.h"
#include "battle/bosses/dragon_boss_turns.h"
#include "battle/bosses/huge_boss_turns.h"
#include "battle/bosses/mole_component.h"
#include "battle/bosses/reanimator_components.h"
#include "battle/bosses/siege_and_vulture.h"
#include "battle/enemies/walker_turns.h"
#include "core/audio/audio_manager.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "drawn_battle.h"
#include "level/elements/bosses.h"
#include "level/elements/overlays.h"
#include "level/model/body_links.h"
#include "level/random/battle_random.h"

namespace battle {
namespace {

using level::ElementType;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyLevel;

// Goes over the whole grid and counts tiles whose current item has this type; empty tiles add
// nothing. Health is not looked at, so an item with zero health still counts while it stands on
// its tile. GetGeneralTile takes the row first, while ItemAt takes the column first.
int CountOf(level::LevelModel& model, ElementType type) {
  int count = 0;
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      const auto& item = model.GetGeneralTile(row, column)->CurrentItem;
      count += item && item->ElementType() == type ? 1 : 0;
    }
  }
  return count;
}

/// A boss of `id` in the top right 2 x 2 of a board of units, with `extra` legends and keys.
std::unique_ptr<level::LevelModel> BossBoard(int id, const std::string& keys = "") {
  // The keys are pasted inside the legend's braces after big_id, so a non-empty string must begin
  // with a comma. Rows are drawn from the top down but numbered from the bottom: on these five
  // rows M stands at column 4, row 3, and its parts at (3,3), (3,2) and (4,2).
  return ReadyLevel("legend M item {\"unit_id\": " + std::to_string(id) + ", \"big_id\": 1" + keys +
                    "}\nlegend a item {\"unit_id\": 6, \"big_id\": 1}\n"
                    "mission KillAllEnemies global\nboard\n"
                    " R G B Y R\n"
                    " G B Y a M\n"
                    " B Y R a a\n"
                    " Y R G B Y\n"
                    " R G B Y R\n"
                    "end\n");
}

// Runs one whole turn. A failed ASSERT leaves only this helper, so the calling test goes on to its
// own checks after a turn that did not finish.
template <class C>
void Turn(AttackWorld& world, C& component) {
  auto run = component.Run();
  ASSERT_TRUE(world.RunUntilDone(run, 60));
}

// Setup runs before EnableComponent, and either may already change the board or send events. A
// test that wants to see such an event must start recording before it calls this.
template <class C, class... Args>
std::unique_ptr<C> Ready(level::LevelModel& model, Args&&... args) {
  auto component = std::make_unique<C>(model, std::forward<Args>(args)...);
  component->Setup();
  component->EnableComponent();
  return component;
}

TEST(BossTurn, OneAnnouncementAndOneAttackForTwoBossesOfAKindInScanOrder) {
  // Replaces the attack with one that notes the bosses' cells and ends at once, so the
  // announcement and the order are tested without shots.
  struct Counting : BossHugeGuardianComponent {
    using BossHugeGuardianComponent::BossHugeGuardianComponent;
    std::vector<level::GridCell> Seen;
    engine::Task<> Attack(BossMap bosses) override {
      for (const auto& [boss, cell] : bosses) Seen.push_back(cell);
      return engine::CompletedTask();
    }
  };
  AttackWorld world;
  auto model = ReadyLevel(
      "legend M item {\"unit_id\": 100, \"big_id\": 1}\nlegend N item {\"unit_id\": 100, "
      "\"big_id\": 2}\nlegend a item {\"unit_id\": 6, \"big_id\": 1}\nlegend b item "
      "{\"unit_id\": 6, \"big_id\": 2}\nmission KillAllEnemies global\nboard\n"
      " b N R G\n b b a M\n R G a a\nend\n");
  auto attacks = world.Record<core::BossAttackEvent>();
  auto boss = Ready<Counting>(*model);
  Turn(world, *boss);
  EXPECT_EQ(attacks->size(), 1u);
  // Cells are column, then row. The scan goes up from the bottom row, so M at (3,1) comes before N
  // at (1,2), although N is drawn first.
  EXPECT_EQ(boss->Seen, (std::vector<level::GridCell>{{3, 1}, {1, 2}}));
}

TEST(BossTurn, APauseHaltsABossMidAttack) {
  AttackWorld world;
  auto model = BossBoard(100);
  auto turn = Ready<BossHugeGuardianComponent>(*model);
  turn->EnableComponent();
  auto run = turn->Run();
  // The short limit stops the run in the middle of the attack, after the first shot has begun and
  // before the second.
  world.RunUntilDone(run, 0.1);
  // The pause is static and would hold up later tests too, so it has to be lifted again before
  // this test ends.
  core::Pause::Set(true);
  world.RunUntilDone(run, 5);
  // The shot under way lands; the next one waits for the gate.
  EXPECT_FALSE(run.IsDone());
  EXPECT_EQ(CountOf(*model, ElementType::Guardian), 1);
  core::Pause::Set(false);
  // The same task is run on, not a new one: it picks up at the gate and brings the count from one
  // guardian to the usual two.
  ASSERT_TRUE(world.RunUntilDone(run, 10));
  EXPECT_EQ(CountOf(*model, ElementType::Guardian), 2);
}

TEST(BossTurn, AMiniGuardianHasNoTurn) {
  AttackWorld world;
  auto model = BossBoard(110);
  // The tiles are asked about without Setup or EnableComponent; no tile of the board may be
  // claimed for a boss of id 110.
  BossHugeGuardianComponent guardian(*model);
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      EXPECT_FALSE(guardian.IsUsingOnTile(*model->GetGeneralTile(row, column)));
    }
  }
}

TEST(BigEnemyDead, ADeadBossAndItsPartsLeaveTheBoard) {
  AttackWorld world;
  auto model = BossBoard(100);
  // Ties the boss to its body parts in the model. The dead-boss step starts from the boss's health
  // alone, and the checks below need the parts to go with it.
  level::BodyLinks::Link(*model);
  auto boss = std::dynamic_pointer_cast<level::BossEnemy>(ItemAt(*model, 4, 3));
  ASSERT_TRUE(boss);
  boss->SetCurrentHealth(0);
  BigEnemyDeadComponent dead(*model);
  Turn(world, dead);
  for (auto [column, row] : {std::pair{4, 3}, {3, 3}, {3, 2}, {4, 2}}) {
    EXPECT_FALSE(ItemAt(*model, column, row)) << column << "," << row;
  }
  // The unit just left of the body stays, so the clearing stops at the boss's own four cells.
  EXPECT_TRUE(ItemAt(*model, 2, 3));
}

// One boss kind with its schedule. The counts are running totals, as nothing removes the spawned
// units between turns: {0, 2, 2, 4} means two shots in the second turn and two more in the fourth.
struct SpawnCase {
  const char* name;
  int boss;
  ElementType spawned;
  std::vector<int> onBoard;  // after each turn
};

const SpawnCase kGuardianFamily[] = {
    {"the huge guardian shoots two every turn", 100, ElementType::Guardian, {2, 4, 6}},
    {"Yin shoots in its second turn and every second", 116, ElementType::Shielder, {0, 2, 2, 4}},
    {"Yang waits a turn more", 117, ElementType::Healer, {0, 0, 2, 2, 4}},
};

// Plays each case in a fresh world and compares the whole list of counts, so a failure shows the
// turn in which the schedule slipped.
TEST(HugeGuardianTurn, EachKindShootsOnItsSchedule) {
  for (const SpawnCase& c : kGuardianFamily) {
    AttackWorld world;
    auto model = BossBoard(c.boss);
    // Yin's and Yang's components are held through the huge guardian's type. A new case needs its
    // boss id matched below as well, since the pointer stays null otherwise and is dereferenced in
    // the loop.
    std::unique_ptr<BossHugeGuardianComponent> turn;
    if (c.boss == 100) turn = Ready<BossHugeGuardianComponent>(*model);
    if (c.boss == 116) turn = Ready<BossYinComponent>(*model);
    if (c.boss == 117) turn = Ready<BossYangComponent>(*model);
    std::vector<int> counts;
    for (size_t i = 0; i < c.onBoard.size(); ++i) {
      Turn(world, *turn);
      counts.push_back(CountOf(*model, c.spawned));
    }
    EXPECT_EQ(counts, c.onBoard) << c.name;
  }
}

// Takes the shield through its whole life: down in the waiting turn, up with the four guardians,
// still up at an end of turn while they live, down at the next one once they are dead.
TEST(HugeShielderTurn, WaitsATurnShootsItsSquadAndDropsTheShieldWhenItIsDead) {
  AttackWorld world;
  auto model = BossBoard(102);
  auto boss = std::dynamic_pointer_cast<level::BossHugeShielder>(ItemAt(*model, 4, 3));
  auto turn = Ready<BossHugeShielderComponent>(*model);
  Turn(world, *turn);
  EXPECT_EQ(CountOf(*model, ElementType::Guardian), 0);
  EXPECT_FALSE(boss->ShieldOn);
  Turn(world, *turn);
  EXPECT_EQ(CountOf(*model, ElementType::Guardian), 4);
  EXPECT_TRUE(boss->ShieldOn);
  // EndRun is where the shield may drop. With the four guardians alive it must leave the shield
  // on.
  auto end = turn->EndRun();
  ASSERT_TRUE(world.RunUntilDone(end));
  EXPECT_TRUE(boss->ShieldOn);
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      auto& item = model->GetGeneralTile(row, column)->CurrentItem;
      if (item && item->ElementType() == ElementType::Guardian) {
        // The guardians get zero health but stay on their tiles, so the shield must go by their
        // health and not by their presence on the board.
        dynamic_cast<level::Enemy&>(*item).SetCurrentHealth(0);
      }
    }
  }
  auto drop = turn->EndRun();
  ASSERT_TRUE(world.RunUntilDone(drop));
  EXPECT_FALSE(boss->ShieldOn);
}

/// The times the sounds whose ids hold `part` are asked for while `act` runs. The sounds play
/// with no audio database, so that each one asked for is named in a warning.
template <class Act>
int SoundsAskedFor(const std::string& part, Act act) {
  // Starts from a clean audio manager, then loads a database that does not exist and unmutes
  // sounds: a muted sound might not get as far as the warning that is counted here.
  core::AudioManager::Reset();
  core::AudioManager::LoadAudioDatabase("NoDatabase", false);
  core::AudioManager::SetMutedForNow(core::PlaybackType::Sound, false);
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  // The global log level is saved and put back afterwards, as it is shared by the whole test
  // program.
  const spdlog::level::level_enum level = spdlog::get_level();
  spdlog::default_logger()->sinks().push_back(sink);
  spdlog::set_level(spdlog::level::warn);
  act();
  spdlog::set_level(level);
  // Takes off the last sink, which must be the one added above, so the act may not add or remove
  // sinks itself. The sink writes into the local stream and must be gone before that stream is.
  spdlog::default_logger()->sinks().pop_back();
  core::AudioManager::Reset();
  int count = 0;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    // The part matches from the start of the sound's name, so "iceshaper_shield" also catches
    // "iceshaper_shield_up". The text before it has to equal the audio manager's warning word for
    // word, or the count stays at zero.
    count += line.find("Audio with the name " + part) != std::string::npos ? 1 : 0;
  }
  return count;
}

TEST(HugeShielderTurn, ShotIceShapersLandSilentlyAndSoundTheirOwnShields) {
  AttackWorld world;
  auto model = BossBoard(118);
  auto turn = Ready<BossWhitewalkerComponent>(*model);
  // Covers two turns, because the first one is the waiting turn and the squad is shot in the
  // second. The wider name is used so that any sound starting with it would show up.
  const int landing = SoundsAskedFor("iceshaper_shield", [&] {
    Turn(world, *turn);
    Turn(world, *turn);
  });
  // Without this check the silence below would also pass if nothing had landed.
  ASSERT_EQ(CountOf(*model, ElementType::ShielderIceshaper), 4);
  EXPECT_EQ(landing, 0);

  // Their own turns raise the shields, each with its sound.
  ShiederTurnComponent shields(*model);
  shields.EnableComponent();
  const int raising = SoundsAskedFor("iceshaper_shield_up", [&] {
    for (int i = 0; i < 3; ++i) Turn(world, shields);
  });
  // Three turns give one sound for each of the four ice shapers, so none raises its shield twice.
  // This also proves that the counting works, which the zero above cannot do.
  EXPECT_EQ(raising, 4);
}

TEST(HugeChameleonTurn, BoxesThreeUnitsInItsNewColourEveryThirdTurn) {
  AttackWorld world;
  auto model = BossBoard(103, ", \"spawned_color_ids\": [1, 2, 3, 4]");
  auto boss = std::dynamic_pointer_cast<level::BossHugeChameleon>(ItemAt(*model, 4, 3));
  // Taken before the first turn, in which the boss changes its colour.
  const level::ColorType before = boss->ColorType();
  auto turn = Ready<BossHugeChameleonComponent>(*model);
  std::vector<int> boxes;
  std::vector<level::ColorType> colours;
  for (int i = 0; i < 4; ++i) {
    Turn(world, *turn);
    int count = 0;
    for (int row = 0; row < model->GHeight(); ++row) {
      for (int column = 0; column < model->GWidth(); ++column) {
        const auto& item = model->GetGeneralTile(row, column)->CurrentItem;
        // FindOverlay gives null for an item without a box, and such items are passed over.
        auto* box = item ? item->FindOverlay<level::BoxTrapItemOverlay>() : nullptr;
        if (!box) continue;
        ++count;
        // Colours are gathered in the first turn only; by the fourth, boxes of a later attack
        // stand among the first three.
        if (i == 0) colours.push_back(box->ColorType());
      }
    }
    boxes.push_back(count);
  }
  // Totals after each turn: three boxes come in the first turn, none in the next two, and three
  // more in the fourth.
  EXPECT_EQ(boxes, (std::vector<int>{3, 3, 3, 6}));
  ASSERT_EQ(colours.size(), 3u);
  for (level::ColorType colour : colours) EXPECT_NE(colour, before);
}

// Two zones of 2 x 2 cells are drawn at the left and right of the board, and the boss must move
// from (1,2) to the matching cell (4,2) of the other with its parts.
TEST(HugePatrolTurn, JumpsToItsOtherAreaAndAsksForARefill) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend A item {\"unit_id\": 101, \"big_id\": 1}\nlegend a item {\"unit_id\": 6, "
      "\"big_id\": 1}\nlegend z zone {\"id\": 100, \"big_id\": 1, \"big_zone_id\": 1}\n"
      "legend x zone {\"id\": 101, \"big_zone_id\": 1}\nlegend Z zone {\"id\": 100, "
      "\"big_id\": 1, \"big_zone_id\": 2}\nlegend w zone {\"id\": 101, \"big_zone_id\": 2}\n"
      "mission KillAllEnemies global\nboard\n"
      " ax Az R w Z\n ax ax G w w\n R G B Y R\nend\n");
  auto boss = ItemAt(*model, 1, 2);
  auto turn = Ready<BossHugePatrolComponent>(*model);
  std::vector<GameState> results;
  // The component reports the battle state it asks for through this callback, so it is set before
  // the turn runs.
  turn->TrySetResult = [&](GameState state) { results.push_back(state); };
  Turn(world, *turn);
  // Compares the item itself, not its type: the same boss has moved and was not made anew.
  EXPECT_EQ(ItemAt(*model, 4, 2), boss);
  EXPECT_FALSE(ItemAt(*model, 1, 2));
  for (auto [column, row] : {std::pair{3, 2}, {3, 1}, {4, 1}}) {
    EXPECT_TRUE(ItemAt(*model, column, row)) << column << "," << row;
  }
  // Exactly one request is expected, for the board to fall, since the jump leaves its old cells
  // empty.
  EXPECT_EQ(results, std::vector<GameState>{GameState::Fall});
}

// The mole's zone has two tiles, its own at (0,1) and the one at (1,1). One clone fills the
// second, so on the dive there is no free tile to come up on.
TEST(MoleTurn, DivesOnItsThirdTurnAndWithNoFreeZoneTileSurfacesInPlace) {
  AttackWorld world;
  // Clones without views are never taken off the board, so the zone stays full.
  auto model = ReadyLevel(
      "legend X item {\"unit_id\": 108, \"big_id\": 1, \"number\": 4, \"spawned_tier\": 1}\nlegend "
      "a item "
      "{\"unit_id\": 6, \"big_id\": 1}\nlegend k zone {\"id\": 108, \"big_id\": 1}\n"
      "mission KillAllEnemies global\nboard\n R G B a\n Xk Gk B Y\n R G B Y\nend\n");
  auto mole = ItemAt(*model, 0, 1);
  auto turn = Ready<BossMoleComponent>(*model);
  // Getting the component ready already places a clone, before any turn. There is just one
  // although "number" is 4, because the zone has a single tile besides the mole's.
  EXPECT_EQ(CountOf(*model, ElementType::BossMoleClone), 1);
  // Read after the component is ready, so that draws made while placing the first clone are left
  // out of the comparison.
  const int draws = level::GameplayCriticalRandom().CurrentRandomCount();
  for (int i = 0; i < 3; ++i) Turn(world, *turn);
  EXPECT_EQ(ItemAt(*model, 0, 1), mole);
  // Only the new clones drew (one candidate, one draw); nothing drew for the mole's tile.
  EXPECT_EQ(level::GameplayCriticalRandom().CurrentRandomCount(), draws + 1);
}

// Follows the boss through both lives. The tiles marked q belong to pattern 0 and the tile marked
// e to pattern 2, so the trap tiers on them tell which pattern was laid and how strong it is.
TEST(ReanimatorTurn, LaysItsPatternsRisesOnceAndLaysTheStrongerOne) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend N item {\"unit_id\": 107, \"big_id\": 1}\nlegend a item {\"unit_id\": 6, "
      "\"big_id\": 1}\nlegend q zone {\"id\": 102, \"big_id\": 1, \"number\": [0]}\n"
      "legend e zone {\"id\": 102, \"big_id\": 1, \"number\": [2]}\n"
      "mission KillAllEnemies global\nboard\n"
      " R G a N\n Rq G a a\n Be Yq R G\nend\n");
  auto boss = std::dynamic_pointer_cast<level::BossReanimator>(ItemAt(*model, 3, 2));
  auto turn = Ready<BossReanimatorComponent>(*model);
  auto rebirth = Ready<BossReanimatorRebirthComponent>(*model);
  // Gives 0 for a tile whose item has no trap. There must be an item on the tile, as the result of
  // ItemAt is used without a check.
  const auto trapTier = [&](int column, int row) {
    auto* trap = ItemAt(*model, column, row)->FindOverlay<level::TrapItemOverlay>();
    return trap ? trap->Tier() : 0;
  };
  Turn(world, *turn);
  EXPECT_EQ(trapTier(0, 1), 2);
  EXPECT_EQ(trapTier(1, 0), 2);
  EXPECT_EQ(trapTier(0, 0), 0);
  // The number already points to the next pattern: pattern 0 has been laid, so it reads 1.
  EXPECT_EQ(boss->CurrentPatternNumber, 1);

  const int maxHealth = boss->MaxHealth();
  // Far more damage than the boss has health. It still does not die in its first life, and its
  // traps are gone at once, before the rebirth step runs.
  boss->TryApplyDamage(maxHealth * 5, nullptr, true);
  EXPECT_EQ(trapTier(0, 1), 0);
  auto rise = rebirth->EndRun();
  ASSERT_TRUE(world.RunUntilDone(rise, 60));
  EXPECT_EQ(boss->CurrentRebirthState, level::BossReanimator::BossReanimatorState::AfterRebirth);
  EXPECT_EQ(boss->MaxHealth(), maxHealth * 2);
  EXPECT_EQ(trapTier(0, 0), 3);
  // Rising has laid pattern 2 with tier 3 traps, so the next number is 3.
  EXPECT_EQ(boss->CurrentPatternNumber, 3);
}

// The patterns swap within a pair: 0 and 1 before the rebirth, 2 and 3 after it. The functions are
// static, so no board is needed.
TEST(ReanimatorTurn, PatternsAlternateByRebirthStateAndAnUnknownStateIsAnError) {
  using State = level::BossReanimator::BossReanimatorState;
  EXPECT_EQ(BossReanimatorComponent::NextPatternNumber(State::BeforeRebirth, 0), 1);
  EXPECT_EQ(BossReanimatorComponent::NextPatternNumber(State::BeforeRebirth, 1), 0);
  EXPECT_EQ(BossReanimatorComponent::NextPatternNumber(State::AfterRebirth, 2), 3);
  EXPECT_EQ(BossReanimatorComponent::NextPatternNumber(State::AfterRebirth, 3), 2);
  // The cast makes a value that is none of the named states; it must throw rather than fall
  // through to some pattern.
  EXPECT_THROW(BossReanimatorComponent::NextPatternNumber(static_cast<State>(5), 0),
               std::runtime_error);
  EXPECT_THROW(BossReanimatorComponent::TrapTier(static_cast<State>(5)), std::runtime_error);
}

/// A siege master in the top right, its two split lists with one ram spawner on row 0.
std::unique_ptr<level::LevelModel> SiegeBoard() {
  // In these positions x is the column and y the row, counted from the bottom, so {x 1, y 3} is
  // the piece found by ItemAt at (1,3).
  return BossBoard(104,
                   ", \"spawn_pos\": [[{\"x\": 0, \"y\": 0}, {\"x\": 2, \"y\": 2}, {\"x\": 0, "
                   "\"y\": 3}, {\"x\": 1, \"y\": 3}], [{\"x\": 1, \"y\": 2}, {\"x\": 2, \"y\": 1}, "
                   "{\"x\": 0, \"y\": 4}, {\"x\": 1, \"y\": 4}]]");
}

// Runs one full cycle and the next split. The third turn divides the boss, the fourth puts a ram,
// the sixth joins the pieces again, and the ninth divides it once more with the three that are
// left.
TEST(SiegeMasterTurn, SplitsRamsAndJoinsWithTheHealthItsPiecesKept) {
  AttackWorld world;
  auto model = SiegeBoard();
  auto boss = std::dynamic_pointer_cast<level::BossSiegeMaster>(ItemAt(*model, 4, 3));
  auto turn = Ready<BossSiegeMasterComponent>(*model);
  Turn(world, *turn);
  Turn(world, *turn);
  EXPECT_EQ(CountOf(*model, ElementType::BossSiegeMasterRamSpawner), 0);
  Turn(world, *turn);
  EXPECT_EQ(boss->State(), level::BossSiegeState::DividedUnit);
  // While divided the boss itself cannot be targeted; it is hurt through its pieces.
  EXPECT_FALSE(boss->IsTargetable());
  EXPECT_EQ(ItemAt(*model, 0, 0)->ElementType(), ElementType::BossSiegeMasterRamSpawner);
  EXPECT_EQ(ItemAt(*model, 1, 3)->ElementType(), ElementType::BossSiegeMasterDefender);

  // The spawner on row 0 has no tile below it: only the other one puts a ram.
  Turn(world, *turn);
  // The ram lands one row below its spawner: the one at (2,2) puts it at (2,1).
  EXPECT_EQ(ItemAt(*model, 2, 1)->ElementType(), ElementType::Ram);
  EXPECT_EQ(CountOf(*model, ElementType::Ram), 1);

  auto defender = std::dynamic_pointer_cast<level::Enemy>(ItemAt(*model, 1, 3));
  defender->TryApplyDamage(defender->CurrentHealth(), nullptr, true);
  model->GetGeneralTile(3, 1)->CurrentItem = nullptr;  // as the killing strike does
  Turn(world, *turn);
  Turn(world, *turn);
  EXPECT_EQ(boss->State(), level::BossSiegeState::SingleUnit);
  EXPECT_EQ(CountOf(*model, ElementType::BossSiegeMasterRamSpawner), 0);
  // The pieces have left the board but stay in the boss's list, without the killed defender. Their
  // health added up becomes the boss's own.
  ASSERT_EQ(boss->Parts.size(), 3u);
  EXPECT_EQ(boss->CurrentHealth(), boss->PartsCumulativeHealth());

  // The next split keeps each surviving piece's own kind.
  for (int i = 0; i < 3; ++i) Turn(world, *turn);
  // Two spawners and one defender match the survivors, so the dead defender is not replaced.
  EXPECT_EQ(CountOf(*model, ElementType::BossSiegeMasterRamSpawner), 2);
  EXPECT_EQ(CountOf(*model, ElementType::BossSiegeMasterDefender), 1);
}

TEST(SiegeMasterTurn, DividedItDiesWithItsLastPiece) {
  AttackWorld world;
  auto model = SiegeBoard();
  auto boss = std::dynamic_pointer_cast<level::BossSiegeMaster>(ItemAt(*model, 4, 3));
  auto turn = Ready<BossSiegeMasterComponent>(*model);
  // The third turn is the one that splits the boss; its pieces do not exist before that.
  for (int i = 0; i < 3; ++i) Turn(world, *turn);
  std::vector<GameState> results;
  // Set after the split, so only what the deaths cause is recorded. The pieces are killed outside
  // any turn, so the component has to answer to the deaths themselves.
  turn->TrySetResult = [&](GameState state) { results.push_back(state); };
  const auto pieces = boss->Parts;
  for (const auto& piece : pieces) piece->TryApplyDamage(piece->CurrentHealth(), nullptr, true);
  EXPECT_EQ(boss->CurrentHealth(), 0);
  EXPECT_FALSE(ItemAt(*model, 4, 3));
  // Four pieces die but one result is asked for, when the last of them is gone.
  EXPECT_EQ(results, std::vector<GameState>{GameState::Match});
}

// The vulture drops two enemies, one for each entry in "spawned_enemies", and stays away as long
// as they live.
TEST(VultureTurn, IdlesDropsWaitsAndFliesAwayWhileItsDropsLive) {
  AttackWorld world;
  auto model = BossBoard(114,
                         ", \"spawned_enemies\": [{\"Type\": 2, \"Tier\": 1}, "
                         "{\"Type\": 2, \"Tier\": 1}]");
  auto boss = ItemAt(*model, 4, 3);
  auto& vulture = dynamic_cast<level::BossVulture&>(*boss);
  auto turn = Ready<BossVultureComponent>(*model);
  using Phase = level::BossVulture::AttackPhases;
  std::vector<Phase> phases;
  for (int i = 0; i < 4; ++i) {
    Turn(world, *turn);
    // The phase is read after the turn, when the component has already moved on: the idle first
    // turn leaves it at Spawning, and the drops come in the second.
    phases.push_back(turn->Phase());
  }
  EXPECT_EQ(phases,
            (std::vector<Phase>{Phase::Spawning, Phase::Waiting, Phase::Waiting, Phase::Leaving}));
  EXPECT_EQ(CountOf(*model, ElementType::Guardian), 2);
  EXPECT_FALSE(vulture.IsTargetable());
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      auto& item = model->GetGeneralTile(row, column)->CurrentItem;
      if (item && item->ElementType() == ElementType::Guardian) {
        // Zero health is enough to bring the vulture back, although the guardians still stand on
        // their tiles.
        dynamic_cast<level::Enemy&>(*item).SetCurrentHealth(0);
      }
    }
  }
  Turn(world, *turn);
  EXPECT_EQ(turn->Phase(), Phase::Idle);
  EXPECT_TRUE(vulture.IsTargetable());
}

TEST(CatadragonTurn, TheNestHatchesInItsSecondTurnAndTheDragonSkipsThatTurn) {
  AttackWorld world;
  auto model = ReadyLevel(
      "legend Q item {\"unit_id\": 111, \"big_id\": 1}\nlegend U item {\"unit_id\": 112, "
      "\"big_id\": 2}\nlegend a item {\"unit_id\": 6, \"big_id\": 1}\nlegend b item "
      "{\"unit_id\": 6, \"big_id\": 2}\nlegend n zone {\"id\": 102, \"big_id\": 2, "
      "\"number\": [0]}\nmission KillAllEnemies global\nboard\n"
      " a Q R G b U\n a a B Y b b\n R G Bn Yn R G\n G B Y R G B\n Y R G B Y R\nend\n");
  // Recording starts before the components are made ready, because the event is sent while that
  // happens and not in a turn.
  auto moveFirst = world.Record<EnemyMoveFirstEvent>();
  auto nest = Ready<BossCatadragonNestComponent>(*model);
  auto dragon = Ready<BossCatadragonComponent>(*model);
  // Row 4, column 1 is the nest's tile, not the dragon's: the dragon's component claims it too.
  EXPECT_TRUE(dragon->IsUsingOnTile(*model->GetGeneralTile(4, 1)));
  EXPECT_EQ(moveFirst->size(), 1u);
  std::vector<size_t> barricades;
  std::vector<int> babies;
  for (int i = 0; i < 3; ++i) {
    // The nest goes before the dragon in each round, so the dragon can see in the same turn that
    // the nest has hatched and skip its own attack.
    Turn(world, *nest);
    Turn(world, *dragon);
    barricades.push_back(model->Barricades().size());
    babies.push_back(CountOf(*model, ElementType::CatadragonBaby));
  }
  EXPECT_EQ(babies, (std::vector<int>{0, 1, 1}));
  // The dragon puts up three barricades in the first turn, none in the second, when the baby
  // hatches, and three more in the third.
  EXPECT_EQ(barricades, (std::vector<size_t>{3, 3, 6}));
}

}  // namespace
}  // namespace battle

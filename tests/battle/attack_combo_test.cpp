/*
 * Runs the combo attacks on small boards drawn as text and checks how many strikes follow, who
 * makes them and what they deal. A test sets the buffs, builds a board, adds figures whose cells
 * are already emptied, starts recording events, and only then runs the combo to its end. The
 * world's event bus carries damage and banner events into the recorded lists, while the view logs
 * tell which unit attacked and on which frame. The top line of a board text is its highest row,
 * and the guardians stand in the rows below the figure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/attacks/matching_combo_component.h"
#include "battle_view/combo_events.h"
#include "battle_view/unit_view.h"
#include "battle_view/view_pool.h"
#include "drawn_battle.h"
#include "engine/scene.h"
#include "level/elements/active_effects.h"
#include "level/elements/element_events.h"

namespace battle {
namespace {

using level::ActiveEffect;
using level::ActiveEffectType;
using level::ColorType;
using level::MatchForm;
using testing::AttackWorld;
using testing::ItemAt;
using testing::ReadyBoard;

// Stands in for the player's effects. The first entry matching both type and colour is returned,
// so a second one for the same pair would never be seen.
class FakeBuffs : public level::IActiveEffectsSource {
 public:
  std::vector<ActiveEffect> Buffs;
  std::optional<ActiveEffect> TryGetActiveEffect(ActiveEffectType type, ColorType color) override {
    for (const ActiveEffect& buff : Buffs) {
      if (buff.Type == type && buff.UnitColor == color) return buff;
    }
    return std::nullopt;
  }
};

/// A world whose board services also hold the player's buffs.
class ComboWorld : public AttackWorld {
 public:
  // The services hold the address of Buffs, not a copy, so a test may add its buffs after the
  // world is built.
  ComboWorld()
      : _buffScope(level::BoardServices{.Bus = &Bus,
                                        .Economy = &Economy,
                                        .UserUnits = &Units,
                                        .Statistics = &Statistics,
                                        .ActiveEffects = &Buffs}) {
    // Health of 1000 outlasts the heaviest case here, seven strikes of 10 on one guardian, so no
    // target dies midway and changes the count.
    Economy.Global->_fightingData._defaultHealth = {1000, 1000, 1000, 1000, 1000};
  }
  FakeBuffs Buffs;

 private:
  // Must stay declared after Buffs: members are destroyed in reverse order, so the scope ends
  // while the object it points to still exists.
  level::BoardServicesScope _buffScope;
};

class ProbeCombo : public MatchingComboComponent {
 public:
  using MatchingComboComponent::MatchingComboComponent;
  // With a step of 100 the tests expect plain damage from the strikes; with 1 they expect crits,
  // seen as 20 instead of 10.
  void SetCritStep(int step) { _meleeCritStep = step; }
};

/// A figure on the first `count` cells of `row` whose units have already attacked and left.
MatchForm Spent(level::LevelModel& model, int row, int count, bool fromBooster = false) {
  // Needs a count of at least 1 and a unit on the first cell, since the centre and the colour are
  // both taken from there.
  MatchForm form;
  for (int column = 0; column < count; ++column) {
    form.AllTiles.push_back(model.GetGeneralTile(row, column));
  }
  form.Centre = form.AllTiles.front();
  // The colour has to be read before the loop below empties the cells. Once emptied, they offer no
  // unit that could join the combo from the board.
  form.Color = form.Centre->CurrentItem->ColorType();
  form.Damage = 10;
  form.FromBooster = fromBooster;
  for (level::Tile* tile : form.AllTiles) tile->CurrentItem = nullptr;
  return form;
}

// Keeps the order of the events, so a test can compare a main hit and the splash hits after it as
// one list.
std::vector<int> Strikes(const std::vector<level::DamageDealtEvent>& events) {
  std::vector<int> powers;
  for (const auto& event : events) powers.push_back(event.DamageCount);
  return powers;
}

struct SizeCase {
  const char* name;
  int size;
  float backupPower;  ///< 0: no Backup Attack buff
  bool fromBooster;
  int strikes;
};

// From 4 to 6 the number of attacks is the count less 3. At 7 the two ways of getting there
// differ: seven real units attack all, while 4 + 3 from the buff gives 7 - 3 = 4 single attacks.
const SizeCase kSizes[] = {
    {"3 units without a buff: no combo", 3, 0, false, 0},
    {"4 units: one more attack", 4, 0, false, 1},
    {"5 units: two", 5, 0, false, 2},
    {"6 units: three", 6, 0, false, 3},
    {"7 units: an attack on all, 7 attempts on the one target", 7, 0, false, 7},
    {"8 units: an attack on all", 8, 0, false, 7},
    {"3 units with a backup of 3 count 6: three attacks", 3, 3, false, 3},
    {"4 units with a backup of 3 count 7: four attacks, not all", 4, 3, false, 4},
    {"7 units with a backup of 3 count 10: no combo", 7, 3, false, 0},
    {"a booster's figure never combos", 4, 0, true, 0},
};

TEST(MatchingCombo, TheFiguresSizeAndTheBackupBuffDecideTheAttacks) {
  for (const SizeCase& c : kSizes) {
    // A new world for each case keeps buffs and recorded strikes from carrying over to the next
    // one.
    ComboWorld world;
    if (c.backupPower > 0) {
      world.Buffs.Buffs.push_back({.UnitColor = ColorType::Color1,
                                   .Type = ActiveEffectType::BackupAttack,
                                   .EffectPower = c.backupPower});
    }
    // The single guardian takes the hits in every case. Sizes below 8 leave some red units on the
    // top row; size 8 leaves none.
    auto model = ReadyBoard(" R R R R R R R R\n . . . . . . . .\n . . . g . . . .\n");
    model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 2, c.size, c.fromBooster));
    auto strikes = world.Record<level::DamageDealtEvent>();
    ProbeCombo combo(*model);
    combo.SetCritStep(100);
    auto run = combo.Run();
    ASSERT_TRUE(world.RunUntilDone(run)) << c.name;
    EXPECT_EQ(strikes->size(), static_cast<std::size_t>(c.strikes)) << c.name;
    for (int power : Strikes(*strikes)) EXPECT_EQ(power, 10) << c.name;
  }
}

// The first figure counts 3 + 3 = 6 and earns three attacks; the second stays at 3 and earns none.
// Buffing both would give six strikes.
TEST(MatchingCombo, ABackupBuffAddsItsUnitsToTheFirstFigureOfItsColourOnly) {
  ComboWorld world;
  world.Buffs.Buffs.push_back(
      {.UnitColor = ColorType::Color1, .Type = ActiveEffectType::BackupAttack, .EffectPower = 3});
  auto model = ReadyBoard(" R R R\n R R R\n . . .\n . g .\n");
  auto& forms = model->TemporaryDataContainer().MatchForms;
  forms.push_back(Spent(*model, 3, 3));
  forms.push_back(Spent(*model, 2, 3));
  auto strikes = world.Record<level::DamageDealtEvent>();
  ProbeCombo combo(*model);
  combo.SetCritStep(100);
  auto run = combo.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  EXPECT_EQ(strikes->size(), 3u);
}

TEST(MatchingCombo, BoardUnitsOfTheColourJoinRowByRowAndLeaveTheBoard) {
  ComboWorld world;
  auto model = ReadyBoard(" R R R R\n . G . .\n R . R .\n . . . g\n");
  world.Watch(*model);
  // ItemAt takes the column first and GetGeneralTile the row first: this unit is the one on tile
  // (1, 0) below.
  auto low = ItemAt(*model, 0, 1);
  auto right = ItemAt(*model, 2, 1);
  model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 3, 4));
  auto combos = world.Record<battle_view::CombosEvent>();
  ProbeCombo combo(*model);
  combo.SetCritStep(100);
  auto run = combo.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  // Both red units share row 1, so the one in the lower column is taken first. A figure of four
  // has a single attack to give, and the other unit keeps its cell.
  EXPECT_EQ(world.ViewOf(low).Count("attack"), 1);
  EXPECT_EQ(world.ViewOf(right).Count("attack"), 0);  // one attack for a figure of four
  EXPECT_FALSE(model->GetGeneralTile(1, 0)->CurrentItem);
  EXPECT_EQ(model->GetGeneralTile(1, 2)->CurrentItem, right);
  ASSERT_EQ(combos->size(), 1u);
  EXPECT_EQ(combos->front().Colors, std::vector<ColorType>{ColorType::Color1});
  // The banner comes 700 ms before the attack.
  EXPECT_EQ(world.ViewOf(low).Log[0].Frame, 42);
}

// Three spent units and a backup of 1 make exactly 4, which gives one attack, made by the red unit
// left in the bottom row.
TEST(MatchingCombo, BackupAttackersOnTheBoardShowTheirTrailFirstAndHideFromTheBannerAtFour) {
  ComboWorld world;
  world.Buffs.Buffs.push_back(
      {.UnitColor = ColorType::Color1, .Type = ActiveEffectType::BackupAttack, .EffectPower = 1});
  auto model = ReadyBoard(" R R R\n . . .\n R . g\n");
  world.Watch(*model);
  auto joining = ItemAt(*model, 0, 0);
  model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 2, 3));
  auto combos = world.Record<battle_view::CombosEvent>();
  ProbeCombo combo(*model);
  combo.SetCritStep(100);
  auto run = combo.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  EXPECT_TRUE(combos->empty());  // a buffed figure whose count is exactly four
  ASSERT_EQ(world.ViewOf(joining).Log.size(), 1u);
  // At 60 frames a second, 600 ms is 0.6 * 60 = 36 frames.
  EXPECT_EQ(world.ViewOf(joining).Log[0].Frame, 36);  // after the 600 ms trail, no banner
}

/// A unit view of the pool that records its attacks and where it was put.
class ExtraUnitView : public battle_view::UnitView {
 public:
  ExtraUnitView() : UnitView("StandardElement1") {}
  void SwitchOn() override {}
  void SwitchOff() override {}
  // Only the target is kept; no clip is played and the two float arguments are ignored.
  void StartAttack(glm::vec2 target, float, float) override { Attacks.push_back(target); }
  std::vector<glm::vec2> Attacks;
};

TEST(MatchingCombo, ExtraUnitsFlyInFromBesideTheStageAlternatelyAndLower) {
  ComboWorld world;
  engine::SceneManager scenes;
  engine::Node& board = scenes.AddLoaded("Board").Root().AddChild("Board");
  battle_view::ViewPool pool(board);
  std::vector<ExtraUnitView*> made;
  // The pool owns the views it gets from here. The raw pointers in the list serve only for looking
  // at them and must not be used after the pool is gone.
  pool.Register("StandardElement1", [&made] {
    auto view = std::make_unique<ExtraUnitView>();
    made.push_back(view.get());
    return view;
  });
  // All six red units belong to the figure, so none is left to join and the 6 - 3 = 3 attacks need
  // units from the pool.
  auto model = ReadyBoard(" R R R R R R\n . . . . . .\n . . . . . .\n . . g . . .\n");
  model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 3, 6));
  ProbeCombo combo(*model);
  combo.SetCritStep(100);
  auto run = combo.Run();
  // The views are placed as the attacks are queued: before the playback moves them.
  ASSERT_EQ(made.size(), 3u);
  const glm::vec3 centre{static_cast<float>(model->GetCenterTile()->IndexInMatrix.X),
                         static_cast<float>(model->GetCenterTile()->IndexInMatrix.Y), 0};
  // The first comes from 6 units left of the centre tile, the second from 6 units right, and the
  // third from the left again but half a unit lower.
  EXPECT_EQ(glm::vec2(made[0]->WorldPosition()), glm::vec2(centre.x - 6, centre.y));
  EXPECT_EQ(glm::vec2(made[1]->WorldPosition()), glm::vec2(centre.x + 6, centre.y));
  EXPECT_EQ(glm::vec2(made[2]->WorldPosition()), glm::vec2(centre.x - 6, centre.y - 0.5f));
  ASSERT_TRUE(world.RunUntilDone(run));
  for (const ExtraUnitView* view : made) {
    ASSERT_EQ(view->Attacks.size(), 1u);
    EXPECT_EQ(view->Attacks[0], glm::vec2(2, 0));
  }
  // All three views are free again after the run, so none stays lent out once its attack is over.
  EXPECT_EQ(pool.CountFree("StandardElement1"), 3u);
  EXPECT_EQ(combo.SpawnedCount(), 3);
}

// A backup of 3 brings the four units to 7, which is four single attacks; a backup of 4 brings
// them to 8, an attack on all with seven strikes.
TEST(MatchingCombo, ComboCritsIgnoreTheFiguresShareButAnAttackOnAllNeverCrits) {
  for (const bool attackAll : {false, true}) {
    ComboWorld world;
    world.Buffs.Buffs.push_back({.UnitColor = ColorType::Color1,
                                 .Type = ActiveEffectType::BackupAttack,
                                 .EffectPower = attackAll ? 4.0f : 3.0f});
    auto model = ReadyBoard(" R R R R\n . . . .\n . g . .\n");
    model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 2, 4));
    auto strikes = world.Record<level::DamageDealtEvent>();
    ProbeCombo combo(*model);
    combo.SetCritStep(1);
    auto run = combo.Run();
    ASSERT_TRUE(world.RunUntilDone(run));
    int crits = 0;
    // The base damage is 10, so a strike of 20 is counted as a crit.
    for (int power : Strikes(*strikes)) crits += power == 20 ? 1 : 0;
    if (attackAll) {
      EXPECT_EQ(strikes->size(), 7u);
      EXPECT_EQ(crits, 0);
    } else {
      EXPECT_EQ(strikes->size(), 4u);
      EXPECT_GE(crits, 2);  // a match attack of four could crit once
    }
  }
}

// The four units give one attack of 10, and each guardian next to its target then takes 3 * 10 =
// 30.
TEST(MatchingCombo, TheSplashBuffStrikesTheEightCellsAroundTheTargetWithItsPowerTimesTheBase) {
  ComboWorld world;
  world.Buffs.Buffs.push_back(
      {.UnitColor = ColorType::Color1, .Type = ActiveEffectType::SplashAttack, .EffectPower = 3});
  auto model = ReadyBoard(" R R R R\n g g . .\n g g g .\n");
  model->TemporaryDataContainer().MatchForms.push_back(Spent(*model, 2, 4));
  auto strikes = world.Record<level::DamageDealtEvent>();
  auto combos = world.Record<battle_view::CombosEvent>();
  ProbeCombo combo(*model);
  combo.SetCritStep(100);
  auto run = combo.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  // The extra unit strikes from the figure's centre (0, 2): the nearest guardian is (0, 1).
  // Around it lie (0, 0), (1, 0), (1, 1); (2, 0) is two cells away and is spared.
  EXPECT_EQ(Strikes(*strikes), (std::vector<int>{10, 30, 30, 30}));
  // Full health proves that the guardian in column 2 was not hit at all, which the list of strikes
  // alone would not tell.
  EXPECT_EQ(dynamic_cast<level::ITargetable&>(*ItemAt(*model, 2, 0)).CurrentHealth(), 1000);
  ASSERT_EQ(combos->size(), 1u);
  // The banner's data, kept by colour, must also name the buff that was at work in the combo.
  const auto& shown = combos->front().ComboPopupArgs.ColorData.at(ColorType::Color1);
  ASSERT_EQ(shown.ActiveActiveEffects.size(), 1u);
  EXPECT_EQ(shown.ActiveActiveEffects[0].Type, ActiveEffectType::SplashAttack);
}

}  // namespace
}  // namespace battle

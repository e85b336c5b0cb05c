/*
 * Plays booster uses from selection to effect on drawn boards, with a small helper sending the
 * events of the level's bar. Selecting makes the booster's component fill BoosterSelectedTiles and
 * lay highlight zones; a confirmed use passes through BoosterClickComponent, which announces the
 * start with the chosen tiles. The component's Run or Effect then makes match forms, strikes
 * targets or changes the board. Components listen on the shared bus from construction, so both
 * must exist before the events are sent, and tests unsubscribe them when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "attack_fixture.h"
#include "battle/boosters/booster_events.h"
#include "battle/boosters/color_bomb_components.h"
#include "battle/boosters/leader_boosters.h"
#include "battle/boosters/spell_boosters.h"
#include "battle/boosters/squad_boosters.h"
#include "battle/boosters/weapon_boosters.h"
#include "battle/setup/initialize_controller.h"
#include "battle_view/elements/special_element_views.h"
#include "board_views.h"
#include "core/events/battle_events.h"
#include "drawn_battle.h"
#include "engine/scene.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/overlays.h"
#include "level/elements/standard_element.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {
namespace {

using level::BoosterType;
using level::GridCell;
using Action = SelectingTargetEvent::SelectingActionType;
using Pointer = battle_view::ItemPointerEvent::PointerType;
using testing::AttackWorld;
using testing::ReadyBoard;

/// The bar's side of a use: select, point, confirm or cancel, as the level's bar sends them.
class Bar {
 public:
  Bar(core::EventAggregator& bus, level::LevelModel& model) : _bus(bus), _model(model) {}

  // Makes a fresh item for each selection and keeps it, so a later Confirm or Cancel names the
  // same object. Either one needs a Select first, since the item is null until then.
  level::BoosterItemPtr Select(BoosterType type) {
    _item = level::BoosterFactory::Create(type);
    Send(Action::Select);
    return _item;
  }
  void Point(Pointer type, GridCell cell) {
    battle_view::ItemPointerEvent event;
    event.Type = type;
    event.MapIndex = cell;
    _bus.SendEvent(event);
  }
  // Reads the tiles from the model at this moment, so it confirms whatever the component has
  // selected by now, including changes made by pointing.
  void Confirm() {
    SendBoosterConfirmation(_bus, _model.TemporaryDataContainer().BoosterSelectedTiles, _item);
  }
  void Cancel() { Send(Action::Cancel); }

 private:
  void Send(Action action) {
    SelectingTargetEvent event;
    event.ActionType = action;
    event.BoosterItem = _item;
    _bus.SendEvent(event);
  }

  core::EventAggregator& _bus;
  level::LevelModel& _model;
  level::BoosterItemPtr _item;
};

/// The whole-grid cells of the tiles.
std::vector<GridCell> Cells(const std::vector<level::Tile*>& tiles) {
  // Keeps the order of the tiles, which the comparisons rely on: several tests check which tile
  // comes first. Null tiles are not accepted.
  std::vector<GridCell> cells;
  for (const level::Tile* tile : tiles) cells.push_back(tile->IndexInMatrix);
  return cells;
}

/// A view per unit that knows its colour, as the colour bomb's pick asks the views.
class ColoredViews {
 public:
  explicit ColoredViews(level::LevelModel& model) {
    for (int row = 0; row < model.GHeight(); ++row) {
      for (int column = 0; column < model.GWidth(); ++column) {
        const auto& item = model.GetGeneralTile(row, column)->CurrentItem;
        if (!item) continue;
        // Each view is allocated on its own, so the pointer handed to the model stays valid while
        // the vector grows. This object must live as long as the model may ask for a view.
        _views.push_back(std::make_unique<View>(item->ColorType()));
        model.SetElementView(item->ElementID(), _views.back().get());
      }
    }
  }

 private:
  struct View : level::IView, battle_view::IUnitView {
    explicit View(level::ColorType color) : Color(color) {}
    level::ElementType UnitType() const override { return level::ElementType::Standard; }
    level::ColorType ElementColor() const override { return Color; }
    level::ColorType Color;
  };
  std::vector<std::unique_ptr<View>> _views;
};

// Counts zones rather than tiles, so a zone left behind by an earlier selection, or a second one
// on the same tile, changes the result.
int HighlightZones(level::LevelModel& model) {
  int count = 0;
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      for (const auto& zone : model.GetGeneralTile(row, column)->TileZones) {
        count += dynamic_cast<level::HighlightZone*>(zone.get()) ? 1 : 0;
      }
    }
  }
  return count;
}

TEST(BoosterEngine, PointerMovesTheCrossOnlyWhilePressedAndCancelRestoresTheBoard) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B Y\n Y g R G\n B R G Y\n");
  LeaderCrossBoosterComponent cross(*model);
  auto highlights = world.Record<core::BoosterHighlightChanged>();
  Bar bar(world.Bus, *model);
  // A reference to the live list, so each later check sees the current selection without fetching
  // it again.
  auto& selected = model->TemporaryDataContainer().BoosterSelectedTiles;

  bar.Select(BoosterType::LeaderCross);
  ASSERT_EQ(highlights->size(), 1u);
  EXPECT_TRUE(highlights->back().IsInitialHighlight);
  EXPECT_TRUE(highlights->back().CanApplyBooster);

  // Before the first press an Enter moves nothing.
  const std::vector<GridCell> initial = Cells(selected);
  bar.Point(Pointer::Enter, {0, 0});
  EXPECT_EQ(Cells(selected), initial);
  // An ignored Enter publishes no highlight either, so the count stays at the one sent by Select.
  EXPECT_EQ(highlights->size(), 1u);

  // Pressed at the bottom-left unit: its row and column, the guardian left out.
  bar.Point(Pointer::Down, {0, 0});
  // The cross lists the pressed row first, from left to right, and then the rest of the column
  // upwards, with the shared cell once: 4 + 2 = 6 tiles.
  EXPECT_EQ(Cells(selected),
            (std::vector<GridCell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}}));
  EXPECT_FALSE(highlights->back().IsInitialHighlight);
  // The guardian's cell is no target: the selection stays where it was.
  bar.Point(Pointer::Enter, {1, 1});
  EXPECT_EQ(selected.size(), 6u);
  // Releasing ends the dragging, so the Enter on (3, 2) is ignored even though a unit stands
  // there.
  bar.Point(Pointer::Up, {1, 1});
  bar.Point(Pointer::Enter, {3, 2});
  EXPECT_EQ(selected.front()->IndexInMatrix, (GridCell{0, 0}));
  // One zone per selected tile: moving the cross has taken away the zones of its initial place.
  EXPECT_EQ(HighlightZones(*model), 6);

  bar.Cancel();
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(HighlightZones(*model), 0);
  EXPECT_FALSE(cross.IsSelecting());
  cross.UnSubscribe();
}

TEST(BoosterEngine, ConfirmStartsAUseWhoseFiguresComeFromTheBooster) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B Y\n Y g R G\n B R G Y\n");
  LeaderGangBoosterComponent gang(*model);
  BoosterClickComponent click(nullptr, *model);
  GameState next = GameState::PlayerAction;
  click.TrySetResult = [&next](GameState state) { next = state; };
  auto used = world.Record<BoosterUsedEvent>();
  Bar bar(world.Bus, *model);

  bar.Select(BoosterType::LeaderGang);
  const size_t chosen = model->TemporaryDataContainer().BoosterSelectedTiles.size();
  bar.Confirm();
  const auto& forms = model->TemporaryDataContainer().MatchForms;
  // The gang makes a separate form of one tile for each chosen unit, unlike the colour bomb, which
  // gathers its units into a single form.
  ASSERT_EQ(forms.size(), chosen);
  for (const level::MatchForm& form : forms) {
    EXPECT_TRUE(form.FromBooster);
    EXPECT_EQ(form.AllTiles.size(), 1u);
  }
  ASSERT_EQ(used->size(), 1u);
  EXPECT_EQ(used->front().BoosterUsed, BoosterType::LeaderGang);
  EXPECT_EQ(HighlightZones(*model), 0);

  // The next pass of the player's turn ends it into the Match state, once.
  auto run = click.Run();
  EXPECT_EQ(next, GameState::Match);
  // Put back by hand so that a second result would be noticed: the first pass must have used up
  // the confirmed booster.
  next = GameState::PlayerAction;
  auto again = click.Run();
  EXPECT_EQ(next, GameState::PlayerAction);
  gang.UnSubscribe();
  click.UnSubscribe();
}

TEST(BoosterEngine, InitialTargetIsTheNearestUnitByTheOutwardSearch) {
  AttackWorld world;
  // The centre cell (2, 1) holds a guardian; its up neighbour is a unit.
  auto model = ReadyBoard(" g R g g g\n g g g g g\n g g g g g\n");
  RollingReinforcementsBoosterComponent rolling(*model);
  LeaderGangBoosterComponent gang(*model);
  Bar bar(world.Bus, *model);
  // The only unit is at (1, 2), one column left of the centre and one row above it, so the search
  // has to go beyond the centre cell to find a target.
  bar.Select(BoosterType::LeaderGang);
  const auto& selected = model->TemporaryDataContainer().BoosterSelectedTiles;
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.front()->IndexInMatrix, (GridCell{1, 2}));
  bar.Cancel();
  // The bus is shared with the second half, so these two stop listening before a component for
  // another board is made.
  rolling.UnSubscribe();
  gang.UnSubscribe();

  // No unit at all: one refusal and no zone.
  auto bare = ReadyBoard(" g g g\n g g g\n");
  RollingReinforcementsBoosterComponent none(*bare);
  // Recording starts here, so the count of one covers the refusal alone and not the earlier
  // selection.
  auto highlights = world.Record<core::BoosterHighlightChanged>();
  Bar other(world.Bus, *bare);
  other.Select(BoosterType::RollingReinforcements);
  ASSERT_EQ(highlights->size(), 1u);
  EXPECT_FALSE(highlights->back().CanApplyBooster);
  EXPECT_EQ(HighlightZones(*bare), 0);
  none.UnSubscribe();
}

TEST(BoosterEngine, RelayedCellsOffTheBoardAreDropped) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B\n Y R G\n");
  BoosterClickComponent click(nullptr, *model);
  auto starts = world.Record<BoosterStartUsingEvent>();
  level::BoosterClickEvent relayed;
  relayed.IsLocalEvent = false;
  relayed.BoosterItem = level::BoosterFactory::Create(BoosterType::ColorBomb);
  // On this board of 3 by 2, (9, 9) has no tile. The two valid cells must come through in their
  // sent order, without a null entry between them.
  relayed.TilePositions = {{0, 0}, {9, 9}, {2, 1}};
  world.Bus.SendEvent(relayed);
  ASSERT_EQ(starts->size(), 1u);
  EXPECT_EQ(Cells(starts->front().SelectedTiles), (std::vector<GridCell>{{0, 0}, {2, 1}}));
  EXPECT_FALSE(starts->front().IsLocalEvent);
  // For a colour bomb, the relayed tiles are also stored in the bomb's data, from which it takes
  // its units when it fires.
  EXPECT_EQ(model->ColorBombLevelData().UnitTiles.size(), 2u);
  click.UnSubscribe();
}

// The flag is set on the confirmation and has to survive two steps: the start of the use and the
// report made when the booster runs. A new world for each case keeps the recorded count at one.
TEST(BoosterEngine, AUseIsReportedAsItsOwnPlayers) {
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local use" : "rival's use");
    AttackWorld world;
    auto model = ReadyBoard(" R G B\n Y R G\n");
    model->ColorBombLevelData().MaxValue = 10;
    ManaBoostBoosterComponent mana(*model);
    BoosterClickComponent click(nullptr, *model);
    auto used = world.Record<BoosterUsedEvent>();
    level::BoosterClickEvent confirmed;
    confirmed.IsLocalEvent = local;
    confirmed.BoosterItem = level::BoosterFactory::Create(BoosterType::ManaBoost);
    world.Bus.SendEvent(confirmed);
    auto run = mana.Run();
    ASSERT_TRUE(world.RunUntilDone(run));
    ASSERT_EQ(used->size(), 1u);
    EXPECT_EQ(used->front().IsLocalEvent, local);
    mana.UnSubscribe();
    click.UnSubscribe();
  }
}

struct LightningCase {
  const char* name;
  float health;           ///< the lone guardian's
  std::vector<int> hits;  ///< the damage numbers it shows
};

// With a single enemy the chain keeps returning to it, each hit weaker by 10. The five hits add up
// to 150, so 1000 health outlasts them, while 50 health is gone after the first and the chain
// stops there.
TEST(ChainLightning, HitsFallByTheirFactorsOnALoneTarget) {
  const LightningCase cases[] = {
      {"survives every hit", 1000, {50, 40, 30, 20, 10}},
      {"killed by the first hit", 50, {50}},
  };
  for (const LightningCase& c : cases) {
    SCOPED_TRACE(c.name);
    AttackWorld world;
    auto model = ReadyBoard(" R G B\n R g B\n R G B\n");
    auto guardian = testing::ItemAt(*model, 1, 1);
    guardian->GetTarget()->SetCurrentHealth(static_cast<int>(c.health));
    world.Watch(*model);
    ChainLightningBoosterComponent lightning(*model);
    BoosterClickComponent click(nullptr, *model);
    Bar bar(world.Bus, *model);
    bar.Select(BoosterType::ChainLightning);
    // The booster picks its target on selection, with no pointing needed.
    EXPECT_EQ(Cells(model->TemporaryDataContainer().BoosterSelectedTiles),
              (std::vector<GridCell>{{1, 1}}));
    bar.Confirm();
    auto run = lightning.Run();
    ASSERT_TRUE(world.RunUntilDone(run));
    std::vector<int> shown;
    for (const testing::Shown& s : world.ViewOf(guardian).Log) {
      // The log also holds other things the view was asked to show, so only the hits are kept.
      if (s.What == "hit") shown.push_back(s.Damage);
    }
    EXPECT_EQ(shown, c.hits);
    lightning.UnSubscribe();
    click.UnSubscribe();
  }
}

TEST(ChainLightning, WithoutAnEnemyItCannotApply) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B\n Y R G\n");
  ChainLightningBoosterComponent lightning(*model);
  auto highlights = world.Record<core::BoosterHighlightChanged>();
  Bar(world.Bus, *model).Select(BoosterType::ChainLightning);
  ASSERT_EQ(highlights->size(), 1u);
  EXPECT_FALSE(highlights->front().CanApplyBooster);
  EXPECT_EQ(highlights->front().CantApplyReason, "boosterCantApplyNoEnemies");
  // A relayed use with no targets strikes nothing rather than reading a missing first target.
  auto effect = lightning.Effect();
  // The task is finished without a single step of the clock, so nothing was waited for.
  EXPECT_TRUE(effect.IsDone());
  lightning.UnSubscribe();
}

// With a maximum of 10 the boost adds 5.075. From 0 that gives 5.075; from 6 it would give 11.075,
// which is cut to 10. One filled event is expected per boost, carrying the final value.
TEST(ManaBoost, AddsAboutHalfTheChargeClampedToFull) {
  const std::pair<float, float> cases[] = {{0, 5.075f}, {6, 10}};
  for (const auto& [before, after] : cases) {
    AttackWorld world;
    auto model = ReadyBoard(" R G B\n Y R G\n");
    model->ColorBombLevelData().MaxValue = 10;
    model->ColorBombLevelData().SetValue(before);
    ManaBoostBoosterComponent mana(*model);
    auto filled = world.Record<core::ColorBombFilledEvent>();
    auto effect = mana.Effect();
    ASSERT_TRUE(world.RunUntilDone(effect));
    EXPECT_FLOAT_EQ(model->ColorBombLevelData().Value(), after);
    ASSERT_EQ(filled->size(), 1u);
    EXPECT_FLOAT_EQ(filled->front().CurrentValue, after);
    mana.UnSubscribe();
  }
}

TEST(Poison, ArmsTheirOwnKindOfUnitForThreeTurns) {
  AttackWorld world;
  // Colours 1, 2 and 6 fight up close; 3, 4 and 5 from afar. The boxed knight gets nothing.
  auto model = ReadyBoard(" R G B Y P O\n R Rb g Y G B\n");
  auto knight = testing::ItemAt(*model, 0, 0);
  // The knight already carries a poison weapon with one turn left, to show that a second dose
  // renews the overlay instead of adding another.
  auto weapon = std::make_shared<level::PoisonWeaponOverlay>();
  weapon->Turns = 1;
  knight->AddOverlay(weapon);
  PoisonSwordsBoosterComponent swords(*model);
  PoisonArrowsBoosterComponent arrows(*model);
  // The clock is never stepped in this test, so the units must be armed before the effect first
  // waits.
  auto run = swords.Effect();

  // Takes column then row, as ItemAt does, which is the reverse of GetGeneralTile.
  const auto armed = [&](int column, int row) {
    return level::EffectResolverUtil::GetItemOverlay<level::PoisonWeaponOverlay>(
        *testing::ItemAt(*model, column, row));
  };
  EXPECT_EQ(weapon->Turns, 3);
  EXPECT_EQ(knight->ElementOverlays().size(), 1u);
  EXPECT_TRUE(armed(0, 1) && armed(1, 1) && armed(5, 1) && armed(4, 0));
  // Three ranged units of the upper row, the ranged one at (3, 0) and the boxed one at (1, 0) stay
  // unarmed by the swords.
  EXPECT_FALSE(armed(2, 1) || armed(3, 1) || armed(4, 1) || armed(3, 0) || armed(1, 0));
  auto shots = arrows.Effect();
  EXPECT_TRUE(armed(2, 1) && armed(3, 1) && armed(4, 1) && armed(3, 0) && armed(5, 0));
  swords.UnSubscribe();
  arrows.UnSubscribe();
}

TEST(SurpriseSkirmish, PicksEveryUnitOnceWhenThereAreFewAndRefusesWithoutOne) {
  AttackWorld world;
  auto model = ReadyBoard(" R g g\n g g B\n g Y g\n");
  world.Watch(*model);
  SurpriseSkirmishBoosterComponent skirmish(*model);
  auto highlights = world.Record<core::BoosterHighlightChanged>();
  Bar bar(world.Bus, *model);
  bar.Select(BoosterType::SurpriseSkirmish);
  std::vector<GridCell> picks = Cells(model->TemporaryDataContainer().BoosterSelectedTiles);
  // The picks are random, so they are sorted by column and then row before comparing. A unit
  // picked twice would make the list longer and fail the check.
  std::sort(picks.begin(), picks.end(),
            [](GridCell a, GridCell b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  EXPECT_EQ(picks, (std::vector<GridCell>{{0, 2}, {1, 0}, {2, 1}}));
  EXPECT_TRUE(highlights->back().CanApplyBooster);
  bar.Cancel();
  EXPECT_EQ(HighlightZones(*model), 0);
  skirmish.UnSubscribe();

  auto bare = ReadyBoard(" g g\n g g\n");
  SurpriseSkirmishBoosterComponent none(*bare);
  Bar(world.Bus, *bare).Select(BoosterType::SurpriseSkirmish);
  // The first component no longer listens, so the last highlight recorded is the refusal for the
  // board without units.
  EXPECT_FALSE(highlights->back().CanApplyBooster);
  none.UnSubscribe();
}

TEST(ColorBomb, ACancelledPickDoesNotRideAlongAndTheEmptyingEndsWithTheBattle) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B\n R Y R\n");
  // The pick reads colours from the views, not from the elements, so they must be registered
  // before the bomb is selected.
  ColoredViews views(*model);
  ColorBombSelectComponent bomb(*model);
  level::ColorBombData& data = model->ColorBombLevelData();
  // Starts full so that any emptying would be visible in the last check.
  data.SetValue(static_cast<float>(data.MaxValue));

  // The pick takes every unit of the first unit's colour; a cancel drops them.
  Bar bar(world.Bus, *model);
  bar.Select(BoosterType::ColorBomb);
  // The first unit, at (0, 0), is red, so the pick takes the three reds, row by row from the
  // bottom.
  EXPECT_EQ(Cells(bomb.ColorBombTiles()), (std::vector<GridCell>{{0, 0}, {2, 0}, {0, 1}}));
  bar.Cancel();
  EXPECT_TRUE(bomb.ColorBombTiles().empty());

  // Fired, then the battle ends before the player's next turn: the charge stays as it was.
  auto fired = bomb.Effect();
  // Firing leaves the emptying to a later PlayerAction event; unsubscribing has to drop that
  // pending step too, or the event below would still clear the charge.
  bomb.UnSubscribe();
  GameStateChangedEvent playerTurn;
  playerTurn.State = GameState::PlayerAction;
  world.Bus.SendEvent(playerTurn);
  EXPECT_FLOAT_EQ(data.Value(), static_cast<float>(data.MaxValue));
}

TEST(ColorBomb, FiredItMakesOneFigureOfItsColourWithoutTheUnitsThatLeftMeanwhile) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B\n R Y R\n");
  ColoredViews views(*model);
  ColorBombSelectComponent bomb(*model);
  BoosterClickComponent click(nullptr, *model);
  Bar bar(world.Bus, *model);
  bar.Select(BoosterType::ColorBomb);
  bar.Confirm();
  // Held before the bomb runs, because the form's colour and damage are compared with this unit's
  // afterwards.
  const auto first =
      std::dynamic_pointer_cast<level::StandardElement>(model->GetGeneralTile(0, 0)->CurrentItem);
  ASSERT_TRUE(first);

  // Run stops at its first wait with the three reds marked for use. The one at (2, 0) is then
  // removed, so the bomb must look at the tiles again before it builds the form.
  auto run = bomb.Run();
  // A taken unit is struck off the board while the bomb marks its units.
  model->GetGeneralTile(0, 2)->CurrentItem = nullptr;
  ASSERT_TRUE(world.RunUntilDone(run));

  const std::vector<level::MatchForm>& forms = model->TemporaryDataContainer().MatchForms;
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(Cells(forms[0].AllTiles), (std::vector<GridCell>{{0, 0}, {0, 1}}));
  EXPECT_EQ(forms[0].Centre, model->GetGeneralTile(0, 0));
  EXPECT_TRUE(forms[0].FromBooster);
  EXPECT_EQ(forms[0].Color, first->ColorType());
  EXPECT_EQ(forms[0].Damage, level::DamageCalculator::GetDamage(*first));
  EXPECT_TRUE(level::EffectResolverUtil::GetItemOverlay<level::ColorBombOverlay>(*first));
  EXPECT_TRUE(model->ColorBombLevelData().IsColorBombTurn);
  // The stored tiles are cleared after firing, so the next use cannot inherit them.
  EXPECT_TRUE(model->ColorBombLevelData().UnitTiles.empty());
  bomb.UnSubscribe();
  click.UnSubscribe();
}

TEST(ColorBomb, TheEmptyingComesWithThePlayersNextTurn) {
  AttackWorld world;
  auto model = ReadyBoard(" R G B\n Y R G\n");
  ColorBombSelectComponent bomb(*model);
  level::ColorBombData& data = model->ColorBombLevelData();
  data.SetValue(static_cast<float>(data.MaxValue));
  auto fired = bomb.Effect();
  GameStateChangedEvent match;
  match.State = GameState::Match;
  world.Bus.SendEvent(match);
  // Entering Match leaves the charge above zero; only the PlayerAction event sent next brings it
  // to 0.
  EXPECT_GT(data.Value(), 0);
  GameStateChangedEvent playerTurn;
  playerTurn.State = GameState::PlayerAction;
  world.Bus.SendEvent(playerTurn);
  EXPECT_FLOAT_EQ(data.Value(), 0);
  bomb.UnSubscribe();
}

// The stage starts at column 3, so its column 1 is 3 + 1 = 4, where the guardian stands. Using the
// stage's number on the whole grid would aim at column 1, which holds no enemy, and the guardian
// would show no hit.
TEST(ArrowsRain, EachStageColumnShootsItsOwnWholeGridColumn) {
  AttackWorld world;
  // The stage is the right half of the board: its column 1 is the board's column 4.
  auto model = testing::ReadyLevel(
      "mission KillAllEnemies global\nstage 3 0 6 2\nboard\n R G B R g B\n R G B Y R G\nend\n");
  auto guardian = testing::ItemAt(*model, 4, 1);
  world.Watch(*model);
  ArrowsRainBoosterComponent arrows(*model);
  BoosterClickComponent click(nullptr, *model);
  Bar bar(world.Bus, *model);
  bar.Select(BoosterType::ArrowsRain);
  EXPECT_EQ(Cells(model->TemporaryDataContainer().BoosterSelectedTiles),
            (std::vector<GridCell>{{4, 1}}));
  bar.Confirm();
  auto run = arrows.Run();
  ASSERT_TRUE(world.RunUntilDone(run));
  EXPECT_EQ(world.ViewOf(guardian).Count("hit"), 1);
  arrows.UnSubscribe();
  click.UnSubscribe();
}

// Runs the whole state machine, unlike the tests above, so that the order of states after a
// booster can be seen. The use must lead into Match and back to the player without passing through
// BotAction, and the count of turns must not change.
TEST(BoosterEngine, AUseInTheBattleSpendsNoMoveAndTheEnemiesSkipTheirTurn) {
  AttackWorld world;
  auto model = level::testing::DrawLevel(
      "moves 20\nmission KillAllEnemies global\nchances R G B Y\nboard\n R R g G\n G B R B\n Y G R "
      "Y\n"
      " Rs Gs Bs Ys\nend\n");
  testing::TestMachine machine;
  auto states = world.RecordStates();
  auto running = machine.Start(model.get(), 1, 7);
  world.SendStart();
  world.Advance(2);
  ASSERT_EQ(states->back(), "PlayerAction");
  // A guardian that outlives the strikes, so that the level goes on.
  testing::ItemAt(*model, 2, 3)->GetTarget()->SetCurrentHealth(1000);
  const int moves = model->LooseProvider().TurnsCount;
  // Cleared so that the first name recorded from here on is the state entered after the
  // confirmation.
  states->clear();

  Bar bar(world.Bus, *model);
  bar.Select(BoosterType::LeaderCross);
  bar.Confirm();
  world.Advance(6);
  ASSERT_FALSE(states->empty());
  EXPECT_EQ(states->front(), "Match");
  EXPECT_EQ(states->back(), "PlayerAction");
  EXPECT_EQ(std::count(states->begin(), states->end(), "BotAction"), 0);
  EXPECT_EQ(model->LooseProvider().TurnsCount, moves);
  machine.UnSubscribe();
  world.Frame();
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST(BarrelBarrage, EachBarrelStandsOnTheBoardWithOneView) {
  testing::AttackWorld world;
  testing::BoardViews views;
  auto model = level::testing::DrawBoard(" R G B\n G B R\n");
  InitializeController::Initialize(*model, 1, 3);
  BarrelBarrageBoosterComponent barrels(*model);

  // The start event is built by hand, which skips the bar and the click component and lets the
  // test name the two tiles itself.
  BoosterStartUsingEvent start;
  start.BoosterItem = level::BoosterFactory::Create(level::BoosterType::BarrelBarrage);
  start.IsLocalEvent = false;
  start.SelectedTiles = {model->GetGeneralTile(0, 0), model->GetGeneralTile(0, 1)};
  world.Bus.SendEvent(start);
  auto effect = barrels.Effect();

  int shown = 0;
  // Walks every node below the board and counts the active barrel views. The count catches a
  // surplus view that looking up each element's own view would miss, and inactive views are left
  // out.
  std::vector<engine::Node*> open{&views.Board};
  while (!open.empty()) {
    engine::Node* node = open.back();
    open.pop_back();
    if (dynamic_cast<battle_view::FireworksElementView*>(node) && node->IsActiveSelf()) ++shown;
    for (engine::Node* child : node->Children()) open.push_back(child);
  }
  EXPECT_EQ(shown, 2);
  for (const GridCell cell : {GridCell{0, 0}, GridCell{1, 0}}) {
    // The cells are written as column and row, so they are swapped for GetGeneralTile.
    const level::Tile& tile = *model->GetGeneralTile(cell.Y, cell.X);
    ASSERT_EQ(tile.CurrentItem->ElementType(), level::ElementType::Fireworks);
    EXPECT_NE(model->GetView<battle_view::FireworksElementView>(tile.CurrentItem->ElementID()),
              nullptr);
  }
  barrels.UnSubscribe();
}

}  // namespace
}  // namespace battle

/*
 * Drives the click and autoplay components directly through the event bus and their Run passes,
 * with no state machine around them. A tap or an autoplay press arrives as an event, is held by
 * the component, and takes effect in a later Run, which reports back through further events or
 * TrySetResult. The autoplay tests share a bench that records these outputs, and they step the
 * clock by hand to see what happens at once and what waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "battle/loop/battle_services.h"
#include "battle/moves/autoplay_component.h"
#include "battle/moves/click_component.h"
#include "battle/moves/move_events.h"
#include "battle_fixture.h"
#include "drawn_battle.h"
#include "level/boosters/booster_item.h"
#include "moves_fixture.h"

namespace battle {
namespace {

using level::GridCell;
using testing::BattleWorld;
using testing::ReadyBoard;
using testing::RecordedViews;

TEST(Click, TheLatestTapIsPublishedOnTheNextPass) {
  BattleWorld world;
  auto model = ReadyBoard(" R G\n");
  ClickComponent click(*model);
  engine::Owner listener;
  std::vector<level::Tile*> clicked;
  world.Bus.Add<PlayerClickEvent>(listener,
                                  [&](PlayerClickEvent& e) { clicked.push_back(e.ClickedTile); });
  auto tap = [&](GridCell at) {
    battle_view::ItemClickEvent event;
    event.MapIndex = at;
    world.Bus.SendEvent(event);
  };

  tap({0, 0});  // made during the enemies' turn: waits for the player's
  click.Run();
  EXPECT_TRUE(clicked.empty());
  click.StartRun();
  tap({1, 0});
  click.Run();
  // Two passes follow one tap, yet one event is expected: publishing a tap uses it up.
  click.Run();
  EXPECT_EQ(clicked, (std::vector<level::Tile*>{model->GetGeneralTile(0, 1)}));
  EXPECT_TRUE(model->GetGeneralTile(0, 1)->CurrentItem->IsClicked());
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->CurrentItem->IsClicked());

  tap({5, 5});  // outside the stage
  click.Run();
  // A tap off the board is still published, with a null tile, so listeners must check ClickedTile
  // before using it.
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[1], nullptr);
}

// Keeps the confirmed items in order instead of applying them, so a test can compare them with the
// items selected.
class RecordingBoosters : public IBoostersController {
 public:
  std::vector<std::shared_ptr<level::BoosterItem>> Confirmed;
  void ConfirmBoosterUse(std::shared_ptr<level::BoosterItem> item) override {
    Confirmed.push_back(std::move(item));
  }
};

/// The autoplay on a board with a line to make, every event it sends recorded.
struct AutoplayBench {
  AutoplayBench()
      : model(ReadyBoard(" R G R R\n")),
        views(*model),
        scope(BattleServices{.Boosters = &boosters}),
        autoplay(*model, model->LooseProvider()) {
    // With zero turns a pass reports the loss instead of playing, so the bench starts with some
    // left.
    model->LooseProvider().TurnsCount = 5;
    autoplay.TrySetResult = [this](GameState state) { result = state; };
    world.Bus.Add<InputBlockerEvent>(
        listener, [this](InputBlockerEvent& e) { blocked.push_back(e.IsBlocked); });
    world.Bus.Add<PlayerSwipedEvent>(listener, [this](PlayerSwipedEvent&) { ++swipes; });
    world.Bus.Add<SelectingTargetEvent>(
        listener, [this](SelectingTargetEvent& e) { selected.push_back(e.BoosterItem); });
    // The hint's move: the unit on (0, 0) steps right onto (1, 0).
    model->TemporaryDataContainer().Tip =
        level::TipElement{.ElementMapIndex = GridCell{1, 0}, .Direction = {1, 0}, .MatchCount = 3};
  }
  void Press() { world.Bus.SendEvent(AutoplayClickedEvent{}); }

  // Member order matters: the world comes first because the board needs its bus, and boosters
  // precede scope, which stores their address. Destruction runs backwards, so autoplay goes before
  // everything it refers to.
  BattleWorld world;
  std::unique_ptr<level::LevelModel> model;
  RecordedViews views;
  RecordingBoosters boosters;
  BattleServicesScope scope;
  AutoPlayComponent autoplay;
  engine::Owner listener;
  std::optional<GameState> result;
  std::vector<bool> blocked;
  std::vector<std::shared_ptr<level::BoosterItem>> selected;
  int swipes = 0;
};

// Swapping (0, 0) with (1, 0) turns R G R R into G R R R, a line of three. The view starts moving
// inside Run itself, but the task ends only once the clock has advanced.
TEST(Autoplay, PlaysTheHintsMove) {
  AutoplayBench bench;
  auto& red = *bench.views.At(0, 0);
  bench.Press();
  auto run = bench.autoplay.Run();
  EXPECT_EQ(red.Moves, (std::vector<glm::vec3>{{1, 0, 0}}));
  EXPECT_FALSE(run.IsDone());
  bench.world.Advance(0.25);
  ASSERT_TRUE(run.IsDone());
  EXPECT_EQ(bench.model->GetGeneralTile(0, 1)->CurrentItem->ColorType(), level::ColorType::Color1);
  EXPECT_EQ(bench.result, GameState::Match);
  EXPECT_EQ(bench.swipes, 1);
  EXPECT_FALSE(bench.model->TemporaryDataContainer().Tip.ElementMapIndex);
  // Its figures count as automatic: no unit is marked as swiped.
  EXPECT_FALSE(bench.model->GetGeneralTile(0, 1)->CurrentItem->IsSwiped());
}

// The bench's hint is still set here, so zero swipes shows that a full bomb takes precedence. The
// item is selected at once and confirmed between 0.4 and 0.6 seconds later.
TEST(Autoplay, FiresAFullColourBombInsteadOfTheSwap) {
  AutoplayBench bench;
  auto& bomb = bench.model->ColorBombLevelData();
  bomb.SetValue(static_cast<float>(bomb.MaxValue));
  bench.Press();
  auto run = bench.autoplay.Run();
  ASSERT_EQ(bench.selected.size(), 1u);
  EXPECT_EQ(bench.selected[0]->Type(), level::BoosterType::ColorBomb);
  bench.world.Advance(0.4);
  EXPECT_TRUE(bench.boosters.Confirmed.empty());
  bench.world.Advance(0.2);
  ASSERT_TRUE(run.IsDone());
  // These are vectors of shared pointers, so equality means the very same item was selected and
  // confirmed.
  EXPECT_EQ(bench.boosters.Confirmed, bench.selected);
  EXPECT_EQ(bench.result, GameState::Match);
  EXPECT_EQ(bench.swipes, 0);
}

TEST(Autoplay, TogglesAndStopsWithTheMoves) {
  AutoplayBench bench;
  bench.Press();
  bench.Press();
  EXPECT_EQ(bench.blocked, (std::vector<bool>{true, false}));
  auto off = bench.autoplay.Run();
  EXPECT_TRUE(off.IsDone());
  EXPECT_FALSE(bench.result);

  // Switched on, but no hint: nothing this pass.
  bench.Press();
  bench.model->TemporaryDataContainer().Tip = {};
  bench.autoplay.Run();
  EXPECT_FALSE(bench.result);

  // No moves left: the loss, and the input unblocked, whether autoplay was on or not.
  bench.model->LooseProvider().TurnsCount = 0;
  bench.autoplay.Run();
  EXPECT_EQ(bench.result, GameState::Loose);
  EXPECT_FALSE(bench.autoplay.IsAutoPlaying());
  EXPECT_EQ(bench.blocked.back(), false);

  // Released at the tear-down.
  bench.autoplay.UnSubscribe();
  // The loss has already switched autoplay off, so a press that still got through would switch it
  // on and show here.
  bench.Press();
  EXPECT_FALSE(bench.autoplay.IsAutoPlaying());
}

}  // namespace
}  // namespace battle

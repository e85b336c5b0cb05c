/*
 * Plays swipes on small drawn levels and checks which ones become a move. A bench puts a gesture
 * on the event bus, one run of the swipe component takes it up, and the outcome is read from the
 * model, from the recorded views and from the events sent back. The gesture has to be sent before
 * the run that is to play it, and only between the start and the end of the component's state.
 * Refused, matchless, valid and rival swipes differ in which of these traces they leave.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "battle/moves/move_events.h"
#include "battle/moves/swipe_component.h"
#include "battle_fixture.h"
#include "core/game_mode_utils.h"
#include "drawn_battle.h"
#include "level/pvp/pvp_game_data.h"
#include "moves_fixture.h"

namespace battle {
namespace {

using level::GridCell;
using testing::BattleWorld;
using testing::IdleMachine;
using testing::ReadyLevel;
using testing::RecordedViews;

constexpr GridCell kRight{1, 0};
constexpr GridCell kLeft{-1, 0};
constexpr GridCell kUp{0, 1};

/// One swipe component on a drawn level, alive in its state, with every event it sends recorded.
struct SwipeBench {
  // Members are built in the order they are declared, so the model and the machine stand before
  // the swipe component that is bound to both, and are destroyed after it.
  explicit SwipeBench(const std::string& body)
      : model(ReadyLevel("mission KillAllEnemies global\n" + body)),
        views(*model),
        swipe(*model, machine) {
    // The result stays empty until the component asks for another state, so an empty result later
    // means that the turn goes on.
    swipe.TrySetResult = [this](GameState state) { result = state; };
    swipe.StartRun();
    world.Bus.Add<PlayerSwipedEvent>(listener,
                                     [this](PlayerSwipedEvent& e) { swiped.push_back(e); });
    world.Bus.Add<level::ValidSwipeStartEvent>(
        listener, [this](level::ValidSwipeStartEvent& e) { relayed.push_back(e); });
  }

  // With isLocal false the gesture stands for a rival's replayed move, which follows other rules
  // for sliding, relaying and turns.
  void Gesture(GridCell from, GridCell direction, bool isLocal = true) {
    level::SwipeGesturedEvent gesture;
    gesture.MapIndex = from;
    gesture.Direction = direction;
    gesture.IsLocalEvent = isLocal;
    world.Bus.SendEvent(gesture);
  }
  /// One pass of the player's turn, played to its end.
  void Pass() {
    // Half a second covers a slide over and back. A run that finds no gesture to play must be done
    // by then as well.
    auto run = swipe.Run();
    world.Advance(0.5);
    EXPECT_TRUE(run.IsDone());
  }
  // Takes the column first, while the model's tile lookup takes the row first. An empty tile gives
  // None instead of reading through a null item.
  level::ColorType ColorAt(int column, int row) {
    const auto& item = model->GetGeneralTile(row, column)->CurrentItem;
    return item ? item->ColorType() : level::ColorType::None;
  }

  BattleWorld world;
  std::unique_ptr<level::LevelModel> model;
  RecordedViews views;
  IdleMachine machine;
  SwipeComponent swipe;
  engine::Owner listener;
  std::optional<GameState> result;
  std::vector<PlayerSwipedEvent> swiped;
  std::vector<level::ValidSwipeStartEvent> relayed;
};

// The body holds whole level lines, not only the board, because one case needs a barrier line
// after it.
struct Refused {
  const char* name;
  const char* body;
  GridCell from;
  GridCell direction;
};

// Most of these boards would match if the unit could move: in "R G R R" a swipe right gives "G R R
// R". So the refusal comes from the obstacle and not from a missing match.
const Refused kRefused[] = {
    {"towards a wall", "board\n R # R R\nend\n", {0, 0}, kRight},
    {"towards a gap", "board\n R _ R R\nend\n", {0, 0}, kRight},
    {"off the stage", "board\n R G R R\nend\n", {0, 0}, kLeft},
    {"across a barricade", "board\n R G R R\nend\nmountain 0 0 1 0\n", {0, 0}, kRight},
    {"onto an enemy", "board\n R g R R\nend\n", {0, 0}, kRight},
    {"from an empty tile", "board\n . R\nend\n", {0, 0}, kRight},
};

TEST(Swipe, RefusedSwipesChangeNothing) {
  for (const Refused& c : kRefused) {
    SwipeBench bench(c.body);
    // The item itself is kept, not its colour, so a swap with another unit of the same colour
    // would be noticed too.
    const auto before = bench.model->GetGeneralTile(c.from.Y, c.from.X)->CurrentItem;
    bench.Gesture(c.from, c.direction);
    bench.Pass();
    EXPECT_EQ(bench.model->GetGeneralTile(c.from.Y, c.from.X)->CurrentItem, before) << c.name;
    EXPECT_FALSE(bench.result) << c.name;
    EXPECT_TRUE(bench.swiped.empty()) << c.name;
    // The empty start tile has no unit whose moves could be looked up. For the others an empty
    // list means that the unit did not even start to slide, unlike a swipe that finds no match.
    if (before) EXPECT_TRUE(bench.views.At(c.from.X, c.from.Y)->Moves.empty()) << c.name;
  }
}

TEST(Swipe, ASwipeOntoAScoutIsRefusedWithItsRejection) {
  SwipeBench bench("board\n R x\nend\n");
  bench.Gesture({0, 0}, kRight);
  bench.Pass();
  // The rejection is counted on the view at column 1, the unit swiped onto, and not on the one
  // that was to move.
  EXPECT_EQ(bench.views.At(1, 0)->Rejections, 1);
  EXPECT_EQ(bench.ColorAt(0, 0), level::ColorType::Color1);
}

TEST(Swipe, ABadSwipeSlidesBackAndCostsNothing) {
  SwipeBench bench("board\n R G B\nend\n");
  auto& red = *bench.views.At(0, 0);
  bench.Gesture({0, 0}, kRight);
  auto run = bench.swipe.Run();
  bench.world.Advance(0.25);
  EXPECT_FALSE(run.IsDone());  // slid over, then slides back and waits again
  bench.world.Advance(0.25);
  EXPECT_TRUE(run.IsDone());
  // Two moves are recorded, one to the neighbour's place and one home again. The model must end as
  // it began, with red at column 0 and no swiped mark left on it.
  EXPECT_EQ(red.Moves, (std::vector<glm::vec3>{{1, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(bench.ColorAt(0, 0), level::ColorType::Color1);
  EXPECT_FALSE(bench.model->GetGeneralTile(0, 0)->CurrentItem->IsSwiped());
  EXPECT_TRUE(bench.swiped.empty());
  EXPECT_TRUE(bench.relayed.empty());
  EXPECT_FALSE(bench.result);
}

// Holds only the rows of the board; the test adds the "board" and "end" lines around them.
struct Valid {
  const char* name;
  const char* board;
  GridCell from;
  GridCell direction;
  int matched;
  level::ColorType color;
};

// The colour expected is that of the unit pushed back to the start tile, here green although three
// reds match, and the mover's own when the target was empty. In the last case the swap makes "R R
// R" above "G G G", so six tiles count.
const Valid kValid[] = {
    {"a line of three", " R G R R\n", {0, 0}, kRight, 3, level::ColorType::Color2},
    {"into an empty tile", " R . R R\n", {0, 0}, kRight, 3, level::ColorType::Color1},
    {"two lines count their distinct tiles",
     " G R R\n R G G\n",
     {0, 0},
     kUp,
     6,
     level::ColorType::Color2},
};

TEST(Swipe, AValidSwipeIsTheMove) {
  for (const Valid& c : kValid) {
    SwipeBench bench(std::string("board\n") + c.board + "end\n");
    bench.Gesture(c.from, c.direction);
    bench.Pass();
    EXPECT_EQ(bench.result, GameState::Match) << c.name;
    // An assertion that stops the test, since the next lines read the first element.
    ASSERT_EQ(bench.swiped.size(), 1u) << c.name;
    EXPECT_EQ(bench.swiped[0].CatsMatched, c.matched) << c.name;
    EXPECT_EQ(bench.swiped[0].CatColor, c.color) << c.name;
    ASSERT_EQ(bench.relayed.size(), 1u) << c.name;
    EXPECT_EQ(bench.relayed[0].MapIndex, c.from) << c.name;
    EXPECT_EQ(bench.relayed[0].Direction, c.direction) << c.name;
    const GridCell to{c.from.X + c.direction.X, c.from.Y + c.direction.Y};
    EXPECT_TRUE(bench.model->GetGeneralTile(to.Y, to.X)->CurrentItem->IsSwiped()) << c.name;
  }
  // The start tile is left empty when the unit moved into a free tile.
  SwipeBench bench("board\n R . R R\nend\n");
  bench.Gesture({0, 0}, kRight);
  bench.Pass();
  EXPECT_TRUE(bench.model->GetGeneralTile(0, 0)->Empty());
}

// The lower row is row 0, so the first swipe turns "B Y B B" into "Y B B B" and leaves yellow,
// Color4, at its start.
TEST(Swipe, OneGestureAtATime) {
  SwipeBench bench("board\n R G R R\n B Y B B\nend\n");
  bench.Gesture({0, 0}, kRight);
  auto run = bench.swipe.Run();
  bench.Gesture({0, 1}, kRight);  // while the first slides: dropped
  bench.world.Advance(0.5);
  ASSERT_TRUE(run.IsDone());
  // A further run shows that the gesture sent during the slide was not put in a queue: the count
  // stays at one.
  bench.Pass();
  EXPECT_EQ(bench.swiped.size(), 1u);
  EXPECT_EQ(bench.ColorAt(0, 0), level::ColorType::Color4);  // the first swap was made
  EXPECT_EQ(bench.ColorAt(0, 1), level::ColorType::Color1);  // the second never was
}

TEST(Swipe, GesturesThatAreNotTaken) {
  {
    // The relayed event is a class of its own on the bus: it is never taken as a gesture.
    SwipeBench bench("board\n R G R R\nend\n");
    level::ValidSwipeStartEvent relay;
    relay.MapIndex = {0, 0};
    relay.Direction = kRight;
    bench.world.Bus.SendEvent(relay);
    bench.Pass();
    // The bench itself listens for the relayed type and would record this event in any case, so
    // the swiped list is the one that tells.
    EXPECT_TRUE(bench.swiped.empty());
  }
  {
    // Aiming a booster: swipes wait until the aim is confirmed or cancelled.
    SwipeBench bench("board\n R G R R\nend\n");
    SelectingTargetEvent selecting;
    selecting.ActionType = SelectingTargetEvent::SelectingActionType::Select;
    bench.world.Bus.SendEvent(selecting);
    bench.Gesture({0, 0}, kRight);
    bench.Pass();
    EXPECT_TRUE(bench.swiped.empty());
    selecting.ActionType = SelectingTargetEvent::SelectingActionType::Cancel;
    bench.world.Bus.SendEvent(selecting);
    // The swipe is sent anew after the cancel. A count of exactly one shows that the gesture made
    // while aiming added no move.
    bench.Gesture({0, 0}, kRight);
    bench.Pass();
    EXPECT_EQ(bench.swiped.size(), 1u);
  }
  {
    // Outside its state the component takes nothing.
    SwipeBench bench("board\n R G R R\nend\n");
    bench.swipe.EndRun();
    bench.Gesture({0, 0}, kRight);
    // The state starts again before the pass, so a gesture kept from the time outside it would
    // show up here.
    bench.swipe.StartRun();
    bench.Pass();
    EXPECT_TRUE(bench.swiped.empty());
  }
}

TEST(Swipe, TheRivalsSwipes) {
  {
    // A replayed move is carried out and not relayed back.
    SwipeBench bench("board\n R G R R\nend\n");
    bench.Gesture({0, 0}, kRight, false);
    bench.Pass();
    EXPECT_EQ(bench.swiped.size(), 1u);
    EXPECT_TRUE(bench.relayed.empty());
  }
  {
    // A replayed swap without a match changes nothing visible.
    SwipeBench bench("board\n R G B\nend\n");
    bench.Gesture({0, 0}, kRight, false);
    auto run = bench.swipe.Run();
    // No time is advanced: a replayed swap without a match ends within the call, where a local one
    // would slide over and back.
    EXPECT_TRUE(run.IsDone());
    EXPECT_TRUE(bench.views.At(0, 0)->Moves.empty());
    EXPECT_EQ(bench.ColorAt(0, 0), level::ColorType::Color1);
  }
  {
    // In PVP, local swipes wait for the player's own turn.
    SwipeBench bench("board\n R G R R\nend\n");
    level::PVPTurnSwitchedEvent rival;
    rival.Player = std::make_shared<level::PVPPlayerData>();
    bench.world.Bus.SendEvent(rival);
    bench.Gesture({0, 0}, kRight);
    bench.Pass();
    EXPECT_TRUE(bench.swiped.empty());
    // The same swipe, now marked as not local, goes through while the rival's turn lasts.
    bench.Gesture({0, 0}, kRight, false);
    bench.Pass();
    EXPECT_EQ(bench.swiped.size(), 1u);
  }
}

TEST(Swipe, APVPTurnWhoseMovesAreSpentTakesNoSwipe) {
  SwipeBench bench("board\n R G R R\nend\n");
  auto game = std::make_shared<level::PVPGameModel>();
  game->LocalPlayer = std::make_shared<level::PVPPlayerData>();
  game->LocalPlayer->UserId = "local";
  // The active player is the local one, so the turn itself allows the swipe and only the number of
  // moves left can refuse it.
  game->GameState.CurrentTurn.ActivePlayerId = "local";
  bench.machine.Game = game;
  core::GameModeUtils::IsPVP = true;
  bench.Gesture({0, 0}, kRight);
  bench.Pass();
  EXPECT_TRUE(bench.swiped.empty());
  EXPECT_EQ(bench.ColorAt(0, 0), level::ColorType::Color1);
  // The dropped gesture let go: with a move left the next one is the move.
  game->RemainingMoves = 1;
  bench.Gesture({0, 0}, kRight);
  bench.Pass();
  // The flag is global and has to be put back for the tests that follow. The checks before it only
  // record failures, so this line is reached even when one of them fails.
  core::GameModeUtils::IsPVP = false;
  EXPECT_EQ(bench.swiped.size(), 1u);
}

// The length of the drag counts, not each axis: (-90, 60) is about 108 long and passes the limit
// of 100 though neither part does. The longer axis then gives the direction, and a zero cell means
// no swipe.
TEST(SwipeUtils, DirectionOfADrag) {
  struct Case {
    glm::vec2 end;
    GridCell direction;
  };
  const Case kCases[] = {
      {{100, 0}, {0, 0}},  // exactly the threshold: no swipe
      {{101, 0}, {1, 0}},   {{-101, 0}, {-1, 0}}, {{0, 101}, {0, 1}},
      {{0, -101}, {0, -1}}, {{80, 80}, {0, 1}},   {{80, -80}, {0, -1}},  // diagonals are vertical
      {{-90, 60}, {-1, 0}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SwipeUtils::GetSwipedDirection({0, 0}, c.end), c.direction)
        << c.end.x << "," << c.end.y;
  }
}

}  // namespace
}  // namespace battle

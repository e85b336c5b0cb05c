#include <gtest/gtest.h>

#include <algorithm>

#include "battle/refill/conveyor_component.h"
#include "battle/setup/initialize_controller.h"
#include "battle_view/zones/zone_views.h"
#include "board_views.h"
#include "engine/visual.h"
#include "refill_fixture.h"

namespace battle::testing {
namespace {

using level::ComponentState;

/// Belt cells that hand their item to the cell named by the legend: 1 to (0,0), 2 to (1,0),
/// 3 to (1,1), 4 to (0,1), 5 to (2,0).
const std::string kBelts =
    "legend 1 zone {\"id\": 8, \"to\": {\"x\": 0, \"y\": 0}}\n"
    "legend 2 zone {\"id\": 8, \"to\": {\"x\": 1, \"y\": 0}}\n"
    "legend 3 zone {\"id\": 8, \"to\": {\"x\": 1, \"y\": 1}}\n"
    "legend 4 zone {\"id\": 8, \"to\": {\"x\": 0, \"y\": 1}}\n"
    "legend 5 zone {\"id\": 8, \"to\": {\"x\": 2, \"y\": 0}}\n";

TEST(Conveyors, AScheduledShiftMovesEveryItemOneTileOnAndAsksForARefill) {
  struct Case {
    const char* name;
    Rows board;
    Rows after;
  };
  const Case cases[] = {
      {"a closed belt round a square", {"R1 G4", "B2 Y3"}, {"G Y", "R B"}},
      {"an empty belt tile moves on as an empty slot", {"R1 .4", "B2 Y3"}, {". Y", "R B"}},
      // The line's last tile hands its item back to the first, which is no neighbour.
      {"a straight belt that wraps", {"R2 G5 B1"}, {"B R G"}},
      {"an open belt leaves no item twice", {"R2 G5 B"}, {". R G"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefillWorld world(kBelts + Level(c.board));
    RefillViews views(*world.model);
    auto& belts = world.Make<ConveyorComponent>(*world.model);
    world.model->TemporaryDataContainer().ConveyorState = ComponentState::Scheduled;
    const int frames = world.Finish(belts.Run());
    world.Frame();
    EXPECT_EQ(world.Board(), c.after);
    EXPECT_EQ(world.result, GameState::Fall);
    EXPECT_EQ(world.model->TemporaryDataContainer().ConveyorState, ComponentState::Finished);
    EXPECT_NEAR(frames / 60.0, 0.3, 1.5 / 60);
    // Each item's view follows it to its new tile.
    for (int row = 0; row < world.model->GHeight(); ++row) {
      for (int column = 0; column < world.model->GWidth(); ++column) {
        if (auto* view = RefillViews::Of(*world.model, column, row)) {
          EXPECT_EQ(view->MapIndex(), (level::GridCell{column, row}));
          EXPECT_NEAR(view->WorldPosition().x, column, 1e-4);
        }
      }
    }
    // No view stays behind: neither a wrap's shrinking copy nor that of an item that left.
    int items = 0;
    for (const auto& row : c.after) {
      items += static_cast<int>(std::count_if(
          row.begin(), row.end(), [](char cell) { return cell != ' ' && cell != '.'; }));
    }
    int shown = 0;
    for (const battle_view::VoidView* view : views.made) shown += view->IsActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, items);
  }
}

// On the board's own views: each belt piece is oriented at the start, and its raft goes on with
// the item it carries.
TEST(Conveyors, RaftsRideOnWithTheirItemsOnTheBeltViews) {
  RefillWorld world(kBelts + Level({"R1 G4", "B2 Y3"}));
  const BoardViews views;
  InitializeController::Initialize(*world.model, 1, 3);
  auto belt = [&](int column, int row) {
    auto* floor = world.model->GetTileView<battle_view::TileView>(world.At(column, row).TileID());
    return floor ? dynamic_cast<battle_view::ConveyorZoneView*>(floor->GetOverlayView("Conveyor"))
                 : nullptr;
  };
  auto& belts = world.Make<ConveyorComponent>(*world.model);
  // The item on each cell, and the raft under it, by cell: (0,0) (1,0) (1,1) (0,1).
  const level::GridCell cells[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Each piece points the way its item leaves it.
  const level::Direction ways[] = {level::Direction::Right, level::Direction::Up,
                                   level::Direction::Left, level::Direction::Down};
  std::vector<battle_view::IView*> rafts;
  std::vector<level::MapElement*> items;
  for (int i = 0; i < 4; ++i) {
    const level::GridCell cell = cells[i];
    battle_view::ConveyorZoneView* piece = belt(cell.X, cell.Y);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->ConveyorDirection(), ways[i]) << cell.X << "," << cell.Y;
    ASSERT_EQ(piece->Raft(), piece->OwnRaft());
    rafts.push_back(piece->Raft());
    items.push_back(world.At(cell.X, cell.Y).CurrentItem.get());
  }
  world.model->TemporaryDataContainer().ConveyorState = ComponentState::Scheduled;
  world.Finish(belts.Run());
  world.Frame();
  // The square runs (0,0) -> (1,0) -> (1,1) -> (0,1) -> (0,0).
  const int next[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    const level::GridCell to = cells[next[i]];
    EXPECT_EQ(world.At(to.X, to.Y).CurrentItem.get(), items[i]);
    EXPECT_EQ(belt(to.X, to.Y)->Raft(), rafts[i]);
    EXPECT_NEAR(rafts[i]->WorldPosition().x, to.X, 1e-4);
    EXPECT_NEAR(rafts[i]->WorldPosition().y, to.Y, 1e-4);
  }
}

// A void on a belt rides on no raft: the raft of its tile is hidden at the set-up.
TEST(Conveyors, AVoidOnABeltHidesTheRaftUnderIt) {
  RefillWorld world("legend k item {\"unit_id\": 11}\n" + kBelts + Level({"k1 G4", "B2 Y3"}));
  const BoardViews views;
  InitializeController::Initialize(*world.model, 1, 3);
  world.Make<ConveyorComponent>(*world.model);
  const auto shown = [&](int column, int row) {
    auto* floor = world.model->GetTileView<battle_view::TileView>(world.At(column, row).TileID());
    auto* piece =
        floor ? dynamic_cast<battle_view::ConveyorZoneView*>(floor->GetOverlayView("Conveyor"))
              : nullptr;
    if (!piece) return std::vector<bool>{};
    std::vector<bool> pictures;
    for (const engine::Node* child : piece->OwnRaft()->Children()) {
      if (auto* picture = dynamic_cast<const engine::Visual*>(child)) {
        pictures.push_back(picture->IsShown());
      }
    }
    return pictures;
  };
  EXPECT_EQ(shown(0, 1), (std::vector<bool>{false, false}));
  EXPECT_EQ(shown(1, 1), (std::vector<bool>{true, true}));
}

// At the wrap from a line's last tile to its first, the raft shrinks away where it stood while
// it grows on the first tile.
TEST(Conveyors, AWrappingRaftShrinksAwayOnTheLastTile) {
  RefillWorld world(kBelts + Level({"R2 G5 B1"}));
  const BoardViews views;
  InitializeController::Initialize(*world.model, 1, 3);
  auto* floor = world.model->GetTileView<battle_view::TileView>(world.At(2, 0).TileID());
  ASSERT_NE(floor, nullptr);
  auto* last = dynamic_cast<battle_view::ConveyorZoneView*>(floor->GetOverlayView("Conveyor"));
  ASSERT_NE(last, nullptr);
  auto& belts = world.Make<ConveyorComponent>(*world.model);
  world.model->TemporaryDataContainer().ConveyorState = ComponentState::Scheduled;
  engine::Task<> shift = belts.Run();
  for (int frame = 0; frame < 9; ++frame) world.Frame();
  const engine::Node* copy = last->FindChild("RaftCopy");
  ASSERT_NE(copy, nullptr) << "the raft leaves no copy behind";
  EXPECT_EQ(copy->ChildCount(), last->OwnRaft()->ChildCount());
  EXPECT_GT(copy->Scale().x, 0.0f);
  EXPECT_LT(copy->Scale().x, 1.0f);
  EXPECT_NEAR(copy->WorldPosition().x, 2, 1e-4);
  EXPECT_LT(last->OwnRaft()->Scale().x, 1.0f) << "the raft itself grows on the first tile";
  world.Finish(std::move(shift));
  world.Frame();
  EXPECT_EQ(last->FindChild("RaftCopy"), nullptr);
}

TEST(Conveyors, NoShiftUnlessScheduled) {
  for (const ComponentState state : {ComponentState::Skipped, ComponentState::Finished}) {
    RefillWorld world(kBelts + Level({"R1 G4", "B2 Y3"}));
    auto& belts = world.Make<ConveyorComponent>(*world.model);
    world.model->TemporaryDataContainer().ConveyorState = state;
    world.Finish(belts.Run());
    EXPECT_EQ(world.Board(), (Rows{"R G", "B Y"}));
    EXPECT_EQ(world.result, GameState::Start) << "no result is set";
  }
}

TEST(Conveyors, WithoutBeltsTheStepIsFinishedAtOnce) {
  RefillWorld world(Level({"R G"}));
  auto& belts = world.Make<ConveyorComponent>(*world.model);
  for (const ComponentState state : {ComponentState::Skipped, ComponentState::Scheduled}) {
    world.model->TemporaryDataContainer().ConveyorState = state;
    EXPECT_EQ(world.Finish(belts.Run()), 0);
    EXPECT_EQ(world.model->TemporaryDataContainer().ConveyorState, ComponentState::Finished);
  }
}

}  // namespace
}  // namespace battle::testing

#pragma once
// Unit views that record what the move rules ask of them, and a machine that is in no state.

#include <memory>
#include <vector>

#include "battle/loop/game_state_machine_interface.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/view_interfaces.h"
#include "level/model/level_model.h"

namespace battle::testing {

class RecordingUnitView : public level::IView,
                          public battle_view::ISwapable,
                          public battle_view::IMoveable,
                          public battle_view::IAnticipatable,
                          public battle_view::IScoutView {
 public:
  std::vector<glm::vec3> Moves;
  bool Anticipating = false;
  int Anticipations = 0;
  int Rejections = 0;

  bool IsVisible() const override { return true; }
  void SetVisible(bool) override {}
  void StartMoveTo(glm::vec3 target, float, std::function<void()>) override {
    Moves.push_back(target);
  }
  void StartMovePath() override {}
  void AddPath(glm::vec3, float) override {}
  int GetPathTime() const override { return 0; }
  void StopMove() override {}
  void EnableAnticipate(level::GridCell) override {
    Anticipating = true;
    ++Anticipations;
  }
  void DisableAnticipate() override { Anticipating = false; }
  void SwipeReject() override { ++Rejections; }
};

/// A view for every item on the board, registered under its element id.
class RecordedViews {
 public:
  explicit RecordedViews(level::LevelModel& model) : _model(model) {
    for (int row = 0; row < model.GHeight(); ++row) {
      for (int column = 0; column < model.GWidth(); ++column) {
        const level::Tile* tile = model.GetGeneralTile(row, column);
        if (tile == nullptr || !tile->CurrentItem) continue;
        _views.push_back(std::make_unique<RecordingUnitView>());
        model.SetElementView(tile->CurrentItem->ElementID(), _views.back().get());
      }
    }
  }
  /// The view of the item now on the tile at (column, row); null for an empty tile.
  RecordingUnitView* At(int column, int row) {
    const level::Tile* tile = _model.GetGeneralTile(row, column);
    if (!tile->CurrentItem) return nullptr;
    return _model.GetView<RecordingUnitView>(tile->CurrentItem->ElementID());
  }
  int Anticipating() const {
    int count = 0;
    for (const auto& view : _views) count += view->Anticipating ? 1 : 0;
    return count;
  }

 private:
  level::LevelModel& _model;
  std::vector<std::unique_ptr<RecordingUnitView>> _views;
};

class IdleMachine : public IGameStateMachine {
 public:
  float UnitMoveDurationMultiplier() const override { return 1.0f; }
  IGameState* CurrentGameStage() const override { return nullptr; }
  std::shared_ptr<level::PVPGameModel> CurrentGameData() const override { return Game; }

  /// The PVP match it answers with; none by default.
  std::shared_ptr<level::PVPGameModel> Game;
};

}  // namespace battle::testing

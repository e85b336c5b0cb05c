#pragma once

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "level/model/level_model.h"

namespace battle_view {
class IView;
}

namespace battle {

/// The view registered for a tile, an item or a barricade, as a board view; null when the board
/// has none (a level played without its views).
battle_view::IView* TileViewOf(level::LevelModel& model, const level::Tile& tile);
battle_view::IView* ItemViewOf(const level::IViewDataControl& views, const level::MapElement& item);
battle_view::IView* BarricadeViewOf(level::LevelModel& model, int barricadeId);

/// Hides the units inside boxes and the overlays on them, for the whole battle: at the start and
/// whenever a box overlay comes or goes.
class BoxViewHiderComponent : public BaseComponent {
 public:
  explicit BoxViewHiderComponent(level::LevelModel& levelModel);
  void UnSubscribe() override;

 private:
  void OnOverlayAdded(OverlayAddedEvent& event);
  void OnOverlayRemoved(OverlayRemovedEvent& event);
  void UpdateBoxedTiles();

  level::LevelModel& _levelModel;
};

/// Clears what is left of the stage behind once the cameras have moved on: targets, the
/// targetable zones and overlays, and the destructible barricades of every passed tile.
class ClearPassedTargetsComponent : public BaseComponent {
 public:
  explicit ClearPassedTargetsComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {}
  engine::Task<> EndRun() override;

 private:
  level::LevelModel& _levelModel;
};

}  // namespace battle

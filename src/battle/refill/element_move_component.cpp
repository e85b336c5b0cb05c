/*
 * Turns the tile changes of a Fall state into timed path legs, then plays them together. Run
 * sweeps the grid and only records: on the view if the item has a movable one, otherwise on its
 * entry in DataForSpawningItem. EndRun sweeps once more, creates the views that are due, starts
 * the paths, empties that map and waits. Both tell a moved item by comparing its tile's position
 * with where its view stands, so the views must stay still until EndRun.
 */
#include "battle/refill/element_move_component.h"

#include <algorithm>

#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

battle_view::IView* ElementMoveComponentViewOf(level::IViewDataControl& views,
                                               const level::MapElement& item) {
  return dynamic_cast<battle_view::IView*>(views.GetView(item.ElementID()));
}

// An exact comparison of x and y; z is ignored, so a difference in depth alone is no move.
bool Differs(glm::vec2 target, glm::vec3 at) { return target.x != at.x || target.y != at.y; }

}  // namespace

ElementMoveComponent::ElementMoveComponent(const IGameStateMachine* stateMachine,
                                           level::ILevelModel& generalMapModel)
    : _stateMachine(stateMachine), _generalMapModel(generalMapModel) {}

int ElementMoveComponent::MoveTime() const {
  if (!_stateMachine) return level::ActionStageConstants::CellMoveTime;
  return static_cast<int>(_stateMachine->UnitMoveDurationMultiplier() *
                          static_cast<float>(level::ActionStageConstants::CellMoveTime));
}

engine::Task<> ElementMoveComponent::Run() {
  for (int row = 0; row < _generalMapModel.GHeight(); ++row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      level::Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (tile && tile->CurrentItem) CollectLegs(*tile);
    }
  }
  return engine::CompletedTask();
}

void ElementMoveComponent::CollectLegs(level::Tile& tile) {
  const level::MapElement& item = *tile.CurrentItem;
  battle_view::IView* view = ElementMoveComponentViewOf(_generalMapModel, item);
  auto* moveable = dynamic_cast<battle_view::IMoveable*>(view);
  const glm::vec2 target = level::TileResolverUtil::GetPositionForView(tile);
  const float cell = static_cast<float>(MoveTime()) / 1000.0f;
  // The mark is copied and cleared before any return, so it serves a single pass. Left set, it
  // would send a later item by way of an old gap.
  const std::optional<level::GridCell> gap = tile.MoveThroughGap;
  tile.MoveThroughGap.reset();

  if (moveable) {
    moveable->SetVisible(_generalMapModel.HasTileInCurrentStage(tile));
    // The view stands where the item stood when the Fall state began.
    if (Differs(target, view->WorldPosition())) {
      float duration = cell;
      if (gap) {
        // Two half legs keep a step through a gap as long as a plain one: a cell time of 0.2 s
        // becomes 0.1 s to the gap and 0.1 s to the target.
        duration *= 0.5f;
        moveable->AddPath(glm::vec3(gap->X, gap->Y, 0), duration);
      }
      moveable->AddPath(glm::vec3(target, 0), duration);
    }
    view->SetMapIndex(tile.IndexInMatrix);
    return;
  }

  auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;
  auto plan = plans.find(item.ElementID());
  if (plan == plans.end()) return;
  // A unit spawned in pass k first travels the k + 1 cells that separate it from its spawner.
  const int queue = plan->second.QueueSpawnIndex;
  // Reset so that only the first leg is stretched. With index 2 and a cell time of 0.2 s the first
  // leg takes 0.6 s and later ones 0.2 s. Unlike a view, a plan gets a leg in every pass, with no
  // check for a change of place.
  plan->second.QueueSpawnIndex = 0;
  float duration = cell * static_cast<float>(queue + 1);
  if (gap) {
    duration *= 0.5f;
    plan->second.Path.push_back({glm::vec3(gap->X, gap->Y, 0), duration});
  }
  plan->second.Path.push_back({glm::vec3(target, 0), duration});
}

engine::Task<> ElementMoveComponent::EndRun() {
  int longest = 1;
  for (int row = 0; row < _generalMapModel.GHeight(); ++row) {
    for (int column = 0; column < _generalMapModel.GWidth(); ++column) {
      level::Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      if (tile && tile->CurrentItem) StartPaths(*tile, longest);
    }
  }
  // Cleared only after the sweep, because StartPaths reads the start positions and legs from these
  // plans.
  _generalMapModel.TemporaryDataContainer().DataForSpawningItem.clear();
  core::AudioManager::PlayAudio(level::AudioConstants::FillField,
                                core::AudioPlayMode::SkipIfSameLayer, 1.0f,
                                core::PlaybackType::Sound);
  // The wait is one cell time more than the longest path; with nothing moving it is still
  // MoveTime() + 1.
  co_await core::Pause::Delay(*this, MoveTime() + longest);
}

void ElementMoveComponent::StartPaths(level::Tile& tile, int& longest) {
  level::MapElement& item = *tile.CurrentItem;
  battle_view::IView* view = ElementMoveComponentViewOf(_generalMapModel, item);
  auto* moveable = dynamic_cast<battle_view::IMoveable*>(view);
  const glm::vec2 target = level::TileResolverUtil::GetPositionForView(tile);

  if (!moveable) {
    auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;
    auto plan = plans.find(item.ElementID());
    if (plan == plans.end()) return;
    view = ItemGenerator::GetOrCreateItemView(item, true);
    if (!view) return;
    view->Initialize(item.GetDataForView());
    // Registered under the item's id, so later lookups find this view instead of a plan.
    _generalMapModel.SetElementView(item.ElementID(), view);
    // Placing the view at its spawn point first is what makes the comparison below see a
    // difference and start the path.
    view->SetPosition(plan->second.StartSpawnPosition);
    view->SetMapIndex(tile.IndexInMatrix);
    moveable = dynamic_cast<battle_view::IMoveable*>(view);
    if (!moveable) return;
    for (const level::UnitPath& leg : plan->second.Path) moveable->AddPath(leg.Position, leg.Time);
    moveable->SetVisible(_generalMapModel.HasTileInCurrentStage(tile));
  }

  if (!moveable->IsVisible()) {
    // Off the current stage: no one sees it, so it is simply put in place.
    moveable->StopMove();
    view->SetPosition(glm::vec3(target, 0));
    return;
  }
  if (Differs(target, view->WorldPosition())) {
    longest = std::max(longest, moveable->GetPathTime());
    moveable->StartMovePath();
  }
}

}  // namespace battle

/*
 * Carries a booster from target selection to its effect. Selection events and pointer input mark
 * tiles with highlight zones and collect them in a list in the level's temporary data, which every
 * kind and the click component share. A click turns that list, or the cells of a relayed use, into
 * a start event; the matching kind then sets its move count, and the click component's next run
 * switches to the Match state. Running the kind spends a move, reports the use and awaits the
 * effect. Because the list is shared, the order of clearing, selecting and confirming matters.
 */
#include "battle/boosters/booster_component.h"

#include <algorithm>

#include <fmt/format.h>

#include "battle/boosters/booster_events.h"
#include "battle/boosters/booster_rules.h"
#include "battle/loop/battle_services.h"
#include "battle/loop/game_state_machine_interface.h"
#include "battle/rules/match_utils.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "core/audio/audio_manager.h"
#include "core/events/battle_events.h"
#include "level/constants/audio_constants.h"
#include "level/elements/enum_names.h"
#include "level/elements/targetable.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::GridCell;
using level::Tile;
using Action = SelectingTargetEvent::SelectingActionType;

// Each handler added here has its counterpart in `UnSubscribe`; a new subscription needs both.
BoosterComponent::BoosterComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {
  _eventAggregator.Add(*this, &BoosterComponent::OnStartUsing);
  _eventAggregator.Add(*this, &BoosterComponent::OnSelectingTarget);
  _eventAggregator.Add(*this, &BoosterComponent::ItemPointerChanged);
}

void BoosterComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BoosterComponent::OnStartUsing);
  _eventAggregator.Remove(*this, &BoosterComponent::OnSelectingTarget);
  _eventAggregator.Remove(*this, &BoosterComponent::ItemPointerChanged);
}

std::vector<Tile*>& BoosterComponent::SelectedTiles() {
  return _stageMap.TemporaryDataContainer().BoosterSelectedTiles;
}

GridCell BoosterComponent::StageIndexOf(const Tile& tile) const {
  return _stageMap.IndexInStageMatrix(tile);
}

void BoosterComponent::SelectingTargetChanged(SelectingTargetEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != BoosterType()) return;
  if (_stageMap.TemporaryDataContainer().ThiefTime) return;
  switch (event.ActionType) {
    case Action::Select:
      _isSelecting = true;
      // The old highlight goes first, since the shared list may still hold tiles from an earlier
      // selection. The item is stored before the new highlight because `IsAdditional` reads it,
      // both for the tutorial check and for the highlight event.
      ClearHighlight();
      _boosterItem = event.BoosterItem;
      SetInitialHighlight();
      break;
    case Action::Cancel:
      // The skirmish needs its own path because `ClearHighlightZones` returns at once for that
      // kind.
      if (BoosterType() == level::BoosterType::SurpriseSkirmish) {
        ClearAllHighlightRandomizedZones();
      } else {
        ClearHighlightZones();
      }
      _eventAggregator.SendEvent(core::BoosterActionChanged{});
      _isSelecting = false;
      break;
    case Action::Confirm:
      _isSelecting = false;
      ClearHighlight();
      _eventAggregator.SendEvent(core::BoosterActionChanged{});
      break;
  }
}

void BoosterComponent::ItemPointerChanged(battle_view::ItemPointerEvent& event) {
  using Pointer = battle_view::ItemPointerEvent::PointerType;
  if (!_isSelecting || !_canModifyTarget) return;
  // Down arms the selection and Up disarms it, so the pointer events in between move the target
  // while it is held. This is recorded before the board check, so a press that begins off the
  // active stage can still be dragged onto it.
  if (event.Type == Pointer::Up) _canSelect = false;
  if (event.Type == Pointer::Down) _canSelect = true;
  if (!_canSelect || _tutorialBlock || !_stageMap.HasTileInActive(event.MapIndex)) return;
  const GridCell stageIndex = _stageMap.IndexInStageMatrix(event.MapIndex);
  if (!IsAvailableIndex(stageIndex)) return;
  ClearHighlight();
  SelectZone(stageIndex);
  SendHighlight(false, CanApplyBooster(stageIndex), {}, IsAdditional());
  core::AudioManager::PlayAudio(level::AudioConstants::Swipe, core::AudioPlayMode::Overlay, 1);
}

void BoosterComponent::SetInitialHighlight() {
  if (IsUnavailableBecauseTutorial()) return;
  Tile* centre = _stageMap.GetCenterTile();
  if (!centre) {
    // With no centre tile there is no real cell to ask about, so 0, 0 merely fills the argument.
    SetUnavailableInitialHighlight(GetCantApplyReason({0, 0}));
    return;
  }
  const GridCell index = StageIndexOf(*centre);
  SelectZone(index);
  SendHighlight(true, CanApplyBooster(index), GetCantApplyReason(index), IsAdditional());
}

void BoosterComponent::SelectZone(GridCell stageIndex) {
  if (_tutorialBlock) return;
  ClearHighlight();
  Tile* tile = _stageMap.TryGetTile(stageIndex);
  if (!tile) return;
  _currentSelectedTile = tile;
  AddHighlightZone(*tile, std::make_shared<level::HighlightZone>());
  SelectedTiles().push_back(tile);
}

float BoosterComponent::GetBarricadeOffset(const Tile&) { return 0; }
bool BoosterComponent::IsAvailableIndex(GridCell) { return true; }
bool BoosterComponent::CanApplyBooster(GridCell) { return true; }

void BoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  // A start is ignored when it has no item, belongs to another kind, or arrives while this kind
  // still has a move left.
  if (event.BoosterItem && isAvailableForUse(*event.BoosterItem)) SetDataFromStartUsingEvent(event);
}

engine::Task<> BoosterComponent::Run() {
  if (_movesLeft > 0) co_await Use();
}

engine::Task<> BoosterComponent::Use() {
  // The move is spent before the effect is awaited. With one move, the first `Run` takes the count
  // from 1 to 0 and a second does nothing until another start sets it again.
  SetMovesLeft(_movesLeft - 1);
  BoosterUsedEvent used;
  used.BoosterUsed = BoosterType();
  used.BoosterTargetType = BoosterRules::TargetText(_currentSelectedTile);
  used.IsLocalEvent = _startedLocally;
  _eventAggregator.SendEvent(used);
  co_await Effect();
}

void BoosterComponent::ClearHighlight() { ClearHighlightZones(); }

void BoosterComponent::ClearHighlightZones() {
  // The skirmish keeps its highlight of every eligible unit until its attack.
  if (BoosterType() == level::BoosterType::SurpriseSkirmish) return;
  for (Tile* tile : SelectedTiles()) {
    if (!tile) continue;
    const auto found = std::find_if(tile->TileZones.begin(), tile->TileZones.end(), [](auto& z) {
      return dynamic_cast<level::HighlightZone*>(z.get()) != nullptr;
    });
    if (found == tile->TileZones.end()) continue;
    // This refers to the pointer inside the tile's own list, so the overlay has to be removed by
    // its ID before the erase. A tile without a view still loses its zone.
    const std::shared_ptr<level::TileZone>& zone = *found;
    if (auto* host =
            dynamic_cast<level::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, *tile))) {
      host->RemoveOverlay(zone->PrefabID());
    }
    tile->TileZones.erase(found);
  }
  SelectedTiles().clear();
}

void BoosterComponent::AddHighlightZone(Tile& tile, std::shared_ptr<level::HighlightZone> zone) {
  tile.TileZones.push_back(zone);
  if (!zone) return;
  auto* host =
      dynamic_cast<battle_view::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, tile));
  // The zone is already on the tile at this point, so later clearing finds it even if no view
  // could show it.
  if (!host) return;
  battle_view::IOverlayView* view =
      host->GetOrCreateOverlay(battle_view::TemplatePath(zone->PrefabPrefix(), zone->PrefabID()));
  if (!view) return;
  if (dynamic_cast<level::ITargetable*>(zone.get())) view->SetEffectLevel(zone->Tier());
  view->SetPosition(glm::vec3(0, -GetBarricadeOffset(tile), 0));
}

std::shared_ptr<level::HighlightZone> BoosterComponent::KindZone(bool central) const {
  return std::make_shared<level::BoosterHighlightZone>(
      std::string(level::NameOf(BoosterType())) + "Highlight", central);
}

void BoosterComponent::AddCenterHighlightZone(GridCell stageIndex) {
  Tile* tile = _stageMap.TryGetTile(stageIndex);
  if (!tile) return;
  AddHighlightZone(*tile, KindZone(true));
  SelectedTiles().push_back(tile);
}

void BoosterComponent::SetAvailableInitialHighLight(Tile* startTile) {
  if (IsUnavailableBecauseTutorial()) return;
  Tile* target = nullptr;
  if (startTile && IsAvailableIndex(StageIndexOf(*startTile))) {
    target = startTile;
  } else if (startTile) {
    // Outward in steps: each step adds the up, left, down and right neighbours of every tile
    // found so far, and the first available one in that order wins.
    const size_t cells = static_cast<size_t>(_stageMap.Width()) * _stageMap.Height();
    // Grows by distance from the start. On a full 3 by 3 stage searched from a corner, the set
    // holds 1, 3, 6, 8 and then 9 tiles, and the search stops at the first size that contains an
    // available one.
    std::vector<Tile*> set{startTile};
    while (!target && set.size() < cells) {
      // The size is fixed for the round, so tiles appended now are expanded only in the next one.
      // Indexing is needed because appending may reallocate the vector and would invalidate
      // iterators.
      const size_t before = set.size();
      for (size_t i = 0; i < before; ++i) {
        for (Tile* near : MatchUtils::GetAllNear(*set[i], _stageMap)) {
          if (near && std::find(set.begin(), set.end(), near) == set.end()) set.push_back(near);
        }
      }
      // Nothing new was reached. On a stage with gaps the set may never grow to the full cell
      // count, and without this exit the loop would not end.
      if (set.size() == before) break;
      for (Tile* tile : set) {
        if (IsAvailableIndex(StageIndexOf(*tile))) {
          target = tile;
          break;
        }
      }
    }
  }
  if (!target) {
    SetUnavailableInitialHighlight(GetCantApplyReason({0, 0}));
    return;
  }
  const GridCell index = StageIndexOf(*target);
  SendHighlight(true, CanApplyBooster(index), GetCantApplyReason(index), IsAdditional());
  SelectZone(index);
}

void BoosterComponent::SetUnavailableInitialHighlight(const std::string& reason) {
  SendHighlight(false, false, reason, IsAdditional());
}

bool BoosterComponent::IsUnavailableBecauseTutorial() {
  if (!_stageMap.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked) {
    _tutorialBlock = false;
    return false;
  }
  // An additional booster stays usable while the tutorial blocks the field. For the others the
  // flag also makes `SelectZone` and the pointer handler do nothing, until a later check finds the
  // field free.
  _tutorialBlock = !IsAdditional();
  if (!_tutorialBlock) return false;
  SetUnavailableInitialHighlight(CantApplyTutorialReason);
  return true;
}

std::vector<Tile*> BoosterComponent::GetAllCatTiles() {
  std::vector<Tile*> tiles;
  for (Tile* tile : _stageMap.GetAllCatTiles()) {
    if (tile && IsAvailableIndex(StageIndexOf(*tile))) tiles.push_back(tile);
  }
  return tiles;
}

void BoosterComponent::ClearAllHighlightRandomizedZones() {
  // Walks the available unit tiles instead of the shared list, so the result does not depend on
  // what the list holds. `IsAvailableIndex` must still accept a tile for its highlight to be
  // found.
  for (Tile* tile : GetAllCatTiles()) {
    auto* host = dynamic_cast<level::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, *tile));
    if (!host) continue;
    const auto found = std::find_if(tile->TileZones.begin(), tile->TileZones.end(), [](auto& z) {
      return dynamic_cast<level::HighlightZone*>(z.get()) != nullptr;
    });
    if (found == tile->TileZones.end()) continue;
    host->RemoveOverlay((*found)->PrefabID());
    tile->TileZones.erase(found);
  }
  SelectedTiles().clear();
}

bool BoosterComponent::isAvailableForUse(const level::BoosterItem& item) const {
  return item.Type() == BoosterType() && _movesLeft < 1;
}

void BoosterComponent::SetDataFromStartUsingEvent(BoosterStartUsingEvent& event) {
  _startedLocally = event.IsLocalEvent;
  // A local use keeps the item chosen during selection and removes its highlight. A relayed use,
  // or one with nothing selected, takes the item from the event.
  if (event.IsLocalEvent && _boosterItem) {
    ClearHighlight();
  } else {
    _boosterItem = event.BoosterItem;
  }
  // The kind becomes available again only when this count is back at 0. Without an item the use
  // lasts one move.
  SetMovesLeft(_boosterItem ? _boosterItem->MovesDuration() : 1);
}

void BoosterComponent::SendHighlight(bool isInitial, bool canApply, const std::string& reason,
                                     bool isAdditional) {
  core::BoosterHighlightChanged event;
  event.IsInitialHighlight = isInitial;
  event.CanApplyBooster = canApply;
  event.IsAdditionalBooster = isAdditional;
  event.CantApplyReason = reason;
  _eventAggregator.SendEvent(event);
}

BoosterClickComponent::BoosterClickComponent(IGameStateMachine* stateMachine,
                                             level::IStageMap& levelModel)
    : _stateMachine(stateMachine), _levelModel(levelModel) {
  HasTriggeredBooster = false;
  _eventAggregator.Add(*this, &BoosterClickComponent::OnBoosterClicked);
}

void BoosterClickComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BoosterClickComponent::OnBoosterClicked);
}

void BoosterClickComponent::OnBoosterClicked(level::BoosterClickEvent& event) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->AddClientLog("BoosterClickComponent.OnBoosterClicked",
                            fmt::format("{{\"Cells\":{}}}", event.TilePositions.size()));
  }
  std::vector<Tile*>& selected = _levelModel.TemporaryDataContainer().BoosterSelectedTiles;
  // A local use relies on the tiles the highlight left in the shared list and ignores the event's
  // cells.
  if (!event.IsLocalEvent) {
    // A relayed use names whole-grid cells; a cell off the board is dropped rather than kept as
    // a missing tile that the kinds would read.
    selected.clear();
    // If the level model does not offer the whole-grid interface, every relayed cell is dropped
    // and the use starts with no tiles.
    auto* grid = dynamic_cast<level::IGeneralMap*>(&_levelModel);
    for (const GridCell cell : event.TilePositions) {
      if (Tile* tile = grid ? grid->TryGetGeneralTile(cell) : nullptr) selected.push_back(tile);
    }
    if (event.BoosterItem && event.BoosterItem->Type() == level::BoosterType::ColorBomb) {
      _levelModel.ColorBombLevelData().UnitTiles = selected;
    }
  }
  BoosterStartUsingEvent start;
  start.BoosterItem = event.BoosterItem;
  start.SelectedTiles = selected;
  start.IsLocalEvent = event.IsLocalEvent;
  _eventAggregator.SendEvent(start);
  HasTriggeredBooster = true;
}

engine::Task<> BoosterClickComponent::Run() {
  level::ColorBombData& bomb = _levelModel.ColorBombLevelData();
  // Both bomb flags are reset on each run, whether or not a booster was started.
  bomb.IsFirstFilling = true;
  bomb.IsColorBombTurn = false;
  if (HasTriggeredBooster) {
    SetResult(GameState::Match);
    // Lowered once read, so one click ends the turn only once.
    HasTriggeredBooster = false;
  }
  return engine::CompletedTask();
}

void SendBoosterConfirmation(core::EventAggregator& bus, const std::vector<Tile*>& selected,
                             const level::BoosterItemPtr& item) {
  // The cells are copied out first, because `selected` may be the shared list, which handlers of
  // the events below can empty.
  std::vector<GridCell> cells;
  for (const Tile* tile : selected) {
    if (tile) cells.push_back(tile->IndexInMatrix);
  }
  level::PVPBoosterStartedUsingEvent started;
  started.BoosterItem = item;
  started.TilePositions = cells;
  bus.SendEvent(started);
  level::BoosterClickEvent click;
  click.BoosterItem = item;
  click.TilePositions = std::move(cells);
  bus.SendEvent(click);
  // Confirm goes last: its handler clears the highlight and with it the shared list, which a local
  // click still has to read.
  SelectingTargetEvent confirm;
  confirm.ActionType = Action::Confirm;
  confirm.BoosterItem = item;
  bus.SendEvent(confirm);
}

}  // namespace battle

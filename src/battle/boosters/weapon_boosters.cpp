/*
 * Gives units poisoned weapons, and turns a short row of units into barrels that then attack. The
 * poison is one pass over the stage, with no target and no waiting. The barrage goes through
 * selection, start event and Effect: selecting fills _barrelTiles, the start event fills
 * _savedTiles and, for a relayed use, replaces _barrelTiles as well. Effect then turns the tiles
 * of the first list into fireworks and adds figures for those of the second.
 */
#include "battle/boosters/weapon_boosters.h"

#include <spdlog/spdlog.h>

#include "battle/boosters/booster_events.h"
#include "battle/boosters/booster_rules.h"
#include "battle/rules/spawn_util.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/attack_effects.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "core/audio/audio_manager.h"
#include "level/constants/audio_constants.h"
#include "level/elements/element_overlay.h"
#include "level/elements/overlays.h"
#include "level/elements/standard_element.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::GridCell;
using level::Tile;

// The poisoned weapons.

engine::Task<> PoisonBoosterComponent::Effect() {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile || !BoosterRules::IsUnit(tile->CurrentItem.get())) continue;
      level::MapElement& unit = *tile->CurrentItem;
      // The component's own IsRanger flag decides which half of the units it serves: ranged ones
      // when it is true, the others when it is false.
      if (ElementUtil::IsRanger(unit.ColorType()) != IsRanger) continue;
      const bool boxed = std::any_of(
          unit.ElementOverlays().begin(), unit.ElementOverlays().end(),
          [](const auto& overlay) { return overlay->Type() == level::ElementOverlayType::Box; });
      if (!boxed) AddPoisonWeapon(*tile, unit);
    }
  }
  // Nothing above waits, so this is an ordinary function that returns a finished task, not a
  // coroutine.
  return engine::CompletedTask();
}

void PoisonBoosterComponent::AddPoisonWeapon(Tile& tile, level::MapElement& unit) {
  // A unit that is already poisoned gets its turns set back to kTurns. They do not add up, and no
  // second overlay or view is made.
  if (auto weapon = level::EffectResolverUtil::GetItemOverlay<level::PoisonWeaponOverlay>(unit)) {
    weapon->Turns = kTurns;
    return;
  }
  auto weapon = std::make_shared<level::PoisonWeaponOverlay>();
  weapon->Turns = kTurns;
  level::EffectResolverUtil::SetItemOverlay(unit, weapon);
  auto* view = dynamic_cast<battle_view::IView*>(_stageMap.GetView(unit.ElementID()));
  // The overlay is already on the unit at this point, so a unit without a view still has the
  // weapon and lacks just its picture.
  if (!view) return;
  view->SetPosition(glm::vec3(static_cast<float>(tile.IndexInMatrix.X),
                              static_cast<float>(tile.IndexInMatrix.Y), 0));
  _stageMap.SetElementView(unit.ElementID(), view);
  const std::string path = battle_view::TemplatePath(weapon->PrefabPrefix(), weapon->PrefabID());
  spdlog::debug("{}", path);
  if (auto* host = dynamic_cast<battle_view::IEffectable*>(view)) host->GetOrCreateOverlay(path);
}

// The barrel barrage.

BarrelBarrageBoosterComponent::BarrelBarrageBoosterComponent(level::IStageMap& stageMap)
    : BoosterComponent(stageMap) {
  _boosterItem = std::make_shared<level::BarrelBarrageBoosterItem>();
}

bool BarrelBarrageBoosterComponent::IsAvailableIndex(GridCell stageIndex) {
  return BoosterRules::IsFreeUnitAt(_stageMap, stageIndex);
}

void BarrelBarrageBoosterComponent::SetInitialHighlight() {
  SetAvailableInitialHighLight(_stageMap.GetCenterTile());
  SendHighlight(true, true, {}, IsAdditional());
}

void BarrelBarrageBoosterComponent::SelectZone(GridCell stageIndex) {
  Tile* chosen = _stageMap.TryGetTile(stageIndex);
  // Only a tile showing a standard element can start the row; on others the method leaves the
  // selection and _barrelTiles as they were.
  if (!chosen || !_stageMap.GetElementViewAtTile<battle_view::IStandardElementView>(*chosen)) {
    return;
  }
  const int x = stageIndex.X;
  // Takes the chosen column and one on each side, cut off at the stage's edges: from column 0,
  // column -1 is skipped and 0 and 1 remain.
  for (int column : {x - 1, x, x + 1}) {
    if (column < 0 || column >= _stageMap.Width()) continue;
    Tile* tile = _stageMap.TryGetTile(GridCell{column, stageIndex.Y});
    if (!tile || !tile->CurrentItem) continue;
    const level::MapElement& item = *tile->CurrentItem;
    // Fireworks stay as they are; only plain units turn into barrels.
    if (item.ElementType() != level::ElementType::Standard) continue;
    const bool blocked = std::any_of(item.ElementOverlays().begin(), item.ElementOverlays().end(),
                                     [](const auto& overlay) { return overlay->IsBlocked(); });
    if (!blocked) SelectedTiles().push_back(tile);
  }
  for (Tile* tile : SelectedTiles()) {
    auto zone = std::make_shared<level::HighlightZone>();
    level::EffectResolverUtil::SetTileZone(*tile, zone);
    auto* host =
        dynamic_cast<battle_view::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, *tile));
    battle_view::IOverlayView* view = host ? host->GetOrCreateOverlay(battle_view::TemplatePath(
                                                 zone->PrefabPrefix(), zone->PrefabID()))
                                           : nullptr;
    if (view && tile->CurrentItem) {
      // Effect levels start one below the colour values, so a colour with the value 3 shows level
      // 2.
      view->SetEffectLevel(static_cast<int>(tile->CurrentItem->ColorType()) - 1);
    }
  }
  // Kept as a copy because a local use takes its barrels from here and not from the start event.
  _barrelTiles = SelectedTiles();
}

void BarrelBarrageBoosterComponent::SelectingTargetChanged(SelectingTargetEvent& event) {
  BoosterComponent::SelectingTargetChanged(event);
  if (event.ActionType == SelectingTargetEvent::SelectingActionType::Cancel && event.BoosterItem &&
      event.BoosterItem->Type() == BoosterType()) {
    // Without this, the tiles of a cancelled choice would stay behind as barrels for a later use.
    _barrelTiles.clear();
  }
}

void BarrelBarrageBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != BoosterType()) return;
  _lastStart = event;
  SetDataFromStartUsingEvent(event);
  // A relayed use was selected on another device, so its barrels come from the event's cells.
  if (!event.IsLocalEvent) _barrelTiles = event.SelectedTiles;
  // Effect dereferences the tiles of both lists without a check, so cells that the board lacks are
  // removed from each.
  std::erase(_barrelTiles, nullptr);
  _savedTiles = event.SelectedTiles;
  std::erase(_savedTiles, nullptr);
  BoosterUsedEvent used;
  used.BoosterUsed = BoosterType();
  used.IsLocalEvent = event.IsLocalEvent;
  _eventAggregator.SendEvent(used);
}

engine::Task<> BarrelBarrageBoosterComponent::Effect() {
  // Played before the check for tiles, so the sound is heard even when there is nothing to turn
  // into a barrel.
  core::AudioManager::PlayAudio(level::AudioConstants::BottleUse, core::AudioPlayMode::Overlay, 1);
  if (_barrelTiles.empty()) co_return;
  for (Tile* tile : _barrelTiles) {
    if (!tile->CurrentItem) continue;
    battle_view::AttacksUtils::CreateBarrelBarrageSpawnSmokeVFX(*tile);
    // Read before the spawn so that the firework takes the colour of the unit it stands for.
    const level::ColorType color = tile->CurrentItem->ColorType();
    level::MapElementPtr firework = SpawnUtil::SpawnFirework(*tile, _stageMap, color);
    // The spawn gave the barrel its view; it stands where the booster puts its barrels.
    auto* view = _stageMap.GetView<battle_view::IView>(firework->ElementID());
    if (!view) continue;
    view->SetPosition(BoosterRules::ViewPosition(*tile));
  }
  co_await engine::Delay(kSettleSeconds);
  for (Tile* tile : _barrelTiles) {
    // The view is looked up again after the wait, so a tile that no longer shows a firework is
    // passed over.
    if (auto* barrel = _stageMap.GetElementViewAtTile<battle_view::FireworksElementView>(*tile)) {
      barrel->StartBarrelBarrageAnimation();
    }
  }
  std::vector<level::MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  for (Tile* tile : _savedTiles) {
    // The figures are made after the change, from whatever stands on the saved tiles at this
    // moment.
    if (BoosterRules::IsUnit(tile->CurrentItem.get())) forms.push_back(BoosterRules::Figure(*tile));
  }
  // Emptied so that the next use starts without these barrels; _savedTiles stays until the next
  // start event overwrites it.
  _barrelTiles.clear();
}

}  // namespace battle

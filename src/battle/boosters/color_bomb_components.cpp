/*
 * Charges the colour bomb and fires it. The two components meet in the stage's ColorBombData:
 * charging consumes Combo and raises the value, while firing passes the picked tiles through
 * UnitTiles and sets IsColorBombTurn, which stops charging. A use goes from SelectZone, which
 * collects one colour, to Effect, which hands the tiles over, and then to Run, which marks them
 * and queues a single figure in MatchForms. The gauge is not emptied by the firing itself but by
 * the first of two events that Effect subscribes to.
 */
#include "battle/boosters/color_bomb_components.h"

#include <spdlog/spdlog.h>

#include "battle/boosters/booster_rules.h"
#include "battle_view/utils/viewport_utils.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_overlay.h"
#include "level/elements/overlays.h"
#include "level/elements/standard_element.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {

constexpr int kVibrationMilliseconds = 400;
/// The gauge's filling effect starts as three quarters of the trails have flown.
constexpr float kFillingShare = 0.75f;

/// The global economy, which holds the chain bonus of the charge; none without an economy.
std::shared_ptr<const level::GlobalEconomy> GlobalEconomy() {
  level::IEconomySource* source = level::BoardServices::Current().Economy;
  return source ? source->GetEconomy<level::GlobalEconomy>() : nullptr;
}

bool HasOverlays(const level::MapElement& item) { return !item.ElementOverlays().empty(); }

// This is looser than HasOverlays: an item under a non-blocking overlay cannot be the first plain
// unit, yet it still joins the pick of its colour.
bool AnyOverlayBlocks(const level::MapElement& item) {
  for (const auto& overlay : item.ElementOverlays()) {
    if (overlay && overlay->IsBlocked()) return true;
  }
  return false;
}

}  // namespace

// The charge.

bool ColorBombFillComponent::IsUsingOnTile(Tile&) {
  // The tile plays no part, and the comparison is strict: a last level of 5 keeps the charge off,
  // 6 turns it on.
  return _stageMap.TemporaryDataContainer().UserLastLevelId > kUnlockLevelId;
}

void ColorBombFillComponent::EnableComponent() {
  BaseComponent::EnableComponent();
  core::ColorBombSwitchActiveEvent event;
  event.IsActive = true;
  _eventAggregator.SendEvent(event);
}

void ColorBombFillComponent::DisableComponent() {
  BaseComponent::DisableComponent();
  core::ColorBombSwitchActiveEvent event;
  event.IsActive = false;
  _eventAggregator.SendEvent(event);
}

engine::Task<> ColorBombFillComponent::Run() {
  level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  if (!bomb.IsColorBombTurn && !_stageMap.IsGlobalMissionCompleted() && !bomb.Combo.empty()) {
    const glm::vec3 target = battle_view::ViewportUtils::GetColorBombWorldPosition();
    battle_view::ViewPool* pool = battle_view::ViewPool::Current();
    for (const level::MatchForm& form : bomb.Combo) {
      for (Tile* tile : form.AllTiles) {
        // Without a view pool no trail flies, but the wait and the growth of the gauge below still
        // take place.
        if (!tile || !pool) continue;
        auto* trail = pool->GetOrCreate<battle_view::TrailVFXView>(
            battle_view::TemplatePath(level::GameFieldConstants::ActionPrefix,
                                      level::GameFieldConstants::VFX_ColorBombCharger),
            true);
        if (!trail) continue;
        trail->SetPosition(BoosterRules::ViewPosition(*tile));
        trail->FlyToUIElement(kTrailSeconds, target, true);
      }
    }
    // The gauge grows once the trails have landed: 0.4 s becomes a wait of 400 ms.
    co_await core::Pause::Delay(*this, static_cast<int>(kTrailSeconds * 1000));

    // The old value has to be read before the update, as the comparison below decides whether the
    // filling effect plays.
    const float before = bomb.Value();
    const auto economy = GlobalEconomy();
    const float now =
        bomb.UpdateColorBombValue(economy ? economy->ColorBombConfigsData() : nullptr);
    if (before < now) {
      core::ColorBombFillingEvent filling;
      // With trails of 0.4 s this gives 0.3 s.
      filling.TimeForWait = kTrailSeconds * kFillingShare;
      _eventAggregator.SendEvent(filling);
    }
    // Unlike the filling event, this one also goes out when the value has not changed, as long as
    // the gauge is not at zero.
    if (now > 0) {
      core::ColorBombFilledEvent filled;
      filled.MaxValue = bomb.MaxValue;
      filled.CurrentValue = now;
      _eventAggregator.SendEvent(filled);
    }
    // Clearing IsFirstFilling keeps a gauge that stays full from vibrating again on each later
    // run.
    if (now >= static_cast<float>(bomb.MaxValue) && bomb.IsFirstFilling) {
      // The task is not awaited, so Run finishes without sitting through the 0.4 s before the
      // vibration.
      VibrateWhenFull();
      bomb.IsFirstFilling = false;
    }
  }
  // The combo is dropped even when charging was skipped; otherwise the figures of a bomb turn
  // would be counted on a later run.
  bomb.Combo.clear();
}

engine::Task<> ColorBombFillComponent::VibrateWhenFull() {
  co_await engine::Delay(kVibrationMilliseconds / 1000.0);
  core::VibrationManager::PlayVibration();
}

// The use.

ColorBombSelectComponent::ColorBombSelectComponent(level::IStageMap& stageMap)
    : BoosterComponent(stageMap) {
  _boosterItem = std::make_shared<level::ColorBombBoosterItem>();
}

void ColorBombSelectComponent::UnSubscribe() {
  BoosterComponent::UnSubscribe();
  // A battle that ends between the firing and the emptying must not hear the next one's events.
  SubscribeEmptying(false);
}

void ColorBombSelectComponent::SelectingTargetChanged(SelectingTargetEvent& event) {
  BoosterComponent::SelectingTargetChanged(event);
  // A dropped pick must not ride along with the next use (the rival's relayed bomb included).
  if (event.ActionType == SelectingTargetEvent::SelectingActionType::Cancel && event.BoosterItem &&
      event.BoosterItem->Type() == BoosterType()) {
    // A cancel that names another booster, or carries no item, leaves the pick as it is.
    _colorBombTiles.clear();
  }
}

Tile* ColorBombSelectComponent::FirstPlainUnit() const {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (tile && BoosterRules::IsUnit(tile->CurrentItem.get()) &&
          !HasOverlays(*tile->CurrentItem)) {
        return tile;
      }
    }
  }
  return nullptr;
}

// Offers a colour before the player has touched the board. SelectZone must come first, because the
// flag sent with the highlight reads the tiles it collects; with no plain unit on the stage the
// flag is false.
void ColorBombSelectComponent::SetInitialHighlight() {
  Tile* first = FirstPlainUnit();
  if (first) SelectZone(StageIndexOf(*first));
  SendHighlight(true, first != nullptr && !_colorBombTiles.empty(), {}, false);
}

bool ColorBombSelectComponent::IsAvailableIndex(GridCell stageIndex) {
  return BoosterRules::IsFreeUnitAt(_stageMap, stageIndex);
}

// The cell is ignored: what counts is the pick that an earlier SelectZone left behind.
bool ColorBombSelectComponent::CanApplyBooster(GridCell) { return !_colorBombTiles.empty(); }

// Works in two passes, first collecting the units of the chosen colour and then marking each
// collected tile. A cell without a unit view returns early and leaves the previous pick untouched.
void ColorBombSelectComponent::SelectZone(GridCell stageIndex) {
  Tile* chosen = _stageMap.TryGetTile(stageIndex);
  auto* view = chosen ? _stageMap.GetElementViewAtTile<battle_view::IUnitView>(*chosen) : nullptr;
  if (!view) return;
  const level::ColorType color = view->ElementColor();

  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile || !BoosterRules::IsUnit(tile->CurrentItem.get())) continue;
      const level::MapElement& item = *tile->CurrentItem;
      if (item.ColorType() != color || AnyOverlayBlocks(item)) continue;
      _currentSelectedTile = tile;
      SelectedTiles().push_back(tile);
    }
  }
  for (Tile* tile : SelectedTiles()) {
    auto zone = std::make_shared<level::HighlightZone>();
    level::EffectResolverUtil::SetTileZone(*tile, zone);
    // The model has its zone by now; a tile whose view is missing or takes no effects simply goes
    // without the visible mark.
    auto* host =
        dynamic_cast<battle_view::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, *tile));
    battle_view::IOverlayView* overlay = host ? host->GetOrCreateOverlay(battle_view::TemplatePath(
                                                    zone->PrefabPrefix(), zone->PrefabID()))
                                              : nullptr;
    if (overlay && tile->CurrentItem) {
      // Effect levels count from zero while colour 0 is "None", hence the shift: Blue, colour 1,
      // uses level 0 and Pink, colour 6, uses level 5.
      overlay->SetEffectLevel(static_cast<int>(tile->CurrentItem->ColorType()) - 1);
    }
  }
  // CanApplyBooster and Effect work from this copy, so they do not depend on what happens to
  // SelectedTiles afterwards.
  _colorBombTiles = SelectedTiles();
}

// Hands the pick to the stage and returns at once; the attack itself is built in Run. The tiles
// are appended, so entries already waiting in UnitTiles are kept, and the local pick is emptied so
// that a second use cannot fire it again.
engine::Task<> ColorBombSelectComponent::Effect() {
  std::vector<Tile*>& unitTiles = _stageMap.ColorBombLevelData().UnitTiles;
  unitTiles.insert(unitTiles.end(), _colorBombTiles.begin(), _colorBombTiles.end());
  _colorBombTiles.clear();
  SubscribeEmptying(true);
  core::AudioManager::PlayAudio(level::AudioConstants::BottleUse, core::AudioPlayMode::Overlay);
  return engine::CompletedTask();
}

engine::Task<> ColorBombSelectComponent::Run() {
  co_await BoosterComponent::Run();
  level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  // Null entries must go first, since the loops below dereference each tile. If nothing remains,
  // the run ends without marking the turn as a bomb turn.
  std::erase(bomb.UnitTiles, nullptr);
  if (bomb.UnitTiles.empty()) co_return;
  // Set before the wait, so that a charge running from here on already sees the bomb turn and
  // skips its figures.
  bomb.IsColorBombTurn = true;
  for (Tile* tile : bomb.UnitTiles) AddColorBombOverlay(*tile);
  co_await core::Pause::Delay(*this, kMarkMilliseconds);

  // The tiles may have lost their units meanwhile; the figure takes those that still hold one.
  std::vector<Tile*> taken;
  for (Tile* tile : bomb.UnitTiles) {
    if (BoosterRules::IsUnit(tile->CurrentItem.get())) taken.push_back(tile);
  }
  if (!taken.empty()) {
    // The figure starts from the first tile that still holds a unit, which supplies centre, tier,
    // colour and damage; then the tile list is widened to all of them. Damage is not summed: five
    // units whose first deals 12 give 12 times the power, so 30 at power 2.5.
    level::MatchForm form = BoosterRules::Figure(*taken.front());
    form.AllTiles = taken;
    const float power = BoosterRules::GetBoosterPower(level::BoosterType::ColorBomb);
    form.Damage = static_cast<int32_t>(power * static_cast<float>(form.Damage));
    form.ChainRank = 0;
    _stageMap.TemporaryDataContainer().MatchForms.push_back(form);
  }
  // Emptied so that the next Run does not fire the same tiles again.
  bomb.UnitTiles.clear();
}

void ColorBombSelectComponent::AddColorBombOverlay(Tile& tile) {
  // The item may have left between the pick and this call; the tile is then skipped with a warning
  // and the others are still marked.
  if (!tile.CurrentItem) {
    spdlog::warn("tile.CurrentItem being removed somewhere. PrefabID{}", tile.PrefabID());
    return;
  }
  level::MapElement& item = *tile.CurrentItem;
  level::EffectResolverUtil::SetItemOverlay(item, std::make_shared<level::ColorBombOverlay>());
  auto* view = _stageMap.GetElementViewAtTile<battle_view::IView>(tile);
  if (!view) return;
  _stageMap.SetElementView(item.ElementID(), view);
  if (auto* host = dynamic_cast<battle_view::IEffectable*>(view)) {
    host->GetOrCreateOverlay(battle_view::TemplatePath(level::GameFieldConstants::OverlayPrefix,
                                                       level::GameFieldConstants::ColorBomb));
  }
}

// The flag makes repeated calls harmless: UnSubscribe and MakeEmpty may both ask for removal, and
// the second request does nothing. Both handlers are added and removed together.
void ColorBombSelectComponent::SubscribeEmptying(bool subscribe) {
  if (subscribe == _emptyingSubscribed) return;
  _emptyingSubscribed = subscribe;
  if (subscribe) {
    _eventAggregator.Add(*this, &ColorBombSelectComponent::MakeEmptyOnState);
    _eventAggregator.Add(*this, &ColorBombSelectComponent::MakeEmptyOnTurns);
  } else {
    _eventAggregator.Remove(*this, &ColorBombSelectComponent::MakeEmptyOnState);
    _eventAggregator.Remove(*this, &ColorBombSelectComponent::MakeEmptyOnTurns);
  }
}

void ColorBombSelectComponent::MakeEmptyOnState(GameStateChangedEvent& event) {
  if (event.State == GameState::PlayerAction) MakeEmpty();
}

// Covers the case where the moves run out before another player action begins.
void ColorBombSelectComponent::MakeEmptyOnTurns(core::TurnsCountChangedEvent& event) {
  if (event.Count == 0) MakeEmpty();
}

void ColorBombSelectComponent::MakeEmpty() {
  level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  bomb.SetValue(0);
  // Whichever event comes first ends both subscriptions. If they stayed, the next player action
  // would wipe the charge gathered since.
  SubscribeEmptying(false);
  core::ColorBombFilledEvent filled;
  filled.MaxValue = bomb.MaxValue;
  filled.CurrentValue = bomb.Value();
  _eventAggregator.SendEvent(filled);
}

}  // namespace battle

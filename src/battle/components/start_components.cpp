/*
 * Runs the opening of a battle: it waits for the start signal, sets up the background, places
 * units on patrol zones and announces that the player can act. StartGameComponent holds its Run on
 * an awaiter that OnStart releases once the start has been reported. The zone component keeps a
 * map from patrol zone to tile, filled in its constructor and shrunk as zones are removed.
 * Telemetry, user and popups come from BattleServices, and each is tested for null before use.
 */
#include "battle/components/start_components.h"

#include <fmt/format.h>

#include "battle/components/stage_components.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle_view/background_view.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "level/constants/audio_constants.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

StartGameComponent::StartGameComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &StartGameComponent::OnStart);
  // The reference is taken before anything can send the start signal, so that a signal that
  // comes before the opening reaches this component still starts the level.
  _awaiter.AddRef();
}

void StartGameComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &StartGameComponent::OnStart);
}

// The model is announced before the wait, so listeners get the level while the start signal is
// still pending. The co_await ends when OnStart gives back the reference taken in the constructor.
engine::Task<> StartGameComponent::Run() {
  LevelModelUpdatedEvent updated(&_levelModel);
  _eventAggregator.SendEvent(updated);
  co_await _awaiter;
}

void StartGameComponent::OnStart(core::StartGameMessage& message) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    // Doubled braces are how fmt writes a literal brace. For level 12, version 3 and 20 turns the
    // text is {"LevelId":12,"LevelVersion":"3","StartingTurnCount":20}.
    telemetry->AddClientLog(
        "StartGameComponent.OnStart",
        fmt::format("{{\"LevelId\":{},\"LevelVersion\":\"{}\","
                    "\"StartingTurnCount\":{}}}",
                    message.LevelId, message.LevelVersion, message.StartingTurnCount));
  }
  core::AudioManager::PlayAudio(level::AudioConstants::LevelStart, core::AudioPlayMode::Overlay, 1,
                                core::PlaybackType::Sound);
  const BattleServices& services = BattleServices::Current();
  if (services.Telemetry) {
    services.Telemetry->StartLevel(
        message.LevelId, message.LevelVersion, message.StartingTurnCount,
        services.User ? services.User->GetSelectedBoosters() : std::vector<int>{}, _levelModel);
  }
  // Released last, so that the log, the sound and the level report are done before Run can go on.
  _awaiter.Release();
}

engine::Task<> ActionPhaseInitializeBackgroundComponent::StartRun() {
  co_await BaseComponent::StartRun();
  if (auto* background = dynamic_cast<battle_view::IBackgroundView*>(_levelModel.BackgroundView)) {
    background->Init(_levelModel.Width(), _levelModel.Height());
    if (_levelModel.LevelId == 0) background->LoadAdditionalBackground();
    _initialised = true;
  }
  // The wait and the hiding of the loading popup happen with or without a background view; a level
  // played without views must still leave the loading screen.
  co_await core::Pause::Delay(*this, kLoadingHideDelayMilliseconds);
  if (core::PopupManager* popups = BattleServices::Current().Popups) {
    popups->HidePopupByType(core::PopupType::Loading);
  }
}

// Only a background that Init was called on is unsubscribed. Clearing the flag makes a second call
// do nothing.
void ActionPhaseInitializeBackgroundComponent::UnSubscribe() {
  auto* background = dynamic_cast<battle_view::IBackgroundView*>(_levelModel.BackgroundView);
  if (_initialised && background) background->UnSubscribe();
  _initialised = false;
}

ZoneViewPositionUpdateComponent::ZoneViewPositionUpdateComponent(level::LevelModel& levelModel)
    : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &ZoneViewPositionUpdateComponent::OnZoneRemoved);
  for (int row = 0; row < levelModel.GHeight(); ++row) {
    for (int column = 0; column < levelModel.GWidth(); ++column) {
      level::Tile* tile = levelModel.GetGeneralTile(row, column);
      if (!tile) continue;
      for (const auto& zone : tile->TileZones) {
        // The first patrol zone found on a tile is the one that stands for it; the break skips any
        // others.
        if (zone->ZoneType() != level::TileZoneType::PatrolZone) continue;
        _zonedTiles.Insert(zone->ZoneID(), tile);
        break;
      }
    }
  }
  // The units are placed without the landing effect, as no zone has been destroyed yet.
  for (auto& [id, tile] : _zonedTiles) MoveUnit(*tile, false);
}

void ZoneViewPositionUpdateComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &ZoneViewPositionUpdateComponent::OnZoneRemoved);
}

void ZoneViewPositionUpdateComponent::OnZoneRemoved(TileZoneRemovedEvent& event) {
  if (event.Type != level::TileZoneType::PatrolZone) return;
  auto found = _zonedTiles.Find(event.ZoneId);
  if (found == _zonedTiles.end()) return;
  // The move comes before the erase, because erasing the entry would leave found pointing at
  // nothing.
  MoveUnit(*found->second, true);
  _zonedTiles.Erase(event.ZoneId);
}

void ZoneViewPositionUpdateComponent::MoveUnit(level::Tile& tile, bool falling) {
  if (tile.Empty()) return;
  battle_view::IView* view = ItemViewOf(_levelModel, *tile.CurrentItem);
  auto* moveable = dynamic_cast<battle_view::IMoveable*>(view);
  if (!moveable) return;
  const glm::vec2 target = level::TileResolverUtil::GetPositionForView(tile);
  const glm::vec3 at = view->WorldPosition();
  // A unit already at its place is left alone, so it gets no landing effect either. Just x and y
  // are compared; the move itself sets z to 0.
  if (target.x == at.x && target.y == at.y) return;
  std::function<void()> landed;
  // A unit whose zone was destroyed lands with a puff of dust where it comes to rest.
  if (falling)
    landed = [target] { battle_view::ShowActionEffect(kFallEffect, glm::vec3(target, 0)); };
  moveable->StartMoveTo(glm::vec3(target, 0), kMoveSeconds, std::move(landed));
}

engine::Task<> LevelReadyComponent::Run() {
  if (!_eventFired) {
    // Set before sending, so that a listener that leads back into Run cannot cause a second
    // announcement. UnSubscribe clears it for the next battle.
    _eventFired = true;
    _eventAggregator.SendEvent(LevelReadyEvent{});
  }
  return engine::CompletedTask();
}

}  // namespace battle

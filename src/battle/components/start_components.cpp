#include "battle/components/start_components.h"

#include <fmt/format.h>

#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "core/audio/audio_manager.h"

namespace battle {

StartGameComponent::StartGameComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &StartGameComponent::OnStart);
}

void StartGameComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &StartGameComponent::OnStart);
}

engine::Task<> StartGameComponent::StartRun() {
  _awaiter.AddRef();
  return BaseComponent::StartRun();
}

engine::Task<> StartGameComponent::Run() {
  LevelModelUpdatedEvent updated;
  updated.LevelModel = &_levelModel;
  _eventAggregator.SendEvent(updated);
  co_await _awaiter;
}

void StartGameComponent::OnStart(core::StartGameMessage& message) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(
        "StartGameComponent.OnStart",
        fmt::format("{{\"LevelId\":{},\"LevelVersion\":\"{}\","
                    "\"StartingTurnCount\":{}}}",
                    message.LevelId, message.LevelVersion, message.StartingTurnCount));
  }
  core::AudioManager::PlayAudio(kStartSound, core::AudioPlayMode::Overlay, 1,
                                core::PlaybackType::Sound);
  const BattleServices& services = BattleServices::Current();
  if (services.Telemetry) {
    services.Telemetry->StartLevel(
        message.LevelId, message.LevelVersion, message.StartingTurnCount,
        services.User ? services.User->GetSelectedBoosters() : std::vector<int>{}, _levelModel);
  }
  _awaiter.Release();
}

engine::Task<> LevelReadyComponent::Run() {
  if (!_eventFired) {
    _eventFired = true;
    _eventAggregator.SendEvent(LevelReadyEvent{});
  }
  return engine::CompletedTask();
}

}  // namespace battle

/*
 * Helpers that keep no state of their own: they work on what the caller passes in and on the audio
 * and analytics services, and a missing quest service, level model or analytics instance skips
 * that work instead of failing.
 */
#include "app/stages/level_stage_common.h"

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/features/feature_utils.h"
#include "engine/container.h"
#include "level/model/level_model.h"
#include "quests/quest_controller.h"
#include "telemetry/analytics/analytics_manager.h"

namespace app::level_stage {

quests::QuestController* QuestsIfOn(engine::Container& services) {
  auto* features = services.TryResolve<core::FeatureUtils>();
  if (!features || !features->IsQuestFeatureUnlocked()) return nullptr;
  return services.TryResolve<quests::QuestController>();
}

void CountShow(int& showCounter) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    // The flag is true while the count is still 0, so the increment has to stay after this call
    // for the first show to be told from later ones.
    analytics->AddLoadingFunnelEvent(telemetry::LoadingFunnelState::ShowActionStage,
                                     showCounter == 0);
  }
  ++showCounter;
}

void PlayLevelMusic(const std::string& music) {
  core::AudioManager::StopAll(core::PlaybackType::Music);
  // An empty name skips the first attempt, and a false result from it leads to the fallback as
  // well.
  if (music.empty() ||
      !core::AudioManager::PlayAudioLoop(music, false, true, core::PlaybackType::Music)) {
    core::AudioManager::PlayAudioLoop(kFallbackMusic, false, true, core::PlaybackType::Music);
  }
}

void AnnounceColorBombStart(core::EventAggregator& bus, level::LevelModel* levelModel) {
  if (!levelModel) return;
  const level::ColorBombData& bomb = levelModel->ColorBombLevelData();
  if (bomb.Value() <= 0) return;
  core::ColorBombFilledEvent filled;
  filled.MaxValue = bomb.MaxValue;
  filled.CurrentValue = bomb.Value();
  bus.SendEvent(filled);
}

}  // namespace app::level_stage

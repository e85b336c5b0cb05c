#pragma once

#include <string>
#include <string_view>

#include "level/constants/audio_constants.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Container;
}
namespace level {
class LevelModel;
}
namespace quests {
class QuestController;
}

namespace app {

/// What the single-player level and the PVP match do alike in the Level scene.
namespace level_stage {

/// Played when a level names no music, or music that cannot be played.
inline constexpr std::string_view kFallbackMusic = level::AudioConstants::APMusic;

/// The quests while their feature switch is on, else null.
quests::QuestController* QuestsIfOn(engine::Container& services);
/// Counts the stage's show in the loading funnel; `showCounter` is the stage's own count.
void CountShow(int& showCounter);
/// Stops the music playing and loops the level's `music`, or the fallback.
void PlayLevelMusic(const std::string& music);
/// Tells the HUD how full the colour bomb starts, when the level starts it above empty.
void AnnounceColorBombStart(core::EventAggregator& bus, level::LevelModel* levelModel);

}  // namespace level_stage
}  // namespace app

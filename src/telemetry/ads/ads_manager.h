#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "engine/signal.h"

namespace telemetry {

/// The placement of a rewarded video; its names are also the placement names given to the ads
/// SDK. Values 0 to 3 have no rules: a video is never available for them.
enum class PlacementType : int32_t {
  AddMoves = 0,
  AddBooster = 1,
  AddSpins = 2,
  AddEnergy = 3,
  OutMoves = 4,
  Boosters = 5,
  ExtraSpins = 6,
  EnergyStore = 7,
  LevelEnd = 8,
  QuestChest = 9,
  ScoreChest = 10,
  HourlyBonusChest = 11
};
BOOST_DESCRIBE_ENUM(PlacementType, AddMoves, AddBooster, AddSpins, AddEnergy, OutMoves, Boosters,
                    ExtraSpins, EnergyStore, LevelEnd, QuestChest, ScoreChest, HourlyBonusChest)

/// The placement's name ("LevelEnd").
std::string_view PlacementName(PlacementType placement);

/// The rewarded-video service behind every screen that offers a reward for a video.
///
/// A screen asks `IsAvailableVideoByPlacement`, then `ShowRewardedVideo` (the level-win popup,
/// the energy shop and the reward popup call `SetLastCollectedTime` just before), listens to the
/// three signals while it is shown, and grants its reward on `RewardedEvent` only. A video closed
/// early raises `ClosedEvent` without `RewardedEvent`. Main thread only.
class IAdsManager {
 public:
  virtual ~IAdsManager() = default;

  /// The player watched the video to its end: grant the reward.
  virtual engine::Signal<PlacementType>& RewardedEvent() = 0;
  /// The video could not be loaded or shown.
  virtual engine::Signal<PlacementType>& CanceledEvent() = 0;
  /// The video screen closed (after a reward or without one).
  virtual engine::Signal<PlacementType>& ClosedEvent() = 0;

  /// Once; later calls do nothing.
  virtual void Initialize() = 0;
  virtual bool IsAvailableVideoByPlacement(PlacementType placement) = 0;
  /// Completed views since the last daily reset; 0 when none.
  virtual int GetViewedCountByType(PlacementType placement) = 0;
  virtual void TryLoadVideo(const std::string& placementName) = 0;
  virtual void ShowRewardedVideo(PlacementType placement) = 0;
  virtual void TestIntegration() = 0;
  /// Sets the counters' last collection time to the synchronised clock's now (in memory).
  virtual void SetLastCollectedTime() = 0;
};

}  // namespace telemetry

#pragma once
// Rewarded videos for the tests of the screens that offer them.

#include <string>

#include "telemetry/ads/ads_manager.h"

namespace telemetry::testing {

/// Rewarded videos that are ready when told so; the test raises their notices.
class FakeAds : public IAdsManager {
 public:
  explicit FakeAds(bool available = false) : Available(available) {}
  bool Available;
  int Shown = 0;
  engine::Signal<PlacementType>& RewardedEvent() override { return _rewarded; }
  engine::Signal<PlacementType>& CanceledEvent() override { return _canceled; }
  engine::Signal<PlacementType>& ClosedEvent() override { return _closed; }
  void Initialize() override {}
  bool IsAvailableVideoByPlacement(PlacementType) override { return Available; }
  int GetViewedCountByType(PlacementType) override { return 0; }
  void TryLoadVideo(const std::string&) override {}
  void ShowRewardedVideo(PlacementType) override { ++Shown; }
  void TestIntegration() override {}
  void SetLastCollectedTime() override {}

 private:
  engine::Signal<PlacementType> _rewarded, _canceled, _closed;
};

}  // namespace telemetry::testing

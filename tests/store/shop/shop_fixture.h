#pragma once
// What the shop's tests share: quiet logs and sounds with the game's fonts, frames of a
// windowless app, and rewarded videos that are ready when told so.

#include <spdlog/spdlog.h>

#include <string>

#include "core/audio/audio_manager.h"
#include "engine/app.h"
#include "engine/text/fonts.h"
#include "telemetry/ads/ads_manager.h"

namespace store::testing {

/// Declared first in a fixture, so that it outlives everything the test builds.
class ShopEnvironment {
 public:
  ShopEnvironment() {
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::off);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
  }
  ~ShopEnvironment() {
    engine::FontLibrary::SetCurrent(nullptr);
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  ShopEnvironment(const ShopEnvironment&) = delete;
  ShopEnvironment& operator=(const ShopEnvironment&) = delete;

  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
};

/// Runs `count` frames of the app, each ending as the game's do.
inline void Frames(engine::App& app, int count) {
  for (int i = 0; i < count; ++i) {
    app.Step();
    app.GetScheduler().EndFrame();
  }
}

/// Rewarded videos that are ready when told so; the test raises their notices.
class FakeAds : public telemetry::IAdsManager {
 public:
  explicit FakeAds(bool available = false) : Available(available) {}
  bool Available;
  int Shown = 0;
  engine::Signal<telemetry::PlacementType>& RewardedEvent() override { return _rewarded; }
  engine::Signal<telemetry::PlacementType>& CanceledEvent() override { return _canceled; }
  engine::Signal<telemetry::PlacementType>& ClosedEvent() override { return _closed; }
  void Initialize() override {}
  bool IsAvailableVideoByPlacement(telemetry::PlacementType) override { return Available; }
  int GetViewedCountByType(telemetry::PlacementType) override { return 0; }
  void TryLoadVideo(const std::string&) override {}
  void ShowRewardedVideo(telemetry::PlacementType) override { ++Shown; }
  void TestIntegration() override {}
  void SetLastCollectedTime() override {}

 private:
  engine::Signal<telemetry::PlacementType> _rewarded, _canceled, _closed;
};

}  // namespace store::testing

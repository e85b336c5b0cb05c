#pragma once
// What the level screens' tests share: quiet logs and sounds with the game's fonts, frames of a
// windowless app, and stand-ins for the rewarded videos, the feature flags and the shops.

#include <spdlog/spdlog.h>

#include <string>

#include "core/audio/audio_manager.h"
#include "core/features/feature_segments.h"
#include "core/popups/popup.h"
#include "engine/app.h"
#include "engine/text/fonts.h"
#include "telemetry/ads/ads_manager.h"

namespace level_ui::testing {

/// Declared first in a fixture, so that it outlives everything the test builds: quiet logs and
/// sounds and the game's fonts while it lives.
class ScreenEnvironment {
 public:
  ScreenEnvironment() {
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::off);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
  }
  ~ScreenEnvironment() {
    engine::FontLibrary::SetCurrent(nullptr);
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  ScreenEnvironment(const ScreenEnvironment&) = delete;
  ScreenEnvironment& operator=(const ScreenEnvironment&) = delete;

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

/// Every feature flag off.
class NoSegments : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view) const override { return false; }
};

/// Stands for a shop: it only records that it opened.
class FakeShop : public core::AbstractPopupBase {
 public:
  explicit FakeShop(core::PopupManager& popups,
                    core::PopupType type = core::PopupType::ShopPopup)
      : AbstractPopupBase("Shop" + std::to_string(static_cast<int>(type)), popups), _type(type) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return _type; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

 private:
  core::PopupType _type;
};

}  // namespace level_ui::testing

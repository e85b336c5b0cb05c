#pragma once
// What the level screens' tests share: quiet logs and sounds with the game's fonts, frames of a
// windowless app, and stand-ins for the rewarded videos, the feature flags and the shops.

#include <string>

#include "core/features/feature_segments.h"
#include "core/popups/popup.h"
#include "core/screen_fixture.h"
#include "telemetry/fake_ads.h"

namespace level_ui::testing {

using core::testing::Frames;
using core::testing::ScreenEnvironment;
using telemetry::testing::FakeAds;

/// Every feature flag off.
class NoSegments : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view) const override { return false; }
};

/// Stands for a shop: it only shows and hides.
class FakeShop : public core::testing::StandInPopup {
 public:
  explicit FakeShop(core::PopupManager& popups, core::PopupType type = core::PopupType::ShopPopup)
      : StandInPopup(popups, type) {}
};

}  // namespace level_ui::testing

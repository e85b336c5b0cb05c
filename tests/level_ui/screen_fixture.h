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

/// Stands for a shop: it only records that it opened.
class FakeShop : public core::AbstractPopupBase {
 public:
  explicit FakeShop(core::PopupManager& popups, core::PopupType type = core::PopupType::ShopPopup)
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

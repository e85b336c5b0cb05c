#pragma once
// What the tests of the offer and piggy screens share: a windowless app whose scheduler runs the
// screens, quiet logs with the game's fonts, and a store that knows no product.

#include <optional>
#include <string>

#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/text/fonts.h"
#include "store/store_front.h"

namespace store::testing {

/// A base of the fixture, so that it comes first and outlives what the test builds: the popup
/// manager, then the app (its scheduler is the one that runs the screens), then the fonts.
class ScreenApp {
 public:
  ScreenApp() {
    spdlog::set_level(spdlog::level::off);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
  }
  ~ScreenApp() {
    engine::FontLibrary::SetCurrent(nullptr);
    spdlog::set_level(spdlog::level::info);
  }
  ScreenApp(const ScreenApp&) = delete;
  ScreenApp& operator=(const ScreenApp&) = delete;

  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }

  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
};

/// A store that is not up: no product has a price, and a buy goes nowhere.
class NoStore : public IStoreFront {
 public:
  std::optional<StoreProductPrice> FindProduct(const std::string&) const override {
    return std::nullopt;
  }
  void BuyConsumable(const StorePurchaseRequest&) override {}
};

}  // namespace store::testing

// The shops that a level HUD's counters open over the level, with the HUD they open from.
#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "store/shop/shop_screen.h"

namespace level_ui {
namespace {

class NoShopActions : public store::IShopActions {
 public:
  engine::Task<> Fetch(bool) override { return engine::CompletedTask(); }
  void BuyShopItem(std::shared_ptr<level::ShopIapItemData>) override {}
};

/// A node's rectangle in its scene, whatever the scales above it.
engine::Rect SceneRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

// The player buys coins or energy from the HUD's plus buttons and watches the balance change:
// the shop's panel and title ribbon stand under the HUD's coins and energy counters.
TEST(HudShops, TheShopOpenedFromTheHudLeavesItsCoinsAndEnergyInSight) {
  core::testing::ScreenEnvironment screen;
  core::PopupManager popups;
  core::EventAggregator bus;
  NoShopActions actions;
  engine::App app{{.Windowless = true}};  // its screens go first, before what they hold
  engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
  auto& hud = root.AddChild<GameHUDSlotsPopup>(popups, bus, nullptr, nullptr, nullptr, nullptr,
                                               [] { return 30; });
  auto& shop = root.AddChild<store::ShopPopup>(popups, store::ShopScreenServices{.Shop = actions});
  core::testing::Frames(app, 1);
  popups.ShowPopupByType(core::PopupType::GameHUD);
  core::testing::Frames(app, 1);
  auto* plus = dynamic_cast<engine::Button*>(hud.Find("Panel/SlotsPanel/Coins/ShopButton"));
  ASSERT_NE(plus, nullptr);
  plus->OnClick.Invoke();
  core::testing::Advance(app, 1);
  ASSERT_TRUE(shop.IsShowed());

  const engine::Node* title = shop.Find("Panel/Title");
  const engine::Node* backdrop = shop.Find("Panel/Backdrop");
  ASSERT_TRUE(title && backdrop);
  for (const char* counter : {"Coins", "Energy"}) {
    const engine::Node* shown = hud.Find(std::string("Panel/SlotsPanel/") + counter);
    ASSERT_NE(shown, nullptr) << counter;
    const float bottom = SceneRect(*shown).Max().y;
    EXPECT_LE(bottom, SceneRect(*title).Min.y) << counter;
    EXPECT_LE(bottom, SceneRect(*backdrop).Min.y) << counter;
  }
}

}  // namespace
}  // namespace level_ui

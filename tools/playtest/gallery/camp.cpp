// The camp: the heroes' cards, the boosters' cards and an upgrade's show.
#include "camp/camp_screen.h"
#include "camp/camp_unit_figure.h"
#include "camp/unit_upgrade_popup.h"
#include "camp/upgradeable_unit_view.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "gallery/to_the_map.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/economy_source.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "tutorial/stages/map_stages.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

// Every scene here starts from OpenCamp, which reaches a quiet map, writes progress and wallet,
// then taps the HUD's tab and returns what the popup manager holds for the camp screen. Some
// scenes stop at the camp itself or act on that screen, while others raise a colour's tier in the
// user model and show the upgrade popup over it. The tier has to be raised before CampController
// prepares the popup's data, so that the data is drawn from the new tier. Two scenes build their
// own nodes under PopupRoot in the Popups scene, and return early when that root is not found.
camp::CampScreen* OpenCamp(Driver& driver, int frontier, int coins, int stars) {
  auto& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  // From the map, the camp's own lessons done: the picture is of the camp, not of a lesson.
  user.AddPassedTutorialStage(tutorial::CampTutorialStage::kId, 0);
  user.AddPassedTutorialStage(tutorial::CampBoosterTutorialStage::kId, 0);
  ToTheQuietMap(driver, 8);
  // Progress and wallet are written after the map is reached, so the camp opens on the caller's
  // numbers and not on what getting there left behind.
  user.SetLastPassedLevel(frontier);
  auto& wallet = services.Resolve<wallet::CurrenciesController>();
  using Feature = wallet::CurrenciesController::FeatureType;
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Coin, coins, true);
  wallet.SetCurrency(Feature::Default, level::RewardDataEntityTypes::Star, stars, true);
  driver.Advance(0.1);
  auto& popups = services.Resolve<core::PopupManager>();
  // Through the HUD's tab, as a player opens it: the map's own buttons make way.
  driver.Tap("MapHUDPopup/Panel/Tabs/CampTab");
  driver.Advance(1);
  // The pointer can be null, so a caller that goes on to use the camp tests it first.
  return popups.GetPopupByType<camp::CampScreen>(core::PopupType::CampScreen);
}

// The returned screen is not needed, as the picture is the camp just as the tab opens it.
const GalleryRegistrar kCamp{"camp", [](Driver& driver) { OpenCamp(driver, 1002, 1500, 12); }};

const GalleryRegistrar kCampBoosters{"camp_boosters", [](Driver& driver) {
                                       if (auto* camp = OpenCamp(driver, 1010, 3000, 40))
                                         camp->SetState(camp::CampScreenState::Boosters);
                                     }};

const GalleryRegistrar kCampUpgrade{"camp_upgrade", [](Driver& driver) {
                                      auto* camp = OpenCamp(driver, 1010, 5000, 50);
                                      if (!camp) return;
                                      // Clicks the button object itself, with no node path to keep
                                      // in step. front() needs at least one unit card to exist.
                                      camp->UnitCards().front()->UpgradeButton().Click();
                                      driver.Advance(1.5);
                                    }};

/// A colour up close over the camp, at `tier` (the last tier when 0).
void ShowUnitUpgrade(Driver& driver, level::ColorType color, int tier) {
  // The screen is only tested, as the popup is shown through the popup manager.
  if (!OpenCamp(driver, 1010, 1500, 12)) return;
  auto& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  auto& controller = services.Resolve<camp::CampController>();
  // A tier of 4 stays 4, while 0 becomes the controller's highest tier. The loop below reads the
  // tier again after each upgrade, so a colour already there is left alone, and the target must be
  // one that UpgradeUnit can reach.
  const int target = tier > 0 ? tier : controller.MaxUnitTier();
  while (user.GetUserUnitsData().GetUnitTier(color) < target) user.UpgradeUnit(color);
  services.Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(
      core::PopupType::UnitUpgrade, controller.PrepareUpgradeData(color));
  driver.Advance(1);
}

const GalleryRegistrar kUnitUpgrade{"camp_unit_upgrade", [](Driver& driver) {
                                      ShowUnitUpgrade(driver, level::ColorType::Color2, 4);
                                    }};

const GalleryRegistrar kUnitUpgradeMax{"camp_unit_upgrade_max", [](Driver& driver) {
                                         ShowUnitUpgrade(driver, level::ColorType::Color3, 0);
                                       }};

/// The same popup laid out with the next tier's preview in place of the price.
const GalleryRegistrar kUnitUpgradeProgress{
    "camp_unit_upgrade_progress", [](Driver& driver) {
      if (!OpenCamp(driver, 1010, 1500, 12)) return;
      auto& services = driver.GetGame().Services();
      auto& user = services.Resolve<player_data::UserModel>();
      auto& controller = services.Resolve<camp::CampController>();
      // Nothing but reaching tier 9 ends this loop, so the tier must stay within what the game
      // allows.
      while (user.GetUserUnitsData().GetUnitTier(level::ColorType::Color4) < 9) {
        user.UpgradeUnit(level::ColorType::Color4);
      }
      auto* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
      engine::Node* root = scene ? scene->Root().Find("PopupRoot") : nullptr;
      if (!root) return;
      auto& popups = services.Resolve<core::PopupManager>();
      // Built by hand because the layout flag is a constructor argument, which the type-and-args
      // call used for the other upgrade scenes has no place for.
      auto& popup = root->AddChild<camp::UnitUpgradePopup>(
          popups,
          camp::CampServices{.Controller = controller,
                             .User = user,
                             .Wallet = services.Resolve<wallet::CurrenciesController>(),
                             .Economy = services.Resolve<level::IEconomySource>(),
                             .Units = services.Resolve<level::UnitSpriteResolver>(),
                             .Boosters = services.Resolve<level::BoostersSpriteResolver>(),
                             .Popups = popups,
                             .OpenShop = {}},
          camp::UnitUpgradeLayout{.ShowsProgressHolder = true});
      // The new popup gets a short step in the tree before Show hands it its data.
      driver.Advance(0.1);
      popup.Show(controller.PrepareUpgradeData(level::ColorType::Color4));
      driver.Advance(1);
    }};

/// The camp's unit figure in its three states, side by side: training with boosted
/// experience, ready for its upgrade, and at the last tier.
const GalleryRegistrar kUnitViews{
    "camp_unit_views", [](Driver& driver) {
      if (!OpenCamp(driver, 1010, 1500, 12)) return;
      auto* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
      engine::Node* root = scene ? scene->Root().Find("PopupRoot") : nullptr;
      if (!root) return;
      // Used twice: as the tier count given to every figure and as the third figure's own tier.
      const int tiers = driver.GetGame().Services().Resolve<camp::CampController>().MaxUnitTier();
      auto& host = root->AddChild<engine::Node>("UnitViews");
      core::widgets::AddDimmer(host);
      auto& panel = core::widgets::AddPanel(host, "Panel", {1020, 640});
      struct Shown {
        level::ColorType Color;
        int Tier;
      };
      // One row per figure, left to right. The loop picks each figure's state by its index, so the
      // order here must match the branches below.
      const Shown shown[] = {{level::ColorType::Color1, 4},
                             {level::ColorType::Color3, 7},
                             {level::ColorType::Color4, tiers}};
      for (int i = 0; i < 3; ++i) {
        const auto [color, tier] = shown[i];
        auto& view = panel.AddChild<camp::UpgradeableUnitView>(
            "Unit" + std::to_string(i + 1), color, camp::UnitFigureData(color, tiers));
        // Gives x of -320, 0 and 320, so the middle figure sits at the centre of the row.
        view.SetPosition(glm::vec2(static_cast<float>(i - 1) * 320, 20));
        if (i == 0) {
          view.SetTier(tier);
          view.SetPromoActive(true);
          view.SetProgress(0.45f);
        } else if (i == 1) {
          view.SetTier(tier);
          // Progress past 1 stands for more experience than the tier needs, which is the ready
          // state, where the first figure's 0.45 is still training.
          view.SetProgress(1.4f);
        } else {
          // The last tier has nothing left to fill, so this branch sets no progress.
          view.SetFullyUpgraded(tier);
        }
      }
      driver.Advance(0.2);
    }};

}  // namespace
}  // namespace playtest

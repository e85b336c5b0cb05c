// The map's own dialogs: the settings and the rating prompt.
#include "app/dialogs/settings_popup.h"
#include "app/entry/version_fetcher.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/page_notice.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "gallery/to_the_map.h"
#include "level/economy/economy_source.h"
#include "player_data/config/api_utils.h"
#include "player_data/save/user_model.h"

namespace playtest {
namespace {

/// The map's dialogs open over the map, as a player sees them.
core::PopupManager& Popups(Driver& driver) {
  ToTheMap(driver, 6);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

const GalleryRegistrar kSettings{"settings",
                                 [](Driver& driver) { app::OpenSettingsPopup(Popups(driver)); }};

const GalleryRegistrar kSettingsSupportUnopened{
    "settings_support_unopened", [](Driver& driver) {
      // Customer support tapped where no browser takes the page: the player reads where it is.
      core::PopupManager& popups = Popups(driver);
      app::OpenSettingsPopup(popups);
      driver.Advance(0.5);
      auto* popup = popups.GetPopupByType<app::SettingsPopup>(core::PopupType::Settings);
      auto* notice = popup
                         ? dynamic_cast<core::widgets::PageNotice*>(popup->Find("Panel/PageNotice"))
                         : nullptr;
      if (notice) notice->Show(player_data::ApiUtils::SupportLink());
      driver.Advance(1);
    }};

const GalleryRegistrar kAvatarSelecting{
    "avatar_selecting",
    [](Driver& driver) { Popups(driver).ShowPopupByType(core::PopupType::AvatarSelecting); }};

// The longest name that the name generator makes: the field as full as it gets.
const GalleryRegistrar kAvatarRename{"avatar_rename", [](Driver& driver) {
                                       Popups(driver).ShowPopupByTypeAndArgs(
                                           core::PopupType::AvatarRename,
                                           std::string("Meonasaurus Scratchitelly"));
                                     }};

/// The account block as a player sees it where the server offers the Facebook sign-in.
class FacebookOn : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view id) const override {
    return id == core::FeatureUtils::FacebookLogin;
  }
};

const GalleryRegistrar kSettingsAccount{
    "settings_account", [](Driver& driver) {
      static FacebookOn segments;
      static core::FeatureUtils features{segments};
      core::PopupManager& popups = Popups(driver);
      auto& services = driver.GetGame().Services();
      auto* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
      engine::Node* root = scene ? scene->Root().Find("PopupRoot") : nullptr;
      if (!root) return;
      auto& popup = root->AddChild<app::SettingsPopup>(
          popups, services.Resolve<core::EventAggregator>(),
          services.Resolve<app::ISettingsAccount>(), services.Resolve<player_data::UserModel>(),
          &features, services.TryResolve<level::IEconomySource>(),
          // The version line as the game's own settings show it.
          app::SettingsActions{.BuildSignature = app::VersionFetcher::GetBuildSignatureFromFile()});
      driver.Advance(0.1);
      popup.Show(app::SettingsPopupArgs{.IsSoundOn = true, .IsMusicOn = false});
    }};

const GalleryRegistrar kRateUs{
    "rate_us", [](Driver& driver) { Popups(driver).ShowPopupByType(core::PopupType::RateUs); }};

}  // namespace
}  // namespace playtest

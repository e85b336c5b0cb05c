// The app's own dialogs.
#include "engine/app.h"
#include "app/dialogs/app_notices.h"
#include "app/dialogs/consent_popups.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/page_notice.h"
#include "driver.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "gallery/to_the_map.h"
#include "player_data/error_popups.h"

namespace playtest {
namespace {

/// These popups show over the first board, its lesson's words read so that they cover nothing.
core::PopupManager& Popups(Driver& driver) {
  ToTheFirstBoard(driver);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

/// The start asks these over its loading screen, before the first board: shown again for them.
core::PopupManager& OverTheLoadingScreen(Driver& driver) {
  core::PopupManager& popups = Popups(driver);
  popups.ShowPopupByType(core::PopupType::Loading);
  return popups;
}

const GalleryRegistrar kPolicy{
    "policy",
    [](Driver& driver) { OverTheLoadingScreen(driver).ShowPopupByType(core::PopupType::Policy); }};

const GalleryRegistrar kPolicyPageUnopened{
    "policy_page_unopened", [](Driver& driver) {
      // A tapped link whose page no browser took: the player reads where to find it.
      core::PopupManager& popups = OverTheLoadingScreen(driver);
      popups.ShowPopupByType(core::PopupType::Policy);
      auto* popup = dynamic_cast<app::PolicyPopup*>(popups.GetPopupByType(core::PopupType::Policy));
      if (!popup) return;
      if (auto* notice =
              dynamic_cast<core::widgets::PageNotice*>(popup->Find("Panel/PageNotice"))) {
        notice->Show(app::ConsentAddresses{}.Terms);
      }
      driver.Advance(1);
    }};

const GalleryRegistrar kUpdateStoreUnopened{
    "update_store_unopened", [](Driver& driver) {
      // The forced update's store page, where no browser takes it: the notice stays over the
      // screens, under the update notice that stays too.
      core::PopupManager& popups = OverTheLoadingScreen(driver);
      popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                    player_data::ErrorPopupUtils::ForceUpgradeStrictArgs([] {}));
      driver.Advance(0.5);
      auto& links = driver.GetGame().Services().Resolve<core::widgets::PageLinks>();
      if (auto* notice = links.Notice()) notice->Show(app::AppLinks::Store());
      driver.Advance(1);
    }};

const GalleryRegistrar kTrackingPrompt{
    "tracking_prompt",
    [](Driver& driver) { OverTheLoadingScreen(driver).ShowPopupByType(core::PopupType::IDFA); }};

const GalleryRegistrar kTrackingPromptPageUnopened{
    "tracking_prompt_page_unopened", [](Driver& driver) {
      core::PopupManager& popups = OverTheLoadingScreen(driver);
      popups.ShowPopupByType(core::PopupType::IDFA);
      auto* popup = dynamic_cast<app::IDFAPopup*>(popups.GetPopupByType(core::PopupType::IDFA));
      if (!popup) return;
      if (auto* notice =
              dynamic_cast<core::widgets::PageNotice*>(popup->Find("Panel/PageNotice"))) {
        notice->Show(app::ConsentAddresses{}.Policy);
      }
      driver.Advance(1);
    }};

const GalleryRegistrar kMigration{"migration", [](Driver& driver) {
                                    Popups(driver).ShowPopupByType(core::PopupType::Migration);
                                  }};

const GalleryRegistrar kUpdateNotice{
    "update_notice", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the notice
      auto* scene = driver.GetGame().GetApp().Scenes().Find("Popups");
      if (!scene) return;
      if (auto* notice =
              dynamic_cast<app::UpdateAppPopup*>(scene->Root().Find("PopupRoot/UpdateAppPopup"))) {
        notice->Show();
      }
    }};

}  // namespace
}  // namespace playtest

// The sign-in screens: the login offer and the social stand-ins' dialogs.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "gallery/to_the_map.h"
#include "platform/social_sdk.h"
#include "player_data/config/api_utils.h"

namespace playtest {
namespace {

/// The start offers it over its loading screen, before the first board: shown again for it.
const GalleryRegistrar kLogin{"login", [](Driver& driver) {
                                ToTheFirstBoard(driver);
                                auto& popups =
                                    driver.GetGame().Services().Resolve<core::PopupManager>();
                                popups.ShowPopupByType(core::PopupType::Loading);
                                popups.ShowPopupByType(core::PopupType::Login);
                              }};

// The stand-ins show over the first board, its lesson's words read: the mentor would stand over
// them.

const GalleryRegistrar kSocialLogin{"social_stand_in_login", [](Driver& driver) {
                                      ToTheFirstBoard(driver);
                                      platform::FacebookSdk::LogInWithReadPermissions(
                                          {"public_profile", "email"},
                                          [](const platform::FacebookSdk::Result&) {});
                                    }};

const GalleryRegistrar kSocialShare{"social_stand_in_share", [](Driver& driver) {
                                      ToTheFirstBoard(driver);
                                      // What a won level's Share sends.
                                      using player_data::ApiUtils;
                                      using player_data::CDNShareType;
                                      platform::FacebookSdk::ShareLink(
                                          ApiUtils::GetShareLink(CDNShareType::Normal),
                                          engine::Localization::Current().Get("shareTitle"),
                                          ApiUtils::GetShareLink(CDNShareType::Image),
                                          [](const platform::FacebookSdk::Result&) {});
                                    }};

}  // namespace
}  // namespace playtest

// The sign-in screens: the login offer and the social stand-ins' dialogs.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "platform/social_sdk.h"

namespace playtest {
namespace {

const GalleryRegistrar kLogin{
    "login", [](Driver& driver) {
      driver.GetGame().Services().Resolve<core::PopupManager>().ShowPopupByType(
          core::PopupType::Login);
    }};

const GalleryRegistrar kSocialLogin{"social_stand_in_login", [](Driver&) {
                                      platform::FacebookSdk::LogInWithReadPermissions(
                                          {"public_profile", "email"},
                                          [](const platform::FacebookSdk::Result&) {});
                                    }};

const GalleryRegistrar kSocialShare{"social_stand_in_share", [](Driver&) {
                                      platform::FacebookSdk::ShareLink(
                                          "https://tarnwick.example/level/12", "Level 12 won!",
                                          "https://tarnwick.example/share.png",
                                          [](const platform::FacebookSdk::Result&) {});
                                    }};

}  // namespace
}  // namespace playtest

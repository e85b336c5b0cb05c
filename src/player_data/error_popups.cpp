/*
 * Builds the argument records of the shared message dialogs and the address of the
 * customer-support page. Most records start from OneButton, which TwoButtons and WithCancel
 * extend, and a public method then changes the few fields in which its dialog differs. The methods
 * keep no state: each call looks its texts up in the current localization and moves the given
 * actions into the new record. Showing the dialog is left to the caller, while the support page is
 * opened through the links object passed in.
 */
#include "player_data/error_popups.h"

#include <fmt/format.h>

#include "core/widgets/page_notice.h"
#include "engine/localization.h"
#include "net/messaging/common/uri.h"
#include "platform/device_facts.h"
#include "player_data/save/user_model.h"

namespace player_data {
namespace {

std::string Text(std::string_view key) { return engine::Localization::Current().Get(key); }

// The message and button are localization keys, not display texts. Closing by a tap on the
// background is switched off here, so a dialog that allows it must switch it on after this call.
core::SimplePopupArgs OneButton(std::string_view message, std::string_view button,
                                ErrorPopupUtils::Action confirm) {
  core::SimplePopupArgs args;
  args.MessageText = Text(message);
  args.ConfirmButtonText = Text(button);
  args.ConfirmAction = std::move(confirm);
  args.AllowCloseFromBackground = false;
  return args;
}

core::SimplePopupArgs WithCancel(core::SimplePopupArgs args, ErrorPopupUtils::Action cancel) {
  // Read before the move on the next line: a moved-from std::function has an unspecified state, so
  // the button could no longer be decided from it.
  args.IsCloseButtonShown = static_cast<bool>(cancel);
  args.CancelAction = std::move(cancel);
  return args;
}

// The two actions have the same type, as do the two button keys, so swapped arguments would still
// compile. Confirm comes before cancel in both pairs.
core::SimplePopupArgs TwoButtons(std::string_view message, ErrorPopupUtils::Action confirm,
                                 ErrorPopupUtils::Action cancel, std::string_view confirmText,
                                 std::string_view cancelText) {
  core::SimplePopupArgs args = OneButton(message, confirmText, std::move(confirm));
  args.IsOneButtonPopup = false;
  args.CancelButtonText = Text(cancelText);
  args.CancelAction = std::move(cancel);
  return args;
}

std::string Encoded(const std::string& value) { return net::messaging::EscapeDataString(value); }

}  // namespace

core::SimplePopupArgs ErrorPopupUtils::NoInternetArgs(Action confirm) {
  return OneButton("errorNoInternet", "buttonReconnect", std::move(confirm));
}

core::SimplePopupArgs ErrorPopupUtils::SessionExpiredArgs(Action confirm, Action cancel) {
  return WithCancel(OneButton("errorSessionExpired", "buttonOk", std::move(confirm)),
                    std::move(cancel));
}

core::SimplePopupArgs ErrorPopupUtils::ErrorSomethingWrongArgs(Action confirm, Action cancel) {
  return WithCancel(OneButton("errorSomethingWrong", "buttonOk", std::move(confirm)),
                    std::move(cancel));
}

// Made without OneButton because the text needs the chapter number filled in. No button text or
// action is set, so those fields keep the record's defaults.
core::SimplePopupArgs ErrorPopupUtils::ChapterDownloadErrorArgs(int chapterId) {
  core::SimplePopupArgs args;
  args.MessageText = engine::Localization::Current().Format("errorChapterDownload", {chapterId});
  args.AllowCloseFromBackground = false;
  return args;
}

core::SimplePopupArgs ErrorPopupUtils::WrongAppVersionArgs(Action confirm, Action cancel) {
  core::SimplePopupArgs args = TwoButtons("errorWrongAppVersion", std::move(confirm),
                                          std::move(cancel), "buttonUpdate", "buttonLater");
  args.SwitchButtonPosition = true;
  // Must come after TwoButtons, which gets the opposite value from OneButton. The strict variant
  // below leaves both this and the button order alone.
  args.AllowCloseFromBackground = true;
  return args;
}

core::SimplePopupArgs ErrorPopupUtils::WrongAppVersionStrictArgs(Action confirm, Action cancel) {
  return TwoButtons("errorWrongAppVersionStrict", std::move(confirm), std::move(cancel),
                    "buttonUpdate", "buttonLater");
}

core::SimplePopupArgs ErrorPopupUtils::ForceUpgradeStrictArgs(Action confirm) {
  core::SimplePopupArgs args = OneButton("errorForceUpdateApp", "buttonUpdate", std::move(confirm));
  args.PreventClosingAfterConfirm = true;
  return args;
}

core::SimplePopupArgs ErrorPopupUtils::AllLevelsCompletedArgs(Action confirm, Action cancel) {
  core::SimplePopupArgs args =
      OneButton("errorAllLevelsCompleted", "buttonContinue", std::move(confirm));
  // Set directly and not through WithCancel, so the close-button flag keeps its default even when
  // there is a cancel action.
  args.CancelAction = std::move(cancel);
  args.AllowCloseFromBackground = true;
  return args;
}

core::SimplePopupArgs ErrorPopupUtils::NoContentArgs(Action confirm, Action cancel) {
  return TwoButtons("errorNoContent", std::move(confirm), std::move(cancel), "buttonRetry",
                    "buttonExit");
}

core::SimplePopupArgs ErrorPopupUtils::FailToLogin(Action confirm) {
  // Decided before the call: the order in which arguments are evaluated is not fixed, so testing
  // the action beside its own move could find it already emptied.
  const bool retry = static_cast<bool>(confirm);
  return OneButton("errorFailToLogin", retry ? "buttonRetry" : "buttonOk", std::move(confirm));
}

core::SimplePopupArgs ErrorPopupUtils::FailToPurchase(Action confirm) {
  const bool retry = static_cast<bool>(confirm);
  return OneButton("errorFailToPurchase", retry ? "buttonRetry" : "buttonOk", std::move(confirm));
}

core::SimplePopupArgs ErrorPopupUtils::ErrorPurchaseCustomerSupport(const std::string& error,
                                                                    Action confirm) {
  core::SimplePopupArgs args =
      OneButton("errorPurchaseCustomerSupport", "buttonOk", std::move(confirm));
  // Replaces the plain text that OneButton looked up for the same key with one that has the error
  // filled in.
  args.MessageText =
      engine::Localization::Current().Format("errorPurchaseCustomerSupport", {error});
  args.IsCloseButtonShown = true;
  return args;
}

// The page link goes in as it is and must not already hold a query. An id that is empty still
// leaves its parameter in the address, with nothing after the equals sign. The arguments are
// matched to the placeholders by position, so a new parameter has to be added at the same place in
// both lists.
std::string ErrorPopupUtils::CustomerSupportUrl(const SupportPage& page,
                                                const SupportIdentifiers& ids,
                                                const UserModel& userModel) {
  const platform::DeviceFacts device;
  // Every value is encoded: ids and texts from outside must not change the address.
  return fmt::format(
      "{}?user_id={}&kiv_id={}&app_version={}&device_model={}&platform={}&os_version={}"
      "&last_level={}&fb_id={}&apple_id={}",
      page.Link, Encoded(userModel.GetUserID()), Encoded(ids.KivId), Encoded(page.AppVersion),
      Encoded(device.Model), Encoded(page.PlatformType), Encoded(device.OperatingSystem),
      userModel.GetLastLevelPassedId(), Encoded(ids.FacebookId), Encoded(ids.AppleId));
}

bool ErrorPopupUtils::OpenCustomerSupport(const SupportPage& page, const SupportIdentifiers& ids,
                                          const UserModel& userModel,
                                          core::widgets::PageLinks& links) {
  return links.Open(CustomerSupportUrl(page, ids, userModel), page.Link);
}

}  // namespace player_data

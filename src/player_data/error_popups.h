#pragma once

#include <functional>
#include <string>

#include "core/dialogs/message_dialogs.h"

namespace core::widgets {
class PageLinks;
}

namespace player_data {

class UserModel;

/// The player's identifiers that the customer-support page is opened with, beside the record's
/// own: the server account id and the social sign-in ids (empty when not signed in that way).
struct SupportIdentifiers {
  std::string KivId;
  std::string FacebookId;
  std::string AppleId;
};

/// The customer-support page and what the app says of itself there.
struct SupportPage {
  /// The page's address, a setting.
  std::string Link;
  std::string AppVersion;
  /// "android" or "ios"; empty when the running platform has none.
  std::string PlatformType;
};

/// The argument records of the message dialog (PopupType::Simple) for the shared messages. Texts
/// are looked up when the record is made. A missing action is allowed.
class ErrorPopupUtils {
 public:
  using Action = std::function<void()>;

  static core::SimplePopupArgs NoInternetArgs(Action confirm);
  /// The close button shows exactly when there is a cancel action.
  static core::SimplePopupArgs SessionExpiredArgs(Action confirm, Action cancel = {});
  static core::SimplePopupArgs ErrorSomethingWrongArgs(Action confirm, Action cancel = {});
  static core::SimplePopupArgs ChapterDownloadErrorArgs(int chapterId);
  /// Update and Later, Later first; a tap on the background closes it.
  static core::SimplePopupArgs WrongAppVersionArgs(Action confirm, Action cancel);
  static core::SimplePopupArgs WrongAppVersionStrictArgs(Action confirm, Action cancel);
  /// Update runs `confirm` and leaves the dialog open.
  static core::SimplePopupArgs ForceUpgradeStrictArgs(Action confirm);
  static core::SimplePopupArgs AllLevelsCompletedArgs(Action confirm, Action cancel);
  static core::SimplePopupArgs NoContentArgs(Action confirm, Action cancel);
  /// "buttonRetry" with an action, else "buttonOk".
  static core::SimplePopupArgs FailToLogin(Action confirm = {});
  static core::SimplePopupArgs FailToPurchase(Action confirm = {});
  static core::SimplePopupArgs ErrorPurchaseCustomerSupport(const std::string& error,
                                                            Action confirm);

  /// The customer-support address with the player's identifiers; every value percent-encoded.
  static std::string CustomerSupportUrl(const SupportPage& page, const SupportIdentifiers& ids,
                                        const UserModel& userModel);
  /// Opens that address in the browser; when none takes it, the player is told to read the
  /// support page (its address without the identifiers). Answers whether it opened.
  static bool OpenCustomerSupport(const SupportPage& page, const SupportIdentifiers& ids,
                                  const UserModel& userModel, core::widgets::PageLinks& links);
};

}  // namespace player_data

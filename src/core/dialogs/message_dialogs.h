#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/popups/popup.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"

namespace core {

/// What the message dialog shows. A new record is a one-button message labelled "buttonOk" that
/// a tap on the background closes.
struct SimplePopupArgs {
  SimplePopupArgs();

  bool IsOneButtonPopup = true;
  bool IsCloseButtonShown = false;
  std::string MessageText;
  std::string ConfirmButtonText;
  std::string CancelButtonText;
  std::function<void()> ConfirmAction;
  /// Runs on the cancel button, the close button or a tap on the background.
  std::function<void()> CancelAction;
  /// The cancel button comes first (left).
  bool SwitchButtonPosition = false;
  bool AllowCloseFromBackground = true;
  /// A banner that warns that quitting loses the running thief offer.
  bool ShowThiefOfferWarning = false;
  /// The confirm button runs its action and leaves the dialog open.
  bool PreventClosingAfterConfirm = false;
};

/// The message dialog of every error, retry and most yes-or-no questions. A dialog on screen keeps
/// its first message: a second one shown over it is dropped.
class SimplePopup : public AbstractPopupBase {
 public:
  explicit SimplePopup(PopupManager& popups);
  PopupType Type() const override { return PopupType::Simple; }
  bool IsTopMost() const override { return true; }
  /// The back key closes it only while it has two buttons and shows its close button; it then
  /// runs no action.
  bool PreventBackButtonToClose() const override;

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void OnConfirm();
  void OnCancel();
  void Unbind();

  std::optional<SimplePopupArgs> _args;
  engine::Button* _dimmer = nullptr;
  engine::Text* _message = nullptr;
  engine::Button* _confirm = nullptr;
  engine::Button* _cancel = nullptr;
  engine::Button* _close = nullptr;
  engine::Node* _thiefBanner = nullptr;
  engine::Text* _thiefText = nullptr;
  engine::RowLayout* _buttons = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// A title, a text and a blue and a red button; a button without an action is hidden.
struct ConfirmationPopupArgs {
  std::optional<std::string> titleText;
  std::optional<std::string> contentText;
  std::optional<std::string> blueBtnText;
  std::optional<std::string> redBtnText;
  std::function<void()> OnBlueBtnClicked;
  std::function<void()> OnRedBtnClicked;
};

class ConfirmationPopup : public AbstractPopupBase {
 public:
  explicit ConfirmationPopup(PopupManager& popups);
  PopupType Type() const override { return PopupType::Confirmation; }
  bool PreventBackButtonToClose() const override { return true; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Text* _title = nullptr;
  engine::Text* _content = nullptr;
  engine::Button* _blue = nullptr;
  engine::Button* _red = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// The top-most wait indicator while a purchase, a fetch or a relaunch is pending.
class WaitPopup : public AbstractPopupBase {
 public:
  explicit WaitPopup(PopupManager& popups);
  PopupType Type() const override { return PopupType::Wait; }
  bool IsTopMost() const override { return true; }
  bool PreventBackButtonToClose() const override { return true; }

 protected:
  void OnShow() override;

 private:
  engine::Task<> Spin();
  engine::Node* _spinner = nullptr;
};

/// A silent full-screen layer that swallows touches while a scripted sequence plays.
class BlockInputsPopup : public AbstractPopupBase {
 public:
  explicit BlockInputsPopup(PopupManager& popups);
  PopupType Type() const override { return PopupType::BlockInputs; }
  bool IsTopMost() const override { return true; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }
};

}  // namespace core

#pragma once

#include "core/events/account_events.h"
#include "core/popups/popup.h"

namespace core {
class EventAggregator;
class FeatureUtils;
}  // namespace core
namespace engine {
class Button;
}
namespace rewards {
class AuthenticationManager;
}

namespace app {

/// The start-up offer to a guest: sign in with Apple or Facebook, or play on as a guest. The
/// sign-in belongs to the authentication manager; the popup starts it and closes on its success.
/// The back key cannot close it. Its bus subscriptions end with it (the popup is an owner).
class LoginPopup : public core::AbstractPopupBase {
 public:
  LoginPopup(core::PopupManager& popups, rewards::AuthenticationManager& authenticationManager,
             core::EventAggregator& eventAggregator, core::FeatureUtils& featureUtils);
  core::PopupType Type() const override { return core::PopupType::Login; }
  bool PreventBackButtonToClose() const override { return true; }

  /// True while the player has no social sign-in: only then does the loading stage offer it.
  bool IsAccessible() const;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void BindSignIn();
  void UnbindSignIn();
  void SignIn(core::AuthVendor vendor);
  void OnAuthenticationFailed(core::AuthenticationFailedEvent& event);
  void OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event);

  engine::Button* _loginApple = nullptr;
  engine::Button* _loginFacebook = nullptr;
  engine::Button* _play = nullptr;
  rewards::AuthenticationManager& _authenticationManager;
  core::EventAggregator& _eventAggregator;
  core::FeatureUtils& _featureUtils;
  bool _signInBound = false;
};

}  // namespace app

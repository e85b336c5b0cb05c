/*
 * Offers the enabled sign-ins and a way to play on, and follows an attempt over the event bus.
 * OnShow lays out and binds the buttons; SignIn unbinds the sign-in ones, listens for a failure
 * and hands over to the authentication manager. A failure event binds them again, a success event
 * hides the popup. The _signInBound flag and removing before adding on the bus keep handlers from
 * being held twice.
 */
#include "app/dialogs/login_popup.h"

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "rewards/authentication_manager.h"

namespace app {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kLoginPopupPanel{920, 1120};
constexpr glm::vec2 kLoginPopupButton{640, 150};

std::string LoginPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

LoginPopup::LoginPopup(core::PopupManager& popups,
                       rewards::AuthenticationManager& authenticationManager,
                       core::EventAggregator& eventAggregator, core::FeatureUtils& featureUtils)
    : AbstractPopupBase("LoginPopup", popups),
      _authenticationManager(authenticationManager),
      _eventAggregator(eventAggregator),
      _featureUtils(featureUtils) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kLoginPopupPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", LoginPopupLocalized("login_title"), 760)
      .SetPosition(glm::vec2(0, -kLoginPopupPanel.y / 2));
  widgets::AddImage(panel, "Picture", "ui/icons/friends", {220, 220})
      .SetPosition(glm::vec2(0, -300));
  widgets::AddLabel(panel, "Text", LoginPopupLocalized("login_text"), {780, 260}, 48)
      .SetPosition(glm::vec2(0, -60));
  _loginFacebook = &widgets::AddButton(panel, "LoginFacebook", widgets::ButtonColor::Blue,
                                       LoginPopupLocalized("login_facebook"), kLoginPopupButton);
  _loginFacebook->SetPosition(glm::vec2(0, 160));
  _loginApple = &widgets::AddButton(panel, "LoginApple", widgets::ButtonColor::Grey,
                                    LoginPopupLocalized("login_apple"), kLoginPopupButton);
  _loginApple->SetPosition(glm::vec2(0, 330));
  _play = &widgets::AddButton(panel, "Play", widgets::ButtonColor::Green,
                              LoginPopupLocalized("login_play"), kLoginPopupButton);
  // The places given here are provisional: OnShow moves the buttons once it knows which are
  // enabled.
  _play->SetPosition(glm::vec2(0, 420));
}

bool LoginPopup::IsAccessible() const { return !_authenticationManager.IsLoginWithNonGuest(); }

void LoginPopup::OnShow() {
  // OnHide leaves this subscription in place, so it is removed first to be held once however often
  // the popup is shown.
  _eventAggregator.Remove(*this, &LoginPopup::OnAuthenticationSucceed);
  _eventAggregator.Add(*this, &LoginPopup::OnAuthenticationSucceed);
  const bool apple = _featureUtils.IsAppleSignInEnabled();
  const bool facebook = _featureUtils.IsFacebookLoginEnabled();
  _loginApple->SetActive(apple);
  _loginFacebook->SetActive(facebook);
  // The buttons stand where the shown ones leave room: Facebook, Apple, then Play.
  float y = 160;
  // Buttons are 150 high, so steps of 170 leave a gap of 20. With both sign-ins they stand at 160
  // and 330 and Play at 500; with one, Play is at 330; with none, at 160.
  for (engine::Button* button : {_loginFacebook, _loginApple}) {
    if (!button->IsActiveSelf()) continue;
    button->SetPosition(glm::vec2(0, y));
    y += 170;
  }
  _play->SetPosition(glm::vec2(0, y));
  BindSignIn();
  _play->OnClick.Add(*this, [this] { Hide(); });
}

void LoginPopup::BindSignIn() {
  if (_signInBound) return;
  _signInBound = true;
  _loginApple->OnClick.Add(*this, [this] { SignIn(core::AuthVendor::Apple); });
  _loginFacebook->OnClick.Add(*this, [this] { SignIn(core::AuthVendor::Facebook); });
}

// Clear drops every handler of the two buttons, so no ids are kept. Play is left alone, so the
// player can still leave during an attempt.
void LoginPopup::UnbindSignIn() {
  _signInBound = false;
  _loginApple->OnClick.Clear();
  _loginFacebook->OnClick.Clear();
}

void LoginPopup::SignIn(core::AuthVendor vendor) {
  // Asked again at the tap, as a feature may have changed since the popup was shown. Any vendor
  // but Apple is checked as Facebook.
  const bool enabled = vendor == core::AuthVendor::Apple ? _featureUtils.IsAppleSignInEnabled()
                                                         : _featureUtils.IsFacebookLoginEnabled();
  if (!enabled) return;
  // Further taps do nothing while the attempt runs.
  UnbindSignIn();
  // Subscribed before LoginWith, so a failure raised during that call is heard too. The removal
  // drops what an attempt that did not fail left behind.
  _eventAggregator.Remove(*this, &LoginPopup::OnAuthenticationFailed);
  _eventAggregator.Add(*this, &LoginPopup::OnAuthenticationFailed);
  _authenticationManager.LoginWith(vendor);
}

void LoginPopup::OnAuthenticationFailed(core::AuthenticationFailedEvent&) {
  _eventAggregator.Remove(*this, &LoginPopup::OnAuthenticationFailed);
  // A failure may arrive after the popup was closed; the buttons then stay unbound until the next
  // OnShow.
  if (IsShowed()) BindSignIn();
}

void LoginPopup::OnAuthenticationSucceed(core::AuthenticationSucceedEvent&) {
  _eventAggregator.Remove(*this, &LoginPopup::OnAuthenticationSucceed);
  Hide();
}

void LoginPopup::OnHide() {
  UnbindSignIn();
  // OnShow adds a handler each time; left here, they would pile up and one tap would call Hide
  // repeatedly.
  _play->OnClick.Clear();
}

}  // namespace app

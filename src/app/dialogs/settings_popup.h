#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/account_events.h"
#include "core/popups/popup.h"
#include "core/widgets/page_notice.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level_ui/pause_popup.h"
#include "player_data/save/user_customizables.h"
#include "rewards/player_avatar_icon.h"

namespace core {
class EventAggregator;
class FeatureUtils;
}  // namespace core
namespace engine {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine
namespace level {
class IEconomySource;
}
namespace player_data {
class UserModel;
}

namespace app {

/// The switches the settings open with: the negation of each mute flag.
using SettingsPopupArgs = level_ui::SettingsPopupArgs;

/// What the settings need of the player's account.
class ISettingsAccount {
 public:
  virtual ~ISettingsAccount() = default;
  /// The account's user id; empty while there is none.
  virtual std::string UserId() const = 0;
  /// The name of the player's profile.
  virtual std::string DisplayName() const = 0;
  virtual bool IsSignedInWith(core::AuthVendor vendor) const = 0;
  /// Starts a sign-in; its outcome arrives as an authentication event.
  virtual void LoginWith(core::AuthVendor vendor) = 0;
  /// Logs every vendor out and relaunches the game.
  virtual void LogoutAll() = 0;
  /// Grants the first-time sign-in bonuses and shows them; completes when they are shown.
  virtual engine::Task<> TryGiveLoginBonus() = 0;
};

/// What the settings do outside the game: the support page, the share sheet.
struct SettingsActions {
  /// Opens the support page; when no browser takes it, tells the player on the given notice.
  std::function<void(core::widgets::PageNotice&)> OpenCustomerSupport;
  /// Hands the text to the share sheet; false when there is none to take it. The settings tell
  /// the player on their notice either way, as the desktop's sheet shows nothing of its own.
  std::function<bool(const std::string& title, const std::string& text)> Share;
  /// The app's store page, named in the share text.
  std::string StorePage;
  /// "Version " and this.
  std::string BuildSignature;
};

/// The map's settings: sound, music and vibration, the player's name and id, the version, help,
/// sharing and the policy, and an account block to sign in with Facebook or Apple (with their
/// first-time bonus) or out of Facebook. Everything is read again each time it is shown.
class SettingsPopup : public core::AbstractPopupBase {
 public:
  SettingsPopup(core::PopupManager& popups, core::EventAggregator& bus, ISettingsAccount& account,
                player_data::UserModel& userModel, const core::FeatureUtils* features,
                level::IEconomySource* economy, SettingsActions actions,
                rewards::AvatarPictureSources avatarSources = {});

  core::PopupType Type() const override { return core::PopupType::Settings; }

  engine::Toggle& SoundToggle() const { return *_soundSwitcher; }
  engine::Toggle& MusicToggle() const { return *_musicSwitcher; }
  engine::Toggle& VibrationToggle() const { return *_vibrationSwitcher; }
  engine::Node& Authentication() const { return *_authentication; }
  engine::Button& FacebookLogin() const { return *_facebookLoginButton; }
  engine::Button& FacebookLogout() const { return *_facebookLogoutButton; }
  engine::Node& FacebookBonus() const { return *_facebook.bonusBlock; }
  engine::Node& SignInCaption() const { return *_signInWith; }
  engine::Text& UserIdText() const { return *_userIdText; }
  engine::Text& UserNameText() const { return *_userNameText; }
  engine::Text& VersionText() const { return *_versionText; }
  /// The developer button, which opens the cheats, shows only in a developer start.
  void ShowDeveloperButton(bool shown) { _developerButtonShown = shown; }
  engine::Node& AppleGroup() const { return *_appleAuthRoot; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  struct VendorGroup {
    engine::Node* root = nullptr;
    engine::Button* login = nullptr;
    engine::Node* bonusBlock = nullptr;
    engine::Text* bonusText = nullptr;
    engine::Image* bonusImage = nullptr;
    engine::Node* badge = nullptr;
    engine::SubscriptionId loginBinding = 0;
  };

  void SetupAccountBlock();
  bool IsEnabled(core::AuthVendor vendor) const;
  VendorGroup& Group(core::AuthVendor vendor) {
    return vendor == core::AuthVendor::Apple ? _apple : _facebook;
  }
  void ShowLoginButton(core::AuthVendor vendor, bool shown);
  void RefreshLayout();
  void RefreshCaption();
  void RefreshUserName();
  /// Places the rows, with or without room for the account block.
  void LayOut(bool withAccount);
  void Bind(engine::Button& button, std::function<void()> action);
  void OnLogoutClicked();

  void OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event);
  engine::Task<> AfterSignIn(core::AuthVendor vendor);
  void OnAuthenticationFailed(core::AuthenticationFailedEvent& event);
  void OnAuthenticationRevoked(core::AuthenticationRevokedEvent& event);
  void OnSocialNameReceived(core::SocialNameReceivedEvent& event);
  void RestoreButtons(core::AuthVendor vendor);

  core::EventAggregator& _bus;
  ISettingsAccount& _account;
  player_data::UserModel& _userModel;
  const core::FeatureUtils* _features;
  level::IEconomySource* _economy;
  SettingsActions _actions;
  rewards::AvatarPictureSources _avatarSources;

  engine::Button* _closeButton = nullptr;
  engine::Button* _openCheatButton = nullptr;
  engine::Button* _policyButton = nullptr;
  engine::Button* _shareButton = nullptr;
  engine::Button* _supportButton = nullptr;
  engine::Toggle* _soundSwitcher = nullptr;
  engine::Toggle* _musicSwitcher = nullptr;
  engine::Toggle* _vibrationSwitcher = nullptr;
  engine::Text* _versionText = nullptr;
  core::widgets::PageNotice* _pageNotice = nullptr;
  engine::Text* _userIdText = nullptr;
  engine::Text* _userNameText = nullptr;
  engine::Text* _avatarLetter = nullptr;
  rewards::PlayerAvatarIcon* _playerAvatarIcon = nullptr;
  std::optional<player_data::UserCustomizablesScriptableObject> _avatars;
  engine::Node* _authentication = nullptr;
  engine::Node* _signInWith = nullptr;
  engine::Node* _appleAuthRoot = nullptr;
  engine::Button* _appleLoginButton = nullptr;
  engine::Node* _facebookAuthRoot = nullptr;
  engine::Button* _facebookLogoutButton = nullptr;
  engine::Button* _facebookLoginButton = nullptr;
  VendorGroup _apple;
  VendorGroup _facebook;

  std::vector<engine::SubscriptionId> _toggleBindings;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
  bool _busSubscribed = false;
  bool _developerButtonShown = false;
  bool _socialNameSubscribed = false;
};

/// Opens the settings with the current switches (the map HUD's settings button).
void OpenSettingsPopup(core::PopupManager& popups);

}  // namespace app

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "accounts/social/facebook_facade.h"
#include "core/events/account_events.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "telemetry/analytics/analytics_manager.h"

namespace accounts {
class AppleFacade;
class KIVAccountFacade;
class UPSController;
}  // namespace accounts
namespace core {
class EventAggregator;
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace engine {
class Preferences;
}
namespace level {
class IEconomySource;
}
namespace net {
class IConnectionValidator;
}
namespace player_data {
class UserModel;
}

namespace rewards {

class RewardEntityResolver;
using core::AuthVendor;
using ProfileLinkEntry = telemetry::AnalyticsManager::ProfileLinkEntry;

/// What the manager works with. The reward resolver and the user profile may be absent.
struct AuthenticationServices {
  accounts::AppleFacade& Apple;
  accounts::FacebookFacade& Facebook;
  core::FeatureUtils& Features;
  core::EventAggregator& Bus;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  accounts::KIVAccountFacade& Account;
  net::IConnectionValidator& Connection;
  level::IEconomySource& Economy;
  RewardEntityResolver* Resolver = nullptr;
  const accounts::UPSController* UserProfile = nullptr;
};

/// What the reward screens need of the social sign-in: the hourly chest pays more to a player
/// signed in with Facebook and offers that sign-in.
class IRewardSignIn {
 public:
  virtual ~IRewardSignIn() = default;
  virtual bool IsLoginWithFacebook() const = 0;
  virtual void LoginWithFacebook() = 0;
  /// Pays the first-login bonuses due; ends when their popup has closed.
  virtual engine::Task<> GiveLoginBonus() = 0;
};

/// Social sign-in for the game: a vendor's SDK signs the player in, then the vendor token is
/// connected to the player's server account; a token that belongs to another account offers a
/// profile switch, which rebuilds the game on that account. It also remembers the last sign-in
/// vendor, logs out per vendor or everywhere, answers an expired session, pays the first-login
/// bonus of Apple and Facebook once, and keeps the social name, e-mail and picture for screens.
/// Main thread.
class AuthenticationManager : public engine::Owner,
                              public engine::IInitializable,
                              public engine::IDisposable,
                              public accounts::IFacebookListener,
                              public IRewardSignIn {
 public:
  /// The stored preference of the last sign-in vendor, by the vendor's name.
  static constexpr const char* KIVLoginMethodPrefix = "KIV.login.method";

  explicit AuthenticationManager(AuthenticationServices services);

  void Initialize() override;
  void Dispose() override;

  /// The Facebook SDK is ready; the loading stage waits on it.
  bool CheckIsReady() const;
  /// Logs out of what the server's switches no longer allow (and of Apple, which Android lacks).
  void CheckFeatureStatus();
  /// The last vendor and its token; Standalone and "" when the vendor has no usable token.
  std::pair<AuthVendor, std::string> GetLastConnectedInfo() const;
  void SetLastConnectedInfo(AuthVendor vendor);
  std::string GetTokenFrom(AuthVendor vendor) const;
  bool IsLoginWith(AuthVendor vendor) const;
  bool IsLoginWithNonGuest() const;
  /// Waits for the network, then starts the vendor's sign-in; the outcome comes as
  /// AuthenticationSucceedEvent or AuthenticationFailedEvent.
  void LoginWith(AuthVendor vendor);
  void LogoutWith(AuthVendor vendor, bool forceRelaunch);
  void LogoutAll(bool forceRelaunch);
  /// Connects every vendor signed in before its server link existed.
  void TryToConnectKIVWithVendors();
  /// Pays the first-login bonus of each vendor once; ends when its popup has closed.
  engine::Task<> TryGiveLoginBonus();
  bool IsLoginWithFacebook() const override { return IsLoginWith(AuthVendor::Facebook); }
  void LoginWithFacebook() override { LoginWith(AuthVendor::Facebook); }
  engine::Task<> GiveLoginBonus() override { return TryGiveLoginBonus(); }
  void ShareOnFacebook(std::string url, std::string title, std::string photoUrl);
  void InviteFriends(std::string title, std::string message, std::string data);
  void LoginFacebook();
  std::optional<std::string> AppleId() const;
  void ClearSocialCaches();
  /// Where a connect was started, from the screen on top.
  ProfileLinkEntry GetProfileLinkEntry() const;

  // The Facebook facade's answers.
  void OnInitCompleted(const accounts::IFacebookResult& result) override;
  void OnLoginCompleted(const accounts::IFacebookLoginResult& result) override;
  void OnFriendsReceived(const accounts::IFacebookGetFriendsResult&) override {}
  void OnGetProfilePictureReceived(const accounts::IFacebookGetProfilePicture& result) override;
  void OnPostShareCompleted(const accounts::IFacebookResult&) override {}
  void OnSendNotificationCompleted(const accounts::IFacebookResult&) override {}
  void OnGetUserInfoCompleted(const accounts::IFacebookGetInfoResult& result) override;

  std::optional<std::string> FacebookId;
  std::optional<std::string> EmailSocial;
  std::optional<std::string> UserNameSocial;
  /// The picture's resource path.
  std::optional<std::string> AvatarSocialSprite;

 private:
  engine::Task<> LoginWithAfterConnection(AuthVendor vendor);
  void LoginApple();
  void ConnectWith(AuthVendor vendor, std::string token, ProfileLinkEntry entry, bool failSilently);
  void OnConnectSucceeded(AuthVendor vendor, const std::string& token, ProfileLinkEntry entry);
  void OnConnectFailed(AuthVendor vendor, std::exception_ptr error);
  void LogoutVendor(AuthVendor vendor);
  void SwitchProfile(AuthVendor vendor);
  void LogoutOthers(core::UserProfileSyncedEvent&);
  void TryToConnectKIVWithVendor(AuthVendor vendor);
  void SessionTokenExpiredHandler(core::SessionTokenExpiredEvent&);
  void ShowSessionExpired();
  void OnAppleLoggedOut(bool showKickOutMessage);
  bool TryCollectReward(AuthVendor vendor, const level::RewardEntityPtr& reward,
                        std::vector<level::RewardEntityPtr>& bonuses);
  /// Signs in with Facebook and runs `action` after that sign-in has been connected.
  void AfterFacebookSignIn(std::function<void()> action);

  AuthenticationServices _services;
  /// The vendor of a profile switch under way.
  AuthVendor _switchingVendor = AuthVendor::Standalone;
  std::optional<engine::SubscriptionId> _pendingSocialAction;
  bool _initialized = false;
  /// A first sign-in bonus is being paid: its mark is set only once paid, so a second call in
  /// the meantime must not pay it again.
  bool _givingLoginBonus = false;
  /// Account and popup callbacks that come after the manager has gone find this expired.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace rewards

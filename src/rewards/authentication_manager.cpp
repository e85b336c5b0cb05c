/*
 * Signs the player in and out through the login vendors, links those logins to the game account
 * and pays the first-login bonuses. A vendor login yields a token, ConnectWith hands it to the
 * account layer, and the outcome goes out as events on the bus: succeeded, failed or revoked. When
 * the login belongs to another account, the manager switches profile through a soft relaunch.
 * Facebook results arrive through the listener slot, so Initialize has to run before a Facebook
 * login can be completed. Callbacks given to other services hold a weak reference to _alive and do
 * nothing once it has expired.
 */
#include "rewards/authentication_manager.h"

#include <spdlog/spdlog.h>

#include "accounts/connect_flows.h"
#include "accounts/game/account_facade.h"
#include "accounts/game/user_profile_service.h"
#include "accounts/social/apple_facade.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "level/economy/global_economy.h"
#include "level/economy/sku_data.h"
#include "net/http/auth_decorators.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/reward_entity_resolver.h"

namespace rewards {
namespace {

// The logout and reconnect loops walk this list in this order. A vendor missing from it would be
// skipped by LogoutAll and LogoutOthers.
constexpr AuthVendor kVendors[] = {AuthVendor::Standalone, AuthVendor::Apple, AuthVendor::Facebook,
                                   AuthVendor::Google, AuthVendor::TavroConnect};

// This name is also what SetLastConnectedInfo stores and GetLastConnectedInfo parses back, so
// renaming an enumerator affects logins already saved on devices.
std::string NameOf(AuthVendor vendor) { return std::string(engine::EnumName(vendor)); }

/// The save's flags exist for Apple and Facebook only; other vendors read false and set nothing.
player_data::AuthVendor SavedVendor(AuthVendor vendor) {
  switch (vendor) {
    case AuthVendor::Apple:
      return player_data::AuthVendor::Apple;
    case AuthVendor::Facebook:
      return player_data::AuthVendor::Facebook;
    default:
      return player_data::AuthVendor::None;
  }
}

std::string AuthenticationManagerLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// True for an empty text as well as for one of spaces, tabs and line breaks alone.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

template <class E>
void Send(core::EventAggregator& bus, AuthVendor vendor) {
  E event;
  event.Vendor = vendor;
  bus.SendEvent(event);
}

void RecordProfileLink(ProfileLinkEntry entry, AuthVendor vendor,
                       const std::optional<std::string>& facebookId,
                       const std::optional<std::string>& appleId) {
  // Without an analytics instance nothing is recorded; an absent id is sent as an empty string.
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddProfileLinkStat(entry, NameOf(vendor), facebookId.value_or(""),
                                  appleId.value_or(""));
  }
}

}  // namespace

AuthenticationManager::AuthenticationManager(AuthenticationServices services)
    : _services(services) {}

// The flag makes a repeated call harmless: without it the handlers would be added twice. Dispose
// clears it, so the manager can be initialized again.
void AuthenticationManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _services.Apple.OnLoggedOut.Add(*this, &AuthenticationManager::OnAppleLoggedOut);
  _services.Facebook.listener = this;
  _services.Bus.Add(*this, &AuthenticationManager::SessionTokenExpiredHandler);
}

void AuthenticationManager::Dispose() {
  if (!_initialized) return;
  _initialized = false;
  _services.Apple.OnLoggedOut.Remove(*this, &AuthenticationManager::OnAppleLoggedOut);
  // The slot holds a single listener. It is emptied just when it still points here, so another
  // object that has taken it since stays connected.
  if (_services.Facebook.listener == this) _services.Facebook.listener = nullptr;
  _services.Bus.Remove(*this, &AuthenticationManager::SessionTokenExpiredHandler);
}

bool AuthenticationManager::CheckIsReady() const { return _services.Facebook.IsReady(); }

void AuthenticationManager::CheckFeatureStatus() {
  // Read before the logouts, which may remove the token this answer depends on. It decides whether
  // a logout forces a relaunch: that happens when the vendor being dropped is the one last used.
  const AuthVendor last = GetLastConnectedInfo().first;
  if (!_services.Features.IsFacebookLoginEnabled()) {
    LogoutWith(AuthVendor::Facebook, last == AuthVendor::Facebook);
  }
  // There is no Apple sign-in on Android: a stored one never survives a start.
  LogoutWith(AuthVendor::Apple, last == AuthVendor::Apple);
}

// The sign-in method lives under its bare key, outside the save-key prefix.
std::pair<AuthVendor, std::string> AuthenticationManager::GetLastConnectedInfo() const {
  // A stored name alone is not enough: an unknown name, or a known vendor whose token is blank,
  // falls back to Standalone with an empty token. For example, a stored Apple with no Apple token
  // reads as Standalone.
  const std::string stored = engine::Preferences::Current().GetString(KIVLoginMethodPrefix, "");
  const std::optional<AuthVendor> vendor = engine::EnumFromName<AuthVendor>(stored);
  if (!vendor) return {AuthVendor::Standalone, ""};
  std::string token = GetTokenFrom(*vendor);
  if (IsBlank(token)) return {AuthVendor::Standalone, ""};
  return {*vendor, std::move(token)};
}

void AuthenticationManager::SetLastConnectedInfo(AuthVendor vendor) {
  engine::Preferences::Current().SetString(KIVLoginMethodPrefix, NameOf(vendor));
}

// Vendors without a case give an empty token, which the callers' blank check treats as not
// connected.
std::string AuthenticationManager::GetTokenFrom(AuthVendor vendor) const {
  switch (vendor) {
    case AuthVendor::Standalone:
      return _services.Account.GetToken().value_or("");
    case AuthVendor::Apple:
      return _services.Apple.GetToken();
    case AuthVendor::Facebook:
      return _services.Facebook.GetToken();
    default:
      return "";
  }
}

// The Standalone answer comes from a static call on the account facade, the others from the
// injected services. Vendors without a case count as logged out.
bool AuthenticationManager::IsLoginWith(AuthVendor vendor) const {
  switch (vendor) {
    case AuthVendor::Standalone:
      return accounts::KIVAccountFacade::IsLoggedIn();
    case AuthVendor::Apple:
      return _services.Apple.IsLoggedIn();
    case AuthVendor::Facebook:
      return _services.Facebook.IsLoggedIn();
    default:
      return false;
  }
}

bool AuthenticationManager::IsLoginWithNonGuest() const {
  return IsLoginWith(AuthVendor::Apple) || IsLoginWith(AuthVendor::Facebook);
}

// Returns without waiting for the task; callers learn the outcome from the succeeded or failed
// event.
void AuthenticationManager::LoginWith(AuthVendor vendor) { LoginWithAfterConnection(vendor); }

// The connection check comes first, so no vendor dialog opens before it is through. Facebook
// answers through OnLoginCompleted and Apple through the callbacks in LoginApple; for other
// vendors nothing follows the check and no event is sent.
engine::Task<> AuthenticationManager::LoginWithAfterConnection(AuthVendor vendor) {
  co_await _services.Connection.ValidateConnection();
  if (vendor == AuthVendor::Facebook) {
    _services.Facebook.Login();
  } else if (vendor == AuthVendor::Apple) {
    LoginApple();
  }
}

void AuthenticationManager::LoginApple() {
  std::weak_ptr<bool> alive = _alive;
  _services.Apple.Login(
      [this, alive] {
        if (alive.expired()) return;
        // The token is fetched here, after the sign-in, rather than when the login was asked for.
        // An Unknown entry makes OnConnectSucceeded work out the screen from the open popups.
        ConnectWith(AuthVendor::Apple, _services.Apple.GetToken(), ProfileLinkEntry::Unknown,
                    false);
      },
      [this, alive] {
        if (!alive.expired())
          Send<core::AuthenticationFailedEvent>(_services.Bus, AuthVendor::Apple);
      });
}

void AuthenticationManager::OnLoginCompleted(const accounts::IFacebookLoginResult& result) {
  // A result without a token counts as a failed login, and nothing is linked or cached.
  if (!result.TokenString()) {
    Send<core::AuthenticationFailedEvent>(_services.Bus, AuthVendor::Facebook);
    return;
  }
  // Set before connecting, because the link telemetry in OnConnectSucceeded reads it. The two
  // requests below answer later through the listener methods.
  FacebookId = result.UserId();
  _services.Facebook.GetProfilePicture();
  _services.Facebook.GetConnectedFBUserInfo();
  ConnectWith(AuthVendor::Facebook, *result.TokenString(), ProfileLinkEntry::Unknown, false);
}

// With failSilently a failure logs the vendor out, with no failed event and no question about
// switching profile. The revoked event from LogoutWith is still sent.
void AuthenticationManager::ConnectWith(AuthVendor vendor, std::string token,
                                        ProfileLinkEntry entry, bool failSilently) {
  // The callbacks come from the account layers; a manager that has gone hears nothing.
  std::weak_ptr<bool> alive = _alive;
  _services.Account.ConnectKIVWith(
      vendor, token,
      [this, alive, vendor, token, entry] {
        if (!alive.expired()) OnConnectSucceeded(vendor, token, entry);
      },
      [this, alive, vendor, failSilently](std::exception_ptr error) {
        if (alive.expired()) return;
        if (failSilently) {
          LogoutWith(vendor, false);
        } else {
          OnConnectFailed(vendor, error);
        }
      });
}

void AuthenticationManager::OnConnectSucceeded(AuthVendor vendor, const std::string& token,
                                               ProfileLinkEntry entry) {
  // The screen is looked up before the event goes out, since a handler of that event may close the
  // popup it is recognised by.
  if (entry == ProfileLinkEntry::Unknown) entry = GetProfileLinkEntry();
  // The method and the saved flag are written before the event, so its handlers already read the
  // new state. The flag also stops TryToConnectKIVWithVendor from linking this vendor again.
  SetLastConnectedInfo(vendor);
  _services.User.SetHasBeenConnectedKIVWith(SavedVendor(vendor));
  core::AuthenticationSucceedEvent succeeded;
  succeeded.Vendor = vendor;
  succeeded.token = token;
  _services.Bus.SendEvent(succeeded);
  RecordProfileLink(entry, vendor, FacebookId, AppleId());
}

void AuthenticationManager::OnConnectFailed(AuthVendor vendor, std::exception_ptr error) {
  bool belongsToAnother = false;
  try {
    // Rethrowing is how the type of the stored exception is found. One type means the login is
    // tied to another account; other standard exceptions, and a null pointer, end in a plain
    // logout with a failed event.
    if (error) std::rethrow_exception(error);
  } catch (const accounts::AccountConnectUnavailableException&) {
    belongsToAnother = true;
  } catch (const std::exception& other) {
    spdlog::warn("Connecting {} failed: {}", NameOf(vendor), other.what());
  }
  if (!belongsToAnother) {
    LogoutVendor(vendor);
    return;
  }
  // With the login popup open the switch happens at once. Elsewhere the player is asked first: the
  // red button switches, the blue one drops the new login.
  if (_services.Popups.IsPopupShowed(core::PopupType::Login)) {
    SwitchProfile(vendor);
    return;
  }
  core::ConfirmationPopupArgs args;
  args.contentText = AuthenticationManagerLocalized("switchProfile");
  std::weak_ptr<bool> alive = _alive;
  args.OnRedBtnClicked = [this, alive, vendor] {
    if (!alive.expired()) SwitchProfile(vendor);
  };
  args.OnBlueBtnClicked = [this, alive, vendor] {
    if (!alive.expired()) LogoutVendor(vendor);
  };
  _services.Popups.ShowPopupByTypeAndArgs(core::PopupType::Confirmation, args);
}

// Listeners get two events in this order: revoked from LogoutWith, then failed.
void AuthenticationManager::LogoutVendor(AuthVendor vendor) {
  LogoutWith(vendor, false);
  Send<core::AuthenticationFailedEvent>(_services.Bus, vendor);
}

void AuthenticationManager::SwitchProfile(AuthVendor vendor) {
  // Must be set before LogoutOthers can run, directly or from the bus, because that method spares
  // this vendor.
  _switchingVendor = vendor;
  if (_services.Popups.IsPopupShowed(core::PopupType::Login)) {
    core::UserProfileSyncedEvent none;
    LogoutOthers(none);
  } else {
    // Here the other vendors stay logged in until the profile has synced, which the relaunch below
    // asks for. With the login popup open they are logged out straight away instead.
    _services.Bus.Add(*this, &AuthenticationManager::LogoutOthers);
  }
  SetLastConnectedInfo(vendor);
  core::SoftRelaunchingEvent relaunch;
  relaunch.SyncProfile = true;
  relaunch.LogoutAll = false;
  _services.Bus.SendEvent(relaunch);
}

// Unsubscribes first, so one sync event brings one round of logouts and a later sync doesn't drop
// vendors connected since. The event's content isn't used, which is why SwitchProfile can pass an
// empty one.
void AuthenticationManager::LogoutOthers(core::UserProfileSyncedEvent&) {
  _services.Bus.Remove(*this, &AuthenticationManager::LogoutOthers);
  for (AuthVendor vendor : kVendors) {
    if (vendor != _switchingVendor) LogoutWith(vendor, false);
  }
}

void AuthenticationManager::TryToConnectKIVWithVendors() {
  for (AuthVendor vendor : kVendors) TryToConnectKIVWithVendor(vendor);
}

// Links a vendor that is signed in on the device but not yet marked as connected in the save. The
// player didn't start this, so it fails silently, and the fixed entry keeps the open popups from
// being taken as its source.
void AuthenticationManager::TryToConnectKIVWithVendor(AuthVendor vendor) {
  if (!IsLoginWith(vendor) || _services.User.CheckHasBeenConnectedKIVWith(SavedVendor(vendor)))
    return;
  std::string token = GetTokenFrom(vendor);
  if (IsBlank(token)) return;
  ConnectWith(vendor, std::move(token), ProfileLinkEntry::Version_Upgrade, true);
}

// The revoked event goes out before the vendor's own logout, and also for a vendor that wasn't
// logged in or has no case below. Listeners must therefore accept it without a matching login.
void AuthenticationManager::LogoutWith(AuthVendor vendor, bool forceRelaunch) {
  Send<core::AuthenticationRevokedEvent>(_services.Bus, vendor);
  switch (vendor) {
    case AuthVendor::Facebook:
      ClearSocialCaches();
      _services.Facebook.Logout();
      break;
    case AuthVendor::Apple:
      _services.Apple.Logout(false);
      break;
    case AuthVendor::Standalone:
      _services.Account.Logout(nullptr, nullptr);
      break;
    default:
      break;
  }
  if (!forceRelaunch) return;
  core::SoftRelaunchingEvent relaunch;
  // Asked after the logout above, so dropping the Standalone login is already taken into account
  // and the relaunch syncs a profile only if an account is still logged in.
  relaunch.SyncProfile = accounts::KIVAccountFacade::IsLoggedIn();
  relaunch.LogoutAll = true;
  _services.Bus.SendEvent(relaunch);
}

void AuthenticationManager::LogoutAll(bool forceRelaunch) {
  // Resets the stored method, so the next GetLastConnectedInfo no longer points at a vendor that
  // is being logged out.
  SetLastConnectedInfo(AuthVendor::Standalone);
  // The vendors are logged out without a relaunch of their own; one event at the end serves the
  // whole round instead of up to five.
  for (AuthVendor vendor : kVendors) LogoutWith(vendor, false);
  if (!forceRelaunch) return;
  core::SoftRelaunchingEvent relaunch;
  relaunch.SyncProfile = false;
  relaunch.LogoutAll = false;
  _services.Bus.SendEvent(relaunch);
}

void AuthenticationManager::SessionTokenExpiredHandler(core::SessionTokenExpiredEvent&) {
  // No relaunch yet: it waits for the callback of the popup shown next, so the player isn't
  // relaunched before the message is up.
  LogoutAll(false);
  ShowSessionExpired();
}

void AuthenticationManager::ShowSessionExpired() {
  std::weak_ptr<bool> alive = _alive;
  _services.Popups.ShowPopupByTypeAndArgs(
      core::PopupType::Simple, player_data::ErrorPopupUtils::SessionExpiredArgs([this, alive] {
        if (alive.expired()) return;
        core::SoftRelaunchingEvent relaunch;
        relaunch.SyncProfile = false;
        relaunch.LogoutAll = false;
        _services.Bus.SendEvent(relaunch);
      }));
}

void AuthenticationManager::OnAppleLoggedOut(bool showKickOutMessage) {
  Send<core::AuthenticationRevokedEvent>(_services.Bus, AuthVendor::Apple);
  // The handler is called directly instead of sending the event on the bus, so other subscribers
  // to the expired event aren't told. It logs out the remaining vendors and shows the message.
  if (showKickOutMessage) {
    core::SessionTokenExpiredEvent expired;
    SessionTokenExpiredHandler(expired);
  }
}

// Adds the reward when there is one, the vendor is logged in and the save doesn't mark its bonus
// as given. True tells the caller to set that mark once the payment is through.
bool AuthenticationManager::TryCollectReward(AuthVendor vendor,
                                             const level::RewardEntityPtr& reward,
                                             std::vector<level::RewardEntityPtr>& bonuses) {
  if (!reward || !IsLoginWith(vendor) ||
      _services.User.CheckHasBeenLoginWith(SavedVendor(vendor))) {
    return false;
  }
  // Marked as given only once it is paid (below): a stop in between pays it at the next start.
  bonuses.push_back(reward);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddLoginPrizeClaimedTelemetry(NameOf(vendor), *reward, FacebookId.value_or(""),
                                             AppleId().value_or(""));
  }
  return true;
}

engine::Task<> AuthenticationManager::TryGiveLoginBonus() {
  // Without the reward resolver nothing could be paid: the flags stay, for a later start.
  if (!_services.Resolver) co_return;
  const auto global = _services.Economy.GetEconomy<level::GlobalEconomy>();
  if (!global) co_return;
  const level::AuthenticationData& data = global->AuthenticationData();
  // A bonus missing from the economy data becomes a null entity, which TryCollectReward turns
  // down.
  const auto entityOf = [](const std::optional<level::SkuData>& sku) -> level::RewardEntityPtr {
    return sku ? level::SkuDataUtil::BuildEntityFromSkuData(&*sku) : nullptr;
  };
  std::vector<level::RewardEntityPtr> bonuses;
  std::vector<AuthVendor> given;
  for (const auto& [vendor, sku] :
       {std::pair{AuthVendor::Apple, &data.firstTimeBonusApple},
        std::pair{AuthVendor::Facebook, &data.firstTimeBonusFacebook}}) {
    if (TryCollectReward(vendor, entityOf(*sku), bonuses)) given.push_back(vendor);
  }
  // With both bonuses due, they are merged into one entity if possible; otherwise the two are paid
  // side by side. The given list keeps both vendors either way, so both get marked.
  if (bonuses.size() == 2) {
    level::RewardEntityPtr merged;
    if (level::SkuDataUtil::TryMergeRewardDataEntities(bonuses[0].get(), bonuses[1].get(),
                                                       merged)) {
      bonuses = {merged};
    }
  }
  // The vendor marks are set after the awaited payment, so a second call during it would collect
  // the same bonuses again. This guard stops that call.
  if (bonuses.empty() || _givingLoginBonus) co_return;
  _givingLoginBonus = true;
  try {
    // If the payment throws, the guard is lifted and the vendors stay unmarked, which leaves the
    // bonus open for another try.
    co_await _services.Resolver->ApplyRewardEntity(bonuses, false);
  } catch (...) {
    _givingLoginBonus = false;
    throw;
  }
  // Marked before the guard is lifted, so the next call finds the bonus already given. The popup
  // comes afterwards and has no part in the payment.
  for (const AuthVendor vendor : given) _services.User.SetHasBeenLoginWith(SavedVendor(vendor));
  _givingLoginBonus = false;
  BonusRewardsPopupArgs args;
  args.TitleText = AuthenticationManagerLocalized("bonusRewards_title");
  args.ContentText = AuthenticationManagerLocalized("bonusRewards_firstTimeLogin");
  args.Rewards = bonuses;
  args.WithFlyingAnim = true;
  co_await _services.Popups.ShowAndWait(core::PopupType::BonusRewards, args);
}

void AuthenticationManager::ShareOnFacebook(std::string url, std::string title,
                                            std::string photoUrl) {
  if (IsLoginWith(AuthVendor::Facebook)) {
    _services.Facebook.PostShare(accounts::FacebookShareLink(url, title, photoUrl));
    return;
  }
  // After the sign-in this method runs again with the same arguments and then takes the branch
  // above. They are copied because the call has long returned by then.
  AfterFacebookSignIn([this, url, title, photoUrl] { ShareOnFacebook(url, title, photoUrl); });
}

void AuthenticationManager::InviteFriends(std::string title, std::string message,
                                          std::string data) {
  if (IsLoginWith(AuthVendor::Facebook)) {
    // The invite's fields come as message, data, title, a different order from this method's
    // parameters.
    _services.Facebook.SendInvitationToMyFriends(accounts::FacebookInvite{message, data, title});
    return;
  }
  AfterFacebookSignIn([this, title, message, data] { InviteFriends(title, message, data); });
}

void AuthenticationManager::AfterFacebookSignIn(std::function<void()> action) {
  // Once, after the next sign-in; any other vendor's success drops it, and so does a newer one: a
  // tap whose sign-in was cancelled leaves its action waiting, and one later sign-in must not
  // open every dialog asked for before it.
  if (_pendingSocialAction)
    _services.Bus.Remove<core::AuthenticationSucceedEvent>(*_pendingSocialAction);
  _pendingSocialAction = _services.Bus.Add<core::AuthenticationSucceedEvent>(
      *this, [this, action](core::AuthenticationSucceedEvent& event) {
        _services.Bus.Remove<core::AuthenticationSucceedEvent>(*_pendingSocialAction);
        // Cleared before the action runs: the action can lead back into AfterFacebookSignIn, and a
        // reset after it would lose the new subscription.
        _pendingSocialAction.reset();
        if (event.Vendor == AuthVendor::Facebook) action();
      });
  // Called after subscribing, so a quick answer isn't missed. The waiting action runs on the
  // succeeded event, which means after the account has been linked and not merely after Facebook's
  // own login.
  _services.Facebook.Login();
}

void AuthenticationManager::LoginFacebook() { _services.Facebook.Login(); }

std::optional<std::string> AuthenticationManager::AppleId() const {
  return _services.Apple.GetAppleId();
}

// The cached values are emptied before the events go out, so listeners that read them again find
// nothing and can fall back.
void AuthenticationManager::ClearSocialCaches() {
  FacebookId.reset();
  EmailSocial.reset();
  UserNameSocial.reset();
  AvatarSocialSprite.reset();
  _services.Bus.SendEvent(core::SocialNameReceivedEvent());
  _services.Bus.SendEvent(core::SocialAvatarReceivedEvent());
}

ProfileLinkEntry AuthenticationManager::GetProfileLinkEntry() const {
  using core::PopupType;
  // The order is a priority, as the first popup found open wins: with Login and Settings both
  // showing, the entry is Title_Screen.
  const std::pair<PopupType, ProfileLinkEntry> order[] = {
      {PopupType::Login, ProfileLinkEntry::Title_Screen},
      {PopupType::Reward, ProfileLinkEntry::Hourly_Bonus_Screen},
      {PopupType::Win, ProfileLinkEntry::Level_Won_Screen},
      {PopupType::CampScreen, ProfileLinkEntry::Unit_Upgrade_Screen},
      {PopupType::GenericInApp, ProfileLinkEntry::InApp_Screen},
      {PopupType::Settings, ProfileLinkEntry::Setting_Screen},
  };
  for (const auto& [type, entry] : order) {
    if (_services.Popups.IsPopupShowed(type)) return entry;
  }
  return ProfileLinkEntry::Unknown;
}

// Covers a Facebook login kept from an earlier run, which doesn't pass through OnLoginCompleted,
// and asks for the same picture and user info.
void AuthenticationManager::OnInitCompleted(const accounts::IFacebookResult&) {
  if (!IsLoginWith(AuthVendor::Facebook)) return;
  _services.Facebook.GetProfilePicture();
  _services.Facebook.GetConnectedFBUserInfo();
}

void AuthenticationManager::OnGetProfilePictureReceived(
    const accounts::IFacebookGetProfilePicture& result) {
  // An answer may arrive after a logout; storing it would refill what ClearSocialCaches has just
  // emptied.
  if (!IsLoginWith(AuthVendor::Facebook)) return;
  AvatarSocialSprite = result.ProfilePicture();
  _services.Bus.SendEvent(core::SocialAvatarReceivedEvent());
}

void AuthenticationManager::OnGetUserInfoCompleted(const accounts::IFacebookGetInfoResult& result) {
  if (!IsLoginWith(AuthVendor::Facebook)) return;
  // The name comes from the game's user profile, not from the Facebook result, and is empty
  // without a profile service. The name event waits until the name, email and id are all updated.
  UserNameSocial =
      _services.UserProfile ? _services.UserProfile->GetProfileItem().DisplayName : std::nullopt;
  EmailSocial = result.Email();
  FacebookId = result.UserId();
  _services.Bus.SendEvent(core::SocialNameReceivedEvent());
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->OnFBInfoReceived(FacebookId.value_or(""), EmailSocial.value_or(""));
  }
}

}  // namespace rewards

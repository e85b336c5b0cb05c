// The authentication manager over the social stand-ins and an account whose answers are set by
// hand: the last vendor, sign-in and connect, the profile switch, logouts and relaunches, the
// expired session and the first-login bonus.
#include <vector>

#include <gtest/gtest.h>

#include "accounts/connect_flows.h"
#include "accounts/game/account_facade.h"
#include "accounts/social/apple_facade.h"
#include "accounts/social/facebook_facade.h"
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "engine/preferences.h"
#include "level/economy/global_economy.h"
#include "net/support/storage.h"
#include "platform/application_data.h"
#include "platform/social_sdk.h"
#include "player_data/connection_validator.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards_fixture.h"
#include "wallet/wallet_fixture.h"

namespace rewards {
namespace {

using core::AuthVendor;
using wallet::testing::RecordingPopup;

/// The account: every call answers at once, connects as `connectOutcome` says.
class FakeAccount : public accounts::IUserDataSource {
 public:
  // Decides how the Connect calls end; the Login calls succeed whatever is set here. A test sets
  // it before the sign-in, because the answer comes inside the call.
  enum class Outcome { Succeed, BelongsToAnother, Fail };
  Outcome connectOutcome = Outcome::Succeed;
  // Only logouts and connects are written down. The other calls leave no trace, so a test can
  // compare the whole list without listing logins or user queries.
  std::vector<std::string> calls;

  void Logout(accounts::SuccessAction success, accounts::ErrorAction) override {
    calls.push_back("Logout");
    // Callers may pass a null callback, as the fixture does for GetUserInfo, and calling an empty
    // std::function would throw.
    if (success) success();
  }
  void ReLogin(accounts::SuccessAction success, accounts::ErrorAction) override {
    if (success) success();
  }
  void GetUserInfo(accounts::UserSessionAction success, accounts::ErrorAction) override {
    if (success) success(accounts::UserSession{.UserId = "7"});
  }
  void LoginStandalone(accounts::SuccessAction success, accounts::ErrorAction) override {
    if (success) success();
  }
  void LoginWithApple(std::string, accounts::SuccessAction s, accounts::ErrorAction) override {
    if (s) s();
  }
  void LoginWithFacebook(std::string, accounts::SuccessAction s, accounts::ErrorAction) override {
    if (s) s();
  }
  void LoginWithGoogle(std::string, accounts::SuccessAction s, accounts::ErrorAction) override {
    if (s) s();
  }
  void LoginWithTavroConnect(std::string, accounts::SuccessAction s,
                             accounts::ErrorAction) override {
    if (s) s();
  }
  void ConnectWithApple(std::string token, accounts::SuccessAction s,
                        accounts::ErrorAction e) override {
    Connect("Apple", token, s, e);
  }
  void ConnectWithFacebook(std::string token, accounts::SuccessAction s,
                           accounts::ErrorAction e) override {
    Connect("Facebook", token, s, e);
  }
  void ConnectWithGoogle(std::string token, accounts::SuccessAction s,
                         accounts::ErrorAction e) override {
    Connect("Google", token, s, e);
  }
  void ConnectWithTavroConnect(std::string token, accounts::SuccessAction s,
                               accounts::ErrorAction e) override {
    Connect("TavroConnect", token, s, e);
  }
  // The evaluate calls answer neither way, so a flow that waited for one of them would not go on.
  void EvaluateConnectWithApple(std::string, accounts::SuccessAction,
                                accounts::ErrorAction) override {}
  void EvaluateConnectWithFacebook(std::string, accounts::SuccessAction,
                                   accounts::ErrorAction) override {}
  void EvaluateConnectWithGoogle(std::string, accounts::SuccessAction,
                                 accounts::ErrorAction) override {}
  void EvaluateConnectWithTavroConnect(std::string, accounts::SuccessAction,
                                       accounts::ErrorAction) override {}
  void DeleteStandaloneAccount() override {}
  std::optional<std::string> GetSessionToken() override { return "session"; }

 private:
  // The call is recorded before the outcome is looked at, so refused connects appear in the list
  // too. The callback then runs before this returns, which means the manager is called back in the
  // middle of its own connect.
  void Connect(const std::string& vendor, const std::string& token, accounts::SuccessAction& s,
               accounts::ErrorAction& e) {
    calls.push_back("Connect " + vendor + " " + token);
    switch (connectOutcome) {
      case Outcome::Succeed:
        if (s) s();
        return;
      case Outcome::BelongsToAnother:
        if (e) {
          // This exception type is what sets an identity owned by another account apart from an
          // ordinary refusal. It leads to the offer to switch profiles, while the plain
          // runtime_error below just fails the sign-in.
          e(std::make_exception_ptr(accounts::AccountConnectUnavailableException(
              std::make_shared<accounts::FacebookAccessToken>("client", token), {})));
        }
        return;
      case Outcome::Fail:
        if (e) e(std::make_exception_ptr(std::runtime_error("refused")));
        return;
    }
  }
};

class AuthenticationManagerTest : public ::testing::Test, public testing::RewardsFixture {
 protected:
  AuthenticationManagerTest() {
    // The key belongs to the whole process, and another test may have set one already, so it is
    // set only when there is none.
    if (!net::CryptoService::HasKey()) net::CryptoService::SetKeyText("tarnwick-test-k3");
    platform::FacebookSdk::Reset();
    platform::AppleSignInService::Reset();
    // Both paths point into the test's own folder before the player is loaded; otherwise the load
    // would look wherever an earlier test left them.
    platform::ApplicationData::SetPersistentDataPath(folder.path.string());
    core::SaveUtils::SetPersistentDataPath(folder.path);
    player.Load();
    for (RecordingPopup* popup : {&login, &confirmation, &simple, &bonus})
      popups.RegisterPopup(*popup);
    // Each relaunch is kept as a pair with the profile sync first and the logout of all vendors
    // second. Checks such as {true, false} below read in that order.
    bus.Add<core::SoftRelaunchingEvent>(owner, [this](core::SoftRelaunchingEvent& event) {
      relaunches.push_back({event.SyncProfile, event.LogoutAll});
    });
    bus.Add<core::AuthenticationSucceedEvent>(
        owner,
        [this](core::AuthenticationSucceedEvent& event) { succeeded.push_back(event.Vendor); });
    bus.Add<core::AuthenticationFailedEvent>(
        owner, [this](core::AuthenticationFailedEvent& event) { failed.push_back(event.Vendor); });
    bus.Add<core::AuthenticationRevokedEvent>(
        owner,
        [this](core::AuthenticationRevokedEvent& event) { revoked.push_back(event.Vendor); });
    // The guest's session exists before the manager starts. Later tests count on it: it is why a
    // logout still has a profile to send up first.
    accountFacade.GetUserInfo(nullptr, nullptr);  // signed in as the guest
    facebook.Initialize();
    manager.Initialize();
    Step();
  }
  // The manager lets go of its subscriptions while the bus, popups and facades still exist. The
  // sign-in state kept outside the fixture is cleared after that, for the next test.
  ~AuthenticationManagerTest() override {
    manager.Dispose();
    platform::FacebookSdk::Reset();
  }
  // Sign-in answers and bonus payments are carried on by the scheduler, so the tests step it
  // between an action and its check.
  void Step(int steps = 3) {
    for (int i = 0; i < steps; ++i) scheduler.Step();
  }
  // Read straight from the preferences and not through the manager, so a test sees what was really
  // stored.
  std::string Stored() const {
    return engine::Preferences::Current().GetString(AuthenticationManager::KIVLoginMethodPrefix);
  }
  // The first steps let the sign-in dialog open, the answer picks the first persona, and the last
  // steps carry the result to the manager. Without the steps in between there might be no dialog
  // to answer.
  void SignInFacebook() {
    manager.LoginWith(AuthVendor::Facebook);
    Step();
    platform::AnswerSocialDialog(0);
    Step();
  }
  // The token expected for persona 0, the one that SignInFacebook picks; the two must stay on the
  // same persona.
  std::string PersonaToken() const {
    return platform::SocialPersonaToken("facebook", platform::SocialPersonas()[0].Id);
  }

  engine::Preferences preferences{folder.path / "preferences.json"};
  engine::Owner owner;
  core::PopupManager popups;
  RecordingPopup login{core::PopupType::Login};
  RecordingPopup confirmation{core::PopupType::Confirmation};
  RecordingPopup simple{core::PopupType::Simple};
  RecordingPopup bonus{core::PopupType::BonusRewards};
  // This model holds the login marks. The coins are in the fixture's own `user`, which is why the
  // bonus tests spell out RewardsFixture::user.
  player_data::UserModel player;
  FakeAccount account;
  accounts::KIVAccountFacade accountFacade{account};
  accounts::FacebookFacade facebook;
  accounts::AppleFacade apple{std::make_shared<net::SharedPreferencesSecureStorage>(&preferences)};
  player_data::ConnectionValidator connection{popups, [] { return true; }};
  // Declared after everything it refers to, so it is built last among them and destroyed before
  // them.
  AuthenticationManager manager{AuthenticationServices{.Apple = apple,
                                                       .Facebook = facebook,
                                                       .Features = features,
                                                       .Bus = bus,
                                                       .Popups = popups,
                                                       .User = player,
                                                       .Account = accountFacade,
                                                       .Connection = connection,
                                                       .Economy = economy,
                                                       .Resolver = &resolver}};
  std::vector<std::pair<bool, bool>> relaunches;
  std::vector<AuthVendor> succeeded, failed, revoked;
};

// A stored vendor counts only while that vendor still has a token; otherwise the answer is the
// guest. Being signed in to Facebook does not help when another vendor's name is stored, as the
// TavroConnect row shows.
TEST_F(AuthenticationManagerTest, LastVendorFallsBackToTheGuestWithoutAToken) {
  struct Case {
    const char* stored;
    bool facebookSignedIn;
    AuthVendor vendor;
  };
  const Case cases[] = {{"Facebook", false, AuthVendor::Standalone},
                        {"Google", false, AuthVendor::Standalone},
                        {"TavroConnect", true, AuthVendor::Standalone},
                        {"no vendor", true, AuthVendor::Standalone},
                        {"", true, AuthVendor::Standalone},
                        {"Facebook", true, AuthVendor::Facebook},
                        {"Standalone", false, AuthVendor::Standalone}};
  // The method is stored under its bare key, whatever the save-key prefix.
  core::SaveUtils::SetSaveKeyPrefix("other.");
  for (const Case& test : cases) {
    // Each row starts signed out, so a Facebook session from the row before cannot lend it a
    // token.
    platform::FacebookSdk::LogOut();
    if (test.facebookSignedIn) SignInFacebook();
    // Written after the sign-in, because a successful sign-in stores "Facebook" itself and would
    // overwrite the row's value.
    engine::Preferences::Current().SetString(AuthenticationManager::KIVLoginMethodPrefix,
                                             test.stored);
    const auto [vendor, token] = manager.GetLastConnectedInfo();
    EXPECT_EQ(vendor, test.vendor) << test.stored;
    if (vendor == AuthVendor::Facebook) {
      EXPECT_EQ(token, PersonaToken());
    } else if (test.stored != std::string("Standalone")) {
      EXPECT_EQ(token, "") << test.stored;
    }
  }
  // The prefix is still "other." at this point, so finding the value under the bare key shows that
  // writing ignores the prefix just as reading does.
  manager.SetLastConnectedInfo(AuthVendor::Google);
  EXPECT_EQ(Stored(), "Google");
  // The prefix outlives the test, so it is put back for those that follow.
  core::SaveUtils::SetSaveKeyPrefix("");
}

TEST_F(AuthenticationManagerTest, FacebookSignInConnectsTheAccountAndFillsTheSocialData) {
  SignInFacebook();
  // Exactly one connect, carrying the persona's own token. The whole list is compared, so a stray
  // logout or a second connect would fail here too.
  EXPECT_EQ(account.calls, std::vector<std::string>{"Connect Facebook " + PersonaToken()});
  EXPECT_EQ(succeeded, std::vector<AuthVendor>{AuthVendor::Facebook});
  EXPECT_EQ(Stored(), "Facebook");
  EXPECT_TRUE(player.CheckHasBeenConnectedKIVWith(player_data::AuthVendor::Facebook));
  EXPECT_TRUE(manager.IsLoginWithNonGuest());
  EXPECT_EQ(manager.FacebookId, platform::SocialPersonas()[0].Id);
  EXPECT_EQ(manager.EmailSocial, platform::SocialPersonas()[0].Email);
  EXPECT_EQ(manager.AvatarSocialSprite, platform::SocialPersonas()[0].Picture);

  // A cancelled sign-in is a failure, and connects nothing.
  platform::FacebookSdk::LogOut();
  manager.LoginWith(AuthVendor::Facebook);
  Step();
  platform::CancelSocialDialog();
  Step();
  EXPECT_EQ(failed, std::vector<AuthVendor>{AuthVendor::Facebook});
  // Still the one connect from the first sign-in: the cancelled one did not reach the account.
  EXPECT_EQ(account.calls.size(), 1u);

  // A refused connect signs the vendor out again.
  account.connectOutcome = FakeAccount::Outcome::Fail;
  SignInFacebook();
  EXPECT_FALSE(manager.IsLoginWith(AuthVendor::Facebook));
  // One failure comes from the cancelled dialog and one from the refused connect. The refusal
  // offers no profile switch, since that is kept for an identity that belongs to another account.
  EXPECT_EQ(failed.size(), 2u);
  EXPECT_FALSE(confirmation.shown);
}

// The account refuses because the identity is taken, and the manager asks before changing
// profiles. The three parts go through yes, no and the case without a question, and the relaunch
// list grows by one for the first and the last.
TEST_F(AuthenticationManagerTest, AnIdentityOfAnotherAccountOffersTheProfileSwitch) {
  account.connectOutcome = FakeAccount::Outcome::BelongsToAnother;
  SignInFacebook();
  ASSERT_TRUE(confirmation.shown);
  const auto& args = std::any_cast<const core::ConfirmationPopupArgs&>(confirmation.lastArgs);
  EXPECT_FALSE(args.titleText);
  // Nothing relaunches until the player has answered.
  EXPECT_TRUE(relaunches.empty());

  // Yes: the vendor is remembered, the relaunch uploads first, and once the upload is done every
  // other vendor, the guest's session included, is logged out.
  args.OnRedBtnClicked();
  EXPECT_EQ(Stored(), "Facebook");
  EXPECT_EQ(relaunches, (std::vector<std::pair<bool, bool>>{{true, false}}));
  // The logout has to wait: ending the guest's session now would take away the one that the upload
  // still needs. So the list still holds just the connect.
  EXPECT_TRUE(account.calls.size() == 1);
  // Stands for the end of the upload, which is what sets off the delayed logout. Facebook, the
  // vendor being switched to, stays signed in.
  bus.SendEvent(core::UserProfileSyncedEvent());
  EXPECT_EQ(account.calls.back(), "Logout");
  EXPECT_TRUE(manager.IsLoginWith(AuthVendor::Facebook));
  bus.SendEvent(core::UserProfileSyncedEvent());  // heard once
  EXPECT_EQ(std::count(account.calls.begin(), account.calls.end(), "Logout"), 1);

  // No: the vendor is signed out and the sign-in counts as failed.
  confirmation.shown = false;
  SignInFacebook();
  // The arguments are read anew because `args` belongs to the first offer.
  std::any_cast<const core::ConfirmationPopupArgs&>(confirmation.lastArgs).OnBlueBtnClicked();
  EXPECT_FALSE(manager.IsLoginWith(AuthVendor::Facebook));
  EXPECT_EQ(failed.back(), AuthVendor::Facebook);

  // From the login offer the switch comes without asking.
  confirmation.shown = false;
  // With the login popup marked as shown, the sign-in counts as coming from the login offer.
  login.shown = true;
  SignInFacebook();
  EXPECT_FALSE(confirmation.shown);
  // One relaunch from the yes and one from here; the no in between added none.
  EXPECT_EQ(relaunches.size(), 2u);
}

// Goes from one vendor's logout to the logout of all and then to a session ended by the server.
// The relaunch flags follow who is still signed in: with the guest there the profile is synced,
// and with nobody left it is not.
TEST_F(AuthenticationManagerTest, LogoutsAndTheExpiredSession) {
  // A vendor without a sign-in of its own still announces the logout and relaunches; the guest
  // is still signed in, so the profile goes up first.
  manager.LogoutWith(AuthVendor::Google, true);
  EXPECT_EQ(revoked, std::vector<AuthVendor>{AuthVendor::Google});
  EXPECT_EQ(relaunches, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_TRUE(manager.IsLoginWith(AuthVendor::Standalone));

  SignInFacebook();
  // Cleared so that the count below covers LogoutAll alone, without the Google logout from before.
  revoked.clear();
  manager.LogoutAll(true);
  EXPECT_EQ(Stored(), "Standalone");
  // Five logouts are announced although just Facebook and the guest were signed in, so vendors
  // without a session are announced as well.
  EXPECT_EQ(revoked.size(), 5u);
  EXPECT_FALSE(manager.IsLoginWith(AuthVendor::Facebook));
  EXPECT_FALSE(manager.FacebookId);
  EXPECT_FALSE(manager.IsLoginWith(AuthVendor::Standalone));
  EXPECT_EQ(relaunches.back(), std::make_pair(false, false));

  // The server ended the session: everything is logged out, and OK relaunches.
  bus.SendEvent(core::SessionTokenExpiredEvent());
  ASSERT_TRUE(simple.shown);
  // Counted after the popup has appeared, so the one further relaunch can come only from the
  // player's OK.
  const auto relaunchCount = relaunches.size();
  std::any_cast<const core::SimplePopupArgs&>(simple.lastArgs).ConfirmAction();
  EXPECT_EQ(relaunches.size(), relaunchCount + 1);
}

// Goes through three calls: as a guest with nothing due, after a Facebook sign-in with the bonus
// due, and once more when it has been given. The first and last must finish by themselves, while
// the middle one stays open until its popup closes.
TEST_F(AuthenticationManagerTest, TheFirstLoginBonusIsPaidOnce) {
  auto global = std::make_shared<level::GlobalEconomy>();
  // The amount of 150 is the figure that the coin checks at the end come back to.
  level::SkuData coins{.skuId = 4500001,
                       .additionalData = level::SkuAdditionalData{.amount = 150},
                       .skuData = level::SkuAdditionalData{.amount = 150}};
  global->_authenticationData.firstTimeBonusFacebook = coins;
  global->_authenticationData.firstTimeBonusApple = coins;
  economy.records["GlobalEconomy"] = global;

  auto nothingDue = manager.TryGiveLoginBonus();
  Step();
  EXPECT_TRUE(nothingDue.IsDone());
  EXPECT_FALSE(bonus.shown);

  SignInFacebook();
  const int coinsBefore = RewardsFixture::user.coins;
  auto paying = manager.TryGiveLoginBonus();
  Step();
  ASSERT_TRUE(bonus.shown);
  EXPECT_FALSE(paying.IsDone());  // until the popup closes
  const auto& args = std::any_cast<const BonusRewardsPopupArgs&>(bonus.lastArgs);
  EXPECT_EQ(args.Rewards.size(), 1u);
  EXPECT_TRUE(args.WithFlyingAnim);
  bonus.Hide();
  // The popup is a recording one that nobody closes, so the test fires the close event itself.
  // That event is what the pending call waits for.
  bonus.OnClosePopup.Invoke();
  Step();
  EXPECT_TRUE(paying.IsDone());
  EXPECT_EQ(RewardsFixture::user.coins, coinsBefore + 150);
  EXPECT_TRUE(player.CheckHasBeenLoginWith(player_data::AuthVendor::Facebook));

  // The counter is set back to zero, so a single further show would be noticed.
  bonus.shows = 0;
  auto again = manager.TryGiveLoginBonus();
  Step();
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(bonus.shows, 0);
}

// Watches the order of two saves, the coins in the wallet and the mark on the player. The wallet's
// save hook looks at the mark at the very moment the new coins are written.
TEST_F(AuthenticationManagerTest, TheFirstLoginBonusIsMarkedGivenOnlyOnceItIsPaid) {
  auto global = std::make_shared<level::GlobalEconomy>();
  level::SkuData coins{.skuId = 4500001,
                       .additionalData = level::SkuAdditionalData{.amount = 150},
                       .skuData = level::SkuAdditionalData{.amount = 150}};
  global->_authenticationData.firstTimeBonusFacebook = coins;
  economy.records["GlobalEconomy"] = global;
  SignInFacebook();
  const int coinsBefore = RewardsFixture::user.coins;
  // A stop when the coins are saved finds the bonus not yet marked, so the next start pays it;
  // a stop before finds neither. The mark never stands without the coins.
  std::vector<bool> markedAtCoinSaves;
  RewardsFixture::user.onSave = [&] {
    // Saves made before the coins change say nothing about the order, so they are left out.
    if (RewardsFixture::user.coins != coinsBefore) {
      markedAtCoinSaves.push_back(player.CheckHasBeenLoginWith(player_data::AuthVendor::Facebook));
    }
  };
  auto paying = manager.TryGiveLoginBonus();
  Step();
  // The hook refers to local variables of this test and must not outlive them.
  RewardsFixture::user.onSave = nullptr;
  // One entry means that the new coins were saved once, and false means that the mark was not yet
  // set at that point.
  EXPECT_EQ(markedAtCoinSaves, std::vector<bool>{false});
  EXPECT_EQ(RewardsFixture::user.coins, coinsBefore + 150);
  // The mark is set while the popup is still open, so closing the game at this point does not lead
  // to a second payment.
  EXPECT_TRUE(player.CheckHasBeenLoginWith(player_data::AuthVendor::Facebook));
  ASSERT_TRUE(bonus.shown);
  bonus.Hide();
  bonus.OnClosePopup.Invoke();
  Step();
  EXPECT_TRUE(paying.IsDone());
}

// Sharing without a Facebook session opens the sign-in first and holds the share back. The test
// tells the two dialogs apart by their order, since it can only ask whether one is open.
TEST_F(AuthenticationManagerTest, ASharePendingOnSignInGoesOnlyAfterAFacebookSuccess) {
  manager.ShareOnFacebook("https://x.example/a", "Won", "https://x.example/p.png");
  Step();
  ASSERT_TRUE(platform::IsSocialDialogOpen());  // the sign-in
  platform::AnswerSocialDialog(0);
  Step();
  EXPECT_TRUE(platform::IsSocialDialogOpen());  // now the share itself
  platform::CancelSocialDialog();

  // Another vendor's success drops the pending share.
  platform::FacebookSdk::LogOut();
  manager.ShareOnFacebook("https://x.example/a", "Won", "https://x.example/p.png");
  Step();
  // The sign-in dialog is closed before the Apple event goes out, so a dialog open at the end
  // could only be the held share.
  platform::CancelSocialDialog();
  core::AuthenticationSucceedEvent apple;
  apple.Vendor = AuthVendor::Apple;
  bus.SendEvent(apple);
  Step();
  EXPECT_FALSE(platform::IsSocialDialogOpen());
}

}  // namespace
}  // namespace rewards

// The Facebook and Apple facades over the platform's stand-ins: what reaches the listener, what
// is kept across runs, and what a missing service does.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "account_fixture.h"
#include "accounts/social/apple_facade.h"
#include "accounts/social/facebook_facade.h"
#include "net/support/storage.h"
#include "platform/social_sdk.h"

namespace accounts {
namespace {

using testing::TempFolder;

/// Keeps what the facade hands it.
class RecordingListener : public IFacebookListener {
 public:
  // Every callback appends or overwrites a public field, so a test reads answers from the fields
  // after stepping the scheduler. Only the log text is kept here; the size of Inits tells how many
  // reports came.
  void OnInitCompleted(const IFacebookResult& result) override {
    Inits.push_back(result.OutputLog());
  }
  void OnLoginCompleted(const IFacebookLoginResult& result) override {
    Logins.push_back(result.TokenString());
    LoginLog = result.OutputLog();
  }
  // The list is replaced while the error is appended, an empty string standing for no error.
  // Errors therefore grows by one with each answer, even when the friends list is empty, and its
  // size serves as the count of answers.
  void OnFriendsReceived(const IFacebookGetFriendsResult& result) override {
    Friends = result.FriendsList();
    Errors.push_back(result.Error().value_or(""));
  }
  void OnGetProfilePictureReceived(const IFacebookGetProfilePicture& result) override {
    Picture = result.ProfilePicture();
  }
  void OnPostShareCompleted(const IFacebookResult& result) override {
    Shares.push_back(result.Error().value_or(""));
  }
  void OnSendNotificationCompleted(const IFacebookResult& result) override {
    Notifications.push_back(result.Error().value_or(""));
  }
  void OnGetUserInfoCompleted(const IFacebookGetInfoResult& result) override {
    Names.push_back(result.Name());
    Emails.push_back(result.Email());
  }

  std::vector<std::string> Inits;
  // An entry without a value is a login that was answered without a token, which differs from no
  // entry, meaning no answer came.
  std::vector<std::optional<std::string>> Logins;
  std::string LoginLog;
  std::vector<Friend> Friends;
  std::optional<std::string> Picture;
  std::vector<std::string> Shares, Notifications, Errors;
  std::vector<std::optional<std::string>> Names, Emails;
};

class SocialFacadesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key is static too and outlives a test. SetUp runs more than once per process, so the
    // guard sets the key the first time and leaves it alone afterwards.
    if (!net::CryptoService::HasKey()) net::CryptoService::SetKeyText("tarnwick-test-k3");
    platform::FacebookSdk::Reset();
    platform::AppleSignInService::Reset();
  }
  void TearDown() override { SetUp(); }
  // Answers arrive while the scheduler steps, not inside the call that asked for them. Anything
  // asserted before a Step is therefore behaviour the facade shows immediately.
  void Step(int steps = 2) {
    for (int i = 0; i < steps; ++i) scheduler.Step();
  }
  // Counts 60 steps to a second, so RunSeconds(1.1) runs 66 steps; a fraction of a step is cut
  // off.
  void RunSeconds(double seconds) { Step(static_cast<int>(seconds * 60)); }

  engine::Scheduler scheduler;
  // Must stay above preferences, whose initializer reads folder.path. Members are destroyed in
  // reverse order, so the preferences also go before the folder they point into.
  TempFolder folder;
  engine::Preferences preferences{folder.path / "preferences.json"};
};

TEST_F(SocialFacadesTest, FacebookLoginProfileAndSharing) {
  // Declared before the facades, which hold its bare address, so that it outlives them.
  RecordingListener heard;
  FacebookFacade facebook;
  facebook.listener = &heard;
  facebook.Initialize();
  EXPECT_FALSE(facebook.IsReady());
  Step();
  ASSERT_TRUE(facebook.IsReady());
  ASSERT_EQ(heard.Inits.size(), 1u);
  EXPECT_EQ(heard.Inits[0], "OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'");
  // A second facade finds the SDK ready: no second report.
  FacebookFacade again;
  again.listener = &heard;
  again.Initialize();
  EXPECT_TRUE(again.IsReady());

  // A cancelled login answers without a token, and says so in the error log.
  facebook.Login();
  ASSERT_TRUE(platform::IsSocialDialogOpen());
  // The logger is swapped for the cancel and its steps alone, so the buffer must hold exactly one
  // line. The previous logger is put back before the first ASSERT, which could leave the test
  // early and keep the replacement installed for later tests.
  auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("facade", lines));
  platform::CancelSocialDialog();
  Step();
  spdlog::set_default_logger(previous);
  const auto logged = lines->last_raw();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].level, spdlog::level::err);
  // The payload is a view with no promised terminator, hence a string built from its range. The
  // expected text stops right after "error: ", as a cancel brings no error text.
  EXPECT_EQ(std::string(logged[0].payload.begin(), logged[0].payload.end()),
            "accessToken is null ! login has failed with error: ");
  ASSERT_EQ(heard.Logins.size(), 1u);
  EXPECT_FALSE(heard.Logins[0]);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves the rest of the log text open.
  EXPECT_EQ(heard.LoginLog.rfind("Cancelled - Check log for details", 0), 0u);
  EXPECT_FALSE(facebook.IsLoggedIn());
  EXPECT_EQ(facebook.GetToken(), "");

  facebook.Login();
  platform::AnswerSocialDialog(0);
  Step();
  const platform::SocialPersona& persona = platform::SocialPersonas()[0];
  ASSERT_EQ(heard.Logins.size(), 2u);
  EXPECT_EQ(heard.Logins[1], platform::SocialPersonaToken("facebook", persona.Id));
  EXPECT_TRUE(facebook.IsLoggedIn());
  EXPECT_EQ(facebook.GetToken(), *heard.Logins[1]);

  facebook.GetConnectedFBUserInfo();
  facebook.GetProfilePicture();
  facebook.GetFriends();
  Step();
  ASSERT_EQ(heard.Names.size(), 1u);
  EXPECT_EQ(heard.Names[0], persona.Name);
  EXPECT_EQ(heard.Emails[0], persona.Email);
  EXPECT_EQ(heard.Picture, persona.Picture);
  EXPECT_EQ(heard.Friends.size(), persona.FriendIds.size());

  // No Step follows before the check: a missing link is reported to the listener within the call,
  // and no dialog opens.
  facebook.PostShare(std::nullopt);
  EXPECT_EQ(heard.Shares, std::vector<std::string>{"Can not share if the share link is null !"});
  EXPECT_FALSE(platform::IsSocialDialogOpen());
  // Here the caller gets an exception instead of a report. The content link "level/5" has no
  // scheme, while the picture link is a complete address.
  EXPECT_THROW(facebook.PostShare(FacebookShareLink("level/5", "Won", "https://x/p.png")),
               std::invalid_argument);
  facebook.SendInvitationToMyFriends(FacebookInvite{"Join me", "data", "Tarnwick"});
  platform::AnswerSocialDialog(0);
  facebook.SendNotification(std::nullopt);
  Step();
  // One entry is the refused null share; the other, with an empty error, is the answered
  // invitation. Its outcome comes through the share callback, as Notifications holds only the
  // refusal of the null notification.
  EXPECT_EQ(heard.Shares.size(), 2u);
  EXPECT_EQ(heard.Shares[1], "");
  EXPECT_EQ(heard.Notifications,
            std::vector<std::string>{"SendNotification: invitation is null aborting !"});

  // Focus: an activation on regaining it only.
  const int activations = platform::FacebookSdk::ActivationCount();
  facebook.OnApplicationFocus(false);
  facebook.OnApplicationFocus(true);
  EXPECT_EQ(platform::FacebookSdk::ActivationCount(), activations + 1);

  // Without a listener, answers are dropped; a facade gone before its answer is not called.
  facebook.Dispose();
  facebook.GetFriends();
  {
    // Destroyed with its request still pending, before any step. An answer that reached for this
    // facade would touch a dead object.
    FacebookFacade gone;
    gone.listener = &heard;
    gone.GetFriends();
  }
  // Read after both requests and before the steps, so any late answer would raise the count.
  const auto errors = heard.Errors.size();
  Step();
  EXPECT_EQ(heard.Errors.size(), errors);

  // The login lasts across runs; a logout ends it.
  FacebookFacade nextRun;
  // This facade is never initialized, so the login it sees is held by the SDK and not by a facade.
  EXPECT_TRUE(nextRun.IsLoggedIn());
  nextRun.Logout();
  EXPECT_FALSE(nextRun.IsLoggedIn());
}

TEST_F(SocialFacadesTest, AppleSignInIsKeptSecretlyAndChecked) {
  auto store = std::make_shared<net::SharedPreferencesSecureStorage>(&preferences);

  // Where the phone has no such service, the facade stays idle.
  AppleFacade idle(store);
  idle.Initialize();
  bool failed = false;
  // The failure callback runs inside the call, without a Step, and the null success callback is
  // never needed.
  idle.Login(nullptr, [&] { failed = true; });
  EXPECT_TRUE(failed);
  EXPECT_FALSE(platform::IsSocialDialogOpen());

  platform::AppleSignInService::SetSupportedForTests(true);
  // Lives outside the block because both facades report into it, which makes the order across the
  // two runs visible.
  std::vector<bool> logouts;
  {
    AppleFacade apple(store);
    apple.Initialize();
    apple.OnLoggedOut.Add(apple, [&](bool kickOut) { logouts.push_back(kickOut); });
    EXPECT_EQ(apple.GetToken(), "");
    EXPECT_FALSE(apple.GetAppleId());
    // Signed out, a logout without the kick-out message is nothing; with it, it is announced.
    apple.Logout(false);
    apple.Logout(true);
    EXPECT_EQ(logouts, std::vector<bool>{true});

    bool signedIn = false;
    apple.Login([&] { signedIn = true; });
    platform::AnswerSocialDialog(1);
    RunSeconds(1.1);
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(apple.GetAppleId(), platform::SocialPersonas()[1].Id);
    EXPECT_EQ(apple.GetToken(), platform::SocialPersonaToken("apple", *apple.GetAppleId()));
    preferences.Save();
  }
  // Kept only encrypted.
  EXPECT_EQ(preferences.GetString(AppleFacade::kCredentialsKey).find("SocialStandIn"),
            std::string::npos);
  EXPECT_EQ(
      preferences.GetString(AppleFacade::kCredentialsKey).find(platform::SocialPersonas()[1].Email),
      std::string::npos);

  // The next run reads it back and checks it; a revoked credential signs out with the message.
  AppleFacade nextRun(store);
  nextRun.OnLoggedOut.Add(nextRun, [&](bool kickOut) { logouts.push_back(kickOut); });
  nextRun.Initialize();
  // The first facade is gone and no login was made, so the store is the only source of this state.
  EXPECT_TRUE(nextRun.IsLoggedIn());
  platform::AppleSignInService::RevokeForTests(*nextRun.GetAppleId());
  nextRun.OnApplicationFocus(true);
  RunSeconds(1.1);
  EXPECT_FALSE(nextRun.IsLoggedIn());
  EXPECT_FALSE(store->Get(AppleFacade::kCredentialsKey));
  // The first true is the announced logout from before the sign-in. The rest was added later: a
  // logout without the kick-out message, then one with it.
  EXPECT_EQ(logouts, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace accounts

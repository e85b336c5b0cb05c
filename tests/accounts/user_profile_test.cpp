// The user profile client and controller, the device id, the A/B group and the deep links.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "account_fixture.h"
#include "accounts/game/account_facade.h"
#include "accounts/game/client_identity.h"
#include "accounts/game/user_profile_service.h"
#include "core/event_aggregator.h"
#include "core/save_utils.h"
#include "net/api/dto_formatter.h"

namespace accounts {
namespace {

// Fixed local values: the session id shows up in the recorded requests, and the name is what the
// profile falls back on.
class LocalUser : public IUPSUserData {
 public:
  std::string GetSessionId() const override { return "s-1"; }
  std::optional<std::string> GetSelectedName() const override { return "Whiskers"; }
};

/// Answers each request with the next queued answer (none: a failed read).
class QueuedProfiles : public engine::Owner, public IUPSDataSource {
 public:
  // The arguments are taken by value, so the coroutine owns them however long it runs.
  engine::Task<std::optional<UPSResponse>> GetUserProfile(std::string userId,
                                                          std::string sessionId) override {
    asked.push_back(userId + "/" + sessionId);
    // The answer is copied out before the erase, which would destroy the element it comes from.
    std::optional<UPSResponse> answer = answers.empty() ? std::nullopt : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    co_return answer;
  }
  std::vector<std::optional<UPSResponse>> answers;
  std::vector<std::string> asked;
};

// An account source for tests that need a user id but no sign-in: the login and connect calls do
// nothing and invoke neither callback.
class NoAccount : public IUserDataSource {
 public:
  void Logout(SuccessAction, ErrorAction) override {}
  void ReLogin(SuccessAction, ErrorAction) override {}
  // Calls back before it returns, so the id is there as soon as the call ends, with no need to run
  // the scheduler.
  void GetUserInfo(UserSessionAction s, ErrorAction) override {
    UserSession session;
    session.UserId = "42";
    s(session);
  }
  void LoginStandalone(SuccessAction, ErrorAction) override {}
// Stubs the methods that share this signature, and is undefined again right after them. A method
// with other parameters has to be written out.
#define TW_NONE(Name) \
  void Name(std::string, SuccessAction, ErrorAction) override {}
  TW_NONE(LoginWithApple)
  TW_NONE(LoginWithFacebook)
  TW_NONE(LoginWithGoogle)
  TW_NONE(LoginWithTavroConnect)
  TW_NONE(ConnectWithApple)
  TW_NONE(ConnectWithFacebook)
  TW_NONE(ConnectWithGoogle)
  TW_NONE(ConnectWithTavroConnect)
  TW_NONE(EvaluateConnectWithApple)
  TW_NONE(EvaluateConnectWithFacebook)
  TW_NONE(EvaluateConnectWithGoogle)
  TW_NONE(EvaluateConnectWithTavroConnect)
#undef TW_NONE
  void DeleteStandaloneAccount() override {}
  std::optional<std::string> GetSessionToken() override { return std::nullopt; }
};

class UserProfileTest : public ::testing::Test {
 protected:
  // Asking for the user info lets the facade learn the id "42" that the requests carry. The
  // listener then counts updates in updates.
  UserProfileTest() {
    facade.GetUserInfo({}, {});
    controller.Initialize();
    controller.OnUpdated.Add(listener, [this] { ++updates; });
  }
  ~UserProfileTest() override { controller.Dispose(); }
  // The condition is never true, so the scheduler runs for the whole time. That lets a test show
  // that something did not happen.
  void Run(double seconds) {
    net::testing::RunUntil(scheduler, [] { return false; }, seconds);
  }

  engine::Scheduler scheduler;
  core::EventAggregator bus;
  LocalUser user;
  NoAccount account;
  KIVAccountFacade facade{account};
  QueuedProfiles profiles;
  // Takes the objects declared above it, so it must stay below them: it is then built after them
  // and destroyed before them.
  UPSController controller{bus, user, facade, profiles};
  engine::Owner listener;
  int updates = 0;
};

TEST_F(UserProfileTest, MergesAnswersAndKeepsTheLocalNameForABlankOne) {
  // No request has been made yet, so this is the local user's name.
  EXPECT_EQ(controller.GetProfileItem().DisplayName, "Whiskers");
  UPSResponse answer;
  answer.AvatarUrl = "https://pictures.example/cat.png";
  // Two spaces, not an empty string: a name of white space alone also counts as blank and must not
  // replace the local one.
  answer.DisplayName = "  ";
  answer.GuestName = "Guest 42";
  profiles.answers = {answer};
  bus.SendEvent(RefreshUPSEvent{});
  Run(0.2);
  // The id comes from the account facade and the session from the local user.
  EXPECT_EQ(profiles.asked, std::vector<std::string>{"42/s-1"});
  EXPECT_EQ(controller.GetProfileItem().DisplayName, "Whiskers");
  EXPECT_EQ(controller.GetProfileItem().AvatarUrl, answer.AvatarUrl);
  EXPECT_EQ(controller.GetProfileItem().GuestName, "Guest 42");
  EXPECT_EQ(updates, 1);

  // A failed request changes nothing and raises nothing.
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  Run(0.2);
  // The queue is empty by now, so this second request gets no record. The count proves that it was
  // sent, and the checks below that it had no effect.
  EXPECT_EQ(profiles.asked.size(), 2u);
  EXPECT_EQ(controller.GetProfileItem().GuestName, "Guest 42");
  EXPECT_EQ(updates, 1);
}

TEST_F(UserProfileTest, ANewerFetchSupersedesOneStillWaiting) {
  // Two answers are queued, so a fetch that was not superseded would find one and raise both
  // counts to 2.
  profiles.answers = {UPSResponse{}, UPSResponse{}};
  controller.Fetch(500);
  controller.Fetch(0);
  Run(1.0);
  EXPECT_EQ(profiles.asked.size(), 1u);
  EXPECT_EQ(updates, 1);
}

TEST(UserProfileRequest, OutsideValuesStayOneQueryValue) {
  EXPECT_EQ(UPSRequest::Path("17", "abc"),
            "/user-profile-service/public/profile?userId=17&sessionId=abc");
  // The ampersand, equals sign and space are percent-encoded, so "1&admin=1" stays the value of
  // userId and adds no admin parameter.
  EXPECT_EQ(UPSRequest::Path("1&admin=1", "a b"),
            "/user-profile-service/public/profile?userId=1%26admin%3D1&sessionId=a%20b");
}

TEST(UserProfileRequest, ReadsTheOwnProfileFromTheBackend) {
  net::testing::ClientFixture fixture;
  UPSRequest request(fixture.backend.BaseUrl(), fixture.http,
                     std::make_shared<net::JsonDtoFormatter>());
  // The fixture's own user, since the backend hands out a profile only to its owner.
  const std::string id = std::to_string(fixture.userId);
  const auto own = fixture.Wait(request.Send(id, "s"));
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->GuestName, "Guest " + id);
  // Another player's profile is refused: no record.
  EXPECT_FALSE(fixture.Wait(request.Send(std::to_string(fixture.userId + 1), "s")).has_value());
}

TEST(ClientIdentity, DeepLinksPassTheTextBetweenTheFirstTwoQuestionMarks) {
  // No question mark gives no value, while one with nothing after it gives an empty string. In
  // "open?a=1?b=2" the second mark ends the text, which leaves "a=1".
  const std::pair<const char*, std::optional<std::string>> kCases[] = {
      {"tarnwick://open?a=1&b=2", "a=1&b=2"},
      {"tarnwick://open?a=1?b=2", "a=1"},
      {"tarnwick://open?", ""},
      {"tarnwick://open", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, expected] : kCases) EXPECT_EQ(Deeplink::ExtractParameters(url), expected);

  core::EventAggregator bus;
  std::vector<std::string> received;
  engine::Owner owner;
  bus.Add<core::DeeplinkReceivedEvent>(
      owner, [&](core::DeeplinkReceivedEvent& event) { received.push_back(event.Parameters); });
  Deeplink link([&] { return &bus; });
  std::ostringstream logged;
  // Copies the default logger's output into logged. The sink refers to a local stream, so it has
  // to come off again before the test ends; pop_back removes it because it was added last.
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logged);
  spdlog::default_logger()->sinks().push_back(sink);
  link.OnDeepLinkActivated("tarnwick://open?coupon=SECRET");
  // Empty parameters raise no event, so received below holds the first link's text alone.
  link.OnDeepLinkActivated("tarnwick://open?");
  spdlog::default_logger()->sinks().pop_back();
  EXPECT_EQ(received, std::vector<std::string>{"coupon=SECRET"});
  // The log names the link but not its query, which can hold a coupon's token.
  EXPECT_NE(logged.str().find("TARNWICK DEEPLINK  tarnwick://open"), std::string::npos);
  EXPECT_EQ(logged.str().find("SECRET"), std::string::npos);
}

TEST(ClientIdentity, DeviceIdAndGroupAreStable) {
  // Empty input gives an empty string, not the MD5 of nothing.
  EXPECT_EQ(DeviceIDUtil::getMd5Hash(""), "");
  EXPECT_EQ(DeviceIDUtil::getMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  DeviceIDUtil::ResetForTests();
  const std::string udid = DeviceIDUtil::UDID();
  EXPECT_EQ(udid.size(), 32u);
  // A second call must return the same id and not make a new one.
  EXPECT_EQ(DeviceIDUtil::UDID(), udid);

  testing::TempFolder folder;
  engine::Preferences preferences(folder.path / "preferences.json");
  core::SaveUtils::PlayerPrefs::SetString(ABGroupManager::kPreferenceKey, "B");
  // Makes the next manager look at the stored preference and not at a group settled earlier in
  // this process.
  ABGroupManager::ResetForTests();
  ABGroupManager stored;
  EXPECT_EQ(stored.GetGroup(), "B");
  // Without a stored group one is drawn and kept.
  core::SaveUtils::PlayerPrefs::DeleteKey(ABGroupManager::kPreferenceKey);
  ABGroupManager::ResetForTests();
  ABGroupManager drawn;
  const std::string group = drawn.GetGroup();
  // The draw may go either way, so the test accepts both groups and then checks that the same one
  // was stored.
  EXPECT_TRUE(group == "A" || group == "B");
  EXPECT_EQ(core::SaveUtils::PlayerPrefs::GetString(ABGroupManager::kPreferenceKey), group);
  // Leaves no drawn group behind for tests that run later in this process.
  ABGroupManager::ResetForTests();
}

}  // namespace
}  // namespace accounts

// The sign-in of a device guest against the real local backend: registration, login, restarts,
// expired and revoked sessions, and what reaches the logs and the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include <fstream>

#include "account_fixture.h"
#include "accounts/login_flow.h"
#include "accounts/registration_service.h"
#include "net/http/auth_decorators.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

using testing::Guest;
using testing::Installation;
using testing::TempFolder;

const std::string kRegisterPath =
    "/mobile-user-registration-service/migration/registration/android";
const std::string kLoginPath = "/login-service/v2/login/mobile";
const std::string kRefreshPath = "/login-service/v2/refresh/mobile";
const std::string kMePath = "/login-service/me";
const std::string kTrackPath = "/login-tracking-service/public/v2/track/android";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

unsigned Mode(const std::filesystem::path& path) {
  struct stat info{};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

class SignInTest : public ::testing::Test {
 protected:
  template <class T>
  T Wait(const engine::Task<T>& task) {
    return net::testing::Await(scheduler, task);
  }
  std::string UserId(Installation& installation) {
    return Wait(installation.facade->GetUserInfoAsync({})).userId.value_or("");
  }
  std::string SessionToken(Installation& installation) {
    return *installation.contexts->GetAuthorizationContext()->SessionToken()->Value();
  }
  void WaitForTracking(int count) {
    EXPECT_TRUE(
        net::testing::RunUntil(scheduler, [&] { return backend.Seen(kTrackPath) >= count; }));
  }

  engine::Scheduler scheduler;
  net::testing::BackendProcess backend;
  TempFolder data;
};

TEST_F(SignInTest, FreshStartRegistersThenRestartsRefreshWithTheSameUser) {
  Installation game(backend, data.path);
  EXPECT_TRUE(Wait(game.facade->LoginAsync(Guest(), {})));
  const std::string userId = UserId(game);
  EXPECT_FALSE(userId.empty());
  WaitForTracking(1);
  EXPECT_EQ(backend.Seen(kRegisterPath), 1);
  EXPECT_EQ(backend.Seen(kLoginPath), 1);
  EXPECT_EQ(backend.Seen(kMePath), 1);
  EXPECT_EQ(backend.Seen(kRefreshPath), 0);
  const std::string firstSession = SessionToken(game);
  const std::string refreshToken =
      *game.contexts->GetAuthorizationContext()->RefreshToken()->Value();

  // A restart: the stored session token is gone, the refresh token renews it.
  game.Rebuild();
  EXPECT_FALSE(game.contexts->IsLoggedIn(false));
  EXPECT_THROW(Wait(game.facade->GetUserInfoAsync({})), net::InvalidOperationError);
  Wait(game.facade->ReloginAsync({}));
  EXPECT_EQ(UserId(game), userId);
  WaitForTracking(2);
  EXPECT_EQ(backend.Seen(kRegisterPath), 1);
  EXPECT_EQ(backend.Seen(kRefreshPath), 1);
  EXPECT_NE(SessionToken(game), firstSession);

  // A login with the same credential keeps the valid session: nothing is sent, nothing tracked.
  EXPECT_FALSE(Wait(game.facade->LoginAsync(Guest(), {})));
  game.Rebuild();
  EXPECT_FALSE(Wait(game.facade->LoginAsync(Guest(), {})));
  EXPECT_EQ(backend.Seen(kRegisterPath), 1);
  EXPECT_EQ(backend.Seen(kRefreshPath), 2);
  EXPECT_EQ(UserId(game), userId);

  // Tokens stay in their files, which only the player may read; no log line holds one.
  EXPECT_EQ(Mode(game.accountFolder), 0700u);
  EXPECT_EQ(Mode(game.accountFolder / "UserService.AuthorizationContext"), 0600u);
  EXPECT_EQ(Mode(game.accountFolder / "UserService.DeviceAuthenticationContext"), 0600u);
  const std::string guid = nlohmann::json::parse(
      ReadFile(game.accountFolder / "UserService.DeviceAuthenticationContext"))["Value"];
  EXPECT_EQ(guid.size(), 36u);
  game.preferences->Save();
  const std::string preferences = ReadFile(data.path / "preferences.json");
  EXPECT_NE(preferences.find("UserService.InstallationToken"), std::string::npos);
  for (const std::string& secret : {firstSession, refreshToken, SessionToken(game), guid}) {
    EXPECT_FALSE(game.logger->Holds(secret));
    EXPECT_EQ(preferences.find(secret), std::string::npos);
  }
  EXPECT_FALSE(game.logger->Lines().empty());
}

TEST_F(SignInTest, TwoDataFoldersAreTwoPlayers) {
  TempFolder other;
  Installation first(backend, data.path);
  Installation second(backend, other.path);
  Wait(first.facade->LoginAsync(Guest(), {}));
  Wait(second.facade->LoginAsync(Guest(), {}));
  EXPECT_NE(UserId(first), UserId(second));
}

TEST_F(SignInTest, ExpiredSessionIsRefreshedOnceAndTheCallSentAgain) {
  Installation game(backend, data.path);
  Wait(game.facade->LoginAsync(Guest(), {}));
  const std::string userId = UserId(game);
  WaitForTracking(1);  // else the report, too, meets the expired session
  backend.Hook("expire-session", SessionToken(game));

  EXPECT_EQ(UserId(game), userId);
  EXPECT_EQ(backend.Seen(kRefreshPath), 1);
  EXPECT_EQ(backend.Seen(kMePath), 3);  // the first call, the refused one and its resend
}

TEST_F(SignInTest, RevokedSessionSignsOutWithoutRefresh) {
  int signOuts = 0;
  auto plain = std::make_shared<net::KickOutHttpServiceDecorator>(net::testing::MakeHttpService(),
                                                                  [&signOuts] { ++signOuts; });
  Installation game(backend, data.path, plain);
  Wait(game.facade->LoginAsync(Guest(), {}));
  int logins = 1;
  for (const char* code : {"-1101", "-1105"}) {
    WaitForTracking(logins++);
    backend.Hook(std::string("revoke-session?code=") + code, SessionToken(game));
    EXPECT_THROW(Wait(game.facade->GetUserInfoAsync({})), net::AuthenticationRequiredError);
    game.Rebuild();
    Wait(game.facade->LoginAsync(Guest(), {}));
  }
  EXPECT_EQ(signOuts, 2);
  EXPECT_EQ(backend.Seen(kRefreshPath), 2);  // only the logins after each restart
}

TEST_F(SignInTest, RefreshRefusalsDecideWhatIsKept) {
  Installation game(backend, data.path);
  // Nothing stored: the relogin fails before any request.
  try {
    Wait(game.facade->ReloginAsync({}));
    FAIL();
  } catch (const LoginFailedException& error) {
    EXPECT_STREQ(error.what(), "There is no RefreshToken found. Login required.");
  }
  EXPECT_EQ(backend.Seen(kRefreshPath), 0);

  Wait(game.facade->LoginAsync(Guest(), {}));
  const std::string userId = UserId(game);
  WaitForTracking(1);  // the report must not take a dropped answer

  // The backend lost its answer: the login ends with that, the refresh token stays.
  // Every answer is lost for a moment (the transport's own second try on a closed connection
  // included, and whatever else is still on its way then), and the window has passed before the
  // next step.
  game.Rebuild();
  constexpr auto kLostAnswers = std::chrono::milliseconds(400);
  backend.Hook("drop?ms=" + std::to_string(kLostAnswers.count()));
  const auto lostUntil = std::chrono::steady_clock::now() + kLostAnswers;
  EXPECT_THROW(Wait(game.facade->LoginAsync(Guest(), {})), net::NoApiResponseException);
  EXPECT_TRUE(game.contexts->GetAuthorizationContext()->RefreshToken());
  std::this_thread::sleep_until(lostUntil + std::chrono::milliseconds(50));

  // A banned player: the context goes and the login ends without registering.
  backend.Hook("ban?userId=" + userId);
  EXPECT_THROW(Wait(game.facade->LoginAsync(Guest(), {})), net::UserIsBannedException);
  EXPECT_FALSE(game.contexts->GetAuthorizationContext()->RefreshToken());
  EXPECT_EQ(backend.Seen(kRegisterPath), 1);

  // Lifted: with no context the login registers again, and the installation token finds the
  // same player.
  backend.Hook("ban?banned=0&userId=" + userId);
  EXPECT_FALSE(Wait(game.facade->LoginAsync(Guest(), {})));
  EXPECT_EQ(backend.Seen(kRegisterPath), 2);
  EXPECT_EQ(UserId(game), userId);
}

TEST_F(SignInTest, DeletingTheGuestCredentialEndsTheSession) {
  Installation game(backend, data.path);
  Wait(game.facade->LoginAsync(Guest(), {}));
  // Another kind's credential: no delete strategy, the session stays.
  EXPECT_THROW(Wait(game.facade->DeleteAccountAsync(
                   std::make_shared<InstallationToken>("tarnwick-android"), {})),
               NotSupportedError);
  // The same kind, another client type: no such credential on the server.
  EXPECT_THROW(Wait(game.facade->DeleteAccountAsync(
                   std::make_shared<StandaloneUserAuthenticator>("other"), {})),
               UserCredentialDoesNotExist);
  EXPECT_TRUE(game.contexts->IsLoggedIn(false));
  Wait(game.facade->DeleteAccountAsync(Guest(), {}));
  EXPECT_FALSE(game.contexts->IsLoggedIn(false));
  EXPECT_FALSE(std::filesystem::exists(game.accountFolder / "UserService.AuthorizationContext"));
}

}  // namespace
}  // namespace accounts

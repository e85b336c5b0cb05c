// Social identities against the real local backend: a guest links a persona and keeps its user
// id; another installation meets the link as a refusal, and signing in with the persona reaches
// the first account.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "account_fixture.h"
#include "accounts/connect_flows.h"
#include "platform/social_sdk.h"

namespace accounts {
namespace {

using testing::Guest;
using testing::Installation;
using testing::TempFolder;

// Each test gets its own scheduler and its own backend process, so accounts made in one test are
// unknown to the next. The two folders give two installations separate storage against that one
// backend, which is how a test plays two devices.
class SocialSignInTest : public ::testing::Test {
 protected:
  // Drives the scheduler until the task is done and hands back its result. An exception held by
  // the task comes out of this call, which is what the throw checks below rely on.
  template <class T>
  T Wait(const engine::Task<T>& task) {
    return net::testing::Await(scheduler, task);
  }
  // A user without an id reads as an empty string, so ids can be compared as plain strings.
  std::string UserId(Installation& installation) {
    return Wait(installation.facade->GetUserInfoAsync({})).userId.value_or("");
  }

  engine::Scheduler scheduler;
  net::testing::BackendProcess backend;
  TempFolder first;
  TempFolder second;
};

TEST_F(SocialSignInTest, APersonaBelongsToTheAccountThatLinkedItFirst) {
  const std::string persona = platform::SocialPersonas()[0].Id;
  // Builds a new credential on each call. The calls below share no object, so the backend has to
  // recognise the persona by what the token says.
  const auto facebook = [&] {
    return std::make_shared<FacebookAccessToken>("tarnwick-android",
                                                 platform::SocialPersonaToken("facebook", persona));
  };
  Installation a(backend, first.path);
  Wait(a.facade->LoginAsync(Guest(), {}));
  const std::string userA = UserId(a);
  // Asked while no account holds the persona, so connecting is available. The same question from b
  // below gets the opposite answer.
  EXPECT_TRUE(Wait(a.facade->EvaluateConnectAsync(facebook(), {})).ConnectAvailable);
  Wait(a.facade->ConnectAsync(facebook(), {}));
  // Connecting adds the persona to the signed-in guest; it must not move the installation to
  // another user.
  EXPECT_EQ(UserId(a), userA);
  Wait(a.facade->ConnectAsync(facebook(), {}));  // its own identity again: fine

  Installation b(backend, second.path);
  Wait(b.facade->LoginAsync(Guest(), {}));
  const std::string userB = UserId(b);
  EXPECT_NE(userB, userA);
  // Evaluating reports the conflict as a plain false, while ConnectAsync on the next line reports
  // the same conflict by throwing.
  EXPECT_FALSE(Wait(b.facade->EvaluateConnectAsync(facebook(), {})).ConnectAvailable);
  EXPECT_THROW(Wait(b.facade->ConnectAsync(facebook(), {})), AccountConnectUnavailableException);
  // The refused connect must leave b signed in as its own guest.
  EXPECT_EQ(UserId(b), userB);

  // The profile switch: the second installation signs in with the persona.
  EXPECT_FALSE(Wait(b.facade->LoginAsync(facebook(), {})));
  // b now reports the id of a's account instead of its guest's: signing in switches users where
  // connecting was refused.
  EXPECT_EQ(UserId(b), userA);

  // Tokens that no stand-in issued are refused, for every service.
  TempFolder third;
  // c has not signed in before, so the refusals below concern the sign-in alone and not an
  // existing session.
  Installation c(backend, third.path);
  // Names a real persona but carries an ending that SocialPersonaToken did not produce, so knowing
  // a persona's id is not enough to sign in.
  const std::string forged = persona + ".0000";
  EXPECT_ANY_THROW(Wait(
      c.facade->LoginAsync(std::make_shared<FacebookAccessToken>("tarnwick-android", forged), {})));
  EXPECT_ANY_THROW(
      Wait(c.facade->LoginAsync(std::make_shared<AppleIdToken>("tarnwick-android", forged), {})));
  // This token is properly issued, but for Google. Offering it as an Apple token must fail, so a
  // token is bound to its service as well as to its persona.
  EXPECT_ANY_THROW(Wait(
      c.facade->LoginAsync(std::make_shared<AppleIdToken>(
                               "tarnwick-android", platform::SocialPersonaToken("google", persona)),
                           {})));
}

TEST_F(SocialSignInTest, EveryServiceRegistersItsPersonas) {
  const std::string persona = platform::SocialPersonas()[1].Id;
  const std::vector<AuthenticatorPtr> credentials = {
      std::make_shared<AppleIdToken>("tarnwick-android",
                                     platform::SocialPersonaToken("apple", persona)),
      std::make_shared<GoogleIdToken>("tarnwick-android",
                                      platform::SocialPersonaToken("google", persona)),
      std::make_shared<TavroConnectAccessToken>("tarnwick-android",
                                                platform::SocialPersonaToken("tavro", persona)),
      std::make_shared<ExternalToken>("tarnwick-android",
                                      platform::SocialPersonaToken("external", persona)),
  };
  // Neither installation has a guest to link here. The first sign-in has to create the account and
  // the second, from an empty folder, has to find it again, which the equal ids show.
  for (const AuthenticatorPtr& credential : credentials) {
    TempFolder one;
    TempFolder two;
    Installation a(backend, one.path);
    Installation b(backend, two.path);
    Wait(a.facade->LoginAsync(credential, {}));
    Wait(b.facade->LoginAsync(credential, {}));
    EXPECT_EQ(UserId(a), UserId(b)) << credential->KindName();
  }
}

/// Gives the social token secret's setting for one test, to this process and the backends it
/// starts, and puts the environment back after it.
class SecretSetting {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may no longer be
  // valid once the variable changes.
  explicit SecretSetting(const char* secret) {
    if (const char* before = std::getenv(platform::kSocialTokenSecretVariable)) _before = before;
    setenv(platform::kSocialTokenSecretVariable, secret, 1);
  }
  // A variable that was unset is removed again and not left as an empty string, since the two are
  // different states of the environment.
  ~SecretSetting() {
    if (_before) {
      setenv(platform::kSocialTokenSecretVariable, _before->c_str(), 1);
    } else {
      unsetenv(platform::kSocialTokenSecretVariable);
    }
  }

 private:
  // No value means the variable was not set before; an empty string means it was set to nothing.
  std::optional<std::string> _before;
};

TEST(SocialTokenSecretTest, TheStandInsAndTheBackendSignAndCheckWithTheSetting) {
  const std::string persona = platform::SocialPersonas()[2].Id;
  std::string byDefault;
  {
    // Lives only in this block, so its destructor has restored the environment before the next
    // setting saves it. byDefault is thus the token made under a blank setting.
    SecretSetting blank("");
    byDefault = platform::SocialPersonaToken("google", persona);
  }
  SecretSetting setting("the-secret-of-this-test");
  const std::string token = platform::SocialPersonaToken("google", persona);
  EXPECT_NE(token, byDefault) << "the setting signs";

  engine::Scheduler scheduler;
  // Has to start after the setting above, because a process receives its environment when it is
  // started.
  net::testing::BackendProcess backend;
  TempFolder one;
  Installation a(backend, one.path);
  net::testing::Await(
      scheduler,
      a.facade->LoginAsync(std::make_shared<GoogleIdToken>("tarnwick-android", token), {}));
  EXPECT_TRUE(net::testing::Await(scheduler, a.facade->GetUserInfoAsync({})).userId);
  TempFolder two;
  Installation b(backend, two.path);
  // The persona is the same as in the accepted token. Only the setting it was signed under
  // differs, so the refusal comes from the signature.
  EXPECT_ANY_THROW(net::testing::Await(
      scheduler,
      b.facade->LoginAsync(std::make_shared<GoogleIdToken>("tarnwick-android", byDefault), {})))
      << "the backend checks with the setting too";
}

}  // namespace
}  // namespace accounts

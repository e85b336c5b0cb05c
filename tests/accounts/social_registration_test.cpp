// The social and outside-account registration clients over canned answers: paths, bodies, which
// HTTP service carries each call, the tables of server codes, the retry of the Facebook
// access-token registration; and the player name tables and validator.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "accounts/social/external_registration.h"
#include "accounts/social/facebook_registration.h"
#include "accounts/social/id_token_registration.h"
#include "accounts/social/player_name.h"
#include "fake_http.h"
#include "net/backend_process.h"
#include "net/http/http_errors.h"
#include "net/http/retry.h"

namespace accounts {
namespace {

using testing::FakeHttpService;

// The code is pasted in as a JSON string without escaping, so " 20100" and "020100" reach the
// client exactly as written, with blank and leading zero intact.
std::string ErrorBody(const std::string& code) {
  return R"({"code":")" + code + R"(","message":"refused","incidentId":"i-1"})";
}

// Stands in for the stored installation token, so a test can see what a strategy saved. Storing
// nullopt has the same effect as removing.
class MemoryInstallationTokens : public IInstallationTokenProvider {
 public:
  std::optional<std::string> GetInstallationToken() override { return _token; }
  void StoreInstallationToken(std::optional<std::string> token) override { _token = token; }
  void RemoveInstallationToken() override { _token.reset(); }

 private:
  std::optional<std::string> _token;
};

// All clients share two fake HTTP services, one for authorized calls and one for plain ones. Which
// fake recorded a request tells how the client sent it.
class SocialClientsTest : public ::testing::Test, public engine::Owner {
 protected:
  /// The call's task without its result.
  template <class T>
  engine::Task<> Ignore(engine::Task<T> task) {
    // Awaiting here lets calls with different result types share one Task<> signature in the case
    // tables. The task is taken by value, so it lives in the coroutine's frame until it ends, and
    // a failure still passes through to the waiting test.
    co_await task;
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    // Runs the scheduler until the task has ended and hands on its result or its exception, which
    // is why EXPECT_THROW can wrap a Wait.
    return net::testing::Await(scheduler, task);
  }
  /// The type name of what `call` fails with.
  template <class T>
  std::string FailureOf(const std::function<engine::Task<T>()>& call) {
    try {
      Wait(call());
    } catch (const std::exception& error) {
      // typeid on a reference to a polymorphic class gives the thrown object's own type. The
      // comparison is exact: a class derived from the expected one does not pass, as it would with
      // EXPECT_THROW.
      return typeid(error).name();
    }
    // A call that succeeds yields this text, so the comparison with an expected type name fails
    // instead of passing unnoticed.
    return "none";
  }

  engine::Scheduler scheduler;
  std::shared_ptr<FakeHttpService> authorized = std::make_shared<FakeHttpService>();
  std::shared_ptr<FakeHttpService> plain = std::make_shared<FakeHttpService>();
  std::shared_ptr<net::JsonDtoFormatter> formatter = std::make_shared<net::JsonDtoFormatter>();
  // Both services have the same type, so swapping the two arguments would still compile; the
  // request table below is what catches it. The base address ends in a slash and the expected URLs
  // hold just one there, so the clients' paths must not begin with one.
  std::shared_ptr<FacebookUserRegistrationServiceApi> facebook =
      std::make_shared<FacebookUserRegistrationServiceApi>("http://server/", authorized, plain,
                                                           formatter);
  std::shared_ptr<AppleUserRegistrationServiceApi> apple =
      std::make_shared<AppleUserRegistrationServiceApi>("http://server/", authorized, plain,
                                                        formatter);
  std::shared_ptr<GoogleUserRegistrationServiceApi> google =
      std::make_shared<GoogleUserRegistrationServiceApi>("http://server/", authorized, plain,
                                                         formatter);
  std::shared_ptr<TavroUserRegistrationServiceApi> tavro =
      std::make_shared<TavroUserRegistrationServiceApi>("http://server/", authorized, plain,
                                                        formatter);
  std::shared_ptr<ExternalUserRegistrationApiService> external =
      std::make_shared<ExternalUserRegistrationApiService>("http://server/", authorized, plain,
                                                           formatter);
};

TEST_F(SocialClientsTest, RequestsGoToTheirPathsThroughTheirService) {
  struct Case {
    const char* name;
    // Kept as a function rather than a task, so the request is made only after the loop has
    // cleared the recorded ones.
    std::function<engine::Task<>()> call;
    // Points at one of the fixture's fakes without owning it; the fixture outlives the table.
    FakeHttpService* service;
    net::HttpMethod method;
    std::string url;
    std::string body;
  };
  auto self = this;
  const std::vector<Case> cases = {
      {"facebook register",
       [self] {
         return self->Ignore(self->facebook->RegisterWithAccessTokenAsync("mobile", "t", {}));
       },
       plain.get(), net::HttpMethod::Post,
       "http://server/facebook-user-registration-service/registration/mobile/accesstoken",
       R"({"facebookAccessToken":"t"})"},
      {"facebook register signed",
       [self] {
         return self->Ignore(self->facebook->RegisterWithSignedRequestAsync("mobile", "t", {}));
       },
       plain.get(), net::HttpMethod::Post,
       "http://server/facebook-user-registration-service/registration/mobile/signedrequest",
       R"({"facebookSignedRequest":"t"})"},
      {"facebook connect limited",
       [self] { return self->facebook->ConnectWithLimitedLoginTokenAsync("mobile", "t", {}); },
       authorized.get(), net::HttpMethod::Post,
       "http://server/facebook-user-registration-service/v2/connect/mobile/openid",
       R"({"facebookOpenIdToken":"t"})"},
      {"facebook evaluate limited",
       [self] {
         // The token holds a blank, "&" and "=" on purpose. They must arrive as %20, %26 and %3D;
         // a bare "&" would end the parameter and start another.
         return self->Ignore(
             self->facebook->EvaluateConnectWithLimitedLoginTokenAsync("mobile", "a b&c=d", {}));
       },
       authorized.get(), net::HttpMethod::Get,
       "http://server/facebook-user-registration-service/v2/connect/mobile/evaluation/"
       "openid?facebookOpenIdToken=a%20b%26c%3Dd",
       ""},
      {"apple register",
       [self] { return self->Ignore(self->apple->RegisterWithIdTokenAsync("ios", "t", {})); },
       plain.get(), net::HttpMethod::Post,
       "http://server/appleid-user-registration-service/registration/ios/identitytoken",
       R"({"identityToken":"t"})"},
      {"apple evaluate escapes the token",
       [self] {
         return self->Ignore(self->apple->EvaluateConnectWithIdTokenAsync("ios", "x&y", {}));
       },
       authorized.get(), net::HttpMethod::Get,
       "http://server/appleid-user-registration-service/connect/ios/evaluation/"
       "identitytoken?identityToken=x%26y",
       ""},
      {"google connect", [self] { return self->google->ConnectWithIdTokenAsync("g", "t", {}); },
       authorized.get(), net::HttpMethod::Post,
       "http://server/google-user-registration-service/connect/g/idtoken", R"({"idToken":"t"})"},
      {"tavro register", [self] { return self->Ignore(self->tavro->RegisterAsync("t", {})); },
       plain.get(), net::HttpMethod::Post,
       "http://server/tavro-user-registration-service/registration", R"({"accessToken":"t"})"},
      {"tavro evaluate escapes the token",
       [self] { return self->Ignore(self->tavro->EvaluateConnectAsync("a?b", {})); },
       authorized.get(), net::HttpMethod::Get,
       "http://server/tavro-user-registration-service/v2/connect/evaluation?tavroAccessToken=a%3Fb",
       ""},
      {"external register",
       [self] { return self->Ignore(self->external->RegisterWithExternalTokenAsync("t", {})); },
       plain.get(), net::HttpMethod::Post,
       "http://server/external-user-registration-service/public/registration/external-token",
       R"({"externalToken":"t"})"},
      {"external connect", [self] { return self->external->ConnectAsync("id-7", {}); },
       authorized.get(), net::HttpMethod::Post,
       "http://server/external-user-registration-service/public/connect",
       R"({"externalId":"id-7"})"},
  };
  for (const Case& test : cases) {
    // The counts below are absolute, so each case has to start with both lists empty.
    authorized->Requests.clear();
    plain->Requests.clear();
    // No answer is queued, so each call has to complete on the fake's default one; only the
    // request matters here.
    Wait(test.call());
    // ASSERT, because the lines below index the first request and must not run on an empty list.
    ASSERT_EQ(test.service->Requests.size(), 1u) << test.name;
    // With the previous line, a sum of one proves that the other service was not used at all.
    EXPECT_EQ(authorized->Requests.size() + plain->Requests.size(), 1u) << test.name;
    EXPECT_EQ(test.service->Requests[0]->Method(), test.method) << test.name;
    EXPECT_EQ(test.service->Requests[0]->Url(), test.url) << test.name;
    // For the GET cases the expected body is empty, as their credential travels in the query.
    EXPECT_EQ(test.service->Body(0), test.body) << test.name;
  }
}

// The same number means different things to different services: 20100 is a retryable error for
// Facebook, a malformed token for Apple and an invalid token for Google. The tables must therefore
// stay separate.
TEST_F(SocialClientsTest, EachServiceMapsItsOwnCodes) {
  struct Case {
    const char* code;
    std::function<engine::Task<>()> call;
    std::string expected;
  };
  auto self = this;
  const auto fb = [self] {
    return self->Ignore(self->facebook->RegisterWithAccessTokenAsync("m", "t", {}));
  };
  const auto ap = [self] { return self->apple->ConnectWithIdTokenAsync("m", "t", {}); };
  const auto go = [self] { return self->google->ConnectWithIdTokenAsync("m", "t", {}); };
  const auto ta = [self] { return self->tavro->ConnectAsync("t", {}); };
  const auto ex = [self] { return self->external->ConnectAsync("t", {}); };
  // Codes are matched as text: " 20100" and "020100" would both become 20100 if parsed as numbers,
  // yet must count as unknown. A code missing from a service's own table ends as the general
  // UserServiceApiException, as 10105 does for Apple although Facebook knows it.
  const std::vector<Case> cases = {
      {"20100", fb, typeid(facebook::RetryableFacebookErrorException).name()},
      {"10101", fb, typeid(net::TokenExpiredException).name()},
      {"20103", fb, typeid(facebook::CredentialAlreadyLinkedException).name()},
      {"10105", fb, typeid(facebook::UserDataInconsistencyException).name()},
      {" 20100", fb, typeid(net::UserServiceApiException).name()},
      {"020100", fb, typeid(net::UserServiceApiException).name()},
      {"10105", ap, typeid(net::UserServiceApiException).name()},
      {"20100", ap, typeid(apple::TokenMalformedException).name()},
      {"10107", ap, typeid(net::UserReachedConnectLimitException).name()},
      {"10109", ap, typeid(apple::ConnectToItselfException).name()},
      {"20100", go, typeid(net::InvalidTokenException).name()},
      {"10100", go, typeid(net::InvalidRequestParametersException).name()},
      {"10106", go, typeid(net::UserServiceApiException).name()},
      {"10101", ta, typeid(net::InvalidTokenException).name()},
      {"10107", ta, typeid(tavro::MergeLimitReachedException).name()},
      {"10200", ta, typeid(tavro::MultiMergeException).name()},
      {"10108", ta, typeid(net::UserServiceApiException).name()},
      {"20103", ex, typeid(net::UserServiceApiException).name()},
  };
  for (const Case& test : cases) {
    // The table does not say which service a call uses, so both get the same answer. Facebook's
    // registration takes the plain one, the connect calls the authorized one.
    authorized->Queue(400, ErrorBody(test.code));
    plain->Queue(400, ErrorBody(test.code));
    EXPECT_EQ(FailureOf<void>(test.call), test.expected) << test.code;
    // Drops the answer that the unused service still holds. Without this, six Facebook cases would
    // leave six answers on the authorized fake, and the first Apple case would meet code 20100
    // instead of its 10105.
    authorized->Reset();
    plain->Reset();
  }
}

TEST_F(SocialClientsTest, MissingAnswersAreWrappedOnlyWhereTheServiceSaysSo) {
  // No answer at all, as opposed to an answer with an error status: there is no server code to
  // look up.
  plain->Queue(FakeHttpService::Answer{.Missing = true});
  try {
    Wait(tavro->RegisterAsync("secret-token", {}));
    // Reached only if the call did not throw. FAIL records the failure and leaves the test.
    FAIL();
  } catch (const net::NoApiResponseException& error) {
    EXPECT_NE(std::string(error.what()).find("Failed to get response. Url: "), std::string::npos);
  }
  // The evaluation's credential is masked in the message.
  for (const bool signedRequest : {false, true}) {
    // Both evaluations put their credential in the query, and the message quotes the URL, so each
    // form needs its own masking check.
    authorized->Queue(FakeHttpService::Answer{.Missing = true});
    try {
      Wait(signedRequest
               ? facebook->EvaluateConnectWithSignedRequestAsync("mobile", "secret-token", {})
               : facebook->EvaluateConnectWithAccessTokenAsync("mobile", "secret-token", {}));
      FAIL();
    } catch (const net::NoApiResponseException& error) {
      EXPECT_EQ(std::string(error.what()).find("secret-token"), std::string::npos);
    }
  }
  authorized->Queue(FakeHttpService::Answer{.Missing = true});
  // The external and Apple clients let NoResponseException through, while the Tavro and Facebook
  // calls above turn it into NoApiResponseException.
  EXPECT_THROW(Wait(external->ConnectAsync("id", {})), net::NoResponseException);
  plain->Queue(FakeHttpService::Answer{.Missing = true});
  EXPECT_THROW(Wait(apple->RegisterWithIdTokenAsync("ios", "t", {})), net::NoResponseException);
}

TEST_F(SocialClientsTest, AccessTokenRegistrationIsRepeatedOnceOnFacebookErrors) {
  auto config = std::make_shared<FacebookRegistrationModuleConfig>(
      FacebookRegistrationModuleConfig{"mobile"});
  // The 1 allows a single repeat, so a failure that may be retried leads to two requests at most.
  auto policy = std::make_shared<net::ProgressiveDelayRetryPolicy>(1, 0);
  FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator decorated(
      std::make_shared<FacebookAccessTokenRegistrationStrategy>(facebook, config), policy);
  const auto token = std::make_shared<FacebookAccessToken>(std::nullopt, "fb");

  // Answers are handed out in the order queued: the first attempt meets 20100, the repeat gets the
  // login token, and the caller sees only the success.
  plain->Queue(400, ErrorBody("20100"));
  plain->Queue(200, R"({"loginToken":"L","firstRegistration":true})");
  const RegistrationResult result = Wait(decorated.RegisterAsync(token, {}));
  EXPECT_EQ(result.LoginToken, "L");
  EXPECT_TRUE(result.IsFirstRegistration);
  EXPECT_EQ(plain->Requests.size(), 2u);

  plain->Requests.clear();
  // Two refusals use up the first attempt and its only repeat, so the error reaches the caller
  // after the second request.
  plain->Queue(400, ErrorBody("10103"));
  plain->Queue(400, ErrorBody("10103"));
  EXPECT_THROW(Wait(decorated.RegisterAsync(token, {})), facebook::FacebookApiErrorException);
  EXPECT_EQ(plain->Requests.size(), 2u);

  plain->Requests.clear();
  // A missing permission is not repeated. One answer is queued, and the count of one request below
  // shows that no second attempt was made.
  plain->Queue(400, ErrorBody("20102"));
  EXPECT_THROW(Wait(decorated.RegisterAsync(token, {})),
               facebook::MissingFacebookPermissionException);
  EXPECT_EQ(plain->Requests.size(), 1u);

  // The other forms are not repeated; the configured name is read on every call.
  plain->Requests.clear();
  // Used bare, without the decorator: the same 20100 that was repeated above now surfaces after
  // one request.
  FacebookSignedRequestRegistrationStrategy signedRequest(facebook, config);
  plain->Queue(400, ErrorBody("20100"));
  EXPECT_THROW(Wait(signedRequest.RegisterAsync(token, {})),
               facebook::RetryableFacebookErrorException);
  EXPECT_EQ(plain->Requests.size(), 1u);
  // The strategy shares this config object instead of holding a copy of the name, so a change made
  // after construction shows in the path of the next call.
  config->ApplicationName = "other";
  Wait(signedRequest.RegisterAsync(token, {}));
  // The list still holds the refused request from before the change, hence the last entry and not
  // the first.
  EXPECT_NE(plain->Requests.back()->Url().find("/registration/other/"), std::string::npos);
}

TEST_F(SocialClientsTest, StrategiesPassAnswersOnAndRefuseEvaluationsTheyLack) {
  auto installationTokens = std::make_shared<MemoryInstallationTokens>();
  ExternalRegistrationStrategy externalRegistration(external, installationTokens);
  // All three fields are set so that each one's handling can be told apart: the login token is
  // passed on, the installation token goes to the provider.
  plain->Queue(200, R"({"loginToken":"L","firstRegistration":true,"installationToken":"I"})");
  const RegistrationResult result = Wait(
      externalRegistration.RegisterAsync(std::make_shared<ExternalToken>(std::nullopt, "x"), {}));
  EXPECT_EQ(result.LoginToken, "L");
  // The answer said true, but this strategy's result does not carry the flag over.
  EXPECT_FALSE(result.IsFirstRegistration);
  EXPECT_EQ(installationTokens->GetInstallationToken(), "I");

  TavroConnectConnectStrategy tavroConnect(tavro);
  // Availability and type are independent: a refused connect still names its type, and the text
  // "Merge" has to become the enum value.
  authorized->Queue(200, R"({"connectAvailable":false,"connectType":"Merge"})");
  const ConnectEvaluationResult evaluation = Wait(tavroConnect.EvaluateConnectAsync(
      std::make_shared<TavroConnectAccessToken>(std::nullopt, "t"), {}));
  EXPECT_FALSE(evaluation.ConnectAvailable);
  EXPECT_EQ(evaluation.ConnectType, ConnectType::Merge);

  // The Tavro evaluation has already left a request here, so the refusals are measured against
  // this count and not against zero.
  const auto before = authorized->Requests.size();
  ExternalConnectStrategy externalConnect(external);
  EXPECT_THROW(
      {
        try {
          (void)externalConnect.EvaluateConnectAsync(nullptr, {});
        } catch (const NotSupportedError& error) {
          // The inner catch checks the message, which EXPECT_THROW cannot do, and the rethrow then
          // lets the outer macro check the type.
          EXPECT_STREQ(error.what(), "Evaluate Connect for External user is not supported.");
          throw;
        }
      },
      NotSupportedError);
  auto googleConfig = std::make_shared<GoogleRegistrationModuleConfig>();
  GoogleSignInConnectStrategy googleConnect(google, googleConfig);
  // Nothing is awaited: the refusal is thrown by the call itself, before the null token matters
  // and before anything is sent.
  EXPECT_THROW((void)googleConnect.EvaluateConnectAsync(nullptr, {}), NotSupportedError);
  EXPECT_EQ(authorized->Requests.size(), before);
}

TEST(PlayerNames, TablesAndRandomNames) {
  EXPECT_EQ(NameUtil::FirstName().size(), 56u);
  EXPECT_EQ(NameUtil::LastName().size(), 57u);
  // A set drops duplicates, so a size equal to the table's own shows that every name in it is
  // distinct.
  EXPECT_EQ(
      std::set<std::string>(NameUtil::FirstName().begin(), NameUtil::FirstName().end()).size(),
      56u);
  EXPECT_EQ(std::set<std::string>(NameUtil::LastName().begin(), NameUtil::LastName().end()).size(),
            57u);
  const NameValidator validator;
  // The names are random, so many draws are checked; each must be built from the two tables.
  for (int i = 0; i < 200; ++i) {
    const std::string name = NameUtil::GetRandomName();
    // The first blank is taken as the border, so a first name must not contain one; a blank inside
    // a last name would still pass.
    const auto blank = name.find(' ');
    ASSERT_NE(blank, std::string::npos);
    EXPECT_NE(std::find(NameUtil::FirstName().begin(), NameUtil::FirstName().end(),
                        name.substr(0, blank)),
              NameUtil::FirstName().end());
    EXPECT_NE(
        std::find(NameUtil::LastName().begin(), NameUtil::LastName().end(), name.substr(blank + 1)),
        NameUtil::LastName().end());
    // Every generated name can be typed into the name field.
    std::u16string typed;
    // Text and caret start afresh for each name. Validate inserts the character and moves the
    // caret itself, so the loop types the whole name, and the default limit has to leave room for
    // it.
    int caret = 0;
    for (char c : name) EXPECT_EQ(validator.Validate(typed, caret, c), c) << name;
  }
}

TEST(PlayerNames, ValidatorInsertsAtTheCaretUpToTheLimitPlusOne) {
  NameValidator validator;
  // With a limit of 3, "ac" has room for an ordinary insert and for the one extra character the
  // check allows.
  validator._characterLimit = 3;
  std::u16string text = u"ac";
  int caret = 1;
  // With the caret at 1, between "a" and "c", the insert gives "abc" and moves the caret to 2. The
  // accepted character is returned; a refusal returns zero.
  EXPECT_EQ(validator.Validate(text, caret, u'b'), u'b');
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(caret, 2);
  EXPECT_EQ(validator.Validate(text, caret, u'7'), u'\0');  // not a valid character
  // The length is tested before the insert: 3 is not above 3, so "d" goes in at index 2, giving
  // "abdc" and caret 3.
  EXPECT_EQ(validator.Validate(text, caret, u'd'), u'd');   // exactly the limit takes one more
  EXPECT_EQ(text, u"abdc");
  // Now 4 is above 3. A refusal must leave both text and caret as they were, which the next two
  // lines check.
  EXPECT_EQ(validator.Validate(text, caret, u'e'), u'\0');  // longer than the limit
  EXPECT_EQ(text, u"abdc");
  EXPECT_EQ(caret, 3);

  // Set out of order on purpose. AddChars must sort the whole list and drop repeats, both the "a"
  // already present and the "m" given twice, leaving a, m, z.
  validator.ValidChars = {u'z', u'a'};
  validator.AddChars({u'a', u'm', u'm'});
  EXPECT_EQ(validator.ValidChars, (std::vector<char16_t>{u'a', u'm', u'z'}));
}

}  // namespace
}  // namespace accounts

// The account services' clients over canned answers: lifetimes, error codes, request shapes,
// the registration strategies and the logging decorator.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/device_registration.h"
#include "accounts/http_logging_decorator.h"
#include "accounts/login_flow.h"
#include "accounts/login_service.h"
#include "accounts/registration_service.h"
#include "fake_http.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

using testing::FakeHttpService;

// A complete parameter set; tests that need a gap copy it and clear single fields.
const ClientInformationRequestParameters kClient{.clientType = "android",
                                                 .clientVersion = "1.0",
                                                 .clientLanguage = "en",
                                                 .timeZone = "UTC+00:00",
                                                 .platformType = "android",
                                                 .containerType = "google",
                                                 .marketType = "google"};

// Gives each test a fresh scheduler, fake HTTP service and formatter, so queued answers and
// recorded requests do not carry over between tests.
class ClientsTest : public ::testing::Test {
 protected:
  // Runs the task on the fixture's scheduler to its end and hands back its value; a failure of the
  // task comes out as an exception, which the EXPECT_THROW checks rely on.
  template <class T>
  T Wait(const engine::Task<T>& task) {
    return net::testing::Await(scheduler, task);
  }
  engine::Scheduler scheduler;
  std::shared_ptr<FakeHttpService> http = std::make_shared<FakeHttpService>();
  std::shared_ptr<net::JsonDtoFormatter> formatter = std::make_shared<net::JsonDtoFormatter>();
  // Declared after http and formatter because members are initialised in declaration order and
  // this one uses both. Its base URL ends in a slash while the other clients' URLs do not; the
  // login URL checked below must still have a single slash.
  LoginServiceApi login{"http://server/", http, formatter};
};

TEST_F(ClientsTest, LifetimeHeadersSetTheExpiry) {
  // One fixed instant is passed in and used in the expectation, so the comparison can be exact.
  const UtcTime now = UtcNow();
  struct Case {
    const char* value;
    std::optional<std::chrono::milliseconds> after;  // none: never expires
  };
  // The value counts seconds and may have a fraction: "90.5" gives 90500 ms. Zero and negative
  // values are taken as they are, so "-5" expires five seconds before now. Text that is no number,
  // an empty value and a number too large for a time, such as 1e300, all mean no expiry.
  const Case cases[] = {{"3600", std::chrono::hours(1)},
                        {"90.5", std::chrono::milliseconds(90500)},
                        {"0", std::chrono::milliseconds(0)},
                        {"-5", std::chrono::seconds(-5)},
                        {"abc", std::nullopt},
                        {"", std::nullopt},
                        {"1e300", std::nullopt}};
  for (const Case& test : cases) {
    net::HttpHeaders headers;
    // Stored in lower case and looked up in mixed case: header names must match without regard to
    // case.
    headers.Add("x-sessiontoken-ttl", test.value);
    const net::HttpResponse response(200, nullptr, headers);
    const UtcTime expiry = ExpirationFromHeader(response, "X-SessionToken-Ttl", now);
    EXPECT_EQ(expiry, test.after ? now + *test.after : MaxUtcTime()) << test.value;
  }
  // A response without the header also yields a token that never expires.
  EXPECT_EQ(ExpirationFromHeader(net::HttpResponse(200, nullptr), "X-RefreshToken-Ttl", now),
            MaxUtcTime());

  // Only the session token gets a lifetime here, so one answer shows both outcomes: the session
  // token is valid for an hour, the refresh token has no end.
  net::HttpHeaders headers;
  headers.Add("X-SessionToken-Ttl", "3600");
  http->Queue(
      {.Status = 200, .Body = R"({"sessionToken":"s","refreshToken":"r"})", .Headers = headers});
  const LoginResponse answer = Wait(login.LoginAsync("login-token", kClient, {}));
  EXPECT_EQ(answer.SessionToken.Value(), "s");
  EXPECT_TRUE(answer.SessionToken.IsValid());
  EXPECT_EQ(answer.RefreshToken.ExpirationTimeUtc(), MaxUtcTime());
  EXPECT_EQ(http->Requests[0]->Url(), "http://server/login-service/v2/login/mobile");
  // The client fields come first in the body and the login token follows directly after the last
  // of them.
  EXPECT_NE(http->Body(0).find(R"("marketType":"google","loginToken":"login-token")"),
            std::string::npos);
}

TEST_F(ClientsTest, MissingClientFieldsAndTokensSendNothing) {
  ClientInformationRequestParameters noZone = kClient;
  noZone.timeZone.clear();
  // With two fields blank the error names clientType, which pins the order of the checks: the
  // first missing field is the one reported.
  ClientInformationRequestParameters two = kClient;
  two.clientType.clear();
  two.marketType.clear();
  const std::pair<ClientInformationRequestParameters, const char*> cases[] = {{noZone, "timeZone"},
                                                                              {two, "clientType"}};
  for (const auto& [client, field] : cases) {
    try {
      Wait(login.RefreshAsync("refresh", client, {}));
      // Reached only when nothing was thrown; FAIL records the failure and returns from the test,
      // it does not throw into the handler below.
      FAIL();
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what())
                    .find(std::string("Missing required field '") + field + "' in parameters."),
                std::string::npos);
    }
  }
  // An empty refresh token is refused as a missing argument, even though all client fields are
  // filled.
  EXPECT_THROW(Wait(login.RefreshAsync("", kClient, {})), net::NullArgumentError);
  // All three refusals must come before any request is made.
  EXPECT_TRUE(http->Requests.empty());
}

TEST_F(ClientsTest, EachServiceMapsItsOwnCodes) {
  // The code is inserted as raw JSON, so a caller chooses its type: "\"10101\"" becomes a string,
  // "10102" a number.
  auto body = [](const std::string& code) {
    return R"({"code":)" + code + R"(,"message":"m","incidentId":"i"})";
  };
  http->Queue(401, body("\"10101\""));
  try {
    Wait(login.RefreshAsync("r", kClient, {}));
    FAIL();
  } catch (const net::TokenExpiredException& error) {
    // The exception carries the client method's name and the fields of the error body, and what()
    // joins them with the status.
    EXPECT_EQ(error.MethodName, "RefreshAsync");
    EXPECT_EQ(error.ErrorDescription, "m");
    EXPECT_STREQ(error.what(),
                 "API response status code: 401 endpoint method name: RefreshAsync, error code: "
                 "10101, error "
                 "description: m, incident id: i");
  }
  // The code is a JSON number this time and must be recognised just like the quoted one.
  http->Queue(401, body("10102"));
  EXPECT_THROW(Wait(login.RefreshAsync("r", kClient, {})), net::UserIsBannedException);
  // Codes are compared without trimming: "10101 " with a trailing blank falls back to the general
  // API error.
  http->Queue(401, body("\"10101 \""));
  try {
    Wait(login.RefreshAsync("r", kClient, {}));
    // This handler stands before the general one, so a token error is caught here even if its type
    // would fit both.
    FAIL();
  } catch (const net::TokenException&) {
    FAIL() << "a code with a blank is no token code";
  } catch (const net::UserServiceApiException&) {
  }
  // A success status without content is an API error for login, while no response at all, queued
  // next, has an exception of its own.
  http->Queue(204, "");
  EXPECT_THROW(Wait(login.LoginAsync("l", kClient, {})), net::ApiResponseException);
  http->Queue({.Missing = true});
  EXPECT_THROW(Wait(login.LoginAsync("l", kClient, {})), net::NoApiResponseException);

  // The mobile client takes two HTTP services; giving it the same fake twice puts all its requests
  // in one list.
  MobileUserRegistrationServiceApi mobile("http://server", http, http, formatter);
  InstallationTokenUserRegistrationServiceApi installation("http://server", http, formatter);
  // The same code goes to both registration clients: the mobile one turns it into its own
  // exception, the installation one keeps it as a general error with the code as text.
  http->Queue(400, body("-186005"));
  EXPECT_THROW(Wait(mobile.RegistrationAndroidAsync("a", "g", {}, {}, {}, {}, {})),
               CouldNotGenerateDeviceIdException);
  http->Queue(400, body("-1"));
  EXPECT_THROW(Wait(mobile.RegistrationAndroidAsync("a", "g", {}, {}, {}, {}, {})),
               net::InternalErrorException);
  http->Queue(400, body("-186005"));
  try {
    Wait(installation.RegisterAsync({}));
    FAIL();
  } catch (const CouldNotGenerateDeviceIdException&) {
    FAIL() << "the installation service has no codes of its own";
  } catch (const net::UserServiceApiException& error) {
    EXPECT_EQ(error.ErrorCode, "-186005");
  }
  // The body is complete, but status 201 is not accepted for this call.
  http->Queue(201, R"({"loginToken":"l"})");
  EXPECT_THROW(Wait(installation.RegisterAsync({})), net::ApiResponseException);
}

TEST_F(ClientsTest, CurrentUserIdReadsFromTextOrNumber) {
  UserInfoServiceApi me("http://server", http, formatter);
  // This id is 2^53 + 1, the first whole number a double cannot hold. Reading it through a double
  // would give ...992, so the check proves that every digit survives.
  http->Queue(200, R"({"userId":9007199254740993,"activeCredentialTypes":["device"]})");
  EXPECT_EQ(Wait(me.GetUserInfoAsync({})).userId, "9007199254740993");
  // A credential value of null must read as absent, not as text.
  http->Queue(200, R"({"userId":"42","credentialValue":null})");
  const UserResponse text = Wait(me.GetUserInfoAsync({}));
  EXPECT_EQ(text.userId, "42");
  EXPECT_FALSE(text.credentialValue);
  EXPECT_EQ(http->Requests[0]->Url(), "http://server/login-service/me");
}

TEST_F(ClientsTest, DeviceRequestsHaveTheirShapes) {
  MobileUserRegistrationServiceApi mobile("http://server", http, http, formatter);
  // In the JSON body, absent optional values are written as null and keep their keys.
  Wait(mobile.RegistrationAndroidAsync("android", "g", "aid", std::nullopt, std::nullopt,
                                       std::nullopt, {}));
  EXPECT_EQ(http->Body(0),
            R"({"clientTypeName":"android","guid":"g","androidId":"aid","serialNumber":null,)"
            R"("idForAdvertiser":null,"installationToken":null})");
  // In the query string an absent advertiser id keeps its key with an empty value, unlike the null
  // in the registration body.
  Wait(mobile.DeleteAndroidCredentialAsync("android", "g", "aid", std::nullopt, {}));
  EXPECT_EQ(http->Requests[1]->Method(), net::HttpMethod::Delete);
  EXPECT_EQ(http->Requests[1]->Url(),
            "http://server/mobile-user-registration-service/secure/registration/"
            "android?clientTypeName=android&guid=g"
            "&androidId=aid&idForAdvertiser=");
  // The Windows variant identifies the device by udid and guid, in this parameter order.
  Wait(mobile.DeleteWindowsCredentialAsync("w", "u", "g", "ad", {}));
  EXPECT_NE(http->Requests[2]->Url().find("?clientTypeName=w&udid=u&guid=g&idForAdvertiser=ad"),
            std::string::npos);
}

/// A device context made by hand.
class FixedContext : public IAuthenticationContextProvider<IAndroidAuthenticationContext>,
                     public engine::Owner {
 public:
  engine::Task<std::shared_ptr<IAndroidAuthenticationContext>> GetAuthenticationContextAsync()
      override {
    // The function is a coroutine, so this exception is stored in the task and surfaces when the
    // task is awaited, not at the call.
    if (Fail) throw std::runtime_error("no android id");
    auto context = std::make_shared<IAndroidAuthenticationContext>();
    context->Guid = "g";
    context->AndroidId = "aid";
    co_return context;
  }
  bool Fail = false;
};

// Keeps the installation token in a plain field, so tests can set it beforehand and read what a
// strategy stored. Storing nullopt has the same effect as removing it.
class MemoryTokens : public IInstallationTokenProvider {
 public:
  std::optional<std::string> GetInstallationToken() override { return Token; }
  void StoreInstallationToken(std::optional<std::string> token) override {
    Token = std::move(token);
  }
  void RemoveInstallationToken() override { Token.reset(); }
  std::optional<std::string> Token;
};

TEST_F(ClientsTest, DeviceStrategiesKeepTheAnsweredInstallationToken) {
  auto mobile =
      std::make_shared<MobileUserRegistrationServiceApi>("http://server", http, http, formatter);
  auto installation = std::make_shared<InstallationTokenUserRegistrationServiceApi>(
      "http://server", http, formatter);
  auto context = std::make_shared<FixedContext>();
  auto tokens = std::make_shared<MemoryTokens>();
  // Both strategies share the context and the token store, so a token left by one is seen by the
  // other; the test sets the token itself before the steps that depend on it.
  AndroidUserRegistrationStrategy device(mobile, context, tokens);
  AndroidInstallationTokenOrDeviceIdRegistrationStrategy tokenOrDevice(mobile, installation,
                                                                       context, tokens);
  const auto guest = std::make_shared<StandaloneUserAuthenticator>("android");

  // The store is still empty here; the answer's token it-1 must land in it.
  http->Queue(200, R"({"loginToken":"l1","firstRegistration":true,"installationToken":"it-1"})");
  const RegistrationResult first = Wait(device.RegisterAsync(guest, {}));
  EXPECT_EQ(first.LoginToken, "l1");
  EXPECT_TRUE(first.IsFirstRegistration);
  EXPECT_EQ(tokens->Token, "it-1");
  http->Queue(200, R"({"loginToken":"l2"})");
  // The second registration sends the stored it-1 along, then replaces it with whatever the answer
  // holds.
  Wait(device.RegisterAsync(guest, {}));
  EXPECT_NE(http->Body(1).find(R"("installationToken":"it-1")"), std::string::npos);
  EXPECT_FALSE(tokens->Token);  // an answer without a token clears it

  // With a token only the refresh is called; an empty one counts as none.
  tokens->Token = "it-2";
  http->Queue(200, R"({"loginToken":"l3","installationToken":"it-3"})");
  Wait(tokenOrDevice.RegisterAsync(guest, {}));
  EXPECT_EQ(
      http->Requests[2]->Url(),
      "http://server/installation-id-user-registration-service/public/v1/registration/refresh");
  EXPECT_EQ(tokens->Token, "it-3");
  tokens->Token = "";
  Wait(tokenOrDevice.RegisterAsync(guest, {}));
  EXPECT_NE(http->Requests[3]->Url().find("/migration/registration/android"), std::string::npos);
  // A failed refresh keeps the old token; a context that cannot be built fails the login.
  tokens->Token = "it-4";
  http->Queue(500, R"({"code":"x"})");
  EXPECT_THROW(Wait(tokenOrDevice.RegisterAsync(guest, {})), net::UserServiceApiException);
  EXPECT_EQ(tokens->Token, "it-4");
  // The token it-4 is still stored, yet the call fails with the context's own error: the context
  // is needed even when a refresh would follow.
  context->Fail = true;
  EXPECT_THROW(Wait(tokenOrDevice.RegisterAsync(guest, {})), std::runtime_error);
  // Two requests came from the device strategy and three from the other: the refresh, the
  // migration and the failed refresh. The call with the broken context added none.
  EXPECT_EQ(http->Requests.size(), 5u);
}

TEST_F(ClientsTest, RegistrationFacadeDispatchesByExactKind) {
  RegistrationFacade facade;
  auto tokens = std::make_shared<MemoryTokens>();
  auto installation = std::make_shared<InstallationTokenUserRegistrationServiceApi>(
      "http://server", http, formatter);
  facade.SetRegistrationStrategy<InstallationToken>(
      std::make_shared<InstallationTokenRegistrationStrategy>(installation, tokens));
  try {
    // The duplicate is refused although the new strategy is null, so an occupied kind cannot be
    // cleared this way.
    facade.SetRegistrationStrategy<InstallationToken>(nullptr);
    FAIL();
  } catch (const net::InvalidOperationError& error) {
    EXPECT_STREQ(error.what(),
                 "Registration strategy for authorization method accounts::InstallationToken has "
                 "been already "
                 "registered");
  }
  // The first strategy must still be in place after the refused registration and answer this call.
  http->Queue(200, R"({"loginToken":"l","installationToken":"it"})");
  EXPECT_EQ(Wait(facade.RegisterAsync(std::make_shared<InstallationToken>("a"), {})).LoginToken,
            "l");
  try {
    // Registration and connect strategies are kept apart: the kind registered above is unknown
    // here. The error comes from the call itself, so no Wait is needed.
    facade.ConnectAsync(std::make_shared<InstallationToken>("a"), {});
    FAIL();
  } catch (const NotSupportedError& error) {
    EXPECT_STREQ(error.what(),
                 "Connect strategy for authorization method accounts::InstallationToken not found");
  }
}

// Every credential in this test contains the word "secret", so one search over the whole log at
// the end covers them all. A new credential added here should follow the same pattern.
TEST(HttpLoggingTest, CredentialsNeverReachTheLog) {
  engine::Scheduler scheduler;
  auto http = std::make_shared<FakeHttpService>();
  auto logger = std::make_shared<testing::CapturingLogger>();
  HttpServiceLoggingDecorator logging(http, logger);

  auto plain = net::MakeRequest(net::HttpMethod::Get, "http://server/assets");
  // This request carries no credentials, so its answer is logged word for word, even though it is
  // not JSON.
  http->Queue(200, "not json");
  net::testing::Await(scheduler, logging.GetStringResponseAsync(plain, {}));
  auto login =
      net::MakeRequest(net::HttpMethod::Post, "http://server/login-service/v2/login/mobile");
  login->WithJsonContent(R"({"loginToken":"secret-login"})");
  login->SetHeader("sessionToken", "secret-session");
  // An answer that carries tokens may appear in the log by its length only.
  http->Queue(200, R"({"sessionToken":"secret-new","refreshToken":"secret-refresh"})");
  net::testing::Await(scheduler, logging.GetStringResponseAsync(login, {}));
  auto deletion = net::MakeRequest(
      net::HttpMethod::Delete,
      "http://server/mobile-user-registration-service/secure/registration/android"
      "?clientTypeName=android&guid=secret-guid&androidId=secret-id&idForAdvertiser=");
  // The failure has to be logged and still reach the caller as an exception.
  http->Queue({.Missing = true});
  EXPECT_THROW(net::testing::Await(scheduler, logging.GetStringResponseAsync(deletion, {})),
               net::NoResponseException);

  const std::vector<std::string> lines = logger->Lines();
  // Three requests with two lines each. ASSERT ends the test on a mismatch, because the checks
  // below index into the list.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "[0] -> method: Get url: http://server/assets");
  EXPECT_EQ(lines[1], "[0] <- status code: 200, content: not json");
  // The login body is replaced by its length, 29 characters for {"loginToken":"secret-login"}, and
  // the session token header keeps its name but loses its value.
  EXPECT_EQ(
      lines[2],
      "[1] -> method: Post url: http://server/login-service/v2/login/mobile\nbody: 29\nheaders:\n"
      "sessionToken: ***");
  // 61 is the length of the answer's JSON text with both tokens.
  EXPECT_EQ(lines[3], "[1] <- status code: 200, content: 61");
  // Masking goes by parameter name: idForAdvertiser is starred although its value is empty, while
  // clientTypeName stays readable.
  EXPECT_NE(lines[4].find("?clientTypeName=android&guid=***&androidId=***&idForAdvertiser=***"),
            std::string::npos);
  // The number in brackets ties an outcome to its request; a failed request gets an error line in
  // place of the status line.
  EXPECT_EQ(lines[5], "[2] <- Http error. NoResponseException: No answer");
  EXPECT_FALSE(logger->Holds("secret"));
}

}  // namespace
}  // namespace accounts

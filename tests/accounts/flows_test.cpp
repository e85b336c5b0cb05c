// Connect and delete flows, tracking bodies and the composition, over stand-ins.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/authentication_context.h"
#include "accounts/connect_flows.h"
#include "accounts/installation_tracking.h"
#include "accounts/login_flow.h"
#include "fake_http.h"
#include "net/http/http_errors.h"
#include "platform/application_data.h"

namespace accounts {
namespace {

// Stands in for the server side of a connect. While `Refuse` is set, both methods throw it
// straight from the call instead of returning a failed task, so the flow under test has to
// translate errors raised that way.
class RecordingConnect : public IConnectStrategy {
 public:
  engine::Task<> ConnectAsync(AuthenticatorPtr, engine::CancellationToken) override {
    // Counted before the refusal, so failed attempts show in the total as well. Evaluations are
    // not counted.
    ++Connects;
    if (Refuse) std::rethrow_exception(Refuse);
    return engine::CompletedTask();
  }
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(AuthenticatorPtr,
                                                             engine::CancellationToken) override {
    if (Refuse) std::rethrow_exception(Refuse);
    return engine::FromResult(ConnectEvaluationResult(true, ConnectType::Link));
  }
  int Connects = 0;
  std::exception_ptr Refuse;
};

// Notes the authenticator it was given and creates no session, which lets the test see the state
// the connect flow left behind just before the login.
class RecordingLogin : public ILoginFlow {
 public:
  engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                engine::CancellationToken) override {
    LoggedInWith = authenticator;
    return engine::FromResult(false);
  }
  engine::Task<> ReloginAsync(engine::CancellationToken) override {
    return engine::CompletedTask();
  }
  AuthenticatorPtr LoggedInWith;
};

TEST(ConnectFlowTest, ALinkReplacesTheSessionARefusalKeepsIt) {
  engine::Scheduler scheduler;
  testing::TempFolder folder;
  auto storage = std::make_shared<net::FilePersistentStorage>(
      folder.path.string(), std::make_shared<net::JsonDtoFormatter>());
  auto provider = std::make_shared<AuthorizationContextProvider>(
      storage, std::make_shared<UserServiceConfig>("ctx", "guid", "sessionToken"),
      std::make_shared<net::XLogAdapter>());
  auto registration = std::make_shared<RegistrationFacade>();
  auto connect = std::make_shared<RecordingConnect>();
  // The strategy is registered for this one authenticator type; the InstallationToken near the end
  // of the test relies on having none.
  registration->SetConnectStrategy<FacebookAccessToken>(connect);
  auto login = std::make_shared<RecordingLogin>();
  DefaultConnectFlow flow(registration, login, provider);
  const auto facebook = std::make_shared<FacebookAccessToken>("fb", "access");
  // Puts a session for user 1 in place. Both tokens last until MaxUtcTime(), so expiry cannot be
  // the reason a later check finds the session gone.
  auto signIn = [&] {
    provider->CreateContext(1, "android", Token("s", MaxUtcTime()), Token("r", MaxUtcTime()));
  };

  signIn();
  const auto evaluation = net::testing::Await(scheduler, flow.EvaluateConnectAsync(facebook, {}));
  EXPECT_EQ(evaluation.ConnectType, ConnectType::Link);
  // A successful link drops the current session and then logs in with the linked authenticator, so
  // the game continues as the account that authenticator names.
  net::testing::Await(scheduler, flow.ConnectAsync(facebook, {}));
  EXPECT_EQ(login->LoggedInWith, facebook);
  EXPECT_FALSE(provider->GetAuthorizationContext()->RefreshToken());  // removed before the login

  // The link above removed the session, so a new one is needed to show that a refusal leaves it
  // alone.
  signIn();
  // An API error with the code 20103 is what ConnectAsync turns into
  // AccountConnectUnavailableException, which carries the authenticator so that the caller can
  // offer to switch to that account.
  connect->Refuse = std::make_exception_ptr(
      net::UserServiceApiException("ConnectAsync", "20103", "taken", "i", nullptr));
  try {
    net::testing::Await(scheduler, flow.ConnectAsync(facebook, {}));
    FAIL();
  } catch (const AccountConnectUnavailableException& error) {
    EXPECT_EQ(error.TargetUserAuthenticator, facebook);
    EXPECT_STREQ(error.what(),
                 "Connect unavailable for specified accounts pair. Target user "
                 "accounts::FacebookAccessToken");
  }
  // The same refusal during an evaluation gets a different type, so callers can tell a failed
  // check from a failed connect.
  EXPECT_THROW(net::testing::Await(scheduler, flow.EvaluateConnectAsync(facebook, {})),
               AccountEvaluateConnectFailedException);
  // Neither the refused connect nor the refused evaluation has touched the session.
  EXPECT_TRUE(provider->IsLoggedIn(false));
  // A lost connection says nothing about the accounts, so it passes through with its own type
  // instead of being reported as an unavailable connect.
  connect->Refuse = std::make_exception_ptr(net::NoResponseException("lost"));
  EXPECT_THROW(net::testing::Await(scheduler, flow.ConnectAsync(facebook, {})),
               net::NoResponseException);

  try {
    // With no strategy registered for the type, the flow fails before any connect is tried, and
    // the message names the type.
    net::testing::Await(scheduler, flow.ConnectAsync(std::make_shared<InstallationToken>("a"), {}));
    FAIL();
  } catch (const InvalidOperationWithCause& error) {
    EXPECT_STREQ(error.what(),
                 "Connect is not available for authenticator accounts::InstallationToken");
  }
  // Three attempts reached the strategy: the link, the refusal and the lost connection. The
  // InstallationToken never got that far.
  EXPECT_EQ(connect->Connects, 3);
}

TEST(TrackingTest, BodiesWriteEveryKeyNullsIncluded) {
  IAndroidAuthenticationContext context;
  context.Guid = "g";
  context.AndroidId = "aid";
  ClientInfo client;
  client.attributionId = "af";
  // Comparing the whole text fixes the key order and the explicit nulls: a field that was never
  // set is still written. It also shows attributionId going out under the key appsflyerId.
  const auto body =
      AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackAndroidLoginRequestBody(
          context, client, "android", "t");
  EXPECT_EQ(
      TrackBodyJson(body),
      R"({"idForAdvertiser":null,"link":null,"linkType":null,"clientType":"android","guid":"g",)"
      R"("deviceManufacturerName":null,"deviceModelName":null,"deviceName":null,"osVersion":null,)"
      R"("osName":null,"carrier":null,"appsflyerId":"af","ouid":null,"clientTime":"t","wifi":null,)"
      R"("androidId":"aid","imei":null,"serialNumber":null})");
  // False is a value of its own: it must arrive as false and not fall back to the null that an
  // unset field gives.
  context.Wifi = false;
  client.link = DeepLink{.Url = "tarnwick://x", .Type = "deep"};
  const auto linked =
      AuthenticationContextToTrackLoginRequestBodyMapper::ToTrackAndroidLoginRequestBody(
          context, client, "android", "t");
  EXPECT_EQ(linked.link, "tarnwick://x");
  EXPECT_EQ(linked.wifi, false);
}

TEST(DeviceInfoTest, ModelsDropTheirMakersName) {
  // The maker's name is matched without regard to case and cut together with the space after it:
  // "Samsung " is 8 characters, which leaves "SM-G950F". A model that does not begin with the
  // maker is returned whole.
  EXPECT_EQ(ShortenModel("Samsung SM-G950F", "samsung"), "SM-G950F");
  EXPECT_EQ(ShortenModel("SAMSUNG SM-G950F", "samsung"), "SM-G950F");
  EXPECT_EQ(ShortenModel("Pixel 7", "Google"), "Pixel 7");
  // A model that consists of the maker's name alone has nothing left to return and throws, so
  // callers must be ready for that.
  EXPECT_THROW(ShortenModel("Google", "Google"), std::out_of_range);
}

TEST(CompositionTest, AndroidIsComposedAndEachStackGetsItsOwnRefreshGuard) {
  engine::Scheduler scheduler;
  testing::TempFolder folder;
  // Set before any container is made; both containers below work from this folder, as two launches
  // of one installation would.
  platform::ApplicationData::SetPersistentDataPath((folder.path / "._kiv").string());
  auto observer = std::make_shared<DefaultInstallationTrackingObserver>([](std::exception_ptr) {});
  auto http = std::make_shared<testing::FakeHttpService>();
  EXPECT_THROW(EngineUserServiceContainerBuilderFactory(Platform::Ios)
                   .CreateContainerBuilder("http://server", std::make_shared<ClientInfo>(), http,
                                           std::make_shared<net::JsonDtoFormatter>(), observer),
               net::InvalidOperationError);
  auto builder = EngineUserServiceContainerBuilderFactory(Platform::Android)
                     .CreateContainerBuilder("http://server", std::make_shared<ClientInfo>(), http,
                                             std::make_shared<net::JsonDtoFormatter>(), observer);
  auto container = builder->Build();
  // Resolving twice gives two authorization facades but one context provider: each stack guards
  // its own refresh, while all of them work on the same session.
  EXPECT_NE(container->Resolve<net::IAuthorizationFacade>(),
            container->Resolve<net::IAuthorizationFacade>());
  EXPECT_EQ(container->Resolve<IAuthorizationContextProvider>(),
            container->Resolve<IAuthorizationContextProvider>());
  EXPECT_TRUE(container->Resolve<IUserServiceFacade>());

  auto contexts =
      container->Resolve<IAuthenticationContextProvider<IAndroidAuthenticationContext>>();
  const auto context = net::testing::Await(scheduler, contexts->GetAuthenticationContextAsync());
  // The device is read once per container; the second call returns the same object.
  EXPECT_EQ(net::testing::Await(scheduler, contexts->GetAuthenticationContextAsync()), context);
  EXPECT_EQ(context->OsName, "Android");
  EXPECT_EQ(context->DeviceModelName, "Desktop");
  EXPECT_EQ(context->Wifi, true);
  EXPECT_FALSE(context->Imei);  // refused by the platform: a warning, not a failure
  // The dashed form: 32 hex digits and 4 dashes.
  EXPECT_EQ(context->Guid->size(), 36u);
  // A rebuilt container reads the device again, with the same GUID.
  auto again = EngineUserServiceContainerBuilderFactory(Platform::Android)
                   .CreateContainerBuilder("http://server", std::make_shared<ClientInfo>(), http,
                                           std::make_shared<net::JsonDtoFormatter>(), observer)
                   ->Build();
  const auto reread = net::testing::Await(
      scheduler, again->Resolve<IAuthenticationContextProvider<IAndroidAuthenticationContext>>()
                     ->GetAuthenticationContextAsync());
  // A different object shows that the device was read anew; the equal GUID below shows that the
  // identifier does not depend on the container's lifetime.
  EXPECT_NE(reread, context);
  EXPECT_EQ(reread->Guid, context->Guid);
}

}  // namespace
}  // namespace accounts

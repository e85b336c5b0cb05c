// The game's account layers: the facade's vendor mapping and logged-in flag over a recording
// data source, and the user service over the real local backend through the server-platform
// module's account container.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "account_fixture.h"
#include "accounts/game/account_facade.h"
#include "accounts/game/kiv_module.h"
#include "accounts/game/user_service.h"
#include "core/save_utils.h"
#include "net/support/storage.h"

namespace accounts {
namespace {

using testing::TempFolder;

/// Records which slot each call reached, and answers at once.
class RecordingDataSource : public IUserDataSource {
 public:
  // Filled in call order. GetUserInfo and DeleteStandaloneAccount add to `calls` but not to
  // `tokens`, so the two lists match by index only while neither has been called.
  std::vector<std::string> calls;
  std::vector<std::string> tokens;
  bool fail = false;

  // Calls back before returning, so tests can check results without running a scheduler. Either
  // callback may be empty, and then the outcome is simply dropped.
  void Answer(const std::string& slot, const std::string& token, const SuccessAction& success,
              const ErrorAction& error) {
    calls.push_back(slot);
    tokens.push_back(token);
    if (fail) {
      if (error) error(std::make_exception_ptr(std::runtime_error("refused")));
    } else if (success) {
      success();
    }
  }
  void Logout(SuccessAction s, ErrorAction e) override { Answer("Logout", "", s, e); }
  void ReLogin(SuccessAction s, ErrorAction e) override { Answer("ReLogin", "", s, e); }
  // Ignores `fail`: the user info always succeeds here, with the fixed id 4711.
  void GetUserInfo(UserSessionAction s, ErrorAction) override {
    calls.push_back("GetUserInfo");
    UserSession session;
    session.UserId = "4711";
    if (s) s(session);
  }
  void LoginStandalone(SuccessAction s, ErrorAction e) override {
    Answer("LoginStandalone", "", s, e);
  }
// Writes one override per slot. #Name turns the method's name into the recorded string, so the two
// cannot drift apart.
#define TW_SLOT(Name) \
  void Name(std::string t, SuccessAction s, ErrorAction e) override { Answer(#Name, t, s, e); }
  TW_SLOT(LoginWithApple)
  TW_SLOT(LoginWithFacebook)
  TW_SLOT(LoginWithGoogle)
  TW_SLOT(LoginWithTavroConnect)
  TW_SLOT(ConnectWithApple)
  TW_SLOT(ConnectWithFacebook)
  TW_SLOT(ConnectWithGoogle)
  TW_SLOT(ConnectWithTavroConnect)
  TW_SLOT(EvaluateConnectWithApple)
  TW_SLOT(EvaluateConnectWithFacebook)
  TW_SLOT(EvaluateConnectWithGoogle)
  TW_SLOT(EvaluateConnectWithTavroConnect)
#undef TW_SLOT
  void DeleteStandaloneAccount() override { calls.push_back("DeleteStandaloneAccount"); }
  std::optional<std::string> GetSessionToken() override { return std::nullopt; }
};

TEST(GameAccountFacade, MapsEachVendorToItsSlot) {
  struct Case {
    // Kept as a plain number so that the table can hold 9, a value it expects to be treated as a
    // guest login.
    int vendor;
    const char* login;
    const char* connect;  // empty: nothing happens
  };
  const Case kCases[] = {
      {0, "LoginStandalone", ""},
      {1, "LoginWithApple", "ConnectWithApple"},
      {2, "LoginWithFacebook", "ConnectWithFacebook"},
      {3, "LoginWithGoogle", "ConnectWithGoogle"},
      {4, "LoginWithTavroConnect", "ConnectWithTavroConnect"},
      {9, "LoginStandalone", ""},
  };
  for (const Case& c : kCases) {
    // A new source for each case, so `calls` holds nothing from the vendor before.
    RecordingDataSource source;
    KIVAccountFacade facade(source);
    const auto vendor = static_cast<AuthVendor>(c.vendor);
    // Counts both kinds of callback. With vendor 2 the login, connect and evaluate each answer
    // once, giving 3; with vendor 0 just the login answers, giving 1, so connect and evaluate call
    // neither callback there.
    int called = 0;
    facade.LoginKIVWith(vendor, "tok", [&] { ++called; }, {});
    facade.ConnectKIVWith(vendor, "tok", [&] { ++called; }, [&](auto) { ++called; });
    facade.EvaluateConnectKIVWith(vendor, "tok", [&] { ++called; }, [&](auto) { ++called; });
    std::vector<std::string> expected = {c.login};
    // Tests the first character, which is the terminator for an empty name. Vendor 2 then expects
    // LoginWithFacebook, ConnectWithFacebook and EvaluateConnectWithFacebook, in that order.
    if (*c.connect) {
      expected.push_back(c.connect);
      expected.push_back(std::string("Evaluate") + c.connect);
    }
    EXPECT_EQ(source.calls, expected) << c.vendor;
    EXPECT_EQ(called, static_cast<int>(expected.size())) << c.vendor;
    // A guest login ignores the token.
    EXPECT_EQ(source.tokens.front(), c.login == std::string("LoginStandalone") ? "" : "tok");
  }
}

TEST(GameAccountFacade, OnlyTheUserInfoLogsInAndLogoutKeepsTheUserId) {
  RecordingDataSource source;
  KIVAccountFacade facade(source);
  // The flag is static, but making a facade clears it, so this holds whatever an earlier test left
  // behind.
  EXPECT_FALSE(KIVAccountFacade::IsLoggedIn());

  // Logged out, a logout succeeds at once without reaching the data source.
  bool loggedOut = false;
  facade.Logout([&] { loggedOut = true; }, {});
  EXPECT_TRUE(loggedOut);
  EXPECT_TRUE(source.calls.empty());

  // A successful login is not enough to set the flag; it follows once the user info has arrived
  // and the user id is known.
  facade.LoginKIVWith(AuthVendor::Standalone, "", {}, {});
  EXPECT_FALSE(KIVAccountFacade::IsLoggedIn());
  std::string seen;
  facade.GetUserInfo([&](const UserSession& session) { seen = session.UserId; }, {});
  EXPECT_EQ(seen, "4711");
  EXPECT_TRUE(KIVAccountFacade::IsLoggedIn());
  EXPECT_EQ(facade.GetUserId(), "4711");

  // A failed logout leaves the flag; a successful one clears it, the id stays.
  source.fail = true;
  // Empty callbacks are allowed, also when the logout fails.
  facade.Logout({}, {});
  EXPECT_TRUE(KIVAccountFacade::IsLoggedIn());
  source.fail = false;
  facade.Logout({}, {});
  EXPECT_FALSE(KIVAccountFacade::IsLoggedIn());
  EXPECT_EQ(facade.GetUserId(), "4711");

  // A new facade (a soft relaunch) starts logged out.
  facade.GetUserInfo({}, {});
  // The user info just set the flag again, so it is the constructor that clears it. Being static,
  // the flag is then cleared for the older facade too.
  KIVAccountFacade relaunched(source);
  EXPECT_FALSE(KIVAccountFacade::IsLoggedIn());
}

// Serves as both the client info and the configuration of one installation, which is why the
// fixture passes the same object twice.
class FixedProviders : public IClientInfoProvider, public IKIVConfigProvider {
 public:
  explicit FixedProviders(std::string baseUrl) : _baseUrl(std::move(baseUrl)) {}
  std::string GetClientType() const override { return "static-android-google"; }
  ClientInfo GetClientInfo() const override {
    ClientInfo info;
    info.clientVersion = "0.1.0.1";
    info.clientLanguage = "en";
    info.containerType = "app";
    info.platformType = "android";
    info.marketType = "googleplay";
    return info;
  }
  std::string GetBaseUrl() const override { return _baseUrl; }
  std::string GetProxy() const override { return ""; }

 private:
  std::string _baseUrl;
};

/// Counts the set-ups of a feature client, and writes its name into `order` at each.
class CountingFeature : public IKIVFeatureService {
 public:
  CountingFeature() = default;
  // Keeps a pointer to `order`, so the vector must outlive each call to Setup(). Features made
  // with the default constructor have none and just count.
  CountingFeature(std::string name, std::vector<std::string>& order)
      : _name(std::move(name)), _order(&order) {}
  void Setup(net::Container& container) override {
    ++setups;
    lastContainer = &container;
    if (_order) _order->push_back(_name);
  }
  int setups = 0;
  // Kept for comparing identity only; it does not keep the container alive.
  net::Container* lastContainer = nullptr;

 private:
  std::string _name;
  std::vector<std::string>* _order = nullptr;
};

/// One installation of the game's account layers over the real backend.
class GameAccountTest : public ::testing::Test {
 protected:
  GameAccountTest() {
    if (!net::CryptoService::HasKey()) net::CryptoService::SetKeyText("tarnwick-test-k3");
    // The account folder is derived from this path, so it has to be set before a module is built.
    // It also keeps the session file inside the temporary folder.
    core::SaveUtils::SetPersistentDataPath(folder.path);
    services.Logger = logger;
    services.HttpService = [] { return net::testing::MakeHttpService(); };
    // Asked at the time of each call, so the library sees the facade's current flag and not its
    // value at set-up.
    services.IsGameLoggedIn = [] { return KIVAccountFacade::IsLoggedIn(); };
    features.UserProfileSync = profile;
    features.RewardProgression = progression;
  }
  void Build() {
    module = std::make_unique<TarnwickKIVModule>(logger, providers, providers, services, features);
    service = std::make_unique<KIVUserService>(*module, providers);
  }
  /// Runs the main loop until `done`.
  void Until(const bool& done) {
    // `done` is held by reference, so the loop notices when a callback sets it. A failed ASSERT
    // leaves just this helper and the test goes on, so callers still check the outcome themselves.
    ASSERT_TRUE(net::testing::RunUntil(scheduler, [&] { return done; }));
  }

  engine::Scheduler scheduler;
  net::testing::BackendProcess backend;
  TempFolder folder;
  engine::Preferences preferences{folder.path / "preferences.json"};
  // Needs the backend's address, so it is declared after the backend; in the same way the
  // preferences follow the folder they are stored in.
  FixedProviders providers{backend.BaseUrl()};
  std::shared_ptr<testing::CapturingLogger> logger = std::make_shared<testing::CapturingLogger>();
  std::shared_ptr<CountingFeature> profile = std::make_shared<CountingFeature>();
  std::shared_ptr<CountingFeature> progression = std::make_shared<CountingFeature>();
  KIVContainerServices services;
  TarnwickKIVModule::FeatureServices features;
  std::unique_ptr<TarnwickKIVModule> module;
  // Declared after the module it refers to, so it is destroyed first.
  std::unique_ptr<KIVUserService> service;
};

TEST_F(GameAccountTest, SignsInAGuestAndRenewsTheSessionAfterARestart) {
  Build();
  EXPECT_EQ(service->GetSessionToken(), std::nullopt);
  // Holding the first context keeps it alive, so the new container cannot turn up at the same
  // address and make the comparison below fail.
  const auto first = module->GetContext();

  bool done = false;
  std::exception_ptr failure;
  // Both callbacks set `done`, so a failed login ends the wait at once and shows up in `failure`
  // instead of as a timeout.
  service->LoginWith(
      service->StandaloneAuthenticator(), [&] { done = true; },
      [&](std::exception_ptr e) { failure = e, done = true; });
  // The first operation set the module up: a new container, the features re-pointed at it.
  EXPECT_NE(module->GetContext(), first);
  // Checked before the main loop has run: the set-up happens inside the LoginWith call itself.
  EXPECT_EQ(profile->setups, 1);
  EXPECT_EQ(profile->lastContainer, module->GetContext().get());
  Until(done);
  ASSERT_EQ(failure, nullptr);
  ASSERT_TRUE(service->GetSessionToken().has_value());

  std::string userId;
  done = false;
  // A missing id becomes an empty string, which the check after the wait catches.
  service->GetUserInfo([&](const UserResponse& r) { userId = r.userId.value_or(""), done = true; },
                       [&](std::exception_ptr) { done = true; });
  Until(done);
  EXPECT_FALSE(userId.empty());
  // The restart below has nothing but the stored files to go on, so the session must have reached
  // the disk by now.
  EXPECT_TRUE(std::filesystem::exists(folder.path / "._kiv" / "UserService.AuthorizationContext"));

  // A restart renews the stored session: the same user, and the module is set up again.
  Build();
  done = false;
  failure = nullptr;
  service->ReLogin([&] { done = true; }, [&](std::exception_ptr e) { failure = e, done = true; });
  Until(done);
  ASSERT_EQ(failure, nullptr);
  std::string again;
  done = false;
  service->GetUserInfo([&](const UserResponse& r) { again = r.userId.value_or(""), done = true; },
                       [&](std::exception_ptr) { done = true; });
  Until(done);
  // The same user id shows that the stored session was renewed; a new guest account would have
  // another.
  EXPECT_EQ(again, userId);
  // The progression client is set up once per module, however often Setup runs.
  EXPECT_EQ(progression->setups, 2);
  module->Setup();
  EXPECT_EQ(progression->setups, 2);
  // One set-up for the first module, one for the second and one for the explicit call make 3.
  // Unlike the progression client, this one is pointed at the container again by each Setup(),
  // even within one module.
  EXPECT_EQ(profile->setups, 3);

  // No line of the library's log holds the session token.
  EXPECT_FALSE(logger->Holds(*service->GetSessionToken()));
}

TEST_F(GameAccountTest, SetupPointsEachFeatureClientAtTheNewContainerInItsOrder) {
  std::vector<std::string> order;
  // Replaces the fixture's plain counter before Build(). The progression client stays the unnamed
  // one, which has no list to write to and so is absent from the order below.
  features.UserProfileSync = std::make_shared<CountingFeature>("profile", order);
  features.ChestDailyBonus = std::make_shared<CountingFeature>("chest", order);
  features.Piggy = std::make_shared<CountingFeature>("piggy", order);
  features.CumulativeBonus = std::make_shared<CountingFeature>("cumulative", order);
  Build();
  EXPECT_TRUE(order.empty()) << "not set up when made";
  module->Setup();
  // The clients are set up one after another in a fixed sequence, which this list pins down.
  EXPECT_EQ(order, (std::vector<std::string>{"profile", "chest", "piggy", "cumulative"}));
  // The data sources take the same clients from the module.
  EXPECT_EQ(module->GetUserProfileService(), features.UserProfileSync);
  EXPECT_EQ(module->GetChestDailyBonusService(), features.ChestDailyBonus);
  EXPECT_EQ(module->GetPiggyService(), features.Piggy);
  EXPECT_EQ(module->GetCumulativeBonusService(), features.CumulativeBonus);
  // The module returns the interface type; the cast is valid because this test put a
  // CountingFeature there.
  const auto* piggy = static_cast<const CountingFeature*>(module->GetPiggyService().get());
  EXPECT_EQ(piggy->lastContainer, module->GetContext().get());
}

TEST_F(GameAccountTest, FailuresReachTheErrorCallback) {
  Build();
  // Without a session, the user info is refused by the library.
  std::exception_ptr failure;
  bool done = false;
  // Both callbacks end the wait, so an unexpected success fails on the empty `failure` and not on
  // a timeout.
  service->GetUserInfo([&](const UserResponse&) { done = true; },
                       [&](std::exception_ptr e) { failure = e, done = true; });
  Until(done);
  EXPECT_NE(failure, nullptr);

  // A success callback that throws is reported to the same operation's error callback.
  done = false;
  failure = nullptr;
  // The login itself has succeeded by the time the callback throws, so a session exists and the
  // logout further down has something to forget.
  service->LoginWith(
      service->StandaloneAuthenticator(), [] { throw std::runtime_error("from the callback"); },
      [&](std::exception_ptr e) { failure = e, done = true; });
  Until(done);
  ASSERT_NE(failure, nullptr);
  try {
    std::rethrow_exception(failure);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "from the callback");
  }

  // A local logout forgets the session and sends nothing.
  bool loggedOut = false;
  // No main loop is run after this call, so the logout has to finish before it returns.
  service->Logout([&] { loggedOut = true; }, {});
  EXPECT_TRUE(loggedOut);
  EXPECT_EQ(service->GetSessionToken(), std::nullopt);
}

TEST_F(GameAccountTest, TokenAuthenticatorsAreReusedWhileTheTokenStays) {
  Build();
  // `first` keeps the authenticator alive, so one made later cannot reuse its address and pass for
  // the same object.
  const AuthenticatorPtr first = service->FacebookAuthenticator("a");
  EXPECT_EQ(service->FacebookAuthenticator("a"), first);
  EXPECT_NE(service->FacebookAuthenticator("b"), first);
  // The guest has no token that could change, so repeated calls give one object. Its client type
  // comes from the providers.
  EXPECT_EQ(service->StandaloneAuthenticator(), service->StandaloneAuthenticator());
  EXPECT_EQ(service->StandaloneAuthenticator()->ClientType(), "static-android-google");
}

TEST(KIVContainerModule, TheFolderFollowsTheSaveKeyPrefix) {
  TempFolder folder;
  core::SaveUtils::SetPersistentDataPath(folder.path);
  EXPECT_EQ(KIVContainerModule::StorageFolder(), (folder.path / "._kiv").string());
  core::SaveUtils::SetSaveKeyPrefix("dev1");
  // The folder is worked out at each call, so a changed prefix counts at once. It goes directly
  // before the name with no separator: "dev1" and "._kiv" give "dev1._kiv".
  EXPECT_EQ(KIVContainerModule::StorageFolder(), (folder.path / "dev1._kiv").string());
  // The prefix is shared by the whole process. Left set, it would move the account folder for
  // later tests, and the sign-in test looks for its session file under plain "._kiv".
  core::SaveUtils::SetSaveKeyPrefix("");
}

}  // namespace
}  // namespace accounts

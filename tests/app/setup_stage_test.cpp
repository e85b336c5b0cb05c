// The developer setup stage: the environment it applies, and when applying the setup logs the
// account out before the loading stage starts.
#include "app/stages/setup_stage.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "accounts/game/user_service.h"
#include "devtools/dev_widgets.h"
#include "engine/app.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "player_data/save_fixture.h"

namespace app {
namespace {

/// Counts logouts; nothing else is asked of it.
class CountingUserService : public accounts::IUserService {
 public:
  std::optional<std::string> GetSessionToken() override { return std::nullopt; }
  accounts::AuthenticatorPtr StandaloneAuthenticator() override { return nullptr; }
  accounts::AuthenticatorPtr FacebookAuthenticator(std::string) override { return nullptr; }
  accounts::AuthenticatorPtr GoogleIdAuthenticator(std::string) override { return nullptr; }
  accounts::AuthenticatorPtr AppleIdAuthenticator(std::string) override { return nullptr; }
  accounts::AuthenticatorPtr TavroConnectAuthenticator(std::string) override { return nullptr; }
  void DeleteAccount(accounts::AuthenticatorPtr) override {}
  // Neither callback is called here or in the calls below, so a flow that waits for an answer from
  // this service would never go on.
  void LoginWith(accounts::AuthenticatorPtr, accounts::SuccessAction,
                 accounts::ErrorAction) override {}
  void ConnectWith(accounts::AuthenticatorPtr, accounts::SuccessAction,
                   accounts::ErrorAction) override {}
  void EvaluateConnectWith(accounts::AuthenticatorPtr, accounts::SuccessAction,
                           accounts::ErrorAction) override {}
  void GetUserInfo(std::function<void(const accounts::UserResponse&)>,
                   accounts::ErrorAction) override {}
  // Counts the request without reporting success or failure. A test that sees the stage go on
  // after a logout thereby shows that it does not wait for the answer.
  void Logout(accounts::SuccessAction, accounts::ErrorAction) override { ++logouts; }
  void ReLogin(accounts::SuccessAction, accounts::ErrorAction) override {}
  int logouts = 0;
};

class SetupStageTest : public ::testing::Test {
 protected:
  SetupStageTest() {
    // The scene builder has to be registered before Open() calls Init, since the setup scene is
    // then looked up under this name.
    app.Scenes().Register(devtools::kSetupScene, devtools::BuildSetupScene);
    stage.OnStageLoaded.Add(stage, [this](IStage*, const StageCallbackEventArgs&) { ++loaded; });
  }
  void SetUp() override { spdlog::set_level(spdlog::level::off); }
  void TearDown() override {
    spdlog::set_level(spdlog::level::info);
    // The endpoints are static and SetEnvironment changes them, so the values saved at
    // construction are put back for the tests that follow.
    player_data::ApiUtils::SetServicesEndpoint(services);
    player_data::ApiUtils::SetCdnEndpoint(cdn);
  }
  // Starts the stage and gives the setup scene five frames to load. The scene is looked up and
  // used at once, so it has to be there by then.
  devtools::GameSetup& Open() {
    stage.Init(nullptr, [](IStage*, std::shared_ptr<StageArgs>) {});
    for (int i = 0; i < 5; ++i) app.Step();
    return *app.Scenes().Find(devtools::kSetupScene)->Root().FindOfType<devtools::GameSetup>();
  }

  // Read while the fixture is being built, before a test can apply an environment, so TearDown has
  // the untouched values.
  const std::string services = player_data::ApiUtils::GetServicesEndPoint();
  const std::string cdn = player_data::ApiUtils::GetEndPoint(false);
  player_data::testing::SaveFolder folder;
  engine::Preferences preferences{folder.path / "preferences.json"};
  engine::App app{{.Windowless = true}};
  CountingUserService users;
  accounts::ABGroupManager groups;
  accounts::ClientIdProvider clientId;
  // Declared after the services it is given, so they are built before it and destroyed after it.
  // The test reads the new client id from this same clientId object.
  SetupStage stage{users, groups, &clientId};
  int loaded = 0;
};

TEST_F(SetupStageTest, TheEnvironmentGetsATrailingSlashAndBecomesCurrent) {
  stage.SetEnvironment({"Mine", "http://127.0.0.1:9/cdn", "http://127.0.0.1:9", ""});
  EXPECT_EQ(player_data::ApiUtils::GetEndPoint(false), "http://127.0.0.1:9/cdn/");
  EXPECT_EQ(player_data::ApiUtils::GetServicesEndPoint(), "http://127.0.0.1:9");
  // An empty content address gets no slash and is refused, as an address of no use: every address
  // stays as it was, for the setup screen to name.
  EXPECT_THROW(stage.SetEnvironment({"Mine", "", "http://127.0.0.1:8", ""}), std::invalid_argument);
  EXPECT_EQ(player_data::ApiUtils::GetEndPoint(false), "http://127.0.0.1:9/cdn/");
  // The refused call carried port 8, yet port 9 is still current: the content address must be
  // checked before any address is stored, or a refusal would leave half an environment behind.
  EXPECT_EQ(player_data::ApiUtils::GetServicesEndPoint(), "http://127.0.0.1:9");
}

TEST_F(SetupStageTest, ApplyingWithTheSameClientIdKeepsTheAccount) {
  devtools::GameSetup& setup = Open();
  setup.ApplySettings();
  app.Step();
  // The id field was not touched, so applying writes back the id already in use; that must not
  // count as a change, or each pass through this screen would sign the player out.
  EXPECT_EQ(users.logouts, 0);
  EXPECT_EQ(loaded, 1);
  // The loaded event comes before the setup scene is gone; the scene gets three more frames to
  // unload.
  for (int i = 0; i < 3; ++i) app.Step();
  EXPECT_FALSE(app.Scenes().IsLoaded(devtools::kSetupScene));
}

TEST_F(SetupStageTest, ANewClientIdLogsTheAccountOut) {
  devtools::GameSetup& setup = Open();
  // The text must be entered before ApplySettings, which compares it with the current id.
  setup.FindOfType<devtools::SetupComponentUserInfo>()->ClientIdInput().Input().SetText("qa42");
  setup.ApplySettings();
  // No frame is stepped after applying, so the logout, the new id and the loaded event must all
  // have happened within the ApplySettings call.
  EXPECT_EQ(users.logouts, 1);
  EXPECT_EQ(clientId.GetClientId(), "qa42");
  EXPECT_EQ(loaded, 1);
}

}  // namespace
}  // namespace app

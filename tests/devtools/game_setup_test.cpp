// The developer setup screen: what it shows with and without stored settings, what Apply hands
// the providers and stores; and the resets of the saved progress.
#include "devtools/game_setup.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <map>
#include <optional>

#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "devtools/clear_progress.h"
#include "devtools/dev_widgets.h"
#include "engine/app.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "player_data/save_fixture.h"

namespace devtools {
namespace {

// Offers two environments, so positions 0 and 1 are valid and a higher one is stale, and keeps the
// last environment applied.
class FakeEnvironments : public IEnvironmentsProvider {
 public:
  std::vector<Environment> GetEnvironments() override {
    return {{"Prod", "http://prod/cdn/", "http://prod", ""},
            {"Stage", "http://stage/cdn/", "http://stage", ""}};
  }
  void SetEnvironment(Environment environment) override { applied = environment; }
  // Empty until SetEnvironment is called, which tells an Apply that never reached the provider
  // from one that handed over empty fields.
  std::optional<Environment> applied;
};

class FakeGroup : public accounts::IABGroupProvider {
 public:
  std::string GetGroup() const override { return group; }
  void SetGroup(std::string value) override { group = std::move(value); }
  // Starts non-empty so that an Apply with an empty group field can be seen to leave it as it was.
  std::string group = "B";
};

class FakeClientId : public accounts::IClientIdProvider {
 public:
  std::optional<std::string> GetClientId() const override { return id; }
  void SetClientId(std::optional<std::string> value) override {
    // An empty string is stored as no id, the same as std::nullopt, so a test needs only one check
    // for a cleared override.
    id = value && !value->empty() ? value : std::nullopt;
  }
  std::optional<std::string> id = "tester1";
};

class GameSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { spdlog::set_level(spdlog::level::off); }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  /// The screen as the setup stage prepares it.
  GameSetup& Open() {
    // The scene owns the screen and the fixture keeps a plain pointer to it. One frame runs before
    // the providers are handed over. Preferences a test wants shown must be written before this
    // call, because the environment part loads them when it gets its provider.
    setup = &app.Scenes().AddLoaded(kSetupScene).Root().AddChild<GameSetup>();
    app.Step();
    setup->SetupEnvironmentWith(&environments);
    setup->SetupUserInfoWith(&group, &clientId);
    setup->OnSetupDone.Add(*setup, [this] { ++done; });
    return *setup;
  }
  SetupComponentEnvironment& Environment() {
    // Looked up at each call and dereferenced unchecked, so the screen must have been added
    // before.
    return *setup->FindOfType<SetupComponentEnvironment>();
  }
  SetupComponentUserInfo& UserInfo() { return *setup->FindOfType<SetupComponentUserInfo>(); }

  player_data::testing::SaveFolder folder;
  // The folder must stay declared above this member, whose file path is built from it.
  engine::Preferences preferences{folder.path / "preferences.json"};
  engine::App app{{.Windowless = true}};
  FakeEnvironments environments;
  FakeGroup group;
  FakeClientId clientId;
  GameSetup* setup = nullptr;
  int done = 0;
};

TEST_F(GameSetupTest, WithNothingStoredTheFirstEnvironmentShowsAndTheProxyIsLocked) {
  Open();
  EXPECT_EQ(Environment().EnvironmentsDropdown().Caption(), "Prod");
  EXPECT_EQ(Environment().CdnInput().Input().Text(), "http://prod/cdn/");
  EXPECT_EQ(Environment().ServicesInput().Input().Text(), "http://prod");
  EXPECT_EQ(Environment().ProxyInput().Input().Text(), "");
  // With nothing stored the proxy switch is off, and the field stays locked until it is turned on.
  EXPECT_FALSE(Environment().ProxyInput().Input().IsEnabled());
  EXPECT_EQ(UserInfo().GroupInput().Input().Text(), "B");
  EXPECT_EQ(UserInfo().ClientIdInput().Input().Text(), "tester1");
}

TEST_F(GameSetupTest, StoredSettingsAreShownAndAStalePositionFallsBackToTheFirst) {
  preferences.SetInt(SetupComponentEnvironment::SaveKeyEnvironmentIndex, 1);
  // The services address is stored but the CDN one is not, so the screen mixes two sources: the
  // CDN field shows what Stage gives, the services field the stored text.
  preferences.SetString(SetupComponentEnvironment::SaveKeyServicesBaseUrl, "http://mine");
  preferences.SetString(SetupComponentEnvironment::SaveKeyProxy, "http://proxy:3128");
  Open();
  EXPECT_EQ(Environment().EnvironmentsDropdown().Caption(), "Stage");
  EXPECT_EQ(Environment().CdnInput().Input().Text(), "http://stage/cdn/");
  EXPECT_EQ(Environment().ServicesInput().Input().Text(), "http://mine");
  EXPECT_EQ(Environment().ProxyInput().Input().Text(), "http://proxy:3128");

  // Two environments leave 0 and 1 as positions, so 7 points past the list. LoadSettings reads the
  // preferences again on the open screen and picks position 0 instead of failing.
  preferences.SetInt(SetupComponentEnvironment::SaveKeyEnvironmentIndex, 7);
  Environment().LoadSettings();
  EXPECT_EQ(Environment().EnvironmentsDropdown().Caption(), "Prod");
}

TEST_F(GameSetupTest, ChoosingAnEnvironmentFillsItsAddresses) {
  Open();
  // Setting the value is enough to refill both fields; no frame is stepped in between.
  Environment().EnvironmentsDropdown().Dropdown().SetValue(1);
  EXPECT_EQ(Environment().CdnInput().Input().Text(), "http://stage/cdn/");
  EXPECT_EQ(Environment().ServicesInput().Input().Text(), "http://stage");
}

TEST_F(GameSetupTest, ApplyHandsTheChoiceOverSavesItAndIsDone) {
  Open();
  // The CDN field stays untouched, which gives one address that differs from the environment's and
  // is stored, and one that matches it and is not.
  Environment().ServicesInput().Input().SetText("http://other:9000");
  Environment().ProxyInput().Input().SetText("http://proxy:3128");
  UserInfo().GroupInput().Input().SetText("");
  UserInfo().ClientIdInput().Input().SetText("");
  setup->ApplySettings();

  // The optional is dereferenced below, so the test must stop here if nothing was applied.
  ASSERT_TRUE(environments.applied);
  EXPECT_EQ(environments.applied->Name, "Prod");
  EXPECT_EQ(environments.applied->ServicesBaseUrl, "http://other:9000");
  // The switch is off: no proxy is used, but its text is kept for next time.
  EXPECT_EQ(environments.applied->Proxy, "");
  EXPECT_EQ(preferences.GetString(SetupComponentEnvironment::SaveKeyProxy), "http://proxy:3128");
  EXPECT_EQ(preferences.GetString(SetupComponentEnvironment::SaveKeyServicesBaseUrl),
            "http://other:9000");
  // An address left as the environment gives it follows the environment.
  EXPECT_FALSE(preferences.HasKey(SetupComponentEnvironment::SaveKeyCdnUrl));
  EXPECT_EQ(group.group, "B");  // an empty group changes nothing
  EXPECT_FALSE(clientId.id);    // an empty id clears the override
  // After a successful Apply the button is locked and the done event has fired once; a refused one
  // leaves the button enabled and fires nothing.
  EXPECT_FALSE(setup->ApplyButton().IsEnabled());
  EXPECT_EQ(done, 1);
}

TEST_F(GameSetupTest, TheProxySwitchUnlocksAndAppliesTheProxy) {
  Open();
  // Without this the text typed below would still be stored, but the environment would be handed
  // over with an empty proxy.
  Environment().ProxyToggle().SetIsOn(true);
  EXPECT_TRUE(Environment().ProxyInput().Input().IsEnabled());
  Environment().ProxyInput().Input().SetText("http://proxy:3128");
  setup->ApplySettings();
  ASSERT_TRUE(environments.applied);
  EXPECT_EQ(environments.applied->Proxy, "http://proxy:3128");
}

// Inherits the list of environments, so the screen fills in as usual and the failure comes only
// when Apply hands one over.
class RefusingEnvironments : public FakeEnvironments {
 public:
  void SetEnvironment(Environment) override { throw std::invalid_argument("not absolute"); }
};

TEST_F(GameSetupTest, ARefusedAddressLeavesTheScreenOpenForAnotherTry) {
  RefusingEnvironments refusing;
  setup = &app.Scenes().AddLoaded(kSetupScene).Root().AddChild<GameSetup>();
  app.Step();
  // Open is not used here because it would hand over the fixture's accepting provider.
  setup->SetupEnvironmentWith(&refusing);
  setup->OnSetupDone.Add(*setup, [this] { ++done; });
  // The exception has to be caught inside ApplySettings; if it came out, the test would end here
  // before either check.
  setup->ApplySettings();
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(setup->ApplyButton().IsEnabled());
}

TEST_F(GameSetupTest, APartWithoutProvidersStaysHiddenAndIgnoresApply) {
  setup = &app.Scenes().AddLoaded(kSetupScene).Root().AddChild<GameSetup>();
  app.Step();
  // A null provider counts as none: the part stays uninitialized and Apply passes over it.
  setup->SetupEnvironmentWith(nullptr);
  EXPECT_FALSE(Environment().IsInitialized());
  setup->ApplySettings();  // nothing to hand over, nothing thrown
  EXPECT_FALSE(setup->FindOfType<SetupComponentUserInfo>()->IsActiveSelf());
}

// The setup stage hands no build information; given a provider, the hidden part shows one line
// per entry.
TEST_F(GameSetupTest, BuildInformationShowsOneLinePerEntryOnceAProviderIsGiven) {
  // The part keeps this object by address, as the check of BuildInfo below shows, so it must stay
  // alive while the screen uses it.
  struct Build : IBuildInfoProvider {
    std::vector<std::pair<std::string, std::string>> GetBuildInfo() override {
      return {{"Version", "1.4.0"}, {"Build", "812"}};
    }
  } build;
  Open();
  auto* part = setup->FindOfType<SetupComponentBuildInfo>();
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(part->IsActiveSelf());
  // The lines are made when the provider arrives, each named Info followed by its entry's key, so
  // the entry Version becomes InfoVersion.
  EXPECT_EQ(part->FindInDescendants("InfoVersion"), nullptr);
  setup->SetupBuildInfoWith(&build);
  EXPECT_TRUE(part->IsActiveSelf());
  EXPECT_EQ(part->BuildInfo, &build);
  auto* version = dynamic_cast<engine::Text*>(part->FindInDescendants("InfoVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->GetText(), "<b>Version</b> - 1.4.0");
  EXPECT_NE(part->FindInDescendants("InfoBuild"), nullptr);
  setup->ApplySettings();  // the part has nothing to apply
  EXPECT_EQ(done, 1);
}

TEST_F(GameSetupTest, DeletingProgressRemovesTheSavesThePreferencesAndTheAnalyticsFiles) {
  // Five files are written here and four of them must go. documentData.data has to survive, so the
  // reset may not simply empty the folder.
  for (const char* name : {"userData.data", "progressData.data", "progress.json",
                           "activeEffects.data", "documentData.data"}) {
    folder.Write(name, "{}");
  }
  // Made before the writes below, which put files into it. The batch in Queue stays while the file
  // beside that folder goes, so Analytics is not removed as a whole.
  std::filesystem::create_directories(folder.path / "Analytics" / "Queue");
  folder.Write("Analytics/analytics_data_gces.json", "[]");
  folder.Write("Analytics/Queue/batch.json", "[]");
  preferences.SetInt("DisableInApps", 1);
  bool loggedOut = false;

  // The log-out is passed in as a callback, so no account service is needed here; the flag shows
  // that it was called.
  ClearProgressUtil::ClearProgress([&loggedOut] { loggedOut = true; });

  for (const char* name : {"userData.data", "progressData.data", "progress.json",
                           "activeEffects.data", "Analytics/analytics_data_gces.json"}) {
    EXPECT_FALSE(folder.Has(name)) << name;
  }
  EXPECT_TRUE(folder.Has("documentData.data"));
  EXPECT_TRUE(folder.Has("Analytics/Queue/batch.json"));
  EXPECT_FALSE(preferences.HasKey("DisableInApps"));
  EXPECT_TRUE(loggedOut);
  // Nothing left to delete is no error.
  EXPECT_NO_THROW(ClearProgressUtil::RemoveUserData());
  EXPECT_NO_THROW(ClearProgressUtil::RemoveAnalitycCache());
}

}  // namespace
}  // namespace devtools

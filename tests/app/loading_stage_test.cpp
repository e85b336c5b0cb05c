// The version rules of the start-up sequence: the pre-login switches' minimum version and the
// forced update of the global economy.
#include <gtest/gtest.h>

#include "accounts/login_flow.h"
#include "app/stages/loading_stage.h"
#include "player_data/config/api_utils.h"

namespace app {
namespace {

// Checks the loading stage's version rules as plain static calls, each from a table of cases, with
// no stage built. The first two tests compare version strings directly; the third feeds documents
// to the reader of the pre-login switches and looks at the static flags it sets.
TEST(LoadingStageVersions, PreLoginSwitchesNeedAtLeastTheirVersion) {
  struct Case {
    const char* app;
    const char* minimum;
    bool allowed;
  };
  // Parts compare as numbers: 1.10.0 passes 1.9.9 because 10 is more than 9, though as text it
  // would sort lower. Parts left out count as zero, a fourth part decides when the first three are
  // equal (277 is below 300), and an empty minimum lets any version here through.
  const Case kCases[] = {
      {"1.4.0", "1.4.0", true},          {"1.4.0", "1.4", true},    {"1.4", "1.4.0", true},
      {"1.4.0", "1.4.1", false},         {"1.10.0", "1.9.9", true}, {"2,0", "1.99", true},
      {"0.1.0.277", "0.1.0.300", false}, {"1.4.0", "", true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(LoadingStage::IsVersionAtLeast(c.app, c.minimum), c.allowed)
        << c.app << " against " << c.minimum;
  }
}

TEST(LoadingStageVersions, ForcedUpdateComparesAllSixtyFourBits) {
  struct Case {
    const char* app;
    const char* forced;
    bool forcedUpdate;
  };
  const Case kCases[] = {
      {"1.4.0", "1.4.1", true},
      // A missing build counts as -1.
      {"1.4.0", "1.4", false},
      {"1.4.0", "1.4.0", false},
      // From major 22 on the numbers no longer fit 32 bits.
      {"22.0.0", "21.9.9", false},
      {"21.9.9", "22.0.0", true},
      {"30.1.0", "30.2.0", true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(LoadingStage::IsUpdateForced(c.app, c.forced), c.forcedUpdate)
        << c.app << " against " << c.forced;
  }
}

TEST(LoadingStageVersions, PreLoginSwitchesNeedBothKeysAndTheVersion) {
  using accounts::LimitedLoginManager;
  // The app version and both switches are static, so they are put back at the end for other tests.
  const std::string previous = player_data::ApiUtils::AppVersion();
  player_data::ApiUtils::SetAppVersion("1.4.0");
  struct Case {
    const char* document;
    bool idfa;
    bool limited;
  };
  const Case kCases[] = {
      {R"({"IdfaPopupEnabled": true, "IdfaPopupVersion": "1.4.0"})", true, false},
      // Without its version the pre-prompt stays off.
      {R"({"IdfaPopupEnabled": true})", false, false},
      {R"({"IdfaPopupEnabled": true, "IdfaPopupVersion": "1.5"})", false, false},
      {R"({"FBLimitedLoginEnabled": true, "FBLimitedLoginVersion": "1.3.9"})", false, true},
      {R"({"FBLimitedLoginEnabled": false, "FBLimitedLoginVersion": "1.0"})", false, false},
  };
  for (const Case& c : kCases) {
    // Each document sets both switches anew: the second case has to turn off what the first turned
    // on.
    LoadingStage::ReadPreloginSwitches(c.document);
    EXPECT_EQ(LimitedLoginManager::IDFAEnabled, c.idfa) << c.document;
    EXPECT_EQ(LimitedLoginManager::LimitedSwitchEnabled, c.limited) << c.document;
  }
  LimitedLoginManager::IDFAEnabled = false;
  LimitedLoginManager::LimitedSwitchEnabled = false;
  player_data::ApiUtils::SetAppVersion(previous);
}

}  // namespace
}  // namespace app

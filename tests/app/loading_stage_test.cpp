// The version rules of the start-up sequence: the pre-login switches' minimum version and the
// forced update of the global economy.
#include <gtest/gtest.h>

#include "app/stages/loading_stage.h"

namespace app {
namespace {

TEST(LoadingStageVersions, PreLoginSwitchesNeedAtLeastTheirVersion) {
  struct Case {
    const char* app;
    const char* minimum;
    bool allowed;
  };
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

}  // namespace
}  // namespace app

// The desktop's stand-in ads plugin: its placeholder video and the surface that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads_plugin.h"

namespace platform {
namespace {

struct Surface : IAdsVideoSurface {
  std::vector<std::string> shown;
  void Present(const std::string& placement, double) override { shown.push_back(placement); }
  void Dismiss() override {}
};

class AdsPluginTest : public ::testing::Test {
 protected:
  AdsPluginTest() { TovPlugin::Reset(); }
  ~AdsPluginTest() override { TovPlugin::Reset(); }
};

TEST_F(AdsPluginTest, AVideoWhoseSurfaceGoesIsOverAndTheNextOneShows) {
  // A relaunch in the middle of a video builds the screens, and so the surface, anew.
  TovPlugin::init("activity", "app", nullptr);
  Surface before;
  TovPlugin::SetVideoSurface(&before);
  TovPlugin::showRewardedVideo("EnergyStore");
  ASSERT_TRUE(TovPlugin::IsVideoShowing());
  EXPECT_FALSE(TovPlugin::isRewardedVideoReady("EnergyStore"));

  TovPlugin::SetVideoSurface(nullptr);
  Surface after;
  TovPlugin::SetVideoSurface(&after);
  EXPECT_FALSE(TovPlugin::IsVideoShowing());
  TovPlugin::VideoFinished();  // the lost video pays nothing, and closes nothing
  TovPlugin::CloseVideo();
  ASSERT_TRUE(TovPlugin::isRewardedVideoReady("EnergyStore"));
  TovPlugin::showRewardedVideo("EnergyStore");
  EXPECT_EQ(after.shown, std::vector<std::string>{"EnergyStore"});
  EXPECT_EQ(TovPlugin::ShowingPlacement(), "EnergyStore");

  // The first surface of all, or the same one again, ends nothing.
  TovPlugin::SetVideoSurface(&after);
  EXPECT_TRUE(TovPlugin::IsVideoShowing());
}

}  // namespace
}  // namespace platform

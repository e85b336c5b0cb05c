// The rating prompt: counting wins, when it shows, and what rating or closing does.
#include "app/dialogs/rate_us.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "battle/loop/battle_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace app {
namespace {

// Drives the rating prompt's controller and popup against a windowless app, with the platform
// replaced by lambdas over the fixture's own fields. Wins and losses go in as events on the bus,
// and the count they leave is read from the user model. The prompt itself is a task that moves on
// only while the app is stepped. Tests flip `online` to fake the connection and read `opened` for
// the links sent to the store.
class RateUsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    user.Load();
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<RateUsPopup>(popups);
    app.Step();
  }
  // The log level is process-wide, so it is put back for the tests that run after this one.
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  // Built on first use and then kept; after `controller.reset()` the next call builds a new one
  // over the same user model, which stands in for a new run.
  RateUsController& Controller() {
    if (!controller) {
      controller = std::make_unique<RateUsController>(
          bus, user, popups,
          RateUsPlatform{.IsOnline = [this] { return online; },
                         .OpenStore = [this](const std::string& link) { opened.push_back(link); },
                         .PackageId = "com.example.cats"});
      controller->OnPreLaunch();
      controller->MapInit();
    }
    return *controller;
  }
  void End(bool win, int times = 1) {
    for (int i = 0; i < times; ++i) {
      battle::GameEnded event;
      event.Win = win;
      bus.SendEvent(event);
    }
  }
  /// Runs the map's step for a while; true when it has completed.
  bool RunStep(engine::Task<>& step) {
    // Capped at 40 steps, so a task that waits on an open popup gives false instead of hanging the
    // test.
    for (int i = 0; i < 40 && !step.IsDone(); ++i) app.Step();
    return step.IsDone();
  }

  // The popups outlive the scene that holds them.
  core::PopupManager popups;
  core::EventAggregator bus;
  engine::App app{{.Windowless = true}};
  player_data::testing::SaveFolder folder;
  player_data::UserModel user;
  RateUsPopup* popup = nullptr;
  std::unique_ptr<RateUsController> controller;
  bool online = true;
  std::vector<std::string> opened;
};

TEST_F(RateUsTest, FifteenWinsBringThePromptAndClosingAsksAgainLater) {
  // Called before any event is sent, since the controller must exist to count the wins.
  Controller();
  End(true, 7);
  End(false, 3);
  // 7 + 7 wins make 14, one short of the prompt.
  End(true, 7);
  EXPECT_EQ(user.GetWinSequenceCount(), 14) << "losses neither count nor reset";
  auto step = Controller().TryShowRateUs();
  ASSERT_TRUE(RunStep(step));
  EXPECT_FALSE(popup->IsShowed());

  End(true);
  online = false;
  step = Controller().TryShowRateUs();
  ASSERT_TRUE(RunStep(step));
  EXPECT_FALSE(popup->IsShowed()) << "offline: skipped, the count stays";
  EXPECT_EQ(user.GetWinSequenceCount(), 15);

  online = true;
  step = Controller().TryShowRateUs();
  // Stepped by hand because the task stays unfinished while the popup is open.
  for (int i = 0; i < 40; ++i) app.Step();
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_FALSE(step.IsDone());
  // The count is cleared by showing the prompt, before the player has answered it.
  EXPECT_EQ(user.GetWinSequenceCount(), 0);
  popup->CloseButton().Click();
  ASSERT_TRUE(RunStep(step));
  EXPECT_FALSE(user.HasRateUsVoted());
  EXPECT_TRUE(opened.empty());
}

TEST_F(RateUsTest, RatingOpensTheStoreAndEndsThePromptForGood) {
  Controller();
  End(true, 15);
  auto step = Controller().TryShowRateUs();
  for (int i = 0; i < 40; ++i) app.Step();
  ASSERT_TRUE(popup->IsShowed());
  popup->RateButton().Click();
  // Checked with no step in between: the click itself hides the popup.
  EXPECT_FALSE(popup->IsShowed());
  ASSERT_TRUE(RunStep(step));
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.cats"});
  EXPECT_TRUE(user.HasRateUsVoted());
  End(true, 20);
  EXPECT_EQ(user.GetWinSequenceCount(), 0);

  // The next run starts without counting at all.
  controller.reset();
  Controller();
  End(true, 20);
  EXPECT_EQ(user.GetWinSequenceCount(), 0);
  step = Controller().TryShowRateUs();
  ASSERT_TRUE(RunStep(step));
  EXPECT_FALSE(popup->IsShowed());
}

}  // namespace
}  // namespace app

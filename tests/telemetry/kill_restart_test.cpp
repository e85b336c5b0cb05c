#include <chrono>
#include <csignal>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "level/model/level_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

class KillRestartTest : public ::testing::Test, public testing::TelemetryTest {
 protected:
  testing::Backend backend;
  level::LevelModel model;
};

// Offline, a level is played and the app is killed in its middle; the next start, online, sends
// everything that was queued and the level's quit, in batches of at most 20.
TEST_F(KillRestartTest, TheServerGetsEveryQueuedEventAndTheLevelsQuit) {
  backend.Hook("drop?ms=600000");
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      AnalyticsManager manager(state, {backend.BaseUrl()});
      manager.Initialize();
      manager.CheckAnalyticsSession(true);
      manager.StartLevel(1005, "2", 20, {}, model);
      for (int turn = 0; turn < 30; ++turn) manager.AddBoosterUsedEvent("LeaderGang", 1, 1.0f);
      manager.Handler()->Handler().WaitForSend();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      raise(SIGKILL);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "the child failed: %s\n", failure.what());
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  backend.Hook("reset");
  realtime += 120;  // a new process: its pause window is open

  AnalyticsManager manager(state, {backend.BaseUrl()});
  manager.Initialize();  // its forced flush sends the queue; the quit is queued right after
  manager.Handler()->Handler().WaitForSend();
  PumpUntil([&] { return !manager.Handler()->Handler().IsSending(); });
  realtime += 1;
  manager.Handler()->Flush(true);  // the pause after a send
  realtime += 61;
  manager.Handler()->Flush(true);
  manager.Handler()->Handler().WaitForSend();

  int boosters = 0;
  int quits = 0;
  int appInits = 0;
  for (const auto& batch : backend.Batches()) {
    EXPECT_LE(batch["events"].size(), 20u);
    for (const auto& event : batch["events"]) {
      boosters += event["EventName"] == "Booster_Used";
      quits += event["EventName"] == "Level_Quit";
      appInits += event["EventName"] == "App_Init";
    }
  }
  EXPECT_EQ(boosters, 30);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(appInits, 2);
  EXPECT_TRUE(manager.Handler()->Handler().IsEmpty());
}

// A soft relaunch disposes the old manager and at once builds the new one, while the old one's
// send is still waiting for its answer: the new one finds the queue as the old one leaves it, so
// nothing goes out twice and nothing is lost.
TEST_F(KillRestartTest, ARelaunchDuringASendSendsNothingTwice) {
  ManagedHandlerVertica::ResetPauseWindow();
  backend.Hook("delay?count=1&ms=800");
  auto old = std::make_unique<AnalyticsManager>(state, AnalyticsSettings{backend.BaseUrl()});
  old->Initialize();  // "App_Init" goes out and waits for its answer
  ASSERT_TRUE(old->Handler()->Handler().IsSending());
  for (int turn = 0; turn < 5; ++turn) old->AddBoosterUsedEvent("LeaderGang", 1, 1.0f);
  old->Dispose();

  AnalyticsManager manager(state, {backend.BaseUrl()});
  manager.Initialize();
  manager.Handler()->Handler().WaitForSend();
  realtime += 61;
  manager.Handler()->Flush(true);
  manager.Handler()->Handler().WaitForSend();
  PumpUntil([&] { return !manager.Handler()->Handler().IsSending(); });

  std::set<std::string> guids;
  int boosters = 0;
  for (const auto& batch : backend.Batches()) {
    for (const auto& event : batch["events"]) {
      EXPECT_TRUE(guids.insert(event["guid"].get<std::string>()).second)
          << event["EventName"] << " was sent twice";
      boosters += event["EventName"] == "Booster_Used";
    }
  }
  EXPECT_EQ(boosters, 5);
  EXPECT_TRUE(manager.Handler()->Handler().IsEmpty());
  old.reset();
}

}  // namespace
}  // namespace telemetry

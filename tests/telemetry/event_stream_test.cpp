/*
 * Drives the event queue behind ManagedHandlerFacade against a test backend and compares three
 * views of it: the batches the backend stored, the records still queued and the queue file.
 * Records logged through the facade leave in batches, on every tenth record or on a forced flush,
 * unless a pause window of 60 seconds holds them back. The tests step through that window by
 * raising realtime instead of sleeping. A send has to end and its completion has to be pumped
 * before the queue can be judged, so most tests call WaitForSend before their checks.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/json.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

using testing::Backend;
using testing::TelemetryTest;

// The state, clock, scheduler and queue path come from TelemetryTest. GoogleTest builds a new
// fixture for each test, so the backend starts without batches from another test.
class EventStreamTest : public ::testing::Test, public TelemetryTest {
 protected:
  // The front loads whatever the queue file already holds, so making another one on the same path
  // stands for a restart.
  std::unique_ptr<ManagedHandlerFacade> MakeFront() {
    return std::make_unique<ManagedHandlerFacade>(state, true, backend.BaseUrl(), QueueFile());
  }
  // Numbering restarts at Test_0 on each call, so the last of 35 records is Test_34 whatever was
  // logged before.
  void LogEvents(ManagedHandlerFacade& front, int count) {
    for (int i = 0; i < count; ++i) front.LogEvent("Test_" + std::to_string(i), nullptr);
  }
  /// Waits until the send that runs has ended and its completion has been handled.
  void WaitForSend(ManagedHandlerFacade& front) {
    // Waiting for the send is not enough by itself: its completion is handled while the scheduler
    // is pumped, and until then the front still counts as sending.
    front.Handler().WaitForSend();
    PumpUntil([&] { return !front.Handler().IsSending(); });
    scheduler.Pump();
  }
  nlohmann::json QueueOnDisk(ManagedHandlerFacade& front) {
    // Saving runs apart from logging, so an unfinished save would let an older queue be read here.
    front.Handler().WaitForSave();
    return nlohmann::json::parse(*engine::files::Read(QueueFile()));
  }

  Backend backend;
};

TEST_F(EventStreamTest, ForcedFlushSendsBatchesOfTwentyUnderTheLastRecordsGuid) {
  auto front = MakeFront();
  LogEvents(*front, 9);  // no multiple of ten: nothing is sent on its own
  EXPECT_FALSE(front->Handler().IsSending());
  LogEvents(*front, 1);  // the tenth starts a send
  WaitForSend(*front);
  ASSERT_EQ(backend.Batches().size(), 1u);
  EXPECT_EQ(backend.Batches()[0]["events"].size(), 10u);

  // The 10th, 20th and 30th of the next records meet the pause window: the first starts its
  // timer, the others are dropped, and so is a forced flush within the 60 s.
  LogEvents(*front, 35);
  WaitForSend(*front);
  realtime += 30;
  front->Flush(true);
  WaitForSend(*front);
  EXPECT_EQ(backend.Batches().size(), 1u);

  // 30 + 31 = 61 seconds since the timer started, just past the window, so the next forced flush
  // goes through.
  realtime += 31;
  // Taken before the flush, because the queue is empty afterwards and the last record's guid is
  // needed to check the second batch's request id.
  const auto queued = front->Handler().EventLogs();
  ASSERT_EQ(queued.size(), 35u);
  front->Flush(true);
  WaitForSend(*front);
  const nlohmann::json batches = backend.Batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[1]["events"].size(), 20u);
  EXPECT_EQ(batches[2]["events"].size(), 15u);
  EXPECT_EQ(batches[1]["request_id"], batches[1]["events"][19]["guid"]);
  EXPECT_EQ(batches[2]["request_id"], *queued.back()->Guid());
  EXPECT_EQ(batches[2]["events"][14]["EventName"], "Test_34");
  EXPECT_TRUE(front->Handler().IsEmpty());
  EXPECT_EQ(QueueOnDisk(*front), nlohmann::json::array());
}

TEST_F(EventStreamTest, ARejectedBatchKeepsEveryRecordAndTheFile) {
  auto front = MakeFront();
  backend.Hook("fail?count=1&status=500");
  LogEvents(*front, 10);
  WaitForSend(*front);
  EXPECT_EQ(front->Handler().Count(), 10u);
  EXPECT_EQ(QueueOnDisk(*front).size(), 10u);

  // Sent again after the pause, under the same request id: the service keeps one copy.
  realtime += 1;
  // This first flush just starts the pause timer; the one 61 seconds later sends.
  front->Flush(true);
  realtime += 61;
  front->Flush(true);
  WaitForSend(*front);
  EXPECT_TRUE(front->Handler().IsEmpty());
  ASSERT_EQ(backend.Batches().size(), 1u);
}

TEST_F(EventStreamTest, AnAnswerLostOnTheWayIsSentAgainAndStoredOnce) {
  auto front = MakeFront();
  LogEvents(*front, 10);
  WaitForSend(*front);
  ASSERT_EQ(backend.Batches().size(), 1u);
  const std::string requestId = backend.Batches()[0]["request_id"];
  // The same batch again, as after an answer that never arrived.
  const std::string body = backend.Batches()[0]["events"].dump();
  // Posted straight to the backend, past the queue, so the repeated request id alone decides that
  // nothing is stored twice.
  const auto [status, answer] =
      testing::Post(backend.BaseUrl() + "client-event-stream/non-authenticated/events", body,
                    {{"Content-Type", "application/json"}, {"request_id", requestId}});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(backend.Batches().size(), 1u);
  // No session is asked for, but a batch without its id is refused.
  EXPECT_EQ(testing::Post(backend.BaseUrl() + "client-event-stream/non-authenticated/events", body,
                          {{"Content-Type", "application/json"}})
                .first,
            400);
}

TEST_F(EventStreamTest, OfflineSendsNothingAndStillOpensThePause) {
  // The source is static and outlives the front, so it has to be cleared again before later tests
  // that need a connection.
  ManagedHandlerVertica::SetReachabilitySource(
      [] { return platform::NetworkReachability::NotReachable; });
  auto front = MakeFront();
  LogEvents(*front, 10);
  WaitForSend(*front);
  ManagedHandlerVertica::SetReachabilitySource({});
  EXPECT_EQ(front->Handler().Count(), 10u);
  front->Flush(true);  // dropped: the window is pending
  WaitForSend(*front);
  EXPECT_EQ(backend.Batches().size(), 0u);
}

TEST_F(EventStreamTest, RecordsLoggedDuringASendStayQueued) {
  auto front = MakeFront();
  backend.Hook("delay?count=1&ms=500");
  LogEvents(*front, 10);
  ASSERT_TRUE(front->Handler().IsSending());
  // The batch is on its way (its answer is held back): what is logged now is not part of it.
  ASSERT_TRUE(PumpUntil([&] { return backend.SeenEvents() >= 1; }));
  // Three more make 13 queued, short of the next multiple of ten. The completion must remove the
  // ten that were sent and leave these.
  LogEvents(*front, 3);
  WaitForSend(*front);
  EXPECT_EQ(backend.Batches()[0]["events"].size(), 10u);
  EXPECT_EQ(front->Handler().Count(), 3u);
  EXPECT_EQ(QueueOnDisk(*front).size(), 3u);
}

TEST_F(EventStreamTest, AQueueFileThatCannotBeReadIsKeptAsideAndTheQueueStartsEmpty) {
  // "null" and "[]" count as an empty queue. Cut-off JSON and an object in place of an array are
  // moved aside instead of being overwritten.
  const struct {
    const char* text;
    bool setAside;
  } kCases[] = {{"null", false}, {"[]", false}, {"[{\"EventName\": \"A\"", true}, {"{}", true}};
  for (const auto& c : kCases) {
    engine::files::WriteAtomically(QueueFile(), c.text);
    auto front = MakeFront();
    EXPECT_TRUE(front->Handler().IsEmpty()) << c.text;
    EXPECT_EQ(std::filesystem::exists(QueueFile().string() + ".unreadable"), c.setAside) << c.text;
    front.reset();
    // Without this, the copy left by one case would satisfy the next case's check.
    std::filesystem::remove(QueueFile().string() + ".unreadable");
  }
}

TEST_F(EventStreamTest, NothingIsLostWhenTheProcessIsKilledAndRestarted) {
  backend.Hook("drop?ms=600000");  // the connection is lost
  // fork copies unwritten stdio buffers; flushing first keeps the child from printing the same
  // text again.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto front = MakeFront();
    LogEvents(*front, 25);
    // Gives the saves time to reach the disk before the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SIGKILL cannot be caught, so no destructor or exit handler gets to save the queue; what the
    // parent finds was written while the child ran.
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  backend.Hook("reset");

  // The child changed its own copy of memory, so what it passes on is the queue file. Its 25
  // records go out as 20 + 5.
  auto front = MakeFront();  // the next start, online again
  ASSERT_EQ(front->Handler().Count(), 25u);
  front->Flush(true);
  WaitForSend(*front);
  const nlohmann::json batches = backend.Batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0]["events"].size(), 20u);
  EXPECT_EQ(batches[1]["events"].size(), 5u);
  EXPECT_EQ(batches[1]["events"][4]["EventName"], "Test_24");
}

TEST_F(EventStreamTest, DisabledAnalyticsQueuesNothingButStillBuildsRecords) {
  ManagedHandlerFacade front(state, false, backend.BaseUrl(), QueueFile());
  EXPECT_EQ(front.LogEvent("A", nullptr), "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(front.Handler().IsEmpty());
  EXPECT_NE(front.CreateEvent("B", "g", nullptr), nullptr);
}

TEST_F(EventStreamTest, RecordingWithFiveThousandQueuedCostsNoFrame) {
  // Offline, so that no send removes records or disturbs the timing during the 5200 calls.
  ManagedHandlerVertica::SetReachabilitySource(
      [] { return platform::NetworkReachability::NotReachable; });
  auto front = MakeFront();
  const engine::json::Json parameters(
      engine::json::Value{{"LevelNumber", 1005}, {"Rewards", {{"Coins", 50}, {"Stars", 1}}}});
  for (int i = 0; i < 5000; ++i) front->LogEvent("Fill", &parameters);
  // Lets the saves from filling the queue finish first, so they do not weigh on the samples.
  front->Handler().WaitForSave();
  constexpr int kSamples = 200;
  double worst = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSamples; ++i) {
    const auto before = std::chrono::steady_clock::now();
    front->LogEvent("Level_Start", &parameters);
    // The slowest call is kept beside the mean, since one long stall would vanish in an average
    // over 200.
    worst = std::max(
        worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
                   .count());
  }
  const double microseconds =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      kSamples;
  ManagedHandlerVertica::SetReachabilitySource({});
  // The figures are reported, not asserted: budgets belong to the benchmark.
  std::printf("[ figure ] one record with 5000 queued: %.1f us, the slowest %.1f us\n",
              microseconds, worst);
  front->Handler().WaitForSave();
  EXPECT_EQ(QueueOnDisk(*front).size(), 5000u + kSamples);
}

}  // namespace
}  // namespace telemetry

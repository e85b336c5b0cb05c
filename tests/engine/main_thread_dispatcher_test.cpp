/*
 * Checks how actions handed over by worker threads reach the main thread. Until a Scheduler exists
 * and OnLoaded has been called, Post and Send both merely queue; afterwards Pump runs the queue in
 * order, and Send from a worker blocks until its action is done. The dispatcher's state is static,
 * so the fixture resets it before and after a test to keep queued actions out of the next one.
 */
#include "engine/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/scheduler.h"

namespace engine {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { EngineMainThreadDispatcher::Reset(); }
  void TearDown() override { EngineMainThreadDispatcher::Reset(); }
};

TEST_F(DispatcherTest, QueuesUntilLoadedThenRunsInOrderOnTheMainThread) {
  std::vector<int> ran;
  const auto mainThread = std::this_thread::get_id();
  std::thread worker([&] {
    EngineMainThreadDispatcher::Post([&] {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      ran.push_back(1);
    });
    EngineMainThreadDispatcher::Send([&] { ran.push_back(2); });  // returns before it runs
  });
  // Nothing pumps yet, so a Send that waited for its action would hang this join.
  worker.join();
  EXPECT_TRUE(ran.empty());

  Scheduler scheduler;
  EngineMainThreadDispatcher::OnLoaded();
  EngineMainThreadDispatcher::Post([&] { ran.push_back(3); });
  scheduler.Pump();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatcherTest, SendFromAWorkerWaitsForTheMainThread) {
  Scheduler scheduler;
  EngineMainThreadDispatcher::OnLoaded();
  // Atomic because the main thread polls it while pumping; joining straight away would deadlock,
  // as the worker waits for Pump.
  std::atomic<bool> returned = false;
  int value = 0;
  std::thread worker([&] {
    EngineMainThreadDispatcher::Send([&] { value = 7; });
    EXPECT_EQ(value, 7);
    EXPECT_THROW(EngineMainThreadDispatcher::Send([] { throw std::runtime_error("x"); }),
                 std::runtime_error);
    returned = true;
  });
  while (!returned) scheduler.Pump();
  worker.join();

  EngineMainThreadDispatcher::Send([&] { value = 8; });  // on the main thread: at once
  EXPECT_EQ(value, 8);
}

TEST_F(DispatcherTest, ActionsAfterTheSchedulerEndsWaitForTheNextOne) {
  std::vector<int> ran;
  {
    Scheduler first;
    EngineMainThreadDispatcher::OnLoaded();
  }
  // Posted between two schedulers: the action has to outlast the first one and run under the
  // second.
  std::thread worker([&] { EngineMainThreadDispatcher::Post([&] { ran.push_back(1); }); });
  worker.join();
  Scheduler second;
  EngineMainThreadDispatcher::OnLoaded();
  second.Pump();
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(DispatcherTest, RefusesEmptyActionsAndAMissingContext) {
  try {
    EngineMainThreadDispatcher::Post({});
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "action");
  }
  // No Scheduler exists in this test, so OnLoaded finds no context and must throw.
  std::thread worker([] {
    try {
      EngineMainThreadDispatcher::OnLoaded();
      ADD_FAILURE();
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "No Sync Context!");
    }
  });
  worker.join();
}

}  // namespace
}  // namespace engine

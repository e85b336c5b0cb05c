/*
 * Checks coroutine tasks against a scheduler that the tests drive by hand, so time passes only
 * when a test steps it. A task starts in the call that creates it, parks at an unfinished wait and
 * is resumed from the scheduler. Coroutines that are members of an Owner end with that owner, and
 * whoever waits for them then gets Cancelled. The later tests cover invalid tasks, the combined
 * waits, cancellation tokens and actions posted from another thread. Where a test ends a task
 * itself, it lets the scheduler run before it looks at the waiter.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

class Worker : public Owner {
 public:
  std::vector<std::string> log;

  // Runs up to the co_await within the call, so the log holds "start" before the caller has the
  // task.
  Task<int> Twice(int value) {
    log.push_back("start");
    co_await Delay(1.0);
    log.push_back("after delay");
    co_return value * 2;
  }
  // The task is a parameter by value, so the coroutine frame keeps its own handle. On a cancelled
  // task co_await throws before push_back runs, and the log gets one line either way. Callers drop
  // the returned Task; the wait goes on regardless.
  Task<> Await(Task<int> task) {
    try {
      log.push_back("got " + std::to_string(co_await task));
    } catch (const Cancelled&) {
      log.push_back("cancelled");
    }
  }
  Task<> Fail() {
    // Waiting a frame first makes the failure come up inside a Step and not in the call.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

void StepFor(Scheduler& scheduler, double seconds) {
  // Runs one step beyond a whole count, so a timer due exactly at that time has fired: at 60 steps
  // a second, 0.5 s gives i below 30.5, which is 31 steps.
  for (int i = 0; i < seconds * kStepsPerSecond + 0.5; ++i) scheduler.Step();
}

TEST(Task, StartsAtOnceAndResumesOnTheMainLoop) {
  Scheduler scheduler;
  Worker worker;
  Task<int> task = worker.Twice(21);
  EXPECT_EQ(worker.log, std::vector<std::string>{"start"});
  worker.Await(task);
  StepFor(scheduler, 0.5);
  EXPECT_FALSE(task.IsDone());
  // Still running: no result to read yet.
  EXPECT_THROW(task.Result(), std::logic_error);
  StepFor(scheduler, 0.5);
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result(), 42);
  EXPECT_EQ(worker.log, (std::vector<std::string>{"start", "after delay", "got 42"}));
}

TEST(Task, SeveralWaitersResumeInOrder) {
  Scheduler scheduler;
  Worker worker;
  Task<int> task = worker.Twice(1);
  worker.Await(task);
  worker.Await(task);
  StepFor(scheduler, 1);
  EXPECT_EQ(worker.log, (std::vector<std::string>{"start", "after delay", "got 2", "got 2"}));
}

TEST(Task, EndingTheOwnerCancelsItsFramesAndTheirWaiters) {
  Scheduler scheduler;
  auto doomed = std::make_unique<Worker>();
  Worker watcher;
  Task<int> task = doomed->Twice(5);
  watcher.Await(task);
  // DestroyLater keeps the worker until EndFrame, which cancels its task and wakes the watcher
  // without a Step. The task handle can still be asked after the worker is gone.
  DestroyLater(std::move(doomed));
  scheduler.EndFrame();
  EXPECT_TRUE(task.IsCancelled());
  EXPECT_EQ(watcher.log, std::vector<std::string>{"cancelled"});
  StepFor(scheduler, 2);  // the timer of the destroyed frame is gone
  EXPECT_EQ(watcher.log, std::vector<std::string>{"cancelled"});
}

TEST(Task, EndingTheWaiterLeavesTheTaskRunning) {
  Scheduler scheduler;
  Worker worker;
  auto waiter = std::make_unique<Worker>();
  Task<int> task = worker.Twice(3);
  waiter->Await(task);
  // Ends the wait alone; the task belongs to worker and goes on to 3 * 2.
  waiter.reset();
  StepFor(scheduler, 1);
  EXPECT_EQ(task.Result(), 6);
}

TEST(Task, FailuresReachTheWaiter) {
  Scheduler scheduler;
  Worker worker;
  Task<> task = worker.Fail();
  scheduler.Step();
  ASSERT_TRUE(task.IsFailed());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST(Task, AnInvalidTaskCompletesAtOnce) {
  // A default task stands for work that was never started (nothing to unload, say): a wait for
  // it goes straight on, or, when it was to give a result, fails at once.
  Scheduler scheduler;
  struct Waiter : Owner {
    std::vector<std::string> log;
    Task<> Run() {
      co_await Task<>();
      log.push_back("went on");
      try {
        co_await Task<int>();
        log.push_back("a result");
      } catch (const std::logic_error&) {
        log.push_back("no result");
      }
    }
  } waiter;
  Task<> run = waiter.Run();
  EXPECT_TRUE(run.IsSucceeded());
  EXPECT_EQ(waiter.log, (std::vector<std::string>{"went on", "no result"}));
  // Read without waiting, the same.
  EXPECT_NO_THROW(Task<>().Result());
  EXPECT_THROW(Task<int>().Result(), std::logic_error);
}

TEST(Task, TheWaitsOfSeveralTasksTakeAnInvalidOneAsEnded) {
  Scheduler scheduler;
  struct Waiter : Owner {
    std::vector<std::string> log;
    Task<> Run(Task<> never) {
      // The pending task stands first and the invalid one second, so the index is 1.
      const std::size_t first = co_await WhenAny(never, Task<>());
      log.push_back("first " + std::to_string(first));
      co_await WithCancellation(*this, Task<>(), CancellationToken());
      log.push_back("not cancelled");
      const bool inTime = co_await WithTimeout(*this, Task<>(), 5);
      log.push_back(inTime ? "in time" : "timed out");
    }
  } waiter;
  TaskSource<> pending;
  Task<> run = waiter.Run(pending.GetTask());
  EXPECT_TRUE(run.IsSucceeded());
  EXPECT_EQ(waiter.log, (std::vector<std::string>{"first 1", "not cancelled", "in time"}));
  pending.SetResult();
}

TEST(Task, TimersDueTogetherFireInStartOrder) {
  Scheduler scheduler;
  struct Clocks : Owner {
    std::vector<int> order;
    Task<> After(double seconds, int id) {
      co_await Delay(seconds);
      order.push_back(id);
    }
  } clocks;
  scheduler.SetTimeScale(10);  // ten game seconds a second: 0.1 and 0.05 fall in one step
  clocks.After(0.1, 1);
  clocks.After(0.05, 2);
  // One step is 10 / 60, about 0.17 game seconds, so both timers are due in it. They fire in the
  // order of starting; going by due time would give 2, 1.
  scheduler.Step();
  EXPECT_EQ(clocks.order, (std::vector<int>{1, 2}));
}

TEST(Task, CancellationTokenEndsADelay) {
  Scheduler scheduler;
  struct Waiter : Owner {
    std::string outcome;
    Task<> Wait(CancellationToken token) {
      try {
        co_await Delay(10, TimeKind::Unscaled, token);
        outcome = "slept";
      } catch (const Cancelled&) {
        outcome = "cancelled";
      }
    }
  } waiter;
  CancellationSource source;
  waiter.Wait(source.Token());
  StepFor(scheduler, 1);
  source.Cancel();
  // There is no Step between Cancel and the check, so the wait cannot have ended by time passing:
  // about nine of its ten seconds are left.
  scheduler.RunReady();
  EXPECT_EQ(waiter.outcome, "cancelled");
}

TEST(Task, WithTimeoutGivesUp) {
  Scheduler scheduler;
  Worker worker;
  TaskSource<> never;
  Task<bool> timed = WithTimeout(worker, never.GetTask(), 0.5);
  StepFor(scheduler, 0.5);
  ASSERT_TRUE(timed.IsDone());
  // Giving up is an ordinary result, false, and not an exception.
  EXPECT_FALSE(timed.Result());
}

TEST(Task, WhenAllWaitsForEveryTask) {
  Scheduler scheduler;
  Worker worker;
  TaskSource<> a, b;
  Task<> all = WhenAll(worker, {a.GetTask(), b.GetTask()});
  // Ends the second task first, since WhenAll must wait for both whatever their order.
  b.SetResult();
  scheduler.RunReady();
  EXPECT_FALSE(all.IsDone());
  a.SetResult();
  scheduler.RunReady();
  EXPECT_TRUE(all.IsSucceeded());
}

TEST(Task, UntilChecksEachStep) {
  Scheduler scheduler;
  struct Poller : Owner {
    bool done = false;
    Task<> Wait(int* flag) {
      co_await Until([flag] { return *flag == 3; });
      done = true;
    }
  } poller;
  int flag = 0;
  poller.Wait(&flag);
  // Each step tests the flag before the loop raises it, so the steps see 0, 1 and 2. The flag is 3
  // when the loop ends, but the wait notices that in the next step.
  for (; flag < 3; ++flag) {
    scheduler.Step();
    EXPECT_FALSE(poller.done);
  }
  scheduler.Step();
  EXPECT_TRUE(poller.done);
}

TEST(Task, PostedActionsRunOnTheMainLoopInOrder) {
  Scheduler scheduler;
  std::vector<int> seen;
  std::thread([&] {
    scheduler.Post([&] { seen.push_back(1); });
    scheduler.Post([&] { seen.push_back(2); });
  }).join();
  // The thread has joined, so both actions are already posted; they still wait for Pump.
  EXPECT_TRUE(seen.empty());
  scheduler.Pump();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine

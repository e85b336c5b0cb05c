/*
 * Checks a counted awaiter that a coroutine can wait on: it completes when a release takes the
 * count from one to zero. The waiter's coroutine stores the result it receives, but it resumes in
 * the scheduler's pump and not inside the release. The fixture's scheduler therefore has to exist
 * before a wait starts.
 */
#include "core/awaiter.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct Waiter : engine::Owner {
  // Taking the pointer by value keeps the awaiter alive in the coroutine frame while it is
  // suspended.
  engine::Task<> Wait(std::shared_ptr<Awaiter<int>> awaiter) {
    results.push_back(co_await *awaiter);
  }
  std::vector<int> results;
};

class AwaiterTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
};

TEST_F(AwaiterTest, CompletesAtTheReleaseFromOneToZero) {
  auto awaiter = std::make_shared<Awaiter<int>>(5);
  Waiter waiter;
  waiter.Wait(awaiter);
  awaiter->AddRef();
  awaiter->AddRef();
  awaiter->Release();
  scheduler.Pump();
  EXPECT_TRUE(awaiter->IsLocked());
  EXPECT_TRUE(waiter.results.empty());

  awaiter->Result = 8;  // read at the completing release
  awaiter->Release();
  EXPECT_TRUE(waiter.results.empty());  // never resumed inside Release
  scheduler.Pump();
  EXPECT_EQ(waiter.results, std::vector<int>{8});
}

TEST_F(AwaiterTest, CompletesOnceAndForGood) {
  auto awaiter = std::make_shared<Awaiter<int>>();
  awaiter->AddRef();
  awaiter->Release();
  // Completion has already fixed the result at 0, so this 3 is never delivered.
  awaiter->Result = 3;
  awaiter->AddRef();
  EXPECT_TRUE(awaiter->IsLocked());
  awaiter->Release();
  Waiter waiter;
  waiter.Wait(awaiter);
  EXPECT_EQ(waiter.results, std::vector<int>{0});  // done already: no wait, first result
}

TEST_F(AwaiterTest, ReleasingANewAwaiterCompletesNothing) {
  Awaiter<> awaiter(true);
  // The count goes from 0 to -1, which is no step from one to zero. Two additions bring it to 1,
  // and the next release completes it.
  awaiter.Release();
  EXPECT_EQ(awaiter.Count(), -1);
  EXPECT_FALSE(awaiter.IsLocked());
  EXPECT_FALSE(awaiter.GetTask().IsDone());
  awaiter.AddRef();
  awaiter.AddRef();
  awaiter.Release();
  EXPECT_TRUE(awaiter.GetTask().IsDone());
  EXPECT_TRUE(awaiter.GetTask().Result());
}

}  // namespace
}  // namespace core

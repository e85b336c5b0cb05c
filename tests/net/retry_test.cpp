/*
 * Checks when failed work is repeated, how long the pauses last and which failure reaches the
 * caller. The policy arithmetic and the failure filter are tested as plain calls. The fixture then
 * sends real requests through the retry decorator to a backend process whose hooks drop or fail
 * them, and counts what arrived. The last test drives Retrier directly with a coroutine that fails
 * a set number of times.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "net/api/api_errors.h"
#include "net/backend_process.h"
#include "net/http/http_errors.h"
#include "net/http/retry.h"

namespace net {
namespace {

using testing::Await;

// The constructor takes the retry limit, then the baseline in milliseconds. The delay is the
// baseline shifted left by the retry index: 1000 << 2 is 4000. The limit of 3 does not cap the
// index, since 32 still gets an answer.
TEST(ProgressiveDelayRetryPolicy, DoublesFromTheBaseline) {
  const ProgressiveDelayRetryPolicy policy(3, 1000);
  EXPECT_EQ(policy.GetNextRetryDelayMs(0), 1000);
  EXPECT_EQ(policy.GetNextRetryDelayMs(1), 2000);
  EXPECT_EQ(policy.GetNextRetryDelayMs(2), 4000);
  EXPECT_EQ(policy.GetNextRetryDelayMs(3), 8000);
  EXPECT_EQ(policy.GetNextRetryDelayMs(32), 1000);  // the shift wraps at 32 bits
  EXPECT_EQ(ProgressiveDelayRetryPolicy(1, 0).GetNextRetryDelayMs(0), 0);
}

TEST(RetryableFailures, OnlyMissingAnswersAndServerErrorExceptions) {
  auto response = [](int status) {
    return std::make_shared<HttpResponse>(status, MakeRequest(HttpMethod::Get, "http://x/"));
  };
  EXPECT_TRUE(IsRetryableHttpFailure(std::make_exception_ptr(NoResponseException("no"))));
  EXPECT_TRUE(IsRetryableHttpFailure(std::make_exception_ptr(ApiResponseException(response(503)))));
  // 499 and 600 lie just outside the 5xx range on either side, so they pin both of its ends.
  EXPECT_FALSE(
      IsRetryableHttpFailure(std::make_exception_ptr(ApiResponseException(response(499)))));
  EXPECT_FALSE(
      IsRetryableHttpFailure(std::make_exception_ptr(ApiResponseException(response(600)))));
  EXPECT_FALSE(IsRetryableHttpFailure(std::make_exception_ptr(engine::Cancelled())));
  EXPECT_FALSE(IsRetryableHttpFailure(std::make_exception_ptr(std::runtime_error("other"))));
}

class RetryTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
  testing::BackendProcess backend;

  HttpServicePtr Retrying(int retries, int baselineMs) {
    return std::make_shared<RetryHttpServiceDecorator>(
        testing::MakeHttpService(),
        std::make_shared<ProgressiveDelayRetryPolicy>(retries, baselineMs));
  }
  // The service is taken by reference, so it has to outlive the returned task.
  engine::Task<HttpStringResponsePtr> Echo(IHttpService& service) {
    return service.GetStringResponseAsync(MakeRequest(HttpMethod::Get, backend.Url("_test/echo")),
                                          {});
  }
};

TEST_F(RetryTest, ABackendDownForThreeSecondsIsReachedAfterPausesOfOneAndTwo) {
  HttpServicePtr service = Retrying(3, 1000);
  // Requests go out at about 0, 1 and 3 seconds. The first two fall inside the 2500 ms of dropping
  // and the third gets through, which gives three sightings and at least 3.0 seconds.
  backend.Hook("drop?ms=2500");
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t steps = scheduler.Steps();
  HttpStringResponsePtr answer = Await(scheduler, Echo(*service), 15);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(answer->StatusCode(), 200);
  EXPECT_EQ(backend.Seen("/_test/echo"), 3);
  EXPECT_GE(seconds, 3.0);
  EXPECT_LT(seconds, 6.0);
  // The frames ran on through the pauses: about three seconds of steps.
  EXPECT_GE(scheduler.Steps() - steps, 170);
}

TEST_F(RetryTest, GivesUpAfterTheLastRetryWithItsFailure) {
  HttpServicePtr service = Retrying(3, 20);
  // Ten drops outnumber the four requests (one try plus three retries), so no attempt can succeed
  // by chance.
  backend.Hook("drop?count=10");
  EXPECT_THROW(Await(scheduler, Echo(*service)), NoResponseException);
  EXPECT_EQ(backend.Seen("/_test/echo"), 4);

  // Without the reset the four earlier requests would still be counted below.
  backend.Hook("reset");
  backend.Hook("drop?count=10");
  // The temporary service lives until the end of the full expression, and so through the whole
  // Await.
  EXPECT_THROW(Await(scheduler, Echo(*Retrying(0, 20))), NoResponseException);
  EXPECT_EQ(backend.Seen("/_test/echo"), 1);
}

TEST_F(RetryTest, AServerErrorAnswerIsAResultNotARetry) {
  HttpServicePtr service = Retrying(3, 20);
  // Only one request is set to fail, so a wrong retry would show up both as another status and as
  // a second sighting.
  backend.Hook("fail?count=1&status=500");
  EXPECT_EQ(Await(scheduler, Echo(*service))->StatusCode(), 500);
  EXPECT_EQ(backend.Seen("/_test/echo"), 1);
}

class CountingPolicy : public IRetryPolicy {
 public:
  int MaxRetriesCount() const override { return 2; }
  int GetNextRetryDelayMs(int) const override {
    ++delaysAsked;
    return 10;
  }
  mutable int delaysAsked = 0;
};

class Operations : public engine::Owner {
 public:
  engine::Task<int> FailTimes(int times) {
    // Waiting a frame first makes the failure come out of a suspended task rather than out of the
    // call itself.
    co_await engine::NextFrame();
    // The counter also rises on the call that succeeds. With times = 2, calls 0 and 1 throw and
    // the third returns 7, leaving calls at 3.
    if (calls++ < times) throw std::runtime_error("flaky");
    co_return 7;
  }
  int calls = 0;
};

TEST(Retrier, RetriesWhatThePredicateAcceptsAndNoMore) {
  engine::Scheduler scheduler;
  Operations operations;
  auto policy = std::make_shared<CountingPolicy>();
  Retrier accepting(policy, [](const std::exception_ptr&) { return true; });
  // A callable is passed rather than a task because each attempt needs a fresh coroutine.
  auto task = accepting.ExecuteAsync<int>([&] { return operations.FailTimes(2); }, {});
  EXPECT_EQ(Await(scheduler, task), 7);
  EXPECT_EQ(operations.calls, 3);

  // If calls stayed at 3, FailTimes(2) would succeed at once and the predicate would never run.
  operations.calls = 0;
  policy->delaysAsked = 0;
  // A predicate that throws counts as a refusal: the caller gets the operation's runtime_error,
  // not the logic_error, and no delay is asked for.
  Retrier refusing(policy, [](const std::exception_ptr&) -> bool { throw std::logic_error("x"); });
  auto refused = refusing.ExecuteAsync<int>([&] { return operations.FailTimes(2); }, {});
  EXPECT_THROW(Await(scheduler, refused), std::runtime_error);
  EXPECT_EQ(operations.calls, 1);
  EXPECT_EQ(policy->delaysAsked, 0);
}

}  // namespace
}  // namespace net

/*
 * Tests the decorators that wrap the HTTP transport with session handling: refreshing an expired
 * session, signing out on a revoked one, feeding the server clock, and waiting for a session or a
 * network. The fixture stacks them over a real backend, whose hooks expire or revoke sessions and
 * count the requests that arrived. A request passes from the outermost decorator inwards and its
 * answer or exception comes back the other way, so the stacking order decides who sees a failure
 * first. The later tests replace the transport with small fakes to reach long waits and errors
 * from below.
 */
#include <gtest/gtest.h>

#include "net/backend_process.h"
#include "net/http/auth_decorators.h"
#include "net/http/http_errors.h"

namespace net {
namespace {

using testing::Await;

/// Sessions from the backend's hook; a refresh issues a new one for the same player.
class BackendFacade : public IAuthorizationFacade, public engine::Owner {
 public:
  explicit BackendFacade(testing::BackendProcess& backend) : _backend(backend) {
    // Also stores the player's id, which the refresh below needs to get a new session for the same
    // player.
    token = backend.NewSession(&userId);
  }
  engine::Task<std::string> GetSessionTokenAsync() override {
    if (token.empty()) throw AuthenticationRequiredError();
    return engine::FromResult(token);
  }
  engine::Task<std::string> RefreshSessionTokenAsync() override {
    ++refreshes;
    const std::string body = _backend.Hook("session?userId=" + std::to_string(userId));
    // 16 is the length of the text searched for, so the position lands on the token's first
    // character. In {"sessionToken":"ab"} the match is at 1, the token starts at 17 and the next
    // quote is at 19, which leaves two characters.
    const auto at = body.find("\"sessionToken\":\"") + 16;
    token = body.substr(at, body.find('"', at) - at);
    return engine::FromResult(token);
  }
  std::string token;
  long long userId = 0;
  int refreshes = 0;

 private:
  // Not owned; the fixture declares the backend before the facade, so it is created first and
  // destroyed last.
  testing::BackendProcess& _backend;
};

struct Clock : IServerTimeSink {
  void OnServerTimeReceived(std::chrono::sys_seconds time) override { times.push_back(time); }
  std::vector<std::chrono::sys_seconds> times;
};

// The members depend on one another in the order they are declared: the facade asks the running
// backend for a session, and the decorators take the clock and the facade. Moving one up would use
// another before it is built.
class AuthDecoratorsTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
  testing::BackendProcess backend;
  std::shared_ptr<BackendFacade> facade = std::make_shared<BackendFacade>(backend);
  std::shared_ptr<Clock> clock = std::make_shared<Clock>();
  int revoked = 0;
  // The game's order: kick-out over the clock over the transport; authorisation on top.
  HttpServicePtr plain = std::make_shared<KickOutHttpServiceDecorator>(
      std::make_shared<SyncTimeHttpServiceDecorator>(testing::MakeHttpService(), clock),
      [this] { ++revoked; });
  // Tests use this outer end; the kick-out inside plain sees each answer before the authorisation
  // does.
  HttpServicePtr authorised = std::make_shared<AuthorizedHttpServiceDecorator>(plain, facade);

  HttpStringResponsePtr GetBonuses() {
    return Await(scheduler,
                 authorised->GetStringResponseAsync(
                     MakeRequest(HttpMethod::Get, backend.Url("bonus-frontend/v3/bonus")), {}));
  }
};

TEST_F(AuthDecoratorsTest, AnExpiredSessionIsRefreshedOnceAndTheCallResent) {
  EXPECT_EQ(GetBonuses()->StatusCode(), 200);
  backend.Hook("expire-session", facade->token);
  EXPECT_EQ(GetBonuses()->StatusCode(), 200);
  EXPECT_EQ(facade->refreshes, 1);
  EXPECT_EQ(revoked, 0);
  // One request from the first call, one turned away for the expired session, and one resent with
  // the new token.
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus"), 3);
}

TEST_F(AuthDecoratorsTest, ARevokedSessionSignsOutWithoutARefresh) {
  // The kick-out recognises the code in the answer, runs its callback and throws. The
  // authorisation lets that exception through, so there is neither a refresh nor a second request.
  backend.Hook("revoke-session?code=-1105", facade->token);
  try {
    GetBonuses();
    FAIL();
  } catch (const AuthenticationRequiredError& error) {
    EXPECT_STREQ(error.what(), "Authentication is required.");
  }
  EXPECT_EQ(revoked, 1);
  EXPECT_EQ(facade->refreshes, 0);
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus"), 1);
}

TEST_F(AuthDecoratorsTest, NoSessionSendsNothing) {
  // With no token the facade throws before a request is passed down.
  facade->token.clear();
  EXPECT_THROW(GetBonuses(), AuthenticationRequiredError);
  EXPECT_EQ(backend.Seen("/bonus-frontend/v3/bonus"), 0);
  EXPECT_EQ(revoked, 0);  // the revoked check lies below the authorisation
}

TEST_F(AuthDecoratorsTest, RevokedCodesAreReadFromTheBody) {
  auto answer = [](int status, std::string body) {
    return HttpResponseWithStringContent(status, nullptr, {}, std::move(body));
  };
  EXPECT_TRUE(KickOutHttpServiceDecorator::IsSessionRevoked(answer(401, R"({"code":-1101})")));
  // The code counts both as a number and as text.
  EXPECT_TRUE(KickOutHttpServiceDecorator::IsSessionRevoked(answer(401, R"({"code":"-1101"})")));
  EXPECT_TRUE(KickOutHttpServiceDecorator::IsSessionRevoked(
      answer(401, R"({"code":"-1105","message":"x"})")));
  // -11012 begins with -1101 but is another code, so comparing the beginning is not enough.
  EXPECT_FALSE(KickOutHttpServiceDecorator::IsSessionRevoked(answer(401, R"({"code":-11012})")));
  // The message itself contains the characters ":-1101, so a plain text search would wrongly find
  // a code here.
  EXPECT_FALSE(
      KickOutHttpServiceDecorator::IsSessionRevoked(answer(401, R"({"message":"\":-1101"})")));
  // The same body under a status other than 401 does not revoke the session.
  EXPECT_FALSE(KickOutHttpServiceDecorator::IsSessionRevoked(answer(403, R"({"code":-1101})")));
  EXPECT_FALSE(KickOutHttpServiceDecorator::IsSessionRevoked(answer(401, "not json")));
}

TEST_F(AuthDecoratorsTest, EveryAnswerFeedsTheServerClock) {
  backend.Hook("clock?shiftSeconds=3600");
  GetBonuses();
  ASSERT_FALSE(clock->times.empty());
  // The backend's clock runs 60 minutes ahead. A minute either way allows for whole-second times
  // and for the time the request takes.
  const auto ahead = clock->times.back() - std::chrono::system_clock::now();
  EXPECT_GT(ahead, std::chrono::minutes(59));
  EXPECT_LT(ahead, std::chrono::minutes(61));
}

TEST(HttpDate, ParsesRfc1123ExactlyAndRefusesTheRest) {
  using namespace std::chrono;
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"),
            sys_days(year(1994) / 11 / 6) + hours(8) + minutes(49) + seconds(37));
  // The last second of the year 9999, as seconds since 1970; the count must not overflow on the
  // way.
  EXPECT_EQ(ParseHttpDate("Fri, 31 Dec 9999 23:59:59 GMT").time_since_epoch().count(),
            253402300799);
  // Refused in turn: the two older HTTP date forms, a weekday that does not match the date, a zone
  // other than GMT, a day that does not exist, and no text.
  for (const char* bad : {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
                          "Mon, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
                          "Sun, 31 Feb 1994 08:49:37 GMT", ""}) {
    EXPECT_THROW(ParseHttpDate(bad), std::invalid_argument) << bad;
  }
}

class Connection : public IConnectionValidator, public engine::Owner {
 public:
  engine::Task<> ValidateConnection() override {
    ++checks;
    // The call stays suspended until the test sets online, which holds back the request behind it.
    co_await engine::Until([this] { return online; });
  }
  bool online = false;
  int checks = 0;
};

struct Context : IAuthorizationContextProvider {
  bool IsLoggedIn(bool) const override { return holds; }
  bool holds = false;
};

TEST_F(AuthDecoratorsTest, CallsWaitForTheNetworkAndForTheSession) {
  auto connection = std::make_shared<Connection>();
  auto context = std::make_shared<Context>();
  // From the outside in: wait for the session, wrap the call, wait for the connection, send. The
  // checks below follow that order.
  HttpServicePtr stack = std::make_shared<ValidateAuthContextHttpServiceDecorator>(
      std::make_shared<WrapHttpServiceWithAuthDecorator>(
          std::make_shared<ValidateConnectionHttpServiceDecorator>(testing::MakeHttpService(),
                                                                   connection)),
      context, [] { return true; });
  auto task =
      stack->GetStringResponseAsync(MakeRequest(HttpMethod::Get, backend.Url("_test/echo")), {});
  // The condition is never met, so this just runs the scheduler for 0.3 seconds of real time,
  // giving a premature call the chance to show itself.
  testing::RunUntil(scheduler, [] { return false; }, 0.3);
  EXPECT_EQ(connection->checks, 0);  // still waiting for the session
  context->holds = true;
  testing::RunUntil(scheduler, [&] { return connection->checks > 0; }, 2);
  testing::RunUntil(scheduler, [] { return false; }, 0.2);
  EXPECT_FALSE(task.IsDone());  // offline: nothing sent yet
  EXPECT_EQ(backend.Seen("/_test/echo"), 0);
  connection->online = true;
  EXPECT_EQ(Await(scheduler, task)->StatusCode(), 200);
  // The exception leaves the call itself and is not stored in a task, so nothing has to be
  // awaited.
  EXPECT_THROW(stack->SendRequestAsync(MakeRequest(HttpMethod::Get, "http://x/"), {}),
               NotImplementedError);
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// Answers at once with 200 and counts the calls, so a test can tell whether a request got through.
struct Answering : IHttpService {
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr request,
                                                             engine::CancellationToken) override {
    ++sent;
    return engine::FromResult<HttpStringResponsePtr>(
        std::make_shared<HttpResponseWithStringContent>(200, request, HttpHeaders{}, ""));
  }
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr,
                                                        engine::CancellationToken) override {
    throw NotImplementedError();
  }
  void Dispose() override {}
  int sent = 0;
};

TEST(ValidateAuthContext, GivesUpAfterGrowingPausesOf257Seconds) {
  engine::Scheduler scheduler;
  auto inner = std::make_shared<Answering>();
  auto context = std::make_shared<Context>();
  bool gameLoggedIn = true;
  ValidateAuthContextHttpServiceDecorator stack(inner, context, [&] { return gameLoggedIn; });
  // The session never appears, yet the request is sent once the waiting ends. The loop below steps
  // the scheduler's own clock without sleeping, so the long wait costs little real time; its limit
  // of 400 seconds stops a wait that never ends.
  auto task = stack.GetStringResponseAsync(MakeRequest(HttpMethod::Get, "http://h/"), {});
  while (!task.IsDone() && scheduler.Seconds() < 400) scheduler.Step();
  EXPECT_EQ(inner->sent, 1);
  EXPECT_NEAR(scheduler.Seconds(), 257.55, 0.05);

  gameLoggedIn = false;  // signed out: no wait at all
  const double before = scheduler.Seconds();
  auto now = stack.GetStringResponseAsync(MakeRequest(HttpMethod::Get, "http://h/"), {});
  // Pump runs what is ready without moving the clock, so a finished task means that no pause was
  // started.
  scheduler.Pump();
  EXPECT_TRUE(now.IsDone());
  EXPECT_EQ(scheduler.Seconds(), before);
}

struct Disposed : Answering {
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr,
                                                             engine::CancellationToken) override {
    ++sent;
    // Thrown straight from the call, since this is no coroutine. The decorator must still deliver
    // it through its own task, with the type unchanged.
    throw ObjectDisposedError();
  }
};

TEST(KickOut, AnInvalidOperationFromBelowSignsOutAndPassesOnUnchanged) {
  engine::Scheduler scheduler;
  int revoked = 0;
  KickOutHttpServiceDecorator stack(std::make_shared<Disposed>(), [&] { ++revoked; });
  auto task = stack.GetStringResponseAsync(MakeRequest(HttpMethod::Get, "http://h/"), {});
  EXPECT_THROW(testing::Await(scheduler, task), ObjectDisposedError);
  EXPECT_EQ(revoked, 1);

  // Uses the same counter, which has to stay at 1: an ordinary answer signs nobody out.
  KickOutHttpServiceDecorator answering(std::make_shared<Answering>(), [&] { ++revoked; });
  EXPECT_EQ(testing::Await(scheduler, answering.GetStringResponseAsync(
                                          MakeRequest(HttpMethod::Get, "http://h/"), {}))
                ->StatusCode(),
            200);
  EXPECT_EQ(revoked, 1);
}

}  // namespace
}  // namespace net

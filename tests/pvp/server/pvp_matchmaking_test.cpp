// The match-making requests over canned answers: what a search's answer becomes for each kind of
// reply, and the headers each request carries.
#include <gtest/gtest.h>

#include "pvp/server/canned_server.h"
#include "pvp/server/pvp_matchmaking.h"

namespace pvp::testing {
namespace {

// Both requests record into the same http, so the index of a recorded request follows the order of
// sends, whichever of the two made it.
struct Requests : CannedServer {
  StartMatchMakingRequest enter{"http://server/", http, formatter};
  CheckMatchMakingRequest check{"http://server/", http, formatter};
};

TEST(PVPMatchMakingRequests, EachReplyBecomesAnAnswerAFailureOrAnEmptyAnswer) {
  // An expected value of {} is a default PVPMatchingState, so the status code too is compared with
  // the default and not with the status of the reply.
  struct Case {
    const char* name;
    int status;
    std::string body;
    PVPMatchingState expected;
    const char* failure = nullptr;  ///< the failure's message, when the call fails
  };
  // Used twice: with 200 this body fills the whole answer, with 201 it yields an empty one, so it
  // is the status that decides whether the body is read.
  const std::string found =
      R"({"matchingStatus":"OPPONENT_FOUND","nextMatchCallDelayMs":800,"matchmakingSessionId":"s-1"})";
  // The matching status is taken by name or by number, as 3 gives ALREADY_MATCHED, and an absent
  // session id becomes nullopt. The last field comes from the HTTP status, not from the body. For
  // the 409, "busy" is no JSON and still does no harm: the answer is PENDING, 0 and no session,
  // with 409 kept.
  const Case kCases[] = {
      {"a search under way",
       200,
       found,
       {MatchingStatus::OPPONENT_FOUND, 800, std::string("s-1"), 200}},
      {"a status by number",
       200,
       R"({"matchingStatus":3,"nextMatchCallDelayMs":50})",
       {MatchingStatus::ALREADY_MATCHED, 50, std::nullopt, 200}},
      {"a client error keeps only its status",
       409,
       "busy",
       {MatchingStatus::PENDING, 0, std::nullopt, 409}},
      {"a body that is no JSON", 200, "<html>", {}},
      {"a success other than 200", 201, found, {}},
      {"a server error", 503, "down", {}, "CheckMatchMakingRequest error 503: down"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Requests r;
    r.http->Queue(c.status, c.body);
    const engine::Task<CheckMatchMakingResponse> task = r.check.Send("s-1");
    // A failing case has no answer to wait for, so it ends here, after the whole message is
    // compared.
    if (c.failure) {
      EXPECT_EQ(r.loop.FailureOf(task), c.failure);
      continue;
    }
    const PVPMatchingState answer = r.loop.Wait(task);
    EXPECT_EQ(answer.MatchingStatus, c.expected.MatchingStatus);
    EXPECT_EQ(answer.NextMatchCallDelayMs, c.expected.NextMatchCallDelayMs);
    EXPECT_EQ(answer.MatchmakingSessionId, c.expected.MatchmakingSessionId);
    EXPECT_EQ(answer.StatusCode, c.expected.StatusCode);
  }
}

TEST(PVPMatchMakingRequests, TheTokenTravelsOnlyWhenAskedAndTheCheckNamesItsSearch) {
  Requests r;
  // A token is passed in both calls, so its absence from the first request's headers is due to the
  // flag alone.
  r.loop.Wait(r.enter.Send("token-1", false));
  r.loop.Wait(r.enter.Send("token-2", true));
  r.loop.Wait(r.check.Send("s-9"));
  ASSERT_EQ(r.http->Requests.size(), 3u);
  EXPECT_EQ(r.http->Requests[0]->Url(),
            "http://server/tarnwick-matchmaking-service/public/matchmaking/enter");
  EXPECT_FALSE(r.http->Requests[0]->ContainsHeader("matching_token"));
  EXPECT_TRUE(r.http->Requests[1]->ContainsHeader("matching_token"));
  // The header's whole list of values is compared, so a token added twice would fail here.
  EXPECT_EQ(*r.http->Requests[1]->Headers().Find("matching_token"),
            std::vector<std::string>{"token-2"});
  EXPECT_EQ(r.http->Requests[2]->Url(),
            "http://server/tarnwick-matchmaking-service/public/matchmaking/check");
  // The search is named in a header only; the URL of the check ends without it.
  EXPECT_EQ(*r.http->Requests[2]->Headers().Find("matchmaking_session_id"),
            std::vector<std::string>{"s-9"});
}

TEST(PVPMatchMakingController, WhileTheFeatureIsOffNoCallReachesTheSearch) {
  // Counts whatever call gets through to the search. Start answers PENDING and Check
  // OPPONENT_FOUND, so the answer also tells which of the two was reached.
  struct Counting : engine::Owner, IPVPMatchMakingDataSource {
    int calls = 0;
    engine::Task<PVPMatchingState> StartMatchMaking(std::string, bool) override {
      ++calls;
      co_return PVPMatchingState{MatchingStatus::PENDING, 800, std::string("s"), 200};
    }
    engine::Task<PVPMatchingState> CheckMatchMaking(std::string) override {
      ++calls;
      co_return PVPMatchingState{MatchingStatus::OPPONENT_FOUND, 800, std::string("s"), 200};
    }
    void CancelMatchMaking() override { ++calls; }
  } search;
  net::testing::MainLoop loop;
  bool enabled = false;
  // The controller gets two functions rather than values. Since enabled is captured by reference,
  // setting it later switches this same controller on. The return type of the first is spelled out
  // because a deduced one would be a copy of search, not a reference to it.
  PVPMatchMakingController controller([&]() -> IPVPMatchMakingDataSource& { return search; },
                                      [&] { return enabled; });
  EXPECT_FALSE(controller.IsFeatureActive());
  // The two calls that return a task report the refusal through it; cancelling returns nothing, so
  // it throws straight at the caller.
  EXPECT_EQ(loop.FailureOf(controller.StartMatchMaking("t", true)), "PVP mode is inactive.");
  EXPECT_EQ(loop.FailureOf(controller.CheckMatchMaking("s")), "PVP mode is inactive.");
  EXPECT_THROW(controller.CancelMatchMaking(), std::runtime_error);
  EXPECT_EQ(search.calls, 0);

  enabled = true;
  EXPECT_EQ(loop.Wait(controller.CheckMatchMaking("s")).MatchingStatus,
            MatchingStatus::OPPONENT_FOUND);
  controller.CancelMatchMaking();
  // The check and the cancel after switching on make 2; the three refused calls added none.
  EXPECT_EQ(search.calls, 2);
}

}  // namespace
}  // namespace pvp::testing

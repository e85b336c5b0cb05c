// The four requests of a match to the game service over canned answers: where each goes, what
// each kind of answer becomes (a status, an empty answer with the refusal logged, or a failure),
// and the bodies of a move and of a turn's end.
#include <gtest/gtest.h>

#include "engine/json.h"
#include "level/pvp/relayed_events.h"
#include "pvp/server/canned_server.h"
#include "pvp/server/pvp_game_service.h"

namespace pvp::testing {
namespace {

using accounts::testing::FakeHttpService;
using net::testing::LogLines;

// The four requests share the one canned http and formatter of CannedServer, so an index into
// Requests or Body counts sends across all four, in the order a test makes them. The base address
// ends in two slashes on purpose: the expected URLs hold a single one after the host, which shows
// that the extra slashes are taken off before the path is joined.
struct Requests : CannedServer {
  PVPGameReadyRequest ready{"http://server//", http, formatter};
  PVPPostActionRequest action{"http://server//", http, formatter};
  PVPSubmitTurnRequest submit{"http://server//", http, formatter};
  PVPSurrenderRequest surrender{"http://server//", http, formatter};
};

// The move and the event inside it carry the same number, 2, in two separate fields, and both are
// looked for in the body. The map index has unequal parts, so a y of 4 cannot be an x written in
// the wrong place.
level::PVPPlayerActionMessagePayload SecondSwipe() {
  level::PVPPlayerActionMessagePayload action;
  action.ActionId = "a-2";
  action.TurnId = "t-1";
  action.SequentialActionId = 2;
  auto swipe = std::make_shared<level::ValidSwipeStartEvent>();
  swipe->SequentialId = 2;
  swipe->MapIndex = {3, 4};
  swipe->Direction = {0, 1};
  action.Payload.Event = swipe;
  return action;
}

TEST(PVPGameRequests, EachGoesToItsGameAsOnePathSegment) {
  Requests r;
  r.loop.Wait(r.ready.Send("g-1"));
  r.loop.Wait(r.action.Send("g-1", SecondSwipe()));
  r.loop.Wait(r.submit.Send("g-1", {}));
  r.loop.Wait(r.surrender.Send("g-1"));
  // An id from the server that holds slashes, dots or a query stays inside its own segment.
  r.loop.Wait(r.ready.Send("../../matchmaking/cancel?x=1"));
  // An assertion that ends the test here, since the lines below index up to Requests[4].
  ASSERT_EQ(r.http->Requests.size(), 5u);
  const std::string games = "http://server/tarnwick-pvp-service/public/games/";
  EXPECT_EQ(r.http->Requests[0]->Url(), games + "g-1/ready");
  // Only the action path ends in a slash; the other three stop at their last word.
  EXPECT_EQ(r.http->Requests[1]->Url(), games + "g-1/action/");
  EXPECT_EQ(r.http->Requests[2]->Url(), games + "g-1/submit-turn");
  EXPECT_EQ(r.http->Requests[3]->Url(), games + "g-1/surrender");
  // Each slash becomes %2F, the question mark %3F and the equals sign %3D, while the dots stay as
  // they are. Since "..%2F.." is not a bare ".." segment, nothing in it climbs out of games/.
  EXPECT_EQ(r.http->Requests[4]->Url(), games + "..%2F..%2Fmatchmaking%2Fcancel%3Fx%3D1/ready");
  // Index 0 is a ready and index 3 the surrender: both go out with an empty body.
  for (const std::size_t plain : {0u, 3u}) EXPECT_EQ(r.http->Body(plain), "") << plain;
  // The empty id fails the task itself, and the count of requests staying at 5 shows that it does
  // so before anything reaches http.
  EXPECT_NE(r.loop.FailureOf(r.ready.Send("")), "");  // no game, no request
  EXPECT_EQ(r.http->Requests.size(), 5u);
}

TEST(PVPGameRequests, AMoveAndATurnsEndCarryTheirRecords) {
  Requests r;
  r.loop.Wait(r.action.Send("g", SecondSwipe()));
  PVPSubmitTurnParameters end;
  end.TurnId = "t-1";
  end.TurnSubmission.Type = TurnSubmissionType::Regular;
  end.TurnSubmission.PlayedActionsCount = 2;
  // The keys are put in as "7" then "5", against sorted order, so the expected text also proves
  // that the scores are written in the order they were added.
  end.TurnSubmission.TotalScores = {{"7", 30}, {"5", 12}};
  r.loop.Wait(r.submit.Send("g", end));

  // The move is parsed and read field by field, so the order of its fields is left open. The
  // turn's end below is compared as text, which fixes its field order too.
  const auto move = engine::json::Value::parse(r.http->Body(0));
  EXPECT_EQ(move["actionId"], "a-2");
  EXPECT_EQ(move["turnId"], "t-1");
  EXPECT_EQ(move["sequentialActionId"], 2);
  EXPECT_EQ(move["EventDataType"], "PVPPlayerActionMessagePayload");
  EXPECT_EQ(move["payload"]["Event"]["EventDataType"], "ValidSwipeStartEvent");
  EXPECT_EQ(move["payload"]["Event"]["SequentialId"], 2);
  EXPECT_EQ(move["payload"]["Event"]["MapIndex"]["y"], 4);
  EXPECT_EQ(r.http->Body(1),
            R"({"turnId":"t-1","submission":{"type":"REGULAR","totalScores":{"7":30,"5":12},)"
            R"("playedActionsCount":2}})");
}

TEST(PVPGameRequests, EachAnswerBecomesAStatusAnEmptyAnswerOrAFailure) {
  enum Request { Ready, Action, Submit, Surrender };
  struct Case {
    const char* name;
    Request request;
    int status;
    std::string body;
    const char* failure;      ///< the failure's message begins so; "" when the call succeeds
    const char* logged = "";  ///< an error line that the refusal leaves
    int readyStatus = 0;
  };
  // The same status means different things by request. A 409 leaves a ready with StatusCode 409
  // and makes a turn's end succeed with "turn over" in the log, while a 403 makes a surrender
  // fail. A 5xx fails all four. The readyStatus column is read for Ready rows alone.
  const Case kCases[] = {
      {"a ready refused keeps its status", Ready, 409, "{}", "", "", 409},
      {"a ready taken", Ready, 204, "", "", "", 204},
      {"a ready on a failing server", Ready, 503, "down", "PVPGameReadyRequest error: down"},
      {"a refused move counts as done", Action, 400,
       R"({"code":4305,"message":"bad cell","incidentId":"i"})", "", "bad cell"},
      {"a move taken without a body", Action, 204, "", ""},
      {"a move on a failing server", Action, 503, "X", "PVPPostActionRequest error: X"},
      {"a refused turn's end counts as done", Submit, 409, R"({"message":"turn over"})", "",
       "turn over"},
      {"a turn's end on a failing server", Submit, 500, "oops", "PVPSubmitTurnRequest error: oops"},
      {"a surrender taken", Surrender, 200, "{}", ""},
      {"a surrender refused", Surrender, 403, R"({"message":"not yours"})", "not yours"},
      {"a surrender on a failing server", Surrender, 502, "", "R"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new set for each case, so no canned answer or recorded request carries over into the next
    // one.
    Requests r;
    LogLines log;
    r.http->Queue(c.status, c.body);
    std::string failure;
    switch (c.request) {
      case Ready: {
        // The task is kept because it is read twice: FailureOf runs it to its end, then Wait takes
        // the answer, and only when there was no failure to rethrow.
        const auto task = r.ready.Send("g");
        failure = r.loop.FailureOf(task);
        if (failure.empty()) EXPECT_EQ(r.loop.Wait(task).StatusCode, c.readyStatus);
        break;
      }
      case Action:
        // The answer's content is not looked at for a move; that the call gives no failure is what
        // counts as done.
        failure = r.loop.FailureOf(r.action.Send("g", SecondSwipe()));
        break;
      case Submit:
        failure = r.loop.FailureOf(r.submit.Send("g", {}));
        break;
      case Surrender:
        failure = r.loop.FailureOf(r.surrender.Send("g"));
        break;
    }
    if (std::string(c.failure).empty()) {
      EXPECT_EQ(failure, "");
    } else if (c.request == Surrender) {
      EXPECT_NE(failure, "");  // the typed error of the answer, whatever its text
    } else {
      // With a start position of 0, rfind matches only at the front of the message: it returns 0
      // for a prefix and npos otherwise.
      EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
    }
    // The first character of "" is the terminator, so a case without an expected line skips the
    // log checks; it does not claim that the log is empty.
    if (*c.logged) {
      EXPECT_NE(log.All().find(std::string("error ")), std::string::npos) << log.All();
      EXPECT_NE(log.All().find(c.logged), std::string::npos) << log.All();
    }
  }
}

TEST(PVPGameRequests, NoAnswerFailsEveryRequest) {
  Requests r;
  // One missing answer for each of the four sends below. A move or a turn's end that the server
  // refuses counts as done, but one that gets no answer at all must fail.
  for (int i = 0; i < 4; ++i) r.http->Queue(FakeHttpService::Answer{.Missing = true});
  EXPECT_NE(r.loop.FailureOf(r.ready.Send("g")), "");
  EXPECT_NE(r.loop.FailureOf(r.action.Send("g", SecondSwipe())), "");
  EXPECT_NE(r.loop.FailureOf(r.submit.Send("g", {})), "");
  EXPECT_NE(r.loop.FailureOf(r.surrender.Send("g")), "");
}

}  // namespace
}  // namespace pvp::testing

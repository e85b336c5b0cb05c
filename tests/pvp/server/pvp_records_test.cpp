/*
 * Checks how match messages turn from JSON into records and back, and how a game model is derived
 * from a created message. Incoming text goes through the messaging formatter by way of a shared
 * helper. Outgoing events go through the event writer and server parameters through the JSON
 * writer, and some results are compared as raw text so that member order counts too. The cases
 * rest on one sample message whose keys are deliberately out of alphabetical order and whose
 * values have mixed types. No state is shared between the tests: each one reads its own copy of
 * what it needs.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "level/pvp/pvp_game_data_io.h"
#include "level/pvp/relayed_events.h"
#include "net/messaging/client/messaging_subscription_io.h"
#include "net/messaging/game/messaging_service.h"
#include "pvp/server/pvp_server_records_io.h"

namespace pvp {
namespace {

using level::PVPGameCreatedMessagePayload;

// Reads a topic payload the way the messaging client does: text members take any JSON value.
template <class T>
T ReadTopic(const std::string& text) {
  // The formatter's result comes back type-erased, so the cast throws std::bad_any_cast if the
  // registered type yields anything but exactly T. Errors raised while reading pass through
  // unchanged, which the refusal tests below depend on.
  net::messaging::MessagingServiceDtoFormatter formatter;
  return std::any_cast<T>(net::messaging::DtoTypeOf<T>().Read(formatter, text));
}

// The oddities here are what the tests look for: "zed" stands before "me" and "Shielder" before
// "Guardian", ids appear both as numbers and as strings, the display name is a number and the
// avatar an object. The second player has only a profile, and no grace period is given. Tidying
// any of these empties the matching check.
constexpr const char* kCreated = R"({
  "gameId": "g-1",
  "gameConfig": {"levelId": "PVP_Flooded_Highlands_Bracket5", "randomSeed": 77,
                 "battlefieldConfig": {"movesPerTurn": 2, "turnDurationSec": 15, "roundNumber": 5,
                                       "extraMoveMatchThreshold": 4,
                                       "enemyTypePointsTable": {"Shielder": 10, "Guardian": 5}}},
  "gameState": {"status": "CREATED", "currentRound": 1,
                "currentTurn": {"id": 1234, "activePlayerId": "zed"}},
  "players": {
    "zed": {"profile": {"displayName": 42, "avatarUrl": {"small": "a.png"}},
            "economy": {"4500009": 12.9},
            "inventory": {"slots": {"captain": {"type": "cat", "rawItem": {"skuId": 4500403}},
                                    "booster": {"type": "basic-booster",
                                                "rawItem": {"skuId": "4500113",
                                                            "skuData": {"level": 2}},
                                                "metadata": {"pvpMaxPointsToFill": 6,
                                                  "pvpMatchPointsTable": {"5": 5, "3": 3}}}},
                          "cats": [{"rawItem": {"skuId": "4500401"},
                                    "metadata": {"pvpPower": 45.9}}]}},
    "me": {"profile": {"displayName": "Me"}}
  },
  "opponentReadyTimeoutMs": 30000
})";

TEST(PVPRecords, AGameCreatedMessageReadsInTheServersOrder) {
  auto created = ReadTopic<PVPGameCreatedMessagePayload>(kCreated);
  EXPECT_EQ(created.GameId, "g-1");
  EXPECT_EQ(created.Game.LevelId, "PVP_Flooded_Highlands_Bracket5");
  EXPECT_EQ(created.Game.RandomSeed, 77);
  EXPECT_EQ(created.Game.GameConfig.MovesPerTurn, 2);
  // The message says 15 for turnDurationSec; this field does not take its value from there.
  EXPECT_EQ(created.Game.GameConfig.TurnTimeLeftInSeconds, 5);  // a client constant
  EXPECT_EQ(created.GameState.Status, level::GameStatus::Created);
  // Text members take numbers and objects.
  EXPECT_EQ(created.GameState.CurrentTurn.Id, "1234");
  EXPECT_EQ(created.DisconnectionGracePeriodMs, 12000);  // absent: the default
  EXPECT_EQ(created.OpponentReadyTimeoutMs, 30000);
  EXPECT_TRUE(created.IsLocalEvent);

  // Maps keep the server's order.
  ASSERT_EQ(created.Players.Size(), 2u);
  // A map sorted by key would put "me" first, so this fails if the container stops keeping arrival
  // order. The same goes for "Shielder" on the next line.
  EXPECT_EQ(created.Players.begin()->first, "zed");
  EXPECT_EQ(created.Game.GameConfig.EnemyTypePointsTable.begin()->first, "Shielder");
  const auto& zed = *created.Players.At("zed");
  EXPECT_EQ(zed.Profile.DisplayName, "42");
  // An object read into a text member becomes compact JSON: the space after the colon in the
  // message is gone.
  EXPECT_EQ(zed.Profile.AvatarUrl, R"({"small":"a.png"})");
  EXPECT_EQ(zed.Captain().RawItem.SkuId, "4500403");
  EXPECT_EQ(zed.Booster().RawItem.SkuData.Level, 2);
  // The table lists "5" before "3", so the first entry again shows arrival order.
  EXPECT_EQ(zed.Booster().MetaData.MatchPointsTable.begin()->first, "5");
  // Only the captain and booster slots are in the message; asking for a missing slot throws
  // instead of returning an empty item.
  EXPECT_THROW(zed.SpecialBooster(), std::out_of_range);
  // The economy holds 12.9 under 4500009, and the count drops the fraction.
  EXPECT_EQ(zed.MedalCount(), 12);
  // A power of 45.9 gives 45, where rounding would give 46. The unit is found through its skuId,
  // 4500401 for Color1.
  EXPECT_EQ(zed.GetCatDamage(level::ColorType::Color1), 45);
  EXPECT_EQ(zed.GetCatDamage(level::ColorType::Color6), 0);  // no such unit

  const auto& me = *created.Players.At("me");
  EXPECT_EQ(me.MedalCount(), 0);
  // A player without an inventory deals 0 damage, as with a missing unit, yet asking for the
  // captain still throws.
  EXPECT_EQ(me.GetCatDamage(level::ColorType::Color1), 0);  // no inventory
  EXPECT_THROW(me.Captain(), std::out_of_range);
}

TEST(PVPRecords, TheModelIsBuiltOnceAndSharesThePlayers) {
  auto created = ReadTopic<PVPGameCreatedMessagePayload>(kCreated);
  auto model = created.GetPVPGameModel("me");
  // Both sides are pointers, so this compares identity: the second call must hand back the same
  // model, not an equal one.
  EXPECT_EQ(created.GetPVPGameModel("me"), model);
  EXPECT_EQ(model->Game.GameId, "g-1");
  EXPECT_EQ(model->Game.OpponentReadyTimeoutMs, 30000);
  EXPECT_EQ(model->LocalPlayer->UserId, "me");
  EXPECT_TRUE(model->LocalPlayer->IsLocalPlayer);
  EXPECT_EQ(model->RemotePlayer->UserId, "zed");
  EXPECT_FALSE(model->RemotePlayer->IsLocalPlayer);
  // Again identity: the model's rival is the very object in the Players map, so a change made
  // through one is seen through the other.
  EXPECT_EQ(model->RemotePlayer, created.Players.At("zed"));
  // The mark shows that the model is kept with its state; one built anew would not carry the 3.
  model->CurrentTurnActionCount = 3;
  EXPECT_EQ(created.GetPVPGameModel("me")->CurrentTurnActionCount, 3);

  // A copy made later shares the model; one without the local player or a rival has none.
  PVPGameCreatedMessagePayload copy = created;
  EXPECT_EQ(copy.GetPVPGameModel("me"), model);
  // A fresh message is needed, because the one above already holds its model. With "nobody" as the
  // local id no player matches. Once "zed" is erased, "me" is found but has no rival left.
  auto stranger = ReadTopic<PVPGameCreatedMessagePayload>(kCreated);
  EXPECT_THROW(stranger.GetPVPGameModel("nobody"), std::runtime_error);
  stranger.Players.Erase("zed");
  EXPECT_THROW(stranger.GetPVPGameModel("me"), std::runtime_error);
}

TEST(PVPRecords, EnumerationsTravelAsUpperCaseNames) {
  const auto finished = ReadTopic<level::PVPGameFinishedMessagePayload>(
      R"({"gameId": "g", "outcome": {"type": "LOSS", "winType": "GLORIOUS",
          "rewards": [{"skuId": 4500009, "skuData": {"amount": 20}}]}})");
  EXPECT_EQ(finished.Outcome.OutcomeType, level::GameOutcomeType::Loss);
  EXPECT_EQ(finished.Outcome.WinType, level::WinType::Glorious);
  ASSERT_TRUE(finished.Outcome.Rewards && finished.Outcome.Rewards->size() == 1);
  // The message has no deductions member, so the field stays unset, which is different from an
  // empty list.
  EXPECT_FALSE(finished.Outcome.Deductions);

  const auto switched = ReadTopic<level::PVPTurnSwitchedMessagePayload>(
      R"({"gameId": "g", "gameState": {"status": "STARTED", "currentTurn": {"id": "t2"}},
          "opponentTurnSubmissionTimeoutMs": 15000})");
  EXPECT_EQ(switched.GameState.Status, level::GameStatus::Started);
  // The value arrives as opponentTurnSubmissionTimeoutMs but is kept in the grace period field,
  // the one that falls back to 12000 in a created message.
  EXPECT_EQ(switched.DisconnectionGracePeriodMs, 15000);

  const auto written = level::WriteEventRecord(finished);
  EXPECT_EQ(written["EventDataType"], "PVPGameFinishedMessagePayload");
  EXPECT_EQ(written["outcome"]["type"], "LOSS");
  EXPECT_EQ(written["outcome"]["winType"], "GLORIOUS");
  EXPECT_EQ(level::WriteEventRecord(switched)["gameState"]["status"], "STARTED");

  // An unknown outcome name is an error; it does not fall back to a default value.
  EXPECT_THROW(ReadTopic<level::PVPGameFinishedMessagePayload>(R"({"outcome": {"type": "DRAW"}})"),
               net::DtoFormatterException);
}

TEST(PVPRecords, AnActionCarriesItsMoveUnderEventWithACapitalE) {
  level::PVPPlayerActionMessagePayload action;
  action.ActionId = "a-1";
  action.TurnId = "t-1";
  action.SequentialActionId = 2;
  auto swipe = std::make_shared<level::ValidSwipeStartEvent>();
  swipe->MapIndex = {3, 4};
  swipe->Direction = {0, -1};
  swipe->SequentialId = 2;
  action.Payload.Event = swipe;

  const auto json = level::WriteEventRecord(action);
  EXPECT_EQ(json["EventDataType"], "PVPPlayerActionMessagePayload");
  EXPECT_EQ(json["IsLocalEvent"], true);
  // Three numbers are easy to confuse: the action's own SequentialId, never set here and so 0, its
  // sequentialActionId of 2, and the SequentialId of 2 inside the move.
  EXPECT_EQ(json["SequentialId"], 0);
  EXPECT_EQ(json["actionId"], "a-1");
  EXPECT_EQ(json["turnId"], "t-1");
  EXPECT_EQ(json["sequentialActionId"], 2);
  const auto& event = json["payload"]["Event"];
  EXPECT_EQ(event["EventDataType"], "ValidSwipeStartEvent");
  EXPECT_EQ(event["SequentialId"], 2);
  EXPECT_EQ(event["MapIndex"]["x"], 3);
  EXPECT_EQ(event["Direction"]["y"], -1);

  // Read back as the rival does.
  const auto relayed = ReadTopic<level::PVPPlayerActionMessagePayload>(json.dump());
  // The move is held through a base pointer. The cast gives null if the reader built another
  // class, hence the assertion before it is used.
  auto back = std::dynamic_pointer_cast<level::ValidSwipeStartEvent>(relayed.Payload.Event);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->MapIndex, (level::GridCell{3, 4}));
  EXPECT_EQ(relayed.SequentialActionId, 2);

  // A move of another class reads as no move; a malformed one is refused.
  EXPECT_FALSE(
      ReadTopic<level::PVPPlayerActionMessagePayload>(
          R"({"turnId": "t", "payload": {"Event": {"EventDataType": "BoosterClickEvent"}}})")
          .Payload.Event);
  EXPECT_THROW(ReadTopic<level::PVPPlayerActionMessagePayload>(
                   R"({"payload": {"Event": {"EventDataType": "ValidSwipeStartEvent",
                                             "MapIndex": {"x": "far"}}}})"),
               net::DtoFormatterException);
  // The event must be an object. A bare number is refused, unlike the unknown class above, which
  // merely reads as no move.
  EXPECT_THROW(ReadTopic<level::PVPPlayerActionMessagePayload>(R"({"payload": {"Event": 5}})"),
               net::DtoFormatterException);
}

TEST(PVPRecords, ASubmissionKeepsItsScoresInOrder) {
  PVPSubmitTurnParameters parameters;
  parameters.TurnId = "t-9";
  parameters.TurnSubmission.Type = TurnSubmissionType::Regular;
  parameters.TurnSubmission.TotalScores.Insert("zed", 40);
  parameters.TurnSubmission.TotalScores.Insert("me", 55);
  parameters.TurnSubmission.PlayedActionsCount = 2;
  // The whole text is compared, so the order of the members and of the scores is checked as well:
  // "zed" was inserted first and must be written first.
  EXPECT_EQ(engine::json::Write(parameters).dump(),
            R"({"turnId":"t-9","submission":{"type":"REGULAR","totalScores":{"zed":40,"me":55},)"
            R"("playedActionsCount":2}})");
}

TEST(PVPRecords, MatchingStatusReadsAsANameOrANumber) {
  // The third row shows that letter case is ignored, and the last that an absent status means
  // PENDING.
  const struct {
    const char* json;
    MatchingStatus status;
  } kCases[] = {
      {R"({"matchingStatus": "OPPONENT_FOUND"})", MatchingStatus::OPPONENT_FOUND},
      {R"({"matchingStatus": 2})", MatchingStatus::NO_MATCHING_OPPONENTS},
      {R"({"matchingStatus": "already_matched"})", MatchingStatus::ALREADY_MATCHED},
      {R"({})", MatchingStatus::PENDING},
  };
  for (const auto& c : kCases) {
    StartMatchMakingResponse answer;
    engine::json::ReadText(c.json, answer);
    EXPECT_EQ(answer.MatchingStatus, c.status) << c.json;
  }
  CheckMatchMakingResponse answer;
  engine::json::ReadText(
      R"({"matchingStatus": "PENDING", "nextMatchCallDelayMs": 800, "matchmakingSessionId": "s"})",
      answer);
  EXPECT_EQ(answer.NextMatchCallDelayMs, 800);
  EXPECT_EQ(answer.MatchmakingSessionId, "s");
  EXPECT_EQ(answer.StatusCode, 0);  // set by the client, never read
}

}  // namespace
}  // namespace pvp

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <variant>

#include "battle/attacks/attack_events.h"
#include "battle/boosters/booster_component.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "core/game_mode_utils.h"
#include "level/boosters/booster_item.h"
#include "net/messaging/game/messaging_observers.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/engine/pvp_game_end_component.h"
#include "pvp/engine/pvp_match_fixture.h"
#include "pvp/engine/pvp_replay_components.h"

namespace pvp::testing {
namespace {

using level::GridCell;

constexpr std::string_view kPvpMatchLevel = "PvpLevel2";
constexpr int32_t kPvpMatchSeed = 1234;

/// A swap of neighbours on the current stage that lines up `size` units, as (unit, direction).
std::optional<std::pair<GridCell, GridCell>> FindSwap(level::PVPLevelModel& level, size_t size) {
  for (int row = 0; row < level.Height(); ++row) {
    for (int column = 0; column < level.Width(); ++column) {
      level::Tile* from = level.GetTile(row, column);
      if (!from || from->Empty() || !from->CurrentItem->IsSwipeable()) continue;
      for (GridCell direction : {GridCell{1, 0}, GridCell{0, 1}}) {
        level::Tile* to =
            level.TryGetTile(level::Offset(level.IndexInStageMatrix(*from), direction));
        if (!to || to->Empty() || !to->CurrentItem->IsSwipeable()) continue;
        std::swap(from->CurrentItem, to->CurrentItem);
        size_t best = 0;
        for (level::Tile* tile : {from, to}) {
          best = std::max({best, battle::MatchUtils::GetMatchesHorizontally(*tile, level).size(),
                           battle::MatchUtils::GetMatchesVertically(*tile, level).size()});
        }
        std::swap(from->CurrentItem, to->CurrentItem);
        if (best == size) return std::make_pair(from->IndexInMatrix, direction);
      }
    }
  }
  return std::nullopt;
}

level::SwipeGesturedEvent Swipe(GridCell at, GridCell direction) {
  level::SwipeGesturedEvent swipe;
  swipe.MapIndex = at;
  swipe.Direction = direction;
  return swipe;
}

TEST(PVPTurns, AnIdleTurnTicksDownIsAnnouncedAsTimeUpAndIsSubmittedAsTimeout) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  auto ticks = client.World.Record<PVPTimerUpdated>();
  auto notices = client.World.Record<PVPTurnNotificationMessageEvent>();
  client.StartHeldMatch();
  EXPECT_TRUE(core::GameModeUtils::IsPVP);
  ASSERT_EQ(client.Data.Readies, std::vector<std::string>{"game-1"});
  client.World.Advance(2);
  ASSERT_FALSE(notices->empty());
  EXPECT_EQ(notices->front().Type, NotificationType::YourTurn);
  EXPECT_NE(notices->front().Message.find(" 1 "), std::string::npos);  // the round prefix
  EXPECT_FALSE(client.Hud.DarkOverlay);

  client.World.Advance(20);
  ASSERT_EQ(client.Data.Submissions.size(), 1u);
  const auto& submission = client.Data.Submissions[0];
  EXPECT_EQ(submission.TurnSubmission.Type, "TIMEOUT");
  EXPECT_EQ(submission.TurnSubmission.PlayedActionsCount, 0);
  ASSERT_EQ(submission.TurnSubmission.TotalScores.Size(), 2u);
  EXPECT_EQ(submission.TurnSubmission.TotalScores.begin()->first, "me");  // the local one first
  EXPECT_TRUE(
      std::any_of(notices->begin(), notices->end(), [](const auto& n) { return n.IsTimeUp; }));
  // The timer ticked all the way down on the local side, through its last quarter.
  ASSERT_GT(ticks->size(), 100u);
  EXPECT_TRUE(
      std::all_of(ticks->begin(), ticks->end(), [](const auto& t) { return t.TimerRatio >= 0; }));
  EXPECT_TRUE(std::any_of(ticks->begin(), ticks->end(),
                          [](const auto& t) { return t.TimerRatio > 0 && t.TimerRatio <= 0.25f; }));
  for (size_t i = 1; i < ticks->size(); ++i) {
    ASSERT_LE((*ticks)[i].TimerRatio, (*ticks)[i - 1].TimerRatio) << i;
  }
}

TEST(PVPTurns, ARivalNotReadyThreeSecondsAfterOurReadyShowsAsGoneUntilTheGameStarts) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.AutoSwitch = false;
  client.Machine.Start(client.Level.get());
  client.World.SendStart();
  client.World.Advance(2.9);
  ASSERT_EQ(client.Data.Readies, std::vector<std::string>{"game-1"});
  EXPECT_FALSE(client.Game->RemotePlayer->IsDisconnected);
  client.World.Advance(0.5);
  EXPECT_TRUE(client.Game->RemotePlayer->IsDisconnected);
  client.SendGameStarted();
  EXPECT_FALSE(client.Game->RemotePlayer->IsDisconnected);
}

TEST(PVPTurns, AnOfflinePlayerSubmitsNothingUntilConnectedAgainExceptAgainstTheBot) {
  for (const bool botMatch : {false, true}) {
    SCOPED_TRACE(botMatch ? "bot match" : "online match");
    PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
    client.Settings.Settings()->IsBotGame = botMatch;
    client.StartHeldMatch();
    client.World.Advance(1);
    net::messaging::PVPMessagingServiceStatusChanged status;
    status.Status = net::messaging::MessagingClientState::Disconnected;
    client.World.Bus.SendEvent(status);
    EXPECT_TRUE(client.Game->LocalPlayer->IsDisconnected);
    // The turn runs out: offline, its submission is tried again and again, and never sent.
    client.World.Advance(24);
    EXPECT_EQ(client.Data.Submissions.size(), botMatch ? 1u : 0u);
    status.Status = net::messaging::MessagingClientState::Reconnected;
    client.World.Bus.SendEvent(status);
    client.World.Advance(1);
    ASSERT_EQ(client.Data.Submissions.size(), 1u);
    EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.Type, "TIMEOUT");
    EXPECT_FALSE(client.Game->LocalPlayer->IsDisconnected);
  }
}

TEST(PVPTurns, ANewTurnEndsTheLastTurnsTickLoop) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.StartHeldMatch();
  client.World.Advance(2);
  client.SwitchTurnTo("bot");
  client.World.Advance(2);
  client.SwitchTurnTo("me");
  client.World.Advance(2);
  // One loop ticks, once a step: the two turns before left none behind.
  auto ticks = client.World.Record<PVPTimerUpdated>();
  client.World.Advance(1);
  EXPECT_GE(ticks->size(), static_cast<size_t>(engine::kStepsPerSecond) - 2);
  EXPECT_LE(ticks->size(), static_cast<size_t>(engine::kStepsPerSecond) + 1);
  EXPECT_TRUE(
      std::all_of(ticks->begin(), ticks->end(), [](const auto& t) { return t.TimerRatio > 0; }));
}

TEST(PVPTurns, TheTurnTimerRunsOnTheGameClockWhateverTheDeviceClockDoes) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  // Windowless play on a sped-up clock: the device's time hardly moves.
  player_data::NtpClient::SetDeviceClock([] { return engine::DateTime::FromParts(2026, 1, 1); });
  client.StartHeldMatch();
  client.World.Advance(19);
  EXPECT_TRUE(client.Data.Submissions.empty());
  client.World.Advance(3);
  ASSERT_EQ(client.Data.Submissions.size(), 1u);
  EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.Type, "TIMEOUT");
}

TEST(PVPTurns, InAWindowTheMatchRunsOnTheSynchronisedClockThoughTheLoopFallsBehind) {
  // Slow frames: the loop's fixed steps cover half of the time that passes.
  engine::DateTime now = engine::DateTime::FromParts(2026, 1, 1);
  MatchRules rules;
  rules.Clock = MatchClock::Synchronised;
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed, rules);
  player_data::NtpClient::SetDeviceClock([&now] { return now; });
  const auto play = [&](double seconds) {
    for (int slice = 0; slice < static_cast<int>(seconds * 10 + 0.5); ++slice) {
      now = now + engine::TimeSpan::FromMilliseconds(100);
      client.World.Advance(0.05);
    }
  };
  const auto timeLeft = [&] { return client.Machine.TurnTimer->TimeLeft().TotalSeconds(); };

  client.AutoSwitch = false;
  client.Machine.Start(client.Level.get());
  client.World.SendStart();
  play(2.8);
  ASSERT_EQ(client.Data.Readies, std::vector<std::string>{"game-1"});
  EXPECT_FALSE(client.Game->RemotePlayer->IsDisconnected);
  play(0.6);
  EXPECT_TRUE(client.Game->RemotePlayer->IsDisconnected);

  // The round's banner holds the timer, however long it shows.
  client.Hud.QueueEmpty = false;
  client.SendGameStarted();
  play(6);
  ASSERT_TRUE(client.Machine.TurnTimer);
  EXPECT_NEAR(timeLeft(), 20.0, 0.1);
  client.Hud.QueueEmpty = true;
  play(19);
  EXPECT_NEAR(timeLeft(), 1.0, 0.2);
  EXPECT_TRUE(client.Data.Submissions.empty());
  play(1.5);
  ASSERT_EQ(client.Data.Submissions.size(), 1u);
  EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.Type, "TIMEOUT");
}

TEST(PVPTurns, TheTimerStandsWhileABannerShowsAndWhileAMoveResolves) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.Hud.QueueEmpty = false;
  client.StartHeldMatch();
  client.World.Advance(5);
  ASSERT_TRUE(client.Machine.TurnTimer);
  EXPECT_NEAR(client.Machine.TurnTimer->TimeLeft().TotalSeconds(), 20.0, 0.05);

  client.Hud.QueueEmpty = true;
  client.World.Advance(2);
  const double before = client.Machine.TurnTimer->TimeLeft().TotalSeconds();
  EXPECT_NEAR(before, 18.0, 0.1);

  const auto swap = FindSwap(*client.Level, 3);
  ASSERT_TRUE(swap);
  std::vector<std::pair<battle::GameState, double>> atStateChanges;
  engine::Owner listener;
  client.World.Bus.Add<battle::GameStateChangedEvent>(
      listener, [&](battle::GameStateChangedEvent& e) {
        atStateChanges.emplace_back(e.State, client.Machine.TurnTimer->TimeLeft().TotalSeconds());
      });
  auto swipe = Swipe(swap->first, swap->second);
  client.World.Bus.SendEvent(swipe);
  const double startedAt = client.World.Scheduler.Seconds();
  client.World.Advance(4);
  // From the move's Match state to the turn machine's next run the time left did not move,
  // though the move took its time.
  const auto isState = [](battle::GameState state) {
    return [state](const auto& change) { return change.first == state; };
  };
  const auto match =
      std::find_if(atStateChanges.begin(), atStateChanges.end(), isState(battle::GameState::Match));
  ASSERT_NE(match, atStateChanges.end());
  const auto back =
      std::find_if(match, atStateChanges.end(), isState(battle::GameState::PVPGameLogic));
  ASSERT_NE(back, atStateChanges.end());
  EXPECT_NEAR(back->second, match->second, 0.05);
  EXPECT_GT(std::count_if(match, back, [](const auto&) { return true; }), 3);
  EXPECT_GT(client.World.Scheduler.Seconds() - startedAt, 1.0);
  EXPECT_EQ(client.Game->RemainingMoves, 1);
}

TEST(PVPTurns, AFourMatchEarnsOneExtraMove) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  auto extra = client.World.Record<PVPExtraMoveMessageEvent>();
  client.StartHeldMatch();
  client.World.Advance(2);
  const auto swap = FindSwap(*client.Level, 4);
  ASSERT_TRUE(swap) << "the first board has a swap that makes four";
  auto swipe = Swipe(swap->first, swap->second);
  client.World.Bus.SendEvent(swipe);
  client.World.Advance(5);
  EXPECT_EQ(extra->size(), 1u);
  EXPECT_EQ(client.Game->RemainingMoves, 2);  // one spent, one given back
}

TEST(PVPTurns, TheWaitingClientSubmitsAnIdleRivalTurnAfterItsGraceAndAgainForLateMoves) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.StartHeldMatch("bot");
  // The rival's 20 s run out; a second of grace follows before this client gives up on it.
  client.World.Advance(20.5);
  EXPECT_TRUE(client.Data.Submissions.empty());
  client.World.Advance(1.5);
  ASSERT_EQ(client.Data.Submissions.size(), 1u);
  EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.Type, "TIMEOUT");
  EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.PlayedActionsCount, 0);

  // The rival's move arrives late: it is played here too, and the turn is submitted again.
  const std::string board = client.BoardHash();
  const auto swap = FindSwap(*client.Level, 3);
  ASSERT_TRUE(swap);
  level::ValidSwipeStartEvent move;
  move.MapIndex = swap->first;
  move.Direction = swap->second;
  move.IsLocalEvent = false;
  move.SequentialId = 1;
  client.World.Bus.SendEvent(move);
  client.World.Advance(5);
  EXPECT_NE(client.BoardHash(), board);
  ASSERT_EQ(client.Data.Submissions.size(), 2u);
  EXPECT_EQ(client.Data.Submissions[1].TurnSubmission.Type, "TIMEOUT");
  EXPECT_EQ(client.Data.Submissions[1].TurnSubmission.PlayedActionsCount, 1);
  EXPECT_EQ(client.Data.Submissions[1].TurnId, client.Data.Submissions[0].TurnId);
}

TEST(PVPTurns, ABoardDoneBeforeTheServerEndsTheMatchSkipsItsTurnsUntilGameFinished) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  auto notices = client.World.Record<PVPTurnNotificationMessageEvent>();
  client.Start();
  client.SendGameStarted();
  client.World.Advance(1);
  // What the game end answers when the board reaches its end before GAME_FINISHED.
  PVPGameEndComponent::IsNoActions = true;
  client.World.Advance(1.5);
  EXPECT_TRUE(client.Data.Submissions.empty()) << "the skip is shown first";
  client.World.Advance(2);
  ASSERT_GE(client.Data.Submissions.size(), 1u);
  EXPECT_EQ(client.Data.Submissions[0].TurnSubmission.Type, "NO_ACTIONS");
  EXPECT_TRUE(std::any_of(notices->begin(), notices->end(), [](const auto& notice) {
    return notice.IsTimeUp && notice.Type == NotificationType::None;
  }));
  // Every turn is skipped so until the server's end, whose result is then shown.
  client.World.Advance(20);
  ASSERT_EQ(client.Data.Submissions.size(), 4u);  // two rounds of two turns
  for (const auto& submission : client.Data.Submissions) {
    EXPECT_EQ(submission.TurnSubmission.Type, "NO_ACTIONS");
  }
  EXPECT_EQ(client.Hud.Exits, 1);
  EXPECT_FALSE(PVPGameEndComponent::IsNoActions);
}

TEST(PVPReplay, TheRivalsMalformedOrIllegalMovesAreSkippedAndBreakNothing) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.StartHeldMatch("bot");
  client.World.Advance(2);
  EXPECT_TRUE(client.Hud.DarkOverlay);
  const std::string board = client.BoardHash();

  int32_t number = 0;
  const auto relaySwipe = [&](GridCell at, GridCell direction) {
    level::ValidSwipeStartEvent move;
    move.MapIndex = at;
    move.Direction = direction;
    move.IsLocalEvent = false;
    move.SequentialId = ++number;
    client.World.Bus.SendEvent(move);
  };
  const auto relayBooster = [&](std::shared_ptr<level::BoosterItem> item,
                                std::vector<GridCell> cells) {
    level::PVPBoosterStartedUsingEvent use;
    use.BoosterItem = std::move(item);
    use.TilePositions = std::move(cells);
    use.IsLocalEvent = false;
    use.SequentialId = ++number;
    client.World.Bus.SendEvent(use);
  };
  relaySwipe({99, -4}, {1, 0});  // off the board
  relaySwipe({2, 2}, {3, 0});    // no single step
  relaySwipe({2, 2}, {1, 1});    // diagonal
  relayBooster(level::BoosterFactory::Create(level::BoosterType::LeaderGang),
               {{2, 2}});  // not equipped
  relayBooster(level::BoosterFactory::Create(level::BoosterType::ArrowsRain), {{-5, 40}});
  relayBooster(nullptr, {{2, 2}});
  client.World.Advance(3);
  EXPECT_EQ(client.Game->CurrentTurnActionCount, number);
  EXPECT_TRUE(PVPActionsQueueHandlerComponent::Actions.empty());
  EXPECT_EQ(client.BoardHash(), board);
  EXPECT_EQ(client.Game->RemainingMoves, 2);

  // A sound move after them still plays.
  const auto swap = FindSwap(*client.Level, 3);
  ASSERT_TRUE(swap);
  relaySwipe(swap->first, swap->second);
  client.World.Advance(4);
  EXPECT_NE(client.BoardHash(), board);
  EXPECT_EQ(client.Game->RemainingMoves, 1);
}

TEST(PVPReplay, MovesReplayInTheirOrderAndOnceEach) {
  PVPClient client("me", kPvpMatchLevel, kPvpMatchSeed);
  client.StartHeldMatch("bot");
  client.World.Advance(2);
  auto replayed = client.World.Record<level::SwipeGesturedEvent>();
  const auto relay = [&](int32_t number, GridCell at) {
    level::ValidSwipeStartEvent move;
    move.MapIndex = at;
    move.Direction = {1, 0};
    move.IsLocalEvent = false;
    move.SequentialId = number;
    client.World.Bus.SendEvent(move);
  };
  relay(2, {5, 5});
  client.World.Advance(1);
  EXPECT_TRUE(replayed->empty());  // the first has not come yet
  relay(1, {4, 4});
  relay(1, {4, 4});  // a repeat
  client.World.Advance(8);
  ASSERT_EQ(replayed->size(), 2u);
  EXPECT_EQ((*replayed)[0].MapIndex, (GridCell{4, 4}));
  EXPECT_EQ((*replayed)[1].MapIndex, (GridCell{5, 5}));
}

/// A move as the rival's client relays it: a swipe or a booster use.
using Relayed = std::variant<level::ValidSwipeStartEvent, level::PVPBoosterStartedUsingEvent>;

/// Plays a whole match on one client. Its own moves follow the hint; the rival's come from
/// `rivalMoves` (turn by turn) or, when empty, follow the hint on this board too. Returns the
/// moves this client made itself and the ones it replayed, turn by turn.
struct PlayedMoves {
  std::vector<std::vector<Relayed>> Own;
  std::vector<std::vector<level::ValidSwipeStartEvent>> Rival;
  /// Every figure struck, in order, as (size, cell of its centre): where its combo strikes from.
  std::vector<std::pair<int, GridCell>> Figures;
};

/// How a client plays: its own turns by the autoplay (as a windowless rival and the sides of a
/// duel do) or by touches, and how many clock steps each of its frames takes.
struct PlayStyle {
  bool AutoplaysOwnTurns = false;
  int StepsPerFrame = 1;
};

/// Hands the rival's move `number` of its turn to the client, as its messaging observer does.
void Relay(PVPClient& client, const Relayed& move, int32_t number) {
  std::visit(
      [&](const auto& made) {
        auto copy = made;
        copy.IsLocalEvent = false;
        copy.SequentialId = number;
        if constexpr (std::is_same_v<std::decay_t<decltype(made)>,
                                     level::PVPBoosterStartedUsingEvent>) {
          // The relayed item carries its kind alone.
          copy.BoosterItem = level::BoosterFactory::Create(made.BoosterItem->Type());
        }
        client.World.Bus.SendEvent(copy);
      },
      move);
}

/// The booster bar's confirmation as the game's: the item's use goes out with the cells that
/// the booster picked on the board of the player whose turn it is; no stock is spent.
struct BoardBoosters : battle::IBoostersController {
  explicit BoardBoosters(PVPClient& client) : Client(client) {}
  void ConfirmBoosterUse(std::shared_ptr<level::BoosterItem> item) override {
    battle::SendBoosterConfirmation(
        Client.World.Bus, Client.Level->TemporaryDataContainer().BoosterSelectedTiles, item);
  }
  PVPClient& Client;
};

PlayedMoves PlayMatch(PVPClient& client, const PlayedMoves* script, PlayStyle style = {}) {
  PlayedMoves played;
  BoardBoosters boosters(client);
  battle::BattleServicesScope boosterBar{battle::BattleServices{.Boosters = &boosters}};
  PVPAutoPlayComponent::PlaysOwnTurns = style.AutoplaysOwnTurns;
  engine::Owner listener;
  // A turn starts when its id first shows. The switch may come in the middle of the clock steps
  // that a move is given here, and an autoplay may move at once in its new turn: each move is
  // filed under the turn it was made in, whenever this loop gets to see the switch.
  int turn = -1;
  std::string lastTurnId;
  size_t ownIndex = 0;
  size_t rivalIndex = 0;
  const auto followTurn = [&] {
    if (client.Game->GameState.CurrentTurn.Id == lastTurnId) return;
    lastTurnId = client.Game->GameState.CurrentTurn.Id;
    ++turn;
    ownIndex = rivalIndex = 0;
    played.Own.emplace_back();
    played.Rival.emplace_back();
  };
  const auto rivalsTurn = [&] {
    return client.Game->GameState.CurrentTurn.ActivePlayerId != client.Game->LocalPlayer->UserId;
  };
  size_t ownMoves = 0;
  const auto ownMove = [&](Relayed move) {
    followTurn();
    played.Own.back().push_back(std::move(move));
    ++ownMoves;
  };
  client.World.Bus.Add<level::ValidSwipeStartEvent>(listener, [&](level::ValidSwipeStartEvent& e) {
    if (e.IsLocalEvent) ownMove(e);
  });
  client.World.Bus.Add<level::PVPBoosterStartedUsingEvent>(
      listener, [&](level::PVPBoosterStartedUsingEvent& e) {
        if (e.IsLocalEvent) ownMove(e);
      });
  // The rival's swaps that lined units up, and its booster uses.
  size_t rivalMoves = 0;
  client.World.Bus.Add<battle::PlayerSwipedEvent>(listener, [&](battle::PlayerSwipedEvent&) {
    if (rivalsTurn()) ++rivalMoves;
  });
  client.World.Bus.Add<battle::BoosterStartUsingEvent>(listener,
                                                       [&](battle::BoosterStartUsingEvent&) {
                                                         if (rivalsTurn()) ++rivalMoves;
                                                       });
  client.World.Bus.Add<battle::UnitMatchedEventData>(
      listener, [&](battle::UnitMatchedEventData& e) {
        played.Figures.emplace_back(e.Count,
                                    e.CenterTile ? e.CenterTile->IndexInMatrix : GridCell{-1, -1});
      });
  client.Start();
  client.SendGameStarted();
  for (int frame = 0; frame < 60 * 400 && client.Hud.Exits == 0; ++frame) {
    for (int step = 0; step < style.StepsPerFrame; ++step) client.World.Scheduler.Step();
    client.World.Scheduler.EndFrame();
    followTurn();
    const bool mine = !rivalsTurn();
    if (mine && style.AutoplaysOwnTurns) continue;
    if (!client.InPlayerAction() || client.Game->RemainingMoves < 1) continue;
    if (mine) {
      level::SwipeGesturedEvent swipe;
      if (script) {
        const auto& turnMoves = script->Rival.at(static_cast<size_t>(turn));
        if (ownIndex >= turnMoves.size()) continue;
        swipe = Swipe(turnMoves[ownIndex].MapIndex, turnMoves[ownIndex].Direction);
      } else {
        const level::TipElement tip = client.Level->TemporaryDataContainer().Tip;
        if (!tip.ElementMapIndex) continue;
        swipe = Swipe(
            {tip.ElementMapIndex->X - tip.Direction.X, tip.ElementMapIndex->Y - tip.Direction.Y},
            tip.Direction);
      }
      const size_t before = ownMoves;
      client.World.Bus.SendEvent(swipe);
      client.World.Advance(3);
      // A gesture the board did not take is made again.
      if (ownMoves > before) ++ownIndex;
    } else {
      if (!PVPActionsQueueHandlerComponent::Actions.empty() ||
          client.Game->CurrentTurnActionCount != static_cast<int32_t>(rivalIndex)) {
        continue;
      }
      if (script) {
        const auto& turnMoves = script->Own.at(static_cast<size_t>(turn));
        if (rivalIndex >= turnMoves.size()) continue;
        const Relayed& move = turnMoves[rivalIndex++];
        Relay(client, move, static_cast<int32_t>(rivalIndex));
        continue;
      }
      const level::TipElement tip = client.Level->TemporaryDataContainer().Tip;
      if (!tip.ElementMapIndex) continue;
      level::ValidSwipeStartEvent move;
      move.MapIndex = {tip.ElementMapIndex->X - tip.Direction.X,
                       tip.ElementMapIndex->Y - tip.Direction.Y};
      move.Direction = tip.Direction;
      const size_t before = rivalMoves;
      const size_t at = played.Rival.size() - 1;
      Relay(client, move, static_cast<int32_t>(++rivalIndex));
      client.World.Advance(3);
      // A hint that no longer held was refused here; the rival's own client would not have
      // sent it.
      if (rivalMoves > before) played.Rival[at].push_back(move);
    }
  }
  PVPAutoPlayComponent::PlaysOwnTurns = false;
  return played;
}

/// Three rounds of three moves, against enemies that take a few matches to fall. A turn is long
/// enough for all the moves its extra moves bring (three seconds each here): a rival's move past
/// the end of the turn is taken in the grace, but its own client would have stopped.
const MatchRules kLongRules{.MovesPerTurn = 3,
                            .TurnDurationSec = 90,
                            .Rounds = 3,
                            .ExtraMoveThreshold = 4,
                            .EnemyHealth = 2000};

TEST(PVPLockStep, TwoClientsFedEachOthersMovesKeepBoardsScoresAndGaugesEqual) {
  PlayedMoves first;
  std::vector<std::string> firstHashes;
  {
    PVPClient me("me", kPvpMatchLevel, kPvpMatchSeed, kLongRules);
    first = PlayMatch(me, nullptr);
    EXPECT_EQ(me.Hud.Exits, 1) << "the match ran to its end";
    firstHashes = me.Hashes;
  }
  ASSERT_EQ(firstHashes.size(), 6u);  // three rounds of two turns
  size_t moves = 0;
  for (const auto& turn : first.Own) moves += turn.size();
  EXPECT_GE(moves, 2u);

  PVPClient bot("bot", kPvpMatchLevel, kPvpMatchSeed, kLongRules);
  PlayMatch(bot, &first);
  // Every turn ended by its moves, on both sides.
  for (const auto& submission : bot.Data.Submissions) {
    EXPECT_EQ(submission.TurnSubmission.Type, "REGULAR");
  }
  EXPECT_EQ(bot.Hud.Exits, 1);
  ASSERT_EQ(bot.Hashes.size(), firstHashes.size());
  for (size_t i = 0; i < firstHashes.size(); ++i) {
    EXPECT_EQ(bot.Hashes[i], firstHashes[i]) << "after turn " << i + 1;
  }
  // The match scored: the rules ran, not an idle board.
  EXPECT_NE(firstHashes.front(), firstHashes.back());
}

/// The bot match's figures: five rounds of two moves, units of attack 45, the game's own enemies;
/// `boosterSkus` equips players with a booster each.
MatchRules BotMatchRules(engine::OrderedMap<std::string, std::string> boosterSkus = {}) {
  return MatchRules{.MovesPerTurn = 2,
                    .TurnDurationSec = 90,
                    .Rounds = 5,
                    .ExtraMoveThreshold = 4,
                    .ShippedFightingTables = true,
                    .CatAttack = 45,
                    .EnemyPoints = {{"Guardian", 5},
                                    {"PatrolEnemy", 5},
                                    {"Healer", 5},
                                    {"Shielder", 10},
                                    {"ShielderIceShaper", 10}},
                    .BoosterSkus = std::move(boosterSkus)};
}

/// The duel's case: one client's own turns are played by its autoplay (boosters and the colour
/// bomb too) at one clock step a frame, and the other client, at three steps a frame, replays
/// them as the rival's moves and plays its own turns by touch. Both boards, scores and gauges
/// must agree after every turn, on the game's own enemies and units of attack 45.
TEST(PVPLockStep, AnAutoplayedTurnReplaysAlikeWhateverTheFrameRate) {
  const MatchRules rules = BotMatchRules({{"me", "4500104"}, {"bot", "4500111"}});
  for (const int32_t seed : {1079376093, 7, 1234, 64}) {
    SCOPED_TRACE(seed);
    PlayedMoves first;
    std::vector<std::string> firstHashes;
    {
      PVPClient me("me", "PvpLevel3", seed, rules);
      first = PlayMatch(me, nullptr, {.AutoplaysOwnTurns = true, .StepsPerFrame = 1});
      EXPECT_EQ(me.Hud.Exits, 1) << "the match ran to its end";
      firstHashes = me.Hashes;
    }
    size_t swipes = 0;
    size_t boosters = 0;
    for (const auto& turn : first.Own) {
      for (const Relayed& move : turn) ++(move.index() == 0 ? swipes : boosters);
    }
    EXPECT_GE(swipes, 5u);
    EXPECT_GE(boosters, 1u) << "a full gauge was fired";

    PVPClient bot("bot", "PvpLevel3", seed, rules);
    const PlayedMoves second =
        PlayMatch(bot, &first, {.AutoplaysOwnTurns = false, .StepsPerFrame = 3});
    // The same figures, centred alike: a combo's extra units strike from the centre.
    EXPECT_EQ(second.Figures, first.Figures);
    ASSERT_EQ(bot.Hashes.size(), firstHashes.size());
    for (size_t i = 0; i < firstHashes.size(); ++i) {
      ASSERT_EQ(bot.Hashes[i], firstHashes[i]) << "after turn " << i + 1;
    }
  }
}

int EnemiesLeft(level::PVPLevelModel& level) {
  int enemies = 0;
  for (int row = 0; row < level.GHeight(); ++row) {
    for (int column = 0; column < level.GWidth(); ++column) {
      const level::Tile* tile = level.GetGeneralTile(row, column);
      if (tile && !tile->Empty() && tile->CurrentItem->IsEnemy()) ++enemies;
    }
  }
  return enemies;
}

TEST(PVPLevels, EveryShippedBoardOutlastsABotMatchAndScores) {
  for (const char* name :
       {"PvpLevel1", "PvpLevel2", "PvpLevel3", "PVP_Flooded_Highlands_Bracket5"}) {
    SCOPED_TRACE(name);
    // A seed whose cascades run long on these boards.
    PVPClient client("me", name, 7, BotMatchRules());
    PlayMatch(client, nullptr);
    EXPECT_EQ(client.Hud.Exits, 1) << "the match ran to its end";
    // Every turn was played by its moves: the board's goal was not met before the last round.
    ASSERT_EQ(client.Data.Submissions.size(), 10u);
    for (const auto& submission : client.Data.Submissions) {
      EXPECT_EQ(submission.TurnSubmission.Type, "REGULAR");
    }
    EXPECT_GT(EnemiesLeft(*client.Level), 0);
    EXPECT_GT(client.Level->ModelForPlayer("me").TemporaryDataContainer.ScoreCount, 0);
    EXPECT_GT(client.Level->ModelForPlayer("bot").TemporaryDataContainer.ScoreCount, 0);
  }
}

}  // namespace
}  // namespace pvp::testing

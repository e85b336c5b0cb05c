#pragma once

#include <memory>
#include <vector>

#include "battle/loop/state_component.h"
#include "level/pvp/relayed_events.h"
#include "pvp/engine/pvp_events.h"

namespace level {
class PVPLevelModel;
class Tile;
}  // namespace level

namespace pvp {

class PVPGameStateMachine;

/// Replays the rival's moves on this board, one per pass of the player's state, in the order
/// the rival made them (by their number in the turn), as the same swipe or booster click that a
/// touch here makes. Moves that arrive twice replay once; moves still queued at a turn switch
/// are dropped. The rival's input is outside input: a move whose cells lie off the board, whose
/// direction is no single step, or whose booster the rival cannot fire is skipped, counted and
/// logged, and breaks nothing.
class PVPActionsQueueHandlerComponent final : public battle::BaseComponent {
 public:
  explicit PVPActionsQueueHandlerComponent(PVPGameStateMachine& stateMachine);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// The rival's moves not replayed yet; one list for the match (a new component empties it).
  static inline std::vector<std::shared_ptr<core::EventData>> Actions;

 private:
  void OnSwipe(level::ValidSwipeStartEvent& event);
  void OnBooster(level::PVPBoosterStartedUsingEvent& event);
  void ClearQueue(PVPTurnSwitchedEvent& event);
  bool IsPlayable(const core::EventData& action) const;

  PVPGameStateMachine& _stateMachine;
};

/// Plays the rival's turns of a bot or scripted match on this device: after a human-like
/// thinking time it fires a full gauge's item (the colour bomb first) or makes the hinted swap.
/// Its moves are local moves, which the observer posts to the simulated server. The player's
/// input is blocked while it plays.
class PVPAutoPlayComponent final : public battle::BaseComponent {
 public:
  PVPAutoPlayComponent(PVPGameStateMachine& stateMachine, level::PVPLevelModel& levelModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  bool IsAutoPlaying() const { return _isAutoPlaying; }

  /// This device's own turns are played the same way: a windowless rival, or a side of a duel
  /// between two game processes. Off in a player's game. Its own swaps are then swipes, played
  /// by the swipe component as a touch's, as the rival's board replays them. Playing its own
  /// turns, it starts its first colour bomb of a match once and takes it back, as a player who
  /// thinks twice, before it fires it: a bomb given up must leave both boards as they were.
  static inline bool PlaysOwnTurns = false;

  /// The thinking time in milliseconds for a draw of `seconds` with `timeLeftSeconds` whole
  /// seconds of turn left: 80 % of the smaller of the draw and the time left less one second.
  static int WaitMilliseconds(int seconds, int timeLeftSeconds);

 private:
  void OnPVPTurnSwitched(PVPTurnSwitchedEvent& event);
  void OnTimerPausedEventTriggered(PVPTimerPausedEvent& event);
  void StartAutoPlaying();
  void StopAutoPlaying();
  engine::Task<> MakeAutoPlayMove();
  engine::Task<> WaitTime(int minSeconds, int maxSeconds);
  void FireItem(std::shared_ptr<level::BoosterItem> item);
  /// Starts the colour bomb's selection and cancels it again.
  engine::Task<> StartAndCancel(std::shared_ptr<level::BoosterItem> item);
  void MoveTile(const level::Tile& tile, const level::Tile& towards);

  PVPGameStateMachine& _stateMachine;
  level::PVPLevelModel& _levelModel;
  bool _isOpponentABot = false;
  bool _isAutoPlaying = false;
  bool _followsTurns = false;
  bool _hasCancelledColorBomb = false;
};

}  // namespace pvp

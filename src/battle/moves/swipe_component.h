#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "battle/loop/game_state_machine_interface.h"
#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"
#include "level/pvp/relayed_events.h"

namespace level {
class PVPTurnSwitchedEvent;
}

namespace battle {

class GameStateChangedEvent;
class SelectingTargetEvent;

/// The player's move: a swipe of a unit towards a neighbour. One gesture at a time is taken;
/// the swap is checked (walls, gaps, blocked tiles, barricades, unswipeable items), the units
/// exchanged in the model and slid over. A swap that lines up three or more is the move: the
/// state goes to Match and `PlayerSwipedEvent` spends one move. Any other slides back and costs
/// nothing. A valid local swipe is also sent as `ValidSwipeStartEvent` for the PVP rival, whose
/// moves come back as non-local gestures.
class SwipeComponent : public BaseComponent {
 public:
  /// Seconds each unit takes to slide one cell.
  static constexpr float IterationTime = 0.2f;

  SwipeComponent(level::IStageMap& stageMap, IGameStateMachine& stateMachine);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  bool CanSwipe(const level::MapElement* moving, level::GridCell direction,
                const level::Tile* target, bool isLocal) const;
  /// Checks the swap from the gesture's tile and, when allowed, exchanges the two items.
  bool CheckSwap(level::GridCell direction, bool isLocal);
  /// Decides the exchanged swap: the move, or the way back.
  engine::Task<> DoSwap(level::GridCell direction);

 private:
  void SwipeGestured(level::SwipeGesturedEvent& event);
  void SelectingTargetChanged(SelectingTargetEvent& event);
  void OnTurnSwitched(level::PVPTurnSwitchedEvent& event);
  void OnStateChanged(GameStateChangedEvent& event);
  /// Whether a gesture that comes while the component is not alive is kept for its next run.
  bool TakesGestureBetweenRuns() const;
  void MoveTile(const level::Tile& tile, glm::vec2 position);
  /// False in PVP while it is the local player's turn and its moves are spent: a gesture taken
  /// after the last move of the turn is dropped.
  bool HasMoveLeftInOwnTurn() const;

  level::IStageMap& _stageMap;
  IGameStateMachine& _stateMachine;
  level::Tile* _swipedFrom = nullptr;
  level::Tile* _swipedTo = nullptr;
  bool _isSwiping = false;
  std::optional<level::SwipeGesturedEvent> _lastSwipeGesture;
  bool _isPlayerTurn = true;
  bool _isSelectingBooster = false;
  /// The state the battle announced last (it is announced as it starts).
  std::optional<GameState> _announcedState;
};

/// Pointer gestures as board directions.
struct SwipeUtils {
  /// Screen units a drag must exceed to be a swipe.
  static constexpr float SWIPE_DISTANCE = 100.0f;
  /// Left, right, up (0, +1) or down; zero for a drag not longer than SWIPE_DISTANCE. A diagonal
  /// drag is vertical.
  static level::GridCell GetSwipedDirection(glm::vec2 start, glm::vec2 end);
};

}  // namespace battle

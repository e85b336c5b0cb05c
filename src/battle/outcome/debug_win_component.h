#pragma once

#include "battle/loop/state_component.h"

namespace level {
class LevelModel;
}

namespace battle {

class DebugWinEvent;

/// The developer's win, in the player's turn: after a DebugWinEvent the turn ends in the Win
/// state, goals met or not, with at least the score of the first star, so that the level counts
/// as passed. Nothing in play sends the event.
class DebugWinComponent : public BaseComponent {
 public:
  explicit DebugWinComponent(level::LevelModel& levelModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnDebugWin(DebugWinEvent& event);

  level::LevelModel& _levelModel;
  bool _winRequested = false;
};

}  // namespace battle

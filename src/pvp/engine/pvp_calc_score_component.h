#pragma once

#include <string>

#include "battle/loop/state_component.h"
#include "level/elements/element_events.h"

namespace level {
class PVPLevelModel;
}

namespace pvp {

class PVPGameStateMachine;

/// A match's scores: every enemy killed during a player's turn adds its kind's points (the
/// game configuration's table, whose names are matched ignoring case) to that player's score at
/// once; a trail flies from the enemy to the player's score field and the new total is
/// announced 800 ms later. Both clients reach the same totals from the same moves.
class PVPCalcScoreComponent final : public battle::BaseComponent {
 public:
  static constexpr int kAnnounceDelayMilliseconds = 800;
  static constexpr float kTrailSeconds = 0.6f;

  PVPCalcScoreComponent(level::PVPLevelModel& levelModel, PVPGameStateMachine& stateMachine);

  void UnSubscribe() override;
  /// The points of an element kind in the running game's table; none for an unlisted kind.
  std::optional<int> PointsFor(std::string_view typeName) const;

 private:
  void OnKillElement(level::KillElementEvent& event);
  engine::Task<> ScoreKill(level::KillElementEvent event, int points);
  void InstanciateScoreParticles(const level::KillElementEvent& event);
  void UpdateScore();

  level::PVPLevelModel& _levelModel;
  PVPGameStateMachine& _stateMachine;
};

}  // namespace pvp

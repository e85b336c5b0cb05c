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
/// announced 800 ms later. Both clients reach the same totals from the same moves. The other
/// outcomes of a move (hits, damage, destroyed overlays, zones and barricades, bosses, booster
/// uses, matched units) score nothing but go to the client log, so that a disputed total can be
/// traced.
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
  /// Writes an event that scores nothing to the client log.
  template <class E>
  void LogAction(E& event);
  template <class E>
  void Follow();
  template <class E>
  void Unfollow();
  engine::Task<> ScoreKill(level::KillElementEvent event, int points);
  void InstanciateScoreParticles(const level::KillElementEvent& event);
  void UpdateScore();

  level::PVPLevelModel& _levelModel;
  PVPGameStateMachine& _stateMachine;
};

}  // namespace pvp

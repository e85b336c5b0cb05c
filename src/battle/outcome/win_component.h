#pragma once

#include "battle/loop/state_component.h"
#include "core/awaiter.h"

namespace core {
class RestartMessage;
}
namespace level {
class LevelModel;
class IRandom;
class ThiefElement;
struct ThiefSkipData;
}  // namespace level

namespace battle {

/// The last step of a won single-player level, third in the Win state. Waits until nothing on the
/// board can fall any more (asking for Fall meanwhile), then pays once: the units' experience,
/// the thief's hits as gold on top of the coins of the new stars, the score of a skipped thief
/// phase; then publishes ThiefHitsCounted, GameEnded and ThiefGoldUpdated and holds the battle in
/// the Win state until the player restarts or leaves the level.
class WinComponent : public BaseComponent {
 public:
  /// Score points of each move left when the thief phase is skipped.
  static constexpr int kPointsPerMove = 13;
  /// The matched-tile count is capped at this when it meets the skip table.
  static constexpr int kMaxMatchedTiles = 18;

  explicit WinComponent(level::LevelModel& levelModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// The score and hits of a skipped thief phase, from the global economy's skip table: two
  /// draws of 1 to 100 from the general generator, both made on every call.
  void CalcSkipThief(level::ThiefElement& thief);
  /// The rule of CalcSkipThief on a given table and generator.
  void CalcSkipThief(level::ThiefElement& thief, const level::ThiefSkipData& table,
                     level::IRandom& random);

 private:
  void OnRestart(core::RestartMessage& message);

  level::LevelModel& _levelModel;
  core::Awaiter<> _awaiter;
  bool _waitingForLeave = false;
};

}  // namespace battle

#pragma once

#include <memory>
#include <vector>

#include "battle/bosses/boss_component.h"
#include "core/awaiter.h"

namespace level {
class KillBossEvent;
class MapElement;
}  // namespace level

namespace battle {

/// The reanimator lays traps on the units of its pattern tiles, in alternating patterns: the
/// first on its first turn, the next on its fifth and then every fifth. Killed the first time,
/// it lies dead (its traps gone) until the next Fall state, where the rebirth component raises
/// it with multiplied health and a stronger pattern set. Draws no random numbers.
class BossReanimatorComponent : public BossComponent {
 public:
  static constexpr int Timer = 300;
  static constexpr int BossPatternMoves = 5;
  static constexpr int RebirthStartPatternNumber = 2;
  static constexpr int kWaveMilliseconds = 900;

  explicit BossReanimatorComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossReanimator; }
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

  /// The pattern after `current` in the rebirth state; throws std::runtime_error for a state
  /// other than the two.
  static int NextPatternNumber(level::BossReanimator::BossReanimatorState state, int current);
  static int TrapTier(level::BossReanimator::BossReanimatorState state);

 protected:
  using SharedAwaiter = std::shared_ptr<core::Awaiter<>>;

  engine::Task<> BuildPattern(std::shared_ptr<level::BossReanimator> boss, int pattern,
                              SharedAwaiter awaiter);
  engine::Task<> ResetBossPattern(std::shared_ptr<level::BossReanimator> boss,
                                  SharedAwaiter awaiter);
  void MakeTrap(int bossId, const std::shared_ptr<level::MapElement>& item, int tier,
                level::GridCell cell);
  void OnBossKilled(level::KillBossEvent& event);

  engine::OrderedMap<level::BossPatternZone*, level::Tile*> _patternTiles;
  engine::OrderedMap<int, int> _turnsByBoss;
  engine::OrderedMap<int, std::vector<std::shared_ptr<level::MapElement>>> _trapsByBoss;
  std::vector<std::shared_ptr<level::BossReanimator>> _bossesToRebirth;
};

/// Last in the Fall state: raises the reanimators killed in the Match state before it.
class BossReanimatorRebirthComponent : public BossReanimatorComponent {
 public:
  static constexpr int kRiseMilliseconds = 1000;

  using BossReanimatorComponent::BossReanimatorComponent;
  bool IsUsingOnTile(level::Tile&) override { return true; }
  engine::Task<> Attack(BossMap) override { return engine::CompletedTask(); }
  engine::Task<> EndRun() override;
};

}  // namespace battle

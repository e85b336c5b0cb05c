#pragma once

#include <vector>

#include "battle/bosses/boss_component.h"

namespace level {
class KillElementEvent;
}

namespace battle {

class StageChangeEvent;

/// The mole lives in the tiles of its zone among its clones. Every third enemies' turn it and
/// its clones dive, and it surfaces on another free tile of its zone with fresh clones on random
/// tiles of the zone. When the mole dies its clones vanish a second later.
class BossMoleComponent : public BossComponent {
 public:
  static constexpr int TurnsForShuffle = 3;
  static constexpr int CloneHideDuration = 633;
  static constexpr int CloneShowDuration = 1033;
  static constexpr int kCloneRemovalDelay = 1000;

  explicit BossMoleComponent(level::IStageMap& stageMap);
  level::ElementType BossType() const override { return level::ElementType::BossMole; }
  /// Also lists each mole's zone tiles, in scan order.
  void PrepareStageBoss() override;
  engine::Task<> Attack(BossMap bosses) override;
  void UnSubscribe() override;

 protected:
  void OnSetUp() override;

 private:
  void ShuffleBossClones(const level::BossMole& mole);
  void OnKillElement(level::KillElementEvent& event);
  void OnStageChange(StageChangeEvent& event);
  engine::Task<> RemoveClonesLater(int bossId);

  engine::OrderedMap<int, std::vector<level::Tile*>> _zoneTilesById;
  engine::OrderedMap<int, int> _turnsByBoss;
};

}  // namespace battle

#pragma once

#include <memory>

#include "engine/container.h"

namespace level {
class BoostersSpriteResolver;
class MissionSpriteResolver;
}  // namespace level

namespace tutorial {
class ThiefTutorial;
}

namespace app {

class BattleActiveEffects;
class BattlePiggy;
class BattleLevelsProgress;
class BattleTelemetry;
class BattleUserModel;

/// Hands the battle, the level model and the end of a level the game's services for the life of
/// the container: the bus, the economy, the player record and its units, the popups, the level
/// progress, the thief offers, the player's timed buffs, the piggy bank and the level's telemetry.
/// A service that does not exist yet stays unbound, and the battle then does without it.
class BattleBindings : public engine::IInitializable, public engine::IDisposable {
 public:
  explicit BattleBindings(engine::Container& services);
  ~BattleBindings() override;

  void Initialize() override;
  void Dispose() override;

 private:
  engine::Container& _services;
  BattleUserModel* _user = nullptr;
  std::unique_ptr<BattleLevelsProgress> _progress;
  std::unique_ptr<BattleTelemetry> _telemetry;
  std::unique_ptr<level::BoostersSpriteResolver> _boosterSprites;
  std::unique_ptr<level::MissionSpriteResolver> _missionSprites;
  std::unique_ptr<BattleActiveEffects> _buffs;
  std::unique_ptr<tutorial::ThiefTutorial> _thiefTutorial;
  std::unique_ptr<BattlePiggy> _piggy;
  bool _bound = false;
};

}  // namespace app

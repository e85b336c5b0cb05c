#pragma once

#include "battle/loop/state_component.h"
#include "core/awaiter.h"

#include <memory>

namespace core {
class SlotsCloseEvent;
}
namespace level {
class LevelModel;
}

namespace battle {

/// Last in the Start state of a single-player level: hands the level to the level-start slot
/// machine and holds the battle until the machine is closed (at once when it offers no spin).
/// Clears the player's booster counts when the battle is built and again when it ends.
class SlotsComponent : public BaseComponent {
 public:
  explicit SlotsComponent(level::LevelModel& levelModel);

  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnSlotsClose(core::SlotsCloseEvent& event);

  level::LevelModel& _levelModel;
  std::shared_ptr<core::Awaiter<>> _awaiter;
};

}  // namespace battle

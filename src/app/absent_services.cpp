#include "app/absent_services.h"

#include <spdlog/spdlog.h>

#include "engine/container.h"
#include "map/world/bonus_box_controller.h"

namespace app {
namespace {

/// The bonus wheel does not exist yet: a reached building's reward waits.
class AbsentBonusBoxRewards : public map::IBonusBoxRewardPresenter {
 public:
  engine::Task<> ShowBonusBoxReward(map::BonusBox& box, int) override {
    spdlog::info("The reward of building {} waits for the bonus wheel", box.Id);
    return engine::CompletedTask();
  }
};

}  // namespace

void BindAbsentServices(engine::Container& services) {
  services.Bind<map::IBonusBoxRewardPresenter, AbsentBonusBoxRewards>();
}

}  // namespace app

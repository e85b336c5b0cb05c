#include "app/absent_services.h"

#include <spdlog/spdlog.h>

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/tutorials/tutorial_controller.h"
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

/// The tutorials do not exist yet: the map behaves as for a player who skipped them, so showing
/// it still tells everyone (the back key among them) that the map is up.
class AbsentTutorials : public core::ITutorialController {
 public:
  explicit AbsentTutorials(core::EventAggregator& bus) : _bus(bus) {}
  void MapInit() override {}
  void MapShown() override { _bus.SendEvent(core::MapShownEvent{}); }

 private:
  core::EventAggregator& _bus;
};

}  // namespace

void BindAbsentServices(engine::Container& services) {
  services.Bind<map::IBonusBoxRewardPresenter, AbsentBonusBoxRewards>();
  services.Bind<core::ITutorialController, AbsentTutorials>([](engine::Container& container) {
    return std::make_unique<AbsentTutorials>(container.Resolve<core::EventAggregator>());
  });
}

}  // namespace app

#include "app/composition/bonus_wheel_bindings.h"

#include "app/composition/server_platform_adapters.h"
#include "bonuses/wheel/bonus_wheel_controller.h"
#include "bonuses/wheel/bonus_wheel_popup.h"
#include "bonuses/wheel/bonus_wheel_reward_presenter.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/node.h"
#include "map/world/bonus_box.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/map_controller.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/save/user_model.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/modules_common_util.h"
#include "wallet/segments_controller.h"

namespace app {
namespace {

/// A map building as the wheel sees it. The map's box controller owns the building for the
/// container's life, as long as the wheel can hold it.
class MapWheelBox : public bonuses::IWheelBonusBox {
 public:
  explicit MapWheelBox(map::BonusBox& box) : _box(box) {}
  int Id() const override { return _box.Id; }
  int LastLevelId() const override { return _box.LevelIds.empty() ? 0 : _box.LevelIds.back(); }
  int TotalGoal() const override { return _box.TotalGoal; }
  core::BonusBoxState State() const override { return _box.State(); }
  void SetState(core::BonusBoxState state) override { _box.State(state); }

 private:
  map::BonusBox& _box;
};

/// A reached building's reward is its wheel.
class MapBonusBoxRewards : public map::IBonusBoxRewardPresenter {
 public:
  explicit MapBonusBoxRewards(bonuses::BonusWheelRewardPresenter& presenter)
      : _presenter(presenter) {}
  engine::Task<> ShowBonusBoxReward(map::BonusBox& box, int totalStars) override {
    return _presenter.ShowBonusBoxReward(std::make_shared<MapWheelBox>(box), totalStars);
  }

 private:
  bonuses::BonusWheelRewardPresenter& _presenter;
};

/// Subscribes the controller to the store as soon as it exists, so that a golden spin bought in
/// an earlier run and delivered again at this start is heard before the map opens.
class WheelStoreListener : public engine::IInitializable {
 public:
  explicit WheelStoreListener(bonuses::BonusWheelController& controller)
      : _controller(controller) {}
  void Initialize() override { _controller.Init(); }

 private:
  bonuses::BonusWheelController& _controller;
};

}  // namespace

void BindBonusWheelServices(engine::Container& services) {
  using namespace bonuses;
  services.Bind<BonusWheelKIVService>([](engine::Container& container) {
    return std::make_unique<BonusWheelKIVService>(ServerPlatformOf(container));
  });
  services.Bind<IBonusWheelDataSource, BonusWheelKIVDataSource>([](engine::Container& container) {
    return std::make_unique<BonusWheelKIVDataSource>(
        container.Resolve<BonusWheelKIVService>(),
        container.Resolve<wallet::IPaymentPageService>());
  });
  services.BindWithInterfaces<BonusWheelController, core::ILaunchable>(
      [](engine::Container& container) {
        return std::make_unique<BonusWheelController>(
            container.Resolve<IBonusWheelDataSource>(),
            container.Resolve<wallet::SegmentsController>(), container.Resolve<store::IAPService>(),
            container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
            container.Resolve<player_data::UserModel>());
      });
  services.BindWithInterfaces<WheelStoreListener, engine::IInitializable>(
      [](engine::Container& container) {
        return std::make_unique<WheelStoreListener>(container.Resolve<BonusWheelController>());
      });
  services.Bind<BonusWheelRewardPresenter>([](engine::Container& container) {
    return std::make_unique<BonusWheelRewardPresenter>(container.Resolve<BonusWheelController>(),
                                                       container.Resolve<core::PopupManager>());
  });
  services.Bind<map::IBonusBoxRewardPresenter, MapBonusBoxRewards>(
      [](engine::Container& container) {
        return std::make_unique<MapBonusBoxRewards>(container.Resolve<BonusWheelRewardPresenter>());
      });
}

void AddBonusWheelPopup(engine::Node& root, engine::Container& services) {
  auto* controller = services.TryResolve<bonuses::BonusWheelController>();
  auto* resolver = services.TryResolve<rewards::RewardEntityResolver>();
  if (!controller || !resolver) return;
  auto& popup = root.AddChild<bonuses::BonusWheelPopup>(
      services.Resolve<core::PopupManager>(), *controller, *resolver,
      services.Resolve<core::EventAggregator>(), services.Resolve<player_data::UserModel>());
  // The map's music comes back when the wheel closes: that of the chapter the map shows.
  popup.SetChapterMusic([&services] {
    auto* loader = services.TryResolve<player_data::ChapterLoader>();
    return map::ChapterMusic(loader ? loader->CurrentMapChapter : 0);
  });
}

}  // namespace app

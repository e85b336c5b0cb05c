// The project's bindings as the game's start-up and tear-down reach them: which services run
// start-up work and in which order, and which are reached through their contracts. Nothing is
// made: only the bindings are read.
#include "app/composition/installers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/social/facebook_facade.h"
#include "core/launchables.h"
#include "engine/container.h"
#include "platform/store_billing.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "rewards/reward_handlers.h"

namespace app {
namespace {

std::vector<std::string> WithoutNamespaces(std::vector<std::string> names) {
  for (std::string& name : names) name = name.substr(name.rfind("::") + 2);
  return names;
}

class CompositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const engine::Installer& install : ProjectInstallers({})) install(services);
  }
  template <class Contract>
  bool Reaches(const std::string& name) {
    const std::vector<std::string> bound = WithoutNamespaces(services.BoundNames<Contract>());
    return std::find(bound.begin(), bound.end(), name) != bound.end();
  }

  engine::Container services;
};

TEST_F(CompositionTest, PreLaunchAndLaunchHooksRunInTheirFixedOrder) {
  EXPECT_EQ(WithoutNamespaces(services.BoundNames<core::IPreLaunchable>()),
            (std::vector<std::string>{"LevelsProgressController", "RateUsController",
                                      "ActiveEffectsManager"}));
  EXPECT_EQ(WithoutNamespaces(services.BoundNames<core::ILaunchable>()),
            (std::vector<std::string>{
                "PvpRewardProgressionController", "ShopController", "ShopPresenter",
                "TutorialController", "ChestDailyBonusController", "CumulativeBonusController",
                "PersonalOffersController", "InAppsController", "CouponsController",
                "BundlesController", "BonusWheelController", "InventoryServiceController",
                "UPSController", "EconomyServiceController", "PVPFtueManager"}));
}

TEST_F(CompositionTest, ContainerHooksReachExactlyTheServicesThatHaveWorkForThem) {
  struct Hooks {
    const char* service;
    bool initialise, tick, dispose;
  };
  const Hooks kServices[] = {
      {"EventAggregator", false, false, true},
      {"FacebookFacade", true, false, true},
      {"AppleFacade", true, false, true},
      // Made with the container, so that no product the catalogue announces goes unheard.
      {"IAPService", true, false, true},
      {"AuthenticationManager", true, false, true},
      {"AnalyticsManager", true, false, true},
      // The level results let go of their listeners when a relaunch tears the container down.
      {"LevelsProgressController", false, false, true},
      {"StageController", false, false, true},
      {"ShopController", true, false, true},
      {"ShopPresenter", false, false, true},
      {"BoostersController", true, false, true},
      {"TimeTicker", false, true, true},
      {"PersonalOffersController", true, false, true},
      {"InAppsController", true, false, true},
      // Made with the container: the link that opened the game is announced before start-up.
      {"CouponsController", true, false, false},
      {"BundlesController", true, false, true},
      {"InventoryServiceController", true, false, true},
      {"UPSController", true, false, true},
      {"EconomyServiceController", true, false, true},
      {"PVPBoostersShopManager", true, false, true},
      {"PVPFtueManager", false, false, true},
  };
  for (const Hooks& expected : kServices) {
    SCOPED_TRACE(expected.service);
    EXPECT_EQ(Reaches<engine::IInitializable>(expected.service), expected.initialise);
    EXPECT_EQ(Reaches<engine::ITickable>(expected.service), expected.tick);
    EXPECT_EQ(Reaches<engine::IDisposable>(expected.service), expected.dispose);
  }
}

TEST_F(CompositionTest, ServicesUsedThroughAContractAreBoundAsIt) {
  EXPECT_TRUE(services.HasBinding<pvp::IPVPGameService>());
  EXPECT_FALSE(services.HasBinding<pvp::PVPGameServiceKIV>());
  EXPECT_TRUE(services.HasBinding<pvp::IMessagingServiceWebSocketReporter>());
  EXPECT_TRUE(services.HasBinding<pvp::IPVPHealthStatusReporter>());
  EXPECT_FALSE(services.HasBinding<pvp::MessagingServiceWebSocketReporter>());
  EXPECT_TRUE(services.HasBinding<accounts::IFacebookListener>());
  EXPECT_TRUE(services.HasBinding<platform::billing::IStoreListener>());
}

TEST_F(CompositionTest, EveryRewardSourceHasItsHandlerBoundByClass) {
  // The slot machine's handler is bound too, though the reward model registers none for its type.
  EXPECT_TRUE(services.HasBinding<rewards::LevelRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::ScoreBonusRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::HourlyRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::QuestRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::ChapterProgressRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::SlotsRewardHandler>());
  EXPECT_TRUE(services.HasBinding<rewards::ActiveEffectsRewardHandler>());
}

}  // namespace
}  // namespace app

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

TEST_F(CompositionTest, ContainerHooksReachTheServicesThatHaveWorkForThem) {
  // The level results let go of their listeners when a relaunch tears the container down.
  EXPECT_TRUE(Reaches<engine::IDisposable>("LevelsProgressController"));
  // Coupons hear deep links from their making; the store purchases start with the catalogue.
  EXPECT_FALSE(Reaches<engine::IInitializable>("CouponsController"));
  EXPECT_FALSE(Reaches<engine::IDisposable>("CouponsController"));
  EXPECT_FALSE(Reaches<engine::IInitializable>("IAPService"));
  EXPECT_TRUE(Reaches<engine::IDisposable>("IAPService"));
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

}  // namespace
}  // namespace app

// The resets of the player record: unit upgrades (with the relaunch that makes every service
// read the reset record), tutorial progress and the sign-in history.
#include "devtools/clear_progress.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace devtools {
namespace {

// Each test changes the record through one user model and reads it back through a second, so what
// is checked is the saved state and not the first model's memory.
class ClearProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    user.Load();
  }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  // Declared first so that it is built before the user model and destroyed after it.
  player_data::testing::SaveFolder folder;
  core::EventAggregator bus;
  player_data::UserModel user;
};

TEST_F(ClearProgressTest, ClearingUnitUpgradesSavesAndRelaunches) {
  user.UpgradeUnit(level::ColorType::Color1);
  int relaunches = 0;
  engine::Owner listening;
  bus.Add<core::SoftRelaunchingEvent>(listening,
                                      std::function<void(core::SoftRelaunchingEvent&)>(
                                          [&relaunches](core::SoftRelaunchingEvent& event) {
                                            // These checks run only if the event arrives; the
                                            // count taken afterwards is what fails when it never
                                            // does.
                                            EXPECT_FALSE(event.SyncProfile);
                                            EXPECT_FALSE(event.LogoutAll);
                                            ++relaunches;
                                          }));
  // One upgrade moves the unit from tier 1 to 2. Without this check a failed upgrade would leave
  // tier 1, and the loop at the end would pass without any reset.
  ASSERT_EQ(user.GetUser().UnitsData->_unitLevels.at(level::ColorType::Color1).Tier, 2);
  ClearProgressUtil::ClearUnitUpgrades(user, bus);
  // No frame is stepped here, so the event has to be delivered before ClearUnitUpgrades returns,
  // and just once.
  EXPECT_EQ(relaunches, 1);
  // The relaunched game reads the emptied table back as every colour at its first tier.
  player_data::UserModel reread;
  reread.Load();
  ASSERT_TRUE(reread.GetUser().UnitsData);
  for (const auto& [color, unit] : reread.GetUser().UnitsData->_unitLevels) {
    EXPECT_EQ(unit.Tier, 1) << static_cast<int>(color);
  }
}

TEST_F(ClearProgressTest, TutorialProgressAndSignInHistoryAreForgotten) {
  // All three records are set first, since one never touched would read as false anyway and prove
  // nothing.
  user.AddPassedTutorialStage(3, 1);
  user.SetHasBeenHintedToLogin(true);
  user.SetHasBeenLoginWith(player_data::AuthVendor::Facebook, true);
  ClearProgressUtil::ClearTutorialProgress(user);
  ClearProgressUtil::ResetLoginHistory(user);
  player_data::UserModel reread;
  reread.Load();
  EXPECT_FALSE(reread.IsTutorialStagePassed(3));
  EXPECT_FALSE(reread.CheckHasBeenHintedToLogin());
  EXPECT_FALSE(reread.CheckHasBeenLoginWith(player_data::AuthVendor::Facebook));
}

}  // namespace
}  // namespace devtools

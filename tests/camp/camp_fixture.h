#pragma once
// The camp's tests share this: a windowless app with the popups, a player with six colours of
// 30 tiers (tier t costs 100 t coins and t stars and hits for 10 t) and boosters of five tiers,
// and the camp's services over them.

#include <gtest/gtest.h>

#include "camp/camp_controller.h"
#include "camp/camp_screen.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/global_economy.h"
#include "level/economy/meta_economies.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/rewards_fixture.h"
#include "wallet/wallet_fixture.h"

namespace camp::testing {

using level::BoosterType;
using level::ColorType;

constexpr int kTiers = 30;

/// The app first, so that its scheduler runs the screen.
struct WindowlessApp {
  core::testing::ScreenEnvironment environment;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

class CampFixture : public ::testing::Test,
                    public WindowlessApp,
                    public rewards::testing::RewardsFixture {
 protected:
  CampFixture() {
    player.Load();
    // Tier t of every colour costs 100 t coins and t stars; damage is 10 t.
    auto units = std::make_shared<level::UnitUpgradeEconomy>();
    for (int tier = 1; tier <= kTiers; ++tier) {
      level::ColorUpgradeData entry;
      entry._defaultData._moneyToUpgrade = 100 * tier;
      entry._defaultData._starsToUpgrade = tier;
      units->_data.push_back(entry);
    }
    economy.records["UnitUpgradeEconomy"] = units;
    auto global = std::make_shared<level::GlobalEconomy>();
    for (ColorType color : level::kUnitColors) {
      level::FriendlyDamageData damage;
      damage._color = color;
      for (int tier = 1; tier <= kTiers; ++tier) damage._damage.push_back(10 * tier);
      global->_fightingData._damageData.push_back(damage);
    }
    economy.records["GlobalEconomy"] = global;
    auto boosters = std::make_shared<level::BoosterUpgradeEconomy>();
    for (BoosterType type : player_data::UserBoosterUpgradeData::kUpgradables) {
      level::BoosterUpgradeData row;
      row.Type = type;
      for (int i = 0; i < 5; ++i) {
        row.Tiers.push_back({.VisualTier = 1 + i / 2,
                             .StarCost = 2 * i,
                             .UnlockLevel = 1000 + i,
                             .CoinCost = 50 * i,
                             .Power = 1.0f + 0.1f * i});
      }
      boosters->_data.push_back(row);
    }
    economy.records["BoosterUpgradeEconomy"] = boosters;
  }
  ~CampFixture() override {
    if (screen) {
      screen->Destroy();
      app.RunFrame();
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  void SetTier(ColorType color, int tier) {
    while (player.GetUserUnitsData().GetUnitTier(color) < tier) player.UpgradeUnit(color);
  }
  /// The player has passed up to `lastPassed`, and the camp shows again.
  void ReopenAfter(CampScreen& camp, int lastPassed) {
    player.SetLastPassedLevel(lastPassed);
    camp.Hide();
    Frames(1);
    popups.ShowPopupByType(core::PopupType::CampScreen);
    Frames(1);
  }
  CampScreen& OpenScreen() {
    screen = &app.Scenes().AddLoaded("Popups").Root().AddChild<CampScreen>(popups, services);
    Frames(1);
    popups.ShowPopupByType(core::PopupType::CampScreen);
    return *screen;
  }

  player_data::testing::SaveFolder saves;
  player_data::UserModel player{
      player_data::UserModelSettings{.Now = [this] { return now; }, .Economy = &economy}};
  CampController controller{player, popups, bus, wallet, economy};
  level::UnitSpriteResolver units{{}, player};
  level::BoostersSpriteResolver boosterSprites{{}, economy, player.GetBoosterUpgradeData()};
  int shopOpened = 0;
  CampServices services{.Controller = controller,
                        .User = player,
                        .Wallet = wallet,
                        .Economy = economy,
                        .Units = units,
                        .Boosters = boosterSprites,
                        .Popups = popups,
                        .OpenShop = [this] { ++shopOpened; }};
  CampScreen* screen = nullptr;
};

}  // namespace camp::testing

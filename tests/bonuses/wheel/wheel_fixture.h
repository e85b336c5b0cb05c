#pragma once

#include <memory>
#include <string>

#include "bonuses/wheel/bonus_wheel_controller.h"
#include "bonuses/wheel/bonus_wheel_popup.h"
#include "bonuses/wheel/bonus_wheel_reward_presenter.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "level/economy/global_economy.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "store/purchases/purchase_fixture.h"
#include "wallet/currencies_controller.h"
#include "wallet/wallet_fixture.h"

namespace bonuses::testing {

/// A building of the map as the wheel sees it.
class FakeBox : public IWheelBonusBox {
 public:
  explicit FakeBox(int id) : id(id) {}
  int Id() const override { return id; }
  int LastLevelId() const override { return 1010; }
  int TotalGoal() const override { return 5; }
  core::BonusBoxState State() const override { return state; }
  void SetState(core::BonusBoxState value) override { state = value; }
  int id;
  core::BonusBoxState state = core::BonusBoxState::Reached;
};

class NoPiggy : public rewards::IPiggyTiers {
 public:
  void AddTier(int) override {}
};

class NoEconomy : public level::IEconomySource {
 public:
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view) override {
    return nullptr;
  }
};

/// The app comes first, so that its scheduler is the one that runs the screens and the requests.
struct WheelApp {
  core::testing::ScreenEnvironment screen;
  engine::App app{{.Windowless = true}};
};

/// The wheel as the game composes it, over the real backend and the real purchase service on the
/// desktop store, with the map's popups standing in. `StartGame` and `KillGame` are a run of the
/// game; the backend and the store's pending purchases outlive them.
class WheelFixture : public WheelApp, public store::testing::PurchaseFixture {
 public:
  WheelFixture();
  ~WheelFixture();

  void StartGame();
  void KillGame();

  /// Runs frames until `done` holds or `seconds` of game time pass; answers whether it held.
  bool RunFrames(const std::function<bool()>& done, double seconds = 30);
  void RunSeconds(double seconds) {
    RunFrames([] { return false; }, seconds);
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    RunFrames([&] { return task.IsDone(); });
    return task.Result();
  }
  /// Fetches the golden spin's page, which registers its product, and waits for the store.
  void OpenGoldenPage();
  /// Opens the wheel of `box` as a tap on a reached building does.
  void OpenWheel(std::shared_ptr<FakeBox> box);
  /// Presses the spin button and waits for the flying rewards.
  bool Spin();
  /// The flying rewards end; the offer step follows.
  void CloseFlyingRewards();
  int Coins() const { return walletUser.coins; }
  int GoldenCount() const;

  player_data::testing::SaveFolder saves;
  player_data::UserModel user;
  wallet::testing::FakeSegments segments;
  wallet::testing::FakeUserModel walletUser;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  NoPiggy piggy;
  NoEconomy economy;
  core::FeatureUtils features{segments};
  rewards::ActiveEffectsManager buffs{bus, features, [] { return engine::DateTime::UtcNow(); },
                                      [] { return false; }};
  rewards::RewardEntityResolver resolver{wallet, piggy, buffs, economy};
  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  wallet::testing::RecordingPopup mapHud{core::PopupType::MapHUD};
  bool online = true;
  /// Runs when a purchase is confirmed, before the wheel hears of it.
  std::function<void()> beforeTheWheelHears;
  engine::Owner hooks;

  std::unique_ptr<BonusWheelKIVService> service;
  std::unique_ptr<BonusWheelKIVDataSource> source;
  std::unique_ptr<BonusWheelController> controller;
  std::unique_ptr<BonusWheelRewardPresenter> presenter;
  BonusWheelPopup* popup = nullptr;
};

}  // namespace bonuses::testing

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "level/economy/global_economy.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/rewards_fixture.h"
#include "wallet/currencies_controller.h"
#include "wallet/segments_controller.h"
#include "wallet/server_platform.h"
#include "wallet/wallet_fixture.h"

namespace bonuses::testing {

/// A session of a new player whose account is a day old (the server's clock is moved on), good
/// for a month of the server's time.
inline std::string AgedSession(net::testing::BackendProcess& backend, long long* userId = nullptr) {
  long long id = 0;
  backend.NewSession(&id);
  backend.Hook("clock?shiftSeconds=90000");
  const std::string body = backend.Hook("session?userId=" + std::to_string(id) + "&ttl=2592000");
  if (userId) *userId = id;
  const auto at = body.find("\"sessionToken\":\"") + 16;
  return body.substr(at, body.find('"', at) - at);
}

/// The app comes first, so that its scheduler is the one that runs everything.
struct WindowlessApp {
  core::testing::ScreenEnvironment screen;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

/// A windowless app over the real backend with a signed-in player, the wallet, the buffs and the
/// reward resolver over a player in memory, and recording stand-ins of the popups the bonuses
/// open.
struct BonusesWorld : WindowlessApp {
  BonusesWorld() {
    auto global = std::make_shared<level::GlobalEconomy>();
    global->_activeEffectConfigData = {{level::ActiveEffectType::BackupAttack, 1.0f},
                                       {level::ActiveEffectType::BoostedAttack, 1.5f},
                                       {level::ActiveEffectType::SplashAttack, 2.0f}};
    economy.records["GlobalEconomy"] = global;
    segments.active.insert(std::string(wallet::GameFeatures::ActiveEffects));
    for (auto* popup : {&wait, &message, &loading, &flying, &shop, &energyShop, &reward, &win}) {
      popups.RegisterPopup(*popup);
    }
  }

  /// Runs frames until `done` holds, or `seconds` of wall time pass; answers whether it held.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      app.RunFrame();
    }
    return true;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    if (!RunUntil([&] { return task.IsDone(); })) throw std::runtime_error("the task hung");
    if constexpr (std::is_void_v<T>) {
      task.Result();
    } else {
      return task.Result();
    }
  }

  net::testing::BackendProcess backend;
  std::string token = AgedSession(backend);
  std::shared_ptr<const wallet::IServerPlatform> platform =
      std::make_shared<wallet::ServerPlatform>(net::testing::MakeSessionService(token),
                                               std::make_shared<net::JsonDtoFormatter>(),
                                               backend.BaseUrl());
  rewards::testing::TempFolder folder;
  core::EventAggregator bus;
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  engine::DateTime now = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);
  rewards::ActiveEffectsManager buffs{bus, features, [this] { return now; }, [] { return false; },
                                      folder.path / "activeEffects.data"};
  wallet::testing::FakeUserModel user;
  wallet::CurrenciesLocalDataSource local{user};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  rewards::testing::FakePiggy piggy;
  rewards::testing::FakeEconomy economy;
  rewards::RewardEntityResolver resolver{wallet, piggy, buffs, economy};
  bool online = true;

  wallet::testing::RecordingPopup wait{core::PopupType::Wait};
  wallet::testing::RecordingPopup message{core::PopupType::Simple};
  wallet::testing::RecordingPopup loading{core::PopupType::Loading};
  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  wallet::testing::RecordingPopup shop{core::PopupType::ShopPopup};
  wallet::testing::RecordingPopup energyShop{core::PopupType::EnergyShop};
  wallet::testing::RecordingPopup reward{core::PopupType::Reward};
  wallet::testing::RecordingPopup win{core::PopupType::Win};
};

}  // namespace bonuses::testing

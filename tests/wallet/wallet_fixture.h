#pragma once

#include <functional>

#include <any>
#include <set>
#include <string>
#include <vector>

#include "core/features/feature_segments.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "core/recording_popup.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "wallet/server_platform.h"
#include "wallet/wallet_user_model.h"

namespace wallet::testing {

/// A player record in memory that counts its saves.
class FakeUserModel : public IWalletUserModel {
 public:
  int Coins() const override { return coins; }
  void SetCoins(int value) override { coins = value; }
  float Energy() const override { return energy; }
  void SetEnergy(float value) override { energy = value; }
  int Stars() const override { return stars; }
  void SetStars(int value) override { stars = value; }
  void SetMedals(int value) override {
    medals = value;
    ++medalWrites;
    Save();
  }
  void Save() override {
    ++saves;
    if (onSave) onSave();
  }
  engine::Signal<>& UnitUpgraded() override { return unitUpgraded; }
  engine::Signal<>& BoosterUpgraded() override { return boosterUpgraded; }

  int coins = 0;
  float energy = 0;
  int stars = 0;
  int medals = -1;
  int medalWrites = 0;
  int saves = 0;
  /// Called at each save, as a stop there would find the record.
  std::function<void()> onSave;
  engine::Signal<> unitUpgraded;
  engine::Signal<> boosterUpgraded;
};

/// Feature switches set by hand.
class FakeSegments : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view id) const override {
    return active.count(std::string(id)) != 0;
  }
  std::set<std::string> active;
};

using core::testing::RecordingPopup;

/// A backend, a signed-in player and the server platform over them.
struct PlatformFixture : net::testing::ClientFixture {
  std::shared_ptr<const IServerPlatform> platform = std::make_shared<ServerPlatform>(
      http, std::make_shared<net::JsonDtoFormatter>(), backend.BaseUrl());

  /// Runs the main loop for `seconds` of real time.
  void RunFor(double seconds) {
    net::testing::RunUntil(scheduler, [] { return false; }, seconds);
  }
};

}  // namespace wallet::testing

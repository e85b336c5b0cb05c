#pragma once

#include <map>
#include <memory>

#include <boost/describe/enum.hpp>

#include "core/features/feature_segments.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"
#include "level/economy/sku_data.h"
#include "wallet/wallet_user_model.h"

namespace wallet {

using level::RewardDataEntityTypes;

/// A store of currencies. Amounts are floats because energy regenerates in fractions.
class ICurrenciesDataSource {
 public:
  virtual ~ICurrenciesDataSource() = default;
  virtual float GetCurrency(RewardDataEntityTypes type) const = 0;
  virtual engine::Task<> SetCurrency(RewardDataEntityTypes type, float amount) = 0;
  virtual engine::Task<> RefreshCurrencies() = 0;
};

/// Coins, energy and stars in the player record, saved on every write. Other types read 0 and
/// are not written. Writes complete at once.
class CurrenciesLocalDataSource : public ICurrenciesDataSource {
 public:
  explicit CurrenciesLocalDataSource(IWalletUserModel& userModel) : _userModel(userModel) {}
  float GetCurrency(RewardDataEntityTypes type) const override;
  engine::Task<> SetCurrency(RewardDataEntityTypes type, float amount) override;
  /// Not supported: fails.
  engine::Task<> RefreshCurrencies() override;

 private:
  IWalletUserModel& _userModel;
};

/// The place of currencies on the server, not there yet: it logs and does nothing.
class CurrenciesKIVDataSource : public ICurrenciesDataSource {
 public:
  float GetCurrency(RewardDataEntityTypes type) const override;
  engine::Task<> SetCurrency(RewardDataEntityTypes type, float amount) override;
  engine::Task<> RefreshCurrencies() override;
};

/// Where a write goes, by the remote flags and two switches fixed at construction. With both
/// switches off every write lands in the local store exactly once.
class FeatureCurrencySetting : public engine::Owner {
 public:
  FeatureCurrencySetting(const core::IFeatureSegments& flags, ICurrenciesDataSource& local,
                         ICurrenciesDataSource& server, bool goodsRouterSwitch,
                         bool migrationSwitch);

  engine::Task<> SetCurrency(RewardDataEntityTypes type, float amount);
  float GetCurrency(RewardDataEntityTypes type) const { return _local.GetCurrency(type); }

 private:
  engine::Task<> UpdateCurrency_GoodsRouterEnabled(RewardDataEntityTypes type, float amount);
  engine::Task<> UpdateCurrency_GoodsRouterDisabled(RewardDataEntityTypes type, float amount);
  bool IsServerCurrency(RewardDataEntityTypes type) const;

  /// True: the server alone owns the currency and the client writes nothing.
  const bool _goodsRouterSwitch;
  /// True: a write also goes to the server store, before the local one.
  const bool _migrationSwitch;
  ICurrenciesDataSource& _local;
  ICurrenciesDataSource& _server;
  const core::IFeatureSegments& _flags;
};

/// The wallet of coins, energy and stars. It keeps no balance of its own: the player record
/// is the state. Medals are a server balance (EconomyServiceController).
///
/// There is no add or subtract: read with GetCurrency, compute the new whole value, write it.
/// A caller that flies a reward to a counter writes with fireCurrencyUpdate false and fires the
/// currency's event when the reward lands; popups that showed rewards call
/// ConsolidateAllCounters as they close.
class CurrenciesController : public engine::Owner {
 public:
  enum class FeatureType { Default = 0, ReadOnly = 1 };
  BOOST_DESCRIBE_NESTED_ENUM(FeatureType, Default, ReadOnly)

  CurrenciesController(const core::IFeatureSegments& flags, ICurrenciesDataSource& local,
                       ICurrenciesDataSource& server);

  /// Coins, energy or stars; 0 for any other type.
  float GetCurrency(RewardDataEntityTypes type) const;
  /// Stores `amount` (0 in place of a negative one). Completes when the store has written.
  engine::Task<> SetCurrency(FeatureType featureType, RewardDataEntityTypes currencyType,
                             int amount, bool fireCurrencyUpdate);
  engine::Task<> RefreshUserBalances();

  /// Play the currency's sound and raise its event with true, without writing.
  void FireCoinsUpdated();
  void FireStarsUpdated();
  void FireEnergyUpdated();
  /// Raises the three events with false, coins first, then energy, then stars.
  void ConsolidateAllCounters();

  FeatureCurrencySetting* GetFeatureCurrencySetting(FeatureType featureType);

  /// The argument asks listeners to animate their counter (true) or to show it at once.
  engine::Signal<bool> OnCoinsUpdated;
  engine::Signal<bool> OnEnergyUpdated;
  engine::Signal<bool> OnStarsUpdated;

  static constexpr std::string_view kCoinsSound = level::AudioConstants::CurrencySound;
  static constexpr std::string_view kStarsSound = level::AudioConstants::StarCurrencySound;

 private:
  const core::IFeatureSegments& _flags;
  ICurrenciesDataSource& _local;
  ICurrenciesDataSource& _server;
  std::map<FeatureType, std::unique_ptr<FeatureCurrencySetting>> _features;
};

}  // namespace wallet

/*
 * Reads and writes coins, energy and stars, choosing the store for a write by feature flags.
 * CurrenciesController replaces a negative amount with 0 and hands the write to a
 * FeatureCurrencySetting, which picks the path. Reads come from the local store whatever the flags
 * say. An event follows a write only when the caller asks for it, and the Fire methods raise one
 * without writing. The controller builds its settings with both switches off, so its writes end in
 * the local store alone.
 */
#include "wallet/currencies_controller.h"

#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "engine/enum_names.h"
#include "wallet/segments_controller.h"

namespace wallet {
namespace {

// The failure travels in the returned task instead of being thrown at the call.
engine::Task<> Failed(std::exception_ptr error) {
  engine::TaskSource<> source;
  source.SetException(std::move(error));
  return source.GetTask();
}

/// A float amount stored as a whole number, truncated toward zero. Amounts pass through a
/// 32-bit float on their way here, so one beyond the integer range is held at its edge rather
/// than cast (which would be undefined).
int ToWhole(float amount) {
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  // NaN fails both comparisons below and would reach the cast, so it is caught first. Otherwise
  // 12.9 gives 12, -12.9 gives -12, and 3000000000 is held at 2147483520.
  if (std::isnan(amount)) return 0;
  if (amount >= kMax) return static_cast<int>(kMax);
  if (amount <= -kMax) return -static_cast<int>(kMax);
  return static_cast<int>(std::trunc(amount));
}

}  // namespace

float CurrenciesLocalDataSource::GetCurrency(RewardDataEntityTypes type) const {
  switch (type) {
    case RewardDataEntityTypes::Coin:
      return static_cast<float>(_userModel.Coins());
    case RewardDataEntityTypes::Energy:
      // Energy is passed on with its fraction, while SetCurrency cuts coins and stars to whole
      // numbers.
      return _userModel.Energy();
    case RewardDataEntityTypes::Star:
      return static_cast<float>(_userModel.Stars());
    default:
      return 0;
  }
}

engine::Task<> CurrenciesLocalDataSource::SetCurrency(RewardDataEntityTypes type, float amount) {
  switch (type) {
    case RewardDataEntityTypes::Star:
      _userModel.SetStars(ToWhole(amount));
      break;
    case RewardDataEntityTypes::Energy:
      _userModel.SetEnergy(amount);
      break;
    case RewardDataEntityTypes::Coin:
      _userModel.SetCoins(ToWhole(amount));
      break;
    default:
      // Returning here skips Save, so a type this store does not hold causes no write of the
      // record.
      return engine::CompletedTask();
  }
  _userModel.Save();
  return engine::CompletedTask();
}

engine::Task<> CurrenciesLocalDataSource::RefreshCurrencies() {
  return Failed(
      std::make_exception_ptr(std::logic_error("The local currency store cannot be refreshed")));
}

float CurrenciesKIVDataSource::GetCurrency(RewardDataEntityTypes) const {
  spdlog::error("GetCurrency not yet implemented");
  return 0;
}

engine::Task<> CurrenciesKIVDataSource::SetCurrency(RewardDataEntityTypes, float) {
  spdlog::error("SetCurrency not yet implemented");
  return engine::CompletedTask();
}

engine::Task<> CurrenciesKIVDataSource::RefreshCurrencies() {
  spdlog::error("RefreshCurrencies not yet implemented");
  return engine::CompletedTask();
}

FeatureCurrencySetting::FeatureCurrencySetting(const core::IFeatureSegments& flags,
                                               ICurrenciesDataSource& local,
                                               ICurrenciesDataSource& server,
                                               bool goodsRouterSwitch, bool migrationSwitch)
    : _goodsRouterSwitch(goodsRouterSwitch),
      _migrationSwitch(migrationSwitch),
      _local(local),
      _server(server),
      _flags(flags) {}

// Coins, energy and stars have separate flags, so each can be switched on its own. Another type
// logs an error and counts as local.
bool FeatureCurrencySetting::IsServerCurrency(RewardDataEntityTypes type) const {
  switch (type) {
    case RewardDataEntityTypes::Coin:
      return _flags.IsFeatureActive(GameFeatures::CurrencyCoinsServerImplementation);
    case RewardDataEntityTypes::Energy:
      return _flags.IsFeatureActive(GameFeatures::CurrencyEnergyServerImplementation);
    case RewardDataEntityTypes::Star:
      return _flags.IsFeatureActive(GameFeatures::CurrencyStarsServerImplementation);
    default:
      spdlog::error("Cannot ConvertSkuToGameFeature {}", engine::EnumName(type));
      return false;
  }
}

engine::Task<> FeatureCurrencySetting::SetCurrency(RewardDataEntityTypes type, float amount) {
  // Without the migration flag, the per-currency flags and both switches have no effect.
  if (!_flags.IsFeatureActive(GameFeatures::CurrencyMigration)) {
    co_await _local.SetCurrency(type, amount);
    co_return;
  }
  if (IsServerCurrency(type)) {
    co_await UpdateCurrency_GoodsRouterEnabled(type, amount);
  } else {
    co_await UpdateCurrency_GoodsRouterDisabled(type, amount);
  }
}

engine::Task<> FeatureCurrencySetting::UpdateCurrency_GoodsRouterEnabled(RewardDataEntityTypes type,
                                                                         float amount) {
  // With the switch on, neither store is written. With it off, a server currency takes the same
  // path as a local one.
  if (_goodsRouterSwitch) co_return;
  co_await UpdateCurrency_GoodsRouterDisabled(type, amount);
}

engine::Task<> FeatureCurrencySetting::UpdateCurrency_GoodsRouterDisabled(
    RewardDataEntityTypes type, float amount) {
  // The server goes first: if its write throws, the local balance stays as it was. With the switch
  // off only the local write runs.
  if (_migrationSwitch) co_await _server.SetCurrency(type, amount);
  co_await _local.SetCurrency(type, amount);
}

CurrenciesController::CurrenciesController(const core::IFeatureSegments& flags,
                                           ICurrenciesDataSource& local,
                                           ICurrenciesDataSource& server)
    : _flags(flags), _local(local), _server(server) {
  // GetCurrency relies on the ReadOnly entry being there, since at() throws for a missing key.
  // Both entries are built alike.
  for (FeatureType type : {FeatureType::Default, FeatureType::ReadOnly}) {
    _features[type] = std::make_unique<FeatureCurrencySetting>(_flags, _local, _server,
                                                               /*goodsRouterSwitch=*/false,
                                                               /*migrationSwitch=*/false);
  }
}

float CurrenciesController::GetCurrency(RewardDataEntityTypes type) const {
  return _features.at(FeatureType::ReadOnly)->GetCurrency(type);
}

// The map keeps ownership and is filled only in the constructor, so the pointer stays valid for
// the controller's lifetime. Null means an unknown kind.
FeatureCurrencySetting* CurrenciesController::GetFeatureCurrencySetting(FeatureType featureType) {
  auto found = _features.find(featureType);
  return found == _features.end() ? nullptr : found->second.get();
}

engine::Task<> CurrenciesController::SetCurrency(FeatureType featureType,
                                                 RewardDataEntityTypes currencyType, int amount,
                                                 bool fireCurrencyUpdate) {
  if (amount < 0) amount = 0;
  FeatureCurrencySetting* setting = GetFeatureCurrencySetting(featureType);
  if (setting == nullptr) {
    const std::string_view name = engine::EnumName(featureType);
    // When the value has no name, its number goes into the message instead.
    const std::string message =
        "FeatureCurrencySetting not supported for  " +
        (name.empty() ? std::to_string(static_cast<int>(featureType)) : std::string(name));
    spdlog::error(message);
    throw std::invalid_argument(message);
  }
  // Awaited before any event, so a listener that reads the balance back finds the new value. A
  // write that throws raises no event.
  co_await setting->SetCurrency(currencyType, static_cast<float>(amount));
  if (!fireCurrencyUpdate) co_return;
  switch (currencyType) {
    case RewardDataEntityTypes::Star:
      FireStarsUpdated();
      break;
    case RewardDataEntityTypes::Energy:
      FireEnergyUpdated();
      break;
    case RewardDataEntityTypes::Coin:
      FireCoinsUpdated();
      break;
    default:
      break;
  }
}

// Only the server store is asked, since the local one fails every refresh.
engine::Task<> CurrenciesController::RefreshUserBalances() { co_await _server.RefreshCurrencies(); }

void CurrenciesController::FireCoinsUpdated() {
  core::AudioManager::PlayAudio(kCoinsSound, core::AudioPlayMode::Overlay, 1.0f);
  OnCoinsUpdated.Invoke(true);
}

void CurrenciesController::FireStarsUpdated() {
  core::AudioManager::PlayAudio(kStarsSound, core::AudioPlayMode::Overlay, 1.0f);
  OnStarsUpdated.Invoke(true);
}

// Energy has no sound here, so only the event is raised.
void CurrenciesController::FireEnergyUpdated() { OnEnergyUpdated.Invoke(true); }

void CurrenciesController::ConsolidateAllCounters() {
  OnCoinsUpdated.Invoke(false);
  OnEnergyUpdated.Invoke(false);
  OnStarsUpdated.Invoke(false);
}

}  // namespace wallet

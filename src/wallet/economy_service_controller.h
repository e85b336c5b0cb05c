#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/launchables.h"
#include "engine/ordered_map.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/sku_data.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"
#include "wallet/wallet_user_model.h"

namespace wallet {

/// One server balance.
struct CurrencyItem {
  float balance = 0;
  /// When the server last changed it; not read by the game.
  double lastUpdated = 0;
};
BOOST_DESCRIBE_STRUCT(CurrencyItem, (), (balance, lastUpdated))

/// The balances answer: one entry per balance, keyed by its SKU id as decimal text.
struct GetCurrenciesResponse {
  engine::OrderedMap<std::string, CurrencyItem> balances;
};
BOOST_DESCRIBE_STRUCT(GetCurrenciesResponse, (), (balances))

struct FetchCurrenciesState {
  engine::OrderedMap<std::string, CurrencyItem> Currencies;
};

class EconomyServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-economy-service";
  using UserServiceApiBase::UserServiceApiBase;
};

class GetCurrenciesRequest : public EconomyServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/balances";
  using EconomyServiceApiBase::EconomyServiceApiBase;

  /// GET of the balances. A rejected answer is logged and gives none; a transport failure
  /// fails the task.
  engine::Task<std::optional<GetCurrenciesResponse>> Send();
};

/// The economy service's client; its request is built on first use.
class EconomyKIVService {
 public:
  explicit EconomyKIVService(std::shared_ptr<const IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  engine::Task<std::optional<GetCurrenciesResponse>> GetCurrencies();

 private:
  void Setup();

  std::shared_ptr<const IServerPlatform> _platform;
  std::unique_ptr<GetCurrenciesRequest> _request;
  bool _isInitialized = false;
};

class IEconomyServiceDataSource {
 public:
  virtual ~IEconomyServiceDataSource() = default;
  /// Fails when the server gave no readable answer.
  virtual engine::Task<FetchCurrenciesState> GetCurrencies() = 0;
};

class EconomyServiceKIVDataSource : public engine::Owner, public IEconomyServiceDataSource {
 public:
  explicit EconomyServiceKIVDataSource(EconomyKIVService& service) : _service(service) {}
  engine::Task<FetchCurrenciesState> GetCurrencies() override;

 private:
  EconomyKIVService& _service;
};

/// The balances the server keeps, above all medals, by reward type. Medals are mirrored into
/// the player record. Refetched at launch, on leaving a level or match, and when asked by
/// RefreshEconomyBalanceEvent.
class EconomyServiceController : public engine::Owner,
                                 public engine::IInitializable,
                                 public engine::IDisposable,
                                 public core::ILaunchable {
 public:
  EconomyServiceController(core::EventAggregator& bus, IEconomyServiceDataSource& dataSource,
                           IWalletUserModel& userModel);

  /// The last fetched balance, or -1 when none has been fetched for the type.
  int GetCurrencyByType(level::RewardDataEntityTypes type) const;
  /// Starts a refresh after `delayMs` and returns at once.
  void Fetch(int delayMs);
  /// Starts the first refresh; does not wait for the answer.
  engine::Task<> OnLaunch() override;

  void Initialize() override;
  void Dispose() override;

  void OnRefreshRequested(core::RefreshEconomyBalanceEvent& event);
  void OnGameExited(core::ExitGameModeEvent& event);

  /// Raised after a refresh that changed at least one balance.
  engine::Signal<> OnUpdated;

  static constexpr int kExitFetchDelayMs = 1000;

 private:
  engine::Task<> RunFetch(int delayMs);

  core::EventAggregator& _bus;
  IEconomyServiceDataSource& _dataSource;
  std::map<level::RewardDataEntityTypes, std::int32_t> _currencies;
  IWalletUserModel& _userModel;
};

}  // namespace wallet

#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bonuses/daily_chest/chest_records.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/modules_common_util.h"
#include "wallet/server_platform.h"

namespace store {
class IAPService;
struct ProductPurchaseResult;
}  // namespace store
namespace platform::billing {
struct Product;
enum class PurchaseFailureReason : std::int32_t;
}  // namespace platform::billing

namespace bonuses {

/// The daily chest service's requests: the service root followed by each request's end point.
class ChestDailyBonusServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-chest-daily-bonus-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// Every request is a POST.
  template <class T>
  engine::Task<T> Send(std::string endPoint, std::string body) {
    return SendAndParse<T>(net::HttpMethod::Post, std::string(ServiceRoot) + endPoint,
                           std::move(body), "Send");
  }
};

class BonusGenerateStateRequest : public ChestDailyBonusServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/generateState";
  using ChestDailyBonusServiceApiBase::ChestDailyBonusServiceApiBase;
  engine::Task<BonusGenerateStateResponse> Send();
};

class BonusSelectOptionRequest : public ChestDailyBonusServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/selectOption";
  using ChestDailyBonusServiceApiBase::ChestDailyBonusServiceApiBase;
  engine::Task<BonusSelectOptionResponse> Send(BonusSelectOptionRequestBody body);
};

class BonusExtraPickRequest : public ChestDailyBonusServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/extraPick";
  using ChestDailyBonusServiceApiBase::ChestDailyBonusServiceApiBase;
  engine::Task<BonusExtraPickResponse> Send(BonusExtraPickRequestBody body);
};

/// The three daily chest requests. Each call starts at once and ends in exactly one of its two
/// callbacks, on the main thread; an absent callback is skipped, and a success callback that
/// throws has its exception handed to the error callback.
class ChestDailyBonusKIVService : public engine::Owner {
 public:
  template <class T>
  using Success = std::function<void(const T&)>;
  using Failure = std::function<void(const std::exception&)>;

  explicit ChestDailyBonusKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  void GenerateState(Success<BonusGenerateStateResponse> success, Failure error);
  void SelectChest(std::int32_t index, Success<BonusSelectOptionResponse> success, Failure error);
  void RequestExtraPick(float multiplier, Success<BonusExtraPickResponse> success, Failure error);

 private:
  /// One request, built from the platform as it is now and living in this call's frame.
  template <class Request, class Answer, class... Body>
  engine::Task<> Call(Success<Answer> success, Failure error, Body... body);

  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

/// What every operation of the data source calls back with: its one shared state.
using ChestCallback = std::function<void(ChestDailyBonusState&)>;

class IChestDailyBonusDataSource {
 public:
  virtual ~IChestDailyBonusDataSource() = default;
  virtual ChestDailyBonusState& GetState() = 0;
  virtual void GenerateState(ChestCallback onSucceed, ChestCallback onFailed) = 0;
  virtual void SelectOption(std::int32_t index, ChestCallback onSucceed,
                            ChestCallback onFailed) = 0;
  /// Fetches the extra pick's payment page, unless an extra pick runs or no chest is left.
  virtual void OfferExtraPick(ChestCallback onSucceed, ChestCallback onFailed) = 0;
  /// The store purchase of the extra pick; a cancel by the player calls neither callback.
  virtual void PurchaseExtraPick(ChestCallback onSucceed, ChestCallback onFailed) = 0;
  /// Tells the server of a bought extra pick; its pick then multiplies the rewards.
  virtual void RequestExtraPick(ChestCallback onSucceed, ChestCallback onFailed) = 0;
  /// The store's currency code and price of the offer, else "USD" and the page's price.
  virtual std::pair<std::string, double> GetPriceExtraPick() = 0;
};

/// The daily chest over its server, the payment page of type 400 and the store. An extra pick
/// that the store delivers again at a later start (paid, never confirmed) is told to the server
/// and then completed with the store, by a listener that lives as long as the source.
class ChestDailyBonusKIVDataSource : public engine::Owner, public IChestDailyBonusDataSource {
 public:
  static constexpr const char* FeatureName = "ChestDailyBonus";
  static constexpr std::int32_t kExtraPickPageType = 400;

  /// `userId` answers the player's id for telemetry.
  ChestDailyBonusKIVDataSource(ChestDailyBonusKIVService& service, store::IAPService& iap,
                               wallet::IPaymentPageService& pages,
                               std::function<std::string()> userId = {});
  ~ChestDailyBonusKIVDataSource() override;

  ChestDailyBonusState& GetState() override { return _state; }
  void GenerateState(ChestCallback onSucceed, ChestCallback onFailed) override;
  void SelectOption(std::int32_t index, ChestCallback onSucceed, ChestCallback onFailed) override;
  void OfferExtraPick(ChestCallback onSucceed, ChestCallback onFailed) override;
  void PurchaseExtraPick(ChestCallback onSucceed, ChestCallback onFailed) override;
  void RequestExtraPick(ChestCallback onSucceed, ChestCallback onFailed) override;
  std::pair<std::string, double> GetPriceExtraPick() override;

  /// Raised when a recovered extra pick has reached the server.
  engine::Signal<> OnExtraPickRecovered;

 private:
  void HandleExceptions(const std::string& message, const ChestCallback& onFailed);
  void UnsubscribePurchase();
  void OnPurchaseSucceeded(const store::ProductPurchaseResult& result);
  void OnPurchaseFailed(const platform::billing::Product& product,
                        platform::billing::PurchaseFailureReason reason, std::int64_t pageType);
  void OnLastingPurchase(const store::ProductPurchaseResult& result);
  engine::Task<> RecoverExtraPick(std::function<void()> complete);
  engine::Task<> StartPurchase(ChestCallback onFailed);
  void SendPurchaseTelemetry(bool succeeded);
  void ReadOffer(const wallet::PaymentPage& page);

  ChestDailyBonusKIVService& _service;
  store::IAPService& _iap;
  wallet::IPaymentPageService& _pages;
  std::function<std::string()> _userId;
  ChestDailyBonusState _state;
  ChestCallback _purchaseSucceed;
  ChestCallback _purchaseFailed;
  engine::SubscriptionId _succeededId = 0;
  engine::SubscriptionId _failedId = 0;
  engine::SubscriptionId _lastingId = 0;
  wallet::ModulesCommonUtil _pageFetcher;
  bool _recovering = false;
};

}  // namespace bonuses

#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <boost/describe/class.hpp>

#include "core/awaiter.h"
#include "core/popups/popup_manager.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace wallet {

enum class InternalPaymentStatus { Pending = 0, Succeed = 1, Failed = 2 };

/// The server's answer to a soft-currency purchase; its content is not read.
struct PurchaseResponse {};
BOOST_DESCRIBE_STRUCT(PurchaseResponse, (), ())

struct PurchaseRequestBody {
  std::int64_t pageAttributeId = 0;
  std::int64_t transactionId = 0;
};
BOOST_DESCRIBE_STRUCT(PurchaseRequestBody, (), (pageAttributeId, transactionId))

class InternalPaymentServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-internal-currency-payment-service";
  using UserServiceApiBase::UserServiceApiBase;
};

class PurchaseRequest : public InternalPaymentServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/payment/purchase";
  /// One id per purchase: the server grants a resent purchase once.
  static constexpr const char* kRequestIdHeader = "request_id";
  using InternalPaymentServiceApiBase::InternalPaymentServiceApiBase;
  /// Succeeds on status 200 with a JSON object; every failure reaches the caller.
  engine::Task<PurchaseResponse> Send(PurchaseRequestBody body);
};

class IInternalPaymentDataSource {
 public:
  virtual ~IInternalPaymentDataSource() = default;
  /// Exactly one callback runs; either may be empty.
  virtual void Purchase(std::int64_t pageAttributeId, std::int64_t transactionId,
                        std::function<void(const PurchaseResponse&)> onSuccess,
                        std::function<void(std::exception_ptr)> onError) = 0;
};

/// The internal-currency payment client; set up on the first purchase.
class InternalPaymentService : public engine::Owner, public IInternalPaymentDataSource {
 public:
  explicit InternalPaymentService(std::shared_ptr<const IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  /// Starts the request and returns at once.
  void Purchase(std::int64_t pageAttributeId, std::int64_t transactionId,
                std::function<void(const PurchaseResponse&)> onSuccess,
                std::function<void(std::exception_ptr)> onError) override;

 private:
  engine::Task<> Run(std::int64_t pageAttributeId, std::int64_t transactionId,
                     std::function<void(const PurchaseResponse&)> onSuccess,
                     std::function<void(std::exception_ptr)> onError);

  std::shared_ptr<const IServerPlatform> _platform;
  std::unique_ptr<PurchaseRequest> _request;
  bool _isSetUp = false;
};

/// Forwards unchanged to the service.
class InternalPaymentDataSource : public IInternalPaymentDataSource {
 public:
  explicit InternalPaymentDataSource(IInternalPaymentDataSource& service) : _service(service) {}
  void Purchase(std::int64_t pageAttributeId, std::int64_t transactionId,
                std::function<void(const PurchaseResponse&)> onSuccess,
                std::function<void(std::exception_ptr)> onError) override {
    _service.Purchase(pageAttributeId, transactionId, std::move(onSuccess), std::move(onError));
  }

 private:
  IInternalPaymentDataSource& _service;
};

/// Buys one payment page option priced in the game's own currency. The caller grants the goods
/// on Succeed; a failure has already been shown to the player.
class InternalPaymentController {
 public:
  static constexpr const char* FeatureName = "InternalPayment";

  using Result = std::pair<std::int64_t, InternalPaymentStatus>;
  /// The logged-in player's user id, as the account facade holds it.
  using UserIdProvider = std::function<std::string()>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  InternalPaymentController(core::PopupManager& popups, IInternalPaymentDataSource& dataSource,
                            UserIdProvider userId, Clock clock = {});

  /// Completes with (transaction id, Succeed or Failed). Page attribute id 0 succeeds at once
  /// without a request. Throws before anything is shown when no transaction id can be made.
  std::shared_ptr<core::Awaiter<Result>> Purchase(std::int64_t pageAttributeId);
  /// The UTC time as "yMMddHHmmss" followed by the user id, read as a number. Two purchases in
  /// one second share it.
  std::int64_t GenerateTransactionId() const;

 private:
  core::PopupManager& _popups;
  IInternalPaymentDataSource& _dataSource;
  UserIdProvider _userId;
  Clock _clock;
};

}  // namespace wallet

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/task.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/sku_data.h"
#include "net/api/payments/payment_clients.h"
#include "wallet/server_platform.h"

namespace store {

/// The server's state of a purchase transaction. Read from its text ignoring case; anything else
/// is UNEXPECTED_ERROR.
enum class TransactionStatusModel : std::int32_t {
  OK = 0,
  ALREADY_PROVIDED = 1,
  FULFILLED_EXTERNALLY = 2,
  TRANSACTION_NOT_FOUND = 3,
  RECEIPT_VALIDATION_FAILED = 4,
  INVALID_REQUEST = 5,
  UNEXPECTED_ERROR = 6,
  IN_PROCESS = 7,
  NATIVE_TRANSACTION_DUPLICATED = 8,
  TRANSACTION_REJECTED = 9,
  FORCE_CLOSE = 10,
  PENDING = 11,
  REWARD_FAILED = 12,
};
BOOST_DESCRIBE_ENUM(TransactionStatusModel, OK, ALREADY_PROVIDED, FULFILLED_EXTERNALLY,
                    TRANSACTION_NOT_FOUND, RECEIPT_VALIDATION_FAILED, INVALID_REQUEST,
                    UNEXPECTED_ERROR, IN_PROCESS, NATIVE_TRANSACTION_DUPLICATED,
                    TRANSACTION_REJECTED, FORCE_CLOSE, PENDING, REWARD_FAILED)

TransactionStatusModel ParseTransactionStatus(const std::string& text);
std::string NameOf(TransactionStatusModel status);

struct CreateTransactionResult {
  TransactionStatusModel Status = TransactionStatusModel::UNEXPECTED_ERROR;
  std::optional<std::int64_t> TransactionTicket;
};

struct GetTransactionResult {
  TransactionStatusModel Status = TransactionStatusModel::UNEXPECTED_ERROR;
  std::int64_t PaymentPageTypeId = 0;
  double Cost = 0;
  /// What the purchase grants.
  level::EconomyRewardArray RewardArray;
  /// Every bundle entry, also those that grant nothing.
  std::vector<level::SkuData> Skus;
  /// The server could not answer (a 5xx): the status is the controller's stand-in, no verdict of
  /// the server's on the purchase. Told apart so that a purchase already paid for is asked about
  /// again, not ended as refused on a status the server never gave.
  bool ServerFailed = false;
};

struct UpdateTransactionResult {
  TransactionStatusModel Status = TransactionStatusModel::UNEXPECTED_ERROR;
  /// -1 when the answer had no transaction.
  std::optional<std::int64_t> TransactionTicket;
  /// As in GetTransactionResult.
  bool ServerFailed = false;
};

struct CancelTransactionResult {};

/// Owns the transaction clients of the server platform.
class IPaymentsService {
 public:
  virtual ~IPaymentsService() = default;
  virtual engine::Task<> CancelTransaction(std::int64_t ticket) = 0;
  virtual engine::Task<std::optional<net::payments::Transaction>> CreateTransaction(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) = 0;
  virtual engine::Task<std::optional<net::payments::TransactionStatus>> GetTransaction(
      std::int64_t ticket) = 0;
  /// No transaction id: a recovery of a purchase that outlived its transaction.
  virtual engine::Task<std::optional<net::payments::TransactionStatus>> UpdateTransaction(
      std::optional<std::int64_t> transactionId, std::string data, std::string signature) = 0;
};

class PaymentsKIVService : public engine::Owner, public IPaymentsService {
 public:
  explicit PaymentsKIVService(std::shared_ptr<const wallet::IServerPlatform> platform);
  /// Builds the clients over the platform's authorised service.
  void Setup();

  engine::Task<> CancelTransaction(std::int64_t ticket) override;
  engine::Task<std::optional<net::payments::Transaction>> CreateTransaction(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) override;
  engine::Task<std::optional<net::payments::TransactionStatus>> GetTransaction(
      std::int64_t ticket) override;
  engine::Task<std::optional<net::payments::TransactionStatus>> UpdateTransaction(
      std::optional<std::int64_t> transactionId, std::string data, std::string signature) override;

  /// The store-update parameters of an update.
  static std::shared_ptr<net::payments::GooglePaymentUpdateTransactionParameters> BuildParameters(
      std::optional<std::int64_t> transactionId, std::string data, std::string signature);

 private:
  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<net::payments::ITransactionsApiService> _transactions;
  std::unique_ptr<net::payments::IUpdateTransactionApiService> _update;
};

class IPaymentsDataSource {
 public:
  virtual ~IPaymentsDataSource() = default;
  virtual engine::Task<UpdateTransactionResult> UpdateTransaction(
      std::optional<std::int64_t> transactionId, std::string data, std::string signature) = 0;
  virtual engine::Task<GetTransactionResult> GetTransaction(std::int64_t transactionTicket,
                                                            std::int32_t tryCount) = 0;
  virtual engine::Task<CreateTransactionResult> CreateTransaction(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) = 0;
  virtual engine::Task<CancelTransactionResult> CancelTransaction(
      std::int64_t transactionTicket) = 0;
};

/// Maps the clients' answers to result records.
class PaymentsKIVDataSource : public engine::Owner, public IPaymentsDataSource {
 public:
  explicit PaymentsKIVDataSource(std::shared_ptr<const wallet::IServerPlatform> platform);
  /// Over a service of the caller's (tests).
  explicit PaymentsKIVDataSource(std::unique_ptr<IPaymentsService> service);

  engine::Task<UpdateTransactionResult> UpdateTransaction(std::optional<std::int64_t> transactionId,
                                                          std::string data,
                                                          std::string signature) override;
  engine::Task<GetTransactionResult> GetTransaction(std::int64_t transactionTicket,
                                                    std::int32_t tryCount) override;
  engine::Task<CreateTransactionResult> CreateTransaction(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId) override;
  engine::Task<CancelTransactionResult> CancelTransaction(std::int64_t transactionTicket) override;

  /// The rewards and SKU records of a transaction's bundle map.
  static GetTransactionResult ReadStatus(const net::payments::TransactionStatus& answer);

 private:
  IPaymentsService& Service();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<IPaymentsService> _service;
};

/// What the purchase service calls. A server error answer becomes UNEXPECTED_ERROR (logged); any
/// other failure reaches the caller.
class PaymentsController : public engine::Owner {
 public:
  explicit PaymentsController(IPaymentsDataSource& dataSource) : _dataSource(dataSource) {}

  engine::Task<CreateTransactionResult> CreateTransaction(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId);
  /// The try count is passed down and not used.
  engine::Task<GetTransactionResult> GetTransaction(std::int64_t transactionTicket,
                                                    std::int32_t tryCount);
  /// `data` is the store's signed purchase data, `paymentToken` its signature.
  engine::Task<UpdateTransactionResult> UpdateTransaction(std::optional<std::int64_t> transactionId,
                                                          std::string data,
                                                          std::string paymentToken);
  engine::Task<CancelTransactionResult> CancelTransaction(std::int64_t transactionTicket);

 private:
  IPaymentsDataSource& _dataSource;
};

}  // namespace store

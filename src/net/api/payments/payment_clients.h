/*
 * Declares three payment services, each as an interface and an implementation on top of
 * ApiServiceBase: reading pages, handling transactions and submitting store proofs. The ticket of
 * a transaction links the calls, as it is what status, cancel and update requests refer to. The
 * services keep no fields of their own here, so callers must carry the ticket from one call to the
 * next.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/api/api_service_base.h"
#include "net/api/payments/payment_records.h"

namespace net::payments {

// Four ways to look up a page on one endpoint; they differ in the arguments they send. Each yields
// a page or fails, with no empty result.
class IPaymentPageApiService {
 public:
  virtual ~IPaymentPageApiService() = default;
  virtual engine::Task<PaymentPage> GetPaymentPageByIdAsync(std::int32_t pageId,
                                                            bool restoreFromCache,
                                                            engine::CancellationToken token) = 0;
  virtual engine::Task<PaymentPage> GetPaymentPageByAttributeAsync(
      std::int32_t pageAttributeId, bool restoreFromCache, engine::CancellationToken token) = 0;
  // Offers no restoreFromCache, and the request then carries no "restore" argument.
  virtual engine::Task<PaymentPage> GetPaymentPageByTypeAsync(std::int32_t pageTypeId,
                                                              engine::CancellationToken token) = 0;
  // Takes several ids but yields a single page.
  virtual engine::Task<PaymentPage> GetPaymentPageByIdsAsync(std::vector<std::int32_t> pageIds,
                                                             engine::CancellationToken token) = 0;
};

/// Reads payment pages. A 400 means the page's configuration is broken on the server.
class PaymentPageApiService : public ApiServiceBase, public IPaymentPageApiService {
 public:
  using ApiServiceBase::ApiServiceBase;
  engine::Task<PaymentPage> GetPaymentPageByIdAsync(std::int32_t pageId, bool restoreFromCache,
                                                    engine::CancellationToken token) override;
  engine::Task<PaymentPage> GetPaymentPageByAttributeAsync(
      std::int32_t pageAttributeId, bool restoreFromCache,
      engine::CancellationToken token) override;
  engine::Task<PaymentPage> GetPaymentPageByTypeAsync(std::int32_t pageTypeId,
                                                      engine::CancellationToken token) override;
  engine::Task<PaymentPage> GetPaymentPageByIdsAsync(std::vector<std::int32_t> pageIds,
                                                     engine::CancellationToken token) override;

 protected:
  // Refines the base check with a message of its own for 400, so it covers all four lookups at
  // once.
  void CheckParsable(const HttpStringResponsePtr& response) const override;

 private:
  // Expects the complete address, query included.
  engine::Task<PaymentPage> GetPage(std::string url, engine::CancellationToken token);
};

class ITransactionsApiService {
 public:
  virtual ~ITransactionsApiService() = default;
  // An empty source type is left out of the request. The result may be empty even when the call
  // succeeds, so test it before use.
  virtual engine::Task<std::optional<Transaction>> CreateTransactionAsync(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId,
      engine::CancellationToken token) = 0;
  // Reads the status once; repeating the call until the purchase settles is up to the caller.
  virtual engine::Task<std::optional<TransactionStatus>> GetTransactionStatusAsync(
      std::int64_t transactionTicket, engine::CancellationToken token) = 0;
  // Gives no status back: completion means that the server accepted the cancellation, and any
  // other outcome is thrown.
  virtual engine::Task<> CancelTransactionAsync(std::int64_t transactionTicket,
                                                engine::CancellationToken token) = 0;
};

/// Creates, reads and cancels purchase transactions. An envelope without `result` yields none.
class TransactionsApiService : public ApiServiceBase, public ITransactionsApiService {
 public:
  using ApiServiceBase::ApiServiceBase;
  engine::Task<std::optional<Transaction>> CreateTransactionAsync(
      std::int64_t pageAttributeId, std::optional<std::int64_t> transactionSourceTypeId,
      engine::CancellationToken token) override;
  engine::Task<std::optional<TransactionStatus>> GetTransactionStatusAsync(
      std::int64_t transactionTicket, engine::CancellationToken token) override;
  /// Succeeds on exactly 200, whatever the body.
  engine::Task<> CancelTransactionAsync(std::int64_t transactionTicket,
                                        engine::CancellationToken token) override;
};

class IUpdateTransactionApiService {
 public:
  virtual ~IUpdateTransactionApiService() = default;
  // Fails with NullArgumentError for null parameters. The shared pointer keeps them alive while
  // the request is pending, and const means that the service only reads them; the caller should
  // not change them meanwhile either.
  virtual engine::Task<std::optional<TransactionStatus>> UpdateTransactionAsync(
      std::shared_ptr<const UpdateTransactionParameters> parameters,
      engine::CancellationToken token) = 0;
};

/// Hands the store's purchase proof to the server, which validates it and grants the bundle.
class UpdateTransactionApiService : public ApiServiceBase, public IUpdateTransactionApiService {
 public:
  using ApiServiceBase::ApiServiceBase;
  // One implementation serves both stores, as the parameters append their own proof fields to the
  // form.
  engine::Task<std::optional<TransactionStatus>> UpdateTransactionAsync(
      std::shared_ptr<const UpdateTransactionParameters> parameters,
      engine::CancellationToken token) override;
};

}  // namespace net::payments

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/any_json.h"

namespace net {
class UriQueryBuilder;
}

namespace net::payments {

/// The argument "apiVersion" of every transaction request.
struct ApiVersions {
  static constexpr const char* V3 = "3.0";
};

/// The services' paths under the services base address.
struct PaymentsServicesConfiguration {
  static constexpr const char* PaymentPageApiServicePath = "payment-page-service/public";
  static constexpr const char* TransactionsApiServicePath =
      "transaction-service/public/transaction";
  static constexpr const char* GoogleUpdateTransactionApiServicePath = "android-api/transaction";
  /// The store on Apple devices; the game on Android uses the Google one.
  static constexpr const char* AppleUpdateTransactionApiServicePath = "ios/transaction";

  static std::string GetPaymentPageServiceUrl(const std::string& servicesBaseUrl);
  static std::string GetTransactionsServiceUrl(const std::string& servicesBaseUrl);
  static std::string GetGoogleUpdateTransactionServiceUrl(const std::string& servicesBaseUrl);
  static std::string GetAppleUpdateTransactionServiceUrl(const std::string& servicesBaseUrl);
};

struct MultipliersMetadata {
  std::optional<double> baseAmount;
  std::optional<double> multiplier;
  AnyJson multiplierDetails;
};
BOOST_DESCRIBE_STRUCT(MultipliersMetadata, (), (baseAmount, multiplier, multiplierDetails))

struct Bundle {
  std::int32_t skuId = 0;
  /// "default" on the wire (a keyword here); the key is given where the clients read bundles.
  bool Default = false;
  AnyJson skuData;
  MultipliersMetadata multipliersMetadata;
};
BOOST_DESCRIBE_STRUCT(Bundle, (), (skuId, Default, skuData, multipliersMetadata))

/// One purchasable choice of a page: price, currency, store product, reward bundles.
struct Option {
  std::int32_t optionId = 0;
  double cost = 0;
  std::optional<double> oldCost;
  std::int32_t currencyId = 0;
  std::string mobileProductName;  ///< the store product id; empty without one
  std::optional<std::int32_t> mobileProductId;
  std::int64_t pageAttributeId = 0;  ///< what a transaction is created for
  std::int32_t paymentTypeId = 0;
  std::vector<Bundle> bundle;
  AnyJson additionalData;
};
BOOST_DESCRIBE_STRUCT(Option, (),
                      (optionId, cost, oldCost, currencyId, mobileProductName, mobileProductId,
                       pageAttributeId, paymentTypeId, bundle, additionalData))

/// The server's catalogue page of purchasable options.
struct PaymentPage {
  std::int32_t pageId = 0;
  std::int32_t pageTypeId = 0;
  AnyJson additionalData;
  std::vector<Option> options;
};
BOOST_DESCRIBE_STRUCT(PaymentPage, (), (pageId, pageTypeId, additionalData, options))

/// The envelope of every transaction answer; the clients answer `result`.
template <class T>
struct TransactionResponseModel {
  std::int32_t resultCode = 0;
  std::optional<T> result;
  BOOST_DESCRIBE_CLASS(TransactionResponseModel, (), (resultCode, result), (), ())
};

struct Transaction {
  std::string status;
  std::optional<std::int64_t> transactionTicket;
};
BOOST_DESCRIBE_STRUCT(Transaction, (), (status, transactionTicket))

struct TransactionBundleInfo {
  std::int64_t quantity = 0;
  double paymentMultiplier = 0;
  double saleDiscount = 0;
  std::int64_t quantityWithoutDiscount = 0;
  bool rewarded = false;
  AnyJson additionalData;
  AnyJson rewardResult;
};
BOOST_DESCRIBE_STRUCT(TransactionBundleInfo, (),
                      (quantity, paymentMultiplier, saleDiscount, quantityWithoutDiscount, rewarded,
                       additionalData, rewardResult))

struct TransactionDetails {
  std::int32_t transactionSourceTypeId = 0;
  std::int32_t paymentPageId = 0;
  std::int32_t paymentOptionId = 0;
  std::int32_t paymentPageTypeId = 0;
  std::int64_t paymentPageAttributeId = 0;
  std::int64_t userId = 0;
  double cost = 0;
  std::int64_t srPoints = 0;
  double totalRewards = 0;
  bool offer = false;
  std::map<std::int32_t, TransactionBundleInfo> bundleDetails;  ///< by SKU id
};
BOOST_DESCRIBE_STRUCT(TransactionDetails, (),
                      (transactionSourceTypeId, paymentPageId, paymentOptionId, paymentPageTypeId,
                       paymentPageAttributeId, userId, cost, srPoints, totalRewards, offer,
                       bundleDetails))

struct TransactionInfo {
  std::int64_t transactionTicket = 0;
  TransactionDetails transactionDetails;
};
BOOST_DESCRIBE_STRUCT(TransactionInfo, (), (transactionTicket, transactionDetails))

/// The server's word for the state ("OK", "PENDING", ...) passes through untouched.
struct TransactionStatus {
  std::string status;
  TransactionInfo transactionInfo;
};
BOOST_DESCRIBE_STRUCT(TransactionStatus, (), (status, transactionInfo))

enum class PaymentMethod : std::int32_t {
  Facebook = 1,
  PayPal = 2,
  FbCreditGift = 3,
  Offer = 4,
  Apple = 5,
  AppleIPad = 6,
  GooglePlus = 7,
  Android = 8,
  Mobage = 9,
  Odnoklassniki = 10,
  Flurry = 11,
  AmazonAppStore = 12,
  Spil = 13,
  MM = 14,
  Votes = 15,
  YahooGames = 16,
  TrialPay = 17,
  MicrosoftAppStore = 18,
  Optimal = 19,
  Stripe = 20,
  Appland = 22,
  Pras = 22,
};

/// What an update hands the server: the store's proof of a purchase.
class UpdateTransactionParameters {
 public:
  virtual ~UpdateTransactionParameters() = default;
  PaymentMethod Method = PaymentMethod::Android;  ///< "paymentMethodId"
  std::optional<std::int32_t> PaymentTypeId;
  std::optional<std::int64_t> TransactionTicket;
  bool Recovery = false;
  /// Adds the store's own arguments.
  virtual void ApplyPlatformSpecificParameters(UriQueryBuilder& builder) const = 0;
};

class GooglePaymentUpdateTransactionParameters : public UpdateTransactionParameters {
 public:
  std::string SignedData;
  std::string Signature;
  void ApplyPlatformSpecificParameters(UriQueryBuilder& builder) const override;
};

class ApplePaymentUpdateTransactionParameters : public UpdateTransactionParameters {
 public:
  std::string NativeTransactionId;
  std::string ReceiptData;
  void ApplyPlatformSpecificParameters(UriQueryBuilder& builder) const override;
};

}  // namespace net::payments

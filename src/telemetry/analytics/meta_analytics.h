#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "level/economy/reward_entities.h"

namespace telemetry {

/// One downloadable content item. Written into events as it is: its member names are part of the
/// telemetry format.
struct UpdateContentData {
  /// -1 when the content is not a chapter.
  int32_t Chapter = -1;
  /// The content type's name, or "Unknown".
  std::string Content;
  /// -1 when unknown.
  int32_t Version = -1;
  std::string Source;
};
BOOST_DESCRIBE_STRUCT(UpdateContentData, (), (Chapter, Content, Version, Source))

/// What the content updater is about to download.
struct DownloadContentData {
  /// Bytes to download.
  int64_t Size = 0;
  std::vector<UpdateContentData> ContentTypes;
};
BOOST_DESCRIBE_STRUCT(DownloadContentData, (), (Size, ContentTypes))

/// Meta-game facts that other features write for telemetry to read.
struct MetaAnalyticsData {
  /// The kind of the rewards claimed last; nothing in telemetry reads it.
  std::optional<level::RewardDataEntityType> LastRewardType;
  /// Created by the content updater, one entry per downloadable item.
  std::optional<DownloadContentData> DownloadContentData;
  /// The content check at start-up succeeded ("IsServer_Sync").
  bool IsCDNSynced = false;
};

/// Store facts shared by the shop and the purchase events.
class StoreAnalyticsData {
 public:
  /// The step of a purchase.
  enum class ActionType : int32_t {
    Open = 0,
    Approve = 1,
    Fail = 2,
    Cancel = 3,
    RecoverySuccess = 4,
    RecoveryFail = 5
  };
  BOOST_DESCRIBE_NESTED_ENUM(ActionType, Open, Approve, Fail, Cancel, RecoverySuccess, RecoveryFail)
  /// What kind of thing was bought.
  enum class AnalyticsPurchaseType : int32_t {
    Unknown = 0,
    StoreItem = 1,
    PersonalOffer = 2,
    ChestDailyBonusExtraPick = 3,
    Piggy = 4,
    GoldenLuckySpin = 5
  };
  BOOST_DESCRIBE_NESTED_ENUM(AnalyticsPurchaseType, Unknown, StoreItem, PersonalOffer,
                             ChestDailyBonusExtraPick, Piggy, GoldenLuckySpin)

  /// Filled by the purchase code and passed by value to the purchase events.
  struct PurchaseData {
    std::string MobileProductName;
    std::string ProductName;
    /// The local price, a base-10 number kept as its decimal text ("4.99").
    std::string Price = "0";
    double USD_Price = 0;
    std::string TransactionId;
    /// The store's purchase token of the transaction.
    std::string UserToken;
    std::optional<int64_t> TransactionTicket;
    int64_t PageAttributeId = 0;
    /// Rewards by name, in insertion order.
    std::vector<std::pair<std::string, int>> RewardsList;
    /// Rewards in the reward-list format, as JSON text of an array ("[]" when none).
    std::string RewardsListAnalytic = "[]";
    StoreAnalyticsData::ActionType ActionType = StoreAnalyticsData::ActionType::Open;
    std::string Currency;
    int64_t PageTypeId = 0;

    /// The record of the daily chest's paid extra pick.
    static PurchaseData Build(const std::string& extraPickProductId, double extraPickUsdPrice);
  };

  /// The purchase type of a payment page type; an unknown id is logged and gives Unknown.
  static AnalyticsPurchaseType Convert(int64_t pageTypeId);

  /// Cleared by the shop when it is shown, set when a payment there succeeds.
  bool MadePurchase = false;
};

/// A personal offer as its events report it.
struct SaleEventData {
  std::string SalesID;
  int OfferOpenCount = 0;
  bool IsManualOpened = false;
  float OfferPrice = 0;
  float UsdPrice = 0;
  bool IsFromShop = false;
  std::vector<std::pair<std::string, int>> RewardsList;
  StoreAnalyticsData::AnalyticsPurchaseType PurchaseType =
      StoreAnalyticsData::AnalyticsPurchaseType::Unknown;
};

}  // namespace telemetry

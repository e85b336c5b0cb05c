#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "core/events/map_events.h"
#include "level/economy/sku_data.h"

namespace bonuses {

// On the wire each value is its upper-case name; a number with the value reads the same.
enum class WheelType : std::int32_t { Regular = 1, Super = 2 };
BOOST_DESCRIBE_ENUM(WheelType, Regular, Super)
enum class WedgeType : std::int32_t { Regular = 1, Golden = 2 };
BOOST_DESCRIBE_ENUM(WedgeType, Regular, Golden)
enum class SpinResultType : std::int32_t { Regular = 1, Jackpot = 2 };
BOOST_DESCRIBE_ENUM(SpinResultType, Regular, Jackpot)

/// The map building a wheel was opened from, as the wheel sees it: the map owns the building and
/// hands the wheel this view of it.
class IWheelBonusBox {
 public:
  virtual ~IWheelBonusBox() = default;
  virtual int Id() const = 0;
  /// The building's last level id (its telemetry level); 0 when it has none.
  virtual int LastLevelId() const = 0;
  /// How many levels the building needs.
  virtual int TotalGoal() const = 0;
  virtual core::BonusBoxState State() const = 0;
  /// Stores the state and tells the building's views.
  virtual void SetState(core::BonusBoxState state) = 0;
};

/// One wedge: whether it is golden and what it pays.
struct BonusWheelWedgeDetails {
  WedgeType Type = WedgeType::Regular;
  std::vector<level::SkuData> Rewards;
};
BOOST_DESCRIBE_STRUCT(BonusWheelWedgeDetails, (), (Type, Rewards))

/// One wheel: two rings of wedges in ring order, outer first. A wheel id is the decimal text of
/// the bonus box it belongs to.
struct BonusWheelDetails {
  std::string WheelId;
  WheelType Type = WheelType::Regular;
  std::vector<BonusWheelWedgeDetails> OuterWedges;
  std::vector<BonusWheelWedgeDetails> InnerWedges;
  /// Never on the wire: where the wheel was opened, and the player's stars then.
  std::shared_ptr<IWheelBonusBox> BonusBox;
  std::int32_t TotalStars = 0;

  void FillExtraData(std::shared_ptr<IWheelBonusBox> bonusBox, std::int32_t totalStars) {
    BonusBox = std::move(bonusBox);
    TotalStars = totalStars;
  }
};

/// The 0-based position of a winning wedge in its ring.
struct BonusWheelSpunWedgeDetails {
  std::int32_t Index = 0;
};
BOOST_DESCRIBE_STRUCT(BonusWheelSpunWedgeDetails, (), (Index))

/// What one spin won, as the server decided it.
struct BonusWheelSpinDetails {
  BonusWheelSpunWedgeDetails OuterRingWedge;
  BonusWheelSpunWedgeDetails InnerRingWedge;
  std::vector<level::SkuData> Rewards;
  SpinResultType ResultType = SpinResultType::Regular;
};

/// The player's wheels as the server knows them. A list the server left out stays none.
struct BonusWheelStatus {
  std::optional<std::vector<std::string>> SpunWheelIds;
  std::optional<std::vector<std::string>> PendingRegularSpinWheelIds;
  std::optional<std::vector<std::string>> PendingSuperSpinWheelIds;
};

/// The golden spin offer of the shop catalogue (never sent to the wheel service).
struct GoldenLuckySpinState {
  std::int32_t goldenWedgeAmount = 0;
  std::string mobileProductName;
  double cost = 0;
};
BOOST_DESCRIBE_STRUCT(GoldenLuckySpinState, (), (goldenWedgeAmount, mobileProductName, cost))

/// The progress kept in the player record, handed to the server once.
struct BonusWheelMigrateRequestBody {
  std::vector<std::string> SpunWheelIds;
  std::string LastUnlockedWheelId;
};
BOOST_DESCRIBE_STRUCT(BonusWheelMigrateRequestBody, (), (SpunWheelIds, LastUnlockedWheelId))

/// A bought golden spin: how many more wedges turn golden on the last spun wheel.
struct BonusWheelPurchaseRequestBody {
  std::int32_t AdditionalGoldenWedges = 0;
};
BOOST_DESCRIBE_STRUCT(BonusWheelPurchaseRequestBody, (), (AdditionalGoldenWedges))

struct BonusWheelStatusResponse {
  std::optional<std::vector<std::string>> SpunWheelIds;
  std::optional<std::vector<std::string>> PendingRegularSpinWheelIds;
  std::optional<std::vector<std::string>> PendingSuperSpinWheelIds;
};
BOOST_DESCRIBE_STRUCT(BonusWheelStatusResponse, (),
                      (SpunWheelIds, PendingRegularSpinWheelIds, PendingSuperSpinWheelIds))

struct BonusWheelDetailsResponse {
  std::string WheelId;
  WheelType Type = WheelType::Regular;
  std::vector<BonusWheelWedgeDetails> OuterWedges;
  std::vector<BonusWheelWedgeDetails> InnerWedges;
};
BOOST_DESCRIBE_STRUCT(BonusWheelDetailsResponse, (), (WheelId, Type, OuterWedges, InnerWedges))

struct BonusWheelSpinResponse {
  BonusWheelSpunWedgeDetails OuterRingWedge;
  BonusWheelSpunWedgeDetails InnerRingWedge;
  std::vector<level::SkuData> Rewards;
  SpinResultType ResultType = SpinResultType::Regular;
};
BOOST_DESCRIBE_STRUCT(BonusWheelSpinResponse, (),
                      (OuterRingWedge, InnerRingWedge, Rewards, ResultType))

}  // namespace bonuses

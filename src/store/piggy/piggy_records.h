#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe.hpp>

#include "engine/ordered_map.h"

namespace store {

/// Where the player's piggy bank stands.
enum class PiggyStatusTypes : std::int32_t {
  Error = -1,       ///< the last request failed
  Locked = 0,       ///< nothing to show: off, offline, no state yet, or an unknown server state
  IN_PROGRESS = 1,  ///< filling; for sale
  FULL = 2,         ///< full; for sale, and coins flying in are rejected
  EMPTY = 3,        ///< empty; not for sale
};
BOOST_DESCRIBE_ENUM(PiggyStatusTypes, Error, Locked, IN_PROGRESS, FULL, EMPTY)

/// The status whose name is `state` in any case; Locked when none is.
PiggyStatusTypes PiggyStatusFromName(std::string_view state);

/// The piggy bank as the game knows it: the server's state with the store product that sells it.
struct PiggyState {
  PiggyStatusTypes PiggyStatus = PiggyStatusTypes::Locked;
  std::int32_t CoinCount = 0;
  std::string PiggyId;
  /// The server's flag; carried along, not acted on.
  bool IsPurchasable = false;
  /// The store product of the piggy's payment page.
  std::string BundleID;
  double USDPrice = 0;
};

/// Coins given to the piggy, and why.
struct PiggyContributeRequestBody {
  std::int64_t amount = 0;
  /// The telemetry event that caused the contribution, hyphenated; all zeros when none.
  std::string eventStreamEventId;
  std::string context;
  std::int32_t tier = 0;
};
BOOST_DESCRIBE_STRUCT(PiggyContributeRequestBody, (), (amount, eventStreamEventId, context, tier))

struct PiggyClaimRequestBody {
  std::string piggyBankId;
};
BOOST_DESCRIBE_STRUCT(PiggyClaimRequestBody, (), (piggyBankId))

struct PiggyCurrencyData {
  double balance = 0;
};
BOOST_DESCRIBE_STRUCT(PiggyCurrencyData, (), (balance))

struct PiggyData {
  std::string id;
  std::string state;
  bool purchasable = false;
  std::int64_t paymentPageTypeId = 0;
  /// Balances by SKU id; "4500001" is the coins.
  engine::OrderedMap<std::string, PiggyCurrencyData> rewardBalances;
};
BOOST_DESCRIBE_STRUCT(PiggyData, (), (id, state, purchasable, paymentPageTypeId, rewardBalances))

/// What every piggy request answers.
struct PiggyResponse {
  std::optional<PiggyData> piggyBankStatusDto;
};
BOOST_DESCRIBE_STRUCT(PiggyResponse, (), (piggyBankStatusDto))

/// The id of "no telemetry event".
inline constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

}  // namespace store

#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/class.hpp>

#include "engine/enum_names.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/reward_entities.h"
#include "net/api/meta/progression_rewards_client.h"
#include "net/api/payments/payment_records.h"

namespace level {

/// The server's reward-type codes: a SKU id is 4500000 plus the code.
enum class RewardDataEntityTypes : int32_t {
  Coin = 1,
  Energy = 2,
  UnlimitedEnergy = 3,
  Move = 5,
  ColorBomb = 6,
  Star = 7,
  PiggyTier = 8,
  Medal = 9,
  Boosters = 100,
  LeaderGang = 101,
  ArrowsRain = 102,
  ManaBoost = 103,
  ChainLighting = 104,
  BarrelBarrage = 111,
  SurpriseSkirmish = 112,
  RollingReinforcements = 113,
  BackupAttack = 209,
  SplashAttack = 210,
  BoostedAttack = 211,
  ChestDailyBonusExtraPick = 301,
  PiggyOpen = 302,
  GoldenLuckySpin = 303,
};
BOOST_DESCRIBE_ENUM(RewardDataEntityTypes, Coin, Energy, UnlimitedEnergy, Move, ColorBomb, Star,
                    PiggyTier, Medal, Boosters, LeaderGang, ArrowsRain, ManaBoost, ChainLighting,
                    BarrelBarrage, SurpriseSkirmish, RollingReinforcements, BackupAttack,
                    SplashAttack, BoostedAttack, ChestDailyBonusExtraPick, PiggyOpen,
                    GoldenLuckySpin)

/// The amounts and parameters of a server reward record; a missing number reads as 0.
struct SkuAdditionalData {
  double pvpAmount = 0;
  double amount = 0;
  std::optional<double> oldAmount;
  double tier = 0;
  double effectPower = 0;
  double unitColor = 0;
  double multiplier = 0;
  int goldenWedgeAmount = 0;
};
BOOST_DESCRIBE_STRUCT(SkuAdditionalData, (),
                      (pvpAmount, amount, oldAmount, tier, effectPower, unitColor, multiplier,
                       goldenWedgeAmount))

/// A server reward record: a SKU id and the amounts of its additional data.
struct SkuData {
  using AdditionalData = SkuAdditionalData;

  /// -1 when the record has none.
  int skuId = -1;
  std::optional<AdditionalData> additionalData;
  std::optional<AdditionalData> skuData;
};
BOOST_DESCRIBE_STRUCT(SkuData, (), (skuId, additionalData, skuData))

/// SKU ids and the reward entities they name.
class SkuDataUtil {
 public:
  static constexpr int32_t kSkuBase = 4500000;
  /// Colours sit this far above the base.
  static constexpr int32_t kColorOffset = 400;
  /// The colour bomb's id among the booster SKUs.
  static constexpr int32_t kColorBombSku = 6;

  /// The value of T that a SKU id names, or nothing (T: reward codes, boosters or colours).
  template <class T>
  static std::optional<T> GetTypeFromSkuId(int skuId) {
    // Computed wide: any id from outside, however far off, names nothing rather than wrapping.
    std::int64_t value = static_cast<std::int64_t>(skuId) - kSkuBase;
    if constexpr (std::is_same_v<T, ColorType>) {
      if (value > kColorOffset) value -= kColorOffset;
    }
    if constexpr (std::is_same_v<T, BoosterType>) {
      if (value == static_cast<int>(RewardDataEntityTypes::ColorBomb)) value = -1;
    }
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    const T type = static_cast<T>(static_cast<std::int32_t>(value));
    if (engine::EnumName(type).empty()) return std::nullopt;
    return type;
  }
  /// The text form: empty, blank or unparsable text (or a number outside 32 bits) names nothing.
  template <class T>
  static std::optional<T> GetTypeFromSkuIdText(std::string_view skuId) {
    const std::optional<int32_t> id = ParseSkuId(skuId);
    if (!id) return std::nullopt;
    return GetTypeFromSkuId<T>(*id);
  }
  /// A decimal SKU id, blanks around it allowed; nothing for anything else.
  static std::optional<int32_t> ParseSkuId(std::string_view text);

  static std::optional<ColorType> GetColorFromSkuId(int32_t skuId);
  static std::optional<BoosterType> GetBoosterFromSkuId(int32_t skuId);
  /// The text forms: null, empty, blank or unparsable text names nothing.
  static std::optional<ColorType> GetColorFromSkuId(std::string_view skuId);
  static std::optional<BoosterType> GetBoosterFromSkuId(std::string_view skuId);

  static int32_t GetSkuIdFromType(RewardDataEntityTypes type);
  static int32_t GetSkuIdFromType(ColorType color);
  /// 4500006 for the colour bomb.
  static int32_t GetSkuIdFromType(BoosterType booster);

  /// A new entity of the kind the SKU names, or null (logged) for none or an unknown kind.
  /// Throws when the record has no additional data or an amount outside the 32-bit range.
  static RewardEntityPtr BuildEntityFromSkuData(const SkuData* data);
  /// The entity of a progression-track item: its SKU id and the "amount" of its SKU data.
  static RewardEntityPtr BuildEntityFromSkuItem(const net::progression::SkuItem& item);

  /// The server's code of an entity; throws std::out_of_range for null and the colour bomb.
  static RewardDataEntityTypes GetTypeFromEntity(const RewardDataEntity* entity);
  /// The amounts of an entity as a record's additional data; throws as GetTypeFromEntity.
  static SkuAdditionalData GetAdditionalData(const RewardDataEntity* entity);
  /// The record of an entity. A booster's id is 4500000 plus its type number, the colour bomb
  /// too (unlike GetSkuIdFromType).
  static SkuData BuildSkuDataFromEntity(const RewardDataEntity* entity);

  /// The entities of payment-page bundles, by SKU id (stable), into a new bundle; bundles with
  /// no positive amount are skipped.
  static EconomyRewardArray ParseRewardArray(const std::vector<net::payments::Bundle>& bundles);

  /// The sum of two entities of one kind (boosters of one type, buffs of one type and colour
  /// whose powers differ by less than 1); null otherwise (logged unless the kinds differ).
  static RewardEntityPtr MergeRewardDataEntities(const RewardDataEntity* first,
                                                 const RewardDataEntity* second);
  static bool TryMergeRewardDataEntities(const RewardDataEntity* first,
                                         const RewardDataEntity* second, RewardEntityPtr& merged);

  /// Coins, energy and stars first (the first of each, taken out of `entities`), then the rest
  /// in its order.
  static std::vector<RewardEntityPtr> GetOrderedEntities(std::vector<RewardEntityPtr>& entities);
};

}  // namespace level

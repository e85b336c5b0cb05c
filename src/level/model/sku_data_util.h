#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"

namespace level {

/// The server's SKU ids of unit colours and booster kinds.
class SkuDataUtil {
 public:
  static constexpr int32_t kSkuBase = 4500000;
  /// Colours sit this far above the base.
  static constexpr int32_t kColorOffset = 400;
  /// The colour bomb's id among the booster SKUs.
  static constexpr int32_t kColorBombSku = 6;

  static std::optional<ColorType> GetColorFromSkuId(int32_t skuId);
  static std::optional<BoosterType> GetBoosterFromSkuId(int32_t skuId);
  /// The text forms: null, empty, blank or unparsable text names nothing.
  static std::optional<ColorType> GetColorFromSkuId(std::string_view skuId);
  static std::optional<BoosterType> GetBoosterFromSkuId(std::string_view skuId);

  static int32_t GetSkuIdFromType(ColorType color);
  static int32_t GetSkuIdFromType(BoosterType booster);
};

}  // namespace level

/*
 * Maps SKU ids to colours and boosters and back by their distance from kSkuBase. Text ids are
 * parsed and passed to the numeric overloads, which undo the colour offset or the colour-bomb
 * exception and give nothing for a number without an enumerator name.
 */
#include "level/model/sku_data_util.h"

#include "level/elements/enum_names.h"
#include "level/wrapping_math.h"

namespace level {
namespace {

template <class E>
std::optional<E> Named(int32_t value) {
  const auto type = static_cast<E>(value);
  // The cast accepts numbers that match no enumerator, so the name lookup is what rejects them.
  if (NameOf(type).empty()) return std::nullopt;
  return type;
}

}  // namespace

std::optional<ColorType> SkuDataUtil::GetColorFromSkuId(int32_t skuId) {
  int32_t value = WrapSub(skuId, kSkuBase);
  // Both base + n and base + kColorOffset + n are read as colour n; GetSkuIdFromType writes the
  // second form.
  if (value > kColorOffset) value -= kColorOffset;
  return Named<ColorType>(value);
}

std::optional<BoosterType> SkuDataUtil::GetBoosterFromSkuId(int32_t skuId) {
  int32_t value = WrapSub(skuId, kSkuBase);
  if (value == kColorBombSku) value = static_cast<int32_t>(BoosterType::ColorBomb);
  return Named<BoosterType>(value);
}

std::optional<ColorType> SkuDataUtil::GetColorFromSkuId(std::string_view skuId) {
  const auto value = ParseSkuId(skuId);
  return value ? GetColorFromSkuId(*value) : std::nullopt;
}

std::optional<BoosterType> SkuDataUtil::GetBoosterFromSkuId(std::string_view skuId) {
  const auto value = ParseSkuId(skuId);
  return value ? GetBoosterFromSkuId(*value) : std::nullopt;
}

int32_t SkuDataUtil::GetSkuIdFromType(ColorType color) {
  return kSkuBase + kColorOffset + static_cast<int32_t>(color);
}

int32_t SkuDataUtil::GetSkuIdFromType(BoosterType booster) {
  if (booster == BoosterType::ColorBomb) return kSkuBase + kColorBombSku;
  return kSkuBase + static_cast<int32_t>(booster);
}

}  // namespace level

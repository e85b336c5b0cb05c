#pragma once

// The wire names of the wheel records that differ from their member names. This includes the
// JSON library: .cpp files only, each that reads or writes these records.

#include "bonuses/wheel/bonus_wheel_records.h"
#include "engine/json.h"

template <>
struct engine::json::Keys<bonuses::BonusWheelDetailsResponse> {
  static constexpr engine::json::KeyName kNames[] = {{"WheelId", "id"}};
};
template <>
struct engine::json::Keys<bonuses::BonusWheelMigrateRequestBody> {
  static constexpr engine::json::KeyName kNames[] = {
      {"SpunWheelIds", "spunWheelIds"}, {"LastUnlockedWheelId", "lastUnlockedWheelId"}};
};
template <>
struct engine::json::Keys<bonuses::BonusWheelPurchaseRequestBody> {
  static constexpr engine::json::KeyName kNames[] = {
      {"AdditionalGoldenWedges", "additionalGoldenWedges"}};
};

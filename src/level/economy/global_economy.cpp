/*
 * Holds the lookups of the global and energy economies and the JSON converters of two of their
 * parts. The lookups differ on missing data: some return null or 0, others throw. The converters
 * read member by member, so an absent key leaves its field as it was, and on an error each level
 * prepends its own key or index while the exception climbs, which gives the full path to the bad
 * value.
 */
#include "level/economy/global_economy.h"

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "level/elements/enum_names.h"
#include "level/model/feature_data.h"

namespace level {

// Null when no bonus is configured; otherwise the entity is built from the stored SKU data on each
// call.
RewardEntityPtr AuthenticationData::FirstTimeBonusApple() const {
  if (!firstTimeBonusApple) return nullptr;
  return SkuDataUtil::BuildEntityFromSkuData(&*firstTimeBonusApple);
}

RewardEntityPtr AuthenticationData::FirstTimeBonusFacebook() const {
  if (!firstTimeBonusFacebook) return nullptr;
  return SkuDataUtil::BuildEntityFromSkuData(&*firstTimeBonusFacebook);
}

// Builds the map on first use and keeps it, with an empty map standing for "not built yet". Once
// it has entries, later changes to hourlyRewardMultiplierConfigs are not picked up.
const std::map<RewardDataEntityType, float>& AuthenticationData::HourlyRewardBonusConfigs() const {
  if (_hourlyRewardBonusConfigs.empty()) {
    for (const HourlyRewardBonusData& config : hourlyRewardMultiplierConfigs) {
      if (!_hourlyRewardBonusConfigs.emplace(config.EntityType, config.Multiplier).second) {
        // Without this, the next call would find a partly filled map, take it as built and return
        // it instead of throwing again.
        _hourlyRewardBonusConfigs.clear();
        throw std::invalid_argument(fmt::format("hourlyRewardMultiplierConfigs lists {} twice",
                                                NameOrNumber(config.EntityType)));
      }
    }
  }
  return _hourlyRewardBonusConfigs;
}

// The first entry of the type wins. A type with no entry is logged and has power 0, so the caller
// carries on.
float GlobalEconomy::GetActiveEffectPower(ActiveEffectType type) const {
  for (const ActiveEffectConfigData& config : _activeEffectConfigData) {
    if (config._activeEffectType == type) return config._effectPower;
  }
  spdlog::error("Couldn't GetActiveEffectPower for type {}", NameOrNumber(type));
  return 0.0f;
}

int EnergyEconomy::GetMaxPlayerEnergy(int chapterId) const {
  // Has to come before the clamp: with no values `last` would be -1, and std::clamp is undefined
  // when the upper bound is below the lower one.
  if (_maxPlayerEnergy.empty()) {
    throw std::invalid_argument("MaxPlayerEnergy has no values in EnergyEconomy");
  }
  const int last = static_cast<int>(_maxPlayerEnergy.size()) - 1;
  // The chapter id is used as a zero-based index. With {30, 35, 40}, chapter 1 gives 35, chapter 7
  // gives 40 and chapter -1 gives 30.
  return _maxPlayerEnergy[static_cast<size_t>(std::clamp(chapterId, 0, last))];
}

}  // namespace level

namespace {

// Catches by reference and rethrows with a bare `throw`, so the key is added to the same exception
// that travels on.
template <class T>
void ReadMember(const nlohmann::ordered_json& json, std::string_view key, T& field) {
  const auto found = json.find(key);
  if (found == json.end()) return;
  try {
    engine::json::Read(*found, field);
  } catch (engine::json::JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

// Keys apply in document order, as in a level file's colour bomb: a "Value" is clamped by the
// "MaxValue" read before it (the writer puts "MaxValue" first).
void ReadPreset(const nlohmann::ordered_json& json, level::ColorBombData& preset) {
  if (!json.is_object()) engine::json::detail::ThrowExpected("an object", json);
  // Walks the document's keys instead of asking for each member in a fixed order, because the
  // order of the keys affects the result. Keys that match no branch are ignored.
  for (const auto& [key, value] : json.items()) {
    if (key == "ConfigName") {
      ReadMember(json, key, preset.ConfigName);
    } else if (key == "MaxValue") {
      ReadMember(json, key, preset.MaxValue);
    } else if (key == "Value") {
      // Read into a local because the fill has to pass through SetValue, which applies the limit
      // in force at that moment. A "MaxValue" that comes later does not help a "Value" already
      // set.
      float fill = 0;
      ReadMember(json, key, fill);
      preset.SetValue(fill);
    } else if (key == "Match3") {
      ReadMember(json, key, preset.Match3);
    } else if (key == "Match4") {
      ReadMember(json, key, preset.Match4);
    } else if (key == "Match5") {
      ReadMember(json, key, preset.Match5);
    } else if (key == "Match6") {
      ReadMember(json, key, preset.Match6);
    } else if (key == "Match7") {
      ReadMember(json, key, preset.Match7);
    }
  }
}

}  // namespace

void engine::json::Converter<level::ColorBombConfigsData>::Read(const nlohmann::ordered_json& json,
                                                                level::ColorBombConfigsData& out) {
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  if (const auto presets = json.find("_colorBombDataPresets"); presets != json.end()) {
    if (!presets->is_array()) {
      // ReadMember is not involved here, so the member's name is added by hand to keep the path
      // complete.
      JsonError error("expected an array");
      error.PrependMember("_colorBombDataPresets");
      throw error;
    }
    // A list in the file replaces the one already in `out`; when the key is absent, that list
    // stays.
    out._colorBombDataPresets.clear();
    for (size_t i = 0; i < presets->size(); ++i) {
      try {
        // The preset is appended first and filled in place, so keys it lacks keep the defaults of
        // a new ColorBombData.
        ReadPreset((*presets)[i], out._colorBombDataPresets.emplace_back());
      } catch (JsonError& error) {
        // Prepending runs from the inside out, so the index goes on before the list's name. A bad
        // "Match4" in the second preset collects "Match4", then 1, then "_colorBombDataPresets".
        error.PrependIndex(i);
        error.PrependMember("_colorBombDataPresets");
        throw;
      }
    }
  }
  ReadMember(json, "_chainCascadeBonus", out._chainCascadeBonus);
}

// Either bound may be absent and then keeps its value; JSON that is not an object is refused
// before any field changes.
void engine::json::Converter<level::ThiefOfferGlobalConfigData>::Read(
    const nlohmann::ordered_json& json, level::ThiefOfferGlobalConfigData& out) {
  if (!json.is_object()) detail::ThrowExpected("an object", json);
  ReadMember(json, "MinSkip", out.MinSkip);
  ReadMember(json, "MaxSkip", out.MaxSkip);
}

nlohmann::ordered_json engine::json::Converter<level::ColorBombConfigsData>::Write(
    const level::ColorBombConfigsData& value) {
  // Made an array explicitly, so that an economy without presets writes [] and not null, which
  // Read would reject as not being an array.
  nlohmann::ordered_json presets = nlohmann::ordered_json::array();
  for (const level::ColorBombData& preset : value._colorBombDataPresets) {
    // "MaxValue" must stay ahead of "Value": ordered_json keeps this order, and ReadPreset applies
    // the keys in it.
    presets.push_back({{"ConfigName", preset.ConfigName},
                       {"MaxValue", preset.MaxValue},
                       {"Value", preset.Value()},
                       {"Match3", preset.Match3},
                       {"Match4", preset.Match4},
                       {"Match5", preset.Match5},
                       {"Match6", preset.Match6},
                       {"Match7", preset.Match7}});
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["_colorBombDataPresets"] = std::move(presets);
  out["_chainCascadeBonus"] = engine::json::Write(value._chainCascadeBonus);
  return out;
}

nlohmann::ordered_json engine::json::Converter<level::ThiefOfferGlobalConfigData>::Write(
    const level::ThiefOfferGlobalConfigData& value) {
  // nlohmann turns a braced list of pairs that each start with a string into an object, which is
  // the form Read demands.
  return {{"MinSkip", value.MinSkip}, {"MaxSkip", value.MaxSkip}};
}

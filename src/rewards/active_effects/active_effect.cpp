/*
 * Computes when a timed buff ends and how its remaining time reads, and converts the saved buff
 * list to and from JSON. Writing walks the list in `ToText`; reading goes down from `FromText`
 * through the effect to its reward, checking the shape at each level before a value is taken.
 * Malformed input leaves as a `JsonError` that gathers its path on the way up. A buff shares its
 * reward entity by pointer, so a merge changes the object for each holder. Apart from the
 * constructor's own check, the methods that use the entity expect it to be non-null.
 */
#include "rewards/active_effects/active_effect.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/json.h"
#include "engine/localization.h"

namespace rewards {

// The initialiser reads `_entity`, not `entity`, because the parameter has been moved from by
// then; this relies on `_entity` being declared before `_expiry`. A null entity counts as zero
// minutes.
ActiveEffect::ActiveEffect(std::shared_ptr<ActiveEffectRewardEntity> entity, engine::DateTime now)
    : _entity(std::move(entity)),
      _expiry(now + engine::TimeSpan::FromMinutes(_entity ? _entity->Time() : 0)) {}

// The constructor's end time is only a placeholder and is overwritten, so the entity's minutes
// need not match the time left: a 30 minute reward can be restored with 4 minutes to go.
std::shared_ptr<ActiveEffect> ActiveEffect::WithExpiry(
    std::shared_ptr<ActiveEffectRewardEntity> entity, engine::DateTime expiry) {
  auto effect = std::make_shared<ActiveEffect>(std::move(entity), engine::DateTime{});
  effect->_expiry = expiry;
  return effect;
}

void ActiveEffect::Merge(const ActiveEffect& other) {
  // Read once before anything changes, so both additions use the same number even if the two buffs
  // share one entity. A 15 minute buff with 5 minutes left, merged with a 30 minute one, ends in
  // 35 minutes and then counts 45.
  const int minutes = other._entity->Time();
  _expiry = _expiry + engine::TimeSpan::FromMinutes(minutes);
  _entity->SetTime(_entity->Time() + minutes);
}

std::string ActiveEffect::FormatExpiry(engine::TimeSpan span) {
  // Hours come from the total and do not wrap at a day: 26 hours and 5 minutes give "26h05". A
  // negative span fails both tests below and takes the seconds form.
  const auto hours = static_cast<std::int64_t>(std::trunc(span.TotalHours()));
  const auto minutes = static_cast<std::int64_t>(std::trunc(span.TotalMinutes()));
  if (hours >= 1) return fmt::format("{:02}h{:02}", hours, span.Minutes());
  if (minutes >= 1) return fmt::format("{:02}m{:02}", minutes, span.Seconds());
  return fmt::format("{}s", span.Seconds());
}

std::string ActiveEffect::FormatExpiryForShop(int minutes) { return fmt::format("{}m", minutes); }

namespace {

const char* TitleKey(ActiveEffectType type) {
  switch (type) {
    case ActiveEffectType::BackupAttack:
      return "backup_attack_title";
    case ActiveEffectType::SplashAttack:
      return "splash_attack_title";
    case ActiveEffectType::BoostedAttack:
      return "boosted_attack_title";
  }
  // A value outside the listed kinds ends here; `Localized` turns the null key into an empty text.
  return nullptr;
}

const char* DescriptionKey(ActiveEffectType type) {
  switch (type) {
    case ActiveEffectType::BackupAttack:
      return "backup_attack_tutorial_2";
    case ActiveEffectType::SplashAttack:
      return "splash_attack_tutorial_2";
    case ActiveEffectType::BoostedAttack:
      return "boosted_attack_tutorial_2";
  }
  return nullptr;
}

std::string Localized(const char* key) {
  return key ? engine::Localization::Current().Get(key) : std::string();
}

}  // namespace

std::string ActiveEffect::GetTitle() const {
  return Localized(TitleKey(_entity->ActiveEffectType()));
}

std::string ActiveEffect::GetDescription() const {
  return Localized(DescriptionKey(_entity->ActiveEffectType()));
}

// --- the file ------------------------------------------------------------------------------------

namespace {

using engine::json::Json;
using engine::json::JsonError;

constexpr const char* kTypeKey = "$type";
constexpr int kActiveEffectRewardKind = 7;

/// "2026-12-28T18:03:09.12Z": the ticks' fraction without its trailing zeros.
std::string ExpiryText(engine::DateTime expiry) {
  std::string text = expiry.ToIso8601();  // every tick, then "Z"
  // The "Z" has to go first, or the zeros before it would not be at the end of the text.
  text.pop_back();
  // Trimming only when there is a point protects the seconds: "18:03:10" without a fraction would
  // otherwise lose its last zero.
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    // For a whole second the fraction is trimmed down to the bare point, which is dropped too.
    if (text.back() == '.') text.pop_back();
  }
  return text + "Z";
}

/// A "$type" member may only name the record expected at its place (qualified or not).
void CheckType(const Json& object, std::string_view expected) {
  auto found = object.find(kTypeKey);
  // The member is optional; a record without it is accepted as the expected type.
  if (found == object.end()) return;
  if (!found->is_string()) throw JsonError("$type: expected a string");
  std::string_view name = found->get_ref<const std::string&>();
  // The part after the comma is cut before the last point is searched, because it may contain
  // points itself. "A.B.ActiveEffect, C.D" becomes "A.B.ActiveEffect" and then "ActiveEffect".
  if (const auto comma = name.find(','); comma != std::string_view::npos) {
    name = name.substr(0, comma);
  }
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (name != expected) throw JsonError("$type: not a type that may stand here");
}

void RequireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) throw JsonError(std::string(what) + ": expected an object");
}

// Adds the member's name to the error's path. The error is caught by reference and rethrown with a
// bare `throw`, so the caller gets the same object with the longer path.
template <class T>
T ReadMember(const Json& value, const std::string& key) {
  try {
    return engine::json::ReadAs<T>(value);
  } catch (JsonError& error) {
    error.PrependMember(key);
    throw;
  }
}

std::shared_ptr<ActiveEffectRewardEntity> ReadReward(const Json& object) {
  RequireObject(object, "RewardConfigObject");
  CheckType(object, "ActiveEffectRewardEntity");
  auto entity = std::make_shared<ActiveEffectRewardEntity>();
  // Only the underscored spellings set these flags. The plain ones can change a value but do not
  // satisfy the check at the end.
  bool color = false, type = false, power = false;
  // Members in document order, so that the later of two spellings wins.
  for (const auto& [key, value] : object.items()) {
    if (key == "_unitColor" || key == "UnitColor") {
      entity->_unitColor = ReadMember<level::ColorType>(value, key);
      color |= key == "_unitColor";
    } else if (key == "_activeEffectType" || key == "ActiveEffectType") {
      entity->_activeEffectType = ReadMember<ActiveEffectType>(value, key);
      type |= key == "_activeEffectType";
    } else if (key == "_effectPower" || key == "EffectPower") {
      entity->_effectPower = ReadMember<float>(value, key);
      power |= key == "_effectPower";
    } else if (key == "Time" || key == "RewardCount") {
      // Both names set the minutes, and neither is required. Members not named in this chain, such
      // as "OldRewardCount", are ignored.
      entity->SetTime(ReadMember<int>(value, key));
    }
  }
  if (!color) throw JsonError("RewardConfigObject: the member _unitColor is missing");
  if (!type) throw JsonError("RewardConfigObject: the member _activeEffectType is missing");
  if (!power) throw JsonError("RewardConfigObject: the member _effectPower is missing");
  return entity;
}

ActiveEffectPtr ReadEffect(const Json& object) {
  RequireObject(object, "ActiveEffects[]");
  CheckType(object, "ActiveEffect");
  auto reward = object.find("RewardConfigObject");
  if (reward == object.end() || reward->is_null()) {
    throw JsonError("the member RewardConfigObject is missing");
  }
  auto expiry = object.find("Expiry");
  if (expiry == object.end() || !expiry->is_string()) {
    throw JsonError("Expiry: expected a date and time");
  }
  const auto when = engine::DateTime::ParseIso8601(expiry->get_ref<const std::string&>());
  if (!when) throw JsonError("Expiry: not a date and time");
  // The saved end decides when the buff runs out; the reward's minutes are not added to it again.
  return ActiveEffect::WithExpiry(ReadReward(*reward), *when);
}

}  // namespace

std::string ActiveEffectsUserData::ToText() const {
  Json list = Json::array();
  for (const ActiveEffectPtr& effect : ActiveEffects) {
    // Each entry and its entity must be non-null here.
    const ActiveEffectRewardEntity& entity = *effect->RewardConfigObject();
    Json reward = Json::object();
    // Colour, kind and power are written under two spellings with equal values. `ReadReward`
    // insists on the underscored one, so leaving it out would make the file unreadable, while the
    // plain one may come later without changing the result.
    reward["_unitColor"] = static_cast<int>(entity.UnitColor());
    reward["_activeEffectType"] = static_cast<int>(entity.ActiveEffectType());
    reward["_effectPower"] = engine::json::Write(entity.EffectPower());
    reward["RewardEntityType"] = kActiveEffectRewardKind;
    reward["Time"] = entity.Time();
    reward["UnitColor"] = static_cast<int>(entity.UnitColor());
    reward["ActiveEffectType"] = static_cast<int>(entity.ActiveEffectType());
    reward["EffectPower"] = engine::json::Write(entity.EffectPower());
    reward["RewardCount"] = entity.RewardCount();
    reward["OldRewardCount"] = entity.OldRewardCount();
    Json object = Json::object();
    object["RewardConfigObject"] = std::move(reward);
    object["Expiry"] = ExpiryText(effect->Expiry());
    list.push_back(std::move(object));
  }
  Json root = Json::object();
  root["ActiveEffects"] = std::move(list);
  if (!GrantedPurchases.empty()) root["GrantedPurchases"] = GrantedPurchases;
  return root.dump();
}

std::unique_ptr<ActiveEffectsUserData> ActiveEffectsUserData::FromText(std::string_view text) {
  // Blank text and a JSON null both return null rather than an empty record, so the caller can
  // tell "no record" from "a record without buffs".
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  const Json root = engine::json::Parse(text);
  if (root.is_null()) return nullptr;
  RequireObject(root, "the record");
  CheckType(root, "ActiveEffectsUserData");
  auto data = std::make_unique<ActiveEffectsUserData>();
  if (auto granted = root.find("GrantedPurchases"); granted != root.end() && !granted->is_null()) {
    if (!granted->is_array()) throw JsonError("GrantedPurchases: expected an array");
    for (const auto& id : *granted) {
      if (!id.is_string()) throw JsonError("GrantedPurchases[]: expected a text");
      data->GrantedPurchases.push_back(id.get<std::string>());
    }
  }
  auto list = root.find("ActiveEffects");
  // A missing list still returns the record, which keeps the purchases read above.
  if (list == root.end() || list->is_null()) return data;
  if (!list->is_array()) throw JsonError("ActiveEffects: expected an array");
  for (std::size_t i = 0; i < list->size(); ++i) {
    try {
      data->ActiveEffects.push_back(ReadEffect((*list)[i]));
    } catch (JsonError& error) {
      // Each call puts its part in front, so the index has to go before the list's name. A fault
      // in the third entry is then reported under "ActiveEffects", index 2. One bad entry fails
      // the whole read.
      error.PrependIndex(i);
      error.PrependMember("ActiveEffects");
      throw;
    }
  }
  return data;
}

}  // namespace rewards

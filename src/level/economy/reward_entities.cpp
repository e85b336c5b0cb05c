/*
 * Describes, pictures and scales reward entities. Each kind turns its count, or one passed in its
 * place, into short text, and picks its sprite from a resolver handed in or found in the project
 * container. A missing resolver, or a table without a matching row, gives an empty string rather
 * than an error. The one piece of state shared by the whole process is the hook behind IsAdvanced;
 * everything else works on the entity and its arguments.
 */
#include "level/economy/reward_entities.h"

#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/string_extensions.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/sprites/reward_sprite_resolver.h"

namespace level {
namespace {

constexpr const char* kMaxEnergyText = "MAX";
// Localisation keys, looked up when the text is built; the MAX text above is shown as it stands.
constexpr const char* kPiggyTierUpKey = "piggy_tier_up";
constexpr const char* kPiggyUnlockKey = "piggy_unlock";

/// A service of the project container, or null when there is none or it is not bound.
template <class T>
T* FromProject() {
  engine::ContainerHost* host = engine::ContainerHost::Project();
  // Current() is reached only once a container is known to exist.
  if (host == nullptr || !host->HasContainer()) return nullptr;
  return host->Current().TryResolve<T>();
}

std::string Balance(int count) { return core::StringExtensions::GetConvertedBalance(count); }

// The owner is a raw pointer passed back to the lookup as its first argument. Nothing here keeps
// it alive, so an owner must remove its hook before it is destroyed.
struct AdvancedLookupHook {
  const void* owner = nullptr;
  BoosterRewardEntity::AdvancedLookup lookup = nullptr;
};
AdvancedLookupHook& AdvancedHook() {
  static AdvancedLookupHook hook;
  return hook;
}

}  // namespace

// Multiply stores this result in the copy. A count of 7 times 0.5 is 3.5 and gives 3; -7 gives -3,
// since truncation goes toward zero.
int RewardDataEntity::ScaledCount(float m) const {
  // The count goes through a 32-bit float, as the bundles were tuned with. A product beyond
  // the integer range is held at its edge rather than cast (which would be undefined).
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  const float scaled = static_cast<float>(_count) * m;
  // Zero times infinity is NaN, and NaN fails both range checks below, so it has to be caught
  // before the cast.
  if (std::isnan(scaled)) return 0;
  if (scaled >= kMax) return static_cast<int>(kMax);
  if (scaled <= -kMax) return -static_cast<int>(kMax);
  return static_cast<int>(std::trunc(scaled));
}

// A given 0 still counts as given and replaces the entity's own count; 2.9 is cut to 2.
int RewardDataEntity::DescribedCount(std::optional<float> count) const {
  return count ? static_cast<int>(std::trunc(*count)) : _count;
}

// Finds the table, then hands over to the virtual overload, so a kind that draws from the reward
// table overrides only that one.
std::string RewardDataEntity::GetSprite() const {
  const RewardSpriteResolver* sprites = FromProject<RewardSpriteResolver>();
  return sprites ? GetSprite(*sprites) : std::string();
}

// Unlike the usual +, this changes the left operand, so every holder of a shared entity sees the
// new count. Use Multiply first when a separate copy is needed.
RewardDataEntity& operator+(RewardDataEntity& entity, int amount) {
  entity._count += amount;
  return entity;
}
RewardDataEntity& operator+(RewardDataEntity& first, const RewardDataEntity& second) {
  first._count += second._count;
  return first;
}
RewardEntityPtr operator*(const RewardDataEntity& entity, float m) { return entity.Multiply(m); }
// Division scales by the reciprocal: 10 / 4 becomes 10 * 0.25 = 2.5 and is cut to 2. With m at
// zero the factor is infinite, so ScaledCount holds a positive count at its upper edge and turns a
// zero count into 0.
RewardEntityPtr operator/(const RewardDataEntity& entity, float m) {
  return entity.Multiply(1.0f / m);
}

std::string CoinsRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return Balance(DescribedCount(count));
}
std::string CoinsRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  return sprites.SpriteItems.CoinsReward;
}

// The flag wins over a given count as well as over the entity's own.
std::string EnergyRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return ShowAsMaxEnergy ? kMaxEnergyText : Balance(DescribedCount(count));
}
std::string EnergyRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  return sprites.SpriteItems.EnergyReward;
}

std::string StarsRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return Balance(DescribedCount(count));
}
std::string StarsRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  return sprites.SpriteItems.StarsReward;
}

// A given count keeps its fraction here, so 2.5 reads "+2.5", where the kinds using DescribedCount
// would cut it to 2.
std::string MovesRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return fmt::format("+{0}", count ? *count : static_cast<float>(_count));
}
std::string MovesRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  spdlog::debug("<color=green>Add moves reward sprite to sprite resolver</color>");
  return sprites.SpriteItems.MovesReward;
}

std::string MedalsRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return Balance(DescribedCount(count));
}
std::string MedalsRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  return sprites.SpriteItems.MedalsReward;
}

std::string ColorBombRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return fmt::format("+{0}", count ? *count : static_cast<float>(_count));
}
std::string ColorBombRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  spdlog::debug("<color=green>Add color bomb reward sprite to sprite resolver</color>");
  return sprites.SpriteItems.ColorBombReward;
}

// The entity's own count plays no part in the choice: without an argument the unlock text is used,
// whatever Tier() answers.
std::string PiggyTierRewardEntity::GetRewardDescription(std::optional<float> count) const {
  const bool tierUp = count && *count > 0;
  return engine::Localization::Current().Get(tierUp ? kPiggyTierUpKey : kPiggyUnlockKey);
}
std::string PiggyTierRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  return sprites.SpriteItems.PiggyTierReward;
}

bool BoosterRewardEntity::IsAdvanced() const {
  const AdvancedLookupHook& hook = AdvancedHook();
  return hook.lookup != nullptr && hook.lookup(hook.owner, _booster);
}

// A non-null lookup replaces whatever is installed, whoever owns it. If A installs, then B, a
// later removal by A is ignored and B's hook stays.
void BoosterRewardEntity::SetAdvancedLookup(const void* owner, AdvancedLookup lookup) {
  AdvancedLookupHook& hook = AdvancedHook();
  // Only the owner that installed the hook may take it away again.
  if (lookup == nullptr && hook.owner != owner) return;
  // The owner is cleared together with the lookup, so no pointer to a departed owner is kept.
  hook = {lookup ? owner : nullptr, lookup};
}

std::string BoosterRewardEntity::GetRewardDescription(std::optional<float> count) const {
  return fmt::format("{0}", count ? *count : static_cast<float>(_count));
}

// Replaces the base version because this picture comes from the boosters resolver, not the reward
// table; tier 0 asks for the current tier.
std::string BoosterRewardEntity::GetSprite() const {
  const BoostersSpriteResolver* boosters = FromProject<BoostersSpriteResolver>();
  return boosters ? GetSprite(*boosters, 0) : std::string();
}

// The first row with this booster wins; a booster without a row gives an empty string.
std::string BoosterRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  for (const BoosterRewardSpriteItem& item : sprites.SpriteItems.BoosterRewards) {
    if (item.Type == _booster) return item.Sprite;
  }
  return {};
}

std::string BoosterRewardEntity::GetSprite(const BoostersSpriteResolver& boosters, int tier) const {
  return boosters.GetCurrentHUDSprite(_booster, tier);
}

// The two forms differ: a given 1.5 reads "1.5 min", while an own count of 15 reads "15m".
std::string ActiveEffectRewardEntity::GetRewardDescription(std::optional<float> count) const {
  if (count) return fmt::format("{0} min", *count);
  return fmt::format("{0}m", _count);
}

std::string ActiveEffectRewardEntity::GetSprite(const RewardSpriteResolver& sprites) const {
  for (const ActiveEffectSpriteItem& item : sprites.SpriteItems.ActiveEffects) {
    // Colour and effect must both match, so each pairing needs its own row in the table.
    if (item.UnitColor == _unitColor && item.ActiveEffectType == _activeEffectType) {
      return item.Sprite;
    }
  }
  return {};
}

}  // namespace level

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_data.h"
#include "engine/dates.h"
#include "level/economy/reward_entities.h"

namespace rewards {

using level::ActiveEffectRewardEntity;
using level::ActiveEffectType;

/// The game clock's current time (UTC), as the synchronised clock tells it.
using GameClock = std::function<engine::DateTime()>;

/// One timed attack buff: the reward that granted it (the very object, not a copy: merging
/// grows its minutes) and the moment it ends.
class ActiveEffect {
 public:
  /// Ends `entity`'s minutes after `now`.
  ActiveEffect(std::shared_ptr<ActiveEffectRewardEntity> entity, engine::DateTime now);
  /// A buff that ends at `expiry`, as a file holds it.
  static std::shared_ptr<ActiveEffect> WithExpiry(std::shared_ptr<ActiveEffectRewardEntity> entity,
                                                  engine::DateTime expiry);

  const std::shared_ptr<ActiveEffectRewardEntity>& RewardConfigObject() const { return _entity; }
  engine::DateTime Expiry() const { return _expiry; }
  /// Expiry minus `now`; negative once expired.
  engine::TimeSpan ExpiryTimeSpan(engine::DateTime now) const { return _expiry - now; }
  std::string ExpiryFormatted(engine::DateTime now) const {
    return FormatExpiry(ExpiryTimeSpan(now));
  }

  /// Moves the end later by the other's minutes and adds them to this buff's.
  void Merge(const ActiveEffect& other);

  /// "01h05" from an hour on, "12m07" from a minute on, else "45s".
  static std::string FormatExpiry(engine::TimeSpan span);
  /// "15m".
  static std::string FormatExpiryForShop(int minutes);
  /// The localised title or description of the buff's kind; empty for another kind.
  std::string GetTitle() const;
  std::string GetDescription() const;

 private:
  std::shared_ptr<ActiveEffectRewardEntity> _entity;
  engine::DateTime _expiry;
};
using ActiveEffectPtr = std::shared_ptr<ActiveEffect>;

/// Published once for each buff that an expiry check with events removes.
class ActiveEffectExpiredEvent : public core::EventData {
 public:
  ActiveEffectPtr ExpiredActiveEffect;
};

/// The saved buffs, in insertion order; lookups take the first match.
struct ActiveEffectsUserData {
  std::vector<ActiveEffectPtr> ActiveEffects;
  /// The store transactions whose buffs this record holds (the latest ones), written as
  /// "GrantedPurchases" only when there are any: a purchase's buffs reach this file before the
  /// rest of its grant reaches the player's save, and a purchase granted again after a kill
  /// between the two writes must not add them twice. Older files have none; older readers skip it.
  std::vector<std::string> GrantedPurchases;

  /// The compact JSON of "activeEffects.data" (also the profile document's "activeEffects").
  std::string ToText() const;
  /// Reads that form. Null or empty text gives none; malformed text, a missing required member
  /// or a foreign "$type" throws.
  static std::unique_ptr<ActiveEffectsUserData> FromText(std::string_view text);
};

}  // namespace rewards

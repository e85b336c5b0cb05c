#pragma once

#include <memory>
#include <string>

#include "level/boosters/booster_type.h"

namespace level {

struct BoosterData;

/// A booster held, offered or being used. Each kind fixes its name and type; the base keeps a
/// stored type, which is how items of old player records carry their legacy numbers.
class BoosterItem {
 public:
  BoosterItem() = default;
  explicit BoosterItem(BoosterType type) : _type(type) {}
  virtual ~BoosterItem() = default;

  /// Empty for the base item.
  virtual std::string Name() const { return {}; }
  virtual BoosterType Type() const { return _type; }
  /// 1 for every kind.
  virtual int MovesDuration() const { return 1; }
  /// Does nothing in every kind.
  virtual void Initialize(const BoosterData&) {}

  /// The in-level (HUD) picture at the player's current upgrade tier; empty when there is none.
  std::string GetSprite() const;
  /// Rewrites the legacy numbers 2, 4, 1 and 3 of an old record; 0 and 6 stay as they are.
  void MigrateBoosterItem();

  int Count = 1;
  /// May be selected on the booster bar even when the player owns none.
  bool IsAdditionalBooster = false;
  /// Using it takes none from the inventory.
  bool IsFreeBooster = false;

 private:
  BoosterType _type = BoosterType::LegacyLeaderCross;
};

using BoosterItemPtr = std::shared_ptr<BoosterItem>;

/// A booster offered for a rewarded video.
class BoosterItemAds : public BoosterItem {
 public:
  BoosterItemAds(const BoosterItem& item, bool showAds);
  std::string Name() const override { return _name; }
  BoosterType Type() const override { return _adsType; }
  bool ShowAds() const { return _showAds; }

 private:
  BoosterType _adsType;
  std::string _name;
  bool _showAds;
};

class BoosterFactory {
 public:
  /// A new item of the kind with count 1; any other number throws std::invalid_argument
  /// "Can't create booster for <type> type!".
  static BoosterItemPtr Create(BoosterType type);
};

// The kinds, each with its fixed type and name.
#define TW_BOOSTER_KIND(Class, Base, TypeValue, Label)                   \
  class Class : public Base {                                            \
   public:                                                               \
    BoosterType Type() const override { return BoosterType::TypeValue; } \
    std::string Name() const override { return Label; }                  \
  };

TW_BOOSTER_KIND(ColorBombBoosterItem, BoosterItem, ColorBomb, "Color Bomb")
TW_BOOSTER_KIND(LeaderCrossBoosterItem, BoosterItem, LeaderCross, "Leader Cross")
TW_BOOSTER_KIND(LeaderGangBoosterItem, LeaderCrossBoosterItem, LeaderGang, "Leader Gang")
TW_BOOSTER_KIND(ArrowsRainBoosterItem, BoosterItem, ArrowsRain, "Arrows Rain")
TW_BOOSTER_KIND(ManaBoostBoosterItem, BoosterItem, ManaBoost, "Mana Boost")
TW_BOOSTER_KIND(ChainLightningBoosterItem, BoosterItem, ChainLightning, "Chain Lightning")
TW_BOOSTER_KIND(DeadlyWindBoosterItem, BoosterItem, DeadlyWind, "Deadly Wind")
TW_BOOSTER_KIND(PoisonArrowsBoosterItem, BoosterItem, PoisonArrows, "Poison Arrows")
TW_BOOSTER_KIND(PoisonSwordsBoosterItem, BoosterItem, PoisonSwords, "Poison Swords")
TW_BOOSTER_KIND(SlingshotBoosterItem, BoosterItem, Slingshot, "Slingshot")
TW_BOOSTER_KIND(BarrelBarrageBoosterItem, BoosterItem, BarrelBarrage, "Barrel Barrage")
TW_BOOSTER_KIND(SurpriseSkirmishBoosterItem, LeaderCrossBoosterItem, SurpriseSkirmish,
                "Surprise Skirmish")
TW_BOOSTER_KIND(RollingReinforcementsBoosterItem, LeaderCrossBoosterItem, RollingReinforcements,
                "Rolling Reinforcements")

#undef TW_BOOSTER_KIND

}  // namespace level

/*
 * Checks how many hit points an attack takes and which attack buffs apply, on hand-built units,
 * figures and tiles with no battle running. The model-side rule counts the attacker's hits as it
 * goes, so repeated calls on one unit give different answers, while the view-side rule reads a
 * separate counter and leaves the model's alone. The buff checks ask a source installed through a
 * scope object, which must be in place before they are called.
 */
#include <gtest/gtest.h>

#include <memory>

#include "level/elements/active_effects.h"
#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/enemies.h"
#include "level/elements/standard_element.h"
#include "level/model/match_form.h"
#include "level/tiles/tile.h"

namespace level {
namespace {

// Leaving viewCount at 0 means that the view has shown no hit of this unit yet, which is what
// makes the next shown hit of a boosted unit the double one.
std::shared_ptr<StandardElement> Unit(bool boosted, bool splash, int viewCount = 0) {
  auto unit = std::make_shared<StandardElement>();
  unit->IsBoostedAttackActive = boosted;
  unit->IsSplashDamageActive = splash;
  unit->SplashDamageAttackCountOnView = viewCount;
  return unit;
}

TEST(HitRules, ModelCountsTheBoostedUnitsFirstHitDouble) {
  auto boosted = Unit(true, false);
  EXPECT_EQ(AttacksUtils::GetHitDamage(3, boosted.get()), 2);
  EXPECT_EQ(AttacksUtils::GetHitDamage(3, boosted.get()), 1);
  EXPECT_EQ(boosted->SplashDamageAttackCount, 2);

  // Never more than is left, but the count still advances.
  auto fresh = Unit(true, false);
  EXPECT_EQ(AttacksUtils::GetHitDamage(1, fresh.get()), 1);
  EXPECT_EQ(fresh->SplashDamageAttackCount, 1);

  auto guardian = std::make_shared<Guardian>();
  EXPECT_EQ(AttacksUtils::GetHitDamage(3, guardian.get()), 1);
  EXPECT_EQ(AttacksUtils::GetHitDamage(3, nullptr), 1);
}

TEST(HitRules, ViewRuleReadsOnly) {
  struct Case {
    const char* name;
    int shown;
    std::shared_ptr<StandardElement> attacker;
    int hit;
    bool boosted;
    bool splash;
  };
  const Case kCases[] = {
      {"no attacker", 3, nullptr, 1, false, false},
      {"plain unit", 3, Unit(false, false), 1, false, false},
      {"boosted first hit", 3, Unit(true, false), 2, true, false},
      {"boosted later hit", 3, Unit(true, false, 1), 1, false, false},
      {"boosted on one hit left", 1, Unit(true, true), 1, true, true},
      {"shown health below zero", -1, Unit(false, false), 0, false, false},
  };
  for (const Case& c : kCases) {
    // Both flags start as true, so the false expectations can pass only if the call writes its
    // out-parameters itself.
    bool boosted = true;
    bool splash = true;
    EXPECT_EQ(AttacksUtils::ViewGetHitDamage(c.shown, c.attacker.get(), boosted, splash), c.hit)
        << c.name;
    EXPECT_EQ(boosted, c.boosted) << c.name;
    EXPECT_EQ(splash, c.splash) << c.name;
    // The model's counter must stay at 0: if showing a hit advanced it, the unit's real first hit
    // would lose its double damage.
    if (c.attacker) EXPECT_EQ(c.attacker->SplashDamageAttackCount, 0) << c.name;
  }
}

class BuffsOfColorOne : public IActiveEffectsSource {
 public:
  std::optional<ActiveEffect> TryGetActiveEffect(ActiveEffectType type, ColorType color) override {
    if (color != ColorType::Color1) return std::nullopt;
    // Echoes the requested type, so the caller's buff shows which effect was looked up.
    return ActiveEffect{.UnitColor = color, .Type = type, .EffectPower = 4.0f};
  }
};

TEST(HitRules, BuffChecks) {
  BuffsOfColorOne buffs;
  // The services hold a plain pointer to buffs, so buffs is declared first and destroyed after the
  // scope.
  BoardServicesScope scope(BoardServices{.ActiveEffects = &buffs});
  MatchForm figure{.Color = ColorType::Color1};
  MatchForm boosterFigure{.Color = ColorType::Color1, .FromBooster = true};
  MatchForm other{.Color = ColorType::Color2};

  ActiveEffect buff;
  EXPECT_TRUE(AttacksUtils::IsBoostedAttackActiveForColor(&figure, &buff));
  EXPECT_EQ(buff.Type, ActiveEffectType::BoostedAttack);
  EXPECT_EQ(buff.EffectPower, 4.0f);
  EXPECT_TRUE(AttacksUtils::IsBoostedAttackActiveForColor(&boosterFigure));
  EXPECT_FALSE(AttacksUtils::IsBoostedAttackActiveForColor(&other));
  EXPECT_FALSE(AttacksUtils::IsBoostedAttackActiveForColor(nullptr));
  EXPECT_TRUE(AttacksUtils::IsBoostedAttackActiveForColor(true, ColorType::Color1));

  EXPECT_TRUE(AttacksUtils::IsSplashDamageActiveForColor(&figure));
  // A booster's figure never splashes, whatever the buffs.
  EXPECT_FALSE(AttacksUtils::IsSplashDamageActiveForColor(&boosterFigure));
  EXPECT_FALSE(AttacksUtils::IsSplashDamageActiveForColor(nullptr));

  Tile tile;
  EXPECT_FALSE(AttacksUtils::TileHasBoostedAttack(&tile));
  tile.CurrentItem = Unit(true, false);
  EXPECT_TRUE(AttacksUtils::TileHasBoostedAttack(&tile));
  EXPECT_FALSE(AttacksUtils::TileHasSplashDamage(&tile));
  EXPECT_FALSE(AttacksUtils::TileHasSplashDamage(nullptr));
}

TEST(HitRules, NoBuffsWithoutTheirSource) {
  // The figure has the same colour as the buffed one above, but ActiveEffects is left at its
  // default, so the lookup has to answer false without a source.
  BoardServicesScope scope(BoardServices{});
  MatchForm figure{.Color = ColorType::Color1};
  EXPECT_FALSE(AttacksUtils::IsBoostedAttackActiveForColor(&figure));
  EXPECT_FALSE(AttacksUtils::IsSplashDamageActiveForColor(&figure));
}

}  // namespace
}  // namespace level

/*
 * Hits, heals and releases enemy views on the fixture board, then checks what the player would
 * see: health bars, effects, rig clips and damage numbers. Views come from the pool, so a release
 * takes the pool's own path and the free counts show what was given back. The first argument of
 * `GetDamage` is the share of health left after the hit, the second the damage dealt, and the last
 * the attacker's tile, which may be null. Effects and numbers are found among the board's
 * children.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle_view/action_text.h"
#include "battle_view/enemy_views.h"
#include "battle_view/hp_bar_view.h"
#include "board_fixture.h"
#include "engine/rig/rig.h"
#include "engine/text/text.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"

namespace battle_view {
namespace {

// A rig with one part and no bones. Its clips have lengths but no tracks, so nothing moves, yet a
// test can still ask which clip is current.
constexpr const char* kRig = R"({"parts": [
    {"name": "body", "sprite": "", "parent": "", "pivot": [0.5, 1], "position": [0, 0],
     "rotation": 0, "scale": [1, 1], "z": 1}],
    "bones": [], "skins": {"Color1": {}},
    "clips": {"getdamage": {"duration": 0.3, "tracks": {}}, "idle_1": {"duration": 0.3, "tracks": {}},
    "shielder_close": {"duration": 0.3, "tracks": {}}, "shielder_open": {"duration": 0.3, "tracks": {}}}})";

class Enemies : public BoardFixture {
 protected:
  Enemies() {
    pool.Register("Plain", [] { return std::make_unique<EnemyView>("Plain"); });
    // The factory captures the fixture and reads `rig` when the pool calls it, so the rigged views
    // share one parsed rig.
    pool.Register("Rigged",
                  [this] { return std::make_unique<EnemySkeletalView>("Rigged", rig, 0.01f); });
  }
  // The pool may hand back a view that was released earlier, so visibility and position are set on
  // each take.
  template <class T>
  T& Take(const char* name) {
    auto* view = pool.GetOrCreate<T>(TemplatePath("Elements", name));
    view->SetVisible(true);
    view->SetPosition({1, 1, 0});
    return *view;
  }
  /// The names of the effects now shown on the board.
  std::vector<std::string> ActiveEffects() {
    std::vector<std::string> names;
    for (engine::Node* node : board.Children()) {
      const std::string& name = node->Name();
      // Effect names come with either prefix, and both spellings have to match.
      if (node->IsActiveSelf() && (name.starts_with("VFX_") || name.starts_with("vfx_"))) {
        names.push_back(name);
      }
    }
    return names;
  }
  std::shared_ptr<const engine::RigData> rig = engine::RigData::Parse(kRig, "enemy");
};

TEST_F(Enemies, AHitThatLeavesFullHealthShowsNothingUnlessARigTakesDamage) {
  auto& plain = Take<EnemyView>("Plain");
  // At full health a plain view makes no bar, even for 3 damage. A rigged view goes by the damage
  // instead: 0 makes no bar, while 2 makes one at full health and plays the hit clip.
  plain.GetDamage(1, 3, false, nullptr);
  EXPECT_EQ(plain.HpBar(), nullptr);
  plain.GetDamage(0.5f, 3, false, nullptr);
  ASSERT_NE(plain.HpBar(), nullptr);
  EXPECT_TRUE(plain.HpBar()->IsActiveSelf());

  auto& rigged = Take<EnemySkeletalView>("Rigged");
  rigged.GetDamage(1, 0, false, nullptr);
  EXPECT_EQ(rigged.HpBar(), nullptr);
  rigged.GetDamage(1, 2, false, nullptr);
  ASSERT_NE(rigged.HpBar(), nullptr);
  EXPECT_EQ(rigged.SkeletonAnimator()->Current(0)->Clip, "getdamage");
}

TEST_F(Enemies, AHitShowsTheEffectOfTheAttackersBuffAndASplashUnitsLaterHitsShowNone) {
  struct Case {
    const char* name;
    bool splash;
    bool boosted;
    int hitsShownBefore;
    const char* effect;  // none: no effect at all
  };
  // The count of hits already shown matters only for a splash unit: the boosted row has a count of
  // 1 and still gets its effect. When both buffs are on, splash wins.
  const Case kCases[] = {
      {"plain", false, false, 0, "VFX_GetDamage"},
      {"boosted", false, true, 1, "VFX_boostedAttack_Enemy"},
      {"splash, first hit", true, false, 0, "vfx_powerUp_splashDamage"},
      {"splash and boosted", true, true, 0, "vfx_powerUp_splashDamage"},
      {"splash, later hit", true, false, 1, nullptr},
  };
  auto& enemy = Take<EnemyView>("Plain");
  for (const Case& c : kCases) {
    auto unit = std::make_shared<level::StandardElement>();
    unit->IsSplashDamageActive = c.splash;
    unit->IsBoostedAttackActive = c.boosted;
    unit->SplashDamageAttackCountOnView = c.hitsShownBefore;
    level::Tile attacker;
    attacker.CurrentItem = unit;
    // One enemy takes all the hits, so effects from earlier rows may still be showing and only the
    // new ones are compared. One entry is erased per earlier name, which keeps a second effect of
    // the same name, as in the two splash rows. No frame runs between the two lists, so the
    // earlier names are still there to erase.
    const std::vector<std::string> before = ActiveEffects();
    enemy.GetDamage(0.5f, 3, false, &attacker);
    std::vector<std::string> added = ActiveEffects();
    for (const std::string& name : before) added.erase(std::find(added.begin(), added.end(), name));
    EXPECT_EQ(added, c.effect ? std::vector<std::string>{c.effect} : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(Enemies, HealedToFullAPlainBarHidesAndARiggedOneIsLeftAsItIs) {
  auto& plain = Take<EnemyView>("Plain");
  plain.GetDamage(0.5f, 3, false, nullptr);
  plain.HealEffect(1);
  Seconds(0.5);
  EXPECT_FALSE(plain.HpBar()->IsActiveSelf());

  auto& rigged = Take<EnemySkeletalView>("Rigged");
  rigged.GetDamage(0.5f, 3, false, nullptr);
  // Hidden by hand, so that a heal which showed the bar again would be noticed.
  rigged.HpBar()->SetViewActive(false);
  rigged.HealEffect(0.8f);
  EXPECT_FALSE(rigged.HpBar()->IsActiveSelf());
}

TEST_F(Enemies, ReleasingAnEnemyShowsItsDeathAndGivesItsBarBack) {
  auto& rigged = Take<EnemySkeletalView>("Rigged");
  rigged.GetDamage(0.5f, 3, false, nullptr);
  // The view goes back to the pool rather than being deleted, which is why it can still be asked
  // for its bar. The bar is free at once, the death effect only after its time has run.
  pool.DestroyItemView(&rigged);
  EXPECT_EQ(rigged.HpBar(), nullptr);
  EXPECT_EQ(pool.CountFree("HpBar"), 1u);
  Seconds(2.1);
  EXPECT_EQ(pool.CountFree("VFX_Death"), 1u);
}

TEST_F(Enemies, APartPassesItsHitsOnAThiefDropsCoinsAndAStumpCarriesAnObjectBar) {
  auto& body = Take<EnemyView>("Plain");
  pool.Register("Part", [] { return std::make_unique<BigEnemyPartView>("Part"); });
  auto& part = Take<BigEnemyPartView>("Part");
  // The link has to be set before the hit: the part passes the damage on, and the bar appears on
  // the body.
  part.MainElement = &body;
  part.GetDamage(0.4f, 2, false, nullptr);
  ASSERT_NE(body.HpBar(), nullptr);
  EXPECT_EQ(part.HpBar(), nullptr);

  auto* thief = pool.GetOrCreate<ThiefElementView>(TemplatePath("Elements", "ThiefElement"));
  ASSERT_NE(thief, nullptr);
  thief->GetDamage(0.5f, 1, false, nullptr);
  EXPECT_EQ(thief->HpBar(), nullptr);
  // The coins count as free only after they have finished and gone back, so time has to pass
  // first.
  Seconds(1.1);
  EXPECT_EQ(pool.CountFree("ThiefGold"), 1u);

  auto* stump = pool.GetOrCreate<StumpView>(TemplatePath("Elements", "Stump"));
  ASSERT_NE(stump, nullptr);
  stump->GetDamage(0.5f, 1, false, nullptr);
  ASSERT_NE(stump->HpBar(), nullptr);
  EXPECT_EQ(stump->HpBar()->Transform().Parent(), stump);
}

TEST_F(Enemies, AShieldedHitShowsAFifthOfItsDamageOrOneForAnIceShaper) {
  pool.Register("Shielder",
                [this] { return std::make_unique<ShielderView>("Shielder", rig, 0.01f); });
  // A fifth of 7 is 1.4 and shows as 1. For the ice shaper 40 is dealt, where a fifth would be 8,
  // so a shown 1 proves that the damage is not divided.
  for (auto [variant, shown] : {std::pair{level::ElementType::Shielder, "1"},
                                std::pair{level::ElementType::ShielderIceshaper, "1"}}) {
    auto& shielder = Take<ShielderView>("Shielder");
    shielder.setShielderVariantType(variant);
    ASSERT_NE(shielder.HpBar(), nullptr);  // a shielder always carries its bar
    shielder.Initialize(true);
    shielder.GetDamage(0.9f, variant == level::ElementType::Shielder ? 7 : 40, false, nullptr);
    EXPECT_EQ(shielder.SkeletonAnimator()->Current(0)->Clip, "shielder_close");
    Frames(1);
    std::string number;
    for (engine::Node* node : board.Children()) {
      if (auto* text = dynamic_cast<ActionText*>(node); text && text->IsActiveSelf()) {
        number = text->Label()->GetText();
      }
    }
    EXPECT_EQ(number, shown);
    // Both passes expect the same number. The release and the second of waiting give this pass's
    // text time to go before the next pass searches the board.
    pool.DestroyItemView(&shielder);
    Seconds(1);
  }
}

}  // namespace
}  // namespace battle_view

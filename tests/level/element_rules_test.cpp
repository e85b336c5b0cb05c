/*
 * Pins the gameplay rules of elements, overlays, enemies, bosses and obstacles by building single
 * objects and calling them directly. Tests that need tables, player tiers or hit statistics create
 * a BoardFixture first and edit its tables before Initialize, since that call turns a tier into
 * health or damage. Hits then go through TryApplyDamage, and the health left shows the rule. The
 * chameleon tests mostly depend on the shared random generator as well, which they seed before the
 * boss draws from it.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "level/constants/action_stage_constants.h"
#include "level/elements/bosses.h"
#include "level/elements/enemies.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/elements/standard_element.h"

namespace level {
namespace {

template <class T>
std::shared_ptr<T> With(std::shared_ptr<T> element, std::shared_ptr<ElementOverlay> overlay) {
  element->AddOverlay(std::move(overlay));
  return element;
}

std::shared_ptr<StandardElement> Unit(ColorType color) {
  auto unit = std::make_shared<StandardElement>();
  unit->SetColorType(color);
  return unit;
}

// Compares neighbours instead of fixed numbers, because other tests in the process use up ids too.
// Creating another element between the two would break the sum.
TEST(MapElement, IdsRiseByOneAcrossLevels) {
  const auto first = std::make_shared<Guardian>();
  const auto second = std::make_shared<StandardElement>();
  EXPECT_EQ(second->ElementID(), first->ElementID() + 1);
  EXPECT_EQ(MapElement::NextElementID(), second->ElementID() + 1);
  const auto overlay = std::make_shared<TrapItemOverlay>();
  EXPECT_EQ(std::make_shared<VineOverlay>()->OverlayID(), overlay->OverlayID() + 1);
}

TEST(MapElement, OverlaysDecideBlockingSwipingAndMatching) {
  auto blocked = std::make_shared<BlockedOverlay>();
  auto tipNone = std::make_shared<BlockedAdditionalOverlay>();
  auto tipLeft = std::make_shared<BlockedAdditionalOverlay>();
  tipLeft->TipDirection = Direction::Left;
  struct Case {
    std::string_view Name;
    std::shared_ptr<ElementOverlay> Overlay;
    // Three separate answers: a box is blocked and cannot match but still swipes, while a hint
    // without direction matches but does not swipe. Matches is checked twice, through CanMatch and
    // through IsSameType against a bare unit of the same colour.
    bool Blocked, Swipeable, Matches;
  };
  const Case kCases[] = {
      {"bare", nullptr, false, true, true},
      {"box", std::make_shared<BoxTrapItemOverlay>(), true, true, false},
      {"vine", std::make_shared<VineOverlay>(), true, true, false},
      {"ties", std::make_shared<TiesRam>(), true, true, false},
      {"open tutorial block", blocked, false, true, true},
      {"hint without direction", tipNone, false, false, true},
      {"hint to the left", tipLeft, false, true, true},
      {"poison weapon", std::make_shared<PoisonWeaponOverlay>(), false, true, true},
  };
  for (const Case& c : kCases) {
    const auto unit = With(Unit(ColorType::Color2), c.Overlay);
    const auto other = Unit(ColorType::Color2);
    EXPECT_EQ(unit->IsBlocked(), c.Blocked) << c.Name;
    EXPECT_EQ(unit->IsSwipeable(), c.Swipeable) << c.Name;
    EXPECT_EQ(unit->CanMatch(), c.Matches) << c.Name;
    EXPECT_EQ(unit->IsSameType(*other), c.Matches) << c.Name;
  }
  blocked->IsCurrentBlocked = true;
  EXPECT_TRUE(With(Unit(ColorType::Color1), blocked)->IsBlocked());
  EXPECT_FALSE(With(Unit(ColorType::Color1), blocked)->IsSwipeable()) << "a closed block";
}

TEST(MapElement, TemplateIds) {
  EXPECT_EQ(Unit(ColorType::Color6)->PrefabID(), "StandardElement6");
  EXPECT_EQ(std::make_shared<BodySnatcherWarlock>()->PrefabID(), "BodySnatcherWarlock");
  EXPECT_EQ(std::make_shared<BossHugeGuardian>()->PrefabPrefix(), "Elements");
  auto box = std::make_shared<BoxTrapItemOverlay>();
  box->SetColorType(ColorType::Color4);
  EXPECT_EQ(box->PrefabID(), "BoxColor4");
  EXPECT_EQ(box->PrefabPrefix(), "Overlay");
  auto fireworks = std::make_shared<FireworksElement>();
  fireworks->SetColorType(ColorType::Color3);
  EXPECT_EQ(fireworks->PrefabID(), "FireworksElement");
}

// The relation is not symmetric: the fireworks accept a unit of their colour, but that unit does
// not accept the fireworks.
TEST(MapElement, FireworksMatchUnitsOfTheirColourOneWay) {
  auto fireworks = std::make_shared<FireworksElement>();
  fireworks->SetColorType(ColorType::Color2);
  EXPECT_TRUE(fireworks->IsSameType(*Unit(ColorType::Color2)));
  EXPECT_FALSE(fireworks->IsSameType(*Unit(ColorType::Color5)));
  EXPECT_FALSE(Unit(ColorType::Color2)->IsSameType(*fireworks));
}

// The box stays at 1 when 1 is added and the trap stops at 4 instead of 2 + 3 = 5, while the vine
// goes from 1 to 6 unchecked. The limit belongs to Increase, not to the constructor, which takes
// box tiers 2 and 9 in a later test.
TEST(Overlays, MergingClampsBoxAndTrapOnly) {
  auto box = std::make_shared<BoxTrapItemOverlay>(1);
  box->Increase(1);
  EXPECT_EQ(box->Tier(), 1);
  auto trap = std::make_shared<TrapItemOverlay>(2);
  trap->Increase(3);
  EXPECT_EQ(trap->Tier(), 4);
  auto vine = std::make_shared<VineOverlay>();
  vine->Increase(5);
  EXPECT_EQ(vine->Tier(), 6);
  vine->Diffuse(6);
  EXPECT_EQ(vine->Tier(), 0);
}

// A trap loses hits, not power: tier 3 gives health 3, a hit of 50 takes one and leaves 2, and a
// boosted attacker takes two and leaves 0. The third hit is refused and not counted, so Hits stays
// 2.
TEST(Overlays, CountedHitsWearTrapsDown) {
  testing::BoardFixture board;
  auto trap = std::make_shared<TrapItemOverlay>(3);
  trap->Initialize();
  const auto plain = Unit(ColorType::Color1);
  EXPECT_TRUE(trap->TryApplyDamage(50, plain.get(), false));
  EXPECT_EQ(trap->CurrentHealth(), 2);
  const auto boosted = Unit(ColorType::Color1);
  boosted->IsBoostedAttackActive = true;
  EXPECT_TRUE(trap->TryApplyDamage(1, boosted.get(), false));
  EXPECT_EQ(trap->CurrentHealth(), 0);
  EXPECT_FALSE(trap->TryApplyDamage(1, plain.get(), false));
  EXPECT_EQ(board.Statistics.Hits, 2);
  EXPECT_EQ(boosted->SplashDamageAttackCount, 1);
}

TEST(Overlays, BoxTakesHealthFromTheDefaultList) {
  testing::BoardFixture board;
  auto box = std::make_shared<BoxTrapItemOverlay>(2);
  box->Initialize();
  EXPECT_EQ(box->CurrentHealth(), 20);
  EXPECT_TRUE(box->TryApplyDamage(25, nullptr, false));
  EXPECT_EQ(box->CurrentHealth(), 0);
  // Statistics record the health really taken: 25 against 20 counts as 20.
  EXPECT_EQ(board.Statistics.Damage, 20);
  EXPECT_FALSE(box->TryApplyDamage(1, nullptr, false));
  auto outside = std::make_shared<BoxTrapItemOverlay>(9);
  EXPECT_THROW(outside->Initialize(), std::out_of_range);
}

// Initialize replaces the tier set by hand, 3, with the player's tier for that colour, 7, and
// takes the damage from the colour's row, here its last entry, 9. A colour without a row gets
// damage 0 instead of an error.
TEST(Units, TakeThePlayersTierAndTheTableDamage) {
  testing::BoardFixture board;
  board.Tables()._damageData = {{"blue", ColorType::Color1, {5, 6, 7, 8, 9}}};
  board.Units.Tiers[ColorType::Color1] = 7;
  auto unit = Unit(ColorType::Color1);
  unit->SetTier(3);
  unit->Initialize();
  EXPECT_EQ(unit->Tier(), 7);
  EXPECT_EQ(unit->Damage, 9);
  auto red = Unit(ColorType::Color2);
  red->Initialize();
  EXPECT_EQ(red->Damage, 0);
}

// The shield rows agree with a fifth of the power, rounded down: 4 does 0, 10 does 2 and 12 does
// 2. The ice shaper's shield lets nothing of 50 through. Force skips the Shielder's shield, so 4
// takes the full 4.
TEST(Enemies, DamageRules) {
  testing::BoardFixture board;
  struct Case {
    std::string_view Name;
    std::shared_ptr<Enemy> Target;
    bool Shield;
    int Health, Power;
    bool Force;
    int Left;
  };
  const Case kCases[] = {
      {"guardian overkilled", std::make_shared<Guardian>(), false, 5, 8, false, 0},
      {"shielded 4 does nothing", std::make_shared<Shielder>(), true, 10, 4, false, 10},
      {"shielded 10 does 2", std::make_shared<Shielder>(), true, 10, 10, false, 8},
      {"forced through the shield", std::make_shared<Shielder>(), true, 10, 4, true, 6},
      {"shield down", std::make_shared<Shielder>(), false, 10, 4, false, 6},
      {"ice shaper shielded", std::make_shared<ShielderIceShaper>(), true, 10, 50, false, 10},
      {"ice shaper open", std::make_shared<ShielderIceShaper>(), false, 10, 4, false, 6},
      {"huge shielder shielded", std::make_shared<BossHugeShielder>(), true, 100, 12, false, 98},
      {"huge shielder open", std::make_shared<BossHugeShielder>(), false, 100, 12, false, 88},
  };
  for (const Case& c : kCases) {
    c.Target->SetMaxHealth(c.Health);
    if (auto* shielder = dynamic_cast<Shielder*>(c.Target.get())) shielder->ShieldOn = c.Shield;
    if (auto* boss = dynamic_cast<BossHugeShielder*>(c.Target.get())) boss->ShieldOn = c.Shield;
    // True means the hit was accepted, not that health was lost: the shielded rows without a loss
    // expect true as well.
    EXPECT_TRUE(c.Target->TryApplyDamage(c.Power, nullptr, c.Force)) << c.Name;
    EXPECT_EQ(c.Target->CurrentHealth(), c.Left) << c.Name;
  }
  const auto dead = std::make_shared<Guardian>();
  EXPECT_FALSE(dead->TryApplyDamage(3, nullptr, false));
}

TEST(Enemies, HealthFromTablesWithFallbacks) {
  testing::BoardFixture board;
  // Tier 1 reads the first entry, tier 2 the second. An entry of 0 means no value, so tier 1 falls
  // back to the default list just like a kind without a row.
  board.Tables()._healthData = {{ElementType::Healer, {0, 7}}};
  struct Case {
    std::shared_ptr<Enemy> Target;
    int Tier, Health;
  };
  const Case kCases[] = {
      {std::make_shared<Healer>(), 2, 7},      // its own row
      {std::make_shared<Healer>(), 1, 10},     // its row gives 0: default list
      {std::make_shared<Guardian>(), 3, 30},   // no row
      {std::make_shared<BossMole>(), 2, 200},  // a boss uses the boss list
  };
  for (const Case& c : kCases) {
    c.Target->SetTier(c.Tier);
    c.Target->Initialize();
    EXPECT_EQ(c.Target->MaxHealth(), c.Health) << c.Target->ClassName();
    EXPECT_EQ(c.Target->CurrentHealth(), c.Health);
  }
}

TEST(Enemies, KindFacts) {
  const auto phalanx = std::make_shared<RamPhalanx>();
  phalanx->SetSpawnedUnit(ElementType::Healer);
  EXPECT_EQ(phalanx->SpawnedUnit(), ElementType::Shielder);
  EXPECT_EQ(std::make_shared<BodySnatcherBuilder>()->GetCustomParameters().at("IsBoxColorMatching"),
            true);
  EXPECT_TRUE(std::make_shared<BodySnatcherJungler>()->GetCustomParameters().empty());
  EXPECT_EQ(std::make_shared<BodySnatcherJungler>()->ThrowCount(), 2);
  EXPECT_EQ(std::make_shared<ShielderIceShaper>()->ShieldUpSound(), "iceshaper_shield_up");
  EXPECT_FALSE(std::make_shared<Stump>()->IsEnemy());
  EXPECT_EQ(std::make_shared<BossMoleClone>()->KillScore(), 1);
  EXPECT_EQ(std::make_shared<BossYang>()->WaitTimeBetweenSpawns(), 300);
}

// The first lethal hit is accepted yet leaves health at 30, and the separate call to Rebirth has
// to follow it. Rebirth doubles the maximum, 120 to 240, and refills to that, not from the 30
// left. The next lethal hit counts normally and ends at 0.
TEST(Bosses, ReanimatorFallsOnceThenRisesStronger) {
  testing::BoardFixture board;
  auto boss = std::make_shared<BossReanimator>();
  boss->SetMaxHealth(120);
  boss->SetCurrentHealth(30);
  EXPECT_TRUE(boss->TryApplyDamage(30, nullptr, false));
  EXPECT_EQ(boss->CurrentHealth(), 30);
  boss->Rebirth();
  EXPECT_EQ(boss->MaxHealth(), 240);
  EXPECT_EQ(boss->CurrentHealth(), 240);
  EXPECT_TRUE(boss->TryApplyDamage(240, nullptr, false));
  EXPECT_EQ(boss->CurrentHealth(), 0);
}

std::shared_ptr<BossSiegeMaster> SiegeMaster(int health, std::vector<int> parts) {
  auto boss = std::make_shared<BossSiegeMaster>();
  boss->SetMaxHealth(health);
  for (int partHealth : parts) {
    auto part = std::make_shared<BossSiegeMasterDefender>();
    part->SetMaxHealth(partHealth);
    boss->Parts.push_back(part);
  }
  return boss;
}

std::vector<int> PartHealth(const BossSiegeMaster& boss) {
  std::vector<int> health;
  for (const auto& part : boss.Parts) health.push_back(part->CurrentHealth());
  return health;
}

TEST(Bosses, SiegeMasterSpreadsHitsIntoItsParts) {
  testing::BoardFixture board;
  // 403 over four parts is 100 each; the remainder of 3 goes to no part, and the boss keeps the
  // full 403.
  board.Tables()._defaultBossHealth = {403};
  auto fresh = std::make_shared<BossSiegeMaster>();
  fresh->Initialize();
  EXPECT_EQ(fresh->CurrentHealth(), 403);
  EXPECT_EQ(PartHealth(*fresh), (std::vector<int>{100, 100, 100, 100}));
  EXPECT_EQ(fresh->Parts[0]->ElementType(), ElementType::BossSiegeMasterRamSpawner);
  EXPECT_EQ(fresh->Parts[3]->ElementType(), ElementType::BossSiegeMasterDefender);

  auto even = SiegeMaster(100, {10, 10, 10, 10});
  // 18 split by four is 4 with 2 left over, and the first part takes the extra: 10 - 6 = 4, the
  // others 10 - 4 = 6. The boss itself loses the full 18.
  EXPECT_TRUE(even->TryApplyDamage(18, nullptr, false));
  EXPECT_EQ(PartHealth(*even), (std::vector<int>{4, 6, 6, 6}));
  EXPECT_EQ(even->CurrentHealth(), 82);

  auto spent = SiegeMaster(100, {1, 1, 1, 1});
  EXPECT_TRUE(spent->TryApplyDamage(18, nullptr, false));
  // Shares of 6 and 4 would kill these parts, yet they stay at 1: spread damage does not finish a
  // part, while the boss still pays 18.
  EXPECT_EQ(PartHealth(*spent), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(spent->CurrentHealth(), 82);

  // Once divided, the boss's health is the sum of its parts, 4 + 6 + 6 + 6 = 22, no longer the 82
  // above. It offers no target itself, and TryKillBoss refuses while parts remain in the list.
  even->SetState(BossSiegeState::DividedUnit);
  EXPECT_EQ(even->CurrentHealth(), 22);
  EXPECT_EQ(even->GetTarget(), nullptr);
  EXPECT_FALSE(even->TryKillBoss());
  even->Parts.clear();
  EXPECT_TRUE(even->TryKillBoss());
}

TEST(Bosses, SiegeMasterSpawnPositionsWrapToTheSecondList) {
  auto boss = std::make_shared<BossSiegeMaster>();
  boss->SpawnPositions = {{{0, 0}}, {{1, 1}}, {{2, 2}}};
  std::vector<int> order;
  // The first list is used once; after the last one the index returns to 1, so later calls
  // alternate between 1 and 2.
  for (int call = 0; call < 6; ++call) order.push_back(boss->GetSpawnPosition()[0].X);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 2, 1}));
  auto empty = std::make_shared<BossSiegeMaster>();
  EXPECT_THROW(empty->GetSpawnPosition(), std::out_of_range);
}

// A part has no health of its own and asks its main element, so SetMainTarget must come before a
// health call; setting the big id alone does not link them. Hits and the targetable flag given to
// the part land on the main element.
TEST(Bosses, PartsForwardToTheirMainElement) {
  testing::BoardFixture board;
  auto main = std::make_shared<BossMiniGuardian>();
  main->SetMaxHealth(50);
  auto part = std::make_shared<BigEnemyPart>();
  part->SetBigEnemyId(3);
  EXPECT_THROW(part->CurrentHealth(), std::logic_error);
  part->SetMainTarget(main);
  EXPECT_FALSE(part->IsEnemy());
  EXPECT_TRUE(part->TryApplyDamage(20, nullptr, false));
  EXPECT_EQ(part->CurrentHealth(), 30);
  EXPECT_EQ(part->GetTarget().get(), static_cast<ITargetable*>(main.get()));
  part->SetIsTargetable(false);
  EXPECT_FALSE(main->IsTargetable());
}

// Tier 3 gives health 3 and power is ignored: a boosted hit takes two, so 3 goes to 1 and then to
// 0, not to -1. GetHealthPercent returns the count itself, 3.0, not a fraction.
TEST(Obstacles, ReleaseObjectsCountHitsNotPower) {
  testing::BoardFixture board;
  auto object = std::make_shared<ReleaseObject>();
  object->SetTier(3);
  object->Initialize();
  EXPECT_EQ(object->CurrentHealth(), 3);
  EXPECT_EQ(object->GetHealthPercent(), 3.0f);
  const auto boosted = Unit(ColorType::Color1);
  boosted->IsBoostedAttackActive = true;
  EXPECT_TRUE(object->TryApplyDamage(100, boosted.get(), false));
  EXPECT_EQ(object->CurrentHealth(), 1);
  EXPECT_TRUE(object->TryApplyDamage(100, boosted.get(), false));
  EXPECT_EQ(object->CurrentHealth(), 0);
  EXPECT_FALSE(object->TryApplyDamage(100, boosted.get(), false));
}

// With 5 as the start the hits pay 5, 4, 3, 2 and 1, together 15, and later ones pay 1. With a
// start of 3, five hits give 3 + 2 + 1 + 1 + 1 = 8.
TEST(Obstacles, ThiefGoldTable) {
  const std::pair<int, int> kFiveGold[] = {{0, 0},  {1, 5},  {2, 9},  {3, 12},
                                           {4, 14}, {5, 15}, {6, 16}, {7, 17}};
  for (const auto& [counter, gold] : kFiveGold) {
    EXPECT_EQ(ThiefElement::CalculateThiefGold(counter, 5), gold) << counter;
  }
  auto thief = std::make_shared<ThiefElement>();
  thief->Init(1, 100, 4, 3);
  // Power 0 is still accepted and counted while health stays at 1, so the counter is what measures
  // progress.
  for (int hit = 0; hit < 5; ++hit) EXPECT_TRUE(thief->TryApplyDamage(0, nullptr, false));
  EXPECT_EQ(thief->Counter, 5);
  EXPECT_EQ(thief->CurrentHealth(), 1);
  EXPECT_EQ(ThiefElement::CalculateThiefGold(5, 3), 8);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

// One allowance covers one change, so it is renewed before every request; without it the boss
// would report the same colour again.
std::vector<ColorType> Changes(BossHugeChameleon& boss, int count) {
  std::vector<ColorType> shown;
  for (int change = 0; change < count; ++change) {
    boss.SetColorChangeAllowed(true);
    shown.push_back(std::any_cast<ColorType>(boss.GetDataForView()));
  }
  return shown;
}

TEST(Bosses, ChameleonCyclesMeleeAndRangedGroups) {
  testing::BoardFixture board;
  ActionStageConstants::GameplayCriticalRandom().Initialize(7);
  auto boss = std::make_shared<BossHugeChameleon>();
  boss->AvailableColors = {ColorType::Color1, ColorType::Color3, ColorType::Color6};
  boss->Initialize();
  ASSERT_EQ(boss->ColorGroups().size(), 5u);
  EXPECT_EQ(boss->ColorGroups()[0], (std::vector<ColorType>{ColorType::Color1, ColorType::Color6}));
  EXPECT_EQ(boss->ColorGroups()[1], (std::vector<ColorType>{ColorType::Color3}));
  const auto shown = Changes(*boss, 6);
  // Six changes over five groups, so the last runs past the end of the list. Changes 2 and 3 are
  // both melee, where the pick has to switch between Color1 and Color6 to avoid a repeat.
  const bool kRanged[] = {false, true, false, false, true, false};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(IsRangedColor(shown[i]), kRanged[i]) << i;
    if (i > 0) EXPECT_NE(shown[i], shown[i - 1]) << i;
  }
  // Without a new allowance the colour stays.
  EXPECT_EQ(std::any_cast<ColorType>(boss->GetDataForView()), shown.back());
}

TEST(Bosses, ChameleonWithoutAnotherColourKeepsItsOwn) {
  testing::BoardFixture board;
  DeterministicRandom& random = ActionStageConstants::GameplayCriticalRandom();
  random.Initialize(3);
  auto boss = std::make_shared<BossHugeChameleon>();
  boss->AvailableColors = {ColorType::Color1, ColorType::Color3};
  boss->Initialize();
  EXPECT_EQ(Changes(*boss, 3),
            (std::vector<ColorType>{ColorType::Color1, ColorType::Color3, ColorType::Color1}));
  const int draws = random.CurrentRandomCount();
  // The fourth change goes from melee to melee with Color1 as the sole choice, so it repeats and
  // draws nothing. A needless draw would shift later results of the shared generator.
  EXPECT_EQ(Changes(*boss, 1), (std::vector<ColorType>{ColorType::Color1}));
  EXPECT_EQ(random.CurrentRandomCount(), draws);

  auto empty = std::make_shared<BossHugeChameleon>();
  empty->Initialize();  // six entries of None: both groups empty
  EXPECT_EQ(Changes(*empty, 2), (std::vector<ColorType>{ColorType::None, ColorType::None}));
}

}  // namespace
}  // namespace level

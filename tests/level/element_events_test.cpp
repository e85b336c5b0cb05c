/*
 * Checks which events board elements publish when they are hit, and in what order. Each test sets
 * up a board fixture and starts recording before it touches an element, because the recorded lists
 * fill as events arrive. It then applies damage and reads the lists, and in places the fixture's
 * statistics counters.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "level/elements/bosses.h"
#include "level/elements/element_events.h"
#include "level/elements/enemies.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/elements/standard_element.h"

namespace level {
namespace {

using Names = std::vector<std::string>;

TEST(ElementEvents, AKillingHitReportsDamageThenTheKill) {
  testing::BoardFixture board;
  // Both event types go into one list of names, which shows their order; the separate typed lists
  // below can't tell which came first.
  const auto names = board.RecordNames<DamageDealtEvent, KillElementEvent>();
  const auto kills = board.Record<KillElementEvent>();
  const auto damage = board.Record<DamageDealtEvent>();
  auto guardian = std::make_shared<Guardian>();
  guardian->SetMaxHealth(5);
  EXPECT_TRUE(guardian->TryApplyDamage(8, nullptr, false));
  EXPECT_FALSE(guardian->TryApplyDamage(8, nullptr, false));
  EXPECT_EQ(*names, (Names{"DamageDealtEvent", "KillElementEvent"}));
  // The event carries the full hit of 8, while the statistics count only the 5 health that was
  // there to lose. The second hit finds a dead guardian, returns false and publishes nothing more.
  EXPECT_EQ(damage->at(0).DamageCount, 8);
  EXPECT_EQ(board.Statistics.Damage, 5);
  ASSERT_EQ(kills->size(), 1u);
  EXPECT_EQ(kills->at(0).Type, ElementType::Guardian);
  EXPECT_TRUE(kills->at(0).IsEnemy);
  EXPECT_EQ(kills->at(0).ScoreCount, 1);
  EXPECT_EQ(kills->at(0).Target, guardian);
}

TEST(ElementEvents, OverlaysAnnounceTheirEndOnce) {
  testing::BoardFixture board;
  const auto destroyed = board.Record<OverlayDestroyedEvent>();
  const auto hits = board.Record<ElementHitEvent>();
  auto trap = std::make_shared<TrapItemOverlay>(3);
  trap->Initialize();
  // More hits than the overlay's starting value of 3 must still produce a single destroyed event.
  for (int hit = 0; hit < 4; ++hit) trap->TryApplyDamage(10, nullptr, false);
  auto box = std::make_shared<BoxTrapItemOverlay>(1);
  box->Initialize();
  box->TryApplyDamage(99, nullptr, false);
  ASSERT_EQ(destroyed->size(), 2u);
  EXPECT_EQ(destroyed->at(0).Type, ElementOverlayType::Trap);
  EXPECT_EQ(destroyed->at(1).Type, ElementOverlayType::Box);
  EXPECT_EQ(hits->size(), 3u);
}

TEST(ElementEvents, BossKills) {
  testing::BoardFixture board;
  const auto bosses = board.Record<KillBossEvent>();
  const auto kills = board.Record<KillElementEvent>();

  auto guardian = std::make_shared<BossHugeGuardian>();
  guardian->SetBigEnemyId(4);
  guardian->SetCurrentHealth(0);
  // Setting the health to zero again reports the kill again, so each such call on a boss counts as
  // a new event for listeners.
  guardian->SetCurrentHealth(0);
  ASSERT_EQ(bosses->size(), 2u);
  EXPECT_EQ(bosses->at(0).BossType, ElementType::BossHugeGuardian);
  EXPECT_EQ(bosses->at(0).BossID, 4);
  EXPECT_EQ(bosses->at(0).ScoreCount, 20);

  bosses->clear();
  auto reanimator = std::make_shared<BossReanimator>();
  reanimator->SetMaxHealth(30);
  reanimator->TryApplyDamage(30, nullptr, false);
  ASSERT_EQ(bosses->size(), 1u);
  // This boss reports its death with a score of 0 and without a KillElementEvent, even though it
  // died from ordinary damage.
  EXPECT_EQ(bosses->at(0).ScoreCount, 0);
  EXPECT_TRUE(kills->empty());

  // A killing hit on a boss: the health setter's event, then the enemy rule's.
  bosses->clear();
  auto mini = std::make_shared<BossMiniGuardian>();
  mini->SetMaxHealth(10);
  mini->TryApplyDamage(10, nullptr, false);
  EXPECT_EQ(bosses->size(), 1u);
  EXPECT_EQ(kills->size(), 1u);

  auto siege = std::make_shared<BossSiegeMaster>();
  siege->SetState(BossSiegeState::DividedUnit);
  // The state is set first because the kill is tried on a divided boss. The list already holds the
  // mini guardian's event, so the last entry is the one to read.
  EXPECT_TRUE(siege->TryKillBoss());
  EXPECT_EQ(kills->back().Type, ElementType::BossSiegeMaster);
}

TEST(ElementEvents, LogsScoreTheirBody) {
  testing::BoardFixture board;
  const auto kills = board.Record<KillElementEvent>();
  auto log = std::make_shared<LogElement>();
  log->SetMaxHealth(4);
  log->SetKillScore(3);
  log->TryApplyDamage(4, nullptr, false);
  ASSERT_EQ(kills->size(), 1u);
  // The score is the 3 set on the log, not the 1 that the guardian gives, and a log doesn't count
  // as an enemy.
  EXPECT_EQ(kills->at(0).ScoreCount, 3);
  EXPECT_FALSE(kills->at(0).IsEnemy);
}

TEST(ElementEvents, ReleaseObjectsReportEachPoint) {
  testing::BoardFixture board;
  const auto names = board.RecordNames<CollectedReleaseObjectEvent, KillElementEvent>();
  const auto kills = board.Record<KillElementEvent>();
  auto object = std::make_shared<ReleaseObject>();
  object->SetTier(2);
  object->ReleaseType = ReleaseObjectType::ReleaseType0;
  object->Initialize();
  auto boosted = std::make_shared<StandardElement>();
  // The flag sits on the attacker, not on the object. It makes a hit of 1 take both tiers, so one
  // call gives two collected events and then the kill, while the statistics still count one hit.
  boosted->IsBoostedAttackActive = true;
  object->TryApplyDamage(1, boosted.get(), false);
  EXPECT_EQ(*names, (Names{"CollectedReleaseObjectEvent", "CollectedReleaseObjectEvent",
                           "KillElementEvent"}));
  EXPECT_EQ(kills->at(0).Type, ElementType::ReleaseObject);
  EXPECT_EQ(kills->at(0).ScoreCount, 1);
  EXPECT_EQ(board.Statistics.Hits, 1);
}

TEST(ElementEvents, ABrokenPotionAddsItsMoves) {
  testing::BoardFixture board;
  const auto names = board.RecordNames<KillElementEvent, AddedStepsEvent>();
  const auto steps = board.Record<AddedStepsEvent>();
  auto potion = std::make_shared<SleepingPotion>();
  potion->MoveCount = 5;
  potion->SetMaxHealth(2);
  // The first hit leaves 1 of 2 health and must add no moves; they come only with the breaking
  // hit, after its kill event.
  potion->TryApplyDamage(1, nullptr, false);
  EXPECT_TRUE(steps->empty());
  potion->TryApplyDamage(1, nullptr, false);
  EXPECT_EQ(*names, (Names{"KillElementEvent", "AddedStepsEvent"}));
  EXPECT_EQ(steps->at(0).Count, 5);
  EXPECT_EQ(steps->at(0).AnimDelayMilliseconds, 2100);
  EXPECT_FALSE(steps->at(0).isBought);
}

TEST(ElementEvents, TheThiefCountsGold) {
  testing::BoardFixture board;
  const auto gold = board.Record<ThiefGoldUpdated>();
  const auto scores = board.Record<ThiefScoreEvent>();
  auto thief = std::make_shared<ThiefElement>();
  // The thief starts with 100 gold. The first hit adds 3, the second 2 and the later ones 1 each,
  // which gives 103, 105, 106, 107 and 108: the gain shrinks but doesn't fall below 1 here.
  thief->Init(1, 100, 5, 3);
  for (int hit = 0; hit < 5; ++hit) thief->TryApplyDamage(1, nullptr, false);
  std::vector<int> sums;
  for (const auto& update : *gold) sums.push_back(update.Gold);
  EXPECT_EQ(sums, (std::vector<int>{103, 105, 106, 107, 108}));
  EXPECT_EQ(scores->size(), 5u);
}

}  // namespace
}  // namespace level

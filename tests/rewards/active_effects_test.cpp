/*
 * Follows timed buffs from being added to being dropped: merging, lookup for the battle, expiry,
 * the saved text and the time-left labels. Buffs go in through the fixture's Add, which stamps
 * them with `now`, and the tests move that clock by hand instead of waiting. Expiry is watched
 * from outside, through an event handler that collects the ended buffs in `expired`. Most lookups
 * clean the list as they run, while the periodic check also needs the scheduler to be stepped.
 */
#include <gtest/gtest.h>

#include "engine/files.h"
#include "rewards_fixture.h"

namespace rewards {
namespace {

using engine::TimeSpan;
using level::ActiveEffectType;
using level::ColorType;

class ActiveEffectsTest : public ::testing::Test, public testing::RewardsFixture {
 protected:
  // Gives back the object it made, so a test can tell whether the list holds that object or, after
  // a merge, still the earlier one.
  ActiveEffectPtr Add(ActiveEffectType type, ColorType color, float power, int minutes) {
    auto effect = std::make_shared<ActiveEffect>(testing::Buff(type, color, power, minutes), now);
    buffs.AddNewActiveEffect(effect);
    return effect;
  }
  std::string FileText() { return engine::files::Read(folder.path / "activeEffects.data").value(); }

  std::vector<ActiveEffectPtr> expired;
  ActiveEffectsTest() {
    bus.Add(owner,
            std::function<void(ActiveEffectExpiredEvent&)>(
                [this](ActiveEffectExpiredEvent& e) { expired.push_back(e.ExpiredActiveEffect); }));
  }
  engine::Owner owner;
};

TEST_F(ActiveEffectsTest, TheSamePowerMergesAnotherReplaces) {
  const auto first = Add(ActiveEffectType::BoostedAttack, ColorType::Color3, 3, 10);
  now = now + TimeSpan::FromMinutes(6);  // 4 minutes left
  Add(ActiveEffectType::BoostedAttack, ColorType::Color3, 3, 10);
  ASSERT_EQ(buffs.UserData().ActiveEffects.size(), 1u);
  // The 4 minutes left and the 10 new ones make 14. The reward's own time below adds the full
  // lengths instead, 10 + 10 = 20, whatever has already run off.
  EXPECT_EQ(first->ExpiryTimeSpan(now), TimeSpan::FromMinutes(14));
  EXPECT_EQ(first->RewardConfigObject()->Time(), 20);

  const auto weaker = Add(ActiveEffectType::BoostedAttack, ColorType::Color3, 2, 5);
  ASSERT_EQ(buffs.UserData().ActiveEffects.size(), 1u);
  EXPECT_EQ(buffs.UserData().ActiveEffects[0], weaker);
  EXPECT_EQ(weaker->ExpiryTimeSpan(now), TimeSpan::FromMinutes(5)) << "the old time is lost";

  Add(ActiveEffectType::BoostedAttack, ColorType::Color4, 2, 5);
  EXPECT_EQ(buffs.UserData().ActiveEffects.size(), 2u) << "another colour is another buff";
}

TEST_F(ActiveEffectsTest, TheBattleFindsNoBuffInPvpOrWithTheFeatureOff) {
  Add(ActiveEffectType::SplashAttack, ColorType::Color1, 2, 10);
  ActiveEffectPtr found;
  EXPECT_TRUE(buffs.TryGetActiveEffect(ActiveEffectType::SplashAttack, ColorType::Color1, found));

  inPvp = true;
  now = now + TimeSpan::FromMinutes(11);
  // The buff is a minute past its end as well, so the empty event list shows that this lookup
  // turned back before any cleaning. The full list call below does the cleaning, even in PVP.
  EXPECT_FALSE(buffs.TryGetActiveEffect(ActiveEffectType::SplashAttack, ColorType::Color1, found));
  EXPECT_TRUE(expired.empty()) << "the PVP lookup does not clean";
  EXPECT_TRUE(buffs.GetActiveEffectsForUser().empty());
  EXPECT_EQ(expired.size(), 1u);

  inPvp = false;
  Add(ActiveEffectType::SplashAttack, ColorType::Color1, 2, 10);
  // Switching the feature off hides the buffs without removing them, so the same buff is there
  // again once the flag returns.
  segments.active.clear();
  EXPECT_TRUE(buffs.GetActiveEffectsForUser().empty());
  EXPECT_FALSE(buffs.HasActiveEffects());
  segments.active.insert(std::string(wallet::GameFeatures::ActiveEffects));
  EXPECT_TRUE(buffs.HasActiveEffects()) << "they come back with the feature";
}

TEST_F(ActiveEffectsTest, ExpiryIsStrictlyAfterTheEndAndCleansInListOrder) {
  const auto a = Add(ActiveEffectType::SplashAttack, ColorType::Color1, 2, 10);
  const auto b = Add(ActiveEffectType::SplashAttack, ColorType::Color2, 2, 10);
  now = now + TimeSpan::FromMinutes(10);
  EXPECT_EQ(buffs.GetActiveEffectsForUser().size(), 2u) << "still active at its very end";
  // One raw unit past the end is enough to expire both, which sets the limit at strictly later
  // than the expiry.
  now = now + TimeSpan{1};
  EXPECT_TRUE(buffs.GetActiveEffectsForUser().empty());
  EXPECT_EQ(expired, (std::vector<ActiveEffectPtr>{a, b}));
  EXPECT_EQ(FileText(), R"({"ActiveEffects":[]})");
}

TEST_F(ActiveEffectsTest, TheFileFormAndItsReading) {
  Add(ActiveEffectType::BackupAttack, ColorType::Color1, 3, 15);
  // Colour, type and power are each written under two spellings, and a whole power keeps its
  // decimal as 3.0. The expiry is the fixture's 12:00 plus 15 minutes.
  EXPECT_EQ(FileText(),
            R"({"ActiveEffects":[{"RewardConfigObject":{"_unitColor":1,"_activeEffectType":209,)"
            R"("_effectPower":3.0,"RewardEntityType":7,"Time":15,"UnitColor":1,)"
            R"("ActiveEffectType":209,"EffectPower":3.0,"RewardCount":15,"OldRewardCount":0},)"
            R"("Expiry":"2026-12-28T12:15:00Z"}]})");

  // The later of two spellings wins; "$type" may name only the expected record; no "Z" is UTC.
  const auto read = ActiveEffectsUserData::FromText(
      R"({"$type":"ActiveEffectsUserData","ActiveEffects":[{"RewardConfigObject":)"
      R"({"_unitColor":2,"_activeEffectType":210,"_effectPower":1.5,"UnitColor":4,"Time":7},)"
      R"("Expiry":"2026-12-28T12:00:00.25"}]})");
  ASSERT_EQ(read->ActiveEffects.size(), 1u);
  const auto& entity = *read->ActiveEffects[0]->RewardConfigObject();
  // The text gives 2 under `_unitColor` and then 4 under `UnitColor`, and the second one stands.
  EXPECT_EQ(entity.UnitColor(), ColorType::Color4);
  EXPECT_EQ(entity.Time(), 7);
  EXPECT_EQ(read->ActiveEffects[0]->Expiry(), now + TimeSpan::FromMilliseconds(250));
  EXPECT_NE(read->ToText().find(R"("Expiry":"2026-12-28T12:00:00.25Z")"), std::string::npos);

  // The first text lacks the effect type, the second names a foreign record type, and the third
  // breaks off inside the list. Each must throw instead of yielding a partly filled record.
  for (
      const char* broken :
      {R"({"ActiveEffects":[{"RewardConfigObject":{"_unitColor":1,"_effectPower":1},"Expiry":"2026-12-28T12:00:00Z"}]})",
       R"({"$type":"System.Object","ActiveEffects":[]})", R"({"ActiveEffects":[)"}) {
    EXPECT_THROW(ActiveEffectsUserData::FromText(broken), std::exception) << broken;
  }
}

TEST_F(ActiveEffectsTest, LoadingMakesTheFileAndKeepsABrokenOneAside) {
  const auto file = folder.path / "activeEffects.data";
  buffs.Load();
  EXPECT_EQ(FileText(), R"({"ActiveEffects":[]})");
  // A file that holds just null is valid JSON without a record, so it is replaced by an empty list
  // and not put aside as broken.
  engine::files::WriteAtomically(file, "null");
  buffs.Load();
  EXPECT_EQ(FileText(), R"({"ActiveEffects":[]})");

  Add(ActiveEffectType::SplashAttack, ColorType::Color1, 2, 10);
  engine::files::WriteAtomically(file, "{broken");
  EXPECT_THROW(buffs.Load(), std::exception);
  EXPECT_EQ(buffs.UserData().ActiveEffects.size(), 1u) << "the buffs in memory stay";
  EXPECT_TRUE(std::filesystem::exists(folder.path / "activeEffects.data.unreadable"));

  // A buff that ended while the game was closed goes without an event.
  now = now + TimeSpan::FromHours(1);
  Add(ActiveEffectType::BoostedAttack, ColorType::Color2, 1.5f, 1);
  now = now + TimeSpan::FromMinutes(2);
  // Events reported up to here are dropped, so the last check speaks for OnPreLaunch alone.
  expired.clear();
  buffs.OnPreLaunch();
  EXPECT_TRUE(buffs.UserData().ActiveEffects.empty());
  EXPECT_TRUE(expired.empty());
}

TEST_F(ActiveEffectsTest, TheExpiryCheckRunsEverySecondOnce) {
  Add(ActiveEffectType::SplashAttack, ColorType::Color1, 2, 1);
  buffs.StartCheckingForActiveEffectsExpiry();
  // Started twice on purpose: the ended buff must still be reported once.
  buffs.StartCheckingForActiveEffectsExpiry();
  now = now + TimeSpan::FromMinutes(2);
  // One step more than a full second, so that the check has come round at least once.
  for (int i = 0; i < engine::kStepsPerSecond + 1; ++i) scheduler.Step();
  EXPECT_EQ(expired.size(), 1u);
}

// From one hour on the label shows hours and minutes and drops the seconds, so 65 minutes 20
// seconds reads 01h05. Hours run on past a day, as in 101h07. Below an hour it shows minutes and
// seconds, below a minute seconds alone, and a negative span keeps its sign.
TEST(ActiveEffectTextTest, TimeLeft) {
  const struct {
    TimeSpan span;
    const char* text;
  } kCases[] = {
      {TimeSpan::FromMinutes(60), "01h00"},
      {TimeSpan::FromMinutes(65) + TimeSpan::FromSeconds(20), "01h05"},
      {TimeSpan::FromHours(101) + TimeSpan::FromMinutes(7), "101h07"},
      {TimeSpan::FromMinutes(59) + TimeSpan::FromSeconds(59), "59m59"},
      {TimeSpan::FromMinutes(12) + TimeSpan::FromSeconds(7), "12m07"},
      {TimeSpan::FromSeconds(59), "59s"},
      {TimeSpan::FromSeconds(-5), "-5s"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ActiveEffect::FormatExpiry(c.span), c.text);
  EXPECT_EQ(ActiveEffect::FormatExpiryForShop(15), "15m");
}

}  // namespace
}  // namespace rewards

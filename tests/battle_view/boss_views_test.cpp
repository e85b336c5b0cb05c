// The boss views: where they are hit, which clip each action plays, and their class-wide states.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle_view/bosses/boss_views.h"
#include "battle_view/built_content.h"
#include "battle_view/hp_bar_view.h"
#include "board_fixture.h"
#include "core/audio/audio_manager.h"
#include "engine/audio.h"
#include "engine/preferences.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "level/constants/audio_constants.h"

namespace battle_view {
namespace {

/// A rig with every clip the tests ask for, each 0.3 s long.
std::shared_ptr<const engine::RigData> TestRig() {
  // The clips have a length but no tracks, so nothing moves and only names and timing can be
  // checked.
  std::string clips;
  for (const char* clip : {"idle",
                           "attack",
                           "damage",
                           "death",
                           "jump",
                           "fall",
                           "fall_idle",
                           "fall_damage",
                           "spawn",
                           "disappear",
                           "reborn_in",
                           "reborn_out",
                           "idle01",
                           "idle02",
                           "idle03",
                           "in",
                           "out",
                           "flying",
                           "idle_cover",
                           "idle_uncover",
                           "damage_cover",
                           "damage_uncover",
                           "cover_off",
                           "state1_damage_open",
                           "state1_damage_open_statechange",
                           "state2_damage_open",
                           "state1_idle_open",
                           "state2_idle_open"}) {
    // The comma goes before every entry but the first, which keeps the joined text valid JSON.
    if (!clips.empty()) clips += ", ";
    clips += "\"" + std::string(clip) + "\": {\"duration\": 0.3, \"tracks\": {}}";
  }
  return engine::RigData::Parse(R"({"parts": [
    {"name": "body", "sprite": "", "parent": "", "pivot": [0.5, 1], "position": [0, 0],
     "rotation": 0, "scale": [1, 1], "z": 1}], "bones": [], "skins": {"Color1": {}},
    "clips": {)" + clips + "}}",
                                "boss");
}

class BossViews : public BoardFixture {
 protected:
  template <class T>
  T& Make(level::GridCell cell = {3, 4}) {
    const std::string name = "Boss" + std::to_string(++_count);
    // The name is captured by value because the pool keeps this factory after Make has returned
    // and its local string is gone.
    pool.Register(name, [this, name] {
      // Every view gets the same element type and rig, so differences between the bosses in these
      // tests come from the class T.
      return std::make_unique<T>(name, rig, 0.01f, level::ElementType::BossHugeGuardian, false);
    });
    auto* view = pool.GetOrCreate<T>(TemplatePath("Elements", name));
    view->SetMapIndex(cell);
    view->SetVisible(true);
    // The position equals the cell, one unit to a cell, so expected positions can be worked out
    // from cell numbers.
    view->SetPosition({static_cast<float>(cell.X), static_cast<float>(cell.Y), 0});
    return *view;
  }

  std::shared_ptr<const engine::RigData> rig = TestRig();

 private:
  // Raised before each use, so each view is registered under a name of its own and free views can
  // be counted one by one.
  int _count = 0;
};

TEST_F(BossViews, ABossIsHitAtTheMiddleOfItsCellsAndIdlesBetweenItsActions) {
  auto& boss = Make<BossHugeGuardianView>();
  boss.InitializeBigView({{4, 4}, {3, 5}, {4, 5}});
  // The boss's own cell (3, 4) counts along with the three given: x is (3 + 4 + 3 + 4) / 4 = 3.5
  // and y is (4 + 4 + 5 + 5) / 4 = 4.5.
  EXPECT_EQ(boss.DamagePosition(), glm::vec2(3.5f, 4.5f));
  Seconds(0.2);
  EXPECT_EQ(boss.CurrentAnimation(), "idle");
  boss.StartAttack({0, 0}, 0.3f, 1);
  EXPECT_TRUE(boss.IsOutsideField());
  // Reaching past the board's frame, and hidden by it again once back.
  EXPECT_EQ(boss.GetMaskScope(), engine::Node::MaskScope::Free);
  EXPECT_EQ(boss.CurrentAnimation(), "attack");
  Seconds(0.6);
  EXPECT_FALSE(boss.IsOutsideField());
  EXPECT_EQ(boss.GetMaskScope(), engine::Node::MaskScope::Inside);
  EXPECT_EQ(boss.CurrentAnimation(), "idle");
}

TEST_F(BossViews, ADeadBossIsNeverIdledAgain) {
  auto& boss = Make<BossHugeGuardianView>();
  boss.AnimDeath();
  // More than three clip lengths, time enough for an idle to replace the death clip if one were
  // still due.
  Seconds(1);
  EXPECT_TRUE(boss.IsDead());
  EXPECT_EQ(boss.CurrentAnimation(), "death");
}

TEST_F(BossViews, AMiniGuardianSleepsAfterItsHitAndStaysBusy) {
  auto& guardian = Make<BossMiniGuardianView>();
  guardian.GetDamage(0.5f, 3, false, nullptr);
  EXPECT_EQ(guardian.CurrentAnimation(), "damage");
  // The sleep must wait for the hit to be seen: the animator still runs while the damage clip
  // plays and freezes only after its 0.3 s.
  EXPECT_FALSE(guardian.SkeletonAnimator()->IsFrozen());
  Seconds(0.6);
  EXPECT_TRUE(guardian.SkeletonAnimator()->IsFrozen());
  EXPECT_TRUE(guardian.IsBusy);
}

TEST_F(BossViews, AFallenPatrolIsHitAndIdlesAsFallenUntilItJumps) {
  auto& patrol = Make<BossHugePatrolView>();
  // The fall changes which clips later hits and idles use, and this lasts past the hit itself
  // until the jump.
  patrol.Fall();
  patrol.GetDamage(0.5f, 3, false, nullptr);
  EXPECT_EQ(patrol.CurrentAnimation(), "fall_damage");
  Seconds(0.6);
  EXPECT_EQ(patrol.CurrentAnimation(), "fall_idle");
  patrol.Jump();
  Seconds(0.6);
  EXPECT_EQ(patrol.CurrentAnimation(), "idle");
}

TEST_F(BossViews, TheShielderCoversOnceAndTheSiegeMachineTurnsBatteredBelowHalf) {
  auto& shielder = Make<BossHugeShielderView>();
  shielder.ChangeShieldEffect(true);
  // Asked of the class and not of the view, so the state is shared by all views of this kind.
  EXPECT_TRUE(BossHugeShielderView::ShieldState());
  ASSERT_NE(shielder.BossBar(), nullptr);
  EXPECT_TRUE(shielder.BossBar()->IsShieldShown());
  shielder.ChangeShieldEffect(false);
  EXPECT_EQ(shielder.CurrentAnimation(), "cover_off");

  auto& machine = Make<BossSiegeMachineView>();
  // The first argument acts as the share of health left. At 0.6 the machine keeps its first state,
  // and at 0.4 it has passed the half.
  machine.GetDamage(0.6f, 5, false, nullptr);
  EXPECT_EQ(BossSiegeMachineView::StateAnimation(), "state1_");
  machine.GetDamage(0.4f, 5, false, nullptr);
  // The hit that crosses the half still carries the old state's prefix and plays the change. The
  // hits after it use the new prefix, as at 0.3.
  EXPECT_EQ(machine.CurrentAnimation(), "state1_damage_open_statechange");
  EXPECT_EQ(BossSiegeMachineView::StateAnimation(), "state2_");
  machine.GetDamage(0.3f, 5, false, nullptr);
  EXPECT_EQ(machine.CurrentAnimation(), "state2_damage_open");
}

TEST_F(BossViews, AShieldersHitSoundIsDrawnFromItsWholeList) {
  auto& whitewalker = Make<BossWhitewalkerView>();
  auto& tamer = Make<BossDragonTamerView>();
  std::set<std::string> cover, uncover, tamerHits;
  // Enough draws to see every entry: if four sounds were equally likely, a given one would be
  // missed with a chance of 0.75 to the power 200, about 1e-25.
  for (int i = 0; i < 200; ++i) {
    cover.insert(whitewalker.DamageCoverSound());
    uncover.insert(whitewalker.DamageUncoverSound());
    tamerHits.insert(tamer.DamageUncoverSound());
  }
  const auto all = [](const auto& list) { return std::set<std::string>(list.begin(), list.end()); };
  // Comparing whole sets finds both a sound that is never drawn and one that does not belong to
  // the list.
  EXPECT_EQ(cover, all(level::AudioConstants::WhitewalkerDamageCover));
  EXPECT_EQ(uncover, all(level::AudioConstants::WhitewalkerDamageUncover));
  EXPECT_EQ(tamerHits, all(level::AudioConstants::DragonTamerDamageUncover));
}

TEST_F(BossViews, AMoleThatDivedLeavesWithoutADeathAndCallsBackWhenHidden) {
  auto& mole = Make<BossMoleView>();
  bool hidden = false;
  mole.Disappear([&hidden] { hidden = true; });
  Seconds(0.5);
  EXPECT_TRUE(hidden);
  pool.DestroyItemView(&mole);
  // The release must not start a death over the dive. The second mole, released without diving,
  // shows that the death is otherwise played.
  EXPECT_EQ(mole.CurrentAnimation(), "disappear");

  auto& other = Make<BossMoleView>();
  pool.DestroyItemView(&other);
  EXPECT_EQ(other.CurrentAnimation(), "death");
}

/// The board's death effects in sight now.
int DeathEffectsShown(const engine::Node& board) {
  int shown = 0;
  for (const engine::Node* child : board.Children()) {
    // Only direct children of the board are looked at, and an effect that is switched off does not
    // count.
    shown += child->Name() == "VFX_Death" && child->IsActiveInHierarchy() ? 1 : 0;
  }
  return shown;
}

// Needs a live engine::Audio, which the plain boss fixture does not have, so only tests with an
// audio member can call it.
bool AnySoundPlays() {
  for (const engine::AudioSource* source :
       engine::Audio::Current().Sources(engine::AudioChannel::Sound)) {
    if (source->IsPlaying()) return true;
  }
  return false;
}

/// The boss views over the built content, with its sounds: what a released boss plays is seen
/// and heard.
class DyingBossViews : public BossViews {
 protected:
  // The reset runs after the members are built, and the one in the destructor before they go, so
  // both find the audio alive and no sound state passes between tests.
  DyingBossViews() { core::AudioManager::Reset(); }
  ~DyingBossViews() override { core::AudioManager::Reset(); }

  testing::BuiltContent built;
  engine::Preferences prefs{""};
  // Silent sources still report that they are playing, and AnySoundPlays relies on that.
  engine::Audio audio{{.Silent = true}};
};

TEST_F(DyingBossViews, AReleasedMoleDiesWhereItStandsAndGoesOnlyThen) {
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  auto& mole = Make<BossMoleView>();
  mole.GetDamage(0.2f, 4, false, nullptr);
  // Lets the hit's clip and sound run out, so that a sound heard later can only come from the
  // death.
  Seconds(0.5);
  ASSERT_NE(mole.HpBar(), nullptr);
  ASSERT_FALSE(AnySoundPlays());

  // The dead-boss step gives the view back and deactivates it at once.
  pool.DestroyItemView(&mole);
  // The deactivation comes while the 0.3 s death clip has just begun. It must be put off, or the
  // boss would vanish without dying in sight.
  mole.DeactivateView();
  EXPECT_TRUE(mole.IsActiveInHierarchy());
  EXPECT_EQ(mole.SkeletonAnimator()->Current(0)->Clip, "death");
  EXPECT_TRUE(mole.HpBar()->IsActiveInHierarchy()) << "the bar stays up through the death";
  EXPECT_EQ(pool.CountFree(mole.Name()), 0u);
  pool.DestroyItemView(&mole);  // a second release while it dies changes nothing

  // 0.2 s into the death the clip still runs and no effect is out. The next 0.2 s pass its end,
  // and only then do the effect, the voice and the return to the pool follow.
  Seconds(0.2);
  EXPECT_EQ(mole.SkeletonAnimator()->Current(0)->Clip, "death");
  EXPECT_EQ(DeathEffectsShown(board), 0);

  Seconds(0.2);
  EXPECT_EQ(DeathEffectsShown(board), 1);
  EXPECT_TRUE(AnySoundPlays()) << "the enemy death voice";
  EXPECT_EQ(mole.HpBar(), nullptr);
  EXPECT_EQ(pool.CountFree("HpBar"), 1u);
  EXPECT_FALSE(mole.IsActiveInHierarchy());
  // One free view and not two, although the mole was released twice.
  EXPECT_EQ(pool.CountFree(mole.Name()), 1u);
}

TEST_F(DyingBossViews, AReanimatorDiesOnceWhetherTheStepOrItsReleasePlaysTheDeath) {
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  // Released alive: it dies on its way out, the effects on every cell it covered.
  auto& released = Make<BossReanimatorView>();
  // With its own cell (3, 4) the boss covers two cells, hence the two death effects expected
  // below.
  released.InitializeBigView({{4, 4}});
  pool.DestroyItemView(&released);
  released.DeactivateView();
  EXPECT_TRUE(released.IsActiveInHierarchy());
  EXPECT_EQ(released.CurrentAnimation(), "death");
  EXPECT_TRUE(AnySoundPlays());
  Seconds(0.4);
  EXPECT_EQ(DeathEffectsShown(board), 2);
  EXPECT_FALSE(released.IsActiveInHierarchy());
  EXPECT_EQ(pool.CountFree(released.Name()), 1u);

  // Dead by the step's own death first: the release does not play it again.
  auto& killed = Make<BossReanimatorView>({1, 1});
  killed.AnimDeath();
  Seconds(0.5);
  // The entry is kept, not the clip's name, since a second playing of the death would have the
  // same name but another entry.
  const engine::RigEntryPtr death = killed.SkeletonAnimator()->Current(0);
  pool.DestroyItemView(&killed);
  killed.DeactivateView();
  // With its death already over there is nothing left to wait for, so the view goes at once.
  EXPECT_FALSE(killed.IsActiveInHierarchy());
  EXPECT_EQ(killed.SkeletonAnimator()->Current(0), death);
}

TEST_F(BossViews, TwoHitsOnADeadReanimatorStartItsRisingLookOnce) {
  auto& reanimator = Make<BossReanimatorView>();
  // The mark has to be set before the hit, as it turns the damage into the start of the rising.
  reanimator.IsDeadMark = true;
  reanimator.GetDamage(0, 5, false, nullptr);
  EXPECT_EQ(reanimator.CurrentAnimation(), "reborn_in");
  EXPECT_TRUE(reanimator.IsRebirthing());
  const engine::RigEntryPtr rising = reanimator.SkeletonAnimator()->Current(0);
  Seconds(0.1);
  reanimator.GetDamage(0, 5, false, nullptr);
  // The second hit comes 0.1 s into a clip of 0.3 s. The same entry shows that the rising went on
  // and was not started again.
  EXPECT_EQ(reanimator.SkeletonAnimator()->Current(0), rising);
  reanimator.CreateRebirthVFX();
  EXPECT_EQ(reanimator.CurrentAnimation(), "reborn_out");
  EXPECT_FALSE(reanimator.IsRebirthing());
}

TEST_F(BossViews, TheVultureIsAwayWhileItFliesAndBackWithItsBarWhenItLands) {
  auto& vulture = Make<BossVultureView>();
  vulture.PlayOpeningAnim();
  // Away from the first moment of the opening, before any time has passed. The way back counts
  // only once the entering clip has ended.
  EXPECT_TRUE(vulture.IsOut());
  vulture.PlayEnterAnim();
  Seconds(0.5);
  EXPECT_FALSE(vulture.IsOut());
  ASSERT_NE(vulture.BossBar(), nullptr);
  EXPECT_TRUE(vulture.BossBar()->IsActiveSelf());
}

TEST(BossViewChoices, TheVultureIdlesAndTheNestsEggSkins) {
  EXPECT_EQ(BossVultureView::NextIdle("idle02", 1), "idle01");
  // The draws 4 and 5 and then 19 and 20 stand on either side of the limits: after idle01 a 4
  // gives idle03, 5 and 19 give idle02, and 20 stays with idle01.
  EXPECT_EQ(BossVultureView::NextIdle("idle01", 4), "idle03");
  EXPECT_EQ(BossVultureView::NextIdle("idle01", 5), "idle02");
  EXPECT_EQ(BossVultureView::NextIdle("idle01", 19), "idle02");
  EXPECT_EQ(BossVultureView::NextIdle("idle01", 20), "idle01");
  // The skin depends on the number of moves: none gives "1", one or two give "2", and three or
  // five give "3".
  const std::pair<int, const char*> kSkins[] = {{0, "1"}, {1, "2"}, {2, "2"}, {3, "3"}, {5, "3"}};
  for (auto [moves, skin] : kSkins) EXPECT_EQ(BossCatadragonNestView::EggSkin(moves), skin);
}

}  // namespace
}  // namespace battle_view

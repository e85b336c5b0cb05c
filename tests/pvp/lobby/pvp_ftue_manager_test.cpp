/*
 * Drives the first-time PvP sequence through its manager and checks which step it lands on, what
 * it saves and what it answers at each step. The fixture writes a last level and a step into the
 * save, then launches a manager that reads them together with the teaser level of a small economy.
 * After that the tests push level-up signals, advance, skip or reset, and compare the manager's
 * step with the saved one. The scripted-match switches in PVPConstants are static and shared, so
 * the test that sets them also ends with them cleared. The last test shows the teaser popup on its
 * own windowless app and reads its locked text.
 */
#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/game_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/model/level_ids.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_popups.h"

namespace pvp {
namespace {

using level::BoosterType;

/// The global record, with the teaser level of the test, and, when asked, a level economy whose
/// one row names the teaser level as the map's button reads it.
class TeaserEconomy : public level::IEconomySource {
 public:
  // Builds a new record on each call from the two fields below, so a test may change them between
  // launches without rebuilding the economy. Names other than the two handled here get null, and
  // so does the level economy while levelName is empty.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name == level::LevelEconomy::kTypeName && !levelName.empty()) {
      auto levels = std::make_shared<level::LevelEconomy>();
      auto row = std::make_shared<level::LevelData>();
      // The chapter comes from the same id as the row, so chapter and level cannot disagree when a
      // test changes unlockLevel.
      row->_chapterId = level::LevelUtils::GetChapterIndexFromId(unlockLevel);
      row->_levelId = unlockLevel;
      row->_name = levelName;
      levels->_data.push_back(row);
      return levels;
    }
    if (name != level::GlobalEconomy::kTypeName) return nullptr;
    auto global = std::make_shared<level::GlobalEconomy>();
    global->_pvpTeaserUnlockLevel = unlockLevel;
    return global;
  }
  // The launch table uses -1 for an economy without a teaser level.
  int unlockLevel = 1005;
  // Empty means that no level economy is served at all, which is how the fallback text of the
  // teaser is reached.
  std::string levelName;
};

class PVPFtueManagerTest : public ::testing::Test {
 protected:
  /// A manager launched on a player whose last unlocked level and saved step are given.
  PVPFtueManager& Launch(int lastLevel, PVPFtueStep saved = PVPFtueStep::None) {
    // Both values go into the save before OnLaunch, which works out the step from them. They are
    // overwritten on each launch, so nothing carries over from an earlier case in the same test.
    user.SetLastPassedLevel(lastLevel);
    user.SetCurrentPVPFtueStep(saved);
    // Assigning the new manager destroys the previous one, so a reference from an earlier Launch
    // must not be used after this line.
    manager = std::make_unique<PVPFtueManager>(user, bus, popups, [this] {
      return PVPFtueLaunchServices{.Progress = &progress, .Economy = &economy};
    });
    manager->OnLaunch();
    return *manager;
  }

  // Declared first, so the save folder exists before the user model is made and outlives it.
  player_data::testing::SaveFolder folder;
  engine::App app{{.Windowless = true}};
  core::EventAggregator bus;
  core::PopupManager popups;
  TeaserEconomy economy;
  player_data::UserModel user;
  player_data::LevelsProgressController progress{user, economy, nullptr, nullptr};
  // Declared last, so it is destroyed first, while the user, the bus, the popups and the progress
  // controller it was given still exist.
  std::unique_ptr<PVPFtueManager> manager;
};

TEST_F(PVPFtueManagerTest, TheLaunchStepFollowsTheSaveAndTheTeaserLevel) {
  struct Case {
    const char* name;
    int unlockLevel;
    int lastLevel;
    PVPFtueStep saved;
    PVPFtueStep expected;
  };
  // With the teaser at 1005, level 1003 is below it and the step stays None, while 1005 has
  // already reached it and goes straight to PVPMatchA. A saved step other than None wins over the
  // level in both directions: 2001 is past the teaser and 1001 is short of it.
  const Case cases[] = {
      {"new player below the teaser", 1005, 1003, PVPFtueStep::None, PVPFtueStep::None},
      {"at the teaser without a step skips the intro", 1005, 1005, PVPFtueStep::None,
       PVPFtueStep::PVPMatchA},
      {"no teaser level", -1, 1001, PVPFtueStep::None, PVPFtueStep::PVPMatchA},
      {"a saved step stands", 1005, 2001, PVPFtueStep::PVPMatchB, PVPFtueStep::PVPMatchB},
      {"a saved step stands below the teaser", 1005, 1001, PVPFtueStep::PVPScreenStage,
       PVPFtueStep::PVPScreenStage},
  };
  for (const Case& c : cases) {
    economy.unlockLevel = c.unlockLevel;
    auto& launched = Launch(c.lastLevel, c.saved);
    EXPECT_EQ(launched.CurrentStep(), c.expected) << c.name;
    // The save is read as well as the manager, because a step chosen at launch has to be written
    // back to survive a restart.
    EXPECT_EQ(user.GetCurrentPVPFtueStep(), c.expected) << c.name << ": saved";
  }
}

TEST_F(PVPFtueManagerTest, LevelUnlocksStartTheSequenceOnlyFromNone) {
  auto& ftue = Launch(1003);
  // 1004 is one short of the teaser level 1005 and changes nothing. Exactly 1005 opens the intro,
  // and 1006 then finds the step no longer at None and is ignored.
  progress.OnLevelUp.Invoke(1004);
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::None);
  progress.OnLevelUp.Invoke(1005);
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::PVPIntroStage);
  progress.OnLevelUp.Invoke(1006);
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::PVPIntroStage) << "only while at None";

  // This launch replaces the manager behind `ftue`. Level 1007 jumps past 1005 without hitting it,
  // so the intro is skipped and the sequence starts at PVPMatchA.
  auto& skipped = Launch(1003);
  progress.OnLevelUp.Invoke(1007);
  EXPECT_EQ(skipped.CurrentStep(), PVPFtueStep::PVPMatchA);
  EXPECT_EQ(user.GetCurrentPVPFtueStep(), PVPFtueStep::PVPMatchA);
  skipped.Dispose();
  // The saved level is still the 1003 given to Launch, because the signals carry a level without
  // storing it here. The rule therefore gives None, and the 1005 raised next would move it to the
  // intro if the manager were still listening.
  skipped.ResetFTUE();
  progress.OnLevelUp.Invoke(1005);
  EXPECT_EQ(skipped.CurrentStep(), PVPFtueStep::None)
      << "the reset runs the unlock rule on the frontier; disposed, no more unlocks are heard";
}

TEST_F(PVPFtueManagerTest, AdvancingWalksEveryStepThenStaysComplete) {
  auto& ftue = Launch(1001);
  // Each entry is the step that one CurrentStepComplete call must reach, starting from None.
  // Complete stands twice, because the last call is made when the sequence has already ended.
  const PVPFtueStep order[] = {
      PVPFtueStep::PVPIntroStage,   PVPFtueStep::PVPMatchA,        PVPFtueStep::PVPScreenStage,
      PVPFtueStep::PVPMatchB,       PVPFtueStep::PVPBasicBooster,  PVPFtueStep::PVPMatchC,
      PVPFtueStep::PVPAwardBooster, PVPFtueStep::PVPOpponentMatch, PVPFtueStep::PVPMedalsIntro,
      PVPFtueStep::Complete,        PVPFtueStep::Complete};
  // Turned off before the walk, so the true read after the loop has to come from finishing the
  // sequence.
  ftue.SetShowInApps(false);
  for (PVPFtueStep step : order) {
    // A step does not count as complete before it is reached. Complete is left out of this check,
    // since it counts as complete once the manager stands on it.
    EXPECT_FALSE(ftue.IsStepComplete(step) && step != PVPFtueStep::Complete);
    ftue.CurrentStepComplete();
    EXPECT_EQ(ftue.CurrentStep(), step);
    EXPECT_EQ(user.GetCurrentPVPFtueStep(), step);
    EXPECT_TRUE(ftue.IsStepComplete(PVPFtueStep::None));
  }
  EXPECT_TRUE(ftue.IsStepComplete(PVPFtueStep::Complete));
  EXPECT_TRUE(ftue.IsFTUEComplete());
  EXPECT_TRUE(ftue.ShowInApps());
}

TEST_F(PVPFtueManagerTest, QueriesFollowTheStep) {
  struct Case {
    PVPFtueStep step;
    bool inFtue, clash, scripted, override, mainScreen;
  };
  // The queries change at different steps: IsInFtueStep already turns false at PVPAwardBooster,
  // several steps before Complete, and the main screen is held back at PVPMedalsIntro but allowed
  // again at Complete.
  const Case cases[] = {
      {PVPFtueStep::None, true, true, false, false, true},
      {PVPFtueStep::PVPMatchA, true, false, true, false, true},
      {PVPFtueStep::PVPScreenStage, true, true, false, true, false},
      {PVPFtueStep::PVPMatchC, true, true, true, false, true},
      {PVPFtueStep::PVPAwardBooster, false, true, false, true, false},
      {PVPFtueStep::PVPMedalsIntro, false, true, false, false, false},
      {PVPFtueStep::Complete, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    // Level 1001 lies below the teaser level, so the None row stays at None instead of being moved
    // on to PVPMatchA.
    auto& ftue = Launch(1001, c.step);
    const auto name = std::string(engine::EnumName(c.step));
    EXPECT_EQ(ftue.IsInFtueStep(), c.inFtue) << name;
    EXPECT_EQ(ftue.ClashScreenVisible(), c.clash) << name;
    EXPECT_EQ(ftue.IsInScriptedMatchTutorial(), c.scripted) << name;
    EXPECT_EQ(ftue.OverrideEndMatchStats(), c.override) << name;
    EXPECT_EQ(ftue.CanLoadMainScreen(), c.mainScreen) << name;
    EXPECT_FALSE(ftue.IsStepComplete(c.step) && c.step != PVPFtueStep::Complete) << name;
  }
}

TEST_F(PVPFtueManagerTest, BoosterListsFollowTheStepAndARunningIndex) {
  // Reduces a list to pairs of booster and unlocked flag, so that order and locks compare in one
  // go. It also checks on the way that each slot holds exactly one unit.
  auto types = [](const std::vector<PVPBoosterSlotItemData>& list) {
    std::vector<std::pair<BoosterType, bool>> out;
    for (const auto& slot : list) {
      EXPECT_EQ(slot.Entity->Count(), 1);
      out.emplace_back(slot.Entity->Booster(), slot.IsUnlocked);
    }
    return out;
  };
  using Slots = std::vector<std::pair<BoosterType, bool>>;
  const Slots list0{{BoosterType::BarrelBarrage, false},
                    {BoosterType::SurpriseSkirmish, false},
                    {BoosterType::RollingReinforcements, false}};
  const Slots list1{{BoosterType::SurpriseSkirmish, true},
                    {BoosterType::RollingReinforcements, false},
                    {BoosterType::BarrelBarrage, false}};
  const Slots list2{{BoosterType::SurpriseSkirmish, true},
                    {BoosterType::RollingReinforcements, true},
                    {BoosterType::BarrelBarrage, true}};

  // At this step each call moves the index on: the lists come as 0, 1, 2, and the fourth call
  // stays on the last one.
  auto& screen = Launch(2001, PVPFtueStep::PVPScreenStage);
  EXPECT_EQ(types(screen.GetNextBoosterList()), list0);
  EXPECT_EQ(types(screen.GetNextBoosterList()), list1);
  EXPECT_EQ(types(screen.GetNextBoosterList()), list2);
  EXPECT_EQ(types(screen.GetNextBoosterList()), list2);

  // Here the step fixes the list, so three calls in a row give the same one. At PVPBasicBooster
  // the very first call already gives the last list.
  auto& matchB = Launch(2001, PVPFtueStep::PVPMatchB);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(types(matchB.GetNextBoosterList()), list1);
  auto& basic = Launch(2001, PVPFtueStep::PVPBasicBooster);
  EXPECT_EQ(types(basic.GetNextBoosterList()), list2);

  EXPECT_FALSE(basic.GetFtueBoosterDataByIndex(0)[2].IsInfoBtnVisible);
  EXPECT_TRUE(basic.GetFtueBoosterDataByIndex(1)[0].IsBoosterAmountVisible);
  EXPECT_FALSE(basic.GetFtueBoosterDataByIndex(1)[1].IsBoosterAmountVisible);
  // Only indexes 0 and 1 are valid for this lookup; 2 throws instead of being clamped to the last
  // list.
  EXPECT_THROW(basic.GetFtueBoosterDataByIndex(2), std::out_of_range);
}

TEST_F(PVPFtueManagerTest, SkippingEndsTheSequenceOnceAndResetPVPConstantsClearsTheSwitches) {
  auto& ftue = Launch(2001, PVPFtueStep::PVPMatchB);
  // The switch of match A stays set until match C is won: skipping must clear it, or the next
  // match would be a scripted one at a step that has none.
  level::PVPConstants::IsFTUEMatchA = level::PVPConstants::IsFTUEMatchB = true;
  ftue.BlockPlay(true);
  ftue.SkipAllSteps();
  EXPECT_TRUE(ftue.IsFTUEComplete());
  EXPECT_FALSE(level::PVPConstants::IsFTUEMatchA || level::PVPConstants::IsFTUEMatchB);
  EXPECT_FALSE(ftue.IsPlayBlocked());
  EXPECT_TRUE(user.IsFirstPVPMatchComplete());
  // Cleared by hand, so that a second skip which still did its work would show up as the flag
  // turning true again.
  user.SetFirstPVPMatchComplete(false);
  ftue.SkipAllSteps();
  EXPECT_FALSE(user.IsFirstPVPMatchComplete()) << "nothing happens at Complete";

  level::PVPConstants::IsFTUEMatchA = level::PVPConstants::IsFTUEMatchC = true;
  ftue.ResetPVPConstants();
  EXPECT_FALSE(level::PVPConstants::IsFTUEMatchA || level::PVPConstants::IsFTUEMatchB ||
               level::PVPConstants::IsFTUEMatchC);
}

TEST_F(PVPFtueManagerTest, AStoredNumberThatIsNoStepStartsTheSequenceAgain) {
  // Level 1003 is below the teaser, so starting again means None here and not PVPMatchA, both in
  // the manager and in the save.
  auto& ftue = Launch(1003, static_cast<PVPFtueStep>(555));
  ftue.CheckStepValidity();
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::None);
  EXPECT_EQ(user.GetCurrentPVPFtueStep(), PVPFtueStep::None);
}

// Level 1015 is the map's "26" (the first chapter has levels 0 to 11), one more than its older
// sequential number.
TEST(PVPTeaserTest, TheLockedTextNamesTheLevelAsTheMapShowsIt) {
  core::testing::ScreenEnvironment screen;
  player_data::testing::SaveFolder folder;
  engine::Localization::Current().Set("pvp_teaser_description_locked",
                                      "The Arena opens at level {0}.");
  struct Case {
    const char* name;
    const char* levelName;
    int lastPassed;
    bool locked;
    const char* text;
  };
  // The passed level decides the lock: 1012 is below 1015, while 1015 itself already counts as
  // passed. Without a level economy the text falls back to the index inside the chapter, which is
  // 15 for level 1015.
  const Case kCases[] = {
      {"below the level: its name on the map", "26", 1012, true, "The Arena opens at level 26."},
      {"no level economy: its index, as the map's button", "", 1012, true,
       "The Arena opens at level 15."},
      {"the level passed: Play", "26", 1015, false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    core::PopupManager popups;
    engine::App app{{.Windowless = true}};
    TeaserEconomy economy;
    economy.unlockLevel = 1015;
    economy.levelName = c.levelName;
    player_data::UserModel user;
    user.SetLastPassedLevel(c.lastPassed);
    auto& teaser = app.Scenes().AddLoaded("Popups").Root().AddChild<PVPTeaserScreen>(
        popups, user, &economy, nullptr, nullptr);
    core::testing::Frames(app, 1);
    teaser.Show();
    core::testing::Frames(app, 1);
    // The button and the text exclude each other, so one flag decides both checks.
    EXPECT_EQ(teaser.PlayButton().IsActiveSelf(), !c.locked);
    EXPECT_EQ(teaser.Description().IsActiveSelf(), c.locked);
    if (c.locked) EXPECT_EQ(teaser.Description().GetText(), c.text);
  }
}

}  // namespace
}  // namespace pvp

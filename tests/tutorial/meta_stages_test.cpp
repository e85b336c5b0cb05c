// The map's, the slot machine's and the buffs' lessons as the game builds them: what wakes them,
// what each step waits for, and what is stored when they end.

#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_states.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup.h"
#include "core/screen_fixture.h"
#include "level/economy/economy_source.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "map/world/map_hud.h"
#include "tutorial/stages/effect_stages.h"
#include "tutorial/stages/map_points.h"
#include "tutorial/stages/map_stages.h"
#include "tutorial/stages/slot_stages.h"
#include "tutorial/tutorial_highlights.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using testing::Overlap;
using testing::ScreenRect;
using testing::TutorialWorld;

/// A screen that is only a type: shown and hidden by the test, with the arguments of its last show.
class PlainPopup : public core::testing::StandInPopup {
 public:
  using StandInPopup::StandInPopup;
  // A std::any assignment copies the held value, so the arguments stay readable after the show
  // call has returned. The buff lesson's test casts this back to MentorRewardPopupArgs by pointer,
  // which yields null on a type mismatch instead of throwing.
  std::any lastArgs;

 protected:
  void OnShow(const std::any& args) override { lastArgs = args; }
};

/// The remote switches: the buffs' and the piggy's on or off.
class Switches : public core::IFeatureSegments {
 public:
  // Both flags are read on each call, so a test can flip a switch after FeatureUtils has been
  // built over this object. An id other than these two is reported as off.
  bool IsFeatureActive(std::string_view id) const override {
    return (buffs && id == "active-effects.feature-available") ||
           (piggy && id == "piggy.feature-available");
  }
  bool buffs = true;
  bool piggy = true;
};

// Each Launch builds a new controller over the same popups, bus and user. Progress stored by an
// earlier launch therefore still counts, and the tests that launch in a loop reset the progress
// data at the top of each pass.
class MetaStagesTest : public TutorialWorld {
 protected:
  void Launch(std::vector<TutorialStagePtr> made) {
    // The factory holds its own copy of the stage pointers and hands out the same stage objects
    // whenever it is called.
    controller = std::make_unique<TutorialController>(popups, bus, user, TutorialServices{},
                                                      [made] { return made; });
    controller->OnLaunch();
    // The order matters: a line shown after OnLaunch but before this call is only queued, because
    // the overlay is not there yet.
    controller->MapInit();
  }
  PlainPopup& AddPopup(core::PopupType type) {
    auto& popup = screen->Parent()->AddChild<PlainPopup>(popups, type);
    Frames(1);
    return popup;
  }
  // Writes the save without sending an event. A stage sees the new level only when something else
  // wakes it, such as the score bar's or the comic's signal.
  void Unlocked(int levelId) { user.GetUser().LastLevelUnlocked = levelId; }
  void StartLevel(int levelId) {
    core::StartGameMessage start;
    start.LevelId = levelId;
    bus.SendEvent(start);
  }
  // Gives -1 when no stage is current. A stage that has ended stays current until it is cleared,
  // so an id here does not prove that the lesson is still running.
  int CurrentId() const {
    return controller->CurrentStage() ? controller->CurrentStage()->Id() : -1;
  }
  // Refers to the live progress, not to a snapshot, so a call after each step sees what that step
  // stored.
  const std::vector<int>& Passed() { return user.GetTutorialProgressData().PassedStages; }
  const std::vector<int>& PassedLevels() {
    return user.GetTutorialProgressData().PassedTutorialLevels;
  }
  // Plays the board being blocked. The buff lesson's test sends it twice: once to bring the lesson
  // up in an armed level, and once after the match, before it checks what was stored.
  void Block() {
    core::BlockFieldEvent blocked;
    blocked.EventType = core::BlockFieldEvent::BlockEventType::FieldBlocked;
    blocked.IsBlocked = true;
    bus.SendEvent(blocked);
  }

  // The stages receive the addresses of these signals, so a test plays the closing of the score
  // bar or of the comic by invoking them.
  engine::Signal<> scoreBarClosed;
  engine::Signal<> comicsClosed;
};

// Traced for the village lesson, shown after level 1: wins of levels 0 and 2 leave 1 and 3
// unlocked and wake nothing, while 2 unlocked wakes it. For the building lesson, shown after level
// 4, the unlocked levels tried are 4 and 6, and 5 wakes it.
TEST_F(MetaStagesTest, AScoreBarLessonWakesOnlyBackFromItsOwnLevel) {
  struct Case {
    const char* name;
    int shownAfter;
    // A factory rather than a stage, so that each case builds its stage inside the loop, just
    // before the launch that uses it.
    std::function<TutorialStagePtr()> make;
  };
  const Case cases[] = {
      {"village", 1,
       [this] { return std::make_shared<OurVillageTutorialStage>(bus, user, &scoreBarClosed); }},
      {"building", 4,
       [this] {
         return std::make_shared<BuildingRestoreTutorialStage>(bus, user, &scoreBarClosed);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the lesson passed by the case before, so the count of passed stages below belongs to
    // this case alone.
    user.GetTutorialProgressData() = {};
    Launch({c.make()});
    // The level before and the one after: the level unlocked next is one past the one won.
    for (int won : {c.shownAfter - 1, c.shownAfter + 1}) {
      Unlocked(won + 1);
      scoreBarClosed.Invoke();
      EXPECT_EQ(CurrentId(), -1) << "after level " << won;
    }
    Unlocked(c.shownAfter + 1);
    scoreBarClosed.Invoke();
    ASSERT_NE(CurrentId(), -1);
    Ok();
    EXPECT_EQ(Passed().size(), 1u);
    EXPECT_TRUE(PassedLevels().empty()) << "a map lesson is passed without a level";
    controller->MapShown();
  }
}

TEST_F(MetaStagesTest, TheHourlyChestLessonGoesToTheShopOpensTheChestAndReturnsToTheMap) {
  auto& shop = AddPopup(core::PopupType::ShopScreen);
  auto& chest = AddPopup(core::PopupType::Reward);
  map::MapHudController hud(popups, bus, user, nullptr);
  Launch({std::make_shared<HourlyRewardTutorialStage>(bus, user, &scoreBarClosed, &hud, popups)});
  // Level 4 unlocked means that level 3 is the one just won.
  Unlocked(4);
  scoreBarClosed.Invoke();
  ASSERT_EQ(CurrentId(), HourlyRewardTutorialStage::kId);
  EXPECT_FALSE(screen->IsOkButtonActive()) << "the shop tab, not OK, moves on";

  shop.Show();
  EXPECT_EQ(Spoken(), texts.Get("metatutorialMentorHourlyBonus"));
  // This OK dismisses the shop line. The step after it is silent and is driven by the chest popup
  // alone: its show and then its hide bring the mentor's next line.
  Ok();
  EXPECT_FALSE(screen->IsShowingBubble) << "the chest's step speaks no more";
  chest.Show();
  chest.Hide();
  EXPECT_EQ(Spoken(), texts.Get("metatutorialMentorShop3"));

  // Counted from here, so that the lines dismissed earlier do not matter: the return to the map
  // must dismiss the line now on screen exactly once.
  const int hidesBefore = hides;
  hud.SetCurrentPopup(map::MapHudState::Camp);
  // Half a second is longer than the 300 ms delay, so a lesson that accepted any tab would already
  // have ended by the check below.
  Seconds(0.5);
  EXPECT_TRUE(Passed().empty()) << "another tab is no way back to the map";
  hud.SetCurrentPopup(map::MapHudState::Map);
  EXPECT_TRUE(Passed().empty()) << "300 ms after the switch";
  // The check above ran with no time passed since the switch. These 400 ms carry the lesson past
  // its 300 ms delay.
  Seconds(0.4);
  EXPECT_EQ(Passed(), (std::vector<int>{HourlyRewardTutorialStage::kId}));
  EXPECT_EQ(hides - hidesBefore, 1);
  EXPECT_FALSE(screen->IsShowed());
}

// Both conditions are tried apart: chapter 1 already claimed fails on the claim, and chapter 2
// unclaimed fails on the chapter. Only chapter 1 unclaimed starts the lesson, which then ends when
// the reward popup has been shown and hidden.
TEST_F(MetaStagesTest, OnlyAChapterRewardAboutToBeClaimedStartsTheNewWorldLesson) {
  auto& rewards = AddPopup(core::PopupType::BonusRewards);
  Launch({std::make_shared<NewWorldTutorialStage>(bus, popups)});
  auto reward = [this](int chapter, bool claimed) {
    core::ChapterRewardEvent event;
    event.ChapterId = chapter;
    event.IsClaimed = claimed;
    bus.SendEvent(event);
  };
  reward(1, true);
  reward(2, false);
  EXPECT_EQ(CurrentId(), -1);
  reward(1, false);
  EXPECT_EQ(CurrentId(), NewWorldTutorialStage::kId);
  rewards.Show();
  rewards.Hide();
  EXPECT_EQ(Passed(), (std::vector<int>{NewWorldTutorialStage::kId}));
}

TEST_F(MetaStagesTest, ThePiggyLessonWaitsForThePiggysButtonAndGivesUpWithoutIt) {
  auto& rewards = AddPopup(core::PopupType::BonusRewards);
  Switches switches;
  core::FeatureUtils features(switches);
  // The map HUD's button, which shows once the piggy's status is fetched after the reward.
  auto& button = PopupRoot().AddChild<engine::Node>("PiggyButton");
  button.SetActive(false);
  // The stage is given no pointer to the button. This item is what ties the node to the piggy's
  // highlight type in the overlay.
  screen->SetTutorialHighlightItems(
      {core::TutorialItem{.HighlightType = TutorialHighlightType::PiggyIcon,
                          .Items = {engine::NodeHandle<engine::Node>(button)}}});
  // The pass without the button stores the lesson as passed, so the progress reset below is what
  // lets the second pass register it again. The button is hidden again too, so both passes begin
  // the same way.
  for (const bool comesUp : {false, true}) {
    SCOPED_TRACE(comesUp ? "the button comes up" : "the button never comes up");
    user.GetTutorialProgressData() = {};
    button.SetActive(false);
    Launch({std::make_shared<PiggyTutorialStage>(bus, popups, &features, nullptr,
                                                 [] { return true; })});
    core::ChapterRewardEvent event;
    event.ChapterId = PiggyTutorialStage::kChapterId;
    bus.SendEvent(event);
    ASSERT_EQ(CurrentId(), PiggyTutorialStage::kId);
    rewards.Show();
    rewards.Hide();
    Seconds(1);
    EXPECT_FALSE(screen->IsShowingBubble) << "no button to point at yet";
    EXPECT_TRUE(Passed().empty());
    if (comesUp) {
      button.SetActive(true);
      Seconds(0.2);
      EXPECT_EQ(Spoken(), texts.Get("metaTutorialPiggy_1"));
      EXPECT_TRUE(Passed().empty()) << "it waits for the piggy to open";
    } else {
      // Dividing by 1000.0 turns milliseconds into seconds without losing a fraction. One second
      // has already gone by since the reward closed, so the total wait runs past the limit by that
      // second.
      Seconds(RewardClosedButtonShownTutorialPoint::kButtonWaitMs / 1000.0);
      EXPECT_EQ(Passed(), (std::vector<int>{PiggyTutorialStage::kId}))
          << "the lesson ends with the reward, as without a network";
      EXPECT_FALSE(screen->IsShowingBubble) << "nothing left over the map";
    }
    controller->MapShown();
  }
}

// Both lessons listen to the same signal, and the unlocked level decides which of them wakes. Here
// the save is set to the lesson's LevelId itself, not to one past it as for the score bar's
// lessons.
TEST_F(MetaStagesTest, TheComicsLessonsWakeWhenTheComicClosesOnTheirLevel) {
  Launch({std::make_shared<MapChestTutorialStage>(bus, user, &comicsClosed, popups),
          std::make_shared<AfterBossTutorialStage>(bus, user, &comicsClosed)});
  Unlocked(7);
  comicsClosed.Invoke();
  EXPECT_EQ(CurrentId(), -1);
  Unlocked(AfterBossTutorialStage::LevelId);
  comicsClosed.Invoke();
  EXPECT_EQ(CurrentId(), AfterBossTutorialStage::kId);
  EXPECT_EQ(Spoken(), texts.Get("metatutorialMentorPortalHint"));
}

// --- the slot machine ---------------------------------------------------------------------------

TEST_F(MetaStagesTest, TheFirstSpinLessonWaitsForTheMachineAndEndsAtTheSpin) {
  Launch({std::make_shared<SlotsSpinTutorialStage>(bus, &popups)});
  StartLevel(SlotsSpinTutorialStage::kLevelId);
  EXPECT_EQ(CurrentId(), -1) << "armed, not started, by the level";
  bus.SendEvent(core::SlotsOpenEvent{});
  ASSERT_EQ(CurrentId(), SlotsSpinTutorialStage::ID);
  EXPECT_EQ(Spoken(), texts.Get("slotsTutorial_1"));
  // The player spins before reading on: the lesson ends, and its last line is not shown.
  bus.SendEvent(core::SlotsSpinEvent{});
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_EQ(controller->QueuedMessages(), 0u);
  EXPECT_FALSE(screen->IsOkButtonActive()) << "the first spin's last words have no OK";
  EXPECT_EQ(Passed(), (std::vector<int>{SlotsSpinTutorialStage::ID}));
  // A lesson of a level stores that level next to its own id, whereas the map lessons above leave
  // this list empty.
  EXPECT_EQ(PassedLevels(), (std::vector<int>{SlotsSpinTutorialStage::kLevelId}));
}

TEST_F(MetaStagesTest, ASlotLessonArmedInALevelLeftBeforeItsEventStaysAsleep) {
  Launch({std::make_shared<SlotsSpinTutorialStage>(bus, &popups)});
  StartLevel(SlotsSpinTutorialStage::kLevelId);
  // Leaving the level has to disarm the lesson. If it stayed armed, the next machine to open would
  // start it, here on a level whose id is one past its own.
  bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVE));
  StartLevel(SlotsSpinTutorialStage::kLevelId + 1);
  bus.SendEvent(core::SlotsOpenEvent{});
  EXPECT_EQ(CurrentId(), -1) << "another level's machine";
}

TEST_F(MetaStagesTest, AnAdditionalSpinLessonEndsOnTheSpinOrOnTheClose) {
  for (bool buy : {true, false}) {
    SCOPED_TRACE(buy ? "bought" : "closed");
    // A stage found among the passed ones does not register at launch, so without this reset the
    // "closed" pass would have no lesson to start.
    user.GetTutorialProgressData() = {};
    Launch({std::make_shared<SlotsSpinAdsTutorialStage>(bus)});
    StartLevel(SlotsSpinAdsTutorialStage::kLevelId);
    bus.SendEvent(core::SlotsAdsSpinStartEvent{});
    ASSERT_EQ(CurrentId(), SlotsSpinAdsTutorialStage::kId);
    // While the choice is open there is no OK, so the player can move on only by finishing the
    // additional spin or by closing the machine.
    EXPECT_FALSE(screen->IsOkButtonActive());
    if (buy) {
      bus.SendEvent(core::SlotsAdditionalSpinFinishEvent{});
    } else {
      bus.SendEvent(core::SlotsClosePressedEvent{});
    }
    EXPECT_EQ(Passed(), (std::vector<int>{SlotsSpinAdsTutorialStage::kId}));
    EXPECT_TRUE(screen->IsOkButtonActive()) << "its last words leave the level's settings on";
    controller->MapShown();
  }
}

// The turn event alone is not enough. It must come after a change of the line count, so the
// sequence is turn, change, turn, and only the last of the three starts the lesson.
TEST_F(MetaStagesTest, TheReminderWaitsForTheSecondScreensFirstTurn) {
  Launch({std::make_shared<SlotReminderOnDemandTutorialStage>(bus, &popups, nullptr)});
  StartLevel(SlotReminderOnDemandTutorialStage::EnterPointLevelId);
  bus.SendEvent(battle::WaitingForPlayerInputEvent{});
  EXPECT_EQ(CurrentId(), -1) << "the first screen";
  battle::ChangedCountOfLineEvent next;
  bus.SendEvent(next);
  EXPECT_EQ(CurrentId(), -1) << "the next screen's turn has not come";
  bus.SendEvent(battle::WaitingForPlayerInputEvent{});
  ASSERT_EQ(CurrentId(), SlotReminderOnDemandTutorialStage::StageId);
  EXPECT_EQ(Spoken(), texts.Get("aptutorialLevel60_1"));
  // The machine opens: the overlay waits for its opening, then points at the spin and close.
  bus.SendEvent(core::SlotsOpenEvent{});
  Frames(2);
  EXPECT_EQ(Spoken(), texts.Get("aptutorialLevel60_2"));
  EXPECT_FALSE(screen->IsOkButtonActive());
  bus.SendEvent(core::SlotsClosePressedEvent{});
  EXPECT_EQ(Passed(), (std::vector<int>{SlotReminderOnDemandTutorialStage::StageId}));
  EXPECT_FALSE(screen->IsShowed());
}

TEST_F(MetaStagesTest, TheWildLessonHoldsTheSpinsRewardUntilItIsRead) {
  Launch({std::make_shared<SlotWildTutorialStage>(bus),
          std::make_shared<SlotsSpinAdsTutorialStage>(bus)});
  EXPECT_EQ(controller->SlotRewardTutorialAwaiter(), nullptr);
  StartLevel(SlotWildTutorialStage::kLevelId);
  bus.SendEvent(core::SlotWildEvent{});
  // Held across the OK, so the same awaiter can be seen going from locked to unlocked. Before the
  // lesson starts the controller returns null, which means there is nothing to wait for.
  const auto wait = controller->SlotRewardTutorialAwaiter();
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->IsLocked());
  Ok();
  EXPECT_FALSE(wait->IsLocked());

  // Another slot lesson holds nothing.
  StartLevel(SlotsSpinAdsTutorialStage::kLevelId);
  // Gives the wild lesson, which has ended but is still current, time to be cleared before the
  // next slot lesson starts.
  Seconds(0.2);
  bus.SendEvent(core::SlotsAdsSpinStartEvent{});
  EXPECT_EQ(controller->SlotRewardTutorialAwaiter(), nullptr);
}

// Answers each request with a null record. The test below uses the slots popup for its layout only
// and sends the spin results itself.
struct NoEconomy : level::IEconomySource {
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view) override {
    return nullptr;
  }
};

TEST_F(MetaStagesTest, TheSpinResultLessonsLeaveTheReelsTheyExplainInView) {
  NoEconomy economy;
  level_ui::SlotsController rules(popups, bus, user, economy, nullptr, nullptr, nullptr, nullptr);
  auto& slots = PopupRoot().AddChild<level_ui::SlotsPopup>(popups, bus, rules, &user);
  slots.Show();
  Frames(2);
  // Registered after the slots popup has been added and shown, so its reels are already in the
  // tree under the root passed here.
  RegisterScreenHighlights(*screen, PopupRoot());
  Launch({std::make_shared<SlotWildTutorialStage>(bus),
          std::make_shared<SlotJackpotTutorialStage>(bus)});
  struct Case {
    int level;
    std::function<void()> spin;
    std::vector<const char*> reels;
  };
  const Case kCases[] = {
      {SlotWildTutorialStage::kLevelId,
       [this] { bus.SendEvent(core::SlotWildEvent{}); },
       {"Panel/Machine/Reel1"}},
      {SlotJackpotTutorialStage::kLevelId,
       [this] { bus.SendEvent(core::SlotJackpotEvent{}); },
       {"Panel/Machine/Reel0", "Panel/Machine/Reel1", "Panel/Machine/Reel2"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // Looked up before the lesson lifts them out of the machine.
    std::vector<engine::Node*> reels;
    for (const char* path : c.reels) {
      reels.push_back(slots.Find(path));
      ASSERT_NE(reels.back(), nullptr) << path;
    }
    StartLevel(c.level);
    c.spin();
    ASSERT_NE(CurrentId(), -1);
    Seconds(1);  // the mentor has come and his bubble has grown
    const engine::Rect bubble = ScreenRect(screen->Mentor().Bubble().Background());
    const engine::Rect ok = ScreenRect(screen->OkButton());
    for (engine::Node* reel : reels) {
      EXPECT_NE(reel->Parent(), slots.Find("Panel/Machine")) << reel->Name() << " is lifted";
      EXPECT_FALSE(Overlap(bubble, ScreenRect(*reel))) << reel->Name() << ": the bubble covers it";
      EXPECT_FALSE(Overlap(ok, ScreenRect(*reel))) << reel->Name() << ": the OK covers it";
    }
    // Ending the lesson must put the reels back: the jackpot case looks up Reel1 by the same path
    // that the wild case has just lifted it from.
    Ok();
    controller->MapShown();
  }
}

// --- the buffs ----------------------------------------------------------------------------------

TEST_F(MetaStagesTest, ABuffLessonArmsOnlyWithTheFeatureOnAndEndsAtAMatchOfFour) {
  auto& reward = AddPopup(core::PopupType::MentorReward);
  Switches switches;
  core::FeatureUtils features(switches);
  Launch({std::make_shared<BoostedAttackTutorialStage>(bus, popups,
                                                       EffectServices{.Features = &features})});
  switches.buffs = false;
  // The switch is off when the level starts, so the block that follows finds nothing armed.
  // Turning it on takes effect with the second start of the level below.
  StartLevel(1011);
  Block();
  EXPECT_EQ(CurrentId(), -1) << "the buffs are off";

  switches.buffs = true;
  StartLevel(1011);
  EXPECT_FALSE(reward.IsShowed()) << "the first turn shows it";
  Block();
  ASSERT_EQ(CurrentId(), 1011);
  ASSERT_TRUE(reward.IsShowed());
  const auto* args = std::any_cast<MentorRewardPopupArgs>(&reward.lastArgs);
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->TitleKey, "boosted_attack_title");
  // The mentor speaks only once the reward popup is closed, so its hide is a step of the lesson.
  reward.Hide();
  EXPECT_EQ(Spoken(), texts.Get("boosted_attack_tutorial_3"));

  // Sizes on both sides of four are tried, because the lesson wants exactly four units and a
  // larger match must not count either.
  for (int count : {3, 5}) {
    battle::UnitMatchedEventData match;
    match.Count = count;
    bus.SendEvent(match);
    EXPECT_TRUE(screen->IsShowed()) << count << " units";
  }
  battle::UnitMatchedEventData four;
  four.Count = 4;
  bus.SendEvent(four);
  EXPECT_FALSE(screen->IsShowed());
  // The match has already hidden the overlay. The stored progress is checked after one more block
  // of the board, and 1011 appears in both lists because it is the stage's id and its level.
  Block();
  EXPECT_EQ(Passed(), (std::vector<int>{1011}));
  EXPECT_EQ(PassedLevels(), (std::vector<int>{1011}));
}

}  // namespace
}  // namespace tutorial

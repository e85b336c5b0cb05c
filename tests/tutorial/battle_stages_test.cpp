// The battle lessons as the game builds them, each played on its level the way the player would:
// every stage passes with its level, says what it should first, and gives back what it took.

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "core/events/stage_events.h"
#include "core/pause.h"
#include "engine/files.h"
#include "level/boosters/booster_item.h"
#include "level/elements/color_type.h"
#include "level/pvp/relayed_events.h"
#include "level_ui/game_hud_popup.h"
#include "tutorial/battle_points.h"
#include "tutorial/stages/battle_stages_boosters.h"
#include "tutorial/stages/battle_stages_later.h"
#include "tutorial/stages/tutorial_stages.h"
#include "tutorial/tutorial_highlights.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using testing::FakePopup;
using testing::Overlap;
using testing::ScreenRect;
using testing::TutorialWorld;
using BlockType = core::BlockFieldEvent::BlockEventType;

class BattleStagesTest : public TutorialWorld {
 protected:
  BattleStagesTest() {
    hud = &PopupRoot().AddChild<level_ui::GameHUDPopup>(popups, bus);
    popups.RegisterPopup(unitUnlocked);
    popups.RegisterPopup(boosterUnlocked);
    Frames(1);
    TutorialController::OnNextMessageShown.Add(
        listener, [this](const std::string& text) { spoken.push_back(text); });
    // Only requests that make a block field are counted; those that clear it pass by.
    bus.Add<core::BlockFieldEvent>(listener, [this](core::BlockFieldEvent& event) {
      if (event.EventType == BlockType::MakeBlockField) ++blockRequests;
    });
  }

  void LaunchGame() {
    // A second call replaces the controller, and with it the stages and whatever lesson was
    // running, while `user` and its progress carry on.
    controller = std::make_unique<TutorialController>(
        popups, bus, user, TutorialServices{},
        [this] { return BuildTutorialStages(StageServices{bus, popups, user, nullptr}); });
    controller->OnLaunch();
    controller->MapInit();
  }
  // Sends the exit event first and then tells the controller that the map is shown, in the order
  // in which a player leaves a level.
  void LeaveLevel() {
    bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVE));
    controller->MapShown();
  }
  // Reads the player's progress and not the controller, so it still answers after the stage has
  // ended.
  bool Passed(int id) {
    const auto& passed = user.GetTutorialProgressData().PassedStages;
    return std::find(passed.begin(), passed.end(), id) != passed.end();
  }
  bool Enabled(const char* path) const {
    auto* control = dynamic_cast<engine::Control*>(hud->Find(path));
    // False also when the path leads nowhere or to a node that is not a control, so a check for a
    // disabled button cannot tell these apart.
    return control && control->IsEnabled();
  }

  /// Does what the current point asks for, as the player and the battle would.
  void Answer(TutorialPoint& point) {
    // The mentor's words come first: the board opens for the player's move only after them.
    if (screen->IsShowed() && screen->IsOkButtonActive() && !IsBlank(Spoken())) {
      // Pressing OK uses up the whole step. A point that still has words on show therefore takes
      // two answers: one to close them and one to act.
      Ok();
      return;
    }
    if (auto* match = dynamic_cast<MatchUnitsTutorialPoint*>(&point)) {
      battle::UnitMatchedEventData matched;
      // The count comes from the point itself, so the match is as large as the lesson asks for;
      // the board event follows it, as after a real move.
      matched.Count = match->MatchCount();
      bus.SendEvent(matched);
      Board();
    } else if (auto* selection = dynamic_cast<BoosterSelectionTutorialPoint*>(&point)) {
      battle::SelectingTargetEvent select;
      select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
      select.BoosterItem = level::BoosterFactory::Create(selection->BoosterType());
      bus.SendEvent(select);
    } else if (dynamic_cast<ItemPointerTutorialPoint*>(&point)) {
      core::BoosterHighlightChanged tapped;
      bus.SendEvent(tapped);
    } else if (auto* use = dynamic_cast<BoosterUseTutorialPoint*>(&point)) {
      level::BoosterClickEvent click;
      click.BoosterItem = level::BoosterFactory::Create(use->BoosterType());
      bus.SendEvent(click);
      // Lets the point's delay run out first. A turn that began within the delay would be ignored
      // and the point would stay open.
      Seconds(0.3);
      battle::GameStateChangedEvent turn;
      turn.State = battle::GameState::PlayerAction;
      bus.SendEvent(turn);
    } else if (dynamic_cast<HintButtonPressedTutorialPoint*>(&point)) {
      // Raises the HUD's own event without clicking the button, so it works whether or not the
      // button is showing.
      hud->OnHint.Invoke();
    } else if (dynamic_cast<UnitUnlockedClosedTutorialPoint*>(&point)) {
      unitUnlocked.Hide();
    } else if (dynamic_cast<BoosterUnlockPopupPoint*>(&point)) {
      boosterUnlocked.Hide();
    } else {
      // A point of no type named above is taken to need nothing but the OK.
      Ok();
    }
  }

  /// Starts the level and plays its lesson through; false when it got stuck. `eachStep` runs
  /// after every step of the lesson.
  bool PlayLesson(int levelId, int stageId, const std::function<void()>& eachStep = {}) {
    StartLevel(levelId);
    // The power tiles lesson starts when the level is ready; every other lesson here is started by
    // a board event.
    if (stageId == PowerTilesTutorialStage::kId) {
      bus.SendEvent(battle::LevelReadyEvent{});
    } else {
      Board();
    }
    // The cap of 30 steps turns a lesson that never ends into a failed test and not an endless
    // loop. A lesson that passes on its starting event does not enter the loop at all.
    for (int step = 0; step < 30 && !Passed(stageId); ++step) {
      TutorialStage* stage = controller->CurrentStage();
      // No stage, or a different one, means that the lesson never started or ended without being
      // passed.
      if (!stage || stage->Id() != stageId) return false;
      const TutorialPointPtr point = stage->CurrentPoint();
      if (point && !point->IsCompleted()) {
        Answer(*point);
      }
      // Time moves on even when there was nothing to answer, so delays and animations between two
      // points can finish.
      Seconds(0.2);
      if (eachStep) eachStep();
    }
    return Passed(stageId);
  }

  level_ui::GameHUDPopup* hud = nullptr;
  FakePopup unitUnlocked{core::PopupType::UnitUnlocked};
  FakePopup boosterUnlocked{core::PopupType::BoosterUnlocked};
  std::vector<std::string> spoken;
  int blockRequests = 0;
};

TEST_F(BattleStagesTest, EveryLessonPassesOnItsLevelWithItsFirstWords) {
  struct Lesson {
    int level;
    int stage;
    /// The first words; none for a lesson that only unlocks.
    const char* firstKey;
  };
  const Lesson kLessons[] = {
      {1, 101, "aptutorialLevel1_1"},
      {2, 102, "aptutorialLevel2_1"},
      {3, 103, "aptutorialLevel3_1"},
      {4, 104, "aptutorialLevel4_1"},
      {5, 105, "aptutorialLevel5_1"},
      {6, 106, "aptutorialLevel6_1"},
      {9, 109, nullptr},
      {10, 110, "aptutorialLevel10_1"},
      {11, 111, "aptutorialLevelBoss1_1"},
      {1001, 1101, "aptutorialLevel11_1"},
      {1002, 112, "aptutorialLevel12_1"},
      {1004, 114, "aptutorialLevel14_1"},
      {1005, 115, "aptutorialLevel15_1"},
      {1006, 1106, "aptutorialLevel16_1"},
      {1010, 120, "aptutorialLevel20_1"},
      {1008, 118, "aptutorialLevel18_1"},
      {1013, 123, "aptutorialLevel23_1"},
      {2001, 136, "aptutorialLevel36_1"},
      {2008, 143, "aptutorialLevel43_1"},
      {2015, 150, "aptutorialLevel50_1"},
      {1007, 117, "aptutorialLevel17_1"},
      {3001, 166, "aptutorialLevel66_1"},
      {3009, 174, "aptutorialLevel74_1"},
      {3017, 182, "aptutorialLevel82_1"},
      {3025, 190, "aptutorialLevel90_1"},
      {4001, 4101, "aptutorialLevel101_1"},
      {4026, 1126, "aptutorialLevel126_1"},
      {14001, 14101, "aptutorialLevel601_1"},
      {15001, 15101, "aptutorialLevel651_1"},
      {5001, 1151, "aptutorialLevel151_1"},
      {6001, 1201, "aptutorialLevel201_1"},
      {7001, 1251, "aptutorialLevel251_1"},
      {10001, 10101, "aptutorialLevel301_1"},
      {13001, 13001, "iceshaper_tutorial_1"},
      {12001, 12001, "rambearer_tutorial_1"},
  };
  // Launched once for the whole table: one player goes through the lessons in this order, and
  // progress from earlier rows is still there in later ones.
  LaunchGame();
  for (const Lesson& lesson : kLessons) {
    SCOPED_TRACE(lesson.stage);
    // Emptied for each lesson, so the first entry is this lesson's first text and not a leftover
    // from the one before.
    spoken.clear();
    EXPECT_TRUE(PlayLesson(lesson.level, lesson.stage));
    const auto& levels = user.GetTutorialProgressData().PassedTutorialLevels;
    // The level just played must be the last one recorded; -1 stands for an empty list, which
    // matches no level in the table.
    EXPECT_EQ(levels.empty() ? -1 : levels.back(), lesson.level);
    if (lesson.firstKey) {
      // Must stop the test on failure, since `front` may not be called on an empty list.
      ASSERT_FALSE(spoken.empty());
      EXPECT_EQ(spoken.front(), texts.Get(lesson.firstKey));
    } else {
      EXPECT_TRUE(spoken.empty());
    }
    EXPECT_TRUE(Enabled("Panel/Settings")) << "the settings come back once the mentor has left";
    LeaveLevel();
  }
  EXPECT_EQ(unitUnlocked.shown, false);
}

// The screens are laid out on the reference screen and shown whole, letterboxed, at every window
// size (1080x1920, 540x960, a 2:1 phone alike), so what holds here holds on each of them.
TEST_F(BattleStagesTest, NoLessonCoversTheMovesLeftTheGoalsOrTheBombItSpeaksOf) {
  // The words as the player reads them: their length makes the bubble's height.
  for (const char* file :
       {"content/text/en/tutorial.json", "content/text/en/tutorial_battle.json"}) {
    const std::optional<std::string> words = engine::files::Read(file);
    ASSERT_TRUE(words) << file;
    texts.LoadText(*words);
  }
  popups.ShowPopupByType(core::PopupType::GameHUD);
  // The widest row of goals that a level shows.
  for (int i = 0; i < 3; ++i) {
    // Three goals side by side at x = -130, 0 and 130, centred on their holder.
    hud->MissionsHolder()
        .AddChild<level_ui::MissionHudItem>("Goal" + std::to_string(i))
        .SetPosition(glm::vec2(130.0f * static_cast<float>(i - 1), 0));
  }
  // A frame is run before any rectangle is measured, so the added goals are in place. The
  // rectangles are taken once and compared throughout the lessons.
  Frames(1);
  const engine::Rect moves = ScreenRect(*hud->Find("Panel/Moves"));
  const engine::Rect bomb = ScreenRect(*hud->Find("Panel/ColorBomb"));
  std::vector<engine::Rect> goals;
  for (engine::Node* goal : hud->MissionsHolder().Children()) goals.push_back(ScreenRect(*goal));
  const std::set<std::string> kAboutTheBomb = {texts.Get("aptutorialLevel6_1"),
                                               texts.Get("aptutorialLevel6_2")};
  int looked = 0;
  int atTop = 0;
  // Runs after each lesson step and measures only a mentor who is on show with his bubble. It
  // advances time itself, so a lesson played with it runs slower than one without.
  const auto look = [&] {
    if (!screen->IsShowed() || !screen->IsShowingBubble) return;
    Seconds(0.5);  // the mentor has come, moved to his place, and his bubble has grown
    const MentorHolder& mentor = screen->Mentor();
    // A panel below its full size is still growing or leaving, so its rectangle would not be the
    // one the player reads from.
    if (mentor.Panel().WorldScale().x < 0.99f) return;
    ++looked;
    if (mentor.CurrentVerticalState() == VerticalMentorState::Top) ++atTop;
    std::vector<std::pair<const char*, engine::Rect>> speaker = {
        {"the mentor", ScreenRect(mentor.Portrait())},
        {"his bubble", ScreenRect(mentor.Bubble().Background())}};
    // The OK button counts as part of the speaker only while it is active.
    if (screen->IsOkButtonActive()) speaker.push_back({"the OK", ScreenRect(screen->OkButton())});
    for (const auto& [what, rect] : speaker) {
      EXPECT_FALSE(Overlap(rect, moves)) << what << " covers the moves left: " << Spoken();
      for (const engine::Rect& goal : goals) {
        EXPECT_FALSE(Overlap(rect, goal)) << what << " covers a goal: " << Spoken();
      }
      // The bomb has to stay clear only while one of its two texts is shown; other texts may cover
      // it.
      if (kAboutTheBomb.contains(Spoken())) {
        EXPECT_FALSE(Overlap(rect, bomb)) << what << " covers the bomb: " << Spoken();
      }
    }
  };
  LaunchGame();
  // Stage 109 is absent because it says nothing, so there would be no bubble to measure.
  const std::pair<int, int> kLessons[] = {
      {1, 101},     {2, 102},     {3, 103},     {4, 104},     {5, 105},     {6, 106},
      {10, 110},    {11, 111},    {1001, 1101}, {1002, 112},  {1004, 114},  {1005, 115},
      {1006, 1106}, {1010, 120},  {1008, 118},  {1013, 123},  {2001, 136},  {2008, 143},
      {2015, 150},  {1007, 117},  {3001, 166},  {3009, 174},  {3017, 182},  {3025, 190},
      {4001, 4101}, {4026, 1126}, {5001, 1151}, {6001, 1201}, {7001, 1251}, {10001, 10101}};
  for (const auto& [level, stage] : kLessons) {
    SCOPED_TRACE(stage);
    EXPECT_TRUE(PlayLesson(level, stage, look));
    LeaveLevel();
  }
  // The check returns early when no bubble is ready, so without these minimums the test could pass
  // having measured nothing.
  EXPECT_GT(looked, 30);
  EXPECT_GT(atTop, 15) << "the lessons' own placements are looked at";
}

TEST_F(BattleStagesTest, ALessonStartsOnlyOnItsOwnLevelAndOnlyOnce) {
  LaunchGame();
  StartLevel(2);
  Board();
  EXPECT_EQ(CurrentId(), 102);
  // A board event while it runs, or another level's start, changes nothing.
  Board();
  StartLevel(3);
  EXPECT_EQ(CurrentId(), 102);
  // One text for all four events: a lesson started again would have spoken its first words a
  // second time.
  EXPECT_EQ(spoken.size(), 1u);
}

TEST_F(BattleStagesTest, TheBoxesAndFireworksLessonsGiveTheHintBackWhenLeftBeforeTheirMatch) {
  struct Case {
    int level;
    int stage;
  };
  for (const Case c : {Case{1008, 118}, Case{1007, 117}}) {
    SCOPED_TRACE(c.stage);
    // Each case gets a controller of its own, so nothing that the first lesson left running can
    // affect the second.
    LaunchGame();
    StartLevel(c.level);
    Board();
    ASSERT_EQ(CurrentId(), c.stage);
    EXPECT_FALSE(Enabled("Panel/Hint"));
    EXPECT_FALSE(Enabled("Panel/Settings"));
    // The map appears in the middle of the lesson, before any match. The stage has to end without
    // being passed and still give both buttons back.
    controller->MapShown();
    EXPECT_EQ(CurrentId(), -1);
    EXPECT_FALSE(Passed(c.stage));
    EXPECT_TRUE(Enabled("Panel/Hint"));
    EXPECT_TRUE(Enabled("Panel/Settings"));
  }
}

TEST_F(BattleStagesTest, TheLeaderGangIsPickedAimedAndConfirmedThenBecomesThePlayers) {
  LaunchGame();
  StartLevel(1002);
  Board();
  ASSERT_EQ(CurrentId(), 112);
  EXPECT_FALSE(Enabled("Panel/BoosterSubmit/BoosterConfirm"));
  EXPECT_FALSE(Enabled("Panel/BoosterSubmit/BoosterCancel"));

  // Another booster does not complete the pick, but is noted as a booster being aimed.
  battle::SelectingTargetEvent other;
  other.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  other.BoosterItem = level::BoosterFactory::Create(level::BoosterType::ArrowsRain);
  bus.SendEvent(other);
  EXPECT_EQ(controller->CurrentStage()->CurrentPoint()->Id(),
            TutorialPointsConsts::BoosterSelectionTutorialPointId);

  Answer(*controller->CurrentStage()->CurrentPoint());
  EXPECT_EQ(spoken.back(), texts.Get("aptutorialLevel12_2"));
  Ok();
  // The lesson has already made requests by now, so the tap is judged by the difference: exactly
  // one more.
  const int requestsBeforeTap = blockRequests;
  Answer(*controller->CurrentStage()->CurrentPoint());
  EXPECT_EQ(blockRequests, requestsBeforeTap + 1) << "the board closes around the group again";
  EXPECT_TRUE(Enabled("Panel/BoosterSubmit/BoosterConfirm"));
  // Cancel stays locked after the aim, which leaves confirming as the only way on. It comes back
  // at the end of the lesson.
  EXPECT_FALSE(Enabled("Panel/BoosterSubmit/BoosterCancel"));

  Answer(*controller->CurrentStage()->CurrentPoint());
  EXPECT_EQ(controller->CurrentStage()->CurrentPoint()->Id(),
            TutorialPointsConsts::BoosterUlockPopupShow);
  // Closing the popup is what completes the last point, and the stage is recorded as passed right
  // then, with no time needed in between.
  boosterUnlocked.Hide();
  EXPECT_TRUE(Passed(112));
  EXPECT_TRUE(Enabled("Panel/BoosterSubmit/BoosterCancel"));
}

TEST_F(BattleStagesTest, TheLeaderGangLessonEndsWhenItsBoosterWasUnlockedAlready) {
  LaunchGame();
  StartLevel(1002);
  Board();
  ASSERT_EQ(CurrentId(), 112);
  // The pick, the aim (its words read) and the use; the booster is the player's already, so no
  // unlock popup opens at the last step.
  Answer(*controller->CurrentStage()->CurrentPoint());
  // Closes the aiming words, so the next answer goes to the aim itself and not to the OK.
  Ok();
  Answer(*controller->CurrentStage()->CurrentPoint());
  Answer(*controller->CurrentStage()->CurrentPoint());
  ASSERT_EQ(controller->CurrentStage()->CurrentPoint()->Id(),
            TutorialPointsConsts::BoosterUlockPopupShow);
  // The popup never opens here, so the lesson has to end by waiting. It is still open after 0.3 s
  // and passed after 0.6 s, which puts the wait between the two.
  Seconds(0.3);
  EXPECT_FALSE(Passed(112)) << "the popup may still be on its way";
  Seconds(0.3);
  EXPECT_TRUE(Passed(112));
  EXPECT_TRUE(Enabled("Panel/BoosterSubmit/BoosterCancel"));
}

TEST_F(BattleStagesTest, TheChainLightningLessonKeepsItsAimingWordsAndEndsHalfASecondAfterTheTurn) {
  LaunchGame();
  StartLevel(1010);
  Board();
  ASSERT_EQ(CurrentId(), 120);
  Answer(*controller->CurrentStage()->CurrentPoint());
  EXPECT_TRUE(screen->IsShowed()) << "the pick does not take the next words away";
  EXPECT_EQ(Spoken(), texts.Get("aptutorialLevel20_2"));
  Ok();
  Answer(*controller->CurrentStage()->CurrentPoint());
  // The game is paused as the next turn begins: the booster is handed over only once it goes on.
  core::Pause::Set(true);
  Answer(*controller->CurrentStage()->CurrentPoint());
  // A whole second is longer than the half second the lesson waits, yet it must not pass while the
  // game is paused.
  Seconds(1);
  EXPECT_FALSE(Passed(120));
  core::Pause::Set(false);
  // A tenth of a second is enough now: the half second already ran out during the pause, and only
  // the end of the lesson was held back.
  Seconds(0.1);
  EXPECT_TRUE(Passed(120));
}

TEST_F(BattleStagesTest, TheChainLightningLessonEndsHalfASecondAfterTheNextTurnBegins) {
  LaunchGame();
  StartLevel(1010);
  Board();
  ASSERT_EQ(CurrentId(), 120);
  // The four answers are the pick, the OK for the aiming words, the aim and the use, whose last
  // act is to begin the next turn.
  for (int step = 0; step < 4; ++step) Answer(*controller->CurrentStage()->CurrentPoint());
  // 0.4 s after the turn begins is too early and 0.6 s is late enough, which brackets the half
  // second from both sides.
  Seconds(0.4);
  EXPECT_FALSE(Passed(120));
  Seconds(0.2);
  EXPECT_TRUE(Passed(120));
}

TEST_F(BattleStagesTest, TheColourBombLessonPointsAtTheBoardWhileTheBombIsAimed) {
  // Registered before the lesson starts, so its highlights have the HUD's nodes to work with. The
  // pointer is hidden until the lesson asks for it.
  RegisterHudHighlights(*screen, PopupRoot());
  engine::Node* paw = hud->Find("Panel/FieldPointer");
  ASSERT_NE(paw, nullptr);
  EXPECT_FALSE(paw->IsActiveSelf());
  LaunchGame();
  StartLevel(6);
  Board();
  // Answers points until the bomb's use is the current one, and leaves that one open, as the
  // pointer shows only while it lasts. The check after the loop catches the case where ten steps
  // were not enough.
  for (int step = 0; step < 10; ++step) {
    const TutorialPointPtr point = controller->CurrentStage()->CurrentPoint();
    if (point->Id() == TutorialPointsConsts::BoosterUseTutorialPointId) break;
    Answer(*point);
  }
  ASSERT_EQ(controller->CurrentStage()->CurrentPoint()->Id(),
            TutorialPointsConsts::BoosterUseTutorialPointId);
  EXPECT_TRUE(paw->IsActiveSelf());
  // The node is moved under the tutorial screen and not copied, so the lesson must put it back
  // under its own panel when it ends.
  EXPECT_EQ(paw->Parent(), screen) << "lifted over the board";
  Answer(*controller->CurrentStage()->CurrentPoint());
  EXPECT_TRUE(Passed(106));
  EXPECT_EQ(paw->Parent(), hud->Find("Panel")) << "back in its place";
}

TEST_F(BattleStagesTest, TheLessonThatOnlyUnlocksShowsTheNewUnitAtTheFirstTurn) {
  LaunchGame();
  StartLevel(9);
  Board();
  // Passed on the board event alone: no point needs an answer, though the popup is still open.
  EXPECT_TRUE(Passed(109));
  EXPECT_TRUE(spoken.empty());
  // Has to hold before the arguments are read, since the cast throws when they do not contain a
  // `UnitUnlockedArgs`.
  ASSERT_TRUE(unitUnlocked.shown);
  EXPECT_EQ(std::any_cast<const UnitUnlockedArgs&>(unitUnlocked.lastArgs).ColorType,
            level::ColorType::Color5);
}

TEST_F(BattleStagesTest, ThePowerTilesLessonStartsWithTheLevelAndGivesItsButtonsBackWhenLeft) {
  LaunchGame();
  StartLevel(10001);
  EXPECT_EQ(CurrentId(), -1);
  // The event that starts the other lessons must leave this one waiting.
  Board(BlockType::ClearBlockField);
  EXPECT_EQ(CurrentId(), -1) << "a board event is not its trigger";
  bus.SendEvent(battle::LevelReadyEvent{});
  ASSERT_EQ(CurrentId(), 10101);
  EXPECT_FALSE(Enabled("Panel/Settings"));
  EXPECT_FALSE(Enabled("Panel/Hint"));
  bus.SendEvent(battle::LevelReadyEvent{});
  EXPECT_EQ(spoken.size(), 1u) << "started once";
  // Left unfinished, the lesson still has to unlock both buttons that it took at its start.
  LeaveLevel();
  EXPECT_TRUE(Enabled("Panel/Settings"));
  EXPECT_TRUE(Enabled("Panel/Hint"));
}

TEST_F(BattleStagesTest, TheIceShaperArmsOnlyAtTheFirstStartOfItsLevelInARun) {
  LaunchGame();
  StartLevel(IceShaperTutorial::TutorialLevelId);
  // Left before any board event, so the lesson never ran, yet its only chance in this run is used
  // up: the second start followed by a board event brings up no stage.
  LeaveLevel();
  StartLevel(IceShaperTutorial::TutorialLevelId);
  Board();
  EXPECT_EQ(CurrentId(), -1);
}

}  // namespace
}  // namespace tutorial

// The lessons of the scripted first-time matches, run by the tutorial engine over the engine's
// match against the scripted server: what the mentor says when, how the rival and the timer are
// held and freed, and how each lesson moves the first-time step.
#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "core/events/pvp_events.h"
#include "pvp/ftue/lessons_fixture.h"
#include "pvp/ftue/pvp_match_stages.h"
#include "pvp/ftue/pvp_tutorial_points.h"

namespace pvp::testing {
namespace {

using player_data::PVPFtueStep;
using Pause = std::pair<bool, bool>;

// In a Pause the first flag is IsAutoplayPaused, which holds the rival, and the second is
// IsCurrentPlayerTimerPaused, the order in which LessonsWorld records each PVPTimerPausedEvent.
constexpr Pause kHeld{true, true};
constexpr Pause kFree{false, false};
constexpr Pause kRivalHeld{true, false};

/// The lessons' world with a match at the saved step, begun.
struct Lesson : LessonsWorld {
  explicit Lesson(PVPFtueStep step) : LessonsWorld(step) {
    // The step is read through the manager on each call rather than copied here, so a match
    // created later sees whatever step the lessons have reached by then.
    match.StepSource = [this] { return ftue.CurrentStep(); };
    // Both recorders are attached before any match exists, so the first figure cannot be missed.
    // They are never reset, and their contents add up over repeated calls to Play.
    figures = match.World.Record<battle::UnitMatchedEventData>();
    finished = match.World.Record<level::PVPGameFinishedMessagePayload>();
  }
  // May be called again on the same lesson for a second match, as the match C retry does. The
  // saved player, the tutorial engine and the recorded events carry over.
  void Play(int32_t seed = 7) {
    match.Create(seed);
    match.Start();
  }
  std::shared_ptr<std::vector<battle::UnitMatchedEventData>> figures;
  std::shared_ptr<std::vector<level::PVPGameFinishedMessagePayload>> finished;
};

// The same five-frame wait is used in both halves: the lasting point shows that it is long enough
// for the lift, so the missing override on the dropped one means the lift was cancelled, not
// merely late.
TEST(LessonPoints, AnObjectIsLiftedAfterTheWaitUnlessItsPointEndedMeanwhile) {
  LessonsWorld world(PVPFtueStep::Complete);
  auto& root = world.app.Scenes().Find("Popups")->Root();
  auto bubble = std::make_shared<tutorial::MentorBubble>();
  bubble->Messages.resize(1);
  const auto lift = [&](engine::Node& target) {
    return std::make_shared<HighlightSceneObjectTutorialPoint>(world.match.World.Bus, bubble,
                                                               &target, &world.uiUtils);
  };
  auto& dropped = root.AddChild<engine::Node>("Dropped");
  auto droppedPoint = lift(dropped);
  droppedPoint->Enable();
  // Dismissed at once: the point ends before the lift's wait is over.
  world.match.World.Bus.SendEvent(core::MentorBubbleHide{});
  ASSERT_TRUE(droppedPoint->IsCompleted());
  world.Frames(5);
  EXPECT_FALSE(dropped.GetSortingOverride().Overrides);

  auto& lasting = root.AddChild<engine::Node>("Lasting");
  auto lastingPoint = lift(lasting);
  lastingPoint->Enable();
  world.Frames(5);
  EXPECT_TRUE(lasting.GetSortingOverride().Overrides);
  // No frame is run after this event, so the override has to be taken off while the event is being
  // handled.
  world.match.World.Bus.SendEvent(core::MentorBubbleHide{});
  EXPECT_FALSE(lasting.GetSortingOverride().Overrides);
}

TEST(MatchLessons, MatchAWaitsForTheRivalsThreeAndFourThenLetsThePlayerPlayAndMovesOn) {
  Lesson lesson(PVPFtueStep::PVPMatchA);
  lesson.Play();
  // Held from the start, before anything is said.
  ASSERT_TRUE(lesson.Until([&] { return !lesson.pauses.empty(); }, 5));
  // The first recorded event is checked rather than the latest, since the hold has to be the very
  // first thing the lesson does to the timers.
  EXPECT_EQ(lesson.pauses.front(), kHeld);
  EXPECT_FALSE(lesson.Speaks());

  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchA_1"));
  // The first dismissal frees the rival, whose three is explained at the fall.
  EXPECT_EQ(lesson.pauses.back(), kFree);
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchA_2"));
  // The exact count matters as much as the size: one figure by the second message and two by the
  // third, so each explanation comes before another figure falls.
  ASSERT_EQ(lesson.figures->size(), 1u);
  EXPECT_EQ(lesson.figures->at(0).Count, 3);
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchA_3"));
  ASSERT_EQ(lesson.figures->size(), 2u);
  EXPECT_EQ(lesson.figures->at(1).Count, 4);

  // Turned on only after the rival's two figures have been checked, so the player's own swipes
  // cannot mix into the counts above.
  lesson.match.PlayByHint(true);
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchA_4"));
  // The player's timer runs while the rival stays still.
  EXPECT_EQ(lesson.pauses.back(), kRivalHeld);
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPMatchA);

  // The rival's next turn frees it and ends the script.
  ASSERT_TRUE(lesson.Until([&] { return lesson.Step() == PVPFtueStep::PVPScreenStage; }, 60));
  EXPECT_EQ(lesson.pauses.back(), kFree);
  EXPECT_TRUE(lesson.user.IsTutorialStagePassed(PVPMatchATutorialStage::kId));
  ASSERT_TRUE(lesson.Until([&] { return !lesson.finished->empty(); }, 120));
  lesson.match.End();
  lesson.BackOnTheMap();
  // Going back to the map clears the current lesson, and that must not move the step a second
  // time.
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPScreenStage);
}

struct SurrenderCase {
  const char* name;
  PVPFtueStep step;
  const char* firstMessage;
  PVPFtueStep after;
};

const SurrenderCase kSurrenders[] = {
    {"match A", PVPFtueStep::PVPMatchA, "pvp_ftue_matchA_1", PVPFtueStep::PVPScreenStage},
    {"match B", PVPFtueStep::PVPMatchB, "pvp_ftue_matchB_1", PVPFtueStep::PVPBasicBooster},
};

TEST(MatchLessons, SurrenderingMatchAOrBMovesTheStepOnOnceAlsoAfterTheMapClearsTheLesson) {
  for (const SurrenderCase& c : kSurrenders) {
    Lesson lesson(c.step);
    int exits = 0;
    // The hooks stand in for the battle screen: the surrender is passed to the running lesson
    // along with its step, and leaving the match is only counted. They refer to locals of this
    // iteration, as each case builds its own world.
    lesson.match.Games.SetSurrenderHooks(FTUESurrenderHooks{
        .HasBattleScreen = [] { return true; },
        .SurrenderTriggered =
            [&](PVPFtueStep step) { TellMatchLessonOfSurrender(lesson.controller.get(), step); },
        .ExitGame = [&] { ++exits; },
    });
    lesson.Play();
    // With no limit given, Until plays at most 120 seconds, which is 7200 advances of 1/60, and
    // stops at the first one where the condition holds.
    ASSERT_TRUE(lesson.Until([&] { return lesson.Speaks() && lesson.Spoken() == c.firstMessage; }))
        << c.name;
    lesson.match.Games.Surrender("BotGame");
    lesson.Frames(2);
    EXPECT_EQ(exits, 1) << c.name;
    EXPECT_EQ(lesson.Step(), c.after) << c.name;
    lesson.match.End();
    lesson.BackOnTheMap();
    // The same value as before the map was shown: the surrender has already moved the step, so
    // clearing the lesson adds nothing.
    EXPECT_EQ(lesson.Step(), c.after) << c.name;
  }
}

TEST(MatchLessons, MatchBFillsThePlayersGaugeOnItsTurnAndEndsOnceTheBoosterIsUsed) {
  Lesson lesson(PVPFtueStep::PVPMatchB);
  lesson.Play();
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchB_1"));
  ASSERT_TRUE(
      lesson.Until([&] { return lesson.Speaks() && lesson.Spoken() == "pvp_ftue_matchB_2"; }));
  // Both of the rival's threes have fallen by the time the second message appears, and the gauge
  // below is already full before that message is dismissed.
  EXPECT_EQ(lesson.figures->size(), 2u);
  for (const auto& figure : *lesson.figures) EXPECT_EQ(figure.Count, 3);
  const auto& gauge = lesson.match.Level->LocalPlayerModel().BoosterGaugeModel;
  ASSERT_TRUE(gauge);
  EXPECT_TRUE(gauge->IsFull());
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchB_2"));
  ASSERT_TRUE(
      lesson.Until([&] { return lesson.Speaks() && lesson.Spoken() == "pvp_ftue_matchB_3"; }));

  // The third message is answered by the booster click itself, not by Dismiss. The click lets the
  // player's timer run and keeps the rival held, while the step waits for the play that follows.
  lesson.match.World.Bus.SendEvent(core::PVPBoosterClickEvent{});
  EXPECT_EQ(lesson.pauses.back(), kRivalHeld);
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPMatchB);
  lesson.match.PlayByHint(true);
  ASSERT_TRUE(lesson.Until([&] { return lesson.Step() == PVPFtueStep::PVPBasicBooster; }, 60));
  EXPECT_EQ(lesson.pauses.back(), kFree);
  EXPECT_TRUE(lesson.user.IsTutorialStagePassed(PVPMatchBTutorialStage::kId));
}

TEST(MatchLessons, ALostMatchCKeepsItsStepAndTheRetryClearsTheOldLessonAndFinishes) {
  Lesson lesson(PVPFtueStep::PVPMatchC);
  lesson.Play();
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchC_1"));
  // The player lets every turn run out.
  ASSERT_TRUE(lesson.Until([&] { return !lesson.finished->empty(); }, 600));
  // Any outcome other than a win counts here, so the check does not depend on whether the idle
  // player loses or draws.
  EXPECT_NE(lesson.finished->back().Outcome.OutcomeType, level::GameOutcomeType::Win);
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPMatchC);
  EXPECT_TRUE(PVPConstants::IsFTUEMatchC);
  lesson.match.End();
  lesson.BackOnTheMap();

  lesson.match.PlayByHint(true);
  // The seed is one of those with which the scripted boards test expects match C to be won by
  // playing the hint.
  lesson.Play(1234);
  ASSERT_TRUE(lesson.Dismiss("pvp_ftue_matchC_1"));
  // Two results, because the recorder still holds the lost match; back() is therefore the retry's.
  ASSERT_TRUE(lesson.Until([&] { return lesson.finished->size() == 2; }, 600));
  EXPECT_EQ(lesson.finished->back().Outcome.OutcomeType, level::GameOutcomeType::Win);
  // One step on, not two, and the next match is a real one.
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPAwardBooster);
  EXPECT_FALSE(PVPConstants::IsFTUEMatchA || PVPConstants::IsFTUEMatchB ||
               PVPConstants::IsFTUEMatchC);
  EXPECT_TRUE(lesson.user.IsTutorialStagePassed(PVPMatchCTutorialStage::kId));
}

// No match is played: the started and finished messages are sent by hand, which is enough to drive
// the lesson. The loss alone leaves the step where it was, and only the return to the map moves it
// on.
TEST(MatchLessons, TheFirstRealMatchMovesOnToTheMedalsWhenClearedAfterItWhateverItsEnd) {
  Lesson lesson(PVPFtueStep::PVPOpponentMatch);
  level::PVPGameStartedMessagePayload started;
  lesson.match.World.Bus.SendEvent(started);
  lesson.Frames(2);
  EXPECT_EQ(lesson.CurrentStageId(), PVPOpponentMatchTutorialStage::kId);
  level::PVPGameFinishedMessagePayload lost;
  lost.Outcome.OutcomeType = level::GameOutcomeType::Loss;
  lesson.match.World.Bus.SendEvent(lost);
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPOpponentMatch);
  lesson.BackOnTheMap();
  EXPECT_EQ(lesson.Step(), PVPFtueStep::PVPMedalsIntro);
}

}  // namespace
}  // namespace pvp::testing

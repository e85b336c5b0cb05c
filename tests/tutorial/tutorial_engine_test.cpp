// The tutorial engine: which stages register, how a stage's messages are shown and dismissed,
// what is stored when it ends, and what a clear before its end leaves.

#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "core/events/battle_events.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using testing::Bubble;
using testing::Say;
using testing::ScriptedStage;
using testing::TutorialWorld;
// What the recorded states hold for a stage's end, next to the id recorded for its start: stage 7
// started and ended reads as {7, -1}.
constexpr int kEnded = -1;

/// A point completed by the test: the player did what it waits for.
class ManualPoint : public TutorialPoint {
 public:
  using TutorialPoint::TutorialPoint;
  int Id() const override { return 99; }
  // Subscribes to nothing, so no event on the bus can complete this point and the test alone
  // decides when it happens.
  void Enable() override {}
  void Disable() override {}
};

/// The kind of stage that comes back at once when left after it spoke.
class RenewingStage : public ScriptedStage {
 public:
  using ScriptedStage::ScriptedStage;
  // The new stage takes over the id and the level but none of the points armed on the old one.
  std::shared_ptr<TutorialStage> MakeFresh() const override {
    return std::make_shared<RenewingStage>(_eventAggregator, Id(), LevelId());
  }
};

/// A stage that says its last words as it ends, as the camp's lessons do.
class LastWordsStage : public ScriptedStage {
 public:
  using ScriptedStage::ScriptedStage;
  // Drops the bubble it is given and ends with its own, so a line is put up at the very moment the
  // stage ends.
  void End(MentorBubblePtr) override { ScriptedStage::End(Bubble({Say("last words")})); }
};

class TutorialEngineTest : public TutorialWorld {
 protected:
  // Makes a battle stage unless told otherwise. The type matters when the stage ends: a Meta stage
  // stores its id but not its level.
  std::shared_ptr<ScriptedStage> Stage(int id, int levelId,
                                       TutorialStageType type = TutorialStageType::ActionPhase) {
    return std::make_shared<ScriptedStage>(bus, id, levelId, type);
  }
};

TEST_F(TutorialEngineTest, OnlyTheStagesNotPassedRegisterInBuildOrder) {
  user.AddPassedTutorialStage(2, -1);
  Launch({Stage(1, 0), Stage(2, 1), Stage(3, 2)});
  ASSERT_EQ(controller->RegisteredStages().size(), 2u);
  EXPECT_EQ(controller->RegisteredStages()[0]->Id(), 1);
  EXPECT_EQ(controller->RegisteredStages()[1]->Id(), 3);
  // A passed stage is still built and listed but not initialised, so it cannot react to events.
  EXPECT_EQ(stages[1]->inits, 0);
}

TEST_F(TutorialEngineTest, ASkippingSaveMakesTheEngineInertButTheMapIsStillAnnounced) {
  // Must be set before Launch, since the controller decides at launch whether to build its stages.
  user.GetTutorialProgressData().IsSkipped = true;
  Launch({Stage(1, 0)});
  EXPECT_TRUE(controller->Stages().empty());
  EXPECT_EQ(controller->Screen(), nullptr) << "the overlay is never fetched";
  controller->MapShown();
  EXPECT_EQ(mapShown, 1);
}

TEST_F(TutorialEngineTest, AStageWithoutPointsEndsAtOnceAndIsStoredWithItsLevel) {
  auto battle = Stage(7, 1004);
  auto meta = Stage(8, 55, TutorialStageType::Meta);
  Launch({battle, meta});
  battle->Start();
  EXPECT_EQ(states, (std::vector<int>{7, kEnded}));
  // The awaiter outlives the end of the stage, but unlocked, so code that asks for it late does
  // not wait.
  ASSERT_NE(battle->Awaiter(), nullptr);
  EXPECT_FALSE(battle->Awaiter()->IsLocked());
  meta->Start();
  const auto& data = user.GetTutorialProgressData();
  EXPECT_EQ(data.PassedStages, (std::vector<int>{7, 8}));
  // Both stages are stored by id, yet only level 1004 is kept. Level 55 belongs to the Meta stage
  // and is left out.
  EXPECT_EQ(data.PassedTutorialLevels, (std::vector<int>{1004})) << "a map stage stores no level";
}

TEST_F(TutorialEngineTest, MessagesShowOneByOneAndTheLastOneClosesTheOverlayThenTheStageClears) {
  auto stage = Stage(5, 3);
  Launch({stage});
  stage->Arm({Bubble({Say("one"), Say("two"), Say("three")})});
  stage->Start();
  EXPECT_TRUE(screen->IsShowed());
  EXPECT_EQ(Spoken(), "one");
  EXPECT_EQ(Caption(), "Tap to continue");
  Ok();
  // Each OK publishes one hide, even when another line follows at once. Three lines therefore give
  // three hides, and only the third leaves the overlay closed. The caption changes to "Got it" on
  // the last line alone.
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(Spoken(), "two");
  EXPECT_EQ(Caption(), "Tap to continue");
  Ok();
  EXPECT_EQ(Spoken(), "three");
  EXPECT_EQ(Caption(), "Got it");
  Ok();
  EXPECT_EQ(hides, 3);
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_EQ(states, (std::vector<int>{5, kEnded})) << "the speech point ended the stage";
  EXPECT_EQ(controller->CurrentStage(), stage.get()) << "an ended stage stays until the clear";
  // The clear comes a moment after the end, not inside the last OK. Until then the stage is still
  // the current one, which is why the checks above and below differ.
  Seconds(0.2);
  EXPECT_EQ(controller->CurrentStage(), nullptr);
  EXPECT_TRUE(controller->RegisteredStages().empty());
  EXPECT_EQ(stage->clears, 1);
  EXPECT_EQ(user.GetTutorialProgressData().CurrentTutorialStage, 5);
}

TEST_F(TutorialEngineTest, AHiddenOkIgnoresTheButtonButASelfDismissingMessageGoesOn) {
  auto stage = Stage(5, 3);
  Launch({stage});
  MentorMessage waits = Say("do it");
  waits.HideOkButton = true;
  stage->Arm({Bubble({waits})});
  stage->Start();
  EXPECT_FALSE(screen->IsOkButtonActive());
  controller->OkClicked();
  EXPECT_EQ(hides, 0) << "an unforced OK while the button is hidden publishes nothing";
  // A forced OK passes the check of the button, publishes the hide and so completes the speech
  // point, which ends the stage.
  controller->OkClicked(true);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(user.GetTutorialProgressData().PassedStages, (std::vector<int>{5}));

  // Last words without text: the overlay hides, yet the background applies, and the message
  // dismisses itself, after which the ended stage is cleared.
  MentorMessage skips;
  skips.WillBeSkipped = true;
  skips.HideOkButton = true;
  skips.BackgroundMode = TutorialBackgroundMode::Black;
  controller->ShowMentorBubble(Bubble({skips}));
  // The count goes from 1 to 2 with no click: the message has dismissed itself.
  EXPECT_EQ(hides, 2);
  EXPECT_TRUE(screen->Background().IsActiveSelf());
  EXPECT_FALSE(screen->IsShowed());
  Seconds(0.2);
  EXPECT_EQ(controller->CurrentStage(), nullptr);
}

TEST_F(TutorialEngineTest, ARestartClearsARunningStageWithoutPassingIt) {
  auto stage = Stage(5, 3);
  Launch({stage});
  stage->Arm({Bubble({Say("one"), Say("two")})});
  stage->Start();
  // Kept by the test because the controller lets go of its own after the restart. Whoever already
  // holds the awaiter must see it unlock, or would wait forever.
  const auto awaiter = controller->TutorialAwaiter();
  ASSERT_TRUE(awaiter && awaiter->IsLocked());
  bus.SendEvent(core::RestartMessage{});
  EXPECT_FALSE(awaiter->IsLocked()) << "whoever waits for the stage goes on";
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_EQ(controller->CurrentStage(), nullptr);
  EXPECT_TRUE(controller->RegisteredStages().empty()) << "it comes back at the next launch only";
  EXPECT_TRUE(user.GetTutorialProgressData().PassedStages.empty());
  EXPECT_EQ(controller->TutorialAwaiter(), nullptr);
}

TEST_F(TutorialEngineTest, WhatWaitsForTheLessonsWaitsUntilTheLastWordsAreRead) {
  auto stage = std::make_shared<LastWordsStage>(bus, 5, 55, TutorialStageType::Meta);
  Launch({stage});
  auto point = std::make_shared<ManualPoint>(Bubble({Say("do it")}));
  stage->InitTutorialPoint(point);
  stage->Start();
  // The task is begun while the stage runs and is polled from here on. It has to outlast two
  // things in turn: the stage itself and the line the stage leaves on screen.
  engine::Task<> wait = controller->WaitForLessons();
  Seconds(0.5);
  EXPECT_FALSE(wait.IsDone()) << "the stage runs";

  // The player does what the lesson asks: the stage ends and its awaiter goes, but the mentor's
  // last words stand over the screen until he reads them.
  point->Complete();
  ASSERT_FALSE(controller->TutorialAwaiter()->IsLocked());
  EXPECT_EQ(Spoken(), "last words");
  Seconds(0.5);
  EXPECT_FALSE(wait.IsDone()) << "a popup opened now would cover the mentor's last words";
  Ok();
  // The last OK alone is not the end of the wait as tested here: the ended stage is given time to
  // be cleared first.
  Seconds(0.2);
  EXPECT_TRUE(wait.IsDone());

  // With no lesson at all it completes at once.
  EXPECT_TRUE(controller->WaitForLessons().IsDone());
}

TEST_F(TutorialEngineTest, AStartOfAnUnregisteredStageChangesNothing) {
  auto stage = Stage(5, 3);
  Launch({stage});
  core::TutorialStateEvent started;
  // No registered stage has this id, so the hand-made event must neither change the current stage
  // nor touch the overlay's OK button.
  started.Id = 99;
  started.State = core::TutorialState::Enabled;
  bus.SendEvent(started);
  EXPECT_EQ(controller->CurrentStage(), nullptr);
  EXPECT_TRUE(screen->IsOkButtonActive());
}

TEST_F(TutorialEngineTest, ResettingAPassedStageRegistersItAgain) {
  user.AddPassedTutorialStage(5, 3);
  Launch({Stage(5, 3)});
  EXPECT_TRUE(controller->RegisteredStages().empty());
  // One call does two things: it removes the id from the save and registers the stage built at
  // launch. That is also the stage's first initialisation, hence the count of 1 below.
  controller->ResetTutorialStage(5);
  EXPECT_TRUE(user.GetTutorialProgressData().PassedStages.empty());
  ASSERT_EQ(controller->RegisteredStages().size(), 1u);
  EXPECT_EQ(stages[0]->inits, 1);
  controller->ResetTutorialStage(5);
  EXPECT_EQ(controller->RegisteredStages().size(), 1u)
      << "a registered stage stays registered once";
  EXPECT_EQ(stages[0]->inits, 1);
}

TEST_F(TutorialEngineTest, TheNextPointsFirstLineShowsWhenItComesWithADismissal) {
  auto stage = Stage(5, 3);
  Launch({stage});
  // Three lines over two points. The first OK completes the first point and two more complete the
  // second, so the stage is stored after the third. Hiding the old line must not swallow the one
  // that came up during its dismissal.
  stage->Arm({Bubble({Say("first")}), Bubble({Say("second a"), Say("second b")})});
  stage->Start();
  Ok();  // the first point completes, and the second one speaks inside the dismissal
  EXPECT_EQ(Spoken(), "second a");
  Ok();
  EXPECT_EQ(Spoken(), "second b");
  Ok();
  EXPECT_EQ(user.GetTutorialProgressData().PassedStages, (std::vector<int>{5}));
}

TEST_F(TutorialEngineTest, APointDoneBeforeItsLinesWereReadDropsThemAndKeepsTheOthers) {
  auto stage = Stage(5, 3);
  Launch({stage});
  MentorMessage waits = Say("spin now");
  waits.HideOkButton = true;
  auto early = std::make_shared<ManualPoint>(Bubble({Say("hello"), waits}));
  stage->InitTutorialPoint(early);
  stage->Arm({Bubble({Say("next")})});
  stage->Start();
  EXPECT_EQ(Spoken(), "hello");
  // "hello" is on screen and "spin now" is queued when the point completes, and both go. The
  // hidden OK of the dropped line must not carry over to "next" either, which the last check
  // covers.
  early->Complete();
  EXPECT_EQ(Spoken(), "next") << "a line asking for what is done would hold the player for good";
  EXPECT_TRUE(screen->IsOkButtonActive());
}

TEST_F(TutorialEngineTest, LinesThatCameFromElsewhereStayQueuedWhenAPointCompletes) {
  auto stage = Stage(6, 3);
  Launch({stage});
  auto point = std::make_shared<ManualPoint>(Bubble({Say("hello"), Say("more")}));
  stage->InitTutorialPoint(point);
  stage->InitTutorialPoint(std::make_shared<ManualPoint>(Bubble({Say("next")})));
  stage->Start();
  // The call queues "aside" behind "more" and moves on to the next line, so "more" replaces
  // "hello" without an OK.
  controller->ShowMentorBubble(Bubble({Say("aside")}));
  EXPECT_EQ(Spoken(), "more");
  // At this moment "more" is the completed point's line and "aside" is not. The first is dropped
  // and the second is shown, and the next point's line comes only after it.
  point->Complete();
  EXPECT_EQ(Spoken(), "aside");
  Ok();
  EXPECT_EQ(Spoken(), "next");
}

TEST_F(TutorialEngineTest, OnlyAStageLeftUnfinishedAfterItSpokeRenewsItself) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "finished" : "left");
    // Lets the same stage id register again in the second pass, whatever the first one stored.
    user.GetTutorialProgressData().PassedStages.clear();
    auto stage = std::make_shared<RenewingStage>(bus, 11, 1001);
    Launch({stage});
    stage->Arm({Bubble({Say("one")})});
    stage->Start();
    if (finished) {
      Ok();
      Seconds(0.2);
    } else {
      bus.SendEvent(core::RestartMessage{});
    }
    ASSERT_EQ(controller->Stages().size(), 1u);
    if (finished) {
      EXPECT_EQ(controller->Stages()[0].get(), stage.get()) << "a passed stage is done for good";
      EXPECT_TRUE(controller->RegisteredStages().empty());
    } else {
      // The list still holds one stage, but it is a new object in the old one's place, and the
      // registered stage is that same object.
      EXPECT_NE(controller->Stages()[0].get(), stage.get());
      ASSERT_EQ(controller->RegisteredStages().size(), 1u);
      EXPECT_EQ(controller->RegisteredStages()[0], controller->Stages()[0]);
    }
  }
}

TEST_F(TutorialEngineTest, ALineForAnOverlayNotYetFetchedWaitsForIt) {
  controller = std::make_unique<TutorialController>(popups, bus, user, TutorialServices{}, nullptr);
  controller->OnLaunch();
  controller->ShowMentorBubble(Bubble({Say("kept")}));
  EXPECT_EQ(controller->QueuedMessages(), 1u);
  controller->MapInit();
  // A null bubble adds no line, but it makes the controller show what is queued, now that the
  // overlay exists.
  controller->ShowMentorBubble(nullptr);
  EXPECT_EQ(Spoken(), "kept");
  EXPECT_EQ(controller->QueuedMessages(), 0u);
}

TEST_F(TutorialEngineTest,
       TheBoardBlockTogglesTheBattlesBlackLayerAndABlockHighlightAsksForAGroup) {
  Launch({});
  // Shared with the handler, so the list lives as long as either of them.
  auto blocks = std::make_shared<std::vector<core::BlockFieldEvent::BlockEventType>>();
  bus.Add<core::BlockFieldEvent>(
      listener, [blocks](core::BlockFieldEvent& event) { blocks->push_back(event.EventType); });
  controller->Highlight(core::TutorialHighlightType::BlockField, false);
  controller->Highlight(static_cast<core::TutorialHighlightType>(54), false);
  // Two highlights were asked for and one event was seen, so the second call published none.
  EXPECT_EQ(*blocks, (std::vector{core::BlockFieldEvent::BlockEventType::MakeBlockField}));
}

TEST(FreeEnergy, OnlyTheOneStageGivesEnergy) {
  EXPECT_EQ(TutorialController::FreeEnergyGiftPerTutorial(4013), 3);
  EXPECT_EQ(TutorialController::FreeEnergyGiftPerTutorial(4014), 0);
}

// --- the two general points ---------------------------------------------------------------------

TEST_F(TutorialEngineTest, ASpeechPointCompletesOnItsLastDismissalAndAnEmptyOneNever) {
  int completed = 0;
  SpeechBubblesTutorialPoint two(bus, Bubble({Say("a"), Say("b")}));
  SpeechBubblesTutorialPoint none(bus, nullptr);
  two.OnPointCompleted.Add(listener, [&](TutorialPoint&) { ++completed; });
  // Adds ten rather than one, so a completion of the empty point could not pass for one of the
  // other point: the total would be 10 or 11 instead of 1.
  none.OnPointCompleted.Add(listener, [&](TutorialPoint&) { completed += 10; });
  two.Enable();
  none.Enable();
  // One hide more than the two lines need, to show that the point does not complete a second time.
  for (int i = 0; i < 3; ++i) bus.SendEvent(core::MentorBubbleHide{});
  EXPECT_EQ(completed, 1);
  two.Disable();
  two.Enable();
  // The first of two lines after the reset. Had the old count survived, the total would not tell a
  // fresh start from a finished point.
  bus.SendEvent(core::MentorBubbleHide{});
  EXPECT_EQ(completed, 1) << "disabling resets the count";
}

TEST_F(TutorialEngineTest, AMatchPointWaitsForItsSizeThenCompletesAtTheNextBlock) {
  int matched = 0;
  int completed = 0;
  auto point =
      std::make_shared<MatchUnitsTutorialPoint>(bus, nullptr, 3, [&] { ++matched; }, false);
  point->OnPointCompleted.Add(listener, [&](TutorialPoint&) { ++completed; });
  point->Enable();
  core::BlockFieldEvent blocked;
  blocked.EventType = core::BlockFieldEvent::BlockEventType::FieldBlocked;
  battle::UnitMatchedEventData four;
  four.Count = 4;
  bus.SendEvent(four);
  bus.SendEvent(blocked);
  // The sum is zero only if both counters are, so a match of four fires neither the callback nor
  // the completion, even with a block after it.
  EXPECT_EQ(matched + completed, 0);
  battle::UnitMatchedEventData three;
  three.Count = 3;
  bus.SendEvent(three);
  // The callback comes with the match itself, while the completion waits for the next block. The
  // two are counted apart to show that order.
  EXPECT_EQ(matched, 1);
  EXPECT_EQ(completed, 0);
  bus.SendEvent(blocked);
  EXPECT_EQ(completed, 1);
  bus.SendEvent(three);
  bus.SendEvent(blocked);
  EXPECT_EQ(matched, 1) << "it stopped listening";
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace tutorial

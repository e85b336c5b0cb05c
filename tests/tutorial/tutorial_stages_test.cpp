// The first level's stages and the village stage as the game builds them: what arms them, what
// starts them, and that a stage armed in a level that ended without its trigger stays asleep.

#include <gtest/gtest.h>

#include "battle/attacks/attack_events.h"
#include "battle_view/view_pool.h"
#include "core/events/stage_events.h"
#include "tutorial/stages/battle_stages.h"
#include "tutorial/stages/battle_stages_boosters.h"
#include "tutorial/stages/battle_stages_later.h"
#include "tutorial/stages/slot_stages.h"
#include "tutorial/thief_tutorial.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using testing::TutorialWorld;

class TutorialStagesTest : public TutorialWorld {
 protected:
  void LaunchGame() {
    controller =
        std::make_unique<TutorialController>(popups, bus, user, TutorialServices{}, [this] {
          return std::vector<TutorialStagePtr>{
              std::make_shared<ZeroLevelTutorialStage>(bus, popups),
              std::make_shared<ThiefTutorialStage>(bus)};
        });
    controller->OnLaunch();
    controller->MapInit();
  }
};

TEST_F(TutorialStagesTest, TheFirstLevelsStartSpeaksAtOnceAndItsThiefWaitsForTheThief) {
  LaunchGame();
  StartLevel(1);
  EXPECT_EQ(CurrentId(), -1) << "another level arms nothing";
  StartLevel(0);
  // The thief stage darkens the board as it arms, which starts the first level's own stage.
  EXPECT_EQ(CurrentId(), ZeroLevelTutorialStage::kId);
  EXPECT_TRUE(screen->IsShowed());
  EXPECT_EQ(Spoken(), texts.Get("aptutorialLevel0_1"));

  // The swap the mentor asks for, then the next turn's start, which ends the stage.
  Ok();
  EXPECT_EQ(Spoken(), texts.Get("aptutorialLevel0_2"));
  battle::UnitMatchedEventData three;
  three.Count = 3;
  bus.SendEvent(three);
  EXPECT_FALSE(screen->IsShowed()) << "the mentor leaves at the match";
  Board(core::BlockFieldEvent::BlockEventType::FieldBlocked, false);
  const auto& passed = user.GetTutorialProgressData().PassedStages;
  EXPECT_EQ(passed, (std::vector<int>{ZeroLevelTutorialStage::kId}));
  EXPECT_EQ(user.GetTutorialProgressData().PassedTutorialLevels, (std::vector<int>{0}));

  ThiefTutorial thief(*controller);
  EXPECT_FALSE(thief.IsThiefStageWaiting());
  bus.SendEvent(core::ThiefDisplayedEvent{});
  EXPECT_EQ(CurrentId(), ThiefTutorialStage::kId);
  EXPECT_TRUE(thief.IsThiefStageWaiting());
  auto wait = thief.WaitForStage();
  Ok();
  Frames(2);
  EXPECT_TRUE(wait.IsDone());
  EXPECT_EQ(passed.back(), ThiefTutorialStage::kId);
}

TEST_F(TutorialStagesTest, TheBoardIsDarkOnlyWhileTheMentorSpeaksOverIt) {
  battle_view::ViewPool pool(
      app.Scenes().AddLoaded("Board").Root().AddChild<engine::Node>("Board"));
  const auto dark = [&pool] {
    const engine::Node* black = pool.Board().FindInDescendants("TutorialBlackField");
    return black && black->IsActiveSelf();
  };
  LaunchGame();
  StartLevel(0);
  EXPECT_TRUE(dark()) << "the first lesson speaks over the dark board";
  Ok();
  battle::UnitMatchedEventData three;
  three.Count = 3;
  bus.SendEvent(three);
  Board(core::BlockFieldEvent::BlockEventType::FieldUnblocked, false);
  EXPECT_FALSE(dark());

  // A replay after a lost first try: the thief stage darkens the board as the level starts, but
  // nothing is said until the thief comes, so the board is played in the light.
  bus.SendEvent(core::RestartMessage{});
  StartLevel(0);
  EXPECT_EQ(CurrentId(), -1);
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_FALSE(dark()) << "a dark board with no lesson over it";
  bus.SendEvent(core::ThiefDisplayedEvent{});
  EXPECT_TRUE(screen->IsShowed());
  EXPECT_TRUE(dark()) << "the thief's word is said over the dark board";
}

TEST_F(TutorialStagesTest, AStageArmedInALevelThatEndedBeforeItsTriggerStaysAsleep) {
  user.AddPassedTutorialStage(ThiefTutorialStage::kId, 0);
  LaunchGame();
  StartLevel(0);
  EXPECT_EQ(CurrentId(), -1) << "armed, waiting for the board";
  bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVE));
  Board(core::BlockFieldEvent::BlockEventType::FieldBlocked);
  EXPECT_EQ(CurrentId(), -1) << "a board event elsewhere does not start it";
  StartLevel(0);
  Board(core::BlockFieldEvent::BlockEventType::FieldBlocked);
  EXPECT_EQ(CurrentId(), ZeroLevelTutorialStage::kId);
}

TEST_F(TutorialStagesTest, ALevelWhoseLessonWasLeftUnfinishedIsPlayedWithoutTheBoardBlock) {
  // Both lessons open their first group for a message: that group holds no swap of its own, so a
  // replay of the level without the stage would show a blocked board with no move.
  controller = std::make_unique<TutorialController>(popups, bus, user, TutorialServices{}, [this] {
    return std::vector<TutorialStagePtr>{std::make_shared<SlotsSpinTutorialStage>(bus, &popups),
                                         std::make_shared<MultiscreenTutorialStage>(bus, popups),
                                         std::make_shared<PrisonersTutorialStage>(bus)};
  });
  controller->OnLaunch();
  controller->MapInit();
  EXPECT_TRUE(controller->HasBoardLessonFor(PrisonersTutorialStage::kLevelId));
  EXPECT_TRUE(controller->HasBoardLessonFor(MultiscreenTutorialStage::kLevelId));
  EXPECT_FALSE(controller->HasBoardLessonFor(SlotsSpinTutorialStage::kLevelId))
      << "the slot machine's lesson opens no group";
  EXPECT_FALSE(controller->HasBoardLessonFor(3)) << "a level without a lesson";

  for (const int level : {PrisonersTutorialStage::kLevelId, MultiscreenTutorialStage::kLevelId}) {
    StartLevel(level);
    Board();
    ASSERT_NE(CurrentId(), -1) << level;
    EXPECT_TRUE(screen->IsShowed()) << level;
    // The player leaves for the map before the lesson's match.
    controller->MapShown();
    EXPECT_EQ(CurrentId(), -1) << level;
  }
  EXPECT_FALSE(controller->HasBoardLessonFor(PrisonersTutorialStage::kLevelId))
      << "cleared unfinished: it returns only at the next launch";
  EXPECT_TRUE(controller->HasBoardLessonFor(MultiscreenTutorialStage::kLevelId))
      << "the two-screen lesson is renewed at once and runs again";
  EXPECT_TRUE(user.GetTutorialProgressData().PassedTutorialLevels.empty());
}

}  // namespace
}  // namespace tutorial

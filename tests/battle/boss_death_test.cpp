// The dead-boss step on a board with its views: a boss of one cell dies on the board, its death
// seen and heard, before its view goes back to the pool.

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/bosses/boss_component.h"
#include "battle/bosses/siege_and_vulture.h"
#include "battle/setup/initialize_controller.h"
#include "battle_fixture.h"
#include "battle_view/bosses/boss_views.h"
#include "board_views.h"
#include "core/audio/audio_manager.h"
#include "engine/audio.h"
#include "engine/preferences.h"
#include "engine/rig/rig.h"
#include "level/elements/bosses.h"

namespace battle::testing {
namespace {

// The fixture runs a board, its views and a silent audio engine together in whole frames. A test
// changes the model, starts a step's task, then calls Frame in a loop and looks after each frame
// at what is shown and heard, since the death goes on after the step is done.
class DeadOneCellBoss : public ::testing::Test {
 protected:
  // The audio manager's state is static and outlives a test, so it is reset on both sides to keep
  // one test's sounds out of the next.
  DeadOneCellBoss() { core::AudioManager::Reset(); }
  ~DeadOneCellBoss() override { core::AudioManager::Reset(); }

  /// One frame of the game: the clock, the board's views, the end of the frame.
  void Frame() {
    world.Scheduler.Step();
    views.Scenes.Update();
    world.Scheduler.EndFrame();
  }
  // Looks at the board's direct children at this moment. An effect that is inactive is not
  // counted, so an ended one drops out of the number.
  int DeathEffectsShown() const {
    int shown = 0;
    for (const engine::Node* child : views.Board.Children()) {
      shown += child->Name() == "VFX_Death" && child->IsActiveInHierarchy() ? 1 : 0;
    }
    return shown;
  }
  static bool AnySoundPlays() {
    for (const engine::AudioSource* source :
         engine::Audio::Current().Sources(engine::AudioChannel::Sound)) {
      if (source->IsPlaying()) return true;
    }
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the world outlives the views.
  BattleWorld world;
  BoardViews views;
  engine::Preferences prefs{""};
  // Silent sources still report that they play, which is what AnySoundPlays relies on.
  engine::Audio audio{{.Silent = true}};
};

TEST_F(DeadOneCellBoss, TheMoleDiesOnTheBoardBeforeItsViewGoesBackToThePool) {
  auto model = level::testing::DrawLevel(
      "legend X item {\"unit_id\": 108, \"big_id\": 1}\nmission KillAllEnemies global\n"
      "board\n R G B\n G X Y\n B Y R\nend\n");
  InitializeController::Initialize(*model, 1, 7);
  auto boss = std::dynamic_pointer_cast<level::BossEnemy>(model->GetGeneralTile(1, 1)->CurrentItem);
  ASSERT_TRUE(boss);
  auto* view = model->GetView<battle_view::BossMoleView>(boss->ElementID());
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 30; ++i) Frame();

  // Health is set straight to zero rather than through damage, so the death seen below is started
  // by the dead-boss step.
  boss->SetCurrentHealth(0);
  BigEnemyDeadComponent dead(*model);
  auto run = dead.Run();
  // Five frames are far fewer than the death needs: the step must finish without waiting for the
  // animation.
  for (int i = 0; i < 5 && !run.IsDone(); ++i) Frame();
  ASSERT_TRUE(run.IsDone());
  EXPECT_FALSE(model->GetGeneralTile(1, 1)->CurrentItem) << "the tile is cleared at once";
  // Given back and deactivated by the step, the view still stands, playing its death.
  EXPECT_TRUE(view->IsActiveInHierarchy());
  ASSERT_NE(view->SkeletonAnimator()->Current(0), nullptr);
  EXPECT_EQ(view->SkeletonAnimator()->Current(0)->Clip, "death");

  // Both flags latch, because the effect and the voice need not be present in the same frame or in
  // the last one.
  bool effect = false;
  bool sound = false;
  int frames = 0;
  // The limit of ten seconds of steps ends the loop if the view never leaves; the check for an
  // inactive view below then fails instead of the test hanging.
  while (view->IsActiveInHierarchy() && frames++ < 10 * engine::kStepsPerSecond) {
    Frame();
    effect = effect || DeathEffectsShown() > 0;
    sound = sound || AnySoundPlays();
  }
  EXPECT_TRUE(effect) << "the death effect on its cell";
  EXPECT_TRUE(sound) << "the enemy death voice";
  EXPECT_FALSE(view->IsActiveInHierarchy()) << "in the pool once the death has played";
  // Exactly one free view also shows that it was not given back twice.
  EXPECT_EQ(views.Pool.CountFree(view->Name()), 1u);
}

TEST_F(DeadOneCellBoss, TheDividedSiegeMasterDiesOnceOverItsWholeBodyWithItsLastPiece) {
  auto model = level::testing::DrawLevel(
      "legend K item {\"unit_id\": 104, \"big_id\": 1, \"spawn_pos\": [[{\"x\": 0, \"y\": 0}, "
      "{\"x\": 1, \"y\": 0}, {\"x\": 0, \"y\": 3}, {\"x\": 1, \"y\": 3}]]}\n"
      "legend a item {\"unit_id\": 6, \"big_id\": 1}\nmission KillAllEnemies global\nboard\n"
      " R G B Y\n G B a K\n B Y a a\n Y R G B\nend\n");
  InitializeController::Initialize(*model, 1, 7);
  auto boss =
      std::dynamic_pointer_cast<level::BossSiegeMaster>(model->GetGeneralTile(2, 3)->CurrentItem);
  ASSERT_TRUE(boss);
  auto* view = model->GetView<battle_view::BossSiegeMasterView>(boss->ElementID());
  ASSERT_NE(view, nullptr);
  BossSiegeMasterComponent siege(*model);
  siege.Setup();
  siege.EnableComponent();
  // The master splits in its third turn, so three full turns are run, with up to five seconds of
  // frames for each.
  for (int turn = 0; turn < 3; ++turn) {
    auto run = siege.Run();
    for (int i = 0; i < 5 * engine::kStepsPerSecond && !run.IsDone(); ++i) Frame();
    ASSERT_TRUE(run.IsDone());
  }
  ASSERT_EQ(boss->State(), level::BossSiegeState::DividedUnit);
  for (int i = 0; i < 30; ++i) Frame();

  // The last piece's kill gives the boss's view back at once; it dies where it stands.
  const auto pieces = boss->Parts;
  // The loop runs over a copy of the list, so a change to the boss's own list during a kill cannot
  // disturb it.
  for (const auto& piece : pieces) piece->TryApplyDamage(piece->CurrentHealth(), nullptr, true);
  ASSERT_EQ(boss->CurrentHealth(), 0);
  ASSERT_TRUE(view->IsActiveInHierarchy());
  // The entry itself is kept, not just its clip name: a restarted death would have the same name
  // but be another entry.
  const engine::RigEntryPtr death = view->SkeletonAnimator()->Current(0);
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->Clip, "death");

  BigEnemyDeadComponent dead(*model);
  auto run = dead.Run();
  int effects = 0;
  bool restarted = false;
  int frames = 0;
  while ((!run.IsDone() || view->IsActiveInHierarchy()) &&
         frames++ < 10 * engine::kStepsPerSecond) {
    Frame();
    // The largest number seen in one frame is kept. Adding up the frames would count a lasting
    // effect again and again.
    effects = std::max(effects, DeathEffectsShown());
    // The entry is compared only while the view is active, as its track after the return to the
    // pool says nothing about a restart.
    restarted =
        restarted || (view->IsActiveInHierarchy() && view->SkeletonAnimator()->Current(0) != death);
  }
  ASSERT_TRUE(run.IsDone());
  EXPECT_FALSE(restarted) << "the dead-boss step does not start its death again";
  EXPECT_EQ(effects, 4) << "the death effect on each of its four cells";
  EXPECT_FALSE(view->IsActiveInHierarchy()) << "in the pool once the death has played";
  EXPECT_EQ(views.Pool.CountFree(view->Name()), 1u);
}

}  // namespace
}  // namespace battle::testing

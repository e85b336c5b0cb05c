// The dead-boss step on a board with its views: a boss of one cell dies on the board, its death
// seen and heard, before its view goes back to the pool.

#include <gtest/gtest.h>

#include "battle/bosses/boss_component.h"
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

class DeadOneCellBoss : public ::testing::Test {
 protected:
  DeadOneCellBoss() { core::AudioManager::Reset(); }
  ~DeadOneCellBoss() override { core::AudioManager::Reset(); }

  /// One frame of the game: the clock, the board's views, the end of the frame.
  void Frame() {
    world.Scheduler.Step();
    views.Scenes.Update();
    world.Scheduler.EndFrame();
  }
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

  BattleWorld world;
  BoardViews views;
  engine::Preferences prefs{""};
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

  boss->SetCurrentHealth(0);
  BigEnemyDeadComponent dead(*model);
  auto run = dead.Run();
  for (int i = 0; i < 5 && !run.IsDone(); ++i) Frame();
  ASSERT_TRUE(run.IsDone());
  EXPECT_FALSE(model->GetGeneralTile(1, 1)->CurrentItem) << "the tile is cleared at once";
  // Given back and deactivated by the step, the view still stands, playing its death.
  EXPECT_TRUE(view->IsActiveInHierarchy());
  ASSERT_NE(view->SkeletonAnimator()->Current(0), nullptr);
  EXPECT_EQ(view->SkeletonAnimator()->Current(0)->Clip, "death");

  bool effect = false;
  bool sound = false;
  int frames = 0;
  while (view->IsActiveInHierarchy() && frames++ < 10 * engine::kStepsPerSecond) {
    Frame();
    effect = effect || DeathEffectsShown() > 0;
    sound = sound || AnySoundPlays();
  }
  EXPECT_TRUE(effect) << "the death effect on its cell";
  EXPECT_TRUE(sound) << "the enemy death voice";
  EXPECT_FALSE(view->IsActiveInHierarchy()) << "in the pool once the death has played";
  EXPECT_EQ(views.Pool.CountFree(view->Name()), 1u);
}

}  // namespace
}  // namespace battle::testing

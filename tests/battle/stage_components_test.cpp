#include <gtest/gtest.h>

#include "battle/components/camera_components.h"
#include "battle/components/stage_components.h"
#include "battle_fixture.h"
#include "engine/camera.h"
#include "engine/scene.h"

namespace battle::testing {
namespace {

class FakeMissions : public level::IMissionDataContainer {
 public:
  std::vector<glm::vec3> Path;
  glm::vec3 Destination{0, 0, -10};
  bool IsStageMissionCompleted() override { return false; }
  bool IsGlobalMissionCompleted() override { return false; }
  glm::vec3 GetCameraDestination() const override { return Destination; }
  std::vector<glm::vec3> GetCameraPath() const override { return Path; }
  bool TryGetNextLevel() override { return false; }
  void InitializeStageMissions() override {}
};

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    _main.SetTag("MainCamera");
    _overUi.SetTag(CameraFlight::kOverUiCameraTag);
  }

  /// Frames until the task ends, at most `limit`.
  int FramesUntil(const engine::Task<>& task, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      _world.Frame();
      if (task.IsDone()) return frame;
    }
    return -1;
  }

  BattleWorld _world;
  engine::Scene _scene{"Level"};
  engine::Camera& _main = _scene.Root().AddChild<engine::Camera>("Main Camera");
  engine::Camera& _overUi = _scene.Root().AddChild<engine::Camera>("Over UI Camera");
  FakeMissions _missions;
};

TEST(CameraFlightTest, TallScreensSeeMoreRows) {
  EXPECT_EQ(CameraFlight::OrthographicSizeFor(1080, 2160), 9.0f);
  EXPECT_EQ(CameraFlight::OrthographicSizeFor(1080, 1920), 7.25f);
}

TEST_F(CameraTest, OpeningFlightPausesBetweenLegsAndMovesOneCameraAfterTheOther) {
  // Legs of 4 and 6 units: 500 + 600 + 600 + 500 + 900 + 900 + 500 ms = 4.5 s = 270 frames.
  _missions.Path = {{0, 0, -10}, {4, 0, -10}, {4, 6, -10}};
  InitialCameraComponent flight(_missions);
  flight.StartRun();
  EXPECT_EQ(_main.WorldPosition(), glm::vec3(0, 0, -10));
  engine::Task<> run = flight.Run();
  const int frames = FramesUntil(run, 400);
  EXPECT_NEAR(frames, 270, 2);
  EXPECT_NEAR(_main.WorldPosition().y, 6, 1e-4);
  EXPECT_NEAR(_overUi.WorldPosition().y, 6, 1e-4);
}

TEST_F(CameraTest, SkipFliesTheRestThreeTimesFasterOnce) {
  _missions.Path = {{0, 0, -10}, {10, 0, -10}};
  InitialCameraComponent flight(_missions);
  flight.StartRun();
  engine::Task<> run = flight.Run();
  _world.Advance(0.1);
  // 10 units at 150 ms, three times faster: 500 ms.
  _world.Bus.SendEvent(SkipClickEvent{});
  _world.Bus.SendEvent(SkipClickEvent{});
  EXPECT_NEAR(FramesUntil(run, 400), 30, 2);
  EXPECT_NEAR(_main.WorldPosition().x, 10, 1e-4);
}

TEST_F(CameraTest, StageTransitionAnnouncesTheChangeAndArrives) {
  int changes = 0;
  engine::Owner owner;
  _world.Bus.Add<StageChangeEvent>(owner, [&](StageChangeEvent&) { ++changes; });
  _missions.Destination = {0, 9, -10};
  _main.SetPosition(glm::vec3(0, 0, -10));
  _overUi.SetPosition(glm::vec3(0, 0, -10));
  CameraTransitionComponent transition(_missions);
  transition.StartRun();
  engine::Task<> run = transition.Run();
  EXPECT_EQ(changes, 1);
  _world.Advance(0.45);
  // 9 units take 1350 ms; skipped at 450 ms, the remaining 900 ms take 300.
  _world.Bus.SendEvent(SkipClickEvent{});
  EXPECT_NEAR(FramesUntil(run, 200), 18, 2);
  EXPECT_NEAR(_overUi.WorldPosition().y, 9, 1e-4);
  transition.EndRun();
}

TEST(ClearPassedTargetsTest, TheStageBehindLosesItsTargetsAndBarricades) {
  BattleWorld world;
  auto lines = world.Record<ChangedCountOfLineEvent>();
  auto model = level::testing::DrawLevel(
      "mission KillAllEnemies global\nboard\nR G B\nG B R\ng Rb G\nR G g\nend\n"
      "stage 0 0 3 2\nstage 0 2 3 4\nbarricade 0 0 1 0\nmountain 1 0 2 0\n");
  ASSERT_TRUE(model->TryGetNextLevel());
  ClearPassedTargetsComponent clear(*model);
  clear.EndRun();
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ(lines->front().Lines, 0);
  // The guardians behind are gone; units stay, the box on one of them is taken off.
  EXPECT_TRUE(model->GetGeneralTile(0, 2)->Empty());
  EXPECT_TRUE(model->GetGeneralTile(1, 0)->Empty());
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->Empty());
  EXPECT_TRUE(model->GetGeneralTile(1, 1)->CurrentItem->ElementOverlays().empty());
  ASSERT_EQ(model->Barricades().size(), 1u);
  EXPECT_EQ(model->Barricades().front()->GetTarget(), nullptr);
  // The stage in play keeps what it has.
  EXPECT_FALSE(model->GetGeneralTile(2, 0)->Empty());
}

}  // namespace
}  // namespace battle::testing

/*
 * Tests what happens around a stage: the camera flights, the clearing of the stage left behind,
 * and the views adjusted at the start. Flights run as tasks that advance with the world's frames,
 * so durations are checked by counting frames at 60 a second; a skip event changes a flight
 * already under way. The clearing works on the model alone. The view components act when
 * constructed and then wait for removal events, with a fake view recording what they ask for.
 */
#include <gtest/gtest.h>

#include "battle/components/camera_components.h"
#include "battle/components/stage_components.h"
#include "battle/components/start_components.h"
#include "battle_fixture.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "engine/camera.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace battle::testing {
namespace {

// Supplies the camera's path and destination from public fields, which a test sets before the
// flight starts. The mission answers are fixed at false.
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
  // The flights are handed nothing but the missions, so the tags are what identifies the two
  // cameras to them.
  CameraTest() {
    _main.SetTag("MainCamera");
    _overUi.SetTag(CameraFlight::kOverUiCameraTag);
  }

  /// Frames until the task ends, at most `limit`.
  int FramesUntil(const engine::Task<>& task, int limit) {
    // Counts from 1, so the result is the number of frames played when the task was first seen
    // done.
    for (int frame = 1; frame <= limit; ++frame) {
      _world.Frame();
      if (task.IsDone()) return frame;
    }
    // A negative count lies outside the tolerances used below, so a flight that never ends fails
    // its test and does not hang.
    return -1;
  }

  BattleWorld _world;
  engine::Scene _scene{"Level"};
  // The scene owns both cameras and these are references into it, so the scene must be declared
  // first.
  engine::Camera& _main = _scene.Root().AddChild<engine::Camera>("Main Camera");
  engine::Camera& _overUi = _scene.Root().AddChild<engine::Camera>("Over UI Camera");
  FakeMissions _missions;
};

TEST(CameraFlightTest, TallScreensSeeMoreRows) {
  // The height is 2 times the width here and about 1.78 times on the next screen; the taller one
  // gets the larger size.
  EXPECT_EQ(CameraFlight::OrthographicSizeFor(1080, 2160), 9.0f);
  EXPECT_EQ(CameraFlight::OrthographicSizeFor(1080, 1920), 7.25f);
}

TEST_F(CameraTest, OpeningFlightPausesBetweenLegsAndMovesOneCameraAfterTheOther) {
  // Legs of 4 and 6 units: 500 + 600 + 600 + 500 + 900 + 900 + 500 ms = 4.5 s = 270 frames.
  _missions.Path = {{0, 0, -10}, {4, 0, -10}, {4, 6, -10}};
  InitialCameraComponent flight(_missions);
  flight.StartRun();
  // StartRun alone puts the camera on the first point of the path, before the flight begins.
  EXPECT_EQ(_main.WorldPosition(), glm::vec3(0, 0, -10));
  engine::Task<> run = flight.Run();
  const int frames = FramesUntil(run, 400);
  // At 150 ms a unit the legs take 600 and 900 ms, counted twice because the second camera flies
  // after the first. Three pauses of 500 ms surround them.
  EXPECT_NEAR(frames, 270, 2);
  EXPECT_NEAR(_main.WorldPosition().y, 6, 1e-4);
  EXPECT_NEAR(_overUi.WorldPosition().y, 6, 1e-4);
}

TEST_F(CameraTest, SkipFliesTheRestThreeTimesFasterOnce) {
  _missions.Path = {{0, 0, -10}, {10, 0, -10}};
  InitialCameraComponent flight(_missions);
  flight.StartRun();
  engine::Task<> run = flight.Run();
  // Still within the opening pause, so the whole 10 units lie ahead when the skip comes.
  _world.Advance(0.1);
  // 10 units at 150 ms, three times faster: 500 ms.
  _world.Bus.SendEvent(SkipClickEvent{});
  _world.Bus.SendEvent(SkipClickEvent{});
  // 30 frames are the 500 ms of one faster flight, with no room for pauses or for one camera
  // waiting on the other. If the second skip counted too, it would take about 10.
  EXPECT_NEAR(FramesUntil(run, 400), 30, 2);
  EXPECT_NEAR(_main.WorldPosition().x, 10, 1e-4);
}

TEST_F(CameraTest, StageTransitionAnnouncesTheChangeAndArrives) {
  int changes = 0;
  engine::Owner owner;
  // Subscribed before Run, which sends the event at once, before a frame has passed.
  _world.Bus.Add<StageChangeEvent>(owner, [&](StageChangeEvent&) { ++changes; });
  _missions.Destination = {0, 9, -10};
  _main.SetPosition(glm::vec3(0, 0, -10));
  _overUi.SetPosition(glm::vec3(0, 0, -10));
  CameraTransitionComponent transition(_missions);
  transition.StartRun();
  engine::Task<> run = transition.Run();
  EXPECT_EQ(changes, 1);
  // At 150 ms a unit, 450 ms cover 3 of the 9 units. The other 6 need 900 ms, or 300 ms at triple
  // speed: 18 frames.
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
  // Moves play on to the second stage, rows 2 and 3 counted from the bottom. Rows 0 and 1 are now
  // the stage behind, with two guardians and a boxed unit.
  ASSERT_TRUE(model->TryGetNextLevel());
  ClearPassedTargetsComponent clear(*model);
  clear.EndRun();
  ASSERT_EQ(lines->size(), 1u);
  // The clearing is announced once, with no lines left.
  EXPECT_EQ(lines->front().Lines, 0);
  // The guardians behind are gone; units stay, the box on one of them is taken off.
  EXPECT_TRUE(model->GetGeneralTile(0, 2)->Empty());
  // GetGeneralTile takes the row first and then the column, the reverse of GridCell: this is the
  // guardian at the left of row 1.
  EXPECT_TRUE(model->GetGeneralTile(1, 0)->Empty());
  EXPECT_FALSE(model->GetGeneralTile(0, 0)->Empty());
  EXPECT_TRUE(model->GetGeneralTile(1, 1)->CurrentItem->ElementOverlays().empty());
  // Of the barricade and the mountain drawn behind, one is left, and it is the one without a
  // target.
  ASSERT_EQ(model->Barricades().size(), 1u);
  EXPECT_EQ(model->Barricades().front()->GetTarget(), nullptr);
  // The stage in play keeps what it has.
  EXPECT_FALSE(model->GetGeneralTile(2, 0)->Empty());
}

}  // namespace
}  // namespace battle::testing

namespace battle::testing {
namespace {

/// A board view that remembers what the rules did to it.
class FakeView : public battle_view::IView, public battle_view::IMoveable {
 public:
  bool Visible = true;
  bool Active = true;
  glm::vec3 Position{0};
  // Starts at a place no test moves a view to, so a recorded move can be told apart from none.
  glm::vec3 MovedTo{-1};
  std::string ViewName;

  level::GridCell MapIndex() const override { return {}; }
  void SetMapIndex(level::GridCell) override {}
  engine::Node& Transform() override { return _node; }
  glm::vec3 WorldPosition() const override { return Position; }
  void SetPosition(glm::vec3 position) override { Position = position; }
  void SetRenderState(bool visible) override { Visible = visible; }
  void SetViewActive(bool active) override { Active = active; }
  void SetParent(engine::Node&) override {}
  const std::string& Name() const override { return ViewName; }
  void SetName(std::string name) override { ViewName = std::move(name); }
  void Initialize(const std::any&) override {}
  bool IsVisible() const override { return Visible; }
  void SetVisible(bool visible) override { Visible = visible; }
  // Records the move without carrying it out: Position stays as it was and the callback is kept,
  // so the test decides when the view lands.
  void StartMoveTo(glm::vec3 position, float, std::function<void()> onFinish) override {
    MovedTo = position;
    Landed = std::move(onFinish);
  }
  // Empty until a move brings a callback, which is how a test tells a move that does something on
  // landing from one that does not.
  std::function<void()> Landed;
  void StartMovePath() override {}
  void AddPath(glm::vec3, float) override {}
  int GetPathTime() const override { return 0; }
  void StopMove() override {}

 private:
  engine::Node _node{"FakeView"};
};

TEST(StartViewsTest, BoxedUnitsHideUntilTheBoxGoesAndPatrolUnitsStandLifted) {
  BattleWorld world;
  auto model = level::testing::DrawBoard("Rb Gp\nG g\n");
  FakeView boxed;
  FakeView patrolled;
  patrolled.Position = {1, 1, 0};
  model->SetElementView(model->GetGeneralTile(1, 0)->CurrentItem->ElementID(), &boxed);
  model->SetElementView(model->GetGeneralTile(1, 1)->CurrentItem->ElementID(), &patrolled);

  // Both components do their first work in the constructor; the checks below follow without a run
  // or a frame.
  BoxViewHiderComponent hider(*model);
  ZoneViewPositionUpdateComponent lifter(*model);
  EXPECT_FALSE(boxed.Visible);
  // The unit stands at y = 1 and is lifted by 0.15.
  EXPECT_NEAR(patrolled.MovedTo.y, 1.15f, 1e-5);

  level::MapElement& unit = *model->GetGeneralTile(1, 0)->CurrentItem;
  // The overlay leaves the model first and the event follows, so a listener that looks at the unit
  // finds it already unboxed.
  unit.RemoveOverlay(unit.ElementOverlays().front().get());
  OverlayRemovedEvent removed;
  removed.Type = level::ElementOverlayType::Box;
  world.Bus.SendEvent(removed);
  EXPECT_TRUE(boxed.Visible);
  // Ends the subscriptions while the world, the model and the views still exist.
  hider.UnSubscribe();
  lifter.UnSubscribe();
}

TEST(StartViewsTest, AUnitWhosePatrolZoneGoesGlidesDownAndLandsInADustPuff) {
  BattleWorld world;
  engine::SceneManager scenes;
  battle_view::ViewPool pool{scenes.AddLoaded("Board").Root().AddChild("Board")};
  int puffs = 0;
  // Counts how often the pool has to build the effect. One puff needs one view, so the count goes
  // from 0 to 1.
  pool.Register("VFX_Fall", [&puffs] {
    ++puffs;
    return std::make_unique<battle_view::VoidView>("VFX_Fall");
  });
  auto model = level::testing::DrawBoard("Gp\n");
  level::Tile& tile = *model->GetGeneralTile(0, 0);
  FakeView patrolled;
  model->SetElementView(tile.CurrentItem->ElementID(), &patrolled);
  ZoneViewPositionUpdateComponent lifter(*model);
  // The fake does not move by itself, so it is set to its lifted place by hand, 0.15 above the
  // tile. The way down then starts from there.
  patrolled.Position = patrolled.MovedTo;
  ASSERT_TRUE(patrolled.Landed == nullptr);  // lifted at the start: no dust

  // Read before the list is cleared, since the zone may be gone afterwards and the event needs its
  // id.
  const int zoneId = tile.TileZones.front()->ZoneID();
  tile.TileZones.clear();
  TileZoneRemovedEvent removed;
  removed.Type = level::TileZoneType::PatrolZone;
  removed.ZoneId = zoneId;
  world.Bus.SendEvent(removed);
  // The lift is taken back in full: from 0.15 down to the tile's own height of 0.
  EXPECT_NEAR(patrolled.MovedTo.y, 0.0f, 1e-5);
  ASSERT_TRUE(patrolled.Landed != nullptr);
  EXPECT_EQ(puffs, 0);
  // Plays the landing by hand. The dust belongs to this moment and not to the start of the glide,
  // as the count of 0 just before shows.
  patrolled.Landed();
  EXPECT_EQ(puffs, 1);
  lifter.UnSubscribe();
}

}  // namespace
}  // namespace battle::testing

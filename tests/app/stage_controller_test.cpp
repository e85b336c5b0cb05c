// The stage switches, the map reload and the soft relaunch, with stages that record what they
// are asked to do.
#include "app/stages/stage_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"

namespace app {
namespace {

// Its tasks return without awaiting anything, so tests can read the log straight after a switch,
// without stepping frames.
class FakeStage : public AbstractStageBase, public ILaunchingStage {
 public:
  FakeStage(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
  std::string TriggerBy() const override { return _name; }
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override {
    // The suffix shows whether a record reached the stage: a null one logs "map init", any other
    // "map init with args".
    _log.push_back(_name + " init" + (data ? " with args" : ""));
    // Finish hands this callback back with its report, so a stage has to be initialised before a
    // test finishes it.
    _callback = std::move(callback);
    co_return;
  }
  void Deinit() override { _log.push_back(_name + " deinit"); }
  engine::Task<> Show() override {
    _log.push_back(_name + " show");
    co_return;
  }
  engine::Task<> Launch() override {
    _log.push_back(_name + " launch");
    co_return;
  }
  /// Reports the next phase's scene loaded.
  void Finish(std::shared_ptr<StageArgs> next) { StageLoaded(this, {_callback, std::move(next)}); }

 private:
  std::string _name;
  // Held by reference: the log has to outlive the stages, and the stages built before and after a
  // relaunch write to the same one.
  std::vector<std::string>& _log;
  StageCallback _callback;
};

/// One container's worth of stages, as a relaunch makes them anew.
struct Stages {
  explicit Stages(std::vector<std::string>& log)
      : setup("setup", log),
        loading("loading", log),
        map("map", log),
        level("level", log),
        pvp("pvp", log) {}
  FakeStage setup, loading, map, level, pvp;
};

class StageControllerTest : public ::testing::Test {
 protected:
  StageControllerTest() {
    // The scenes are registered with empty builders, since these tests look at the order of stage
    // calls and not at what a scene holds.
    _app.Scenes().Register(StageController::kMapScene, [](engine::Scene&) {});
    _app.Scenes().Register(StageController::kLevelScene, [](engine::Scene&) {});
    _app.Scenes().Register("Popups", [](engine::Scene&) {});
    _host.ProcessOwner = &_processOwner;
    // The lambda looks up _containers when it is called, so it can be set here although the host
    // is only created in the next statement.
    _host.RebuildContainer = [this]() -> engine::Container& { return _containers->Rebuild(); };
    _containers = std::make_unique<engine::ContainerHost>(
        std::vector<engine::Installer>{[this](engine::Container& services) {
          services.BindWithInterfaces<core::EventAggregator, engine::IDisposable>();
          services.Bind<core::PopupManager>();
          services.Bind<Stages>([this](engine::Container&) {
            // Counts the sets of stages made: the first container's adds one, and so does each
            // rebuilt container's once its stages are resolved.
            ++_builds;
            return std::make_unique<Stages>(log);
          });
          services.BindWithInterfaces<StageController, engine::IDisposable>(
              [this](engine::Container& c) {
                Stages& s = c.Resolve<Stages>();
                return std::make_unique<StageController>(
                    StageSet{.Setup = withSetup ? &s.setup : nullptr,
                             .Loading = &s.loading,
                             .AP = &s.level,
                             .PVP = &s.pvp,
                             .Map = &s.map},
                    _host, c.Resolve<core::EventAggregator>(), c.Resolve<core::PopupManager>());
              });
        }});
    _containers->Build();
  }
  ~StageControllerTest() override {
    // Members are destroyed only after this body ends, so the services are dropped by hand to have
    // them gone before the audio state is reset. That state is static and would otherwise carry
    // over into the next test.
    _containers.reset();
    core::AudioManager::Reset();
  }

  // Looked up afresh on each call, because a relaunch replaces the container. A reference taken
  // through these helpers before a relaunch must not be used after it.
  engine::Container& Services() { return _containers->Current(); }
  StageController& Controller() { return Services().Resolve<StageController>(); }
  Stages& CurrentStages() { return Services().Resolve<Stages>(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) _app.Step();
  }

  // Declared before _containers and so destroyed after it, which keeps the stages' references to
  // the log valid.
  std::vector<std::string> log;
  int _builds = 0;
  /// A developer start, with the setup stage.
  bool withSetup = false;

 private:
  engine::App _app{engine::AppOptions{.Windowless = true}};
  // Belongs to the fixture and not to the container, so it lives on through a rebuild.
  engine::Owner _processOwner;
  StageHost _host;
  std::unique_ptr<engine::ContainerHost> _containers;
};

TEST_F(StageControllerTest, ADeveloperStartOpensTheSetupAndThenTheLoading) {
  withSetup = true;
  Controller().SetupGame();
  EXPECT_EQ(Controller().Stage(), &CurrentStages().setup);
  CurrentStages().setup.Finish(nullptr);
  EXPECT_EQ(Controller().Stage(), &CurrentStages().loading);
  // The old stage is closed before the next is initialised, and a stage is shown only after its
  // init.
  EXPECT_EQ(log, (std::vector<std::string>{"setup init", "setup show", "setup deinit",
                                           "loading init", "loading show"}));
}

TEST_F(StageControllerTest, EachLoadedReportLeadsToItsNextStage) {
  int changes = 0;
  std::string currentWhenChanged;
  engine::Owner listener;
  Controller().StageChanged.Add(listener, [&] {
    ++changes;
    // Reads the stage from inside the handler, which pins that the controller already holds the
    // new stage when it raises the event.
    currentWhenChanged = Controller().Stage()->TriggerBy();
  });
  Controller().SetupGame();
  EXPECT_EQ(Controller().Stage(), &CurrentStages().loading);

  CurrentStages().loading.Finish(nullptr);
  EXPECT_EQ(Controller().Stage(), &CurrentStages().map);
  EXPECT_EQ(currentWhenChanged, "map");

  // A level's record leads to the level stage; anything else to the match.
  CurrentStages().map.Finish(std::make_shared<APStageArgs>());
  EXPECT_EQ(Controller().Stage(), &CurrentStages().level);
  EXPECT_FALSE(Controller().IsPVPStageShown());
  CurrentStages().level.Finish(std::make_shared<MapStageArgs>());
  EXPECT_FALSE(Controller().IsPVPStageShown());
  CurrentStages().map.Finish(std::make_shared<PVPStageArgs>());
  EXPECT_EQ(Controller().Stage(), &CurrentStages().pvp);
  EXPECT_TRUE(Controller().IsPVPStageShown());
  CurrentStages().pvp.Finish(nullptr);
  EXPECT_FALSE(Controller().IsPVPStageShown());
  // A null record is no level's record, so it too leads from the map to the match.
  CurrentStages().map.Finish(nullptr);
  EXPECT_EQ(Controller().Stage(), &CurrentStages().pvp);
  // One change for each of the six Finish calls. Opening the first stage in SetupGame raises none,
  // although the listener was already added.
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(log, (std::vector<std::string>{"loading init",
                                           "loading show",
                                           "loading deinit",
                                           "map init",
                                           "map show",
                                           "map deinit",
                                           "level init with args",
                                           "level show",
                                           "level deinit",
                                           "map init with args",
                                           "map show",
                                           "map deinit",
                                           "pvp init with args",
                                           "pvp show",
                                           "pvp deinit",
                                           "map init",
                                           "map show",
                                           "map deinit",
                                           "pvp init",
                                           "pvp show"}));
}

TEST_F(StageControllerTest, AMapReloadShowsTheMapWithoutAStageChange) {
  int changes = 0;
  engine::Owner listener;
  Controller().StageChanged.Add(listener, [&] { ++changes; });
  Controller().SetupGame();
  CurrentStages().loading.Finish(nullptr);
  // The step from loading to map has raised a change and written log lines; both are cleared so
  // that only the reload is measured.
  changes = 0;
  log.clear();
  Services().Resolve<core::EventAggregator>().SendEvent(core::ReloadMapEvent{});
  Frames(5);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Controller().Stage(), &CurrentStages().map);
  // The map is initialised and shown again with no "map deinit" before it, unlike in a switch
  // between stages.
  EXPECT_EQ(log, (std::vector<std::string>{"map init", "map show"}));
}

TEST_F(StageControllerTest, ASoftRelaunchBuildsNewServicesAndRestoresTheSoundSetting) {
  Controller().SetupGame();
  CurrentStages().loading.Finish(nullptr);
  core::AudioManager::SetMuted(core::PlaybackType::Sound, false);
  StageController* old = &Controller();
  log.clear();
  // This bus belongs to the container being replaced, so it is not touched again once the frames
  // have run.
  auto& bus = Services().Resolve<core::EventAggregator>();
  bus.SendEvent(core::SoftRelaunchingEvent{});
  Frames(10);
  // One set from the fixture's container and one from the rebuilt one; a second rebuild would give
  // 3.
  EXPECT_EQ(_builds, 2);
  EXPECT_NE(&Controller(), old);
  EXPECT_FALSE(core::AudioManager::SoundIsMuted());
  // The new controller runs the launch and then the map, without showing the loading stage.
  EXPECT_EQ(Controller().Stage(), &CurrentStages().map);
  // Searches for single entries instead of comparing the whole log, so the order of the other
  // calls is left open.
  EXPECT_NE(std::find(log.begin(), log.end(), "loading launch"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "loading show"), log.end());
}

}  // namespace
}  // namespace app

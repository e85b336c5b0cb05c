// Leaving a match: the PVP stage goes back to the map on its PVP screen, with no next-level offer,
// and the medal track is fetched again on the way; a track that cannot be fetched does not keep
// the map from showing, and a map scene that cannot load is reported by the scene loader.
#include "app/stages/pvp_stage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "player_data/save/user_model.h"

namespace app {
namespace {

engine::Task<> FailingRefresh(engine::Owner&) {
  co_await engine::Delay(0.1);
  throw std::runtime_error("the track service is down");
}

engine::Task<> Refresh(engine::Owner&, int* refreshes) {
  co_await engine::Delay(0.1);
  ++*refreshes;
}

struct Leaving {
  engine::App app{engine::AppOptions{.Windowless = true}};
  engine::Container services;
  engine::Owner owner;
  std::unique_ptr<PVPStage> stage;
  std::shared_ptr<MapStageArgs> handedOver;
  int refreshes = 0;
  bool leftTheMatch = false;

  explicit Leaving(bool trackFails, bool mapBuilt = true) {
    if (mapBuilt) app.Scenes().Register(StageController::kMapScene, [](engine::Scene&) {});
    app.Scenes().Register(StageController::kLevelScene, [](engine::Scene&) {});
    // The match is played in the Level scene.
    app.Scenes().LoadAsync(StageController::kLevelScene);
    app.RunFrame();
    services.Bind<core::EventAggregator>();
    services.Bind<core::PopupManager>();
    services.Bind<player_data::UserModel>();
    PVPStageHooks hooks;
    hooks.LeaveMatch = [this] { leftTheMatch = true; };
    hooks.RefreshMedalTrack = [this, trackFails]() -> engine::Task<> {
      return trackFails ? FailingRefresh(owner) : Refresh(owner, &refreshes);
    };
    stage = std::make_unique<PVPStage>(services, std::move(hooks));
    stage->OnStageLoaded.Add(owner, [this](IStage*, const StageCallbackEventArgs& args) {
      handedOver = std::dynamic_pointer_cast<MapStageArgs>(args.ObjArgs);
    });
    stage->Init(std::make_shared<PVPStageArgs>(), [](IStage*, std::shared_ptr<StageArgs>) {});
  }
  ~Leaving() {
    stage.reset();
    core::AudioManager::Reset();
  }
  void Frames(int count) {
    for (int i = 0; i < count && !handedOver; ++i) app.RunFrame();
  }
};

TEST(PVPStage, LeavingAMatchHandsOverToTheMapOnItsPVPScreenAfterTheTracksRefresh) {
  Leaving leaving(false);
  leaving.stage->ExitToMap(true);
  leaving.Frames(120);
  EXPECT_TRUE(leaving.leftTheMatch);
  EXPECT_EQ(leaving.refreshes, 1);
  ASSERT_TRUE(leaving.handedOver);
  EXPECT_TRUE(leaving.handedOver->IsPvp);
  EXPECT_FALSE(leaving.handedOver->IsStartingNextLevel);
  EXPECT_FALSE(leaving.handedOver->IsTransitingNextChapter);
}

TEST(PVPStage, ATrackThatCannotBeFetchedStillLetsTheMapShow) {
  std::ostringstream text;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
  spdlog::default_logger()->sinks().push_back(sink);
  Leaving leaving(true);
  leaving.stage->ExitToMap(true);
  leaving.Frames(120);
  spdlog::default_logger()->sinks().pop_back();
  ASSERT_TRUE(leaving.handedOver);
  EXPECT_TRUE(leaving.handedOver->IsPvp);
  EXPECT_NE(text.str().find("the track service is down"), std::string::npos) << text.str();
}

TEST(PVPStage, AMapSceneThatCannotLoadIsLoggedAndHandsNothingOver) {
  std::ostringstream text;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
  spdlog::default_logger()->sinks().push_back(sink);
  Leaving leaving(false, /*mapBuilt=*/false);
  leaving.stage->ExitToMap(true);
  leaving.Frames(120);
  spdlog::default_logger()->sinks().pop_back();
  // The scene loader reports the failed load and runs no completion: the stage stays as it was,
  // and no map stage is shown over a map that is not there.
  EXPECT_TRUE(leaving.leftTheMatch);
  EXPECT_FALSE(leaving.handedOver);
  EXPECT_EQ(leaving.refreshes, 0);
  EXPECT_NE(text.str().find("Loading the scene Map failed"), std::string::npos) << text.str();
  EXPECT_FALSE(core::SceneLoader::IsSceneLoaded(core::Scenes::Level));
}

}  // namespace
}  // namespace app

#include "app/stages/stage.h"

#include "core/scene_loader.h"

namespace app {

engine::Task<> AbstractStageBase::Init(std::shared_ptr<StageArgs>, StageCallback) { co_return; }

void AbstractStageBase::StageLoaded(IStage* sender, const StageCallbackEventArgs& args) {
  OnStageLoaded.Invoke(sender, args);
}

engine::Task<> LoadSceneWithCallback(engine::Owner&, core::Scenes scene) {
  // The source outlives this frame: the loader keeps the callback until the load ends.
  auto loaded = std::make_shared<engine::TaskSource<>>();
  core::SceneLoader::LoadSceneAsync(scene, [loaded] { loaded->SetResult(); });
  co_await loaded->GetTask();
}

engine::Scene* FindLoadedScene(core::Scenes scene) {
  for (engine::Scene* loaded : core::SceneLoader::GetLoadedScenes()) {
    if (loaded->Name() == core::SceneName(scene)) return loaded;
  }
  return nullptr;
}

}  // namespace app

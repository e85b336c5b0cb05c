/*
 * Forwards scene requests to the current scene manager, with the enum overloads reduced to the
 * name overloads. The task form hands the load to the caller, while the callback form starts the
 * same load and leaves a coroutine waiting on it under a process-wide owner.
 */
#include "core/scene_loader.h"

#include <spdlog/spdlog.h>

#include "engine/enum_names.h"

namespace core {
namespace {

// Owns the waits for load callbacks; it lives as long as the process, like the loader.
engine::Owner& CallbackOwner() {
  static engine::Owner* const kOwner = new engine::Owner();
  return *kOwner;
}

// Takes its task, name and callback by value because the coroutine outlives the call that started
// it; references to the caller's strings would dangle after the first wait.
engine::Task<> RunWhenLoaded(engine::Owner&, engine::Task<> load, std::string name,
                             std::function<void()> callback) {
  try {
    co_await load;
  } catch (const engine::Cancelled&) {
    // Passed on ahead of the general handler, so a cancelled wait is not logged as a failed load.
    throw;
  } catch (const std::exception& error) {
    spdlog::error("Loading the scene {} failed: {}", name, error.what());
    co_return;
  }
  // Outside the try block, so an exception from the callback is not reported as a load failure.
  if (callback) callback();
}

engine::SceneManager& Manager() { return engine::SceneManager::Current(); }

}  // namespace

std::string_view SceneName(Scenes scene) { return engine::EnumName(scene); }

bool SceneLoader::IsSceneLoaded(Scenes scene) { return IsSceneLoaded(SceneName(scene)); }
bool SceneLoader::IsSceneLoaded(std::string_view name) { return Manager().IsLoaded(name); }

engine::Task<> SceneLoader::LoadSceneAsync(Scenes scene, LoadSceneMode mode) {
  return LoadSceneAsync(std::string(SceneName(scene)), mode);
}

engine::Task<> SceneLoader::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) Manager().UnloadAll();
  return Manager().LoadAsync(std::move(name));
}

void SceneLoader::LoadSceneAsync(Scenes scene, std::function<void()> callback, LoadSceneMode mode) {
  LoadSceneAsync(std::string(SceneName(scene)), std::move(callback), mode);
}

void SceneLoader::LoadSceneAsync(std::string name, std::function<void()> callback,
                                 LoadSceneMode mode) {
  // A separate statement on purpose: the name is copied here and moved only on the next line, so
  // the load cannot receive an emptied string.
  engine::Task<> load = LoadSceneAsync(name, mode);
  RunWhenLoaded(CallbackOwner(), std::move(load), std::move(name), std::move(callback));
}

engine::Task<> SceneLoader::UnloadSceneAsync(Scenes scene) {
  return UnloadSceneAsync(SceneName(scene));
}
engine::Task<> SceneLoader::UnloadSceneAsync(std::string_view name) {
  if (!Manager().IsLoaded(name)) return {};
  return Manager().UnloadAsync(name);
}

void SceneLoader::SetActiveScene(Scenes scene) { SetActiveScene(SceneName(scene)); }
void SceneLoader::SetActiveScene(std::string_view name) { Manager().SetActive(name); }

std::vector<engine::Scene*> SceneLoader::GetLoadedScenes() { return Manager().Loaded(); }

}  // namespace core

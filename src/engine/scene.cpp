#include "engine/scene.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "engine/audio.h"

namespace engine {
namespace {
thread_local SceneManager* tCurrentScenes = nullptr;

/// A scene left (a level's board, the map's pages) frees much at once, among what stays. The C
/// library keeps the free pages amid the heap for later; handing the whole ones back keeps the
/// game's footprint to what it holds. It costs 0.2 to 2 ms (measured over a journey's scene
/// changes on a busy machine), once a scene change.
void ReturnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
}  // namespace

Scene::Scene(std::string name) : _name(std::move(name)), _root(std::make_unique<Node>(_name)) {
  _root->_scene = this;
  _root->RefreshActive();
}

Scene::~Scene() {
  _loaded = false;
  _root->EndOwnedTree();
  _root.reset();
}

void Scene::Unload() {
  if (!_loaded) return;
  _loaded = false;
  _root->Destroy();
}

SceneManager::SceneManager() {
  if (!tCurrentScenes) tCurrentScenes = this;
}

SceneManager::~SceneManager() {
  EndOwned();
  _scenes.clear();
  _unloading.clear();
  if (tCurrentScenes == this) tCurrentScenes = nullptr;
}

SceneManager& SceneManager::Current() {
  if (!tCurrentScenes) throw std::logic_error("no scene manager runs on this thread");
  return *tCurrentScenes;
}

SceneManager* SceneManager::CurrentOrNull() { return tCurrentScenes; }

void SceneManager::Register(std::string name, Builder builder) {
  _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const {
  return _builders.find(name) != _builders.end();
}

Task<> SceneManager::LoadAsync(std::string name) {
  co_await NextFrame();
  auto it = _builders.find(name);
  if (it == _builders.end()) {
    throw std::invalid_argument(fmt::format("no scene is registered as \"{}\"", name));
  }
  const Builder builder = it->second;  // the builder may register scenes itself
  auto scene = std::make_unique<Scene>(name);
  // Built while switched off, so that every node of the scene wakes once it is whole.
  scene->Root().SetActive(false);
  builder(*scene);
  Scene& loaded = *scene;
  _scenes.push_back(std::move(scene));
  loaded.Root().SetActive(true);
  spdlog::debug("Scene \"{}\" loaded", name);
}

Task<> SceneManager::UnloadAsync(std::string_view name) {
  auto it = std::find_if(_scenes.begin(), _scenes.end(),
                         [name](const auto& scene) { return scene->Name() == name; });
  if (it == _scenes.end()) return {};
  Scene* scene = it->get();
  _unloading.push_back(std::move(*it));
  _scenes.erase(it);
  if (_active == scene) _active = nullptr;
  scene->Unload();
  return Unload(scene);
}

Task<> SceneManager::Unload(Scene* scene) {
  // The nodes are marked at once and deleted with the scene only after the end of this frame, so
  // that an owner let go in the same frame (a battle that drives the scene's views) has ended
  // before them: a frame may run several steps, and a next-step wait alone can come before that.
  co_await EndOfFrame();
  co_await NextFrame();
  std::erase_if(_unloading, [scene](const auto& unloading) { return unloading.get() == scene; });
  if (App* app = App::CurrentOrNull()) app->ScreensChanged();
  if (Audio* audio = Audio::CurrentOrNull()) audio->ScreensChanged();
  ReturnFreePages();
}

bool SceneManager::IsLoaded(std::string_view name) const { return Find(name) != nullptr; }

Scene* SceneManager::Find(std::string_view name) const {
  for (const auto& scene : _scenes) {
    if (scene->Name() == name) return scene.get();
  }
  return nullptr;
}

bool SceneManager::SetActive(std::string_view name) {
  Scene* scene = Find(name);
  if (!scene) return false;
  _active = scene;
  return true;
}

Scene* SceneManager::Active() const {
  if (_active) return _active;
  return _scenes.empty() ? nullptr : _scenes.front().get();
}

std::vector<Scene*> SceneManager::Loaded() const {
  std::vector<Scene*> scenes;
  for (const auto& scene : _scenes) scenes.push_back(scene.get());
  return scenes;
}

Scene& SceneManager::AddLoaded(std::string name) {
  _scenes.push_back(std::make_unique<Scene>(std::move(name)));
  return *_scenes.back();
}

void SceneManager::Update() {
  // A node's update may load or unload scenes: walk a copy of the list.
  for (Scene* scene : Loaded()) {
    if (scene->IsLoaded()) scene->Root().UpdateTree();
  }
}

void SceneManager::UnloadAll() {
  while (!_scenes.empty()) {
    const std::string name = _scenes.front()->Name();
    UnloadAsync(name).IgnoreFailure();
  }
}

}  // namespace engine

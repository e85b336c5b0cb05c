#pragma once

// Scenes: named trees loaded side by side (additively). A scene is built by the function
// registered under its name; loading it completes on a later step, never inside the call, and
// each load or unload has its own task to wait on.
//
//   scenes.Register("Popups", [](Scene& scene) { scene.Root().AddChild<PopupRoot>("Root"); });
//   co_await scenes.LoadAsync("Popups");
//   scenes.SetActive("Map");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/task.h"

namespace engine {

/// One loaded scene: a name and a root node whose children are the scene's top-level nodes.
class Scene {
 public:
  /// A scene that is loaded at once (tests, and the scene manager itself).
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  /// The scene's own root; what the scene holds are its children.
  Node& Root() { return *_root; }
  const Node& Root() const { return *_root; }
  /// False once an unload has begun.
  bool IsLoaded() const { return _loaded; }
  /// Destroys the scene's nodes at the end of the frame (their OnDestroy run then).
  void Unload();

 private:
  std::string _name;
  std::unique_ptr<Node> _root;
  bool _loaded = true;
};

/// The loaded scenes, in load order, and the active one (where new top-level nodes belong).
class SceneManager : public Owner {
 public:
  using Builder = std::function<void(Scene&)>;

  /// Becomes the current scene manager of this thread when there is none.
  SceneManager();
  ~SceneManager() override;

  static SceneManager& Current();
  static SceneManager* CurrentOrNull();

  /// Registers how to build the scene `name`. Registering a name again replaces its builder.
  void Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;

  /// Builds the scene at the next step and completes after it. A name without a builder fails
  /// the task (std::invalid_argument), also on a later step. Loading a scene that is loaded
  /// already adds a second one of that name.
  Task<> LoadAsync(std::string name);
  /// Unloads the first loaded scene of that name: its nodes are destroyed at the end of this
  /// frame and the task completes at the next step. When no such scene is loaded, nothing happens
  /// and the task returned is invalid (IsValid() is false).
  Task<> UnloadAsync(std::string_view name);

  /// Exact, case-sensitive name match.
  bool IsLoaded(std::string_view name) const;
  Scene* Find(std::string_view name) const;
  /// Makes the loaded scene of that name the active one; false (and nothing changes) otherwise.
  bool SetActive(std::string_view name);
  /// The active scene: the one last made active, else the first loaded; null when none.
  Scene* Active() const;
  std::vector<Scene*> Loaded() const;

  /// Adds a scene built by hand (tests, or a scene with nothing to build), loaded at once.
  Scene& AddLoaded(std::string name);

  /// Runs one fixed step of every loaded scene's nodes, in load order.
  void Update();
  /// Unloads every scene now (at the end of the frame their nodes go).
  void UnloadAll();

 private:
  Task<> Unload(Scene* scene);

  std::map<std::string, Builder, std::less<>> _builders;
  std::vector<std::unique_ptr<Scene>> _scenes;
  std::vector<std::unique_ptr<Scene>> _unloading;
  Scene* _active = nullptr;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/scene.h"
#include "engine/task.h"

namespace core {

/// The engine scenes; a scene's name is its value's name.
enum class Scenes { SetupScene = 0, Loading = 1, Map = 2, Level = 3, Popups = 4 };
BOOST_DESCRIBE_ENUM(Scenes, SetupScene, Loading, Map, Level, Popups)

std::string_view SceneName(Scenes scene);

enum class LoadSceneMode {
  Single,    ///< the other scenes are unloaded first
  Additive,  ///< the scene joins those loaded (what the game uses)
};

/// All scene work of the stages, by scene, over the current engine::SceneManager. Names match
/// exactly. Loads complete on a later step, never inside the call. Main thread only.
class SceneLoader {
 public:
  static bool IsSceneLoaded(Scenes scene);
  static bool IsSceneLoaded(std::string_view name);

  /// Starts loading; the caller waits on (or polls) the task.
  static engine::Task<> LoadSceneAsync(Scenes scene, LoadSceneMode mode = LoadSceneMode::Additive);
  static engine::Task<> LoadSceneAsync(std::string name,
                                       LoadSceneMode mode = LoadSceneMode::Additive);
  /// Starts loading and runs `callback` once when the load has completed. Each load keeps its own
  /// callback, so two loads under way (or a callback that starts another) lose none. A load that
  /// fails is logged and its callback is not run.
  static void LoadSceneAsync(Scenes scene, std::function<void()> callback,
                             LoadSceneMode mode = LoadSceneMode::Additive);
  static void LoadSceneAsync(std::string name, std::function<void()> callback,
                             LoadSceneMode mode = LoadSceneMode::Additive);

  /// Starts unloading a loaded scene; an invalid task (nothing started) when it is not loaded.
  static engine::Task<> UnloadSceneAsync(Scenes scene);
  static engine::Task<> UnloadSceneAsync(std::string_view name);

  /// Makes a loaded scene the active one; nothing when it is not loaded.
  static void SetActiveScene(Scenes scene);
  static void SetActiveScene(std::string_view name);

  /// The loaded scenes, in the engine's order.
  static std::vector<engine::Scene*> GetLoadedScenes();
};

}  // namespace core

/*
 * Runs scene loads through the static SceneLoader against a scene manager of its own and steps
 * frames until they finish. A load completes in a later frame, never inside the call, and its
 * callback follows only if it succeeded.
 */
#include "core/scene_loader.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// The scenes have empty builders, since only loading matters here. A name left out of this list
// makes a load fail, which the last test uses.
class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    for (const char* name : {"Loading", "Map", "Level", "Popups"})
      scenes.Register(name, [](engine::Scene&) {});
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  engine::Scheduler scheduler;
  engine::SceneManager scenes;
};

TEST_F(SceneLoaderTest, EachLoadRunsItsOwnCallbackOnceAfterCompleting) {
  int popups = 0, map = 0, nested = 0;
  SceneLoader::LoadSceneAsync(Scenes::Popups, [&] {
    ++popups;
    // A callback that starts another load keeps both.
    SceneLoader::LoadSceneAsync(Scenes::Level, [&] { ++nested; });
  });
  SceneLoader::LoadSceneAsync(Scenes::Map, [&] { ++map; });
  EXPECT_FALSE(SceneLoader::IsSceneLoaded(Scenes::Popups));  // never inside the call
  // Enough frames for the first loads and for the one that their callback starts.
  Frames(4);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(map, 1);
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(SceneLoader::IsSceneLoaded(Scenes::Popups));
  EXPECT_TRUE(SceneLoader::IsSceneLoaded("Level"));
  EXPECT_FALSE(SceneLoader::IsSceneLoaded("level"));
  EXPECT_EQ(SceneLoader::GetLoadedScenes().size(), 3u);
}

TEST_F(SceneLoaderTest, UnloadAndActivateOnlyLoadedScenes) {
  // Nothing to unload gives an invalid task rather than a finished one.
  EXPECT_FALSE(SceneLoader::UnloadSceneAsync(Scenes::Level).IsValid());
  engine::Task<> load = SceneLoader::LoadSceneAsync(Scenes::Map);
  Frames(2);
  EXPECT_TRUE(load.IsSucceeded());
  // Level is registered but not loaded, so the request is ignored and Map stays active.
  SceneLoader::SetActiveScene(Scenes::Level);
  EXPECT_EQ(scenes.Active()->Name(), "Map");
  engine::Task<> unload = SceneLoader::UnloadSceneAsync(Scenes::Map);
  EXPECT_TRUE(unload.IsValid());
  Frames(2);
  EXPECT_FALSE(SceneLoader::IsSceneLoaded(Scenes::Map));
}

TEST_F(SceneLoaderTest, AFailedLoadRunsNoCallback) {
  bool ran = false;
  SceneLoader::LoadSceneAsync(Scenes::SetupScene, [&] { ran = true; });  // not registered here
  Frames(2);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace core

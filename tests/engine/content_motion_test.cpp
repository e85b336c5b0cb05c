// The rigs and sounds that the content build writes, read by the engine as the game reads them.
// Skipped when the content has not been built next to the test binary.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio.h"
#include "engine/draw/sprites.h"
#include "engine/missing_assets.h"
#include "engine/resources.h"
#include "engine/rig/rig.h"
#include "engine/scene.h"

namespace engine {
namespace {

// Skins and clips are combined in full on one rig per file, so a picture left over from the
// previous skin or clip is caught as well as one that is absent.
TEST(BuiltContent, EveryRigPlaysEveryClipInEverySkinWithItsPictures) {
  const std::filesystem::path content = ContentBesideExecutable();
  ASSERT_TRUE(std::filesystem::exists(content / "rigs")) << "the content is built with the tree";
  Resources resources(content);
  SpriteLibrary sprites(content);
  SpriteLibrary::SetCurrent(&sprites);
  Scheduler scheduler;
  SceneManager scenes;
  Scene& scene = scenes.AddLoaded("Test");
  for (const auto& file : std::filesystem::directory_iterator(content / "rigs")) {
    // The stem drops the folder and the last extension: a file rigs/cat.json would be loaded as
    // "cat".
    const std::string name = file.path().stem().string();
    std::shared_ptr<const RigData> data = RigData::Load(name);
    ASSERT_TRUE(data) << name;
    Rig& rig = scene.Root().AddChild<Rig>(name, data);
    for (const auto& [skin, parts] : data->Skins) {
      rig.SetSkin(skin);
      for (const auto& [clip, unused] : data->Clips) {
        ASSERT_TRUE(rig.Play(clip)) << clip;
        // The comma joins both calls into the loop body, so each of the 20 rounds steps the
        // scheduler and then updates the scenes.
        for (int i = 0; i < 20; ++i) scheduler.Step(), scenes.Update();
        for (std::size_t i = 0; i < data->Parts.size(); ++i) {
          // An empty sprite name means the skin leaves this part bare, and then the part must show
          // no picture at all.
          const bool drawn = !data->SpriteOf(static_cast<int>(i), skin).empty();
          EXPECT_EQ(rig.Part(data->Parts[i].Name)->Sprite() != nullptr, drawn);
        }
      }
    }
    for (const std::string& bone : data->Bones) EXPECT_TRUE(rig.Part(bone)) << bone;
  }
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(sprites.Missing().empty()) << sprites.Missing().front();
  // The current library is a plain pointer to a local, so it is cleared before that local goes
  // away.
  SpriteLibrary::SetCurrent(nullptr);
}

TEST(BuiltContent, SoundsAndMusicDecode) {
  const std::filesystem::path content = ContentBesideExecutable();
  ASSERT_TRUE(std::filesystem::exists(content / "sounds")) << "the content is built with the tree";
  Resources resources(content);
  Scheduler scheduler;
  Audio audio({.Silent = true});
  for (const char* folder : {"sounds", "music"}) {
    for (const auto& file : std::filesystem::directory_iterator(content / folder)) {
      const std::string path = std::string(folder) + "/" + file.path().stem().string();
      AudioClipPtr clip = audio.LoadClip(path);
      ASSERT_TRUE(clip) << path;
      // A clip that loads but decodes to nothing would pass the check above and fail here.
      EXPECT_GT(clip->Length(), 0.01) << path;
    }
  }
}

}  // namespace
}  // namespace engine

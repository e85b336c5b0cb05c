/*
 * Checks how a resource path is looked up in the built-in content folder and in bundles loaded on
 * top of it, from a directory or a zip file. The same PVPLevels/duel.json is written to all three
 * places with different text, so the loaded text tells which one answered. The latest bundle is
 * asked first, and unloading it uncovers what lies beneath. SetUp builds the files in a temporary
 * folder and TearDown removes them.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

#include "engine/files.h"
#include "engine/missing_assets.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests run side by side do not share a folder.
    root = std::filesystem::temp_directory_path() /
           ("tw-resources-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    // Begins with a UTF-8 byte order mark, which LoadText is expected to drop.
    files::WriteAtomically(root / "content/PVPLevels/duel.json", "\xEF\xBB\xBF{\"built\": 1}");
    files::WriteAtomically(root / "content/sounds/click.ogg", "ogg");
    files::WriteAtomically(root / "chapter1/PVPLevels/duel.json", "{\"bundle\": 1}");
    MakeZip(root / "chapter2.zip", "PVPLevels/duel.json", "{\"zip\": 1}");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  static void MakeZip(const std::filesystem::path& file, const char* name, std::string_view text) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The final 0 leaves the buffer with the caller: libzip reads it when the archive is closed,
    // so text must stay valid until then.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
  }

  std::filesystem::path root;
};

TEST_F(ResourcesTest, BundlesLoadedLaterComeFirstAndUnload) {
  Resources resources(root / "content");
  EXPECT_EQ(&Resources::Current(), &resources);
  // Extensions are tried in turn; there is no .txt here, so the .json answers.
  EXPECT_EQ(resources.LoadText("PVPLevels/duel", {".txt", ".json"}), "{\"built\": 1}");
  EXPECT_EQ(resources.FindFile("sounds/click", {".ogg"}), root / "content/sounds/click.ogg");

  resources.LoadBundle(root / "chapter1");
  EXPECT_EQ(resources.LoadText("PVPLevels/duel", {".json"}), "{\"bundle\": 1}");
  ResourceBundle& zip = resources.LoadBundle(root / "chapter2.zip");
  EXPECT_EQ(zip.Name(), "chapter2");
  EXPECT_EQ(zip.Paths(), std::vector<std::string>{"PVPLevels/duel.json"});
  EXPECT_EQ(resources.LoadText("PVPLevels/duel", {".json"}), "{\"zip\": 1}");

  EXPECT_TRUE(resources.UnloadBundle("chapter2"));
  EXPECT_FALSE(resources.UnloadBundle("chapter2"));
  EXPECT_EQ(resources.LoadText("PVPLevels/duel", {".json"}), "{\"bundle\": 1}");
  EXPECT_THROW(resources.LoadBundle(root / "absent.zip"), files::FileError);
}

TEST_F(ResourcesTest, OutsidePathsNeverReachTheDisk) {
  Resources resources(root / "content");
  // The first path leads to a file that does exist beside content, so it must be refused for its
  // form and not for being absent.
  for (const char* path : {"../chapter1/PVPLevels/duel.json", "/etc/passwd", "PVPLevels//duel.json",
                           "PVPLevels/./duel.json", "a\\b", "", "C:/x"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(IsResourcePath(path));
    EXPECT_EQ(resources.TryLoadBytes(path), std::nullopt);
  }
  EXPECT_TRUE(IsResourcePath("PVPLevels/duel.json"));

  // A well-formed path with no file behind it also gives no value, but is noted among the missing
  // assets.
  EXPECT_EQ(resources.LoadBytes("sounds/absent"), std::nullopt);
  const auto missing = MissingAssets();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "resource sounds/absent"), missing.end());
}

}  // namespace
}  // namespace engine

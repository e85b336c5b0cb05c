#include "engine/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/preferences.h"

namespace engine {
namespace {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("tw-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::size_t FilesIn(const std::filesystem::path& dir) {
    return std::distance(std::filesystem::directory_iterator(dir), {});
  }
  std::filesystem::path folder;
};

TEST_F(TempFolder, WritesAsideThenReplacesLeavingNothingBehind) {
  const auto file = folder / "deep" / "userData.data";
  EXPECT_EQ(files::Read(file), std::nullopt);
  files::WriteAtomically(file, "one");
  files::WriteAtomically(file, std::string("two\0bytes", 9));
  EXPECT_EQ(files::Read(file), std::string("two\0bytes", 9));
  EXPECT_EQ(FilesIn(folder / "deep"), 1u);
}

TEST_F(TempFolder, ReadsWholeFilesWithoutSpareRoom) {
  // A long sound's file is kept as read while it plays: no room beyond its size.
  std::string big(300 * 1024 + 7, 'x');
  big[1234] = '\0';
  const auto file = folder / "music.ogg";
  files::WriteAtomically(file, big);
  const auto read = files::Read(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, big);
  EXPECT_LE(read->capacity(), big.size() + big.size() / 8);
  // A file that tells no size is read to its end all the same.
  const auto status = files::Read("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("VmRSS:"), std::string::npos);
}

TEST_F(TempFolder, SetsAsideWithoutOverwritingEarlierOnes) {
  const auto file = folder / "save.data";
  EXPECT_EQ(files::SetAside(file), std::filesystem::path());
  files::WriteAtomically(file, "bad 1");
  EXPECT_EQ(files::SetAside(file).filename(), "save.data.unreadable");
  files::WriteAtomically(file, "bad 2");
  EXPECT_EQ(files::SetAside(file).filename(), "save.data.unreadable-2");
  EXPECT_EQ(files::Read(folder / "save.data.unreadable"), "bad 1");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TempFolder, PreferencesKeepTheirTypesAcrossASave) {
  const auto file = folder / "prefs.json";
  {
    Preferences prefs(file);
    prefs.SetInt("policy_popup", 1);
    prefs.SetFloat("volume", 1.0f);
    prefs.SetString("UserABGroup", "B");
    prefs.SetInt("gone", 3);
    prefs.DeleteKey("gone");
    prefs.Save();
    prefs.SetInt("unsaved until destroyed", 5);
  }
  Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("policy_popup"), 1);
  EXPECT_EQ(prefs.GetFloat("volume"), 1.0f);
  EXPECT_EQ(prefs.GetString("UserABGroup"), "B");
  EXPECT_EQ(prefs.GetInt("unsaved until destroyed"), 5);
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetInt("NotificationID", -1), -1);
  EXPECT_EQ(prefs.GetInt("UserABGroup", -1), -1);  // another type: the default
  EXPECT_EQ(prefs.Get(PrefKey<std::string_view>{"UserABGroup", "A"}), "B");
}

TEST_F(TempFolder, AnUnreadablePreferenceFileIsKept) {
  const auto file = folder / "prefs.json";
  files::WriteAtomically(file, "{ not json");
  Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("x"));
  EXPECT_EQ(files::Read(folder / "prefs.json.unreadable"), "{ not json");
  prefs.SetInt("x", 1);
  prefs.Save();
  EXPECT_EQ(Preferences(file).GetInt("x"), 1);
}

}  // namespace
}  // namespace engine

#include "engine/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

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
  // The file and its kept copy; no temporary file stays.
  EXPECT_EQ(FilesIn(folder / "deep"), 2u);
  // A file written without a copy loses the copy of an earlier write, which would bring it back.
  files::WriteAtomically(folder / "cache.png", "old picture");
  files::WriteAtomically(folder / "cache.png", "picture", {.KeepCopy = false});
  EXPECT_FALSE(std::filesystem::exists(folder / "cache.png.bak"));
  EXPECT_EQ(files::Read(folder / "cache.png"), "picture");
}

/// Replaces a file's bytes behind the writer's back, as a damaged disk or a cut copy would.
void Overwrite(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(TempFolder, ADamagedFileComesBackFromItsKeptCopy) {
  const std::string last = R"([{"LevelId": 1, "Stars": 3, "Score": 900}])";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    bool keptAside;
  };
  const Case cases[] = {
      {"cut short", [&](const auto& f) { Overwrite(f, last.substr(0, 17)); }, true},
      {"emptied", [&](const auto& f) { Overwrite(f, ""); }, true},
      {"zeroed", [&](const auto& f) { Overwrite(f, std::string(last.size(), '\0')); }, true},
      {"random bytes", [&](const auto& f) { Overwrite(f, "\x93\xfe\x01Zq\x7f\x80"); }, true},
      {"one byte changed",
       [&](const auto& f) {
         std::string changed = last;
         changed[30] = '1';
         Overwrite(f, changed);
       },
       true},
      {"deleted", [&](const auto& f) { std::filesystem::remove(f); }, false},
      // A stop between the copy's rename and the file's leaves the write before: no damage.
      {"one write behind", [&](const auto& f) { Overwrite(f, "[]"); }, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder);
    const auto file = folder / "progressData.data";
    files::WriteAtomically(file, "[]");
    files::WriteAtomically(file, last);
    c.damage(file);
    EXPECT_EQ(files::Read(file), last) << c.name;
    EXPECT_EQ(std::filesystem::exists(folder / "progressData.data.unreadable"), c.keptAside)
        << c.name;
    // Put right on the disk too, and the copy still holds: a second read finds them equal.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), last) << c.name;
    EXPECT_EQ(files::Read(file), last) << c.name;
  }
}

TEST_F(TempFolder, AFileIsTakenAsItIsWhenItsCopyCannotVouchForIt) {
  const auto file = folder / "userData.data";
  // Written before copies were kept: read as it stands.
  std::filesystem::create_directories(folder);
  Overwrite(file, "{\"Coins\": 5}");
  EXPECT_EQ(files::Read(file), "{\"Coins\": 5}");
  // A damaged copy is passed over; the next write replaces it.
  files::WriteAtomically(file, "{\"Coins\": 6}");
  Overwrite(files::KeptCopyPath(file),
            "tarnwick kept copy crc32=00000000 size=3 previous=none\nabc");
  EXPECT_EQ(files::Read(file), "{\"Coins\": 6}");
  files::WriteAtomically(file, "{\"Coins\": 7}");
  Overwrite(file, "{\"Coi");
  EXPECT_EQ(files::Read(file), "{\"Coins\": 7}");
}

TEST_F(TempFolder, SetAsideAndRemoveTakeTheCopyAlong) {
  const auto file = folder / "save.data";
  files::WriteAtomically(file, "not usable");
  files::SetAside(file);
  EXPECT_EQ(files::Read(file), std::nullopt) << "the copy would bring back what was set aside";
  EXPECT_TRUE(std::filesystem::exists(folder / "save.data.bak.unreadable"));
  files::WriteAtomically(file, "fine");
  files::Remove(file);
  EXPECT_EQ(files::Read(file), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(files::KeptCopyPath(file)));
}

TEST_F(TempFolder, CopiesOfPrivateFilesArePrivate) {
  const auto file = folder / "token";
  files::WriteAtomically(file, "secret", {.OwnerOnly = true});
  for (const auto& path : {file, files::KeptCopyPath(file)}) {
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  Overwrite(file, "");
  EXPECT_EQ(files::Read(file), "secret");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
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

// Past the size that a file tells (none, for a pipe), the rest comes in pieces of 16 KiB: every
// length around a piece arrives whole from the standard library's writer, and so does a saved
// file of that length through its kept copy.
TEST_F(TempFolder, EveryLengthAroundTheReadPiecesArrivesWhole) {
  constexpr std::size_t kPiece = 16 * 1024;
  std::filesystem::create_directories(folder);
  std::uint32_t seed = 3;
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, kPiece + 1,
                                   2 * kPiece - 1, 2 * kPiece, 2 * kPiece + 1, 10 * kPiece + 3}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const auto pipe = folder / ("pipe" + std::to_string(length));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] {
      std::ofstream out(pipe, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
    const auto piped = files::Read(pipe);
    writer.join();
    ASSERT_TRUE(piped);
    EXPECT_EQ(piped->size(), length);
    EXPECT_TRUE(*piped == bytes);

    const auto saved = folder / "userData.data";
    files::WriteAtomically(saved, bytes);
    EXPECT_TRUE(files::Read(saved) == bytes);
    // Cut one byte short: the kept copy brings back the whole.
    std::filesystem::resize_file(saved, length > 0 ? length - 1 : 0);
    if (length > 0) EXPECT_TRUE(files::Read(saved) == bytes);
  }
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

/*
 * Checks how downloaded game content is named, described, unpacked and removed on disk. Tests that
 * touch files open a DataFolder first, so that the paths from CDNUtils and SaveUtils lead into a
 * fresh folder. The installer tests put an archive where GetContentFilePath expects the download,
 * call ProcessDownloadedContent and read the chapter folder back; WriteArchive builds those
 * archives with libzip. The Fields specialization teaches the shared round-trip check to fill and
 * compare the economy list, and has to stand before the first test that uses it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json_fields_fixture.h"
#include "level/pvp/pvp_level_model.h"
#include "player_data/config/api_utils.h"
#include "player_data/config/configuration_info.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/content_installer.h"
#include "player_data/content/manifest.h"
#include "player_data/content_fixture.h"
#include "player_data/level_progress.h"

// The list of economy files keeps everything but the download address, which each check is
// given anew.
template <>
struct engine::json_fields::Fields<player_data::ConfigurationInfoManifest> {
  // Stores two records under fixed keys, drawing the compared fields from the filler. A field
  // added to ConfigurationInfo needs a line both here and in Expect, or the round trip does not
  // cover it.
  static void Fill(player_data::ConfigurationInfoManifest& value, Filler& filler) {
    for (const char* key : {"GlobalEconomy", "QuestEconomy"}) {
      player_data::ConfigurationInfo info;
      FillValue(info.Name, filler);
      FillValue(info.Size, filler);
      FillValue(info.Checksum, filler);
      FillValue(info.Hash, filler);
      FillValue(info.ResourceFileName, filler);
      value.ConfigurationInfos.Insert(key, info);
    }
  }
  // Walks both maps in step, so the reread list must keep the order of the keys as well as their
  // values.
  static void Expect(const player_data::ConfigurationInfoManifest& expected,
                     const player_data::ConfigurationInfoManifest& actual,
                     const std::string& path) {
    // This check is fatal because a shorter reread list would let `other` run past its end in the
    // loop below.
    ASSERT_EQ(expected.ConfigurationInfos.Size(), actual.ConfigurationInfos.Size()) << path;
    auto other = actual.ConfigurationInfos.begin();
    for (const auto& [key, info] : expected.ConfigurationInfos) {
      const std::string at = path + "." + key;
      ExpectValue(key, other->first, at);
      ExpectValue(info.Name, other->second.Name, at + ".Name");
      ExpectValue(info.Size, other->second.Size, at + ".Size");
      ExpectValue(info.Checksum, other->second.Checksum, at + ".Checksum");
      ExpectValue(info.Hash, other->second.Hash, at + ".Hash");
      ExpectValue(info.ResourceFileName, other->second.ResourceFileName, at + ".ResourceFileName");
      ++other;
    }
  }
};

namespace player_data {
namespace {

TEST(ContentStore, TheManifestTheEconomyListAndTheProgressKeepEveryField) {
  engine::json_fields::ExpectEveryFieldRoundTrips<Manifest>(
      "LocalManifest.json", [](const Manifest& manifest) { return WriteManifest(manifest); },
      [](const std::string& text) { return ReadManifest(text); });
  engine::json_fields::ExpectEveryFieldRoundTrips<ConfigurationInfoManifest>(
      "configInfoManifest.data",
      [](const ConfigurationInfoManifest& list) { return WriteConfigurationList(list); },
      [](const std::string& text) { return ReadConfigurationList(text); });
  engine::json_fields::ExpectEveryFieldRoundTrips<std::vector<ProgressData>>(
      "progressData.data",
      [](const std::vector<ProgressData>& progress) { return WriteProgressText(progress); },
      [](const std::string& text) { return ReadProgressText(text); });
}

// Pieces compare as numbers, so 1.10 is above 1.9 although it sorts lower as text. A missing piece
// counts as zero here: 1.2 suits a required 1.2.0 and is not bigger than it. A comma separates
// pieces just as a dot does, and a piece that is not a number throws.
TEST(ContentStore, VersionsCompareByNumericPieces) {
  struct Case {
    const char* app;
    const char* required;
    bool suitable;
    bool bigger;
  };
  const Case kCases[] = {
      {"1.2", "1.2.0", true, false},   {"1.10", "1.9", true, true},  {"1.2", "1.3", false, false},
      {"1.2.1", "1.2.1", true, false}, {"1.3", "1.2.9", true, true}, {"2,1", "2.1", true, false},
  };
  for (const Case& c : kCases) {
    // Suitable means equal or above, bigger means strictly above; the rows with equal versions
    // tell the two apart.
    EXPECT_EQ(CDNUtils::IsSuitableVersion(c.app, c.required), c.suitable)
        << c.app << " " << c.required;
    EXPECT_EQ(CDNUtils::IsBiggerVersion(c.app, c.required), c.bigger) << c.app << " " << c.required;
  }
  EXPECT_THROW(CDNUtils::IsSuitableVersion("1.x", "1.0"), std::invalid_argument);
}

TEST(ContentStore, PathsLevelNamesAndUnsafeNames) {
  testing::DataFolder data;
  const auto root = core::SaveUtils::PersistentDataPath();
  // The quest economy lies in the root whatever chapter is passed, here 7. The last argument adds
  // ".dl", which keeps a download apart from the installed file of the same name.
  EXPECT_EQ(CDNUtils::GetContentFilePath(7, "QuestEconomy", CDNContentType::QuestEconomy, true),
            root / "QuestEconomy.json.dl");
  EXPECT_EQ(CDNUtils::GetContentFilePath(3, "Levels3", CDNContentType::Levels, true),
            root / "Chapters/3/Levels3.zip.dl");
  EXPECT_EQ(
      CDNUtils::GetContentFilePath(3, "BoosterEconomy", CDNContentType::BoosterEconomy, false),
      root / "Chapters/3/BoosterEconomy.json");
  EXPECT_THROW(CDNUtils::GetExtensionByContentType(CDNContentType::EventsEconomy),
               std::invalid_argument);
  // A name has to be a single path component: separators of either kind, a parent step and an
  // empty name throw instead of giving a path.
  for (const char* name : {"../GlobalEconomy", "/etc/passwd", "a/b", "..", "", "a\\b"}) {
    EXPECT_THROW(CDNUtils::GetContentFilePath(1, name, CDNContentType::ChapterPage, false),
                 std::invalid_argument)
        << name;
  }
  // The digits are matched as a whole number: 003012 is level 3012, and 312 must not match as a
  // part of it. A suffix such as _4 does not hinder the match.
  EXPECT_TRUE(CDNUtils::IsAppropriateLevel("Chapters/3/Level003012_4.json", 3012));
  EXPECT_FALSE(CDNUtils::IsAppropriateLevel("Chapters/3/Level003012.json", 312));
  EXPECT_EQ(CDNUtils::GetVersionFromFileName("Level003012_v4"), 4);
}

// An absent key and an explicit null differ. Chapter 4 has no Level key and gets a default item
// with version -1, while its Map of null stays null, so code that walks a manifest must be ready
// for null items.
TEST(ContentStore, ManifestKeepsDefaultsNullsAndTypeNames) {
  const auto manifest = ReadManifest(R"({"GeneralVersion": 2, "GlobalEconomy": null,
      "QuestEconomy": {"Name": "QuestEconomy", "Type": "QuestEconomy", "Version": 3},
      "Chapters": [{"Number": 4, "Map": null}]})");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GeneralVersion, 2);
  EXPECT_FALSE(manifest->GlobalEconomy);
  EXPECT_EQ(manifest->QuestEconomy->Type, CDNContentType::QuestEconomy);
  ASSERT_EQ(manifest->Chapters.size(), 1u);
  EXPECT_FALSE(manifest->Chapters[0].Map);
  ASSERT_TRUE(manifest->Chapters[0].Level);
  EXPECT_EQ(manifest->Chapters[0].Level->Version, -1);
  const auto again = ReadManifest(WriteManifest(*manifest));
  EXPECT_EQ(again->QuestEconomy->Version, 3);
  EXPECT_EQ(WriteManifest(*manifest).find('\n'), std::string::npos);
  // Empty text gives no manifest at all rather than one full of defaults, so the two can be told
  // apart.
  EXPECT_FALSE(ReadManifest(""));
}

/// Entries of a hand-made archive: name, bytes, and whether it is a link.
struct Entry {
  std::string Name;
  std::string Bytes;
  // For a link, Bytes holds the target path instead of file contents.
  bool Link = false;
};

// Replaces an archive already at the path. A failed ASSERT ends only this helper, and the calling
// test runs on.
void WriteArchive(const std::filesystem::path& path, const std::vector<Entry>& entries) {
  std::filesystem::create_directories(path.parent_path());
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(zip);
  for (const Entry& entry : entries) {
    // The final 0 leaves the bytes with the caller: libzip does not copy them and reads them in
    // zip_close, so the entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, entry.Bytes.data(), entry.Bytes.size(), 0);
    const zip_int64_t index = zip_file_add(zip, entry.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << entry.Name;
    if (entry.Link) {
      // For a Unix entry the file mode sits in the upper 16 bits of the external attributes, and
      // S_IFLNK there marks a symbolic link.
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       (S_IFLNK | 0777) << 16);
    }
  }
  ASSERT_EQ(zip_close(zip), 0);
}

TEST(ContentStore, ALevelArchiveReplacesTheLevelsOnlyWhenWholeAndSafe) {
  testing::DataFolder data;
  ContentInstaller installer;
  const DownloadableContentData levels{
      .Name = "Levels3", .Type = CDNContentType::Levels, .ChapterId = 3};
  const auto folder = CDNUtils::GetChapterPath(3);
  const auto archive = CDNUtils::GetContentFilePath(3, "Levels3", CDNContentType::Levels, true);
  WriteArchive(archive, {{"Level003001.json", "new one"}, {"Level003002.json", "new two"}});
  // A level of the earlier set that the archive does not name. It must be gone after the install,
  // since an archive replaces the set instead of adding to it.
  engine::files::WriteAtomically(folder / "Level003009.json", "dropped by the new archive");
  installer.ProcessDownloadedContent(levels);
  EXPECT_EQ(engine::files::Read(folder / "Level003001.json"), "new one");
  EXPECT_FALSE(std::filesystem::exists(folder / "Level003009.json"));
  EXPECT_FALSE(std::filesystem::exists(archive));

  // The first case starts with a good entry named like an installed level. Unpacking straight into
  // the folder would overwrite that level before the bad entry is met, so the old text surviving
  // shows that nothing is swapped in until the whole archive has passed.
  const std::vector<std::vector<Entry>> kRefused = {
      {{"Level003001.json", "x"}, {"../Level003003.json", "escapes"}},
      {{"/tmp/Level003003.json", "absolute"}},
      {{"sub/Level003003.json", "in a folder"}},
      {{"Level003003.json", "/etc/passwd", true}},
      {{"readme.txt", "no levels at all"}},
  };
  for (const auto& entries : kRefused) {
    WriteArchive(archive, entries);
    EXPECT_ANY_THROW(installer.ProcessDownloadedContent(levels)) << entries.back().Name;
    EXPECT_EQ(engine::files::Read(folder / "Level003001.json"), "new one");
    EXPECT_EQ(engine::files::Read(folder / "Level003002.json"), "new two");
    // exists() follows links, so a link unpacked to an existing target would be noticed here too.
    EXPECT_FALSE(std::filesystem::exists(folder / "Level003003.json"));
    // This is where "../Level003003.json" would land.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "Level003003.json"));
  }
  // A cut archive: half of its bytes.
  WriteArchive(archive, {{"Level003001.json", std::string(5000, 'a')}});
  // A ZIP reader finds the entries through records at the end of the file, which this cut removes.
  const std::string whole = *engine::files::Read(archive);
  engine::files::WriteAtomically(archive, whole.substr(0, whole.size() / 2));
  EXPECT_ANY_THROW(installer.ProcessDownloadedContent(levels));
  EXPECT_EQ(engine::files::Read(folder / "Level003001.json"), "new one");
}

// Entries are unpacked in blocks of 64 KiB: every length around a block comes out as libzip's
// writer put it in, stored or deflated.
TEST(ContentStore, ALevelOfEveryLengthAroundTheUnpackBlockComesOutWhole) {
  testing::DataFolder data;
  ContentInstaller installer;
  const DownloadableContentData levels{
      .Name = "Levels3", .Type = CDNContentType::Levels, .ChapterId = 3};
  const auto archive = CDNUtils::GetContentFilePath(3, "Levels3", CDNContentType::Levels, true);
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<Entry> entries;
  std::uint32_t seed = 11;
  int index = 0;
  // Empty, one byte, one to either side of a block, exactly one and two blocks, and a remainder
  // after three: 3 * 65536 + 7 = 196615 bytes. Two fillings for each of the 7 lengths give 14
  // entries, Level003001 to Level003014.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1,
                                   2 * kBlock, 3 * kBlock + 7}) {
    for (const bool random : {true, false}) {
      std::string bytes(length, 'a');
      if (random) {
        for (char& byte : bytes) {
          // Noise hardly compresses while a run of 'a' shrinks well, which brings out both ways of
          // storing. The fixed seed repeats the same bytes on each run, and the top byte is taken
          // because the low bits of such a generator cycle quickly.
          byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        }
      }
      entries.push_back({fmt::format("Level003{:03}.json", ++index), std::move(bytes)});
    }
  }
  WriteArchive(archive, entries);
  installer.ProcessDownloadedContent(levels);
  for (const Entry& entry : entries) {
    const auto unpacked = engine::files::Read(CDNUtils::GetChapterPath(3) / entry.Name);
    ASSERT_TRUE(unpacked) << entry.Name;
    EXPECT_EQ(unpacked->size(), entry.Bytes.size()) << entry.Name;
    // Comparing inside EXPECT_TRUE makes a failure print the entry's name and not two texts of up
    // to 196615 bytes.
    EXPECT_TRUE(*unpacked == entry.Bytes) << entry.Name;
  }
}

TEST(ContentStore, AChapterIsInstalledOnlyWithAllFiveItems) {
  testing::DataFolder data;
  ContentInstaller installer;
  // The items of a new Chapter already exist, which is why the lines below may assign through the
  // pointers.
  Chapter chapter{.Number = 2};
  *chapter.Level = {.Name = "Levels2", .Type = CDNContentType::Levels, .ChapterId = 2};
  *chapter.Map = {.Name = "ChapterPage2", .Type = CDNContentType::ChapterPage, .ChapterId = 2};
  *chapter.Background = {.Name = "Background2", .Type = CDNContentType::Background, .ChapterId = 2};
  *chapter.Economy = {
      .Name = "ChapterEconomy2", .Type = CDNContentType::ChapterEconomy, .ChapterId = 2};
  *chapter.Comics = {
      .Name = "ChapterComics2", .Type = CDNContentType::ChapterComics, .ChapterId = 2};
  const auto folder = CDNUtils::GetChapterPath(2);
  // Four of the five items; the economy file is held back until after the first check. The answer
  // does not depend on the bundles being real ones, as "{}" is enough.
  for (const char* file :
       {"Level002001.json", "ChapterPage2.bundle", "Background2.bundle", "ChapterComics2.bundle"}) {
    engine::files::WriteAtomically(folder / file, "{}");
  }
  EXPECT_FALSE(installer.IsChapterContentInstalled(&chapter));
  engine::files::WriteAtomically(folder / "ChapterEconomy2.json", "{}");
  EXPECT_TRUE(installer.IsChapterContentInstalled(&chapter));

  engine::files::WriteAtomically(core::SaveUtils::PersistentDataPath() / "GlobalEconomy.json",
                                 "{}");
  engine::files::WriteAtomically(core::SaveUtils::PersistentDataPath() / "QuestEconomy.json", "{}");
  // Cleaning up takes the chapter folder and the global economy but leaves the quest economy in
  // place.
  installer.CleanupAllData();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(
      std::filesystem::exists(core::SaveUtils::PersistentDataPath() / "GlobalEconomy.json"));
  EXPECT_TRUE(std::filesystem::exists(core::SaveUtils::PersistentDataPath() / "QuestEconomy.json"));
}

TEST(ContentStore, APVPLevelComesFromTheBuiltInLevelsAndIsLoggedOnce) {
  testing::DataFolder data;
  ApiUtils::SetStreamingAssetsPath(TARNWICK_BUILT_CONTENT);
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  // With the bare message as pattern, a logged line can be compared whole below, without a time or
  // level in front.
  sink->set_pattern("%v");
  spdlog::default_logger()->sinks().push_back(sink);
  const spdlog::level::level_enum level = spdlog::get_level();
  spdlog::set_level(spdlog::level::info);
  ChapterLoader loader;
  const auto model = loader.GetPVPLevelModel("PvpLevel1");
  // The level and the sink list belong to the whole process. They are put back before the first
  // ASSERT, which could leave the test early, and the sink must go because it refers to the local
  // stream `out`.
  spdlog::set_level(level);
  spdlog::default_logger()->sinks().pop_back();

  ASSERT_TRUE(model);
  EXPECT_GT(model->GHeight(), 0);
  std::istringstream lines(out.str());
  int logged = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Trying to load level PvpLevel1.") ++logged;
  }
  EXPECT_EQ(logged, 1) << out.str();
}

TEST(ContentStore, AnEconomyDocumentOfNullIsNoRecord) {
  // Blanks, line ends and a UTF-8 byte order mark around null do not turn it into a record, while
  // an empty object is one. Broken JSON is a different case and throws.
  const std::pair<const char*, bool> cases[] = {
      {"null", false}, {" \r\n null \n", false}, {"\xEF\xBB\xBFnull", false}, {"{}", true}};
  for (const auto& [text, isRecord] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ChapterLoader::GetDataObject("GlobalEconomy", text) != nullptr, isRecord);
  }
  EXPECT_ANY_THROW(ChapterLoader::GetDataObject("GlobalEconomy", "{"));

  // A local file of null reads as none, and stays so until the cache is cleared.
  testing::DataFolder data;
  engine::files::WriteAtomically(core::SaveUtils::PersistentDataPath() / "GlobalEconomy.json",
                                 "null");
  ChapterLoader loader;
  EXPECT_EQ(loader.GetEconomyRecord("GlobalEconomy"), nullptr);
}

}  // namespace
}  // namespace player_data

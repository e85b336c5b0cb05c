// Builds the content delivery tree that the backend serves and the copy packed with the game:
// per app version a manifest, per chapter its level archive, page, background, economy and
// comics, the global economy files, and the list of economy files that the assets service
// offers. Every item's version is taken from its bytes, so an edited file is fetched again.

#include <zip.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "level/economy/economy_reader.h"
#include "level/model/level_ids.h"
#include "map/world/chapter_page_data.h"
#include "player_data/config/api_utils.h"
#include "player_data/config/configuration_sources.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content/manifest.h"

namespace {

/// Built files are made again from their sources: no kept copies beside them.
constexpr engine::files::WriteOptions kBuilt{.KeepCopy = false};

namespace fs = std::filesystem;
using player_data::ApiUtils;
using player_data::CDNContentType;
using player_data::ContentItemPtr;
using player_data::DownloadableContentData;
using Json = nlohmann::ordered_json;

/// The content generation; raising it makes every installation fetch everything again.
constexpr std::int32_t kGeneralVersion = 1;
/// Archives carry this time for every entry, so that the same levels give the same bytes.
constexpr time_t kArchiveTime = 1'600'000'000;

std::int32_t VersionOf(std::string_view bytes) {
  const std::string digest = player_data::StreamUtils::GetMD5String(bytes);
  return static_cast<std::int32_t>(std::stoul(digest.substr(0, 7), nullptr, 16));
}

std::string ReadFile(const fs::path& path) {
  const auto text = engine::files::Read(path);
  if (!text) throw std::runtime_error("Missing " + path.string());
  return *text;
}

/// The relative address of an item, as the game forms it.
std::string RelativeAddress(std::int32_t chapter, CDNContentType type, std::int32_t version) {
  // Formed under a stand-in base that is cut off again.
  constexpr std::string_view kBase = "cdn:/";
  ApiUtils::SetCdnEndpoint(std::string(kBase));
  return ApiUtils::GetContentUri(chapter, type, version, false).substr(kBase.size());
}

struct Tree {
  fs::path Root;
  void Put(const std::string& relative, std::string_view bytes) const {
    engine::files::WriteAtomically(Root / relative, bytes, kBuilt);
  }
};

/// One item: its bytes written where the address points, its manifest record.
ContentItemPtr Publish(const std::vector<const Tree*>& trees, std::int32_t chapter,
                       CDNContentType type, std::string name, std::string_view bytes,
                       const std::string& appVersion) {
  auto item = std::make_shared<DownloadableContentData>();
  item->Name = std::move(name);
  item->Type = type;
  item->Version = VersionOf(bytes);
  item->ChapterId = chapter;
  item->Size = static_cast<std::int64_t>(bytes.size());
  item->RequiredAppVersion = appVersion;
  const std::string relative = RelativeAddress(chapter, type, item->Version);
  for (const Tree* tree : trees) tree->Put(relative, bytes);
  return item;
}

std::string ZipLevels(const std::vector<fs::path>& files) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("Cannot make an archive");
  zip_source_keep(buffer);
  std::vector<std::string> contents;
  contents.reserve(files.size());
  for (const fs::path& file : files) {
    contents.push_back(ReadFile(file));
    zip_source_t* source =
        zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
    const zip_int64_t index =
        zip_file_add(archive, file.filename().c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0)
      throw std::runtime_error(std::string("Cannot archive: ") + zip_strerror(archive));
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kArchiveTime, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("Cannot close the archive");
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

/// A bundle file: its one asset under the bundle's name.
std::string Bundle(const std::string& name, Json asset) {
  return Json{{name, std::move(asset)}}.dump(1);
}

/// The bonus box of every level, from the level economy ("_data": [{"_levelId", "_boxId"}]); -1
/// for a level of no building.
std::map<std::int32_t, std::int32_t> BoxesOfLevels(const fs::path& economyDir) {
  std::map<std::int32_t, std::int32_t> boxes;
  const Json economy = Json::parse(ReadFile(economyDir / "LevelEconomy.json"));
  for (const Json& row : economy.at("_data")) {
    boxes[row.at("_levelId").get<std::int32_t>()] = row.value("_boxId", -1);
  }
  return boxes;
}

/// The chapter's page: the drawn layout of content/map when there is one (its buttons get their
/// level ids here), else a winding layout made up from the chapter's levels.
Json PageAsset(std::int32_t chapter, const std::vector<fs::path>& levels, const fs::path& mapDir,
               const std::map<std::int32_t, std::int32_t>& boxes) {
  std::vector<std::int32_t> ids;
  std::vector<std::int32_t> boxIds;
  for (const fs::path& file : levels) {
    const std::int32_t id = player_data::CDNUtils::GetNumberFromFilePath(file.string());
    if (level::LevelUtils::GetLevelIndexFromId(id) == 0) continue;  // a tutorial board, no button
    ids.push_back(id);
    const auto box = boxes.find(id);
    boxIds.push_back(box == boxes.end() ? -1 : box->second);
  }
  const fs::path drawn = mapDir / ("ChapterPage" + std::to_string(chapter) + ".json");
  map::ChapterPage page;
  if (!mapDir.empty() && fs::exists(drawn)) {
    try {
      page = map::ReadChapterPageText(ReadFile(drawn));
    } catch (const std::exception& failure) {
      throw std::runtime_error(drawn.string() + ": " + failure.what());
    }
    if (page.Id != chapter || page.Levels.size() != ids.size()) {
      throw std::runtime_error(drawn.string() + ": the page must be chapter " +
                               std::to_string(chapter) + " with " + std::to_string(ids.size()) +
                               " levels");
    }
    for (std::size_t i = 0; i < ids.size(); ++i) page.Levels[i].LevelId = ids[i];
  } else {
    page = map::GenerateChapterPage(chapter, ids, boxIds);
  }
  return Json::parse(map::WriteChapterPageText(page));
}

/// The chapter's comics: content/map/ChapterComics{N}.json, or none.
Json ComicsAsset(std::int32_t chapter, const fs::path& mapDir) {
  const fs::path drawn = mapDir / ("ChapterComics" + std::to_string(chapter) + ".json");
  if (mapDir.empty() || !fs::exists(drawn)) return Json{{"Pages", Json::array()}};
  return Json::parse(ReadFile(drawn));
}

/// The chapter's battlefield: content/map/Background{N}.json names its picture, else the first
/// chapters' field.
Json BackgroundAsset(std::int32_t chapter, const fs::path& mapDir) {
  const fs::path drawn = mapDir / ("Background" + std::to_string(chapter) + ".json");
  if (mapDir.empty() || !fs::exists(drawn)) return Json{{"Sprite", "backgrounds/battle"}};
  Json asset = Json::parse(ReadFile(drawn));
  if (!asset.is_object() || !asset.contains("Sprite") || !asset["Sprite"].is_string()) {
    throw std::runtime_error(drawn.string() + ": the background names its picture as \"Sprite\"");
  }
  return asset;
}

int Run(const fs::path& levelsDir, const fs::path& economyDir, const fs::path& mapDir,
        const fs::path& out, const fs::path& preloadedOut, const std::string& appVersion,
        const std::set<std::int32_t>& packed) {
  fs::remove_all(out);
  fs::remove_all(preloadedOut);
  const Tree cdn{out};
  const Tree preloaded{preloadedOut};
  const std::vector<const Tree*> both{&cdn, &preloaded};
  const std::vector<const Tree*> cdnOnly{&cdn};

  player_data::Manifest full;
  full.GeneralVersion = kGeneralVersion;
  full.RequiredAppVersion = appVersion;
  Json clientConfigs = Json::array();
  for (std::string_view typeName : level::kEconomyTypeNames) {
    const std::string name(typeName);
    const std::string bytes = ReadFile(economyDir / (name + ".json"));
    level::ReadEconomy(name, bytes);  // a file that the game cannot read stops the build
    const auto type = *player_data::ContentTypeFromName(name);
    const bool fetchedByManifest = type == CDNContentType::GlobalEconomy ||
                                   type == CDNContentType::QuestEconomy ||
                                   type == CDNContentType::SlotsEconomy;
    // The remote configuration files lie beside the manifest's, in the same form; the types
    // without a manifest address get the same one.
    const std::int32_t version = VersionOf(bytes);
    const std::string relative =
        name + "/Android/" + std::to_string(version) + "/" + name + ".json";
    cdn.Put(relative, bytes);
    if (fetchedByManifest) preloaded.Put(relative, bytes);
    clientConfigs.push_back(Json{{"name", name},
                                 {"path", relative},
                                 {"fileSize", bytes.size()},
                                 {"checkSum", player_data::StreamUtils::GetMD5String(bytes)}});
    auto item = std::make_shared<DownloadableContentData>(
        DownloadableContentData{.Name = name,
                                .Type = type,
                                .Version = version,
                                .ChapterId = -1,
                                .Size = static_cast<std::int64_t>(bytes.size()),
                                .RequiredAppVersion = appVersion});
    if (type == CDNContentType::GlobalEconomy) full.GlobalEconomy = item;
    if (type == CDNContentType::QuestEconomy) full.QuestEconomy = item;
    if (type == CDNContentType::SlotsEconomy) full.SlotsEconomy = item;
    if (type == CDNContentType::EnergyEconomy) full.EnergyEconomy = item;
    if (type == CDNContentType::UnitUpgradeEconomy) full.UnitUpgradeEconomy = item;
    if (type == CDNContentType::BoosterUpgradeEconomy) full.BoosterUpgradeEconomy = item;
    if (type == CDNContentType::LevelEconomy) full.LevelEconomy = item;
    if (type == CDNContentType::BoosterEconomy) full.BoosterEconomy = item;
    if (type == CDNContentType::MovesBuyEconomy) full.MovesBuyEconomy = item;
    if (type == CDNContentType::AdMonetizationEconomy) full.AdMonetizationEconomy = item;
  }

  const auto boxes = BoxesOfLevels(economyDir);
  // The chapters are those of the level economy: a level folder that it no longer lists (a
  // chapter text since removed) is left out, and a chapter that it lists must have its levels.
  std::set<std::int32_t> listed;
  for (const auto& [level, box] : boxes) {
    listed.insert(level::LevelUtils::GetChapterIndexFromId(level));
  }
  const std::vector<std::int32_t> chapters(listed.begin(), listed.end());
  for (const std::int32_t n : chapters) {
    if (!fs::is_directory(levelsDir / std::to_string(n))) {
      throw std::runtime_error("the level economy lists chapter " + std::to_string(n) +
                               ", whose levels are not built in " + levelsDir.string());
    }
  }
  player_data::Manifest packedManifest = full;
  for (const std::int32_t n : chapters) {
    const std::vector<const Tree*>& trees = packed.contains(n) ? both : cdnOnly;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(levelsDir / std::to_string(n))) {
      if (player_data::CDNUtils::IsLevel(entry.path().filename().string())) {
        levels.push_back(entry.path());
      }
    }
    std::sort(levels.begin(), levels.end());
    const std::string number = std::to_string(n);
    player_data::Chapter chapter{.Number = n};
    chapter.Level =
        Publish(trees, n, CDNContentType::Levels, "Levels" + number, ZipLevels(levels), appVersion);
    chapter.Map =
        Publish(trees, n, CDNContentType::ChapterPage, "ChapterPage" + number,
                Bundle("ChapterPage" + number, PageAsset(n, levels, mapDir, boxes)), appVersion);
    chapter.Background =
        Publish(trees, n, CDNContentType::Background, "Background" + number,
                Bundle("Background" + number, BackgroundAsset(n, mapDir)), appVersion);
    const std::string economy = ReadFile(economyDir / ("ChapterEconomy" + number + ".json"));
    level::ReadChapterEconomy(economy);
    chapter.Economy = Publish(trees, n, CDNContentType::ChapterEconomy, "ChapterEconomy" + number,
                              economy, appVersion);
    chapter.Comics = Publish(trees, n, CDNContentType::ChapterComics, "ChapterComics" + number,
                             Bundle("ChapterComics" + number, ComicsAsset(n, mapDir)), appVersion);
    full.Chapters.push_back(chapter);
    if (packed.contains(n)) packedManifest.Chapters.push_back(chapter);
  }
  const std::string manifestPath = "Manifests/" + appVersion + "/Android/Manifest.json";
  cdn.Put(manifestPath, player_data::WriteManifest(full));
  preloaded.Put(manifestPath, player_data::WriteManifest(packedManifest));
  cdn.Put("ClientConfigs.json", clientConfigs.dump(1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the content delivery tree and the packed copy"};
  fs::path levels, economy, mapDir, out, preloaded, stamp;
  std::string appVersion;
  std::vector<std::int32_t> packed;
  app.add_option("--levels", levels, "the built level files, a folder per chapter")->required();
  app.add_option("--economy", economy, "the economy files")->required();
  app.add_option("--map", mapDir, "the drawn chapter pages and comics (content/map)");
  app.add_option("--out", out, "the delivery tree")->required();
  app.add_option("--preloaded", preloaded, "the packed copy")->required();
  app.add_option("--app-version", appVersion, "the app version the content is for")->required();
  app.add_option("--packed", packed, "chapters of the packed copy")->delimiter(',');
  app.add_option("--stamp", stamp, "file touched when done");
  CLI11_PARSE(app, argc, argv);
  try {
    const int result = Run(levels, economy, mapDir, out, preloaded, appVersion,
                           std::set<std::int32_t>(packed.begin(), packed.end()));
    if (result == 0 && !stamp.empty()) engine::files::WriteAtomically(stamp, "", kBuilt);
    return result;
  } catch (const std::exception& error) {
    std::cerr << "content delivery: " << error.what() << "\n";
    return 1;
  }
}

#include "player_data/content/chapter_loader.h"

#include <spdlog/spdlog.h>

#include <fmt/format.h>

#include "engine/files.h"
#include "engine/json.h"
#include "level/economy/economy_reader.h"
#include "level/economy/meta_economies.h"
#include "level/file/level_reader.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_level_model.h"
#include "platform/device_facts.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/bundle_loader_utils.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content/update_receiver.h"

namespace player_data {
namespace {

std::string ChapterItemName(std::string_view stem, std::int32_t chapter) {
  return std::string(stem) + std::to_string(chapter);
}

}  // namespace

std::string_view LoadResultName(ContentLoadResult::LoadResult result) {
  return result == ContentLoadResult::LoadResult::Success ? "Success" : "Error";
}

std::string_view ErrorReasonName(ContentLoadResult::ErrorReason reason) {
  switch (reason) {
    case ContentLoadResult::ErrorReason::Unknown:
      return "Unknown";
    case ContentLoadResult::ErrorReason::NoInternet:
      return "NoInternet";
    case ContentLoadResult::ErrorReason::WrongAppVersion:
      return "WrongAppVersion";
    case ContentLoadResult::ErrorReason::DownloadError:
      return "DownloadError";
    case ContentLoadResult::ErrorReason::NoContentLoaded:
      return "NoContentLoaded";
  }
  return "Unknown";
}

ChapterLoader::ChapterLoader(std::function<bool()> hasNetwork)
    : _hasNetwork(hasNetwork ? std::move(hasNetwork) : [] {
        return platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
      }) {}

std::shared_ptr<Manifest> ChapterLoader::CurrentManifestPtr() {
  if (_current) return _current;
  try {
    const auto text = engine::files::Read(CDNUtils::LocalManifestPath());
    if (!text) throw engine::files::FileError("No local manifest");
    _current = ReadManifest(*text);
    if (!_current) throw engine::files::FileError("The local manifest is empty");
  } catch (const std::exception& error) {
    spdlog::info("A new manifest is created and set as current{}", error.what());
    _current = std::make_shared<Manifest>();
  }
  return _current;
}

Manifest& ChapterLoader::CurrentManifest() { return *CurrentManifestPtr(); }

bool ChapterLoader::ChapterExists(std::int32_t id) {
  return CurrentManifest().FindChapter(id) != nullptr;
}

bool ChapterLoader::ChapterIsInstalled(std::int32_t chapterId) {
  const Chapter* chapter = CurrentManifest().FindChapter(chapterId);
  return chapter && _installer->IsChapterContentInstalled(chapter);
}

bool ChapterLoader::ChaptersRangeIsInstalled(std::int32_t startChapterId,
                                             std::int32_t endChapterId) {
  for (std::int32_t id = startChapterId; id <= endChapterId; ++id) {
    if (!ChapterIsInstalled(id)) return false;
  }
  return true;
}

bool ChapterLoader::IsNextChapterNeeded(std::int32_t lastOpenedChapter,
                                        std::int32_t lastPassedLevel) {
  const std::int32_t index = level::LevelUtils::GetLevelIndexFromId(lastPassedLevel);
  const auto page = GetChapterPage(lastOpenedChapter);
  if (!page) return false;
  return index > PageLevelCount(*page) &&
         !ChaptersRangeIsInstalled(lastOpenedChapter, lastOpenedChapter + 1);
}

int ChapterLoader::PageLevelCount(const engine::json::Json& page) {
  const auto levels = page.find("Levels");
  return levels != page.end() && levels->is_array() ? static_cast<int>(levels->size()) : 0;
}

std::shared_ptr<const engine::json::Json> ChapterLoader::GetChapterPage(std::int32_t chapterId) {
  const std::string name = ChapterItemName(CDNUtils::ChapterPageName, chapterId);
  const auto file =
      CDNUtils::GetContentFilePath(chapterId, name, CDNContentType::ChapterPage, false);
  if (!std::filesystem::exists(file)) {
    spdlog::error("No installed map page with id {}", chapterId);
    return nullptr;
  }
  return BundleLoaderUtils::GetObjectBundle(file, name);
}

std::shared_ptr<const engine::json::Json> ChapterLoader::GetLevelBackgroundView(
    std::int32_t chapterId) {
  const std::string name = ChapterItemName(CDNUtils::ChapterBackgroundName, chapterId);
  const auto file =
      CDNUtils::GetContentFilePath(chapterId, name, CDNContentType::Background, false);
  if (!std::filesystem::exists(file)) {
    throw ChapterLoadingException(fmt::format("No background view with id {}", chapterId));
  }
  return BundleLoaderUtils::GetObjectBundle(file, name);
}

std::shared_ptr<level::ChapterEconomyData> ChapterLoader::GetChapterEconomy(
    std::int32_t chapterId) {
  const std::string name = ChapterItemName(CDNUtils::FileNameChapterEconomy, chapterId);
  const auto text = engine::files::Read(
      CDNUtils::GetContentFilePath(chapterId, name, CDNContentType::ChapterEconomy, false));
  if (!text) throw std::runtime_error("No economy for chapter " + std::to_string(chapterId));
  return level::ReadChapterEconomy(*text);
}

std::shared_ptr<const engine::json::Json> ChapterLoader::GetChapterComicsData(
    std::int32_t chapterId) {
  const std::string name = ChapterItemName(CDNUtils::ChapterComicsName, chapterId);
  const auto file =
      CDNUtils::GetContentFilePath(chapterId, name, CDNContentType::ChapterComics, false);
  if (!std::filesystem::exists(file)) {
    throw std::runtime_error("No comics for chapter " + std::to_string(chapterId));
  }
  return BundleLoaderUtils::GetObjectBundle(file, name);
}

std::unique_ptr<level::LevelModel> ChapterLoader::GetLevelModel(
    std::int32_t levelId, std::optional<std::int32_t> chapterId) {
  const std::int32_t chapter = chapterId.value_or(CurrentMapChapter);
  CurrentMapChapter = chapter;
  for (const auto& entry : std::filesystem::directory_iterator(CDNUtils::GetChapterPath(chapter))) {
    if (!entry.is_regular_file()) continue;
    if (!CDNUtils::IsAppropriateLevel(entry.path().string(), levelId)) continue;
    const auto text = engine::files::Read(entry.path());
    return level::LevelFileReader::Read(text.value_or(""), entry.path().filename().string());
  }
  throw ChapterLoadingException(fmt::format("No installed level id: {}.", levelId));
}

std::unique_ptr<level::PVPLevelModel> ChapterLoader::GetPVPLevelModel(
    const std::string& levelConfigName) {
  // The reader logs "Trying to load level NAME." once it has checked that the server's name is a
  // plain resource name.
  return level::LevelFileReader::ReadPVPLevel(ApiUtils::StreamingAssetsPath(), levelConfigName);
}

std::shared_ptr<const level::AbstractEconomy> ChapterLoader::GetEconomyRecord(
    std::string_view typeName) {
  if (const auto cached = _economyCache.find(typeName); cached != _economyCache.end()) {
    return cached->second;
  }
  const auto type = ContentTypeFromName(typeName);
  if (!type) throw std::invalid_argument("Not an economy type: " + std::string(typeName));
  std::filesystem::path path = CDNUtils::PersistentDataPath() / std::string(typeName);
  path.replace_extension(CDNUtils::GetExtensionByContentType(*type));
  const auto text = engine::files::Read(path);
  if (!text) return nullptr;
  std::shared_ptr<const level::AbstractEconomy> record = GetDataObject(typeName, *text);
  _economyCache.emplace(std::string(typeName), record);
  return record;
}

std::shared_ptr<level::AbstractEconomy> ChapterLoader::GetDataObject(std::string_view typeName,
                                                                     std::string_view jsonData) {
  // The document null is no record: a configuration check refuses it rather than keep an economy
  // of defaults.
  std::string_view document = jsonData;
  if (document.starts_with("\xEF\xBB\xBF")) document.remove_prefix(3);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!document.empty() && blank(document.front())) document.remove_prefix(1);
  while (!document.empty() && blank(document.back())) document.remove_suffix(1);
  if (document == "null") return nullptr;
  return level::ReadEconomy(typeName, jsonData);
}

engine::Task<ContentLoadResult> ChapterLoader::LoadChapters(IUpdateReceiver* updateReceiver,
                                                            core::LoadingArgs loadingArgs) {
  using Result = ContentLoadResult;
  const bool preload = loadingArgs.UsePreload;
  if (!preload && !_hasNetwork()) {
    co_return Result{Result::LoadResult::Error, Result::ErrorReason::NoInternet};
  }
  std::shared_ptr<Manifest> fresh = co_await updateReceiver->GetManifestAsync(preload);
  if (!fresh) co_return Result{Result::LoadResult::Error, Result::ErrorReason::DownloadError};
  StoreAppVersion = fresh->RequiredAppVersion;
  if (fresh->RequiredAppVersion.empty()) {
    throw std::runtime_error("The content manifest names no required app version");
  }
  if (!CDNUtils::IsSuitableVersion(ApiUtils::AppVersion(), fresh->RequiredAppVersion)) {
    co_return Result{Result::LoadResult::Error, Result::ErrorReason::WrongAppVersion};
  }
  std::shared_ptr<Manifest> current = CurrentManifestPtr();
  if (current->GeneralVersion < fresh->GeneralVersion) {
    spdlog::info("GeneralVersions are different: {}:{}. Cleaning up data.", fresh->GeneralVersion,
                 current->GeneralVersion);
    _installer->CleanupAllData();
  }
  spdlog::info("<b>Checking content with params:</b>\r\n{}", loadingArgs.ToString());
  const bool ok = co_await updateReceiver->UpdateDataAsync(current, fresh, loadingArgs);
  bool merged = false;
  if (ok) {
    merged =
        preload ? TryMergeChaptersWithPreload(fresh) : TryMergeChaptersWithCDN(fresh, loadingArgs);
  }
  spdlog::info("<b>{} synchronization {}</b>", preload ? "Pre-load" : "CDN",
               merged ? "<color=green>SUCCESS</color>" : "<color=red>FAIL</color>");
  if (merged) co_return Result{};
  co_return Result{Result::LoadResult::Error, Result::ErrorReason::DownloadError};
}

bool ChapterLoader::TrySetManifestAsCurrent(std::shared_ptr<Manifest> newManifest) {
  spdlog::info("Setting a new manifest as current");
  try {
    engine::files::WriteAtomically(CDNUtils::LocalManifestPath(), WriteManifest(*newManifest));
  } catch (const std::exception& error) {
    spdlog::error("Can't save new manifest");
    spdlog::error("{}", error.what());
    return false;
  }
  _current = std::move(newManifest);
  return true;
}

bool ChapterLoader::TryMergeChaptersWithCDN(std::shared_ptr<Manifest> newManifest,
                                            const core::LoadingArgs& loadingArgs) {
  spdlog::info("Merging a new manifest from CDN into current. Chapters from {} to {}",
               loadingArgs.StartChapterId, loadingArgs.EndChapterId);
  Manifest& current = CurrentManifest();
  std::vector<Chapter> merged;
  for (const Chapter& fresh : newManifest->Chapters) {
    const Chapter* kept = current.FindChapter(fresh.Number);
    // The current entry already holds every item that the update routine installed, item by
    // item; the delivery network's entry would also mark the items it did not fetch as current.
    merged.push_back(kept ? *kept : fresh);
  }
  newManifest->Chapters = std::move(merged);
  return TrySetManifestAsCurrent(std::move(newManifest));
}

bool ChapterLoader::TryMergeChaptersWithPreload(std::shared_ptr<Manifest> newManifest) {
  spdlog::info("Merging a new manifest into current");
  std::vector<Chapter> merged;
  for (const Chapter& chapter : CurrentManifest().Chapters) {
    if (!newManifest->FindChapter(chapter.Number)) merged.push_back(chapter);
  }
  merged.insert(merged.end(), newManifest->Chapters.begin(), newManifest->Chapters.end());
  newManifest->Chapters = std::move(merged);
  // The packed copy may be of an older generation than what the network gave since; taking its
  // number would make the next network pass wipe everything again, at every start.
  newManifest->GeneralVersion =
      std::max(newManifest->GeneralVersion, CurrentManifest().GeneralVersion);
  return TrySetManifestAsCurrent(std::move(newManifest));
}

}  // namespace player_data

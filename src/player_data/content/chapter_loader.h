#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/dialogs/loading_popup.h"
#include "engine/json_fwd.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/economy/economy_source.h"
#include "player_data/content/content_installer.h"
#include "player_data/content/manifest.h"

namespace level {
class LevelModel;
class PVPLevelModel;
struct ChapterEconomyData;
}  // namespace level

namespace player_data {

class IUpdateReceiver;

/// Content that a caller asked for and that is not installed.
class ChapterLoadingException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How a content check ended.
struct ContentLoadResult {
  enum class LoadResult : std::int32_t { Success = 0, Error = 1 };
  enum class ErrorReason : std::int32_t {
    Unknown = 0,
    NoInternet = 1,
    WrongAppVersion = 2,
    DownloadError = 3,
    NoContentLoaded = 4,
  };
  LoadResult Result = LoadResult::Success;
  ErrorReason Reason = ErrorReason::Unknown;

  bool operator==(const ContentLoadResult&) const = default;
};

/// The reading side of the content store, used by the whole game: the current manifest, which
/// chapters are listed and installed, a chapter's page, background, economy and comics, the
/// level files, and the global economy files, each parsed once until the cache is cleared. Its
/// check passes fetch content and rewrite the current manifest.
class ChapterLoader : public level::IEconomySource, public engine::Owner {
 public:
  /// `hasNetwork` answers whether the device has any route to the network.
  explicit ChapterLoader(std::function<bool()> hasNetwork = nullptr);
  ~ChapterLoader() override { EndOwned(); }

  /// The manifest held now; on first use read from the local manifest, or a new empty one.
  Manifest& CurrentManifest();
  std::shared_ptr<Manifest> CurrentManifestPtr();
  IContentInstaller& Installer() { return *_installer; }

  /// The last chapter that the update routine worked through (-1: none yet).
  std::int32_t LastUpdatedChapterIndex = -1;
  /// The required app version of the manifest fetched last.
  std::optional<std::string> StoreAppVersion;
  /// The chapter whose levels are read when none is named.
  std::int32_t CurrentMapChapter = 0;

  bool ChapterExists(std::int32_t id);
  bool ChapterIsInstalled(std::int32_t chapterId);
  /// True when start is above end.
  bool ChaptersRangeIsInstalled(std::int32_t startChapterId, std::int32_t endChapterId);
  /// The player has gone past the opened chapter's last level and the next one is not installed.
  bool IsNextChapterNeeded(std::int32_t lastOpenedChapter, std::int32_t lastPassedLevel);

  /// The page asset of an installed chapter; null (and an error logged) when it is missing.
  std::shared_ptr<const engine::json::Json> GetChapterPage(std::int32_t chapterId);
  /// The number of levels that a page places.
  static int PageLevelCount(const engine::json::Json& page);
  /// Throws ChapterLoadingException "No background view with id N" when missing.
  std::shared_ptr<const engine::json::Json> GetLevelBackgroundView(std::int32_t chapterId);
  /// Read anew on each call; throws when missing ("No economy for chapter N").
  std::shared_ptr<level::ChapterEconomyData> GetChapterEconomy(std::int32_t chapterId);
  /// Throws when missing ("No comics for chapter N").
  std::shared_ptr<const engine::json::Json> GetChapterComicsData(std::int32_t chapterId);

  /// A level of the named chapter (or of CurrentMapChapter, which it then becomes). Throws
  /// ChapterLoadingException "No installed level id: N." when the chapter holds none.
  std::unique_ptr<level::LevelModel> GetLevelModel(std::int32_t levelId,
                                                   std::optional<std::int32_t> chapterId = {});
  /// A PVP level built into the app, never from the content store.
  std::unique_ptr<level::PVPLevelModel> GetPVPLevelModel(const std::string& levelConfigName);

  /// The record of the economy type from its file, parsed once until ClearCachedConfigs; null
  /// while the file is missing. A type that is not a content type throws std::invalid_argument.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(
      std::string_view typeName) override;
  void ClearCachedConfigs() { _economyCache.clear(); }
  /// Parses an economy file's text as the record of the type: none for the document null;
  /// malformed text, or a member of the wrong type, throws.
  static std::shared_ptr<level::AbstractEconomy> GetDataObject(std::string_view typeName,
                                                               std::string_view jsonData);

  // The check passes.

  /// One pass from the packed copy or the network, by `UsePreload`.
  engine::Task<ContentLoadResult> LoadChapters(IUpdateReceiver* updateReceiver,
                                               core::LoadingArgs loadingArgs);
  /// Writes the manifest as the local one and holds it; false (the old one kept) when the file
  /// cannot be written.
  bool TrySetManifestAsCurrent(std::shared_ptr<Manifest> newManifest);
  /// Keeps the current entries of chapters outside the range and of what was not fetched.
  bool TryMergeChaptersWithCDN(std::shared_ptr<Manifest> newManifest,
                               const core::LoadingArgs& loadingArgs);
  bool TryMergeChaptersWithPreload(std::shared_ptr<Manifest> newManifest);

 private:
  std::function<bool()> _hasNetwork;
  std::shared_ptr<Manifest> _current;
  std::shared_ptr<IContentInstaller> _installer = std::make_shared<ContentInstaller>();
  std::map<std::string, std::shared_ptr<const level::AbstractEconomy>, std::less<>> _economyCache;
};

std::string_view LoadResultName(ContentLoadResult::LoadResult result);
std::string_view ErrorReasonName(ContentLoadResult::ErrorReason reason);

}  // namespace player_data

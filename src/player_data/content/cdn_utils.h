#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "player_data/content/content_types.h"

namespace player_data {

/// Names, folders and versions of the local content store, which lies in the persistent data
/// folder: "LocalManifest.json", the global economy files, and "Chapters/<number>/" per chapter.
class CDNUtils {
 public:
  static constexpr std::string_view ChaptersDirectoryName = "Chapters";
  static constexpr std::string_view LevelName = "Level";
  static constexpr std::string_view LevelNameMask = "Level*.json";
  static constexpr std::string_view ManifestName = "LocalManifest";
  static constexpr std::string_view PreloadedManifestName = "PreloadedManifest";
  static constexpr std::string_view ManifestExtension = "json";
  static constexpr std::string_view PreloadedArchiveName = "Preloaded";
  static constexpr std::string_view CdnDirectoryName = "CDN";
  static constexpr std::string_view ChapterPageName = "ChapterPage";
  static constexpr std::string_view ChapterBackgroundName = "Background";
  static constexpr std::string_view ChapterComicsName = "ChapterComics";
  static constexpr std::string_view FileNameChapterEconomy = "ChapterEconomy";
  static constexpr std::string_view DownloadPostfix = ".dl";

  /// Whether appVersion is not below requiredVersion; pieces split at "." and ",", a missing or
  /// empty piece counts as 0. A piece that is not a number throws std::invalid_argument.
  static bool IsSuitableVersion(std::string_view appVersion, std::string_view requiredVersion);
  /// Whether appVersion is strictly above requiredVersion.
  static bool IsBiggerVersion(std::string_view appVersion, std::string_view requiredVersion);

  /// The extension without its dot; "Can't find <type>" (std::invalid_argument) for a type
  /// without files.
  static std::string GetExtensionByContentType(CDNContentType type);
  static PlatformType GetCurrentPlatform() { return PlatformType::Android; }

  /// Level file recognition: the path holds "Level"; the number in the file name before any "_";
  /// the path holds "Level" and the id in six digits and that number is the id.
  static bool IsLevel(std::string_view filePath);
  static std::int32_t GetNumberFromFilePath(std::string_view filePath);
  static bool IsAppropriateLevel(std::string_view path, std::int32_t levelId);
  /// The digits after the last "_" of a name (0 when there is none or they do not parse).
  static std::int32_t GetVersionFromFileName(std::string_view fileName);

  /// A name that outside data gives and that becomes one path component: not empty, not "." or
  /// "..", without separators or NUL. Only such names become files.
  static bool IsSafeFileName(std::string_view name);

  static std::filesystem::path PersistentDataPath();
  static std::filesystem::path GetChaptersRootPath();
  static std::filesystem::path GetChapterPath(std::int32_t chapterNumber);
  /// Where an item is installed (or downloaded to, with `temp`): the persistent data folder for
  /// the global economy types, else the chapter's folder. An unsafe name throws
  /// std::invalid_argument.
  static std::filesystem::path GetContentFilePath(std::int32_t chapterNumber, std::string_view name,
                                                  CDNContentType type, bool temp);
  /// "LocalManifest.json" in the persistent data folder.
  static std::filesystem::path LocalManifestPath();
};

}  // namespace player_data

#pragma once

#include <memory>

#include "player_data/content/content_stream.h"
#include "player_data/content/manifest.h"

namespace player_data {

/// The one writer of the local content store. Nothing installed is touched until a new copy is
/// complete on the disk: files are written aside and renamed over the old ones, and a level
/// archive is unpacked into a folder of its own first.
class IContentInstaller {
 public:
  virtual ~IContentInstaller() = default;
  /// The item's temporary file, created or truncated (its folder made when missing).
  virtual std::unique_ptr<IWriteStream> GetInstallationStream(
      const DownloadableContentData& item) = 0;
  /// Installs a finished temporary file. A level archive replaces every level file of the
  /// chapter; any other item its one file. Throws, leaving what was installed, when the new copy
  /// cannot be put in place (a damaged archive, an entry that is not a plain file name, no space).
  virtual void ProcessDownloadedContent(const DownloadableContentData& item) = 0;
  /// For levels: some level file lies in the chapter folder; else the item's file exists.
  virtual bool IsContentInstalled(const DownloadableContentData* item) = 0;
  /// All five items of the chapter are installed.
  virtual bool IsChapterContentInstalled(const Chapter* chapter) = 0;
  /// Removes every chapter and the global economy file.
  virtual void CleanupAllData() = 0;
};

class ContentInstaller : public IContentInstaller {
 public:
  std::unique_ptr<IWriteStream> GetInstallationStream(const DownloadableContentData& item) override;
  void ProcessDownloadedContent(const DownloadableContentData& item) override;
  bool IsContentInstalled(const DownloadableContentData* item) override;
  bool IsChapterContentInstalled(const Chapter* chapter) override;
  void CleanupAllData() override;

  /// Unpacks the chapter's downloaded level archive in place of its level files.
  static void UnzipLevels(std::int32_t chapterNumber, std::string_view name);
};

}  // namespace player_data

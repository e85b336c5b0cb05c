#include "player_data/content/content_installer.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <zip.h>

#include <fmt/format.h>
#include <set>
#include <stdexcept>

#include "engine/files.h"
#include "engine/strings.h"
#include "player_data/content/cdn_utils.h"

namespace player_data {
namespace {

/// The folder that a level archive is unpacked into before its files replace the installed ones.
constexpr std::string_view kUnpackFolder = ".unpacking";
constexpr std::size_t kCopyBlock = 1 << 16;

/// A name that "Level*.json" matches.
bool MatchesLevelMask(const std::string& name) {
  constexpr std::string_view kSuffix = ".json";
  if (name.size() < CDNUtils::LevelName.size() + kSuffix.size()) return false;
  return engine::EqualsIgnoreCase(std::string_view(name).substr(0, CDNUtils::LevelName.size()),
                                  CDNUtils::LevelName) &&
         engine::EqualsIgnoreCase(std::string_view(name).substr(name.size() - kSuffix.size()),
                                  kSuffix);
}

std::vector<std::filesystem::path> LevelFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && MatchesLevelMask(entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  return files;
}

class Archive {
 public:
  explicit Archive(const std::filesystem::path& path) {
    int error = 0;
    _zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!_zip) {
      zip_error_t reason;
      zip_error_init_with_code(&reason, error);
      const std::string message = zip_error_strerror(&reason);
      zip_error_fini(&reason);
      throw engine::files::FileError("Cannot open archive " + path.string() + ": " + message);
    }
  }
  ~Archive() {
    if (_zip) zip_discard(_zip);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  zip_t* Get() const { return _zip; }

 private:
  zip_t* _zip = nullptr;
};

/// Every entry must be a plain file at the top level: a path, a parent step, an absolute name or
/// a link could put a file outside the chapter's folder.
void CheckEntry(zip_t* zip, zip_uint64_t index, const std::string& name) {
  if (!CDNUtils::IsSafeFileName(name)) {
    throw std::runtime_error("Archive entry is not a plain file name: " + name);
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX) {
    const unsigned mode = (attributes >> 16) & S_IFMT;
    if (mode != 0 && mode != S_IFREG) {
      throw std::runtime_error("Archive entry is not a plain file: " + name);
    }
  }
}

void ExtractEntry(zip_t* zip, zip_uint64_t index, const std::filesystem::path& target) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) {
    throw engine::files::FileError("Cannot read archive entry " + target.filename().string() +
                                   ": " + zip_strerror(zip));
  }
  try {
    FileWriteStream out(target);
    std::string buffer(kCopyBlock, '\0');
    for (;;) {
      const zip_int64_t read = zip_fread(file, buffer.data(), buffer.size());
      if (read < 0) {
        throw engine::files::FileError("Damaged archive entry " + target.filename().string() +
                                       ": " + zip_file_strerror(file));
      }
      if (read == 0) break;
      out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
    }
    out.Flush();
    out.Close();
  } catch (...) {
    zip_fclose(file);
    throw;
  }
  zip_fclose(file);
}

}  // namespace

std::unique_ptr<IWriteStream> ContentInstaller::GetInstallationStream(
    const DownloadableContentData& item) {
  const auto path = CDNUtils::GetContentFilePath(item.ChapterId, item.Name, item.Type, true);
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
  spdlog::info("<b>[{}]</b> Temporary download path:\r\n{}", ContentTypeName(item.Type),
               path.string());
  return std::make_unique<FileWriteStream>(path);
}

void ContentInstaller::UnzipLevels(std::int32_t chapterNumber, std::string_view name) {
  const auto archivePath =
      CDNUtils::GetContentFilePath(chapterNumber, name, CDNContentType::Levels, true);
  const auto chapterFolder = CDNUtils::GetChapterPath(chapterNumber);
  const auto staging = chapterFolder / kUnpackFolder;
  std::filesystem::remove_all(staging);
  std::set<std::string> names;
  try {
    Archive archive(archivePath);
    const zip_int64_t count = zip_get_num_entries(archive.Get(), 0);
    std::vector<std::pair<zip_uint64_t, std::string>> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
      const auto index = static_cast<zip_uint64_t>(i);
      const char* entryName = zip_get_name(archive.Get(), index, ZIP_FL_ENC_GUESS);
      if (!entryName) throw std::runtime_error("Archive entry without a name");
      CheckEntry(archive.Get(), index, entryName);
      if (!names.insert(entryName).second) {
        throw std::runtime_error(std::string("Archive entry given twice: ") + entryName);
      }
      entries.emplace_back(index, entryName);
    }
    if (std::none_of(names.begin(), names.end(), MatchesLevelMask)) {
      throw std::runtime_error("Archive holds no level files: " + archivePath.string());
    }
    std::filesystem::create_directories(staging);
    for (const auto& [index, entryName] : entries) {
      ExtractEntry(archive.Get(), index, staging / entryName);
    }
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    throw;
  }
  // Every new file is whole on the disk: each now replaces its old copy in one rename, and the
  // levels that the new archive no longer holds go last.
  for (const std::string& entryName : names) {
    std::filesystem::rename(staging / entryName, chapterFolder / entryName);
  }
  for (const auto& old : LevelFilesIn(chapterFolder)) {
    if (!names.contains(old.filename().string())) std::filesystem::remove(old);
  }
  std::filesystem::remove_all(staging);
  engine::files::Remove(archivePath);
  spdlog::info("<b>[Levels]</b> Unzipped into:\r\n{}", archivePath.string());
}

void ContentInstaller::ProcessDownloadedContent(const DownloadableContentData& item) {
  if (item.Type == CDNContentType::Levels) {
    UnzipLevels(item.ChapterId, item.Name);
    return;
  }
  const auto final = CDNUtils::GetContentFilePath(item.ChapterId, item.Name, item.Type, false);
  const auto temporary = CDNUtils::GetContentFilePath(item.ChapterId, item.Name, item.Type, true);
  spdlog::info("<b>[{}]</b> Moving downloaded data:\r\nFrom: {}\r\nTo: {}",
               ContentTypeName(item.Type), temporary.string(), final.string());
  // The rename replaces the old file in one step; it is never deleted first. A kept copy of an
  // older write would bring the old content back at the next read: it goes.
  std::filesystem::rename(temporary, final);
  std::error_code ignored;
  std::filesystem::remove(engine::files::KeptCopyPath(final), ignored);
}

bool ContentInstaller::IsContentInstalled(const DownloadableContentData* item) {
  if (!item) return false;
  if (item->Type == CDNContentType::Levels) {
    return !LevelFilesIn(CDNUtils::GetChapterPath(item->ChapterId)).empty();
  }
  if (!CDNUtils::IsSafeFileName(item->Name)) return false;
  std::error_code error;
  return std::filesystem::exists(
      CDNUtils::GetContentFilePath(item->ChapterId, item->Name, item->Type, false), error);
}

bool ContentInstaller::IsChapterContentInstalled(const Chapter* chapter) {
  if (!chapter) return false;
  for (const ContentItemPtr* item : {&chapter->Background, &chapter->Economy, &chapter->Map,
                                     &chapter->Level, &chapter->Comics}) {
    if (!IsContentInstalled(item->get())) return false;
  }
  return true;
}

void ContentInstaller::CleanupAllData() {
  std::filesystem::remove_all(CDNUtils::GetChaptersRootPath());
  engine::files::Remove(
      CDNUtils::GetContentFilePath(0, "GlobalEconomy", CDNContentType::GlobalEconomy, false));
  spdlog::info("<color=yellow><b>All chapters have been removed</b></color>");
}

}  // namespace player_data

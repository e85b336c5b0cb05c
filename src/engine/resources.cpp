/*
 * Finds and reads resources by path, in bundles and in a root folder. ResourceBundle::Open decides
 * whether a folder or a zip archive serves a bundle, and Resources asks its bundles before it
 * turns to FindFile for the root. Lookups pass IsResourcePath before a path is joined to a folder
 * or sought in an archive. What is not there comes back as an empty optional; a zip entry that is
 * there but cannot be read throws.
 */
#include "engine/resources.h"

#include <zip.h>

#include <algorithm>

#include "engine/files.h"
#include "engine/missing_assets.h"

namespace engine {
namespace {

// Keeps no index: each call asks the disk, so files added or removed while the bundle is loaded
// are noticed.
class FolderBundle final : public ResourceBundle {
 public:
  FolderBundle(std::string name, std::filesystem::path folder)
      : ResourceBundle(std::move(name)), _folder(std::move(folder)) {}

  bool Contains(std::string_view path) const override {
    // With an error code, a failing file system makes the answer false instead of throwing.
    std::error_code error;
    return IsResourcePath(path) && std::filesystem::is_regular_file(_folder / path, error);
  }
  std::optional<std::string> LoadBytes(std::string_view path) const override {
    if (!Contains(path)) return std::nullopt;
    return files::Read(_folder / path);
  }
  std::vector<std::string> Paths() const override {
    std::vector<std::string> paths;
    std::error_code error;
    // A folder that cannot be opened yields the end iterator at once, hence an empty list; an
    // error on the way ends the walk with the paths found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(_folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      if (it->is_regular_file()) {
        paths.push_back(std::filesystem::relative(it->path(), _folder).generic_string());
      }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

 private:
  std::filesystem::path _folder;
};

// Owns the archive handle that ResourceBundle::Open hands it and keeps it open for the bundle's
// whole life.
class ZipBundle final : public ResourceBundle {
 public:
  ZipBundle(std::string name, zip_t* archive, std::filesystem::path file)
      : ResourceBundle(std::move(name)), _archive(archive), _file(std::move(file)) {}
  ~ZipBundle() override { zip_discard(_archive); }

  bool Contains(std::string_view path) const override { return Locate(path) >= 0; }

  std::optional<std::string> LoadBytes(std::string_view path) const override {
    const zip_int64_t index = Locate(path);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The buffer is sized from the entry's size, so it must be known; libzip marks in `valid`
    // which fields it filled in.
    if (zip_stat_index(_archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
      throw files::FileError("Cannot read " + std::string(path) + " in " + _file.string());
    }
    zip_file_t* file = zip_fopen_index(_archive, index, 0);
    if (!file) throw files::FileError("Cannot open " + std::string(path) + " in " + _file.string());
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    // Closed before the result is judged, so that the throw below leaks no handle.
    zip_fclose(file);
    // A failure is negative and is tested before the cast, which would turn it into a huge number.
    // A short read counts as a failure too.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
      throw files::FileError("Cannot read " + std::string(path) + " in " + _file.string());
    }
    return bytes;
  }

  std::vector<std::string> Paths() const override {
    std::vector<std::string> paths;
    const zip_int64_t count = zip_get_num_entries(_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(_archive, i, 0);
      // Directory entries end in '/', which leaves an empty last segment, so they drop out here,
      // as do names that Locate would refuse.
      if (name && IsResourcePath(name)) paths.emplace_back(name);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

 private:
  // The entry's index, or -1 both for an unfit path and for no such entry. The copy to a string
  // supplies the closing NUL that a string_view need not have.
  zip_int64_t Locate(std::string_view path) const {
    if (!IsResourcePath(path)) return -1;
    return zip_name_locate(_archive, std::string(path).c_str(), 0);
  }

  zip_t* _archive;
  std::filesystem::path _file;
};

std::optional<std::string> StripByteOrderMark(std::optional<std::string> text) {
  if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  return text;
}

}  // namespace

bool IsResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  // `<=` lets a trailing slash be caught: in "a/" the second round starts at 2, the path's size,
  // and finds an empty segment. For "a/b" start goes 0, 2, 4 and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (c == '\\' || c == ':' || c == '\0') return false;
    }
    start = end + 1;
  }
  return true;
}

std::unique_ptr<ResourceBundle> ResourceBundle::Open(const std::filesystem::path& path) {
  std::error_code error;
  // "packs/winter.zip" is named "winter"; UnloadBundle goes by this name.
  const std::string name = path.stem().string();
  if (std::filesystem::is_directory(path, error)) {
    return std::make_unique<FolderBundle>(name, path);
  }
  int code = 0;
  // Whatever is not a folder ends up here, so a missing file is reported with libzip's reason.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    const std::string reason = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    throw files::FileError("Cannot open the bundle " + path.string() + ": " + reason);
  }
  return std::make_unique<ZipBundle>(name, archive, path);
}

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

Resources::~Resources() = default;

Resources& Resources::Current() {
  Resources* latest = Latest();
  return latest ? *latest : StandIn(std::filesystem::path());
}

ResourceBundle& Resources::LoadBundle(const std::filesystem::path& path) {
  // Opened before the old bundle goes: if this throws, the bundle of the same name stays loaded.
  std::unique_ptr<ResourceBundle> bundle = ResourceBundle::Open(path);
  UnloadBundle(bundle->Name());
  _bundles.push_back(std::move(bundle));
  // The reference holds until the bundle is unloaded; a growing vector moves the pointers, not the
  // bundles.
  return *_bundles.back();
}

bool Resources::UnloadBundle(std::string_view name) {
  const auto it = std::find_if(_bundles.begin(), _bundles.end(),
                               [&](const auto& bundle) { return bundle->Name() == name; });
  if (it == _bundles.end()) return false;
  _bundles.erase(it);
  return true;
}

std::optional<std::filesystem::path> Resources::FindFile(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  // An empty root would make the path relative to the working directory, so it finds nothing.
  if (!IsResourcePath(path) || _root.empty()) return std::nullopt;
  std::error_code error;
  for (std::string_view extension : extensions) {
    std::filesystem::path file = _root / path;
    // Appends rather than replaces: "duel.v2" with ".json" becomes "duel.v2.json".
    file += extension;
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view path,
                       std::initializer_list<std::string_view> extensions) const {
  if (!IsResourcePath(path)) return false;
  for (std::string_view extension : extensions) {
    const std::string full = std::string(path) + std::string(extension);
    for (const auto& bundle : _bundles) {
      if (bundle->Contains(full)) return true;
    }
  }
  return FindFile(path, extensions).has_value();
}

std::optional<std::string> Resources::TryLoadBytes(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  if (!IsResourcePath(path)) return std::nullopt;
  // Extensions go before bundles: with {".json", ".txt"} every bundle is asked for the .json
  // before one is asked for the .txt. The folder comes after both, so a bundle's .txt wins over
  // the folder's .json.
  for (std::string_view extension : extensions) {
    const std::string full = std::string(path) + std::string(extension);
    for (auto it = _bundles.rbegin(); it != _bundles.rend(); ++it) {
      if (auto bytes = (*it)->LoadBytes(full)) return bytes;
    }
  }
  if (auto file = FindFile(path, extensions)) return files::Read(*file);
  return std::nullopt;
}

std::optional<std::string> Resources::LoadBytes(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  auto bytes = TryLoadBytes(path, extensions);
  // An unfit path is not repeated in the report; a fixed text stands for it.
  if (!bytes) ReportMissingAsset("resource", IsResourcePath(path) ? path : "(not a resource path)");
  return bytes;
}

std::optional<std::string> Resources::LoadText(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
  return StripByteOrderMark(LoadBytes(path, extensions));
}

std::filesystem::path ContentBesideExecutable() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Two steps up drop the program's name and its folder: "/opt/game/bin/app" gives
  // "/opt/game/content".
  return error ? std::filesystem::path() : self.parent_path().parent_path() / "content";
}

}  // namespace engine

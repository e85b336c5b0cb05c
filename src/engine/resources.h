#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/latest_instance.h"

namespace engine {

/// True for a plain resource path: relative, segments joined by '/', none empty, "." or "..", and
/// no backslash, colon or NUL ("sounds/click_1", "PVPLevels/duel_01"). Paths from outside data are
/// checked with this before they reach the disk.
bool IsResourcePath(std::string_view path);

/// Resources that are loaded and unloaded together: a folder, or a zip archive.
class ResourceBundle {
 public:
  /// Opens a folder or a zip file. Throws files::FileError when it cannot be opened.
  static std::unique_ptr<ResourceBundle> Open(const std::filesystem::path& path);
  virtual ~ResourceBundle() = default;

  /// The file or folder name without extension.
  const std::string& Name() const { return _name; }
  /// `path` is a resource path with its extension.
  virtual bool Contains(std::string_view path) const = 0;
  /// The content, or nothing when the bundle has no such resource. Throws files::FileError when
  /// it is there but cannot be read.
  virtual std::optional<std::string> LoadBytes(std::string_view path) const = 0;
  /// Every resource path in the bundle.
  virtual std::vector<std::string> Paths() const = 0;

 protected:
  explicit ResourceBundle(std::string name) : _name(std::move(name)) {}

 private:
  std::string _name;
};

/// The content folder that the build lays beside the programs: `bin/../content`; empty when the
/// program's own path cannot be read.
std::filesystem::path ContentBesideExecutable();

/// Resources by path: the built-in folder of the game's content, and bundles loaded on top of it.
///
///   auto text = Resources::Current().LoadText("PVPLevels/duel_01", {".json"});
///
/// A path is looked up with each of the extensions given, in order, first in the bundles (the
/// last loaded first) and then in the folder. A path that is not a plain resource path, or that
/// nothing holds, is reported once as a missing asset (the Try forms only answer).
class Resources : public LatestInstance<Resources> {
 public:
  explicit Resources(std::filesystem::path root);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  /// The resources in use: the last made that still exist, or an empty set.
  static Resources& Current();

  const std::filesystem::path& Root() const { return _root; }

  /// Loads a bundle from a folder or zip file; a bundle of the same name is unloaded first.
  /// Throws files::FileError.
  ResourceBundle& LoadBundle(const std::filesystem::path& path);
  /// Unloads a bundle with everything read from it; false when none has that name.
  bool UnloadBundle(std::string_view name);

  bool Exists(std::string_view path,
              std::initializer_list<std::string_view> extensions = {""}) const;
  std::optional<std::string> LoadBytes(std::string_view path,
                                       std::initializer_list<std::string_view> extensions = {
                                           ""}) const;
  /// As LoadBytes, without a leading UTF-8 byte-order mark.
  std::optional<std::string> LoadText(std::string_view path,
                                      std::initializer_list<std::string_view> extensions = {
                                          ""}) const;
  std::optional<std::string> TryLoadBytes(std::string_view path,
                                          std::initializer_list<std::string_view> extensions = {
                                              ""}) const;
  /// The file of a resource in the built-in folder, for loaders that want a file name; bundles
  /// are not searched.
  std::optional<std::filesystem::path> FindFile(
      std::string_view path, std::initializer_list<std::string_view> extensions = {""}) const;

 private:
  std::filesystem::path _root;
  std::vector<std::unique_ptr<ResourceBundle>> _bundles;
};

}  // namespace engine

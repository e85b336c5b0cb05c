/*
 * Holds text preferences in a map in memory and writes them to disk only when Save is called. The
 * constructor fills the map from the JSON file, the accessors work on it under one mutex, and Save
 * hands the whole map as text to WriteFileAtomically. Changes that no Save follows are lost with
 * the object.
 */
#include "platform/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

namespace platform {

void WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode) {
  const std::string aside = path + ".tmp";
  // The side file sits next to the target, so the rename stays within one file system. The umask
  // can narrow the mode given to open, and an older side file keeps its own, so fchmod sets it
  // again.
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) throw std::runtime_error("Cannot write " + aside + ": " + std::strerror(errno));
  ::fchmod(fd, mode);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Copied first, because close and unlink may change errno.
      const std::string error = std::strerror(errno);
      ::close(fd);
      ::unlink(aside.c_str());
      throw std::runtime_error("Cannot write " + aside + ": " + error);
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(aside.c_str());
    throw std::runtime_error("Cannot flush " + aside);
  }
  if (::rename(aside.c_str(), path.c_str()) != 0) {
    const std::string error = std::strerror(errno);
    ::unlink(aside.c_str());
    throw std::runtime_error("Cannot replace " + path + ": " + error);
  }
}

PreferencesFile::PreferencesFile(std::string path) : _path(std::move(path)) {
  std::ifstream file(_path);
  if (!file) return;
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions off, a parse error gives a discarded value, which is no object; an empty file
  // therefore takes the same path as a damaged one.
  const nlohmann::json values = nlohmann::json::parse(text.str(), nullptr, false);
  if (!values.is_object()) {
    // Kept for a look later; never overwritten by the next save.
    std::error_code ignored;
    std::filesystem::rename(_path, _path + ".unreadable", ignored);
    spdlog::warn("The preferences could not be read and were set aside");
    return;
  }
  for (const auto& [key, value] : values.items()) {
    // Values of other types are skipped, so the next Save drops them from the file.
    if (value.is_string()) _values[key] = value.get<std::string>();
  }
}

bool PreferencesFile::HasKey(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return _values.contains(key);
}

std::optional<std::string> PreferencesFile::GetString(const std::string& key) const {
  std::lock_guard lock(_mutex);
  auto found = _values.find(key);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

void PreferencesFile::SetString(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _values[key] = std::move(value);
}

void PreferencesFile::DeleteKey(const std::string& key) {
  std::lock_guard lock(_mutex);
  _values.erase(key);
}

void PreferencesFile::Save() {
  std::string text;
  {
    // The lock covers only the copy to text, so readers and writers do not wait for the disk.
    std::lock_guard lock(_mutex);
    text = nlohmann::json(_values).dump(1);
  }
  WriteFileAtomically(_path, text);
}

}  // namespace platform

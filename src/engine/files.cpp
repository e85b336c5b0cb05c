#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::files {
namespace {

std::atomic<unsigned> gTemporaryCounter = 0;

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& path, int error) {
  throw FileError(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;  // not every file system lets a folder be opened; the rename stands
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> Read(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("Cannot open", path, errno);
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) Fail("Cannot read", path, errno);
  return std::move(content).str();
}

void WriteAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code folderError;
  if (!folder.empty()) std::filesystem::create_directories(folder, folderError);
  if (folderError) Fail("Cannot create the folder of", path, folderError.value());

  std::filesystem::path aside = path;
  aside += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++gTemporaryCounter);
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("Cannot create", aside, errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(aside.c_str());
      Fail("Cannot write", aside, error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlink(aside.c_str());
    Fail("Cannot flush", aside, error);
  }
  if (::rename(aside.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(aside.c_str());
    Fail("Cannot replace", path, error);
  }
  SyncFolder(folder);
}

std::filesystem::path SetAside(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return {};
  std::filesystem::path kept = path;
  kept += ".unreadable";
  for (int n = 2; std::filesystem::exists(kept, error); ++n) {
    kept = path;
    kept += ".unreadable-" + std::to_string(n);
  }
  if (::rename(path.c_str(), kept.c_str()) != 0) Fail("Cannot set aside", path, errno);
  return kept;
}

void Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) Fail("Cannot remove", path, error.value());
}

}  // namespace engine::files

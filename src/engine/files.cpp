#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open", path, errno);
  // Read into the size the file has, so that the text has no spare room: some readers keep it
  // (a long sound's encoded file stays while it plays), and a stream grown by doubling would
  // leave up to as much again unused.
  struct stat info{};
  std::string content(
      ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0,
      '\0');
  std::size_t filled = 0;
  char more[16 * 1024];
  while (true) {
    // Past the size told (a file that grew, or one that tells none), the rest comes in pieces.
    const bool inPlace = filled < content.size();
    char* into = inPlace ? content.data() + filled : more;
    const std::size_t room = inPlace ? content.size() - filled : sizeof more;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int why = errno;
      ::close(fd);
      Fail("Cannot read", path, why);
    }
    if (n == 0) break;
    if (!inPlace) content.append(more, static_cast<std::size_t>(n));
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  content.resize(filled);
  if (content.capacity() > filled + filled / 8) content.shrink_to_fit();
  return content;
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

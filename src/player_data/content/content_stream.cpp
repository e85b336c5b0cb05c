/*
 * Puts a download's bytes into a file through a POSIX descriptor, turning failed opens, writes,
 * syncs and rewinds into FileError with the errno text. A negative `_fd` means closed, and each
 * operation tests it first.
 */
#include "player_data/content/content_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/files.h"

namespace player_data {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
  throw engine::files::FileError(std::string(what) + " " + path.string() + ": " +
                                 std::strerror(errno));
}

}  // namespace

FileWriteStream::FileWriteStream(std::filesystem::path path) : _path(std::move(path)) {
  _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (_fd < 0) Fail("Cannot open", _path);
}

FileWriteStream::~FileWriteStream() { Close(); }

void FileWriteStream::Write(std::string_view bytes) {
  if (_fd < 0) throw engine::files::FileError("Write after close: " + _path.string());
  while (!bytes.empty()) {
    // The system may accept fewer bytes than offered: if 6 of 10 are taken, the next pass offers
    // the remaining 4.
    const ssize_t written = ::write(_fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail("Cannot write", _path);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void FileWriteStream::Flush() {
  if (_fd >= 0 && ::fsync(_fd) != 0) Fail("Cannot flush", _path);
}

void FileWriteStream::Rewind() {
  if (_fd < 0) throw engine::files::FileError("Rewind after close: " + _path.string());
  // Truncating does not move the file offset; without the seek the next write would leave a gap of
  // zero bytes.
  if (::ftruncate(_fd, 0) != 0 || ::lseek(_fd, 0, SEEK_SET) != 0) Fail("Cannot rewind", _path);
}

void FileWriteStream::Close() {
  if (_fd < 0) return;
  ::close(_fd);
  _fd = -1;
}

}  // namespace player_data

#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <spdlog/spdlog.h>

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

/// The first line of a kept copy, before the bytes of the file: a check of those bytes, and the
/// check of the write before them (how to tell a file left one write behind from a damaged one).
constexpr std::string_view kCopyMark = "tarnwick kept copy";
constexpr std::size_t kCopyHeaderMost = 128;

struct CopyHeader {
  std::uint32_t Check = 0;
  std::size_t Size = 0;
  std::optional<std::uint32_t> Previous;
  std::size_t BodyStart = 0;
};

std::uint32_t CheckOf(std::string_view bytes) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt: long files go in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

std::string HeaderText(std::string_view bytes, std::optional<std::uint32_t> previous) {
  char line[kCopyHeaderMost];
  const int n = previous
                    ? std::snprintf(line, sizeof line, "%s crc32=%08x size=%zu previous=%08x\n",
                                    kCopyMark.data(), CheckOf(bytes), bytes.size(), *previous)
                    : std::snprintf(line, sizeof line, "%s crc32=%08x size=%zu previous=none\n",
                                    kCopyMark.data(), CheckOf(bytes), bytes.size());
  return std::string(line, static_cast<std::size_t>(n));
}

/// The value after "NAME=" in the header line, or nothing.
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
  const std::string key = " " + std::string(name) + "=";
  const auto at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const auto from = at + key.size();
  const auto to = line.find(' ', from);
  return line.substr(from, to == std::string_view::npos ? line.size() - from : to - from);
}

template <class T>
std::optional<T> Number(std::optional<std::string_view> text, int base) {
  if (!text || text->empty()) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value, base);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

/// The header of a kept copy's text, or nothing when the text does not start with one.
std::optional<CopyHeader> ParseHeader(std::string_view text) {
  const auto end = text.substr(0, kCopyHeaderMost).find('\n');
  if (end == std::string_view::npos || !text.starts_with(kCopyMark)) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  const auto check = Number<std::uint32_t>(Field(line, "crc32"), 16);
  const auto size = Number<std::size_t>(Field(line, "size"), 10);
  const auto previous = Field(line, "previous");
  if (!check || !size || !previous) return std::nullopt;
  CopyHeader header{.Check = *check, .Size = *size, .BodyStart = end + 1};
  if (*previous != "none") {
    header.Previous = Number<std::uint32_t>(previous, 16);
    if (!header.Previous) return std::nullopt;
  }
  return header;
}

/// The bytes of a kept copy whose check holds, or nothing.
std::optional<std::string> CheckedBody(std::string text) {
  const auto header = ParseHeader(text);
  if (!header || text.size() - header->BodyStart != header->Size) return std::nullopt;
  text.erase(0, header->BodyStart);
  if (CheckOf(text) != header->Check) return std::nullopt;
  return text;
}

/// The check of the bytes that the copy at `copy` holds, read from its header alone.
std::optional<std::uint32_t> CheckInHeader(const std::filesystem::path& copy) {
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char line[kCopyHeaderMost];
  const ssize_t n = ::read(fd, line, sizeof line);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  const auto header = ParseHeader(std::string_view(line, static_cast<std::size_t>(n)));
  return header ? std::optional(header->Check) : std::nullopt;
}

std::optional<std::string> ReadPlain(const std::filesystem::path& path) {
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

/// Writes the pieces one after the other into a file beside `path`, flushes it and renames it
/// over `path`.
void Replace(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
             bool ownerOnly) {
  std::filesystem::path aside = path;
  aside += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++gTemporaryCounter);
  const int fd =
      ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) Fail("Cannot create", aside, errno);
  for (const std::string_view bytes : pieces) {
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
}

/// Moves one file to the first free "NAME.unreadable" name; an empty path when there was none.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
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

/// Puts the kept copy's bytes back in place of a file that differs from them.
std::string Restore(const std::filesystem::path& path, std::string body,
                    const std::optional<std::string>& found, std::optional<std::uint32_t> previous,
                    const std::string& readError) {
  const bool oneWriteBehind = found && previous && CheckOf(*found) == *previous;
  try {
    if (oneWriteBehind) {
      spdlog::info("{} was one write behind its kept copy; the copy's write is finished",
                   path.filename().string());
    } else {
      const auto aside = found ? MoveAside(path) : std::filesystem::path();
      const std::string what = !readError.empty() ? "cannot be read (" + readError + ")"
                               : found ? "is damaged (kept as " + aside.filename().string() + ")"
                                       : "is missing";
      spdlog::warn("{} {}; its kept copy of {} bytes takes its place", path.filename().string(),
                   what, body.size());
    }
    struct stat info{};
    const bool ownerOnly =
        ::stat(KeptCopyPath(path).c_str(), &info) == 0 && (info.st_mode & 0077) == 0;
    Replace(path, {body}, ownerOnly);
    SyncFolder(path.parent_path());
  } catch (const FileError& error) {
    // The copy is still answered; the next write puts the file right.
    spdlog::warn("{} could not be put back from its kept copy: {}", path.filename().string(),
                 error.what());
  }
  return body;
}

}  // namespace

std::filesystem::path KeptCopyPath(const std::filesystem::path& path) {
  std::filesystem::path copy = path;
  copy += ".bak";
  return copy;
}

std::optional<std::string> Read(const std::filesystem::path& path) {
  const std::filesystem::path copyPath = KeptCopyPath(path);
  std::error_code error;
  if (!std::filesystem::exists(copyPath, error)) return ReadPlain(path);

  std::optional<std::string> found;
  std::string readError;
  try {
    found = ReadPlain(path);
  } catch (const FileError& failure) {
    readError = failure.what();
  }
  std::optional<std::string> copyText;
  try {
    copyText = ReadPlain(copyPath);
  } catch (const FileError& failure) {
    spdlog::warn("The kept copy of {} cannot be read: {}", path.filename().string(),
                 failure.what());
  }
  std::optional<std::uint32_t> previous;
  std::optional<std::string> body;
  if (copyText) {
    if (const auto header = ParseHeader(*copyText)) previous = header->Previous;
    body = CheckedBody(std::move(*copyText));
  }
  if (!body) {
    if (copyText) spdlog::warn("The kept copy of {} is damaged", path.filename().string());
    if (!readError.empty()) throw FileError(readError);
    return found;
  }
  if (found && *found == *body) return found;
  return Restore(path, std::move(*body), found, previous, readError);
}

void WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                     WriteOptions options) {
  const std::filesystem::path folder = path.parent_path();
  std::error_code folderError;
  if (!folder.empty()) std::filesystem::create_directories(folder, folderError);
  if (folderError) Fail("Cannot create the folder of", path, folderError.value());

  const std::filesystem::path copy = KeptCopyPath(path);
  if (options.KeepCopy) {
    // The copy first: a stop between the two renames leaves a copy one write ahead of the file,
    // which the copy's "previous" check tells from a damaged file.
    Replace(copy, {HeaderText(bytes, CheckInHeader(copy)), bytes}, options.OwnerOnly);
  } else if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
    // A copy of an earlier write would bring that write back at the next read.
    Fail("Cannot remove", copy, errno);
  }
  Replace(path, {bytes}, options.OwnerOnly);
  SyncFolder(folder);
}

std::filesystem::path SetAside(const std::filesystem::path& path) {
  // The copy holds what the caller was just given and could not use: it goes too, or the next
  // read would bring it back.
  MoveAside(KeptCopyPath(path));
  return MoveAside(path);
}

void Remove(const std::filesystem::path& path) {
  // The copy first: a file without a copy stays a plain file, a copy without its file would
  // bring the file back.
  for (const auto& file : {KeptCopyPath(path), path}) {
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) Fail("Cannot remove", file, error.value());
  }
}

}  // namespace engine::files

#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::files {

/// A file that could not be read, written or moved. The message names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The whole file, or nothing when it does not exist. Throws FileError when it exists but cannot
/// be read.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Replaces the file's content as one step: the bytes go to a file beside it, are flushed to the
/// disk and renamed over it, so that a crash leaves either the old or the new content. Creates
/// missing folders. Throws FileError.
void WriteAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Moves a file whose content cannot be used out of the way, to "NAME.unreadable" (or
/// "NAME.unreadable-2" and so on when that is taken), so that it is kept for a later look before
/// anything replaces it. Returns the new path; an empty path when there was no file.
std::filesystem::path SetAside(const std::filesystem::path& path);

/// Removes a file; nothing when it does not exist. Throws FileError.
void Remove(const std::filesystem::path& path);

}  // namespace engine::files

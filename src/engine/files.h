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

/// How WriteAtomically writes a file.
struct WriteOptions {
  /// Keeps a checked copy of the bytes beside the file, "NAME.bak", from which Read brings back
  /// a file that was cut short, zeroed or otherwise damaged. Off for caches fetched again anyway
  /// and for built files; a copy left by an earlier write is then removed.
  bool KeepCopy = true;
  /// Mode 0600 from the start (and for the copy) instead of 0644: files holding credentials.
  bool OwnerOnly = false;
};

/// The whole file, or nothing when it exists neither itself nor as a kept copy. Throws FileError
/// when it exists but cannot be read and has no good copy.
///
/// When the file has a kept copy whose check holds, the file must equal it. A file that differs
/// (or is missing, or cannot be read) is damaged: it is set aside as by SetAside, the copy takes
/// its place, the damage is logged, and the copy's bytes are answered. A file that is the write
/// before the copy's, left by a stop between the two renames, is replaced without being kept.
/// A copy that fails its check is ignored (the next write replaces it) and the file is answered
/// as it is; so is a file without a copy, as every file written before copies were kept.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Replaces the file's content as one step: the bytes go to a file beside it, are flushed to the
/// disk and renamed over it, so that a crash leaves either the old or the new content. The kept
/// copy is written the same way first, so that it is never behind the file. Creates missing
/// folders. Throws FileError.
void WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                     WriteOptions options = {});

/// Moves a file whose content cannot be used out of the way, to "NAME.unreadable" (or
/// "NAME.unreadable-2" and so on when that is taken), so that it is kept for a later look before
/// anything replaces it; its kept copy, which held the same bytes, goes aside with it (as
/// "NAME.bak.unreadable"). Returns the new path; an empty path when there was no file.
std::filesystem::path SetAside(const std::filesystem::path& path);

/// The path of a file's kept copy: "NAME.bak".
std::filesystem::path KeptCopyPath(const std::filesystem::path& path);

/// Removes a file and its kept copy; nothing when they do not exist. Throws FileError.
void Remove(const std::filesystem::path& path);

}  // namespace engine::files

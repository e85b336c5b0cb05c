#pragma once
// File helpers of the content build. Every output is written aside and renamed, so that an
// interrupted build never leaves a half-written file that looks current.
#include <filesystem>
#include <string>

namespace content {

std::string ReadFile(const std::filesystem::path& path);

/// Writes `data` to a temporary file beside `path`, flushes it and renames it over `path`.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& data);

/// Moves a finished temporary file over `path` (creating the folder first).
void ReplaceFile(const std::filesystem::path& temporary, const std::filesystem::path& path);

}  // namespace content

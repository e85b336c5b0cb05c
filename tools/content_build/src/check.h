#pragma once
// Checks a built content folder for what the game would otherwise find only at run time.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

/// Returns one line per problem; empty when the folder holds together.
std::vector<std::string> CheckContent(const std::filesystem::path& folder);

}  // namespace content

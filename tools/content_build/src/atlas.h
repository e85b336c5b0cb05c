#pragma once
// Atlas pages and the index of all sprites.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sprite.h"

namespace content {

/// Packs the sprites into pages "<atlas>", "<atlas>_2", ... and writes each page's PNG and JSON
/// into `folder`; pages left from an earlier, larger build are removed. Returns the page names.
std::vector<std::string> WriteAtlas(const std::string& atlas, const std::vector<Sprite>& sprites,
                                    const std::filesystem::path& folder);

/// Reads every page's JSON in `folder` and writes index.json: sprite path to page name.
/// Throws when two pages hold the same sprite path.
std::map<std::string, std::string> WriteIndex(const std::filesystem::path& folder);

/// Reads the sprites of one folder of plain pictures: each SVG is one sprite whose path is
/// `prefix` + "/" + its path under the folder without ".svg". `sprites.json` beside them may give
/// a sprite {"slice": [l, t, r, b], "pivot": [x, y]}. Character pictures are left out.
std::vector<Sprite> ReadPlainSprites(const std::filesystem::path& folder, const std::string& prefix,
                                     const std::vector<std::filesystem::path>& skip);

}  // namespace content

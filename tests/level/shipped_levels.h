#pragma once

// The campaign levels that ship with the game (content/levels/chapter_*.txt), compiled and read as
// the game reads them. Tests run from the project's root.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/model/level_model.h"

namespace level {

struct ShippedLevel {
  int Id = 0;
  /// The chapter text it comes from ("chapter_003.txt").
  std::string File;
  nlohmann::ordered_json Document;
  /// Read from Document; its LevelId is Id.
  std::unique_ptr<LevelModel> Model;
};

/// Every campaign level of the chapter texts (their PVP levels aside), in play order; the test
/// fails on a chapter text that does not read.
inline std::vector<ShippedLevel> ReadShippedLevels() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator("content/levels")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("chapter_") && entry.path().extension() == ".txt") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<ShippedLevel> levels;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    const auto text = engine::files::Read(file);
    EXPECT_TRUE(text) << name;
    for (auto& compiled : LevelTextCompiler::Compile(text.value_or(""), name)) {
      if (!compiled.PVPName.empty()) continue;
      levels.push_back({.Id = compiled.LevelId,
                        .File = name,
                        .Document = nlohmann::ordered_json::parse(compiled.Json),
                        .Model = LevelFileReader::Read(compiled.Json, name)});
      levels.back().Model->LevelId = compiled.LevelId;
    }
  }
  std::stable_sort(levels.begin(), levels.end(),
                   [](const ShippedLevel& a, const ShippedLevel& b) { return a.Id < b.Id; });
  return levels;
}

}  // namespace level

// Compiles chapter texts into the level files the game reads, refusing any level that would hang
// or could not be won, with the file, the line and the reason.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/files.h"
#include "level/file/level_linter.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/model/level_ids.h"

namespace {

// Every level of one chapter text, checked; false when any is refused.
bool BuildChapter(const std::filesystem::path& source, const std::filesystem::path& out,
                  bool write) {
  const auto text = engine::files::Read(source);
  const std::string file = source.filename().string();
  if (!text) {
    std::cerr << file << ": cannot be read\n";
    return false;
  }
  std::vector<level::CompiledLevel> levels;
  try {
    levels = level::LevelTextCompiler::Compile(*text, file);
  } catch (const level::LevelTextError& error) {
    std::cerr << error.what() << "\n";
    return false;
  }
  bool clean = true;
  for (const auto& compiled : levels) {
    try {
      auto model = level::LevelFileReader::Read(compiled.Json, file);
      for (const auto& issue : level::LevelLinter::Lint(*model, compiled.Lines)) {
        std::cerr << file << ":" << issue.Line << ": " << issue.Reason << "\n";
        clean = false;
      }
    } catch (const std::exception& error) {
      std::cerr << file << ":" << compiled.Lines.Level << ": " << error.what() << "\n";
      clean = false;
    }
  }
  if (!clean || !write) return clean;
  for (const auto& compiled : levels) {
    const auto chapter = level::LevelUtils::GetChapterIndexFromId(compiled.LevelId);
    const auto folder = out / std::to_string(chapter);
    std::filesystem::create_directories(folder);
    engine::files::WriteAtomically(
        folder / (level::LevelFileReader::LevelFileStem(compiled.LevelId) + ".json"),
        compiled.Json);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Compiles chapter texts into level files"};
  std::vector<std::filesystem::path> sources;
  std::filesystem::path out;
  std::filesystem::path stamp;
  bool check = false;
  app.add_option("sources", sources, "chapter texts")->required()->check(CLI::ExistingFile);
  app.add_option("--out", out, "folder of the level files (one sub-folder per chapter)");
  app.add_option("--stamp", stamp, "file touched when every level was written");
  app.add_flag("--check", check, "check only, write nothing");
  CLI11_PARSE(app, argc, argv);
  if (!check && out.empty()) {
    std::cerr << "--out is needed unless --check is given\n";
    return 2;
  }
  bool clean = true;
  for (const auto& source : sources) clean = BuildChapter(source, out, !check) && clean;
  if (!clean) return 1;
  if (!stamp.empty()) engine::files::WriteAtomically(stamp, "");
  return 0;
}

// Compiles chapter texts into the level files the game reads, refusing any level that would hang
// or could not be won, with the file, the line and the reason.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/files.h"
#include "level/economy/economy_reader.h"
#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"
#include "level/file/level_linter.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/model/level_ids.h"

namespace {

/// Built files are made again from their sources: no kept copies beside them.
constexpr engine::files::WriteOptions kBuilt{.KeepCopy = false};

// The global economy of the content, for the set-up check of the levels.
class ContentEconomy final : public level::IEconomySource {
 public:
  explicit ContentEconomy(std::shared_ptr<const level::AbstractEconomy> global)
      : _global(std::move(global)) {}
  // Answers only for the global economy's type name; a request for any other record gets null.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(
      std::string_view typeName) override {
    return typeName == level::GlobalEconomy::kTypeName ? _global : nullptr;
  }

 private:
  std::shared_ptr<const level::AbstractEconomy> _global;
};

// Every unit at tier 1: a level must set up for a new player.
class NewPlayer : public level::IUserUnitsDataProvider, public level::IReadOnlyUserUnitsData {
 public:
  // The object is provider and data in one, so the returned reference lives only as long as the
  // NewPlayer itself.
  const IReadOnlyUserUnitsData& GetUserUnitsData() override { return *this; }
  int GetUnitTier(level::ColorType) const override { return 1; }
};

// Every level of one chapter text, checked; false when any is refused.
bool BuildChapter(const std::filesystem::path& source, const std::filesystem::path& out,
                  const std::filesystem::path& pvpOut, bool write) {
  const auto text = engine::files::Read(source);
  const std::string file = source.filename().string();
  if (!text) {
    std::cerr << file << ": cannot be read\n";
    return false;
  }
  std::vector<level::CompiledLevel> levels;
  try {
    // A text error costs the whole chapter: nothing has been compiled to check further, so only
    // this one fault is reported.
    levels = level::LevelTextCompiler::Compile(*text, file);
  } catch (const level::LevelTextError& error) {
    std::cerr << error.what() << "\n";
    return false;
  }
  bool clean = true;
  for (const auto& compiled : levels) {
    try {
      // Reads back the very JSON that is written below, so the checks judge the built file's
      // content and not the chapter text.
      auto model = level::LevelFileReader::Read(compiled.Json, file);
      auto issues = level::LevelLinter::Lint(*model, compiled.Lines, !compiled.PVPName.empty());
      // The set-up check runs only on a level the linter found no issue in, and only when main has
      // installed an economy; without --economy it is skipped.
      if (issues.empty() && level::BoardServices::Current().Economy) {
        issues = level::LevelLinter::CheckSetUp(*model, compiled.Lines);
      }
      for (const auto& issue : issues) {
        std::cerr << file << ":" << issue.Line << ": " << issue.Reason << "\n";
        clean = false;
      }
    } catch (const std::exception& error) {
      // A level that throws is reported at its own line and the loop goes on, so one run lists the
      // faults of all levels in the chapter.
      std::cerr << file << ":" << compiled.Lines.Level << ": " << error.what() << "\n";
      clean = false;
    }
  }
  // One refused level keeps the entire chapter from being written, though other chapters of the
  // same run may still be.
  if (!clean || !write) return clean;
  for (const auto& compiled : levels) {
    // PVP levels are filed by name in one flat folder; the others go to a sub-folder named by the
    // chapter index taken from their id, such as "3" under --out.
    if (!compiled.PVPName.empty()) {
      std::filesystem::create_directories(pvpOut);
      engine::files::WriteAtomically(pvpOut / (compiled.PVPName + ".json"), compiled.Json, kBuilt);
      continue;
    }
    const auto chapter = level::LevelUtils::GetChapterIndexFromId(compiled.LevelId);
    const auto folder = out / std::to_string(chapter);
    std::filesystem::create_directories(folder);
    engine::files::WriteAtomically(
        folder / (level::LevelFileReader::LevelFileStem(compiled.LevelId) + ".json"), compiled.Json,
        kBuilt);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Compiles chapter texts into level files"};
  std::vector<std::filesystem::path> sources;
  std::filesystem::path out;
  std::filesystem::path stamp;
  std::filesystem::path pvpOut;
  std::filesystem::path economy;
  bool check = false;
  app.add_option("sources", sources, "chapter texts")->required()->check(CLI::ExistingFile);
  app.add_option("--out", out, "folder of the level files (one sub-folder per chapter)");
  app.add_option("--stamp", stamp, "file touched when every level was written");
  app.add_option("--pvp-out", pvpOut, "folder of the PVP level files (default: beside --out)");
  app.add_flag("--check", check, "check only, write nothing");
  app.add_option("--economy", economy, "GlobalEconomy.json, to check that every level sets up")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);
  // Exit code 2 marks wrong usage, while 1 stands for a refused level or an economy that failed to
  // load.
  if (!check && out.empty()) {
    std::cerr << "--out is needed unless --check is given\n";
    return 2;
  }
  // Stays null without --economy. Declared before the services below, which hold raw pointers to
  // it and to the player, so that both outlive them.
  std::unique_ptr<ContentEconomy> tables;
  NewPlayer player;
  if (!economy.empty()) {
    try {
      const auto text = engine::files::Read(economy);
      tables = std::make_unique<ContentEconomy>(
          level::ReadEconomy(level::GlobalEconomy::kTypeName, text.value_or("")));
    } catch (const std::exception& error) {
      std::cerr << economy.filename().string() << ": " << error.what() << "\n";
      return 1;
    }
  }
  // Has to be a named local that lasts through the loop, because BuildChapter looks the economy up
  // through BoardServices::Current().
  level::BoardServicesScope services(
      level::BoardServices{.Economy = tables.get(), .UserUnits = tables ? &player : nullptr});
  // With --out build/Levels this gives build/PVPLevels. Under --check without --out the path is
  // merely relative and goes unused, since nothing is built.
  if (pvpOut.empty()) pvpOut = out.parent_path() / "PVPLevels";
  bool clean = true;
  // The call stands left of && so that it runs for every source, even after an earlier one was
  // refused; swapped, the first failure would hide the faults of the rest.
  for (const auto& source : sources) clean = BuildChapter(source, out, pvpOut, !check) && clean;
  if (!clean) return 1;
  // Comes last, so a run with any refused chapter leaves the stamp as it was.
  if (!stamp.empty()) engine::files::WriteAtomically(stamp, "", kBuilt);
  return 0;
}

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "level/file/game_data_io.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/tile_zone.h"

namespace level {

/// The level records chosen by their kind id: each makes a new instance of the kind's class with
/// its own defaults, or throws LevelFileError "Unknown type {kind}" ("Unknown mission type
/// {kind}"), with the kind's name when it has one.
class TileFabricConverter {
 public:
  static std::shared_ptr<Tile> CreateFromID(int id);
};
class TileZoneFabricConverter {
 public:
  static std::shared_ptr<TileZone> CreateFromID(int id);
};
class MissionDataFabricConverter {
 public:
  static std::shared_ptr<SimpleMissionsData> CreateFromID(int id);
};
class BarricadeFabricConverter {
 public:
  static std::shared_ptr<Mountain> CreateFromID(int id);
};

/// Reads level documents into level models. The system only reads level files.
///
/// Every fault is a LevelFileError whose message names it and where it is: malformed or
/// truncated text (with its byte offset), a value of the wrong type, a kind outside its table,
/// rows of unequal length, a stage outside the grid, or a file beyond the size limits.
class LevelFileReader {
 public:
  /// Larger texts are refused before they are parsed.
  static constexpr size_t kMaxFileBytes = 8u << 20;
  static constexpr int kMaxRows = 256;
  static constexpr int kMaxColumns = 64;
  static constexpr size_t kMaxRecords = 4096;
  static constexpr size_t kMaxNesting = 32;

  /// A new model from a document's text; `source` names it in messages.
  static std::unique_ptr<LevelModel> Read(std::string_view text, std::string_view source = {});
  static std::unique_ptr<LevelModel> Read(IGameDataReader& reader, std::string_view source = {});
  /// Fills an existing model (a derived one, such as the PVP model) from a document's text.
  static void Populate(LevelModel& model, std::string_view text, std::string_view source = {});

  /// The folder of the built-in PVP levels among the resources.
  static constexpr std::string_view kPVPLevelsFolder = "PVPLevels";
  static constexpr size_t kMaxResourceName = 64;
  /// The PVP level resource of that name (letters, digits, "_" and "-" only; any other name is
  /// refused, since the server gives it).
  static std::unique_ptr<PVPLevelModel> ReadPVPLevel(const std::filesystem::path& resources,
                                                     std::string_view name);

  /// "Level" followed by the id in six digits, the name part of a campaign level's file.
  static std::string LevelFileStem(int levelId);
  /// The file of a level in a chapter folder: its name holds the stem, ignoring case, and its
  /// number equals the id. Throws LevelFileError "No installed level id: {id}." when none does.
  static std::filesystem::path FindLevelFile(const std::filesystem::path& chapterFolder,
                                             int levelId);
};

}  // namespace level

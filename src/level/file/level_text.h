#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace level {

/// A fault in a level text: the file, the line and the reason.
class LevelTextError : public std::runtime_error {
 public:
  LevelTextError(std::string file, int line, std::string reason);
  const std::string& File() const { return _file; }
  int Line() const { return _line; }
  const std::string& Reason() const { return _reason; }

 private:
  std::string _file;
  int _line;
  std::string _reason;
};

/// Where each part of a compiled level came from, for messages about it.
struct LevelTextLines {
  int Level = 0;
  /// The line of each grid row, row 0 (the bottom row) first.
  std::vector<int> Rows;
  std::vector<int> Stages;
  std::vector<int> Missions;
  int Board = 0;
  int Stars = 0;
  int Chances = 0;

  /// The line of a grid cell, or of the level when the row is unknown.
  int Cell(int row) const;
};

/// One level of a chapter text, compiled into the JSON document the game reads.
struct CompiledLevel {
  /// The campaign level's id; 0 for a PVP level.
  int LevelId = 0;
  /// The PVP level's resource name; empty for a campaign level.
  std::string PVPName;
  std::string Json;
  LevelTextLines Lines;
};

/// The compact text form of a chapter's levels, compiled into level documents.
///
///     chapter 1
///     legend g item {"unit_id": 2}        ; a guardian
///     legend s zone {"id": 1}             ; a spawn zone
///
///     level 3                             ; the level id 1003
///     moves 20
///     stars 800 1600 2400
///     chances R G B Y=2
///     mission DestroyElements target=Guardian count=2
///     board
///       Rs Gs Bs Ys Rs
///       R  G  g  Y  B
///       G  R  B  g  Y
///     end
///
/// The board is drawn as the screen shows it: its last line is row 0, the bottom row. A cell is
/// one word of symbols: "." a plain tile, "#" a wall, "_" a gap; R G B Y P O a unit of colour 1
/// to 6; "^" "v" "<" ">" the way its item falls (up by default); any other symbol is a legend
/// entry, which adds an item, a zone, an overlay (on the cell's item) or tile keys. A spawn zone
/// given without "chances" spawns from the level's `chances`. Legends hold
/// from where they are given to the end of the file. Further lines of a level: `stage X0 Y0 X1
/// Y1` (a window; without one the level is one stage over the whole board), `stage-mission ...`
/// (a goal of the last stage), `barricade X0 Y0 X1 Y1 [tier=N] [color=N]`, `mountain X0 Y0 X1 Y1`,
/// `scout`, `ram`, `powertiles`, `fireworks`, `colorbomb` (their keys as key=value), `music NAME`,
/// `predict VALUE` and `set KEY JSON` for any other document key. ";" starts a comment.
/// `pvp NAME` starts a PVP level, named by letters, digits, "_" and "-", in place of `level N`.
class LevelTextCompiler {
 public:
  /// Every level of the text, in text order; throws LevelTextError at the first fault.
  static std::vector<CompiledLevel> Compile(std::string_view text, std::string_view file);
};

}  // namespace level

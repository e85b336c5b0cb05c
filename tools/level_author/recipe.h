#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace level_author {

/// A fault in a recipe file, with its line.
class RecipeError : public std::runtime_error {
 public:
  RecipeError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + reason) {}
};

/// A hand-drawn board outline: "." a tile, "#" a wall, "_" a gap that units pass through, and
/// "^ v < >" a tile whose units fall that way on the screen (a plain tile's rise, "^"); the last
/// row is row 0.
struct Shape {
  std::string Name;
  std::vector<std::string> Rows;  // top row first, one character a cell
  /// Only the levels that name it take it (`level N shape NAME`); the others never draw it.
  bool Special = false;
};

/// Things a recipe scatters over a board.
struct Placement {
  std::string Symbol;
  int Count = 0;
  /// Held to the upper half of the board, far from the lowest row (rams, which walk down to it).
  bool High = false;
};

/// A pair of portal zones: the entrance goes on the last tile of a column's fall, the exit on the
/// lowest tile of another column, which then fills through the portal before its spawner.
struct PortalPlacement {
  std::string Enter;
  std::string Exit;
};

/// A log of two tiles side by side: its main item on the left, its part on the right.
struct LogPlacement {
  std::string Main;
  std::string Part;
};

/// A kind of level: its goal and what it puts on the board.
struct Recipe {
  std::string Name;
  /// The first level (1-based index in the chapter) that may use it.
  int From = 1;
  /// The last level that may use it (0: to the chapter's end).
  int Until = 0;
  /// Level lines copied as they stand; "{n}" becomes the count of the first placement.
  std::vector<std::string> Lines;
  std::vector<Placement> Places;
  /// Vertical barricades of two cells, and their tier.
  int Barricades = 0;
  int BarricadeTier = 1;
  /// Vertical mountains of two cells, which no attack breaks.
  int Mountains = 0;
  std::vector<PortalPlacement> Portals;
  std::vector<LogPlacement> Logs;
  /// Zones put on the lowest tile of every column (the rams' gate).
  std::vector<std::string> Floor;
};

/// What a legend symbol adds to a cell.
enum class LegendKind { Item, Zone, Overlay, Tile };

/// A chapter's recipe file: the outlines, the kinds of level, the hand-made levels and the
/// difficulty the bot's play sets.
///
///     chapter 3
///     levels 35
///     seed 3
///     colors R G B Y P
///     win-rate 0.75 0.45      ; the bot's share of won tries at the first and the last level
///     tries 10                ; the bot's tries a level
///     rate 17 0.6             ; the share wanted at level 17, in place of the chapter's curve
///     level 12 shape pits     ; level 12 takes the special shape "pits"
///     all predict 10          ; a line that every generated level gets
///     legend g item {"unit_id": 2}
///     shape wide
///       . . . . . . .
///     end
///     shape pits special      ; kept for the levels that name it
///       < < < . > > >         ; units slide left and right along the top row
///       . _ . . . _ .         ; two gaps
///       . . . . . . .
///     end
///     recipe guards from=3
///       mission DestroyElements target=Guardian global
///       place g 4
///       barricades 2 tier=2
///       mountains 1
///     end
///     recipe rams
///       mission RamMission global
///       place r 2 high         ; in the upper half of the board
///       floor y                ; a zone on the lowest tile of every column
///       portal e x             ; an entrance and an exit zone of one portal
///       log L l                ; a log's main item and its part
///     end
///     hand 35                 ; the 35th level, written out in the chapter text form to "end"
///       moves auto            ; auto: set from the bot's play
///       stars auto
///       ...
///     end
struct RecipeBook {
  int Chapter = 0;
  int Levels = 0;
  unsigned Seed = 1;
  std::vector<std::string> Colors;
  double FirstWinRate = 0.8;
  double LastWinRate = 0.5;
  int Tries = 10;
  /// The bot's share of won tries wanted at single levels, in place of the chapter's curve (a
  /// level never won eased, a last level made harder), by their index.
  std::map<int, double> Rates;
  /// The special shape of single levels, by their index, in place of the one drawn for them.
  std::map<int, std::string> LevelShapes;
  /// Level lines that every generated level gets ("all predict 10": no lucky refills).
  std::vector<std::string> AllLines;
  /// The legend lines, in order, and the kind of each symbol.
  std::vector<std::string> LegendLines;
  std::map<std::string, LegendKind> Legends;
  std::vector<Shape> Shapes;
  std::vector<Recipe> Recipes;
  /// Hand-made levels by their index: the lines between "hand N" and its board's "end".
  std::map<int, std::vector<std::string>> Hand;
  /// Comment lines at the top of the recipe file, written at the top of the chapter text.
  std::vector<std::string> Header;

  static RecipeBook Parse(const std::string& text);
};

}  // namespace level_author

/*
 * Compiles the text form of a chapter into level documents in one pass over its lines. Run strips
 * the comment, splits the line into words and passes them to BoardLine inside a board, or to
 * Directive elsewhere; both add to the one open level. Board words stay raw until FinishLevel,
 * which the next "level" or "pvp" line or the end of the text triggers. There Cell resolves the
 * symbols, and the JSON text is stored with its source line numbers. The chapter, the legends and
 * the ids and names already used outlive a level, while BeginDocument starts a new document.
 */
#include "level/file/level_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/json.h"
#include "level/constants/game_constants.h"
#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"
#include "level/elements/enum_names.h"
#include "level/elements/obstacles.h"
#include "level/file/json_depth.h"
#include "level/missions/missions_data.h"
#include "level/model/level_ids.h"
#include "level/tiles/tile_zone_type.h"

namespace level {
namespace {

using Json = engine::json::Value;

// The position gives the colour: ItemOfSymbol adds 1 to it, so "R" at 0 is colour 1 and "O" at 5
// is colour 6. Reordering the letters would recolour existing boards.
constexpr std::string_view kUnitSymbols = "RGBYPO";
// Holds the unit letters and the symbols that Cell's switch handles. Cell tests those before the
// legends, so a legend under one of them could not be reached; a symbol added there belongs here
// too.
constexpr std::string_view kReservedSymbols = ".#_RGBYPO^v<>";
// Bounds the chapter as well as the index. Level 3 of chapter 1 has the id 1003, so 999 for both
// gives 999999, which still fits the six digits of LevelFileReader::LevelFileStem.
constexpr int kMaxIndexInChapter = 999;
// Kept below LevelFileReader::kMaxNesting because a record lands inside other containers. An
// overlay sits under the document, map, row, cell, item and overlay list, so 16 levels of its own
// become 22 of the 32.
constexpr size_t kMaxLegendNesting = 16;
// Equal to LevelFileReader::kMaxResourceName, so a name accepted here is not too long to be
// requested there.
constexpr size_t kMaxPVPName = 64;

// Decides where Cell puts a legend's record: as the cell's item, among its zones, on its item, or
// merged into the tile's own keys.
enum class LegendKind { Item, Zone, Overlay, Tile };

// The record is a JSON object, checked by LegendLine. Users take a copy of it, so what one cell
// adds does not show up in the next.
struct Legend {
  LegendKind Kind;
  Json Record;
};

// The words of one line, with the directive's name at index 0. Indexing is unchecked, so a handler
// tests Size or calls Expect before it reads its arguments.
struct Words {
  std::vector<std::string> List;
  size_t Size() const { return List.size(); }
  const std::string& operator[](size_t i) const { return List[i]; }
};

// Cuts a line at a ";" that stands outside a quoted text.
std::string WithoutComment(std::string_view line) {
  // Keeps a ";" inside a JSON string: {"a": "x;y"} ; note is cut at the second semicolon, not the
  // first. A quote right after a backslash does not open or close a string.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
    if (line[i] == ';' && !quoted) return std::string(line.substr(0, i));
  }
  return std::string(line);
}

// Runs of spaces and tabs count as one separator, so indentation and column alignment have no
// meaning. A blank line gives no words, which Run takes as a line to skip.
Words Split(std::string_view line) {
  Words words;
  std::istringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.List.push_back(word);
  return words;
}

// The rest of a line after its first `count` words (a JSON text, say).
std::string RestAfter(std::string_view line, size_t count) {
  // Works on the line itself because joining the words again would lose the spacing inside JSON
  // strings. With a count of 3, legend g item {"unit_id": 2} leaves {"unit_id": 2}.
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  }
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  return std::string(line.substr(at));
}

// Holds the state of one compilation and serves for a single Run: the line count, the legends and
// the used ids are not reset, and the result is moved out at the end. Compile therefore makes a
// new one for each text.
class Compiler {
 public:
  explicit Compiler(std::string_view file) : _file(file) {}

  std::vector<CompiledLevel> Run(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::string raw;
    while (std::getline(stream, raw)) {
      // Counted before anything is skipped, so blank and comment lines keep the numbers in
      // messages equal to those of the text.
      ++_line;
      // getline removes only the line feed, so a text with CRLF line ends still has its carriage
      // return here.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      const std::string line = WithoutComment(raw);
      const Words words = Split(line);
      if (words.Size() == 0) continue;
      // Inside a board the first word is a cell and not a directive, so a row must not reach
      // Directive. Blank and comment lines have been dropped by now and may stand between rows.
      if (_inBoard) {
        BoardLine(words);
        continue;
      }
      Directive(words, line);
    }
    if (_inBoard) Fail("the board has no \"end\"");
    // The last level has no following "level" line to close it. For a text without levels this
    // does nothing and the result is empty.
    FinishLevel();
    return std::move(_levels);
  }

 private:
  // Blames the line being read. Code that runs after the board was read, such as Cell, throws
  // LevelTextError itself with the row's stored line instead.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw LevelTextError(_file, _line, reason);
  }

  // The whole word must be consumed: "20x" stops early and is refused, as are "+5", which
  // from_chars does not accept, and a number too large for int.
  int Int(const std::string& word, std::string_view what) const {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
      Fail(fmt::format("{} must be an integer, not \"{}\"", what, word));
    }
    return value;
  }

  // stof throws on text that is no number or is out of range, and stops early on "2x". Both cases
  // end at the same Fail below.
  float Float(const std::string& word, std::string_view what) const {
    try {
      size_t used = 0;
      const float value = std::stof(word, &used);
      if (used == word.size()) return value;
    } catch (const std::exception&) {
    }
    Fail(fmt::format("{} must be a number, not \"{}\"", what, word));
  }

  Json ParseJson(const std::string& text) const {
    // Measured on the raw text first, so a value nested too deep is refused before the parser
    // works through it.
    if (JsonNestingDepth(text) > kMaxLegendNesting) Fail("a JSON value nested too deep");
    try {
      engine::json::Json parsed = engine::json::Parse(text);
      return std::move(static_cast<Json&>(parsed));
    } catch (const std::exception& error) {
      Fail(fmt::format("not a JSON value: {}", error.what()));
    }
  }

  // key=value words after the first `skip` words.
  std::map<std::string, std::string> Options(const Words& words, size_t skip,
                                             std::set<std::string>* flags = nullptr) const {
    // A map, so callers see the keys in alphabetical order, whatever order they were written in,
    // and a repeated key keeps its last value.
    std::map<std::string, std::string> options;
    for (size_t i = skip; i < words.Size(); ++i) {
      const auto at = words[i].find('=');
      if (at == std::string::npos) {
        // Bare words are accepted just where the caller passes a set for them, as Mission does;
        // elsewhere "tier" without "=" is a fault.
        if (!flags) Fail(fmt::format("\"{}\" must be written key=value", words[i]));
        flags->insert(words[i]);
        continue;
      }
      // Cut at the first "=", so a value may contain further ones: "pid=a=b" gives the key "pid"
      // and the value "a=b".
      options[words[i].substr(0, at)] = words[i].substr(at + 1);
    }
    return options;
  }

  // The way directives reach the open document. It turns a line such as "moves" ahead of the first
  // level into a reported fault instead of an access to an empty optional.
  Json& Level() {
    if (!_level) Fail("this line must come after a \"level\" line");
    return *_level;
  }

  // Picks the handler by the first word. `line` is passed along for the two directives that end in
  // JSON, "legend" and "set", whose text must keep its spacing.
  void Directive(const Words& words, const std::string& line) {
    const std::string& name = words[0];
    if (name == "chapter") {
      Expect(words, 2);
      // Does not close the open level, which keeps the id computed at its start; the new chapter
      // counts from the next "level" line.
      _chapter = Int(words[1], "the chapter");
      if (_chapter < 0 || _chapter > kMaxIndexInChapter) Fail("the chapter must be 0 to 999");
    } else if (name == "legend") {
      LegendLine(words, line);
    } else if (name == "level") {
      StartLevel(words);
    } else if (name == "pvp") {
      StartPVPLevel(words);
    } else if (name == "moves") {
      Expect(words, 2);
      Level()["turns"] = Json{{"count", Int(words[1], "moves")}};
    } else if (name == "stars") {
      Expect(words, 4);
      Level()["stars"] = Json{{"Scores1", Int(words[1], "a star score")},
                              {"Scores2", Int(words[2], "a star score")},
                              {"Scores3", Int(words[3], "a star score")}};
      _lines.Stars = _line;
    } else if (name == "chances") {
      ChancesLine(words);
    } else if (name == "mission") {
      Level()["missions"].push_back(Mission(words));
      _lines.Missions.push_back(_line);
    } else if (name == "stage") {
      StageLine(words);
    } else if (name == "stage-mission") {
      // This also catches a "stage-mission" before the first level, since the stage list is empty
      // then. The goal goes to the latest stage, so its place among the lines matters.
      if (_stages.empty()) Fail("\"stage-mission\" needs a \"stage\" line before it");
      _stages.back()["missions"].push_back(Mission(words));
    } else if (name == "barricade" || name == "mountain") {
      BarricadeLine(words, name == "mountain");
    } else if (name == "scout") {
      Level()["scout_data"] = Limits(words, {{"max", "maxOnBoard"}, {"total", "total"}});
    } else if (name == "ram") {
      RamLine(words);
    } else if (name == "powertiles") {
      Level()["pt_data"] = Limits(words, {{"max", "maxOnBoard"}, {"damage", "damage_percentage"}});
    } else if (name == "fireworks") {
      Level()["fireworks"]["data"] = Limits(words, {{"max", "maxOnBoard"}, {"total", "total"}});
    } else if (name == "colorbomb") {
      ColorBombLine(words);
    } else if (name == "music") {
      Expect(words, 2);
      Level()["music"] = words[1];
    } else if (name == "predict") {
      Expect(words, 2);
      Level()["predict_value"] = Float(words[1], "the predict value");
    } else if (name == "set") {
      if (words.Size() < 3) Fail("\"set\" needs a key and a JSON value");
      // Replaces whatever an earlier line stored under the key. "stages" is the exception, as
      // FinishLevel writes that key last from its own list.
      Level()[words[1]] = ParseJson(RestAfter(line, 2));
    } else if (name == "board") {
      Expect(words, 1);
      // Called just for its check that a level is open; BoardLine touches only the collected rows
      // and would not notice.
      Level();
      if (!_board.empty()) Fail("the level already has a board");
      _inBoard = true;
      _lines.Board = _line;
    } else {
      Fail(fmt::format("unknown line \"{}\"", name));
    }
  }

  void Expect(const Words& words, size_t count) const {
    if (words.Size() != count) {
      Fail(fmt::format("\"{}\" takes {} value(s)", words[0], count - 1));
    }
  }

  void LegendLine(const Words& words, const std::string& line) {
    if (words.Size() < 4) Fail("a legend is written: legend SYMBOL item|zone|overlay|tile JSON");
    if (words[1].size() != 1) Fail("a legend symbol is one character");
    const char symbol = words[1][0];
    // Checked before the record is parsed. Without this refusal the entry would be stored but Cell
    // would go on using the fixed meaning.
    if (kReservedSymbols.find(symbol) != std::string_view::npos) {
      Fail(fmt::format("\"{}\" has a fixed meaning and cannot be a legend", symbol));
    }
    LegendKind kind;
    if (words[2] == "item") {
      kind = LegendKind::Item;
    } else if (words[2] == "zone") {
      kind = LegendKind::Zone;
    } else if (words[2] == "overlay") {
      kind = LegendKind::Overlay;
    } else if (words[2] == "tile") {
      kind = LegendKind::Tile;
    } else {
      Fail(
          fmt::format("a legend adds an item, a zone, an overlay or a tile, not \"{}\"", words[2]));
    }
    Json record = ParseJson(RestAfter(line, 3));
    if (!record.is_object()) Fail("a legend's record must be a JSON object");
    // Giving a symbol again replaces its entry.
    _legends[symbol] = Legend{kind, std::move(record)};
  }

  void StartLevel(const Words& words) {
    Expect(words, 2);
    if (_chapter < 0) Fail("a \"chapter\" line must come before the first level");
    const int index = Int(words[1], "the level's index");
    // Index 0 of chapter 0 is the first tutorial; every other level counts from 1.
    const int lowest = _chapter == 0 ? 0 : 1;
    if (index < lowest || index > kMaxIndexInChapter) {
      Fail(fmt::format("a level's index must be {} to 999", lowest));
    }
    // Closes the previous level while _levelId and _pvpName still describe it; BeginDocument and
    // the assignments below overwrite that state.
    FinishLevel();
    const int id = LevelUtils::GetLevelId(_chapter, index);
    // The test is on the full id, so index 3 may appear in chapter 1 and again in chapter 2, but
    // not twice in one chapter.
    if (!_ids.insert(id).second) Fail(fmt::format("level {} is given twice", index));
    BeginDocument();
    _levelId = id;
    _pvpName.clear();
  }

  void StartPVPLevel(const Words& words) {
    Expect(words, 2);
    const std::string& name = words[1];
    // The same alphabet and length that LevelFileReader::ReadPVPLevel accepts. An empty name
    // cannot occur, because Split yields no empty words.
    const bool plain =
        name.size() <= kMaxPVPName && std::all_of(name.begin(), name.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    if (!plain) Fail("a PVP level's name is letters, digits, \"_\" and \"-\"");
    if (!_names.insert(name).second) Fail(fmt::format("PVP level {} is given twice", name));
    FinishLevel();
    BeginDocument();
    _levelId = 0;
    // A non-empty name is what marks a PVP level for FinishLevel. The id of 0 marks nothing there.
    _pvpName = name;
  }

  void BeginDocument() {
    _level = Json::object();
    (*_level)["v"] = "1.0";
    (*_level)["map"] = Json::array();
    (*_level)["stages"] = Json::array();
    (*_level)["missions"] = Json::array();
    // Replaced as a whole so that no line number of the previous level remains. Parts the new
    // level does not give keep 0, apart from the level's own line.
    _lines = LevelTextLines{};
    _lines.Level = _line;
    _stages.clear();
    _board.clear();
  }

  void ChancesLine(const Words& words) {
    if (words.Size() < 2) Fail("\"chances\" needs at least one unit");
    Json& chances = Level()["chances"];
    // Starts from an empty list, so a second "chances" line replaces the first instead of adding
    // to it.
    chances = Json::array();
    for (size_t i = 1; i < words.Size(); ++i) {
      const std::string& word = words[i];
      const auto at = word.find('=');
      const std::string symbol = word.substr(0, at);
      // "Y=2" gives the symbol "Y" and the weight 2. A bare "R" has no "=", so substr takes the
      // whole word and the weight is 1.
      const float weight = at == std::string::npos ? 1.0f : Float(word.substr(at + 1), "a chance");
      if (symbol.size() != 1) Fail(fmt::format("\"{}\" is not one unit symbol", symbol));
      Json item = ItemOfSymbol(symbol[0]);
      // Just the two ids are taken from the item. For a legend {"unit_id": 2} the entry has unit 2
      // and colour 0; further keys of the record are left out.
      Json chance = {{"unit_id", item.value("unit_id", 0)},
                     {"color_id", item.value("color_id", 0)},
                     {"chance", weight}};
      chances.push_back(std::move(chance));
    }
    _lines.Chances = _line;
  }

  Json ItemOfSymbol(char symbol) const {
    const auto unit = kUnitSymbols.find(symbol);
    if (unit != std::string_view::npos) {
      return Json{{"unit_id", static_cast<int>(ElementType::Standard)},
                  {"color_id", static_cast<int>(unit) + 1}};
    }
    const auto legend = _legends.find(symbol);
    // A zone, overlay or tile legend is refused as well, since a chance needs something that can
    // stand as an item.
    if (legend == _legends.end() || legend->second.Kind != LegendKind::Item) {
      Fail(fmt::format("\"{}\" is no unit and no item legend", symbol));
    }
    // Returned by value, so the caller owns a copy.
    return legend->second.Record;
  }

  template <class E>
  int Named(const std::string& word, std::string_view what) const {
    // A value that starts with a digit or "-" is taken as the number itself and is not compared
    // with the enum's members. Other words must be a name of E: "Guardian" gives its value.
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
      return Int(word, what);
    }
    const auto value = ValueOf<E>(word);
    if (!value) Fail(fmt::format("\"{}\" is no {}", word, what));
    return static_cast<int>(*value);
  }

  Json Mission(const Words& words) const {
    if (words.Size() < 2) Fail("a mission names its kind");
    const auto kind = ValueOf<MissionsType>(words[1]);
    // Unknown is a member of the enum and so may have a name, but no mission can be built from it.
    if (!kind || *kind == MissionsType::Unknown) {
      Fail(fmt::format("\"{}\" is no mission kind", words[1]));
    }
    std::set<std::string> flags;
    const auto options = Options(words, 2, &flags);
    Json mission = {{"id", static_cast<int>(*kind)}};
    for (const auto& flag : flags) {
      // An unlisted bare word is a fault, so a misspelled flag does not vanish unnoticed. An
      // accepted flag becomes a key of the same name with the value true.
      if (flag != "global" && flag != "grow") Fail(fmt::format("unknown flag \"{}\"", flag));
      mission[flag] = true;
    }
    for (const auto& [key, value] : options) {
      if (key == "count") {
        mission["count"] = Int(value, "count");
      } else if (key == "target") {
        // The mission's kind decides which enum the name is looked up in, so the same word can be
        // valid for one kind and refused for another. Kinds outside these four accept no target.
        switch (*kind) {
          case MissionsType::DestroyElements:
            mission["target_id"] = Named<ElementType>(value, "element kind");
            break;
          case MissionsType::DestroyOverlays:
            mission["target_id"] = Named<ElementOverlayType>(value, "overlay kind");
            break;
          case MissionsType::DestroyZones:
            mission["target_id"] = Named<TileZoneType>(value, "zone kind");
            break;
          case MissionsType::ReleaseObject:
            mission["target_id"] = Named<ReleaseObjectType>(value, "release type");
            break;
          default:
            Fail(fmt::format("a {} mission has no target", words[1]));
        }
      } else {
        Fail(fmt::format("a mission has no key \"{}\"", key));
      }
    }
    return mission;
  }

  void StageLine(const Words& words) {
    if (words.Size() != 5) Fail("a stage is written: stage X0 Y0 X1 Y1");
    // Called for its check alone: the stage goes into _stages, which exists even when no level is
    // open.
    Level();
    _stages.push_back(Json{{"from", {{"x", Int(words[1], "X0")}, {"y", Int(words[2], "Y0")}}},
                           {"to", {{"x", Int(words[3], "X1")}, {"y", Int(words[4], "Y1")}}},
                           {"missions", Json::array()}});
    _lines.Stages.push_back(_line);
  }

  void BarricadeLine(const Words& words, bool mountain) {
    if (words.Size() < 5) Fail(fmt::format("a {} is written: {} X0 Y0 X1 Y1", words[0], words[0]));
    Json barricade = {{"barricadeType", mountain ? 1 : 0},
                      {"from", {{"x", Int(words[1], "X0")}, {"y", Int(words[2], "Y0")}}},
                      {"to", {{"x", Int(words[3], "X1")}, {"y", Int(words[4], "Y1")}}}};
    // The first five words are the name and the corners, so options start at index 5. "color" is
    // refused for a mountain through the final branch.
    for (const auto& [key, value] : Options(words, 5)) {
      if (key == "tier") {
        barricade["tier"] = Int(value, "tier");
      } else if (key == "color" && !mountain) {
        barricade["color_id"] = Int(value, "color");
      } else if (key == "pid") {
        barricade["pid"] = value;
      } else {
        Fail(fmt::format("a {} has no key \"{}\"", words[0], key));
      }
    }
    if (!barricade.contains("pid")) {
      // Drawn by kind: an obstacle between two cells of a column lies along the row edge.
      const bool sameColumn = barricade["from"]["x"] == barricade["to"]["x"];
      // For the cells 2,3 and 2,4 the x values are equal, so the obstacle separates two rows and
      // gets the horizontal drawing. With 2,3 and 3,3 it gets the vertical one. A "pid" option
      // overrides this choice.
      barricade["pid"] =
          mountain
              ? (sameColumn ? GameFieldConstants::MountainHor : GameFieldConstants::MountainVert)
              : (sameColumn ? GameFieldConstants::BarricadeHor : GameFieldConstants::BarricadeVert);
    }
    Level()["barricades"].push_back(std::move(barricade));
  }

  // `keys` maps the word used in the text to the document's key and is also the list of what is
  // allowed: "scout max=2 total=5" gives {"maxOnBoard": 2, "total": 5}. An option left out is
  // absent from the result, not zero.
  Json Limits(const Words& words, const std::map<std::string, std::string>& keys) const {
    Json limits = Json::object();
    for (const auto& [key, value] : Options(words, 1)) {
      const auto found = keys.find(key);
      if (found == keys.end()) Fail(fmt::format("\"{}\" has no key \"{}\"", words[0], key));
      limits[found->second] = Int(value, key);
    }
    return limits;
  }

  // Apart from Limits because "unit" takes an element kind by name, while Limits reads integers
  // alone.
  void RamLine(const Words& words) {
    Json rams = Json::object();
    for (const auto& [key, value] : Options(words, 1)) {
      if (key == "max") {
        rams["maxOnBoard"] = Int(value, key);
      } else if (key == "total") {
        rams["total"] = Int(value, key);
      } else if (key == "tier") {
        rams["tier"] = Int(value, key);
      } else if (key == "spawned_tier") {
        rams["spawned_tier"] = Int(value, key);
      } else if (key == "unit") {
        rams["SpawnedUnit"] = Named<ElementType>(value, "element kind");
      } else {
        Fail(fmt::format("\"ram\" has no key \"{}\"", key));
      }
    }
    Level()["ram_data"] = std::move(rams);
  }

  void ColorBombLine(const Words& words) {
    Json bomb = Json::object();
    for (const auto& [key, value] : Options(words, 1)) {
      if (key == "ConfigName") {
        bomb[key] = value;
      } else if (key == "Value") {
        bomb[key] = Float(value, key);
      } else if (key == "MaxValue" || key.starts_with("Match")) {
        // Keys starting with "Match" go through under their own name, so the prefix is the whole
        // check on them.
        bomb[key] = Int(value, key);
      } else {
        Fail(fmt::format("\"colorbomb\" has no key \"{}\"", key));
      }
    }
    // The fill is clamped by the size read before it.
    if (bomb.contains("Value") && bomb.contains("MaxValue")) {
      const Json value = bomb["Value"];
      bomb.erase("Value");
      bomb["Value"] = value;
    }
    Level()["cb_data"] = std::move(bomb);
  }

  void BoardLine(const Words& words) {
    // A line with just this word closes the board, so no row can consist of the single cell "end".
    if (words.Size() == 1 && words[0] == "end") {
      _inBoard = false;
      if (_board.empty()) Fail("the board has no rows");
      return;
    }
    // The first row sets the width. FinishLevel takes the column count from it, so later rows have
    // to match.
    if (!_board.empty() && words.Size() != _board.front().Size()) {
      Fail(fmt::format("this row has {} cells, the first row has {}", words.Size(),
                       _board.front().Size()));
    }
    _board.push_back(words);
    _boardLines.push_back(_line);
    // BeginDocument does not clear _boardLines, so the first row of a board drops the lines of the
    // previous one. From here on, both lists have the same length and order.
    if (_board.size() == 1) _boardLines.assign(1, _line);
  }

  // Builds one tile from a word by applying its symbols from left to right. `line` is the row's
  // own line: this runs when the level closes, when _line has already moved past the board.
  Json Cell(const std::string& word, int line) {
    Json tile = {{"id", 1}};
    std::optional<Json> item;
    Json zones = Json::array();
    Json overlays = Json::array();
    // A cell has room for one item, so "RG" is a fault and does not quietly keep the second unit.
    const auto setItem = [&](Json value) {
      if (item) throw LevelTextError(_file, line, fmt::format("\"{}\" holds two items", word));
      item = std::move(value);
    };
    for (const char symbol : word) {
      switch (symbol) {
        case '.':
          continue;
        case '#':
          tile["id"] = 2;
          tile["pid"] = GameFieldConstants::Wall;
          continue;
        case '_':
          tile["id"] = 3;
          continue;
        case '^':
          // Positive y is up because row 0 is the bottom of the screen. If a word holds two
          // arrows, the last one counts.
          tile["gravity"] = Json{{"x", 0}, {"y", 1}};
          continue;
        case 'v':
          tile["gravity"] = Json{{"x", 0}, {"y", -1}};
          continue;
        case '<':
          tile["gravity"] = Json{{"x", -1}, {"y", 0}};
          continue;
        case '>':
          tile["gravity"] = Json{{"x", 1}, {"y", 0}};
          continue;
        default:
          break;
      }
      if (kUnitSymbols.find(symbol) != std::string_view::npos) {
        setItem(ItemOfSymbol(symbol));
        continue;
      }
      const auto legend = _legends.find(symbol);
      if (legend == _legends.end()) {
        throw LevelTextError(_file, line, fmt::format("\"{}\" is no symbol of the legend", symbol));
      }
      switch (legend->second.Kind) {
        case LegendKind::Item:
          setItem(legend->second.Record);
          break;
        case LegendKind::Zone:
          // A cell may carry several zones; they keep the order of their symbols.
          zones.push_back(SpawnZoneWithChances(legend->second.Record));
          break;
        case LegendKind::Overlay:
          overlays.push_back(legend->second.Record);
          break;
        case LegendKind::Tile:
          // Merged over the keys set so far, so a tile legend can replace the id or gravity given
          // by a symbol to its left, and a symbol to its right can replace its keys in turn.
          for (const auto& [key, value] : legend->second.Record.items()) tile[key] = value;
          break;
      }
    }
    // Done after the loop so that an overlay symbol may stand before or after the item's symbol in
    // the word.
    if (!overlays.empty()) {
      if (!item) {
        throw LevelTextError(_file, line,
                             fmt::format("\"{}\" lays an overlay without an item", word));
      }
      // Added to the cell's own copy of the item, behind any overlays its legend record already
      // lists.
      for (auto& overlay : overlays) (*item)["overlays"].push_back(std::move(overlay));
    }
    if (!zones.empty()) tile["effects"] = std::move(zones);
    tile["item"] = item ? std::move(*item) : Json();
    return tile;
  }

  /// A spawn zone drawn without chances of its own spawns from the level's table.
  Json SpawnZoneWithChances(Json zone) {
    // Evaluated when the level closes, so the "chances" line may stand before or after the board.
    // A zone with its own table keeps it.
    const bool spawn = zone.value("id", 0) == static_cast<int>(TileZoneType::Spawn);
    if (spawn && !zone.contains("chances") && Level().contains("chances")) {
      zone["chances"] = Level()["chances"];
    }
    return zone;
  }

  void FinishLevel() {
    // Nothing is open ahead of the first level, so the first "level" or "pvp" line passes through
    // here without output.
    if (!_level) return;
    if (_board.empty()) {
      Fail(_pvpName.empty() ? fmt::format("level {} has no board", _levelId % 1000)
                            : fmt::format("PVP level {} has no board", _pvpName));
    }
    Json& map = (*_level)["map"];
    const int rows = static_cast<int>(_board.size());
    const int columns = static_cast<int>(_board.front().Size());
    _lines.Rows.clear();
    // The last line drawn is row 0, the bottom of the screen.
    for (int row = 0; row < rows; ++row) {
      // Flips the drawing: with three drawn lines, row 0 takes line index 2, the last one, and row
      // 2 takes index 0. _lines.Rows is filled in the same order, so it can be looked up by grid
      // row.
      const size_t drawn = static_cast<size_t>(rows - 1 - row);
      const int line = _boardLines[drawn];
      Json cells = Json::array();
      for (const std::string& word : _board[drawn].List) cells.push_back(Cell(word, line));
      map.push_back(std::move(cells));
      _lines.Rows.push_back(line);
    }
    if (_stages.empty()) {
      // The default window ends at the counts and not at the last indexes: a board of 5 columns
      // and 3 rows gives from 0,0 to 5,3.
      _stages.push_back(Json{{"from", {{"x", 0}, {"y", 0}}},
                             {"to", {{"x", columns}, {"y", rows}}},
                             {"missions", Json::array()}});
      // No "stage" line exists to refer to, so messages about this stage point at the "board"
      // line. It also keeps one line entry for each stage.
      _lines.Stages.push_back(_lines.Board);
    }
    (*_level)["stages"] = _stages;
    _levels.push_back(CompiledLevel{_levelId, _pvpName, _level->dump(), _lines});
    _level.reset();
  }

  std::string _file;
  int _line = 0;
  // Negative until a "chapter" line is read, which StartLevel checks before it computes an id.
  int _chapter = -1;
  std::map<char, Legend> _legends;
  std::set<int> _ids;
  // Set from BeginDocument to FinishLevel; empty means that no level is open.
  std::optional<Json> _level;
  int _levelId = 0;
  std::string _pvpName;
  std::set<std::string> _names;
  LevelTextLines _lines;
  // Collected apart from the document so that FinishLevel can tell whether a stage was given and
  // add the default one.
  Json _stages = Json::array();
  // The rows as drawn, top line first. _boardLines runs parallel to it.
  std::vector<Words> _board;
  std::vector<int> _boardLines;
  bool _inBoard = false;
  std::vector<CompiledLevel> _levels;
};

}  // namespace

// The base class is initialized before the members, so the message is formatted while `file` and
// `reason` still hold their text; the moves come after.
LevelTextError::LevelTextError(std::string file, int line, std::string reason)
    : std::runtime_error(fmt::format("{}:{}: {}", file, line, reason)),
      _file(std::move(file)),
      _line(line),
      _reason(std::move(reason)) {}

// A row outside the grid, a negative one included, falls back to the line that starts the level,
// so a message still has a place to point at.
int LevelTextLines::Cell(int row) const {
  if (row >= 0 && row < static_cast<int>(Rows.size())) return Rows[static_cast<size_t>(row)];
  return Level;
}

std::vector<CompiledLevel> LevelTextCompiler::Compile(std::string_view text,
                                                      std::string_view file) {
  return Compiler(file).Run(text);
}

}  // namespace level

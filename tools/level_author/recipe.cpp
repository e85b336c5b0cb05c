/*
 * Turns the text of a recipe file into a RecipeBook in one pass over its lines, then checks what
 * can be judged only once the whole text is known. Parse keeps at most one block open (a shape, a
 * recipe or a hand-made level) and hands each line to that block before it tries the top-level
 * keys. The small helpers above it split lines and convert words, and they throw RecipeError with
 * the line number, so the first fault ends the parse and no half-filled book is returned. Legends
 * must stand above the recipes that use their symbols, while rates and level shapes may come
 * before the lines they depend on.
 */
#include "recipe.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>

namespace level_author {

namespace {

// The first semicolon ends the content wherever it stands, even inside a legend's JSON. Trailing
// blanks go too, including the carriage return of a Windows line ending, but the indentation
// stays.
std::string StripComment(const std::string& line) {
  const auto semicolon = line.find(';');
  std::string text = semicolon == std::string::npos ? line : line.substr(0, semicolon);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Accepts a word only when std::stoi consumes all of it: "12" gives 12, while "12x" and "1.5" stop
// early and reach the throw below, as do empty and overflowing words. Negative numbers pass, so a
// caller that needs a range must check it.
int Number(const std::string& word, int line, const char* what) {
  try {
    size_t used = 0;
    const int value = std::stoi(word, &used);
    if (used == word.size()) return value;
  } catch (const std::exception&) {
  }
  throw RecipeError(line, std::string("expected a number for ") + what + ", not \"" + word + "\"");
}

double Fraction(const std::string& word, int line) {
  try {
    const double value = std::stod(word);
    // Zero is refused as well as anything above 1; NaN fails both comparisons and ends in the same
    // error.
    if (value > 0 && value <= 1) return value;
  } catch (const std::exception&) {
  }
  throw RecipeError(line, "a win rate lies above 0 and at most 1, not \"" + word + "\"");
}

/// The value of "key=value" among the words, or the fallback.
int KeyNumber(const std::vector<std::string>& words, const std::string& key, int fallback,
              int line) {
  for (const auto& word : words) {
    // The "=" belongs to the prefix, so a longer key that merely starts the same does not match.
    // With key "tier", "tier=2" yields 2, and "tier=" is an error rather than the fallback. The
    // first match wins.
    if (word.starts_with(key + "=")) return Number(word.substr(key.size() + 1), line, key.c_str());
  }
  return fallback;
}

/// Throws unless a legend gives `symbol`, of `kind` when one is asked for.
void RequireLegend(const RecipeBook& book, const std::string& symbol,
                   std::optional<LegendKind> kind, int line) {
  // Sees only the legends read so far, which is why a legend line has to precede the recipe that
  // names its symbol.
  const auto legend = book.Legends.find(symbol);
  if (legend == book.Legends.end()) throw RecipeError(line, "no legend gives the symbol " + symbol);
  // An empty `kind` accepts any symbol. The message knows only zones and items, so asking for
  // another kind would need new wording here.
  if (kind && legend->second != *kind) {
    throw RecipeError(line, std::string("the symbol ") + symbol + " is no " +
                                (*kind == LegendKind::Zone ? "zone" : "item"));
  }
}

}  // namespace

RecipeBook RecipeBook::Parse(const std::string& text) {
  RecipeBook book;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  bool started = false;
  // These three pointers are the parser's state: the one that is set names the open block. They
  // point into the book's own containers, which is sound because no shape or recipe is appended
  // while one is open, and map entries do not move.
  Shape* shape = nullptr;
  Recipe* recipe = nullptr;
  std::vector<std::string>* hand = nullptr;
  bool handBoard = false;
  while (std::getline(in, raw)) {
    ++line;
    // Tested before comments are stripped, so a hand-made level keeps its lines raw, with
    // comments, blank lines and indentation.
    if (hand) {
      hand->push_back(raw);
      const auto words = Words(StripComment(raw));
      if (!words.empty() && words[0] == "board") handBoard = true;
      // An "end" closes the level only after a line starting with "board"; an earlier one is kept
      // as part of the level's text. The closing line was already pushed, so it is taken off
      // again.
      if (!words.empty() && words[0] == "end" && handBoard) {
        hand->pop_back();
        hand = nullptr;
      }
      continue;
    }
    const std::string content = StripComment(raw);
    const auto words = Words(content);
    if (words.empty()) {
      // Only comment lines above the first line with content reach the header; blank lines there
      // are dropped.
      if (!started && raw.find(';') != std::string::npos) book.Header.push_back(raw);
      continue;
    }
    started = true;
    const std::string& key = words[0];
    if (shape) {
      if (key == "end") {
        if (shape->Rows.empty()) throw RecipeError(line, "the shape has no rows");
        shape = nullptr;
        continue;
      }
      std::string row;
      for (const auto& cell : words) {
        // Cells must be separated by blanks: "< < ." becomes the row "<<.", while "<<." is a
        // single word of three characters and is refused.
        if (cell.size() != 1 || std::string_view(".#_^v<>").find(cell[0]) == std::string::npos) {
          throw RecipeError(line, "a shape cell is one of . # _ ^ v < >");
        }
        row += cell;
      }
      // The first row sets the width for the rest, so the rows always form a rectangle.
      if (!shape->Rows.empty() && row.size() != shape->Rows.front().size()) {
        throw RecipeError(line, "the rows of a shape must be of one width");
      }
      shape->Rows.push_back(row);
      continue;
    }
    if (recipe) {
      if (key == "end") {
        recipe = nullptr;
      } else if (key == "place") {
        // A fourth word is allowed only if it is "high", which lets the word count alone set the
        // flag below: "place r 2 high" gives r, 2, true.
        if (words.size() != 3 && !(words.size() == 4 && words[3] == "high")) {
          throw RecipeError(line, "place SYMBOL COUNT [high]");
        }
        RequireLegend(book, words[1], std::nullopt, line);
        recipe->Places.push_back(
            {words[1], Number(words[2], line, "the count"), words.size() == 4});
      } else if (key == "portal") {
        if (words.size() != 3) throw RecipeError(line, "portal ENTRANCE EXIT");
        RequireLegend(book, words[1], LegendKind::Zone, line);
        RequireLegend(book, words[2], LegendKind::Zone, line);
        recipe->Portals.push_back({words[1], words[2]});
      } else if (key == "log") {
        if (words.size() != 3) throw RecipeError(line, "log MAIN PART");
        RequireLegend(book, words[1], LegendKind::Item, line);
        RequireLegend(book, words[2], LegendKind::Item, line);
        recipe->Logs.push_back({words[1], words[2]});
      } else if (key == "floor") {
        if (words.size() != 2) throw RecipeError(line, "floor SYMBOL");
        RequireLegend(book, words[1], LegendKind::Zone, line);
        recipe->Floor.push_back(words[1]);
      } else if (key == "mountains" && words.size() == 2) {
        recipe->Mountains = Number(words[1], line, "the count");
      } else if (key == "barricades") {
        if (words.size() < 2) throw RecipeError(line, "barricades COUNT [tier=N]");
        recipe->Barricades = Number(words[1], line, "the count");
        recipe->BarricadeTier = KeyNumber(words, "tier", 1, line);
      } else {
        // Anything that is no placement key is taken as a level line, without its indentation, and
        // not checked here. A "mountains" line with other than one argument lands here too.
        recipe->Lines.push_back(content.substr(content.find_first_not_of(" \t")));
      }
      continue;
    }
    if (key == "chapter" && words.size() == 2) {
      book.Chapter = Number(words[1], line, "the chapter");
    } else if (key == "levels" && words.size() == 2) {
      book.Levels = Number(words[1], line, "the level count");
    } else if (key == "seed" && words.size() == 2) {
      book.Seed = static_cast<unsigned>(Number(words[1], line, "the seed"));
    } else if (key == "tries" && words.size() == 2) {
      book.Tries = Number(words[1], line, "the tries");
    } else if (key == "rate" && words.size() == 3) {
      const int index = Number(words[1], line, "the level");
      if (index < 1) throw RecipeError(line, "rate LEVEL SHARE names a level from 1");
      book.Rates[index] = Fraction(words[2], line);
    } else if (key == "level" && words.size() == 4 && words[2] == "shape") {
      const int index = Number(words[1], line, "the level");
      if (index < 1) throw RecipeError(line, "level N shape NAME names a level from 1");
      book.LevelShapes[index] = words[3];
    } else if (key == "all" && words.size() >= 2) {
      book.AllLines.push_back(content.substr(content.find(words[1])));
    } else if (key == "colors") {
      book.Colors.assign(words.begin() + 1, words.end());
      if (book.Colors.size() < 3) throw RecipeError(line, "a level needs three colours or more");
    } else if (key == "win-rate" && words.size() == 3) {
      book.FirstWinRate = Fraction(words[1], line);
      book.LastWinRate = Fraction(words[2], line);
    } else if (key == "legend" && words.size() >= 3) {
      const std::map<std::string, LegendKind> kinds = {{"item", LegendKind::Item},
                                                       {"zone", LegendKind::Zone},
                                                       {"overlay", LegendKind::Overlay},
                                                       {"tile", LegendKind::Tile}};
      const auto kind = kinds.find(words[2]);
      if (kind == kinds.end())
        throw RecipeError(line, "a legend adds an item, zone, overlay or tile");
      // A repeated symbol takes the kind of its latest legend, while every legend line is kept in
      // order.
      book.Legends[words[1]] = kind->second;
      book.LegendLines.push_back(content);
    } else if (key == "shape" &&
               (words.size() == 2 || (words.size() == 3 && words[2] == "special"))) {
      book.Shapes.push_back({words[1], {}, words.size() == 3});
      // Opens the block; following lines are rows until "end". The pointer is taken after the
      // push, which may have moved the earlier shapes.
      shape = &book.Shapes.back();
    } else if (key == "recipe" && words.size() >= 2) {
      book.Recipes.push_back({.Name = words[1],
                              .From = KeyNumber(words, "from", 1, line),
                              .Until = KeyNumber(words, "until", 0, line)});
      recipe = &book.Recipes.back();
    } else if (key == "hand" && words.size() == 2) {
      const int index = Number(words[1], line, "the level");
      hand = &book.Hand[index];
      handBoard = false;
    } else {
      throw RecipeError(line, "unknown line \"" + content + "\"");
    }
  }
  // From here on, errors carry the number of the last line read, since these checks concern the
  // whole file.
  if (shape || recipe || hand) throw RecipeError(line, "the file ends inside a block");
  if (book.Levels <= 0) throw RecipeError(line, "levels N is needed");
  // The map is sorted by level, so its last key is the highest and one comparison covers them all.
  // The lower bound was checked when each rate was read.
  if (!book.Rates.empty() && book.Rates.rbegin()->first > book.Levels) {
    throw RecipeError(line, "a rate names level " + std::to_string(book.Rates.rbegin()->first) +
                                " of a chapter of " + std::to_string(book.Levels));
  }
  if (book.Colors.empty()) throw RecipeError(line, "colors is needed");
  for (const auto& [index, name] : book.LevelShapes) {
    // A hand-made level brings its own board, so a shape named for it would have no use.
    if (index > book.Levels || book.Hand.contains(index)) {
      throw RecipeError(line, "level " + std::to_string(index) +
                                  " shape names no generated level of the chapter");
    }
    const auto named = std::find_if(book.Shapes.begin(), book.Shapes.end(),
                                    [&](const Shape& s) { return s.Name == name; });
    if (named == book.Shapes.end() || !named->Special) {
      throw RecipeError(line, "level " + std::to_string(index) + " names no special shape " + name);
    }
  }
  // Special shapes do not count, as they are never drawn: one plain and one special shape give 1
  // and are refused.
  const auto drawn = std::count_if(book.Shapes.begin(), book.Shapes.end(),
                                   [](const Shape& s) { return !s.Special; });
  if (drawn < 2 || book.Recipes.size() < 2) {
    throw RecipeError(line, "neighbours differ only with two shapes and two recipes or more");
  }
  if (!book.Legends.contains("s")) throw RecipeError(line, "the spawn zone's legend s is needed");
  return book;
}

}  // namespace level_author

// Writes a chapter's levels in the chapter text form from a recipe file: hand-drawn board shapes
// and kinds of level, varied by a seeded draw, each level checked as the level build checks it and
// played by the battle's bot, whose play sets its moves and star scores. The same recipe and seed
// write the same file.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "battle.h"
#include "built_content.h"
#include "driver.h"
#include "engine/files.h"
#include "level/elements/board_services.h"
#include "level/file/level_linter.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "player_tiers.h"
#include "recipe.h"
#include "workers.h"

namespace level_author {

namespace {

/// Built files are made again from their sources: no kept copies beside them.
constexpr engine::files::WriteOptions kBuilt{.KeepCopy = false};

/// Moves given while the bot finds out how many a level takes.
constexpr int kProbeMoves = 70;
/// Layouts tried for a level before the most winnable one is taken.
constexpr int kAttempts = 5;
/// Layouts drawn at most for a level, those refused by the checks included.
constexpr int kMostDraws = 40;
/// A layout is kept once the bot wins this share of its tries with the probe's moves.
constexpr double kProbeWinShare = 0.8;
constexpr int kFewestMoves = 12;
/// Turns in a row that the bot's play may end with a tile of a special outline left empty.
constexpr int kMostStarvedTurns = 2;
/// Star scores are rounded to this.
constexpr int kScoreStep = 50;
/// The change of the bot's win rate over each five levels (one building): the fourth is the
/// hardest, the fifth eases off after it.
constexpr double kBuildingCurve[5] = {0.06, 0.0, -0.05, -0.14, 0.10};
constexpr double kLowestWinRate = 0.2;
constexpr double kHighestWinRate = 0.95;

/// The seeded draw of the tool: plain modulo over the generator's own sequence, which is the
/// same everywhere (the standard distributions are not).
class Draw {
 public:
  explicit Draw(unsigned seed) : _engine(seed) {}
  int Below(int bound) {
    return bound <= 0 ? 0 : static_cast<int>(_engine() % static_cast<unsigned>(bound));
  }
  template <class T>
  void Shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
      std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(Below(i + 1))]);
    }
  }

 private:
  std::mt19937 _engine;
};

/// The shape and kind of each generated level, and whether its shape is mirrored.
struct Plan {
  int Shape = -1;
  int Recipe = -1;
  bool Mirrored = false;
};

/// Neighbours never share a shape or a kind; otherwise the least used eligible one comes next.
std::vector<Plan> PlanChapter(const RecipeBook& book) {
  Draw draw(book.Seed);
  std::vector<Plan> plans(static_cast<size_t>(book.Levels) + 1);
  std::vector<int> shapeUses(book.Shapes.size(), 0);
  std::vector<int> recipeUses(book.Recipes.size(), 0);
  Plan previous;
  for (int index = 1; index <= book.Levels; ++index) {
    if (book.Hand.contains(index)) {
      previous = Plan{};
      continue;
    }
    const auto pick = [&](std::vector<int>& uses, int avoid, auto eligible) {
      std::vector<int> choices;
      for (int i = 0; i < static_cast<int>(uses.size()); ++i) {
        if (i != avoid && eligible(i)) choices.push_back(i);
      }
      if (choices.empty())
        throw RecipeError(0, "no kind of level fits level " + std::to_string(index));
      const int fewest = *std::min_element(choices.begin(), choices.end(), [&](int a, int b) {
        return uses[static_cast<size_t>(a)] < uses[static_cast<size_t>(b)];
      });
      std::erase_if(choices, [&](int i) {
        return uses[static_cast<size_t>(i)] != uses[static_cast<size_t>(fewest)];
      });
      const int chosen = choices[static_cast<size_t>(draw.Below(static_cast<int>(choices.size())))];
      ++uses[static_cast<size_t>(chosen)];
      return chosen;
    };
    Plan plan;
    plan.Shape = pick(shapeUses, previous.Shape,
                      [&](int i) { return !book.Shapes[static_cast<size_t>(i)].Special; });
    // A kind that starts at this level is brought in here; otherwise any kind that may be used.
    const auto introduced = [&](int i) {
      return book.Recipes[static_cast<size_t>(i)].From == index && index > 1;
    };
    const bool introduces =
        std::any_of(book.Recipes.begin(), book.Recipes.end(),
                    [&](const Recipe& r) { return r.From == index && index > 1; });
    plan.Recipe = pick(recipeUses, previous.Recipe, [&](int i) {
      const Recipe& recipe = book.Recipes[static_cast<size_t>(i)];
      if (introduces) return introduced(i);
      return recipe.From <= index && (recipe.Until == 0 || index <= recipe.Until);
    });
    plan.Mirrored = draw.Below(2) == 1;
    plans[static_cast<size_t>(index)] = plan;
    previous = plan;
    // A level given a special shape takes it after the draw, so that the draws of the levels
    // after it stay as they were.
    if (const auto named = book.LevelShapes.find(index); named != book.LevelShapes.end()) {
      const auto special = std::find_if(book.Shapes.begin(), book.Shapes.end(),
                                        [&](const Shape& s) { return s.Name == named->second; });
      plans[static_cast<size_t>(index)].Shape = static_cast<int>(special - book.Shapes.begin());
    }
  }
  return plans;
}

double TargetWinRate(const RecipeBook& book, int index) {
  if (const auto own = book.Rates.find(index); own != book.Rates.end()) {
    return std::clamp(own->second, kLowestWinRate, kHighestWinRate);
  }
  const double along = book.Levels > 1 ? static_cast<double>(index - 1) / (book.Levels - 1) : 0;
  const double rate = book.FirstWinRate + (book.LastWinRate - book.FirstWinRate) * along +
                      kBuildingCurve[(index - 1) % 5];
  return std::clamp(rate, kLowestWinRate, kHighestWinRate);
}

/// A generated board: each cell's word, top row first, and the barricade lines.
struct Layout {
  std::vector<std::vector<std::string>> Cells;
  std::vector<std::string> Barricades;
  int Placed = 0;
};

/// Puts each portal pair of the recipe on the board: the entrance on the last tile of one
/// column's fall (its highest tile), the exit on the lowest tile of another column, at least two
/// columns away, so that the exit's column rises to its own end and never back into the entrance.
/// Each column takes one portal end at most, and a column with a tile that channels units
/// (`channelled`) none.
template <class Open, class Channelled, class Put>
void PlacePortals(const Recipe& recipe, int width, const std::vector<int>& spawnRow, Open open,
                  Channelled channelled, Draw& draw, Put put) {
  constexpr int kFewestRowsOfAColumn = 3;
  constexpr int kColumnsApart = 2;
  std::vector<bool> used(static_cast<size_t>(width), false);
  const auto topOf = [&](int c) {
    for (int r = 0; r <= spawnRow[static_cast<size_t>(c)]; ++r) {
      if (open(r, c)) return r;
    }
    return -1;
  };
  const auto tall = [&](int c) {
    const int top = topOf(c);
    if (top < 0 || spawnRow[static_cast<size_t>(c)] - top + 1 < kFewestRowsOfAColumn) return false;
    for (int r = top; r <= spawnRow[static_cast<size_t>(c)]; ++r) {
      if (channelled(r, c)) return false;
    }
    return true;
  };
  for (const PortalPlacement& portal : recipe.Portals) {
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < width; ++a) {
      for (int b = 0; b < width; ++b) {
        if (std::abs(a - b) < kColumnsApart || used[static_cast<size_t>(a)] ||
            used[static_cast<size_t>(b)] || !tall(a) || !tall(b)) {
          continue;
        }
        pairs.emplace_back(a, b);
      }
    }
    if (pairs.empty()) throw RecipeError(0, "no two columns take a portal");
    const auto [a, b] = pairs[static_cast<size_t>(draw.Below(static_cast<int>(pairs.size())))];
    used[static_cast<size_t>(a)] = used[static_cast<size_t>(b)] = true;
    put(topOf(a), a, portal.Enter);
    put(spawnRow[static_cast<size_t>(b)], b, portal.Exit);
  }
}

Layout MakeLayout(const RecipeBook& book, const Shape& shape, const Recipe& recipe, bool mirrored,
                  Draw& draw) {
  const int height = static_cast<int>(shape.Rows.size());
  const int width = static_cast<int>(shape.Rows.front().size());
  // The shape's cell as the board has it: a mirrored board falls left where the shape falls
  // right.
  const auto cellOf = [&](int r, int c) {
    const int column = mirrored ? width - 1 - c : c;
    const char cell = shape.Rows[static_cast<size_t>(r)][static_cast<size_t>(column)];
    if (mirrored && cell == '<') return '>';
    if (mirrored && cell == '>') return '<';
    return cell;
  };
  const auto wall = [&](int r, int c) { return cellOf(r, c) == '#'; };
  const auto gap = [&](int r, int c) { return cellOf(r, c) == '_'; };
  // A tile that holds a unit.
  const auto open = [&](int r, int c) { return !wall(r, c) && !gap(r, c); };
  Layout layout;
  layout.Cells.assign(static_cast<size_t>(height),
                      std::vector<std::string>(static_cast<size_t>(width)));
  // Units rise from the lowest cell of each column, where the spawn zone lies (a gap there
  // passes them on to the tile above it).
  std::vector<int> spawnRow(static_cast<size_t>(width), -1);
  for (int c = 0; c < width; ++c) {
    for (int r = height - 1; r >= 0; --r) {
      if (!wall(r, c)) {
        spawnRow[static_cast<size_t>(c)] = r;
        break;
      }
    }
    for (int r = spawnRow[static_cast<size_t>(c)]; r > 0; --r) {
      if (wall(r, c) && !wall(r - 1, c)) {
        throw RecipeError(0, "shape " + shape.Name + ": a wall splits column " + std::to_string(c));
      }
    }
    // A gap leads on to a tile above it, where the units that pass through it stop.
    for (int r = 0; r < height; ++r) {
      if (!gap(r, c)) continue;
      int above = r - 1;
      while (above >= 0 && gap(above, c)) --above;
      if (above < 0 || wall(above, c)) {
        throw RecipeError(0, "shape " + shape.Name + ": a gap of column " + std::to_string(c) +
                                 " leads to no tile");
      }
    }
  }
  // What a recipe places stays off the tiles that fall another way, and off the tiles whose
  // units rise into one: a blocker there (or a barricade beside it) would stop the units that it
  // channels.
  const auto channelled = [&](int r, int c) {
    if (!open(r, c)) return false;
    return cellOf(r, c) != '.' || (r > 0 && open(r - 1, c) && cellOf(r - 1, c) != '.');
  };
  std::vector<std::pair<int, int>> free;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (open(r, c) && !channelled(r, c) && spawnRow[static_cast<size_t>(c)] != r) {
        free.emplace_back(r, c);
      }
    }
  }
  draw.Shuffle(free);
  std::vector<std::vector<std::string>> extras(
      layout.Cells.size(), std::vector<std::string>(static_cast<size_t>(width)));
  std::vector<std::vector<bool>> items(layout.Cells.size(),
                                       std::vector<bool>(static_cast<size_t>(width)));
  std::vector<std::vector<bool>> taken(layout.Cells.size(),
                                       std::vector<bool>(static_cast<size_t>(width)));
  const auto at = [](auto& grid, int r, int c) -> decltype(auto) {
    return grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
  };
  const auto putItem = [&](int r, int c, const std::string& symbol) {
    at(items, r, c) = true;
    at(taken, r, c) = true;
    at(layout.Cells, r, c) = symbol;
  };
  PlacePortals(recipe, width, spawnRow, open, channelled, draw,
               [&](int r, int c, const std::string& zone) {
                 at(taken, r, c) = true;
                 at(extras, r, c) += zone;
               });
  // A log lies over two free tiles side by side, off the two lowest rows of its columns so that
  // the units still rise past it on either side.
  for (const LogPlacement& log : recipe.Logs) {
    for (const auto& [r, c] : free) {
      if (c + 1 >= width || !open(r, c + 1) || channelled(r, c + 1) || at(taken, r, c) ||
          at(taken, r, c + 1)) {
        continue;
      }
      if (r + 1 >= spawnRow[static_cast<size_t>(c)] ||
          r + 1 >= spawnRow[static_cast<size_t>(c) + 1]) {
        continue;
      }
      putItem(r, c, log.Main);
      putItem(r, c + 1, log.Part);
      break;
    }
  }
  for (const Placement& place : recipe.Places) {
    int placed = 0;
    for (const auto& [r, c] : free) {
      if (placed == place.Count) break;
      if (at(taken, r, c) || (place.High && r >= height / 2)) continue;
      if (book.Legends.at(place.Symbol) == LegendKind::Item) {
        putItem(r, c, place.Symbol);
      } else {
        at(taken, r, c) = true;
        at(extras, r, c) += place.Symbol;
      }
      ++placed;
      if (&place == &recipe.Places.front()) ++layout.Placed;
    }
  }
  for (const std::string& zone : recipe.Floor) {
    for (int c = 0; c < width; ++c) {
      const int lowest = spawnRow[static_cast<size_t>(c)];
      if (lowest >= 0 && open(lowest, c)) at(extras, lowest, c) += zone;
    }
  }
  // Barricades and mountains stand over two tiles of one column, above the spawn row.
  std::set<int> barricaded;
  const auto stand = [&](int count, const std::string& what) {
    for (int n = 0, tries = 0; n < count && tries < 200; ++tries) {
      const int c = draw.Below(width);
      const int r = 1 + draw.Below(std::max(1, height - 2));
      if (barricaded.contains(c) || !open(r, c) || !open(r - 1, c)) continue;
      if (channelled(r, c) || channelled(r - 1, c)) continue;
      if (spawnRow[static_cast<size_t>(c)] <= r) continue;
      barricaded.insert(c);
      const int y = height - 1 - r;
      layout.Barricades.push_back(what + " " + std::to_string(c) + " " + std::to_string(y) + " " +
                                  std::to_string(c) + " " + std::to_string(y + 1));
      ++n;
    }
  };
  stand(recipe.Barricades, "barricade");
  for (auto& line : layout.Barricades) line += " tier=" + std::to_string(recipe.BarricadeTier);
  stand(recipe.Mountains, "mountain");
  // Colours drawn so that no three of one colour stand in a line at the start.
  std::vector<std::vector<int>> colours(layout.Cells.size(),
                                        std::vector<int>(static_cast<size_t>(width), -1));
  const int count = static_cast<int>(book.Colors.size());
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      auto& cell = layout.Cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (wall(r, c)) {
        cell = "#";
        continue;
      }
      if (gap(r, c)) {
        cell = spawnRow[static_cast<size_t>(c)] == r ? "_s" : "_";
        continue;
      }
      // The way the tile's unit falls, where the shape gives one.
      const std::string fall = cellOf(r, c) == '.' ? "" : std::string(1, cellOf(r, c));
      if (items[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
        cell += fall;
        continue;
      }
      int colour = draw.Below(count);
      for (int tries = 0; tries < 3 * count; ++tries) {
        const auto same = [&](int dr, int dc) {
          const int r1 = r - dr, c1 = c - dc, r2 = r - 2 * dr, c2 = c - 2 * dc;
          return r2 >= 0 && c2 >= 0 &&
                 colours[static_cast<size_t>(r1)][static_cast<size_t>(c1)] == colour &&
                 colours[static_cast<size_t>(r2)][static_cast<size_t>(c2)] == colour;
        };
        if (!same(0, 1) && !same(1, 0)) break;
        colour = draw.Below(count);
      }
      colours[static_cast<size_t>(r)][static_cast<size_t>(c)] = colour;
      cell = book.Colors[static_cast<size_t>(colour)] +
             extras[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (spawnRow[static_cast<size_t>(c)] == r) cell += "s";
      cell += fall;
    }
  }
  return layout;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

/// A level's lines with "{moves}" and "{stars}" still to fill.
struct Draft {
  std::string Text;
  std::string Board;  // the drawn board alone, to tell boards apart
  std::string Note;
};

Draft GeneratedDraft(const RecipeBook& book, const Plan& plan, int index, int attempt) {
  Draw draw(book.Seed * 1000003u + static_cast<unsigned>(index) * 7919u +
            static_cast<unsigned>(attempt) * 104729u);
  const Shape& shape = book.Shapes[static_cast<size_t>(plan.Shape)];
  const Recipe& recipe = book.Recipes[static_cast<size_t>(plan.Recipe)];
  const Layout layout = MakeLayout(book, shape, recipe, plan.Mirrored, draw);
  std::ostringstream text;
  text << "moves {moves}\nstars {stars}\nchances";
  for (const auto& colour : book.Colors) text << " " << colour;
  text << "\n";
  for (const auto& line : book.AllLines) text << line << "\n";
  for (const auto& line : recipe.Lines) {
    text << Replace(line, "{n}", std::to_string(layout.Placed)) << "\n";
  }
  for (const auto& line : layout.Barricades) text << line << "\n";
  size_t widest = 1;
  for (const auto& row : layout.Cells) {
    for (const auto& cell : row) widest = std::max(widest, cell.size());
  }
  std::string drawn;
  for (const auto& row : layout.Cells) {
    std::string line = " ";
    for (const auto& cell : row) line += " " + cell + std::string(widest - cell.size() + 1, ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    drawn += line + "\n";
  }
  text << "board\n" << drawn << "end\n";
  return {.Text = text.str(),
          .Board = drawn,
          .Note = "; " + shape.Name + (plan.Mirrored ? " (mirrored)" : "") + ", " + recipe.Name};
}

Draft HandDraft(const RecipeBook& book, int index) {
  std::string text;
  std::string board;
  bool inBoard = false;
  // The block's own indentation goes; the board keeps its columns.
  size_t indent = std::string::npos;
  for (const auto& line : book.Hand.at(index)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) indent = std::min(indent, first);
  }
  for (std::string line : book.Hand.at(index)) {
    line = line.size() > indent ? line.substr(indent) : std::string();
    const std::string trimmed = Replace(line, " ", "");
    if (trimmed == "movesauto") line = "moves {moves}";
    if (trimmed == "starsauto") line = "stars {stars}";
    if (inBoard) board += line + "\n";
    if (trimmed == "board") inBoard = true;
    text += line + "\n";
  }
  return {.Text = text + "end\n", .Board = board, .Note = "; made by hand"};
}

std::string Filled(const std::string& draft, int moves, const std::array<int, 3>& stars) {
  return Replace(
      Replace(draft, "{moves}", std::to_string(moves)), "{stars}",
      std::to_string(stars[0]) + " " + std::to_string(stars[1]) + " " + std::to_string(stars[2]));
}

/// The chapter's head: its number and legends, which every level of it reads.
std::string ChapterHead(const RecipeBook& book) {
  std::string head = "chapter " + std::to_string(book.Chapter) + "\n\n";
  for (const auto& line : book.LegendLines) head += line + "\n";
  return head + "\n";
}

/// Compiles and checks one level; the reasons it is refused, or none.
std::vector<std::string> Check(const std::string& chapterText, const std::string& file,
                               std::string& json, playtest::ContentEconomy& economy) {
  std::vector<std::string> problems;
  try {
    const auto levels = level::LevelTextCompiler::Compile(chapterText, file);
    if (levels.size() != 1) return {"expected one level"};
    json = levels.front().Json;
    auto model = level::LevelFileReader::Read(json, file);
    class NewPlayer : public level::IUserUnitsDataProvider, public level::IReadOnlyUserUnitsData {
     public:
      const IReadOnlyUserUnitsData& GetUserUnitsData() override { return *this; }
      int GetUnitTier(level::ColorType) const override { return 1; }
    } player;
    level::BoardServicesScope services(
        level::BoardServices{.Economy = &economy, .UserUnits = &player});
    auto issues = level::LevelLinter::Lint(*model, levels.front().Lines, false);
    if (issues.empty()) issues = level::LevelLinter::CheckSetUp(*model, levels.front().Lines);
    for (const auto& issue : issues)
      problems.push_back(std::to_string(issue.Line) + ": " + issue.Reason);
  } catch (const std::exception& error) {
    problems.push_back(error.what());
  }
  return problems;
}

/// One try of the bot; its result, or none when the run failed.
std::optional<nlohmann::ordered_json> Play(const std::filesystem::path& file, int seed,
                                           const std::array<int, 6>& tiers) {
  playtest::BattleOptions options;
  options.Level = file.string();
  options.Seed = seed;
  options.UnitTiers = tiers;
  // A lesson's level is played as the player meets it once the lesson is over.
  options.PastLessons = true;
  try {
    return playtest::RunBattle(options);
  } catch (const std::exception& error) {
    std::cerr << file.filename().string() << " seed " << seed << ": " << error.what() << "\n";
    return std::nullopt;
  }
}

int RoundScore(double score) {
  return std::max(kScoreStep, static_cast<int>(std::lround(score / kScoreStep)) * kScoreStep);
}

/// Writes and sets one level: answers {"text", "board", "wins", "problem"}.
nlohmann::ordered_json AuthorLevel(const RecipeBook& book, const std::vector<Plan>& plans,
                                   int index, const std::filesystem::path& scratch) {
  const int levelId = book.Chapter * 1000 + index;
  const std::string head = ChapterHead(book);
  const std::string file =
      "chapter_" + std::to_string(book.Chapter) + " level " + std::to_string(index);
  playtest::ContentEconomy economy(playtest::BuiltContentDir() / "economy");
  const std::array<int, 6> tiers = playtest::NonPayingUnitTiers(economy, levelId);
  const std::filesystem::path path = scratch / ("Level" + std::to_string(levelId) + ".json");
  const bool hand = book.Hand.contains(index);
  const bool special =
      !hand && book.Shapes[static_cast<size_t>(plans[static_cast<size_t>(index)].Shape)].Special;
  const std::array<int, 3> probeStars = {1, 2, 3};

  struct Candidate {
    Draft draft;
    std::vector<int> needed;  // moves the bot took in each won try
  };
  std::optional<Candidate> best;
  std::string problem;
  // Layouts that fail the checks are drawn again without counting against the ones played.
  for (int attempt = 0, played = 0;
       attempt < (hand ? 1 : kMostDraws) && played < (hand ? 1 : kAttempts); ++attempt) {
    Draft draft = hand ? HandDraft(book, index)
                       : GeneratedDraft(book, plans[static_cast<size_t>(index)], index, attempt);
    std::string json;
    const std::string level = "level " + std::to_string(index) + "\n";
    const auto problems =
        Check(head + level + Filled(draft.Text, kProbeMoves, probeStars), file, json, economy);
    if (!problems.empty()) {
      problem = problems.front();
      continue;
    }
    engine::files::WriteAtomically(path, json, kBuilt);
    Candidate candidate{draft, {}};
    bool starved = false;
    for (int seed = 1; seed <= book.Tries; ++seed) {
      const auto run = Play(path, seed, tiers);
      if (run && (*run)["won"].get<bool>()) {
        candidate.needed.push_back((*run)["moves_to_win"].get<int>());
      }
      starved = starved || (run && run->value("empty_turns_in_a_row", 0) > kMostStarvedTurns);
    }
    // A special outline's layout whose refill leaves a tile empty turn after turn (its feed cut
    // off by the blockers placed under it) is drawn again.
    if (special && starved) {
      problem = "the refill leaves a tile empty for more than " +
                std::to_string(kMostStarvedTurns) + " turns";
      continue;
    }
    ++played;
    const bool better = !best || candidate.needed.size() > best->needed.size();
    if (better) best = std::move(candidate);
    if (static_cast<double>(best->needed.size()) >= kProbeWinShare * book.Tries) break;
  }
  nlohmann::ordered_json answer;
  answer["problem"] = "";
  if (!best) {
    answer["problem"] = "no layout passes the checks: " + problem;
    return answer;
  }
  if (best->needed.empty()) {
    answer["problem"] = "the bot never won it with " + std::to_string(kProbeMoves) + " moves";
    best->needed.push_back(kProbeMoves);
  }
  // The moves that let the bot win the level's target share of its tries.
  std::vector<int> needed = best->needed;
  std::sort(needed.begin(), needed.end());
  const double rate = TargetWinRate(book, index);
  const int wanted = std::clamp(static_cast<int>(std::ceil(rate * book.Tries)), 1,
                                static_cast<int>(needed.size()));
  const int moves = std::max(kFewestMoves, needed[static_cast<size_t>(wanted - 1)]);

  // Played again with those moves: how often it is won, and the scores of the wins.
  std::string json;
  const std::string level = "level " + std::to_string(index) + "\n";
  Check(head + level + Filled(best->draft.Text, moves, probeStars), file, json, economy);
  engine::files::WriteAtomically(path, json, kBuilt);
  std::vector<int> scores;
  for (int seed = 1; seed <= book.Tries; ++seed) {
    const auto run = Play(path, seed, tiers);
    if (run && (*run)["won"].get<bool>()) scores.push_back((*run)["score"].get<int>());
  }
  if (scores.empty()) scores.push_back(kScoreStep * 10);
  std::sort(scores.begin(), scores.end());
  const auto at = [&](double share) {
    return scores[std::min(scores.size() - 1,
                           static_cast<size_t>(share * static_cast<double>(scores.size())))];
  };
  // One star for any win the bot made, two for its middle one, three for its best fifth.
  std::array<int, 3> stars = {RoundScore(scores.front() * 0.8 - kScoreStep / 2.0),
                              RoundScore(at(0.5)), RoundScore(at(0.8) * 1.05)};
  stars[0] = std::min(stars[0], scores.front() / kScoreStep * kScoreStep);
  stars[0] = std::max(stars[0], kScoreStep);
  stars[1] = std::max(stars[1], stars[0] + kScoreStep);
  stars[2] = std::max(stars[2], stars[1] + kScoreStep);

  std::ostringstream text;
  text << "level " << index << "\n"
       << best->draft.Note << "; the bot won " << scores.size() << " of " << book.Tries
       << " tries\n"
       << Filled(best->draft.Text, moves, stars);
  answer["text"] = text.str();
  answer["board"] = best->draft.Board;
  answer["wins"] = static_cast<int>(scores.size());
  return answer;
}

/// The recipe's text with each "include FILE" line (a file beside it) put in its place.
std::string Expanded(const std::filesystem::path& file, int depth = 0) {
  if (depth > 4) throw std::runtime_error("includes nest too deep at " + file.filename().string());
  const auto text = engine::files::Read(file);
  if (!text) throw std::runtime_error("cannot read " + file.string());
  std::istringstream in(*text);
  std::string expanded;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("include ")) {
      const std::string name = line.substr(8);
      // Only a plain file name beside the recipe.
      if (name.empty() || name.find('/') != std::string::npos ||
          name.find("..") != std::string::npos) {
        throw std::runtime_error("an include names a file beside the recipe: " + name);
      }
      expanded += Expanded(file.parent_path() / name, depth + 1);
      continue;
    }
    expanded += line + "\n";
  }
  return expanded;
}

/// The boards of a chapter text, in text order, each without its spaces.
std::vector<std::string> BoardsIn(const std::string& chapterText) {
  std::vector<std::string> boards;
  std::istringstream in(chapterText);
  std::string line, board;
  bool inside = false;
  while (std::getline(in, line)) {
    const std::string trimmed = Replace(line, " ", "");
    if (trimmed == "board") {
      inside = true;
      board.clear();
    } else if (trimmed == "end" && inside) {
      inside = false;
      boards.push_back(Replace(board, " ", ""));
    } else if (inside) {
      board += line + "\n";
    }
  }
  return boards;
}

/// The boards of the other chapter texts, so that no two levels of the game share one.
std::set<std::string> BoardsOf(const std::filesystem::path& folder,
                               const std::filesystem::path& skip) {
  std::set<std::string> boards;
  if (folder.empty() || !std::filesystem::exists(folder)) return boards;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt" ||
        (std::filesystem::exists(skip) && std::filesystem::equivalent(entry.path(), skip)))
      continue;
    for (auto& board : BoardsIn(engine::files::Read(entry.path()).value_or(""))) {
      boards.insert(std::move(board));
    }
  }
  return boards;
}

/// Each level's block of a chapter text that the tool wrote, by its index: from its "level N"
/// line to the next level's.
std::map<int, std::string> LevelBlocks(const std::string& chapterText) {
  std::map<int, std::string> blocks;
  std::istringstream in(chapterText);
  std::string* block = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("level ")) block = &blocks[std::stoi(line.substr(6))];
    if (block) *block += line + "\n";
  }
  return blocks;
}

}  // namespace

}  // namespace level_author

int main(int argc, char** argv) {
  CLI::App app{"Writes a chapter's levels from a recipe file, set by the bot's play"};
  std::filesystem::path recipeFile;
  std::filesystem::path out;
  int jobs = 3;
  app.add_option("recipe", recipeFile, "the chapter's recipe file")
      ->required()
      ->check(CLI::ExistingFile);
  app.add_option("--out", out, "the chapter text to write")->required();
  app.add_option("--jobs", jobs, "levels played at once");
  std::vector<int> only;
  app.add_option("--level", only,
                 "write only these levels (1 to the level count) again and keep the others that "
                 "the --out file holds; each comes out as a whole run would write it");
  CLI11_PARSE(app, argc, argv);

  using namespace level_author;
  try {
    const RecipeBook book = RecipeBook::Parse(Expanded(recipeFile));
    const std::vector<Plan> plans = PlanChapter(book);
    std::set<int> chosen(only.begin(), only.end());
    if (chosen.empty()) {
      for (int index = 1; index <= book.Levels; ++index) chosen.insert(index);
    }
    if (*chosen.begin() < 1 || *chosen.rbegin() > book.Levels) {
      throw std::runtime_error("--level names a level from 1 to " + std::to_string(book.Levels));
    }
    const std::vector<int> indices(chosen.begin(), chosen.end());
    // The levels not written again stand as the chapter text has them.
    std::map<int, std::string> kept;
    if (!only.empty()) {
      const auto existing = engine::files::Read(out);
      if (!existing) throw std::runtime_error("--level keeps the other levels of " + out.string());
      kept = LevelBlocks(*existing);
      for (int index = 1; index <= book.Levels; ++index) {
        if (!chosen.contains(index) && !kept.contains(index)) {
          throw std::runtime_error(out.filename().string() + " lacks level " +
                                   std::to_string(index));
        }
      }
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "level-author-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    const std::filesystem::path scratch(pattern);
    const auto answers = playtest::RunInWorkers(static_cast<int>(indices.size()), jobs, [&](int i) {
      return AuthorLevel(book, plans, indices[static_cast<size_t>(i)], scratch).dump();
    });
    std::filesystem::remove_all(scratch);

    std::set<std::string> boards = BoardsOf(out.parent_path(), out);
    for (const auto& [index, block] : kept) {
      if (chosen.contains(index)) continue;
      for (auto& board : BoardsIn(block)) boards.insert(std::move(board));
    }
    std::string text;
    for (const auto& line : book.Header) text += line + "\n";
    text += "; Written by tools/level_author from " + recipeFile.filename().string() +
            ": change the recipe and write it again rather than editing the levels here.\n";
    text += ChapterHead(book);
    std::vector<std::string> problems;
    int wins = 0;
    for (int index = 1; index <= book.Levels; ++index) {
      if (!chosen.contains(index)) {
        text += kept.at(index);
        continue;
      }
      const size_t at = static_cast<size_t>(
          std::lower_bound(indices.begin(), indices.end(), index) - indices.begin());
      const auto answer = nlohmann::json::parse(answers[at]);
      const std::string level = std::to_string(book.Chapter * 1000 + index);
      if (!answer["problem"].get<std::string>().empty()) {
        problems.push_back(level + ": " + answer["problem"].get<std::string>());
      }
      if (!answer.contains("text")) {
        // A level that could not be written again stays as it was.
        if (kept.contains(index)) text += kept.at(index);
        continue;
      }
      if (!boards.insert(Replace(answer["board"].get<std::string>(), " ", "")).second) {
        problems.push_back(level + ": its board is another level's");
      }
      wins += answer["wins"].get<int>();
      text += answer["text"].get<std::string>() + "\n";
    }
    engine::files::WriteAtomically(out, text, kBuilt);
    for (const auto& problem : problems) std::cerr << problem << "\n";
    const double tries = static_cast<double>(indices.size()) * book.Tries;
    std::cout << nlohmann::ordered_json{{"levels", indices.size()},
                                        {"win_rate", static_cast<double>(wins) / tries},
                                        {"problems", problems.size()}}
                     .dump()
              << std::endl;
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << recipeFile.filename().string() << ": " << error.what() << "\n";
    return 1;
  }
}

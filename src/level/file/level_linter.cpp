/*
 * Checks a loaded level for content that could not be played or won, and returns issues that each
 * carry a line of the level text. One linter object runs a fixed chain of checks over the model; a
 * failed structure check ends the chain, because the later checks read tiles and the first stage
 * without testing for them. The checks share the issue list, the positions written onto the tiles
 * and the body parts gathered by id, so their order matters. A separate set-up check links bodies
 * and initialises tiles and barricades, turning exceptions from linking and from the tiles into
 * issues.
 */
#include "level/file/level_linter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "level/elements/bosses.h"
#include "level/elements/color_type.h"
#include "level/elements/enum_names.h"
#include "level/elements/obstacles.h"
#include "level/elements/standard_element.h"
#include "level/missions/mission.h"
#include "level/model/body_links.h"
#include "level/model/vectors.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"

namespace level {
namespace {

// Counts distinct colours, so a colour listed twice in the chances counts once.
constexpr int kMinColours = 3;
constexpr int kFollowScoutMinRows = 9;
// The siege master's message in `Bosses` spells out this 4 and the 2 below as text, so a change
// here needs that text changed too.
constexpr int kSiegeSplitParts = 4;
constexpr int kMinSiegeSplits = 2;
// The chameleon's groups change melee, ranged, melee, melee, ranged: a melee change can follow a
// melee one, so that group needs two colours; a ranged change always follows a melee one.
constexpr int kMinChameleonMeleeColours = 2;
constexpr int kMinChameleonRangedColours = 1;
// Highest pattern numbers allowed, both inclusive: a nest takes only 0, a reanimator 0 to 3.
constexpr int kLastNestPattern = 0;
constexpr int kLastReanimatorPattern = 3;
constexpr GridCell kDefaultGravity{0, 1};

// One way an item falls from a cell: to `To`, by a slide past a wall's corner or not.
struct Step {
  GridCell To;
  // `Falls` carries this along its path only to choose the wording of its message; the walk treats
  // both kinds of step alike.
  bool Slide = false;
};

// State of a single run; `Run` moves the issues out, so an object serves once. It keeps references
// to the model and the line table, which must outlive it. The model is not const because some
// checks change it for a moment: `FirstMove` swaps items and swaps them back, and
// `GoalsReachedAtStart` starts goals and then restores the spawn records. The positions that
// `Structure` writes stay.
class Linter {
 public:
  Linter(LevelModel& model, const LevelTextLines& lines, bool isPVP)
      : _model(model), _lines(lines), _isPVP(isPVP) {}

  // `Structure` must come first, since it guarantees a tile in each cell, at least one stage, and
  // the positions that the fall checks read. `Bodies` must come before `Bosses`, which looks up
  // the parts it gathered. A PVP level skips only the goal and star checks; `Stages` and `Spawns`
  // still look at its missions.
  std::vector<LintIssue> Run() {
    if (!Structure()) return std::move(_issues);
    if (!_isPVP) {
      Goals();
      Stars();
    }
    Colours();
    Stages();
    FirstMove();
    Falls();
    Conveyors();
    Portals();
    Spawns();
    Bodies();
    Bosses();
    return std::move(_issues);
  }

 private:
  void Add(int line, std::string reason) { _issues.push_back({line, std::move(reason)}); }

  int Rows() const { return _model.GHeight(); }
  int Columns() const { return _model.GWidth(); }
  Tile* At(int row, int column) const { return _model.GeneralMap().At(row, column); }
  // Gives null for a cell off the board, so callers can step over an edge and test the result. A
  // `GridCell` holds the column in X and the row in Y, the reverse of the argument order of the
  // overload above.
  Tile* At(GridCell cell) const {
    return _model.GeneralMap().Contains(cell.Y, cell.X) ? At(cell.Y, cell.X) : nullptr;
  }
  // The line table knows rows only, so all cells of a row share one line and the message has to
  // name the column.
  int CellLine(GridCell cell) const { return _lines.Cell(cell.Y); }
  std::string Where(GridCell cell) const {
    return fmt::format("column {}, row {}", cell.X, cell.Y);
  }

  // Visits row by row, each from column 0, and skips empty cells. The order shows in the results:
  // where a check keeps the first cell found for an id, or stops at the first finding, this order
  // decides which cell is named.
  template <class F>
  void EachTile(F&& visit) const {
    for (int row = 0; row < Rows(); ++row) {
      for (int column = 0; column < Columns(); ++column) {
        if (Tile* tile = At(row, column)) visit(*tile, GridCell{column, row});
      }
    }
  }

  // `Start` is inside the window and `End` is not: a window from {0, 0} to {7, 9} covers columns 0
  // to 6 and rows 0 to 8.
  static bool InWindow(const Stage& stage, GridCell cell) {
    return cell.X >= stage.Start.X && cell.X < stage.End.X && cell.Y >= stage.Start.Y &&
           cell.Y < stage.End.Y;
  }

  // The board must be whole before anything else can be asked of it.
  bool Structure() {
    if (Rows() == 0 || Columns() == 0) {
      Add(_lines.Level, "the level has no board");
      return false;
    }
    // The loop goes on after a hole so that one run reports them all.
    bool whole = true;
    for (int row = 0; row < Rows(); ++row) {
      for (int column = 0; column < Columns(); ++column) {
        if (At(row, column)) continue;
        Add(_lines.Cell(row), fmt::format("{} holds no tile", Where({column, row})));
        whole = false;
      }
    }
    // Later checks take `Stages().front()`, which is undefined on an empty list.
    if (_model.Stages().empty()) {
      Add(_lines.Level, "the level has no stage");
      whole = false;
    }
    // Positions on the tiles, as the battle set-up gives them.
    EachTile([](Tile& tile, GridCell cell) { tile.IndexInMatrix = cell; });
    return whole;
  }

  // Looks at the level's goals only; missions of single stages do not count.
  bool HasGlobal(MissionsType type) const {
    for (const auto& data : _model.GlobalMissionsData()) {
      if (data->GetMissionsType() == type) return true;
    }
    return false;
  }

  // Also finds missions that belong to a stage, which `HasGlobal` passes over.
  bool AnyMission(MissionsType type) const {
    if (HasGlobal(type)) return true;
    for (const auto& stage : _model.Stages()) {
      for (const auto& data : stage.MissonsData) {
        if (data->GetMissionsType() == type) return true;
      }
    }
    return false;
  }

  // An index without a recorded line falls back to the level's own line, so an issue can still be
  // placed.
  int StageLine(size_t index) const {
    return index < _lines.Stages.size() ? _lines.Stages[index] : _lines.Level;
  }

  // `index` is the position in `GlobalMissionsData`, so the recorded lines must keep the order of
  // the goal records.
  int MissionLine(size_t index) const {
    return index < _lines.Missions.size() ? _lines.Missions[index] : _lines.Level;
  }

  // Compares zone and release goals with what the board holds, then asks each goal whether it is
  // already met.
  void Goals() {
    const auto& missions = _model.GlobalMissionsData();
    if (missions.empty()) {
      Add(_lines.Level, "the level has no goal, so it is won before the first move");
    }
    for (size_t i = 0; i < missions.size(); ++i) {
      if (auto* zones = dynamic_cast<DestroyZoneData*>(missions[i].get())) {
        // Counts tiles, not zones: the `break` lets a tile with two zones of the wanted type count
        // once, and a tile without an item does not count. A goal of 5 with four such tiles is
        // reported as 5 against 4.
        int underItems = 0;
        EachTile([&](Tile& tile, GridCell) {
          if (!tile.CurrentItem) return;
          for (const auto& zone : tile.TileZones) {
            if (zone->ZoneType() == zones->Type) {
              ++underItems;
              break;
            }
          }
        });
        if (zones->Count > underItems) {
          Add(MissionLine(i),
              fmt::format("the goal counts {} {} zones, but only {} lie under an item",
                          zones->Count, NameOf(zones->Type), underItems));
        }
      }
      // Only a release goal that is not global is held to the first stage's window.
      if (auto* release = dynamic_cast<ReleaseMissionData*>(missions[i].get());
          release && !release->IsGlobal()) {
        // Collections from objects outside the goal's window would overshoot its exact count.
        const Stage& first = _model.Stages().front();
        EachTile([&](Tile& tile, GridCell cell) {
          auto* object = dynamic_cast<ReleaseObject*>(tile.CurrentItem.get());
          if (object && object->ReleaseType == release->Type && !InWindow(first, cell)) {
            Add(CellLine(cell), fmt::format("the release object at {} lies outside the window "
                                            "of its goal, which needs an exact count",
                                            Where(cell)));
          }
        });
      }
    }
    GoalsReachedAtStart();
  }

  // A goal that holds before the first move wins the level at once, as a missing one would: a
  // count of 0 or less, or one counted from a board that holds nothing of its kind.
  void GoalsReachedAtStart() {
    // These must be copies, not references: they are written back at the end, and a reference
    // would then hold the changed values.
    const AdditionalElementsSpawnData scouts = _model.ScoutLevelData();
    const RamLevelData rams = _model.RamLevelData();
    const auto& records = _model.GlobalMissionsData();
    for (size_t i = 0; i < records.size(); ++i) {
      bool reached = false;
      if (records[i]->GetMissionsType() == MissionsType::FollowScout) {
        // Asking this goal moves the window; it is reached once the scout total is collected.
        reached = scouts.TotalCount <= 0;
      } else {
        // Each goal is started, asked once and stopped before the next one is made. It has to be
        // started before the question, as the answer may rest on what it counts from the board.
        const MissionPtr mission = MissionsFactory::CreateMission(_model, records[i]);
        mission->Initialize();
        reached = mission->IsCompleted();
        mission->DeInitialize();
      }
      if (reached) {
        Add(MissionLine(i), fmt::format("the {} goal is reached before the first move",
                                        NameOf(records[i]->GetMissionsType())));
      }
    }
    // Starting the goals counted into the spawn records; the battle starts them afresh.
    _model.ScoutLevelData() = scouts;
    _model.RamLevelData() = rams;
  }

  // A line of 0 means that none was recorded, so the level's line is used.
  void Stars() {
    const int line = _lines.Stars ? _lines.Stars : _lines.Level;
    const StarsData& stars = _model.Stars;
    if (stars.Scores3 <= 0) Add(line, "the score for three stars must be above 0");
    // The rise must be strict: 100, 200, 200 is reported. Scores of 0, 0, 0 give two issues, this
    // one and the one above.
    if (!(stars.Scores1 < stars.Scores2 && stars.Scores2 < stars.Scores3)) {
      Add(line, fmt::format("the star scores {}, {}, {} must rise", stars.Scores1, stars.Scores2,
                            stars.Scores3));
    }
  }

  void Colours() {
    std::set<ColorType> colours;
    for (const auto& chance : _model.LevelRandomUnitData()) {
      // A colour with chance 0 is never counted, and neither are the tables of single spawn zones;
      // only the level's own table is read here.
      if (chance.UnitType == ElementType::Standard && chance.Chance > 0) {
        colours.insert(chance.ElementColor);
      }
    }
    if (static_cast<int>(colours.size()) < kMinColours) {
      Add(_lines.Chances ? _lines.Chances : _lines.Level,
          fmt::format("the level spawns {} colour(s); at least {} are needed for new matches",
                      colours.size(), kMinColours));
    }
  }

  void Stages() {
    const auto& stages = _model.Stages();
    // Starts at 1 to compare each stage with the one before it. The message counts from 1, so i =
    // 1 speaks of stage 2 and stage 1. Equal start rows are reported too.
    for (size_t i = 1; i < stages.size(); ++i) {
      if (stages[i].Start.Y <= stages[i - 1].Start.Y) {
        Add(StageLine(i), fmt::format("stage {} must lie higher than stage {}", i + 1, i));
      }
    }
    // A follow-scout mission of a single stage brings in these limits just as a level goal does.
    if (AnyMission(MissionsType::FollowScout)) {
      if (Rows() < kFollowScoutMinRows) {
        Add(_lines.Level, fmt::format("a level that follows the scout needs {} rows or more",
                                      kFollowScoutMinRows));
      }
      for (size_t i = 0; i < stages.size(); ++i) {
        if (stages[i].Start.X != 0) {
          Add(StageLine(i), "a level that follows the scout needs windows from column 0");
        }
      }
    }
  }

  // A null or empty tile gives false, so only two filled cells are ever swapped.
  bool Swappable(Tile* tile) const {
    return tile && tile->CurrentItem && tile->CurrentItem->IsSwipeable() &&
           !TileResolverUtil::HasBlock(*tile);
  }

  // Matching cells of the same type, counted through neighbours that can join.
  int Run(GridCell from, GridCell step, const Stage& window) const {
    // Counts `from` itself, so the result is at least 1. The caller must make sure that `from`
    // holds an item, because `first->CurrentItem` is read without a test.
    int length = 1;
    Tile* first = At(from);
    for (GridCell cell = Offset(from, step); InWindow(window, cell); cell = Offset(cell, step)) {
      Tile* previous = At({cell.X - step.X, cell.Y - step.Y});
      Tile* next = At(cell);
      if (!next || !next->CurrentItem || !next->CurrentItem->CanMatch()) break;
      // Barricades stand between neighbours, so this test uses the previous cell, while the type
      // test below uses the first one.
      if (TileResolverUtil::HasBarricadeBeetween(*previous, *next, _model.Barricades())) break;
      // Each item is compared with the start of the run, and it is enough that one of the two
      // accepts the other.
      if (!first->CurrentItem->IsSameType(*next->CurrentItem) &&
          !next->CurrentItem->IsSameType(*first->CurrentItem)) {
        break;
      }
      ++length;
    }
    return length;
  }

  // Tells whether the item on `cell` is part of three or more in a row or column. Both runs of an
  // axis count the cell itself, hence the minus 1: two like units on one side and none on the
  // other give 3 + 1 - 1 = 3.
  bool MakesLine(GridCell cell, const Stage& window) const {
    Tile* tile = At(cell);
    if (!tile->CurrentItem || !tile->CurrentItem->CanMatch()) return false;
    const int across = Run(cell, {1, 0}, window) + Run(cell, {-1, 0}, window) - 1;
    const int upright = Run(cell, {0, 1}, window) + Run(cell, {0, -1}, window) - 1;
    return across >= 3 || upright >= 3;
  }

  // Tries each neighbouring pair of the first stage until one swap makes a line. Stepping only to
  // the next column and the next row meets each pair once, as the other two directions would
  // repeat pairs already tried.
  void FirstMove() {
    const Stage& window = _model.Stages().front();
    for (int row = window.Start.Y; row < window.End.Y; ++row) {
      for (int column = window.Start.X; column < window.End.X; ++column) {
        for (const GridCell step : {GridCell{1, 0}, GridCell{0, 1}}) {
          const GridCell a{column, row};
          const GridCell b = Offset(a, step);
          if (!InWindow(window, b)) continue;
          Tile* first = At(a);
          Tile* second = At(b);
          if (!Swappable(first) || !Swappable(second)) continue;
          if (TileResolverUtil::HasBarricadeBeetween(*first, *second, _model.Barricades()))
            continue;
          // The swap is made on the real model so that `MakesLine` can read the board as it would
          // be. It has to be undone before the early return below, or the level would leave the
          // check with two items exchanged.
          std::swap(first->CurrentItem, second->CurrentItem);
          // Either of the moved items may complete the line, so both ends are asked.
          const bool found = MakesLine(a, window) || MakesLine(b, window);
          std::swap(first->CurrentItem, second->CurrentItem);
          if (found) return;
        }
      }
    }
    Add(_lines.Board ? _lines.Board : _lines.Level,
        "the first stage offers no swap that lines up three units");
  }

  // Where an item on `cell` may fall to: through an entrance portal to its exit; one gravity
  // step, passing over gaps; or, right under a wall, a slide past the wall's corner (the battle's
  // fall slides there when the tile beside the wall waits unfilled). Nothing when it cannot fall.
  std::vector<Step> FallsTo(GridCell cell) const {
    // `cell` must lie on the board, as the tile is read without a test; the walk in `Falls` passes
    // only cells that hold a tile.
    Tile* tile = At(cell);
    // An entrance whose exit is not found is treated as an ordinary tile here; `Portals` reports
    // the missing partner.
    if (auto* enter = EffectResolverUtil::GetTileZone<PortalEnterZone>(tile)) {
      if (Tile* exit = TileResolverUtil::TryFindExitPortalTile(_model, *enter)) {
        return {{exit->IndexInMatrix, false}};
      }
    }
    const GridCell gravity = tile->GravityDirection;
    // Without gravity an item stays where it is.
    if (gravity == GridCell{}) return {};
    GridCell next = Offset(cell, gravity);
    // A run of gaps passes the item on along each gap's own gravity, as the battle's fall does.
    // A run that turns back on itself never ends: its first gap is handed on, so that the walk
    // over the falls comes round to it again.
    Tile* target = At(next);
    const GridCell firstGap = next;
    for (int passed = 0; target && target->GetTileType() == TileType::Gap; ++passed) {
      // A run that repeats no gap cannot be longer than the number of cells, so passing more than
      // that proves a circle. On a board of 9 rows and 7 columns the limit is 63.
      if (passed > Rows() * Columns()) return {{firstGap, false}};
      if (target->GravityDirection == GridCell{}) return {};
      next = Offset(next, target->GravityDirection);
      target = At(next);
    }
    if (!target) return {};
    if (target->GetTileType() != TileType::Wall) return {{next, false}};
    // Only a wall directly ahead allows a slide; a wall met after one or more gaps just stops the
    // item.
    if (next != Offset(cell, gravity)) return {};
    return SlidesPast(*tile, next);
  }

  bool Barred(const Tile& tile, GridCell direction) const {
    return TileResolverUtil::HasBarricadeInDirection(tile, direction, _model.Barricades());
  }

  // The tiles beside the wall `ahead` that an item on `tile` slides into, as the battle's fall
  // does: a free tile whose column against the fall reaches a wall, or runs on for a while, with
  // no spawner on the way to keep it filled.
  std::vector<Step> SlidesPast(Tile& tile, GridCell ahead) const {
    constexpr int kLookBehind = 4;  // the battle's fall looks as far
    const GridCell gravity = tile.GravityDirection;
    // Swapping X and Y turns a gravity along one axis into the direction across it: {0, 1} gives
    // the sides {1, 0} and {-1, 0}.
    const GridCell sides[2] = {{gravity.Y, gravity.X}, {-gravity.Y, -gravity.X}};
    const auto between = [](GridCell from, GridCell to) {
      return GridCell{to.X - from.X, to.Y - from.Y};
    };
    std::vector<Step> slides;
    for (const GridCell side : sides) {
      const GridCell at = Offset(ahead, side);
      Tile* candidate = At(at);
      if (!candidate || candidate->GetTileType() != TileType::Tile) continue;
      const GridCell beside = Offset(tile.IndexInMatrix, side);
      // There are two ways round the corner: ahead and then sideways, or sideways and then ahead.
      // Each has a leg checked from the item's tile and a leg checked from the candidate, and a
      // barricade on either leg closes that way. One open way is enough.
      const bool throughAhead = !Barred(tile, gravity) && !Barred(*candidate, between(at, ahead));
      const bool throughSide = !Barred(tile, side) && !Barred(*candidate, between(at, beside));
      if (!throughAhead && !throughSide) continue;
      const GridCell against{-candidate->GravityDirection.X, -candidate->GravityDirection.Y};
      // Stays true when a barricade closes the candidate off against its own gravity, since
      // nothing can then fall in from behind.
      bool unfed = true;
      if (!Barred(*candidate, against)) {
        GridCell behind = at;
        // Looks at up to four cells behind the candidate. With gravity {0, 1} and a candidate in
        // row 2 these are rows 1, 0, -1 and -2. Reaching row -1, off the board, rules the slide
        // out, unless a block or barricade at row 1 or 0 ends the search first.
        for (int i = 1; i <= kLookBehind; ++i) {
          behind = Offset(behind, against);
          Tile* cell = At(behind);
          if (!cell) {
            unfed = false;
            continue;
          }
          // Comes before the spawner test, so a spawner on a blocked cell does not count as
          // filling the column.
          if (TileResolverUtil::HasBlock(*cell)) break;
          if (EffectResolverUtil::GetTileZone<SpawnZone>(cell)) unfed = false;
          // Comes after the spawner test, because a barricade on the far side of this cell does
          // not cut its own spawner off from the candidate.
          if (Barred(*cell, against)) break;
        }
      }
      if (unfed) slides.push_back({at, true});
    }
    return slides;
  }

  // Falls that come back to where they began never end: the battle would carry the same items
  // round for ever.
  void Falls() {
    std::map<std::pair<int, int>, int> state;  // 1 being walked, 2 done
    // Depth-first walk that returns true once it meets a cell still on its own path. With falls A
    // to B, B to C and C to B, the walk from A reports B, the first cell met again, not A. It is a
    // `std::function` so that the lambda can call itself by name. `slid` covers the whole way from
    // the start, including slides made before the circle was entered.
    std::function<bool(GridCell, bool)> walk = [&](GridCell cell, bool slid) {
      auto& mark = state[{cell.X, cell.Y}];
      // A finished cell is known to lead into no circle, so ways that join share the work and each
      // cell is expanded once.
      if (mark == 2) return false;
      if (mark == 1) {
        Add(CellLine(cell),
            fmt::format("items at {} fall round in a circle{}", Where(cell),
                        slid ? ", sliding past a wall's corner into a portal's way" : ""));
        return true;
      }
      mark = 1;
      for (const Step& step : FallsTo(cell)) {
        if (walk(step.To, slid || step.Slide)) return true;
      }
      // Set only after all ways from the cell have ended. When a circle is found the marks on the
      // path stay at 1, which does no harm because no further walk is started.
      state[{cell.X, cell.Y}] = 2;
      return false;
    };
    bool found = false;
    EachTile([&](Tile&, GridCell start) {
      // After the first circle no walk begins, so a level gets at most one issue from this check.
      if (!found) found = walk(start, false);
    });
  }

  void Conveyors() {
    EachTile([&](Tile& tile, GridCell cell) {
      auto* belt = EffectResolverUtil::GetTileZone<ConveyorZone>(&tile);
      if (!belt) return;
      // The next cell may lie off the board; `At` then gives null and the belt is reported as
      // leading to no belt.
      Tile* next = At(belt->NextMapIndex);
      if (!next || !EffectResolverUtil::GetTileZone<ConveyorZone>(next)) {
        Add(CellLine(cell), fmt::format("the belt at {} leads to {}, which is no belt", Where(cell),
                                        Where(belt->NextMapIndex)));
        return;
      }
      // One stage that holds both cells is enough, even if other windows cut between them. A belt
      // that lies in no window at all is reported as well.
      const bool together =
          std::any_of(_model.Stages().begin(), _model.Stages().end(), [&](const Stage& stage) {
            return InWindow(stage, cell) && InWindow(stage, belt->NextMapIndex);
          });
      if (!together) {
        Add(CellLine(cell), fmt::format("the belt at {} leaves its stage", Where(cell)));
      }
    });
  }

  void Portals() {
    // `emplace` keeps the first cell found for an id, and that cell is the one named in an issue.
    std::map<int, GridCell> entrances;
    std::map<int, GridCell> exits;
    EachTile([&](Tile& tile, GridCell cell) {
      for (const auto& zone : tile.TileZones) {
        if (auto* enter = dynamic_cast<PortalEnterZone*>(zone.get()))
          entrances.emplace(enter->Id, cell);
        if (auto* exit = dynamic_cast<PortalExitZone*>(zone.get())) exits.emplace(exit->Id, cell);
      }
    });
    for (const auto& [id, cell] : entrances) {
      if (!exits.contains(id)) {
        Add(CellLine(cell), fmt::format("portal {} at {} has no exit", id, Where(cell)));
      }
    }
    for (const auto& [id, cell] : exits) {
      if (!entrances.contains(id)) {
        Add(CellLine(cell), fmt::format("portal {} at {} has no entrance", id, Where(cell)));
      }
    }
  }

  // True when the level's table or any spawn zone lists the type with a chance above 0; an entry
  // with chance 0 counts as absent.
  bool Spawnable(ElementType type) const {
    const auto has = [type](const std::vector<UnitRandomizeData>& chances) {
      return std::any_of(chances.begin(), chances.end(), [type](const UnitRandomizeData& c) {
        return c.UnitType == type && c.Chance > 0;
      });
    };
    if (has(_model.LevelRandomUnitData())) return true;
    bool found = false;
    EachTile([&](Tile& tile, GridCell) {
      if (auto* spawn = EffectResolverUtil::GetTileZone<SpawnZone>(&tile)) {
        found = found || has(spawn->RandomData);
      }
    });
    return found;
  }

  // One visit gathers what the board holds and checks single cells; the totals are judged
  // afterwards, when all tiles have been seen.
  void Spawns() {
    bool scoutsOnBoard = false;
    int scoutsPlaced = 0;
    bool ramsOnBoard = false;
    bool ramSpawns = false;
    EachTile([&](Tile& tile, GridCell cell) {
      const ElementType type =
          tile.CurrentItem ? tile.CurrentItem->ElementType() : ElementType::Unknown;
      scoutsOnBoard = scoutsOnBoard || type == ElementType::Scout;
      if (type == ElementType::Scout) ++scoutsPlaced;
      const bool ramSpawn = EffectResolverUtil::GetTileZone<RamSpawnZone>(&tile) != nullptr;
      ramSpawns = ramSpawns || ramSpawn;
      if (type == ElementType::Ram) ramsOnBoard = true;
      if ((type == ElementType::Ram || ramSpawn) && !(tile.GravityDirection == kDefaultGravity)) {
        Add(CellLine(cell), fmt::format("rams need the default gravity, not at {}", Where(cell)));
      }
      if (EffectResolverUtil::GetTileZone<ExitScoutZone>(&tile)) {
        const GridCell next = Offset(cell, tile.GravityDirection);
        Tile* below = At(next);
        // A scout stops where the next cell along gravity is a wall or off the board, so an exit
        // with any other tile there is reported.
        if (below && below->GetTileType() != TileType::Wall) {
          Add(CellLine(cell), fmt::format("the scout exit at {} is not where a scout stops "
                                          "falling",
                                          Where(cell)));
        }
      }
    });
    const auto& scouts = _model.ScoutLevelData();
    // Any total except 0 counts as spawning, a negative one included, while rams further down need
    // a total above 0.
    const bool scoutsSpawn = scouts.MaximumOnBoard > 0 && scouts.TotalCount != 0;
    const bool scoutGoal =
        HasGlobal(MissionsType::ScoutMission) || HasGlobal(MissionsType::FollowScout);
    if ((scoutsOnBoard || scoutsSpawn) && !scoutGoal) {
      Add(_lines.Level, "scouts need a level goal that collects them");
    }
    if (scoutsSpawn && !Spawnable(ElementType::Scout)) {
      Add(_lines.Level, "scouts are spawned, but no spawn table holds a scout");
    }
    // The follow-scout goal counts the scouts to lead out, but only a scout goal lets the spawner
    // bring in more than the board holds: without one the level could never be won.
    if (HasGlobal(MissionsType::FollowScout) && !HasGlobal(MissionsType::ScoutMission) &&
        scouts.TotalCount > scoutsPlaced) {
      Add(_lines.Level, fmt::format("the follow-scout goal asks for {} scouts and the board holds "
                                    "{}, but without a scout goal no scout is spawned",
                                    scouts.TotalCount, scoutsPlaced));
    }
    const auto& rams = _model.RamLevelData();
    // Rams come in only if a spawn zone is there and both limits are above 0; limits without a
    // zone ask for no goal.
    const bool ramsSpawn = ramSpawns && rams.MaximumOnBoard > 0 && rams.TotalCount > 0;
    if ((ramsOnBoard || ramsSpawn) && !HasGlobal(MissionsType::RamMission)) {
      Add(_lines.Level, "rams need a level goal that drives them out");
    }
    if (_model.FireworksData().LevelData.MaximumOnBoard > 0 && !Spawnable(ElementType::Fireworks)) {
      Add(_lines.Level, "fireworks are spawned, but no spawn table holds fireworks");
    }
  }

  // The main elements and main zones are gathered in a visit of their own, because a part may be
  // reached before the main tile it belongs to.
  void Bodies() {
    std::map<int, GridCell> mains;
    std::map<int, GridCell> zoneMains;
    EachTile([&](Tile& tile, GridCell cell) {
      if (auto* body = dynamic_cast<IBigEnemy*>(tile.CurrentItem.get())) {
        if (auto* numbered = dynamic_cast<IBigEnemyPart*>(body)) {
          mains.emplace(numbered->BigEnemyId(), cell);
        }
      }
      for (const auto& zone : tile.TileZones) {
        if (auto* big = dynamic_cast<BigZone*>(zone.get())) zoneMains.emplace(big->BigZoneId, cell);
      }
    });
    _parts.clear();
    EachTile([&](Tile& tile, GridCell cell) {
      if (auto* part = dynamic_cast<BigEnemyPart*>(tile.CurrentItem.get())) {
        _parts[part->BigEnemyId()].push_back(cell);
        if (!mains.contains(part->BigEnemyId())) {
          Add(CellLine(cell), fmt::format("the body part at {} has no main element with big_id {}",
                                          Where(cell), part->BigEnemyId()));
        }
      }
      std::set<int> ids;
      for (const auto& zone : tile.TileZones) {
        auto* part = dynamic_cast<BigZonePart*>(zone.get());
        if (!part) continue;
        _zoneParts[part->BigZoneId].push_back(cell);
        // Holds for every zone part after the first on a tile: a repeated id fails to insert, and
        // a different id makes the set larger than 1. A tile with three parts therefore gives two
        // issues.
        if (!ids.insert(part->BigZoneId).second || ids.size() > 1) {
          Add(CellLine(cell), fmt::format("big zones overlap at {}", Where(cell)));
        }
        if (!zoneMains.contains(part->BigZoneId)) {
          Add(CellLine(cell),
              fmt::format("the zone part at {} has no main zone with big_zone_id {}", Where(cell),
                          part->BigZoneId));
        }
      }
    });
    for (const auto& [id, main] : zoneMains) {
      for (const GridCell& part : _zoneParts[id]) {
        // The main tile must have the largest column and the largest row of its zone. With the
        // main tile at {3, 5} a part at {2, 4} fits, while one at {4, 5} is reported. One issue
        // per zone is enough, hence the `break`.
        if (part.X > main.X || part.Y > main.Y) {
          Add(CellLine(main), fmt::format("the main tile of big zone {} must be its top right "
                                          "tile",
                                          id));
          break;
        }
      }
    }
  }

  // Works in three visits, as each needs the results of an earlier one: first the mole zones, then
  // the bosses, and last the pattern zones, whose limits depend on which boss carries their id.
  void Bosses() {
    int shielders = 0;
    int vultures = 0;
    int hugePatrols = 0;
    int hugePatrolZones = 0;
    std::map<int, ElementType> patternBosses;
    std::set<int> moleZones;
    EachTile([&](Tile& tile, GridCell) {
      for (const auto& zone : tile.TileZones) {
        if (dynamic_cast<HugePatrolZone*>(zone.get())) ++hugePatrolZones;
        if (auto* mole = dynamic_cast<BossMoleZone*>(zone.get())) moleZones.insert(mole->BossId);
      }
    });
    const Stage& first = _model.Stages().front();
    EachTile([&](Tile& tile, GridCell cell) {
      auto* boss = dynamic_cast<BossEnemy*>(tile.CurrentItem.get());
      if (!boss) return;
      const int line = CellLine(cell);
      const std::string name(NameOf(boss->ElementType()));
      if (dynamic_cast<BossHugeShielder*>(boss)) ++shielders;
      if (dynamic_cast<BossVulture*>(boss)) ++vultures;
      if (dynamic_cast<BossHugePatrol*>(boss)) ++hugePatrols;
      // Relies on `Bodies` having run. An id without parts gets an empty list from the lookup,
      // which is just the case to report.
      if (_parts[boss->BigEnemyId()].empty()) {
        Add(line, fmt::format("the {} at {} has no body parts", name, Where(cell)));
      }
      if (dynamic_cast<BossCatadragonNest*>(boss) || dynamic_cast<BossReanimator*>(boss)) {
        // Remembers which kind of boss owns the id, so that the last visit can pick the limit for
        // its pattern numbers.
        patternBosses[boss->BigEnemyId()] = boss->ElementType();
        if (!InWindow(first, cell)) {
          Add(line, fmt::format("the {} must stand on the first stage", name));
        }
      }
      if (auto* master = dynamic_cast<BossSiegeMaster*>(boss)) {
        const auto& splits = master->SpawnPositions;
        const bool fourEach = std::all_of(splits.begin(), splits.end(), [](const auto& cells) {
          return cells.size() == static_cast<size_t>(kSiegeSplitParts);
        });
        // The count has to be tested as well, because `all_of` is true for an empty list.
        if (static_cast<int>(splits.size()) < kMinSiegeSplits || !fourEach) {
          Add(line, "the siege master needs at least 2 \"spawn_pos\" lists of 4 cells");
        }
      }
      if (auto* chameleon = dynamic_cast<BossHugeChameleon*>(boss)) {
        // Sets, so a colour listed twice counts once: one melee colour given twice still falls
        // short of the two needed.
        std::set<ColorType> melee;
        std::set<ColorType> ranged;
        for (ColorType colour : chameleon->AvailableColors) {
          if (IsMeleeColor(colour)) melee.insert(colour);
          if (IsRangedColor(colour)) ranged.insert(colour);
        }
        if (static_cast<int>(melee.size()) < kMinChameleonMeleeColours ||
            static_cast<int>(ranged.size()) < kMinChameleonRangedColours) {
          Add(line, fmt::format("the chameleon needs at least {} melee and {} ranged colour(s)",
                                kMinChameleonMeleeColours, kMinChameleonRangedColours));
        }
      }
      if (dynamic_cast<BossMole*>(boss) && !moleZones.contains(boss->BigEnemyId())) {
        Add(line, fmt::format("the mole {} has no mole zone", boss->BigEnemyId()));
      }
    });
    if (shielders > 1) Add(_lines.Level, "at most one huge shielder boss may stand on a level");
    if (vultures > 1) Add(_lines.Level, "at most one vulture may stand on a level");
    if (hugePatrols > 0 && hugePatrolZones < 2) {
      Add(_lines.Level, "the huge patrol needs at least 2 patrol areas");
    }
    EachTile([&](Tile& tile, GridCell cell) {
      for (const auto& zone : tile.TileZones) {
        auto* pattern = dynamic_cast<BossPatternZone*>(zone.get());
        if (!pattern) continue;
        const auto boss = patternBosses.find(pattern->BigEnemyId);
        // A pattern zone whose id belongs to neither a nest nor a reanimator has no limit to
        // compare with and is passed over.
        if (boss == patternBosses.end()) continue;
        const int last = boss->second == ElementType::BossCatadragonNest ? kLastNestPattern
                                                                         : kLastReanimatorPattern;
        for (int number : pattern->PatternNumbers) {
          if (number < 0 || number > last) {
            Add(CellLine(cell),
                fmt::format("pattern number {} at {} is not 0 to {}", number, Where(cell), last));
          }
        }
      }
    });
  }

  LevelModel& _model;
  const LevelTextLines& _lines;
  bool _isPVP;
  std::vector<LintIssue> _issues;
  // Cells of the body parts by big enemy id, filled by `Bodies` and read by `Bosses`.
  std::map<int, std::vector<GridCell>> _parts;
  std::map<int, std::vector<GridCell>> _zoneParts;
};

}  // namespace

// Runs the set-up steps for real and changes the model. Bodies are linked before the tiles are
// initialised. Each tile has its own try block, so one that fails adds an issue on its row's line
// and the rest are still set up; a failed linking is reported on the level's line and does not
// stop the tiles either.
std::vector<LintIssue> LevelLinter::CheckSetUp(LevelModel& model, const LevelTextLines& lines) {
  std::vector<LintIssue> issues;
  try {
    BodyLinks::Link(model);
  } catch (const std::exception& error) {
    issues.push_back({lines.Level, error.what()});
  }
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      Tile* tile = model.GetGeneralTile(row, column);
      // An empty cell is skipped without an issue here, as `Structure` reports it.
      if (!tile) continue;
      try {
        tile->Initialize();
      } catch (const std::exception& error) {
        issues.push_back({lines.Cell(row), fmt::format("column {}, row {} cannot be set up: {}",
                                                       column, row, error.what())});
      }
    }
  }
  for (const auto& barricade : model.Barricades()) barricade->Initialize();
  return issues;
}

// Builds a fresh linter for each call, so no issues or gathered parts carry over between levels.
// The issues come in the order of the checks, not sorted by line.
std::vector<LintIssue> LevelLinter::Lint(LevelModel& model, const LevelTextLines& lines,
                                         bool isPVP) {
  return Linter(model, lines, isPVP).Run();
}

}  // namespace level

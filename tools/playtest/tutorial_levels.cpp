// `playtest tutorials`: the shipped tutorial levels against their lessons. A lesson is what the
// mentor asks in the level's first turns; the board block of the level file must leave the
// player exactly the swap asked for, or the tutorial waits for ever. This plays each lesson turn
// by turn on the real battle, as the mentor's messages would open the groups, and fails on a
// level whose groups, swaps or tips no longer fit it.

#include "tutorial_levels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "battle.h"
#include "battle/attacks/attack_events.h"
#include "battle/boosters/booster_component.h"
#include "battle/boosters/booster_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "battle_view/board_input_events.h"
#include "built_content.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/tutorial_events.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/scheduler.h"
#include "legal_swaps.h"
#include "level/boosters/booster_item.h"
#include "level/elements/color_type.h"
#include "level/elements/enum_names.h"
#include "level/elements/map_element.h"
#include "level/elements/overlays.h"
#include "level/model/feature_data.h"
#include "level/model/level_model.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/barricade.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"
#include "player_tiers.h"

namespace playtest {
namespace {

using level::GridCell;
using level::Tile;
using BlockType = core::BlockFieldEvent::BlockEventType;

/// One blocked turn of a lesson, written as a word: a "+" for each message that opens the next
/// group before the player acts, then what the player does there: N (the one swap, which lines up
/// N units; a colour letter after it names their colour), "*" (any swap, at least one), "."
/// (nothing: the mentor only speaks over the open group, which points at no swap, and the board
/// is freed once he has spoken, as the tutorial does when such a lesson ends), or a booster the
/// lesson hands him, aimed at a unit of the open group and confirmed: L (leader gang), A (arrows
/// rain) or C (chain lightning). A "+" after a booster is a group that the lesson opens once the
/// booster is aimed.
struct LessonTurn {
  int OpensBefore = 0;
  char Action = '*';
  int Units = 0;
  level::ColorType Color = level::ColorType::None;
  int OpensAfter = 0;
};

std::optional<level::BoosterType> LessonBooster(char action) {
  switch (action) {
    case 'L':
      return level::BoosterType::LeaderGang;
    case 'A':
      return level::BoosterType::ArrowsRain;
    case 'C':
      return level::BoosterType::ChainLightning;
    default:
      return std::nullopt;
  }
}

/// What the mentor of a lesson speaks of, which the level must therefore show.
enum class Subject {
  None,
  /// Lit power tiles under the units that the first group's swap lines up.
  PowerTiles,
  /// A rocket among the units that the first group opens.
  Fireworks,
  /// A conveyor belt on the board.
  Conveyor,
  /// A portal whose exit feeds a column of the lesson's figure.
  Portal,
  /// A ram beside the lesson's figure.
  Ram,
  /// A log beside the lesson's figure.
  Log,
  /// A sleeping potion, which gives moves, beside the lesson's figure.
  AddedMoves,
  /// A body snatcher on the board, and a tied unit beside the lesson's figure.
  BodySnatcher,
  /// A mountain at the foot of the lesson's figure.
  Mountain,
  /// Traps on the board, every one of them lit by the first group.
  Traps,
};

struct Lesson {
  int LevelId;
  const char* Turns;
  /// The lesson's figures fill the colour bomb, which the mentor then shows.
  bool FillsColorBomb = false;
  Subject Shows = Subject::None;
  /// The enemy that the mentor names: the lesson's first group lights it.
  level::ElementType Lights = level::ElementType::Unknown;
};

// What the tutorial stages ask of their levels' first turns, level by level.
const Lesson kLessons[] = {
    {0, "+3"},
    {1, "4"},
    {2, "5 6"},
    {3, ".", false, Subject::Traps},
    {4, "3B"},
    {5, ".", false, Subject::None, level::ElementType::BossMiniGuardian},
    {6, "5 5", true},
    {9, "."},
    {10, "7 7"},
    {11, ".", false, Subject::None, level::ElementType::Guardian},
    {1001, "+3"},
    {1002, "+L+"},
    {1004, "++3"},
    {1005, "A"},
    {1006, "."},
    {1007, "3", false, Subject::Fireworks},
    {1008, "+5"},
    {1010, "+C+"},
    {1011, "4B"},
    {1013, ".", false, Subject::Conveyor},
    {1016, "4R"},
    {1021, "4G"},
    {2001, "+3"},
    {2008, "+4"},
    {2015, "+++4"},
    {3001, "+3"},
    {3009, "+4", false, Subject::Portal},
    {3017, "+4", false, Subject::Ram},
    {3025, "+5", false, Subject::Log},
    {4001, "+5", false, Subject::AddedMoves},
    {4026, "+6", false, Subject::BodySnatcher},
    {7001, "++3", false, Subject::Mountain},
    {5001, "+3"},
    {10001, "5", false, Subject::PowerTiles},
    {6001, "+4"},
    {12001, ".", false, Subject::None, level::ElementType::RamBearer},
    {13001, ".", false, Subject::None, level::ElementType::ShielderIceshaper},
    {14001, "+3", false, Subject::None, level::ElementType::CatadragonBaby},
    {15001, "+3", false, Subject::None, level::ElementType::BossSiegeMaster},
};

constexpr const char* kColorLetters = "?RGBYPO";
/// How long into the player's turn the coach acts, and how long it waits for the swap's move.
constexpr double kActAfterSeconds = 0.3;
constexpr double kMoveWaitSeconds = 3;

std::vector<LessonTurn> ParseTurns(const std::string& text) {
  std::vector<LessonTurn> turns;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    LessonTurn turn;
    while (at < text.size() && text[at] == '+') ++turn.OpensBefore, ++at;
    if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      turn.Action = 'N';
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        turn.Units = turn.Units * 10 + (text[at++] - '0');
      }
      if (const char* letter = at < text.size() ? std::strchr(kColorLetters, text[at]) : nullptr;
          letter && *letter != '?' && *letter != '\0') {
        turn.Color = static_cast<level::ColorType>(letter - kColorLetters);
        ++at;
      }
    } else if (at < text.size()) {
      turn.Action = text[at++];
      if (LessonBooster(turn.Action)) {
        while (at < text.size() && text[at] == '+') ++turn.OpensAfter, ++at;
      }
    }
    turns.push_back(turn);
  }
  return turns;
}

std::string Describe(const Swap& swap) {
  return fmt::format("({},{})->({},{}) lines up {}", swap.From.X, swap.From.Y,
                     swap.From.X + swap.Direction.X, swap.From.Y + swap.Direction.Y, swap.Units);
}

int OpenUnits(level::LevelModel& stage) {
  int open = 0;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      Tile* tile = stage.TryGetTile(row, column);
      if (tile && tile->CurrentItem && tile->CurrentItem->IsSwipeable()) ++open;
    }
  }
  return open;
}

GridCell Way(level::Direction direction) {
  switch (direction) {
    case level::Direction::Left:
      return {-1, 0};
    case level::Direction::Right:
      return {1, 0};
    case level::Direction::Up:
      return {0, 1};
    case level::Direction::Down:
      return {0, -1};
    default:
      return {0, 0};
  }
}

/// The shown tips of the open units, as the swaps they point at.
std::vector<Swap> Tips(level::LevelModel& stage, int group) {
  std::vector<Swap> tips;
  for (int row = 0; row < stage.Height(); ++row) {
    for (int column = 0; column < stage.Width(); ++column) {
      Tile* tile = stage.TryGetTile(row, column);
      if (!tile || !tile->CurrentItem || !tile->CurrentItem->IsSwipeable()) continue;
      auto tip = level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(
          *tile->CurrentItem);
      if (!tip ||
          std::find(tip->Numbers.begin(), tip->Numbers.end(), group) == tip->Numbers.end()) {
        continue;
      }
      tips.push_back(Swap{tile->IndexInMatrix, Way(tip->TipDirection), 0});
    }
  }
  return tips;
}

bool SameSwap(const Swap& a, const Swap& b) {
  const bool same = a.From == b.From && a.Direction == b.Direction;
  const GridCell aTo{a.From.X + a.Direction.X, a.From.Y + a.Direction.Y};
  const GridCell bTo{b.From.X + b.Direction.X, b.From.Y + b.Direction.Y};
  return same || (aTo == b.From && bTo == a.From);
}

/// Plays one lesson on the running battle and notes every way in which the level misses it.
class LessonCoach : public engine::Owner {
 public:
  LessonCoach(const Lesson& lesson, level::LevelModel& model, core::EventAggregator& bus)
      : _lesson(lesson), _turns(ParseTurns(lesson.Turns)), _model(model), _bus(bus) {
    _bus.Add<battle::GameStateChangedEvent>(*this, [this](battle::GameStateChangedEvent& event) {
      if (event.State == battle::GameState::PlayerAction) OnPlayerTurn();
    });
    _bus.Add<battle::UnitMatchedEventData>(*this, [this](battle::UnitMatchedEventData& event) {
      const level::MapElement* unit =
          event.CenterTile ? event.CenterTile->CurrentItem.get() : nullptr;
      _figures.push_back({event.Count, unit ? unit->ColorType() : level::ColorType::None});
    });
    _bus.Add<battle::PlayerSwipedEvent>(*this, [this](battle::PlayerSwipedEvent&) { ++_moves; });
    _bus.Add<core::BoosterHighlightChanged>(*this, [this](core::BoosterHighlightChanged& event) {
      _canApply = event.CanApplyBooster;
      if (!event.IsInitialHighlight) _aimedAt = event.CanApplyBooster;
    });
    _bus.Add<battle::BoosterUsedEvent>(*this, [this](battle::BoosterUsedEvent&) { ++_uses; });
    _bus.Add<battle::GameEnded>(*this, [this](battle::GameEnded& event) {
      if (!_done) {
        Fail(fmt::format("the level ends ({}) after turn {}, inside the lesson",
                         event.Win ? "won" : "lost", _turn - 1));
      }
      _done = true;
    });
    // A player who meets the level for the first time: what it unlocks on the board works.
    _model.TemporaryDataContainer().UserLastLevelId = _lesson.LevelId;
  }

  const std::vector<std::string>& Failures() const { return _failures; }

 private:
  void Fail(std::string reason) {
    _failures.push_back(std::move(reason));
    Finish();
  }

  /// The bot plays the rest of the level.
  void Finish() {
    if (_done) return;
    _done = true;
    _bus.SendEvent(battle::AutoplayClickedEvent{});
  }

  bool Blocked() const {
    return _model.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked;
  }

  void OnPlayerTurn() {
    if (_done) return;
    if (_turn > 0) CheckFigures(_turns[_turn - 1]);
    if (_done) return;
    Act();
  }

  void CheckFigures(const LessonTurn& asked) {
    if (asked.Action != 'N') return;
    for (const auto& [units, color] : _figures) {
      if (units == asked.Units && (asked.Color == level::ColorType::None || color == asked.Color)) {
        return;
      }
    }
    std::string made;
    for (const auto& [units, color] : _figures) {
      made += fmt::format(" {}{}", units, kColorLetters[static_cast<int>(color)]);
    }
    Fail(fmt::format(
        "turn {}: the swap made the figures [{} ] instead of {}{}", _turn - 1, made, asked.Units,
        asked.Color == level::ColorType::None ? ' '
                                              : kColorLetters[static_cast<int>(asked.Color)]));
  }

  /// Whether `holds` is true of a tile of the board.
  template <class Holds>
  bool OnBoard(Holds holds) const {
    for (int row = 0; row < _model.Height(); ++row) {
      for (int column = 0; column < _model.Width(); ++column) {
        const Tile* tile = _model.TryGetTile(row, column);
        if (tile && holds(*tile)) return true;
      }
    }
    return false;
  }

  /// Whether `holds` is true of a tile next to a unit that the current group opens.
  template <class Holds>
  bool BesideOpen(Holds holds) const {
    for (const GridCell cell : OpenCells()) {
      for (const GridCell step :
           {GridCell{1, 0}, GridCell{-1, 0}, GridCell{0, 1}, GridCell{0, -1}}) {
        const Tile* tile = _model.TryGetGeneralTile({cell.X + step.X, cell.Y + step.Y});
        if (tile && holds(*tile)) return true;
      }
    }
    return false;
  }

  static auto HoldsItem(std::initializer_list<level::ElementType> kinds) {
    return [kinds = std::vector<level::ElementType>(kinds)](const Tile& tile) {
      return tile.CurrentItem &&
             std::find(kinds.begin(), kinds.end(), tile.CurrentItem->ElementType()) != kinds.end();
    };
  }

  /// The mentor's first line names what the level shows: the level must have it.
  void CheckSubject() {
    switch (_lesson.Shows) {
      case Subject::None:
        return;
      case Subject::PowerTiles:
        CheckPowerTiles();
        return;
      case Subject::Fireworks:
        for (const GridCell cell : OpenCells()) {
          const Tile* tile = _model.TryGetGeneralTile(cell);
          if (tile && tile->CurrentItem &&
              tile->CurrentItem->ElementType() == level::ElementType::Fireworks) {
            return;
          }
        }
        Fail(fmt::format("group {} opens no fireworks, which the lesson speaks of", _group));
        return;
      case Subject::Portal: {
        // The new units of the figure's column come out of the exit.
        std::set<int> fed;
        OnBoard([&](const Tile& tile) {
          if (level::EffectResolverUtil::GetTileZone<level::PortalExitZone>(&tile)) {
            fed.insert(tile.IndexInMatrix.X);
          }
          return false;
        });
        for (const GridCell cell : OpenCells()) {
          if (fed.contains(cell.X)) return;
        }
        Fail(
            fmt::format("group {} opens no unit of a column that a portal feeds, which the "
                        "lesson speaks of",
                        _group));
        return;
      }
      case Subject::Ram:
        if (!BesideOpen(HoldsItem({level::ElementType::Ram}))) {
          Fail(fmt::format("group {} opens no unit beside a ram, which the lesson speaks of",
                           _group));
        }
        return;
      case Subject::Log:
        if (!BesideOpen(
                HoldsItem({level::ElementType::LogElement, level::ElementType::EnemyPart}))) {
          Fail(fmt::format("group {} opens no unit beside a log, which the lesson speaks of",
                           _group));
        }
        return;
      case Subject::AddedMoves:
        if (!BesideOpen(HoldsItem({level::ElementType::SleepingPotion}))) {
          Fail(
              fmt::format("group {} opens no unit beside the extra moves, which the lesson speaks "
                          "of",
                          _group));
        }
        return;
      case Subject::BodySnatcher: {
        const auto tied = [](const Tile& tile) {
          return tile.CurrentItem &&
                 level::EffectResolverUtil::GetItemOverlay<level::TiesOverlay>(*tile.CurrentItem);
        };
        if (!OnBoard(HoldsItem({level::ElementType::BodySnatcher})) || !BesideOpen(tied)) {
          Fail(
              fmt::format("the board has no body snatcher or group {} opens no unit beside a "
                          "tied one, which the lesson speaks of",
                          _group));
        }
        return;
      }
      case Subject::Traps: {
        const std::vector<GridCell> open = OpenCells();
        const auto trapped = [](const Tile& tile) {
          return tile.CurrentItem &&
                 level::EffectResolverUtil::GetItemOverlay<level::TrapItemOverlay>(
                     *tile.CurrentItem);
        };
        const auto dark = [&](const Tile& tile) {
          return trapped(tile) &&
                 std::find(open.begin(), open.end(), tile.IndexInMatrix) == open.end();
        };
        if (!OnBoard(trapped) || OnBoard(dark)) {
          Fail(
              fmt::format("the board has no trap or group {} leaves one dark, which the lesson "
                          "speaks of",
                          _group));
        }
        return;
      }
      case Subject::Mountain:
        for (const GridCell cell : OpenCells()) {
          for (const auto& mountain : _model.Barricades()) {
            if (mountain->GetBarricadeType() == level::BarricadeType::Mountain &&
                (mountain->FromPosition == cell || mountain->ToPosition == cell)) {
              return;
            }
          }
        }
        Fail(fmt::format("group {} opens no unit at a mountain, which the lesson speaks of",
                         _group));
        return;
      case Subject::Conveyor:
        for (int row = 0; row < _model.Height(); ++row) {
          for (int column = 0; column < _model.Width(); ++column) {
            if (level::EffectResolverUtil::GetTileZone<level::ConveyorZone>(
                    _model.TryGetTile(row, column))) {
              return;
            }
          }
        }
        Fail("the board has no conveyor, which the lesson speaks of");
        return;
    }
  }

  /// The first group lights the enemy that the mentor speaks of.
  void CheckLitEnemy() {
    if (_lesson.Lights == level::ElementType::Unknown) return;
    for (const GridCell cell : OpenCells()) {
      const Tile* tile = _model.TryGetGeneralTile(cell);
      if (tile && tile->CurrentItem && tile->CurrentItem->ElementType() == _lesson.Lights) return;
    }
    Fail(fmt::format("group {} lights no {}, which the lesson speaks of", _group,
                     level::NameOf(_lesson.Lights)));
  }

  /// Every unit that the lesson's one swap lines up stands on a lit power tile.
  void CheckPowerTiles() {
    const std::vector<Swap> swaps = LegalSwaps(_model);
    if (swaps.size() != 1) return;  // the turn's own check names what is wrong
    Tile* from = _model.TryGetTile(swaps[0].From);
    Tile* to = _model.TryGetTile(
        GridCell{swaps[0].From.X + swaps[0].Direction.X, swaps[0].From.Y + swaps[0].Direction.Y});
    if (!from || !to) return;
    std::swap(from->CurrentItem, to->CurrentItem);
    std::set<const Tile*> lined;
    for (const auto& run : {battle::MatchUtils::GetMatchesHorizontally(*from, _model),
                            battle::MatchUtils::GetMatchesVertically(*from, _model),
                            battle::MatchUtils::GetMatchesHorizontally(*to, _model),
                            battle::MatchUtils::GetMatchesVertically(*to, _model)}) {
      lined.insert(run.begin(), run.end());
    }
    std::swap(from->CurrentItem, to->CurrentItem);
    const auto lit = [](const Tile* tile) {
      return tile->IsTileActive &&
             level::EffectResolverUtil::GetTileZone<level::PowerTileZone>(tile) != nullptr;
    };
    const int dark = static_cast<int>(
        std::count_if(lined.begin(), lined.end(), [&](const Tile* tile) { return !lit(tile); }));
    if (lined.empty() || dark > 0) {
      Fail(fmt::format("{} of the {} units of the lesson's figure stand on no lit power tile", dark,
                       lined.size()));
    }
  }

  void OpenNextGroup() {
    core::BlockFieldEvent event;
    event.EventType = BlockType::MakeBlockField;
    _bus.SendEvent(event);
    ++_group;
  }

  engine::Task<> Act() {
    co_await engine::Delay(kActAfterSeconds, engine::TimeKind::Unscaled);
    if (_done) co_return;
    if (_turn == static_cast<int>(_turns.size())) {
      if (Blocked()) Fail(fmt::format("group {} opens after the lesson has ended", _group + 1));
      const level::ColorBombData& bomb = _model.ColorBombLevelData();
      if (_lesson.FillsColorBomb && bomb.Value() < static_cast<float>(bomb.MaxValue)) {
        Fail(fmt::format("the lesson fills the colour bomb to {} of {}", bomb.Value(),
                         bomb.MaxValue));
      }
      Finish();
      co_return;
    }
    if (!Blocked()) {
      Fail(fmt::format("turn {}: the board is free, but the lesson asks for more", _turn));
      co_return;
    }
    const LessonTurn asked = _turns[_turn];
    ++_group;  // the turn's own
    if (_turn == 0) CheckLitEnemy();
    if (_done) co_return;
    for (int i = 0; i < asked.OpensBefore; ++i) OpenNextGroup();
    // A booster's group may hold only its targets, the enemies; a spoken lesson's only what the
    // mentor speaks of, trapped units among them.
    const bool booster = LessonBooster(asked.Action).has_value();
    const bool spoken = asked.Action == '.';
    if (!Blocked() || (booster || spoken ? OpenCells().empty() : OpenUnits(_model) == 0)) {
      Fail(fmt::format("turn {}: group {} is missing", _turn, _group));
      co_return;
    }
    if (_turn == 0) CheckSubject();
    if (_done) co_return;
    if (spoken) {
      if (const std::vector<Swap> tips = Tips(_model, _group); !tips.empty()) {
        Fail(
            fmt::format("turn {}: group {} points at a swap from ({},{}), which the lesson never "
                        "asks for",
                        _turn, _group, tips[0].From.X, tips[0].From.Y));
        co_return;
      }
      ++_turn;
      core::BlockFieldEvent freed;
      freed.EventType = BlockType::ClearBlockField;
      _bus.SendEvent(freed);
      if (_turn < static_cast<int>(_turns.size())) {
        Fail(fmt::format("turn {}: the board is freed, but the lesson asks for more", _turn));
        co_return;
      }
      Finish();
      co_return;
    }
    _figures.clear();
    const int movesBefore = _moves;
    ++_turn;
    const std::vector<Swap> swaps = LegalSwaps(_model);
    std::string listed;
    for (const Swap& swap : swaps) listed += " " + Describe(swap);
    if (swaps.empty() && !booster) {
      Fail(fmt::format("turn {}: no swap in group {}", _turn - 1, _group));
      co_return;
    }
    if (booster) {
      co_await UseBooster(asked, *LessonBooster(asked.Action));
      co_return;
    }
    if (asked.Action == 'N') {
      if (swaps.size() != 1 || swaps[0].Units != asked.Units) {
        Fail(fmt::format("turn {}: group {} must allow one swap of {} units, it allows{}",
                         _turn - 1, _group, asked.Units, listed));
        co_return;
      }
      const std::vector<Swap> tips = Tips(_model, _group);
      if (tips.size() != 1 || !SameSwap(tips[0], swaps[0])) {
        Fail(fmt::format("turn {}: group {} needs one tip on its swap{}", _turn - 1, _group,
                         listed));
        co_return;
      }
    }
    level::SwipeGesturedEvent gesture;
    gesture.MapIndex = swaps[0].From;
    gesture.Direction = swaps[0].Direction;
    _bus.SendEvent(gesture);
    co_await engine::Delay(kMoveWaitSeconds, engine::TimeKind::Unscaled);
    if (!_done && _moves == movesBefore) {
      Fail(fmt::format("turn {}: the swap {} was refused", _turn - 1, Describe(swaps[0])));
    }
  }

  /// The lesson's free booster, picked as the lifted button would, aimed at the open units one
  /// after another until the booster takes one, then confirmed.
  engine::Task<> UseBooster(LessonTurn asked, level::BoosterType type) {
    const level::BoosterItemPtr item = level::BoosterFactory::Create(type);
    item->IsAdditionalBooster = true;
    battle::SelectingTargetEvent select;
    select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
    select.BoosterItem = item;
    _aimedAt = false;
    _canApply = false;
    _bus.SendEvent(select);
    // The lessons of the leader gang and the lightning wait for the tap on the target itself; the
    // arrows fall wherever the board is tapped, and the button confirms them as they stand.
    const bool needsTap = type != level::BoosterType::ArrowsRain;
    for (const GridCell cell : OpenCells()) {
      if (!needsTap && _canApply) break;
      for (const auto kind : {battle_view::ItemPointerEvent::PointerType::Down,
                              battle_view::ItemPointerEvent::PointerType::Up}) {
        battle_view::ItemPointerEvent pointer;
        pointer.Type = kind;
        pointer.MapIndex = cell;
        _bus.SendEvent(pointer);
      }
      if (_aimedAt) break;
    }
    if (needsTap ? !_aimedAt : !_canApply) {
      Fail(fmt::format("turn {}: the {} finds no target in group {}", _turn - 1,
                       level::NameOf(type), _group));
      co_return;
    }
    for (int i = 0; i < asked.OpensAfter; ++i) OpenNextGroup();
    const int usesBefore = _uses;
    battle::SendBoosterConfirmation(_bus, _model.TemporaryDataContainer().BoosterSelectedTiles,
                                    item);
    co_await engine::Delay(kMoveWaitSeconds, engine::TimeKind::Unscaled);
    if (!_done && _uses == usesBefore) {
      Fail(fmt::format("turn {}: the {} was refused", _turn - 1, level::NameOf(type)));
    }
  }

  /// The whole-grid cells of the current screen whose items the board block leaves open.
  std::vector<GridCell> OpenCells() const {
    std::vector<GridCell> cells;
    for (int row = 0; row < _model.Height(); ++row) {
      for (int column = 0; column < _model.Width(); ++column) {
        Tile* tile = _model.TryGetTile(row, column);
        if (!tile || !tile->CurrentItem) continue;
        auto cover =
            level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(*tile->CurrentItem);
        if (!cover || !cover->IsCurrentBlocked) cells.push_back(tile->IndexInMatrix);
      }
    }
    return cells;
  }

  const Lesson& _lesson;
  std::vector<LessonTurn> _turns;
  level::LevelModel& _model;
  core::EventAggregator& _bus;
  std::vector<std::pair<int, level::ColorType>> _figures;
  std::vector<std::string> _failures;
  int _turn = 0;
  int _group = -1;
  int _moves = 0;
  bool _done = false;
  bool _aimedAt = false;
  bool _canApply = false;
  int _uses = 0;
};

}  // namespace

nlohmann::ordered_json RunTutorialLevels(const std::vector<int>& levelIds, int seeds, int stronger,
                                         int firstSeed) {
  nlohmann::ordered_json failures = nlohmann::ordered_json::array();
  int levels = 0;
  for (const int levelId : levelIds) {
    if (std::none_of(std::begin(kLessons), std::end(kLessons),
                     [&](const Lesson& lesson) { return lesson.LevelId == levelId; })) {
      throw StepFailure(fmt::format("{} is no tutorial level", levelId));
    }
  }
  ContentEconomy economy(BuiltContentDir() / "economy");
  for (const Lesson& lesson : kLessons) {
    if (!levelIds.empty() &&
        std::find(levelIds.begin(), levelIds.end(), lesson.LevelId) == levelIds.end()) {
      continue;
    }
    ++levels;
    // The heroes a player has who reaches the level without paying, as the campaign plays it: a
    // late chapter's lesson is no new player's first battle.
    const std::array<int, 6> tiers = StrongerUnitTiers(economy, lesson.LevelId, stronger);
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
      std::unique_ptr<LessonCoach> coach;
      BattleOptions options;
      options.Level = std::to_string(lesson.LevelId);
      options.Seed = seed;
      options.UnitTiers = tiers;
      options.Coach = [&](level::LevelModel& model, core::EventAggregator& bus) {
        coach = std::make_unique<LessonCoach>(lesson, model, bus);
      };
      std::vector<std::string> reasons;
      // The coach's waits live on the battle's clock: it goes before the battle does.
      options.OnEnd = [&](engine::App&) {
        reasons = coach->Failures();
        coach.reset();
      };
      try {
        const nlohmann::ordered_json played = RunBattle(options);
        if (!played["won"].get<bool>()) reasons.push_back("the bot lost the level");
      } catch (const std::exception& failure) {
        if (coach) {
          reasons = coach->Failures();
          // Its clock is gone already; its waits are left undone rather than ended on it, so the
          // coach is let go without being destroyed.
          (void)coach.release();  // NOLINT(bugprone-unused-return-value): the leak is meant
        }
        reasons.push_back(failure.what());
      }
      for (const std::string& reason : reasons) {
        failures.push_back({{"level", lesson.LevelId}, {"seed", seed}, {"reason", reason}});
      }
    }
  }
  nlohmann::ordered_json result;
  result["levels"] = levels;
  result["failures"] = failures;
  if (!failures.empty()) throw StepFailure(result.dump());
  return result;
}

}  // namespace playtest

/*
 * Scans the stage for groups of matching tiles, stores them as figures, and separately copies the
 * board's own figures into the bomb's combo list. Run goes over the whole stage once per size, and
 * the BuildFigure methods try their shapes in a fixed order and stop at the first that fits. Runs
 * are gathered in the shared lists _matched and _matchedAddative, which a new search overwrites,
 * so a shape must reach AddFigure before its list is searched into again. AddFigure writes
 * straight to MatchForms, which InAnyFigure reads, so a tile once taken is closed to later
 * searches.
 */
#include "battle/moves/form_build_component.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "battle_view/attack_effects.h"
#include "core/audio/audio_manager.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/standard_element.h"
#include "level/pvp/pvp_game_data.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {

constexpr GridCell kUp{0, 1};
constexpr GridCell kFormBuildComponentDown{0, -1};
constexpr GridCell kLeft{-1, 0};
constexpr GridCell kRight{1, 0};

constexpr int kLargestFigure = 7;
constexpr int kSmallestFigure = 3;
/// Figures above this size count as combos for the effect and the sound.
constexpr int kComboSize = 3;

// Removes one copy at most: Join holds the shared tile twice at that moment and must keep the
// later one.
void EraseFirst(std::vector<Tile*>& list, const Tile* tile) {
  const auto found = std::find(list.begin(), list.end(), tile);
  if (found != list.end()) list.erase(found);
}

bool FormBuildComponentContains(const std::vector<Tile*>& list, const Tile* tile) {
  return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

FormBuildComponent::FormBuildComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {
  // Subscribed once for the battle, not on every switch-on, so that no handler is doubled.
  _eventAggregator.Add(*this, &FormBuildComponent::OnGameStateChanged);
  _eventAggregator.Add(*this, &FormBuildComponent::OnTurnsCountChanged);
  _eventAggregator.Add(*this, &FormBuildComponent::OnTurnSwitched);
}

void FormBuildComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &FormBuildComponent::OnGameStateChanged);
  _eventAggregator.Remove(*this, &FormBuildComponent::OnTurnsCountChanged);
  _eventAggregator.Remove(*this, &FormBuildComponent::OnTurnSwitched);
}

// A new player action starts a new chain: the rank returns to -1, so the next figure gets 0.
void FormBuildComponent::OnGameStateChanged(GameStateChangedEvent& event) {
  if (event.State == GameState::PlayerAction) HandleChainRankReset();
}

void FormBuildComponent::OnTurnsCountChanged(TurnsCountChangedEvent& event) {
  if (event.Count == 0) HandleChainRankReset();
}

void FormBuildComponent::OnTurnSwitched(level::PVPTurnSwitchedEvent&) { HandleChainRankReset(); }

engine::Task<> FormBuildComponent::Run() {
  auto& forms = _stageMap.TemporaryDataContainer().MatchForms;
  // Size is the outer loop so that the whole stage is tried for seven before any tile is tried for
  // six. With the small sizes first, a line of five would lose three tiles to a figure of three
  // and leave two over.
  for (int size = kLargestFigure; size >= kSmallestFigure; --size) {
    for (int row = 0; row < _stageMap.Height(); ++row) {
      for (int column = 0; column < _stageMap.Width(); ++column) {
        Tile* tile = _stageMap.GetTile(row, column);
        if (tile == nullptr || InAnyFigure(tile)) continue;
        if (!MatchUtils::GetMatchesVertically(*tile, _stageMap).empty() ||
            !MatchUtils::GetMatchesHorizontally(*tile, _stageMap).empty()) {
          BuildFigure(size, *tile);
        }
      }
    }
  }
  if (forms.empty()) co_return;

  bool combo = false;
  for (const level::MatchForm& form : forms) {
    // A boosted colour takes precedence over size, so even a figure of three shows the boosted
    // effect and switches the sound below to the combo one.
    const bool boosted = level::AttacksUtils::IsBoostedAttackActiveForColor(&form);
    std::string_view effect = boosted ? level::GameFieldConstants::VFX_boostedAttack_Friendly
                              : form.MatchLevel() > kComboSize
                                  ? level::GameFieldConstants::VFX_MatchCombo
                                  : level::GameFieldConstants::VFX_Match;
    for (const Tile* tile : form.AllTiles) {
      battle_view::AttacksUtils::CreateEffect(effect,
                                              {static_cast<float>(tile->IndexInMatrix.X),
                                               static_cast<float>(tile->IndexInMatrix.Y), 0.0f});
    }
    if (boosted || form.MatchLevel() > kComboSize) combo = true;
  }
  // One sound serves all figures: unboosted sizes 3 and 4 together show two different effects but
  // play the combo sound once.
  core::AudioManager::PlayAudio(
      combo ? level::AudioConstants::MatchingCombo : level::AudioConstants::Matching,
      core::AudioPlayMode::SkipIfSameLayer);
}

void FormBuildComponent::BuildFigure(int level, Tile& tile) {
  switch (level) {
    case 3:
      BuildFigure3(tile);
      break;
    case 4:
      BuildFigure4(tile);
      break;
    case 5:
      BuildFigure5(tile);
      break;
    case 6:
      BuildFigure6(tile);
      break;
    case 7:
      BuildFigure7(tile);
      break;
    default:
      break;
  }
}

bool FormBuildComponent::InAnyFigure(const Tile* tile) const {
  for (const level::MatchForm& form : _stageMap.TemporaryDataContainer().MatchForms) {
    if (FormBuildComponentContains(form.AllTiles, tile)) return true;
  }
  return false;
}

bool FormBuildComponent::TryGetMathesInDirection(int targetCount, Tile* start, GridCell direction,
                                                 TileList& slot) {
  // A failed search can leave the first tiles of a run in the slot, so callers may use it only
  // after true.
  slot = TileList();
  if (start == nullptr) return false;
  int count = 1;
  Tile* current = start;
  while (true) {
    Tile* next = MatchUtils::GetNear(*current, _stageMap, direction);
    // Each tile is compared with the one before it, not with the start. For a target of 3 the loop
    // takes two steps and stops without looking whether the run goes on, so a line of five also
    // answers true.
    if (next == nullptr || !MatchUtils::CanMatch(*next, *current, _stageMap) || InAnyFigure(next)) {
      return false;
    }
    slot.push_back(current);
    current = next;
    ++count;
    if (count == targetCount) {
      slot.push_back(current);
      return true;
    }
  }
}

bool FormBuildComponent::Line(int count, Tile& tile, std::initializer_list<GridCell> directions) {
  for (const GridCell direction : directions) {
    // The first direction that fits wins, so a tile with lines both ways gets one figure here; the
    // start is its centre unless AddFigure finds a swiped tile.
    if (TryGetMathesInDirection(count, &tile, direction, _matched)) {
      AddFigure(0, _matched);
      return true;
    }
  }
  return false;
}

void FormBuildComponent::Join(TileList& main, const TileList& addition) {
  // [A,B,C] joined with [B,D,E] becomes [A,C,B,D,E]: two runs of three that share a tile make
  // five, not six.
  main.insert(main.end(), addition.begin(), addition.end());
  EraseFirst(main, addition.front());
}

int FormBuildComponent::JoinAtCrossing(TileList& main, const TileList& addition) {
  EraseFirst(main, addition.front());
  // The size is read after the erase and before the append, which is where the crossing lands:
  // [A,B,C,D] crossed by [B,E,F] becomes [A,C,D,B,E,F] and the answer is 3.
  const int crossing = static_cast<int>(main.size());
  main.insert(main.end(), addition.begin(), addition.end());
  return crossing;
}

// Right and down are enough because the scan offers the tiles in turn: a horizontal line is found
// from its left end and a vertical one from its top.
bool FormBuildComponent::BuildFigure3(Tile& tile) {
  return Line(3, tile, {kRight, kFormBuildComponentDown});
}

bool FormBuildComponent::BuildFigure4(Tile& tile) {
  return Line(4, tile, {kRight, kFormBuildComponentDown});
}

bool FormBuildComponent::BuildFigure5(Tile& tile) {
  if (Line(5, tile, {kRight, kFormBuildComponentDown})) return true;

  // T: a bar of three and a stem of three from the bar's middle.
  const auto tee = [&](GridCell bar, GridCell stem, GridCell otherStem) {
    if (!TryGetMathesInDirection(3, &tile, bar, _matched)) return false;
    Tile* middle = _matched[1];
    if (!TryGetMathesInDirection(3, middle, stem, _matchedAddative) &&
        !TryGetMathesInDirection(3, middle, otherStem, _matchedAddative)) {
      return false;
    }
    Join(_matched, _matchedAddative);
    AddFigure(1, _matched);
    return true;
  };
  if (tee(kRight, kFormBuildComponentDown, kUp) || tee(kUp, kLeft, kRight)) return true;

  // L: two arms of three from the start tile.
  const auto ell = [&](GridCell arm) {
    if (!TryGetMathesInDirection(3, &tile, arm, _matched)) return false;
    if (!TryGetMathesInDirection(3, &tile, kFormBuildComponentDown, _matchedAddative) &&
        !TryGetMathesInDirection(3, &tile, kUp, _matchedAddative)) {
      return false;
    }
    Join(_matched, _matchedAddative);
    AddFigure(0, _matched);
    return true;
  };
  if (ell(kRight) || ell(kLeft)) return true;

  // Cross of five: the bar to the right and a stem through its middle from the row above.
  if (!TryGetMathesInDirection(3, &tile, kRight, _matched)) return false;
  // A search only grows away from its first tile, so the stem has to begin at its upper end. For a
  // start at (2,4) that is (3,5), and the run down covers (3,5), (3,4) and (3,3), with the bar's
  // middle in second place.
  const GridCell at = _stageMap.IndexInStageMatrix(tile);
  Tile* above = _stageMap.TryGetTile(at.Y + 1, at.X + 1);
  if (above == nullptr ||
      !TryGetMathesInDirection(3, above, kFormBuildComponentDown, _matchedAddative))
    return false;
  _matched.insert(_matched.end(), _matchedAddative.begin(), _matchedAddative.end());
  EraseFirst(_matched, _matchedAddative[1]);
  AddFigure(0, _matched);
  return true;
}

// Expects the stem to start at main[1], the bar's middle. Bar [A,B,C] and stem [B,D,E] give five
// distinct tiles, and a free matching neighbour F on B's open side makes six; without it the
// answer is false.
bool FormBuildComponent::CrossJoin(TileList& main, const TileList& addition) {
  main.insert(main.end(), addition.begin(), addition.end());
  Tile* middle = main[1];
  for (Tile* near : MatchUtils::GetAllNear(*middle, _stageMap)) {
    if (near != nullptr && MatchUtils::CanMatch(*near, *middle, _stageMap) && !InAnyFigure(near) &&
        !FormBuildComponentContains(main, near)) {
      main.push_back(near);
    }
  }
  // First copies are kept in order, so the middle stays at index 1, where the caller's AddFigure
  // takes the centre.
  TileList unique;
  for (Tile* each : main) {
    if (!FormBuildComponentContains(unique, each)) unique.push_back(each);
  }
  main = std::move(unique);
  return main.size() == 6;
}

bool FormBuildComponent::BuildFigure6(Tile& tile) {
  // T of a bar of four and a stem of three from its second or third tile.
  const auto longTee = [&](GridCell bar, std::initializer_list<GridCell> stems) {
    if (!TryGetMathesInDirection(4, &tile, bar, _matched)) return false;
    // Indexes 1 and 2 are the bar's inner tiles; a stem from an end would make an L. The bar
    // survives a failed stem search, which writes only to _matchedAddative.
    for (int from : {1, 2}) {
      for (const GridCell stem : stems) {
        if (TryGetMathesInDirection(3, _matched[static_cast<size_t>(from)], stem,
                                    _matchedAddative)) {
          const int crossing = JoinAtCrossing(_matched, _matchedAddative);
          AddFigure(crossing, _matched);
          return true;
        }
      }
    }
    return false;
  };
  if (longTee(kRight, {kFormBuildComponentDown, kUp}) ||
      longTee(kFormBuildComponentDown, {kRight, kLeft}))
    return true;

  // T of a bar of three and a stem of four from its middle.
  const auto longStem = [&](GridCell bar, GridCell stem, GridCell otherStem) {
    if (!TryGetMathesInDirection(3, &tile, bar, _matched)) return false;
    Tile* middle = _matched[1];
    if (!TryGetMathesInDirection(4, middle, stem, _matchedAddative) &&
        !TryGetMathesInDirection(4, middle, otherStem, _matchedAddative)) {
      return false;
    }
    // Three and four tiles with one shared make six.
    Join(_matched, _matchedAddative);
    AddFigure(1, _matched);
    return true;
  };
  if (longStem(kRight, kFormBuildComponentDown, kUp) || longStem(kUp, kLeft, kRight)) return true;

  // L of an arm of three and an arm of four.
  const auto ell = [&](GridCell arm, GridCell longArm, GridCell otherLongArm) {
    if (!TryGetMathesInDirection(3, &tile, arm, _matched)) return false;
    if (!TryGetMathesInDirection(4, &tile, longArm, _matchedAddative) &&
        !TryGetMathesInDirection(4, &tile, otherLongArm, _matchedAddative)) {
      return false;
    }
    Join(_matched, _matchedAddative);
    AddFigure(0, _matched);
    return true;
  };
  if (ell(kRight, kFormBuildComponentDown, kUp) || ell(kLeft, kFormBuildComponentDown, kUp) ||
      ell(kFormBuildComponentDown, kLeft, kRight) || ell(kUp, kLeft, kRight)) {
    return true;
  }

  // Crosses of six. Once the bar and stem are found the tile is settled at this size, with a
  // figure or without one.
  const auto cross = [&](GridCell bar, GridCell stem, GridCell otherStem, bool& settled) {
    if (!TryGetMathesInDirection(3, &tile, bar, _matched)) return false;
    Tile* middle = _matched[1];
    if (!TryGetMathesInDirection(3, middle, stem, _matchedAddative) &&
        !TryGetMathesInDirection(3, middle, otherStem, _matchedAddative)) {
      return false;
    }
    // When CrossJoin then fails, the tiles stay unclaimed, so the pass for size five can still
    // take them as a T.
    settled = true;
    if (!CrossJoin(_matched, _matchedAddative)) return false;
    AddFigure(1, _matched);
    return true;
  };
  bool settled = false;
  if (cross(kRight, kFormBuildComponentDown, kUp, settled)) return true;
  if (settled) return false;
  if (cross(kUp, kLeft, kRight, settled)) return true;
  if (settled) return false;

  // Here the straight line is tried last, so a tile that fits both a bent shape and a line of six
  // becomes the bent one.
  return Line(6, tile, {kRight, kLeft, kUp, kFormBuildComponentDown});
}

bool FormBuildComponent::BuildFigure7(Tile& tile) {
  // T of seven: arms of two to the right, up and left (and down while short) round the start.
  _matched = TileList{&tile};
  // An arm adds two tiles, since run[0] is the start itself: three arms give 1 + 2 + 2 + 2 = 7.
  // Down is skipped once seven are reached, so a fourth arm never makes nine. The local run leaves
  // _matched free to collect the arms, with the start at index 0 as centre.
  for (const GridCell arm : {kRight, kUp, kLeft, kFormBuildComponentDown}) {
    if (arm == kFormBuildComponentDown && _matched.size() >= 7) break;
    TileList run;
    if (TryGetMathesInDirection(3, &tile, arm, run)) {
      _matched.push_back(run[1]);
      _matched.push_back(run[2]);
    }
  }
  if (_matched.size() == 7) {
    AddFigure(0, _matched);
    return true;
  }
  return Line(7, tile, {kRight, kLeft, kUp, kFormBuildComponentDown});
}

void FormBuildComponent::AddFigure(int centreIndex, TileList tiles) {
  level::MatchForm form;
  form.AllTiles = std::move(tiles);
  form.Centre = form.AllTiles.at(static_cast<size_t>(centreIndex));
  // The first tile supplies damage, colour and tier. The throw comes before the rank goes up and
  // before the figure is stored, so a failure leaves the chain and the list as they were.
  const auto* unit =
      dynamic_cast<const level::StandardElement*>(form.AllTiles.front()->CurrentItem.get());
  if (unit == nullptr) throw std::logic_error("a match figure must start on a player's unit");
  form.Damage = level::DamageCalculator::GetDamage(*unit);
  form.Color = unit->ColorType();
  form.Tier = unit->Tier();
  ++_chainRank;
  form.ChainRank = _chainRank;

  Tile* swiped = nullptr;
  // The first swiped tile in list order becomes the centre and overrides centreIndex.
  for (Tile* each : form.AllTiles) {
    if (each->CurrentItem && each->CurrentItem->IsSwiped()) {
      swiped = each;
      break;
    }
  }
  IBattleTelemetry* telemetry = BattleServices::Current().Telemetry;
  if (swiped != nullptr) {
    form.Centre = swiped;
    spdlog::debug("manually matched");
  } else {
    spdlog::debug("auto matched");
  }
  if (telemetry != nullptr) telemetry->CountMatchedFigure(swiped != nullptr);
  _stageMap.TemporaryDataContainer().MatchForms.push_back(std::move(form));
}

engine::Task<> CalcMatchingComboComponent::Run() {
  // Figures are appended to what the combo list already holds; nothing is cleared here, and
  // MatchForms stays as it is.
  auto& combo = _stageMap.ColorBombLevelData().Combo;
  for (const level::MatchForm& form : _stageMap.TemporaryDataContainer().MatchForms) {
    if (!form.FromBooster) combo.push_back(form);
  }
  return engine::CompletedTask();
}

}  // namespace battle

/*
 * Recolours units that hold an entry in DataForSpawningItem, so that lines among fresh units
 * become rarer or more common. EndRun works out the strength, then either walks the board and
 * breaks up lines or hands a count to TryAddMatches. Both paths draw colours through TryRecolour
 * and finish with Replace, which files a plan for the new unit in that same map. The strength
 * shrinks with _countOfCascade, which EndRun raises and the PlayerAction event sets back to zero.
 */
#include "battle/refill/predict_spawn_component.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "battle/rules/match_utils.h"
#include "battle/setup/item_generator.h"
#include "level/random/battle_random.h"

namespace battle {

namespace {

using level::ColorType;
using level::Tile;

constexpr float kHundred = 100;
/// The share of the strength lost with every refill of the turn.
constexpr float kCascadeDecrease = -0.25f;

fmt::string_view Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// The total is worked out once, here, so a DynamicDifficultyValue that changes later has no effect
// on this component.
PredictSpawnComponent::PredictSpawnComponent(level::ILevelModel& generalMapModel)
    : _generalMapModel(generalMapModel) {
  _eventAggregator.Add(*this, &PredictSpawnComponent::OnGameStateChangedEvent);
  const float levelValue = _generalMapModel.PredictSystemValue();
  const int dynamic = _generalMapModel.TemporaryDataContainer().DynamicDifficultyValue;
  _predictSystemValue = levelValue + static_cast<float>(dynamic);
  spdlog::info("Predict value = {}. Additional by DDS {}. Total = {} ", levelValue, dynamic,
               _predictSystemValue);
}

void PredictSpawnComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  _eventAggregator.Remove(*this, &PredictSpawnComponent::OnGameStateChangedEvent);
}

// With a total of 80, two earlier refills give 80 - 80 * 0.25 * 2 = 40, four give 0 and five give
// -20. Nothing clamps the result: below zero, every roll in EndRun exceeds it, so each matched
// pending unit goes to TryRemoveMatch.
float PredictSpawnComponent::PredictSystemValue() const {
  if (_generalMapModel.TemporaryDataContainer().ThiefTime) return 0;
  const float v = _predictSystemValue;
  return v + v * kCascadeDecrease * static_cast<float>(_countOfCascade);
}

void PredictSpawnComponent::OnGameStateChangedEvent(GameStateChangedEvent& data) {
  if (data.State != GameState::PlayerAction) return;
  MatchUtils::CountOfCascadeInCurrentTurn = 0;
  _countOfCascade = 0;
}

// Pending means that the plan map has an entry under the unit's element ID. Callers rely on this
// before they use plans.at, which would throw on a missing ID.
bool PredictSpawnComponent::IsPending(const Tile& tile) const {
  if (!tile.CurrentItem) return false;
  const auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;
  return plans.find(tile.CurrentItem->ElementID()) != plans.end();
}

bool PredictSpawnComponent::IsMatched(Tile& tile) {
  return !MatchUtils::GetMatchesVertically(tile, _generalMapModel).empty() ||
         !MatchUtils::GetMatchesHorizontally(tile, _generalMapModel).empty();
}

engine::Task<> PredictSpawnComponent::EndRun() {
  // This tests the stored total, not the strength after cascades. The shared counter still rises
  // on this path, while _countOfCascade stays as it is.
  if (_predictSystemValue == kDisabled) {
    ++MatchUtils::CountOfCascadeInCurrentTurn;
    spdlog::info("Predict disabled");
    return engine::CompletedTask();
  }
  const float value = PredictSystemValue();
  spdlog::debug("Predict {}. Start remove logic", value);
  auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;

  if (value <= kHundred) {
    // The rolls come from a seeded generator, so the walking order decides which tile gets which
    // roll. Another order would give another board from the same seed.
    for (int row = _generalMapModel.GHeight() - 1; row >= 0; --row) {
      for (int column = _generalMapModel.GWidth() - 1; column >= 0; --column) {
        Tile* tile = _generalMapModel.GetGeneralTile(row, column);
        // The match is tested at the moment of the visit, so a unit recoloured earlier in the walk
        // can already have broken the line this tile was part of, and then no roll is drawn.
        if (!tile || !IsPending(*tile) || !IsMatched(*tile)) continue;
        const float roll = level::GameplayCriticalRandom().Range(0.0f, kHundred);
        const level::GridCell at = _generalMapModel.IndexInStageMatrix(*tile);
        spdlog::debug("Random equal {}. Map tile index ({}, {}). Predict to start logic {}", roll,
                      at.X, at.Y, Bool(roll > value));
        // A copy: the replacement below adds to the map the table lives in.
        const std::vector<level::UnitRandomizeData> table =
            plans.at(tile->CurrentItem->ElementID()).LevelRandomUnitData;
        // With a strength of 60, a roll of 75 recolours the unit and a roll of 40 lets the line
        // stand.
        if (roll > value) TryRemoveMatch(*tile, table);
        Replace(*tile);
      }
    }
  } else {
    // A strength of 250 leaves 150: the first hundred gives one sure match, and the remaining 50
    // gives a second when the draw from 0 to 99 is below 50. A rest of exactly 100 beats every
    // draw, so it counts as sure.
    float rest = value - kHundred;
    int count = 0;
    while (rest > 0) {
      if (rest > kHundred) {
        ++count;
      } else {
        const int partial = level::GameplayCriticalRandom().Range(0, static_cast<int>(kHundred));
        if (rest > static_cast<float>(partial)) ++count;
      }
      rest -= kHundred;
    }
    spdlog::debug("Predict try add {} matches", count);
    if (count > 0) TryAddMatches(count);
  }

  // Raised after the strength was read, so the first refill of a turn runs at full strength. With
  // no plans in the map the next refill is not weakened.
  if (!plans.empty()) ++_countOfCascade;
  ++MatchUtils::CountOfCascadeInCurrentTurn;
  return engine::CompletedTask();
}

// Each success adds the chosen colour to `ignored`. The callers' loops depend on that to end,
// since a table can offer only so many colours. The new colour is not tested for a match here.
bool PredictSpawnComponent::TryRecolour(Tile& tile,
                                        const std::vector<level::UnitRandomizeData>& table,
                                        std::vector<ColorType>& ignored) {
  const auto isIgnored = [&](ColorType color) {
    return std::find(ignored.begin(), ignored.end(), color) != ignored.end();
  };
  if (std::all_of(table.begin(), table.end(),
                  [&](const auto& entry) { return isIgnored(entry.ElementColor); })) {
    return false;
  }
  level::MapElement& unit = *tile.CurrentItem;
  std::vector<const level::UnitRandomizeData*> rates;
  float total = 0;
  for (const auto& entry : table) {
    // Only entries of the unit's own type count, so a recolouring never turns it into another kind
    // of unit.
    if (entry.Chance > 0 && entry.UnitType == unit.ElementType() &&
        entry.ElementColor != ColorType::None && !isIgnored(entry.ElementColor)) {
      rates.push_back(&entry);
      total += entry.Chance;
    }
  }
  if (rates.empty()) return false;
  const float roll = level::GameplayCriticalRandom().Range(0.0f, total);
  // Starting from the last rate keeps the result a colour from the table even if no running sum
  // reaches the roll. With chances 30 and 50, a roll of 45 passes the sum 30 and stops at 80,
  // taking the second colour.
  ColorType chosen = rates.back()->ElementColor;
  float sum = 0;
  for (const auto* entry : rates) {
    sum += entry->Chance;
    if (roll <= sum) {
      chosen = entry->ElementColor;
      break;
    }
  }
  ignored.push_back(chosen);
  unit.SetColorType(chosen);
  return true;
}

void PredictSpawnComponent::TryRemoveMatch(
    Tile& tile, const std::vector<level::UnitRandomizeData>& randomData) {
  // The first entry stays the original colour, which the last line of this method puts back if the
  // tile still lines up.
  std::vector<ColorType> ignored{tile.CurrentItem->ColorType()};
  bool attempted = false;
  while (IsMatched(tile)) {
    if (!TryRecolour(tile, randomData, ignored)) break;
    attempted = true;
  }
  if (!attempted || IsMatched(tile)) tile.CurrentItem->SetColorType(ignored.front());
}

void PredictSpawnComponent::TryAddMatches(int count) {
  std::vector<Tile*> candidates;
  for (int row = _generalMapModel.GHeight() - 1; row >= 0; --row) {
    for (int column = _generalMapModel.GWidth() - 1; column >= 0; --column) {
      Tile* tile = _generalMapModel.GetGeneralTile(row, column);
      // Tiles outside the active area and tiles already in a line are left out, so the count is
      // spent on new lines.
      if (tile && IsPending(*tile) && _generalMapModel.HasTileInActive(tile->IndexInMatrix) &&
          !IsMatched(*tile)) {
        candidates.push_back(tile);
      }
    }
  }
  auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;
  while (count > 0 && !candidates.empty()) {
    const int index = level::GameplayCriticalRandom().Range(0, static_cast<int>(candidates.size()));
    Tile& tile = *candidates[index];
    const std::vector<level::UnitRandomizeData> table =
        plans.at(tile.CurrentItem->ElementID()).LevelRandomUnitData;
    std::vector<ColorType> ignored{tile.CurrentItem->ColorType()};
    while (!IsMatched(tile)) {
      if (!TryRecolour(tile, table, ignored)) break;
    }
    // This can be true without any recolouring here, when an earlier candidate's new colour
    // completed a line through this tile. It then still uses up one of the count.
    if (IsMatched(tile)) {
      spdlog::debug("Predict  added match in ({}, {})", tile.IndexInMatrix.X, tile.IndexInMatrix.Y);
      Replace(tile);
      --count;
    } else {
      tile.CurrentItem->SetColorType(ignored.front());
    }
    // A candidate is dropped whether it worked or not, so the loop ends even when fewer than
    // `count` lines are possible.
    candidates.erase(candidates.begin() + index);
  }
}

// The plan is copied out before the insertion, and the old entry stays in the map under the old
// ID. `old` refers to the unit on the tile, so it must not be read after the assignment to
// CurrentItem.
void PredictSpawnComponent::Replace(Tile& tile) {
  auto& plans = _generalMapModel.TemporaryDataContainer().DataForSpawningItem;
  const level::MapElement& old = *tile.CurrentItem;
  level::FallSpawnUnitData plan = plans.at(old.ElementID());
  auto fresh = ItemGenerator::GetUnitDataByType(old.ElementType(), old.ColorType());
  plans[fresh->ElementID()] = std::move(plan);
  tile.CurrentItem = std::move(fresh);
}

}  // namespace battle

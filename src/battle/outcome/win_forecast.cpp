#include "battle/outcome/win_forecast.h"

#include <algorithm>

#include "battle/outcome/outcome_services.h"
#include "battle/outcome/win_component.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/elements/board_services.h"
#include "level/elements/obstacles.h"
#include "level/model/level_model.h"

namespace battle {

namespace {

/// Attacks a booster unit gives the thief's run, as the run counts them.
constexpr int kAttacksPerBooster = 3;

/// What the score counting gives a strike on the thief and the jump after it.
int PointsPerStrike() {
  level::IEconomySource* economy = level::BoardServices::Current().Economy;
  auto record = economy ? economy->GetEconomy<level::LevelScoringEconomy>() : nullptr;
  if (!record || !record->LevelScoringParams()) return 0;
  const level::LevelScoringParams& params = *record->LevelScoringParams();
  return params.ThiefScore() + params.ThiefJumpScore();
}

/// The attacks of the run before it has counted them: the moves left, and with the slot machine
/// on three for each booster held.
int PlannedAttacks(int movesLeft) {
  int attacks = movesLeft;
  const OutcomeServices& services = OutcomeServices::Current();
  const bool slots = services.IsSlotsEnabled && services.IsSlotsEnabled();
  if (slots && services.User) {
    for (int booster : services.User->GetSelectedBoosters()) {
      attacks += kAttacksPerBooster * std::max(services.User->GetBoosterCount(booster), 0);
    }
  }
  return attacks;
}

/// The hits of the thief on the board (the last one, as the win pays it); 0 without one.
int ThiefHitsSoFar(level::LevelModel& model) {
  int hits = 0;
  for (int row = 0; row < model.Height(); ++row) {
    for (int column = 0; column < model.Width(); ++column) {
      const level::Tile* tile = model.TryGetTile(row, column);
      if (tile && tile->CurrentItem &&
          tile->CurrentItem->ElementType() == level::ElementType::ThiefElement) {
        hits = static_cast<const level::ThiefElement*>(tile->CurrentItem.get())->Counter;
      }
    }
  }
  return hits;
}

int StarsOfForecastScore(const level::StarsData& stars, int score) {
  if (score >= stars.Scores3) return 3;
  if (score >= stars.Scores2) return 2;
  if (score >= stars.Scores1) return 1;
  return 0;
}

}  // namespace

WinForecast ForecastWin(level::LevelModel& model, int strikesLeft, bool skipped) {
  const level::TemporaryDataContainer& data = model.TemporaryDataContainer();
  const int movesLeft = std::max(model.LooseProvider().TurnsCount, 0);
  WinForecast forecast;
  if (skipped) {
    // The skip turns each move returned (and each strike not played) into one hit and its
    // fixed points; its draws can only add to that.
    const int returned = movesLeft + std::max(strikesLeft, 0);
    forecast.Score = data.ScoreCount + WinComponent::kPointsPerMove * returned;
    forecast.ThiefHits = ThiefHitsSoFar(model) + returned;
  } else {
    const int strikes = strikesLeft >= 0 ? strikesLeft : PlannedAttacks(movesLeft);
    forecast.Score = data.ScoreCount + PointsPerStrike() * strikes;
    forecast.ThiefHits = ThiefHitsSoFar(model) + strikes;
  }
  forecast.Stars = std::max(StarsOfForecastScore(model.Stars, forecast.Score), data.StarsCollected);
  const level::LevelData* levelData = data.LevelData.get();
  const int totalGold = levelData && levelData->Thief() ? levelData->Thief()->TotalGold() : 0;
  forecast.ThiefGold = level::ThiefElement::CalculateThiefGold(forecast.ThiefHits, totalGold);
  forecast.Gold =
      (levelData ? levelData->GetNewCoins(forecast.Stars, data.PreviousStarsCollected) : 0) +
      forecast.ThiefGold;
  return forecast;
}

}  // namespace battle

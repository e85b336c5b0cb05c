/*
 * Settles a won level in one coroutine, which a restart message finishes. Run works on the model's
 * temporary data: after a skipped thief phase CalcSkipThief first rewrites the score, the stars
 * and the thief's hit counter, and the gold, the wallet and the end-of-level events are then
 * worked out from those values. OnRestart shares _waitingForLeave and _awaiter with Run and lets
 * go of the hold at its end.
 */
#include "battle/outcome/win_component.h"

#include <algorithm>
#include <memory>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle/outcome/settle_check.h"
#include "core/events/battle_events.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/elements/board_services.h"
#include "level/elements/element_events.h"
#include "level/elements/obstacles.h"
#include "level/model/level_model.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

constexpr int kRollMin = 1;
constexpr int kRollEnd = 101;

/// The first entry of the table whose band holds the roll, shifted by the matched tiles.
int FindEntry(const level::ThiefSkipData& table, int roll, int matchedTiles) {
  // The three columns share one index, so the shortest sets the limit. With bands 30 and 60,
  // correlations of 1 and 5 matched tiles the limits become 35 and 65: a roll of 40 gives entry 1,
  // a roll of 70 gives -1.
  const size_t size =
      std::min({table.DistributiveTable.size(), table.Tct.size(), table.Correlation.size()});
  for (size_t i = 0; i < size; ++i) {
    const float band = static_cast<float>(table.DistributiveTable[i]) +
                       table.Correlation[i] * static_cast<float>(matchedTiles);
    if (static_cast<float>(roll) <= band) return static_cast<int>(i);
  }
  return -1;
}

int StarsForScore(const level::StarsData& stars, int score) {
  if (score >= stars.Scores3) return 3;
  if (score >= stars.Scores2) return 2;
  if (score >= stars.Scores1) return 1;
  return 0;
}

}  // namespace

WinComponent::WinComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  // The player's restart (or the end-of-level screen's next step) ends the Win state.
  _eventAggregator.Add(*this, &WinComponent::OnRestart);
}

void WinComponent::UnSubscribe() { _eventAggregator.Remove(*this, &WinComponent::OnRestart); }

// A restart that comes before Run has taken its hold is ignored, and so is a second one after the
// release.
void WinComponent::OnRestart(core::RestartMessage&) {
  if (_waitingForLeave && _awaiter.IsLocked()) _awaiter.Release();
}

engine::Task<> WinComponent::Run() {
  level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  spdlog::debug("Score before skip {}", data.ScoreCount);
  // Used for the sums when the scan below finds no thief on the board; the shared pointer keeps it
  // alive across the awaits.
  auto fresh = std::make_shared<level::ThiefElement>();
  level::ThiefElement* thief = fresh.get();

  if (!data.SkipThief) {
    bool canFall = false;
    for (int row = 0; row < _levelModel.Height(); ++row) {
      for (int column = 0; column < _levelModel.Width(); ++column) {
        level::Tile* tile = _levelModel.TryGetTile(row, column);
        if (!tile || level::TileResolverUtil::HasBlock(*tile) || tile->IsMove) continue;
        if (tile->CurrentItem && CanItemStillFall(_levelModel, *tile)) {
          SetResult(GameState::Fall);
          canFall = true;
        }
      }
    }
    // Leaves before anything is paid, so a later Run on a settled board still pays the whole
    // reward.
    if (canFall) co_return;
  }

  for (int row = 0; row < _levelModel.Height(); ++row) {
    for (int column = 0; column < _levelModel.Width(); ++column) {
      level::Tile* tile = _levelModel.TryGetTile(row, column);
      if (tile && tile->CurrentItem &&
          tile->CurrentItem->ElementType() == level::ElementType::ThiefElement) {
        // With several thieves the last in row order counts; the others' hits are not added.
        thief = static_cast<level::ThiefElement*>(tile->CurrentItem.get());
      }
    }
  }

  const OutcomeServices& services = OutcomeServices::Current();
  const std::map<level::ColorType, int32_t> experience = data.ExperienceData;
  if (services.User) services.User->AddUnitsExperience(experience);
  const std::shared_ptr<const level::LevelData> levelData = data.LevelData;

  // Has to come before the gold and the events, because it can change the counter, the score and
  // the stars they read.
  if (data.SkipThief) CalcSkipThief(*thief);
  spdlog::debug("Thief {}", thief->Counter);

  const int totalGold = levelData && levelData->Thief() ? levelData->Thief()->TotalGold() : 0;
  const int thiefGold = level::ThiefElement::CalculateThiefGold(thief->Counter, totalGold);
  spdlog::debug("Thief gold {}", thiefGold);
  OutcomeServices::ActionPhaseAnalytics().ThiefScore = thiefGold;

  // Only the thief's gold is credited here; the coins of new stars enter the announced sum below.
  // Without a wallet the events still go out.
  if (IOutcomeWallet* wallet = services.Wallet) {
    const int balance = static_cast<int>(wallet->GetCurrency(IOutcomeWallet::Currency::Coin));
    co_await wallet->SetCurrency(IOutcomeWallet::Currency::Coin, balance + thiefGold);
  }

  core::ThiefHitsCounted hits;
  hits.Count = thief->Counter;
  _eventAggregator.SendEvent(hits);

  const int gold =
      (levelData ? levelData->GetNewCoins(data.StarsCollected, data.PreviousStarsCollected) : 0) +
      thiefGold;
  GameEnded ended;
  ended.LevelId = _levelModel.LevelId;
  ended.Win = true;
  ended.ScoreCount = data.ScoreCount;
  ended.PreviousStarsCount = data.PreviousStarsCollected;
  ended.StarsCount = data.StarsCollected;
  ended.GoldCount = gold;
  ended.UnitsExpDelta = experience;
  if (services.User) {
    ended.UserUnitsData = services.User->GetUserUnitsData();
    ended.LastLevelPassedId = services.User->GetLastLevelPassedId();
  }
  ended.Missions = _levelModel.GetMissionsForView();
  if (levelData) {
    ended.EnergyCost = levelData->EnergyCost();
    ended.LevelName = levelData->Name();
  }
  // Held until the player restarts; leaving the level tears the battle down instead. The hold
  // starts before the end is announced: a listener of GameEnded may answer with the restart
  // inside the call.
  _waitingForLeave = true;
  _awaiter.AddRef();
  _eventAggregator.SendEvent(ended);

  level::ThiefGoldUpdated goldUpdated;
  goldUpdated.Gold = gold;
  _eventAggregator.SendEvent(goldUpdated);

  co_await _awaiter;
  SetResult(GameState::Exit);
}

void WinComponent::CalcSkipThief(level::ThiefElement& thief) {
  level::ThiefSkipData defaults;
  const level::ThiefSkipData* table = &defaults;
  // Declared outside the block below because the table may point into this record, which has to
  // live until the rule has run.
  std::shared_ptr<const level::GlobalEconomy> economy;
  if (level::IEconomySource* source = level::BoardServices::Current().Economy) {
    economy = source->GetEconomy<level::GlobalEconomy>();
    if (economy) table = &economy->ThiefSkipData();
  }
  CalcSkipThief(thief, *table, level::GlobalRandom());
}

void WinComponent::CalcSkipThief(level::ThiefElement& thief, const level::ThiefSkipData& table,
                                 level::IRandom& random) {
  level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  level::LooseByTurnsData& moves = _levelModel.LooseProvider();
  spdlog::debug("Score before skip {}", data.ScoreCount);

  // Drawn outside the branch, so the generator advances equally whether or not the phase had
  // begun.
  const int first = random.Range(kRollMin, kRollEnd);
  if (!data.ThiefTime) {
    OutcomeServices::ActionPhaseAnalytics().TurnsCount = moves.TurnsCount;
    data.PreviousMatchedTileCount = std::min(data.PreviousMatchedTileCount, kMaxMatchedTiles);
    const int entry = FindEntry(table, first, data.PreviousMatchedTileCount);
    if (entry >= 0) {
      // Tct counts here as plain points, while the second draw pays 13 points for each unit: a
      // value of 4 gives 4 here and 52 there.
      data.ScoreCount += table.Tct[entry];
      // Matters when no moves are left: the second lookup then uses 0. Otherwise the block below
      // replaces it.
      data.PreviousMatchedTileCount = moves.TurnsCount;
      // Added again below: a skip before the phase began pays 26 points a move.
      data.ScoreCount += kPointsPerMove * moves.TurnsCount;
    }
  }
  spdlog::debug("thief skip{}", moves.TurnsCount);
  spdlog::debug("PreviousMatchedTileCount{}", data.PreviousMatchedTileCount);

  // Each move left becomes one hit: 3 moves and 4 earlier hits give a counter of 7 and 39 points.
  // Zeroing the moves keeps another call from paying them again.
  if (moves.TurnsCount >= 1) {
    data.ScoreCount += kPointsPerMove * moves.TurnsCount;
    data.PreviousMatchedTileCount = moves.TurnsCount + thief.Counter;
    thief.Counter = data.PreviousMatchedTileCount;
    moves.TurnsCount = 0;
  }

  const int second = random.Range(kRollMin, kRollEnd);
  // The cap touches the lookup value, not the hits: 12 moves and 10 hits leave the counter at 22
  // but look up with 18.
  data.PreviousMatchedTileCount = std::min(data.PreviousMatchedTileCount, kMaxMatchedTiles);
  const int entry = FindEntry(table, second, data.PreviousMatchedTileCount);
  if (entry >= 0) {
    data.ScoreCount += kPointsPerMove * table.Tct[entry];
    // Comes after the last addition, so the stars cover all the points above; Run uses them for
    // the new coins.
    data.StarsCollected = StarsForScore(_levelModel.Stars, data.ScoreCount);
  }
  spdlog::debug("Score after skip {}", data.ScoreCount);
}

}  // namespace battle

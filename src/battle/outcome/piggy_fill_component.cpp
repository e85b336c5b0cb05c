/*
 * Turns the thief's earnings into a coin flight towards the piggy icon and holds the coroutine
 * while the coins are in the air. Run picks one source tile and uses it twice, for the coin count
 * and for the starting point. The level's SkipThief flag decides whether the board is scanned for
 * items that can still fall, whether a default amount replaces missing coins and whether Fall is
 * set at the end.
 */
#include "battle/outcome/piggy_fill_component.h"

#include <vector>

#include "battle/outcome/outcome_services.h"
#include "battle/outcome/settle_check.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/economy/level_economy.h"
#include "level/elements/obstacles.h"
#include "level/model/level_model.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

PiggyFillComponent::PiggyFillComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {}

// One item that can still fall is enough to request Fall, but the scan goes on to the last tile,
// so the side effects of CanItemStillFall happen for each item that passes the filter.
void PiggyFillComponent::ProcessRemainingMoves() {
  for (int row = 0; row < _levelModel.Height(); ++row) {
    for (int column = 0; column < _levelModel.Width(); ++column) {
      level::Tile* tile = _levelModel.TryGetTile(row, column);
      if (!tile || level::TileResolverUtil::HasBlock(*tile) || tile->IsMove || !tile->CurrentItem) {
        continue;
      }
      if (CanItemStillFall(_levelModel, *tile)) SetResult(GameState::Fall);
    }
  }
}

level::Tile* PiggyFillComponent::FindThiefOrAnyAvailableTile() {
  std::vector<level::Tile*> units;
  level::Tile* last = nullptr;
  for (int row = 0; row < _levelModel.Height(); ++row) {
    for (int column = 0; column < _levelModel.Width(); ++column) {
      level::Tile* tile = _levelModel.TryGetTile(row, column);
      if (!tile) continue;
      last = tile;
      if (!tile->CurrentItem) continue;
      if (tile->CurrentItem->ElementType() == level::ElementType::ThiefElement) return tile;
      if (tile->CurrentItem->ElementType() == level::ElementType::Standard &&
          !tile->CurrentItem->IsBlocked()) {
        units.push_back(tile);
      }
    }
  }
  // Drawn after the whole grid has shown no thief, because a thief returns from inside the scan
  // and takes no random number.
  if (!units.empty()) return units[level::GlobalRandom().Range(0, static_cast<int>(units.size()))];
  return last;
}

int PiggyFillComponent::GetCoinCount(const level::Tile* tile) const {
  const level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  int coins = 0;
  if (tile && tile->CurrentItem &&
      tile->CurrentItem->ElementType() == level::ElementType::ThiefElement) {
    const auto& thief = static_cast<const level::ThiefElement&>(*tile->CurrentItem);
    const int total =
        data.LevelData && data.LevelData->Thief() ? data.LevelData->Thief()->TotalGold() : 0;
    coins = level::ThiefElement::CalculateThiefGold(thief.Counter, total);
  }
  // With SkipThief set, a thief that earned 7 keeps 7 and one that earned 0 shows 10; without it 0
  // stays 0 and Run starts no flight.
  if (coins < 1 && data.SkipThief) coins = DEFAULT_COIN_AMOUNT;
  return coins;
}

engine::Task<> PiggyFillComponent::Run() {
  IPiggyFill* piggy = OutcomeServices::Current().Piggy;
  if (!piggy || !piggy->IsEnabled()) co_return;
  const bool skipped = _levelModel.TemporaryDataContainer().SkipThief;
  if (!skipped) ProcessRemainingMoves();

  _tile = FindThiefOrAnyAvailableTile();
  const int coins = GetCoinCount(_tile);
  if (coins > 0 && _tile && _tile->CurrentItem) {
    // The cell index serves as the position when the item has no view.
    glm::vec3 from(static_cast<float>(_tile->IndexInMatrix.X),
                   static_cast<float>(_tile->IndexInMatrix.Y), 0.0f);
    if (auto* view =
            level::TileResolverUtil::GetElementView<battle_view::IView>(*_tile, _levelModel)) {
      from = view->WorldPosition();
    }
    piggy->ContributeCoinsFromGameView(coins, from);
    co_await core::Pause::Delay(*this, kFlightMilliseconds);
  }
  if (!skipped) SetResult(GameState::Fall);
}

}  // namespace battle

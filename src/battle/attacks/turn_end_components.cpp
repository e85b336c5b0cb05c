/*
 * Settles a move's matched figures. Both components work from the same list in the level's
 * temporary data: one adds each figure's match level to a total per colour, the other sums the
 * levels into a single count and then empties the list. The experience must therefore be gathered
 * before the field is cleared, or it would find no figures. Both finish at once and return
 * completed tasks.
 */
#include "battle/attacks/turn_end_components.h"

#include "battle/loop/battle_events.h"
#include "battle/setup/item_generator.h"
#include "level/economy/level_economy.h"

namespace battle {

CalcExperienceComponent::CalcExperienceComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {
  _stageMap.TemporaryDataContainer().ExperienceData.clear();
}

engine::Task<> CalcExperienceComponent::Run() {
  level::TemporaryDataContainer& data = _stageMap.TemporaryDataContainer();
  if (data.ThiefTime) return engine::CompletedTask();
  for (const level::MatchForm& form : data.MatchForms) {
    data.ExperienceData[form.Color] += form.MatchLevel();
  }
  return engine::CompletedTask();
}

ClearFieldComponent::ClearFieldComponent(level::ILevelModel& stageMap, bool isInPvP)
    : _stageMap(stageMap), _isInPvP(isInPvP) {}

engine::Task<> ClearFieldComponent::Run() {
  for (int row = 0; row < _stageMap.GHeight(); ++row) {
    for (int column = 0; column < _stageMap.GWidth(); ++column) {
      level::Tile* tile = _stageMap.GetGeneralTile(row, column);
      if (tile == nullptr || !tile->CurrentItem) continue;
      tile->CurrentItem->SetIsSwiped(false);
      if (tile->CurrentItem->ElementType() == level::ElementType::Blank &&
          tile->CurrentItem->ElementOverlays().empty()) {
        // The view is found through the item's ID, so it has to go before the item pointer is
        // dropped.
        ItemGenerator::DestroyItemView(_stageMap.GetView(tile->CurrentItem->ElementID()));
        tile->CurrentItem = nullptr;
      }
    }
  }
  level::TemporaryDataContainer& data = _stageMap.TemporaryDataContainer();
  // Summed before the list is emptied: match levels 3 and 4 store 7, and a move without figures
  // stores 0.
  int matched = 0;
  for (const level::MatchForm& form : data.MatchForms) matched += form.MatchLevel();
  data.PreviousMatchedTileCount = matched;
  data.MatchForms.clear();

  if (_stageMap.IsGlobalMissionCompleted() && !data.SkipThief && !_isInPvP) {
    StartThiefEvent thief;
    thief.Gold = data.LevelData
                     ? data.LevelData->GetNewCoins(data.StarsCollected, data.PreviousStarsCollected)
                     : 0;
    _eventAggregator.SendEvent(thief);
  }
  return engine::CompletedTask();
}

}  // namespace battle

/*
 * Chooses the battle's next state once the board has come to rest. Decide goes through the cases
 * in a fixed order and the first that applies wins: a match, a finished stage, a finished level, a
 * requested camera move, and then whose turn it is. The turn order rests on two values kept
 * between runs, the conveyor state in the shared temporary data and the flag that skips the
 * enemies' action.
 */
#include "battle/components/level_analyze_component.h"

#include "battle/rules/match_utils.h"
#include "level/economy/level_economy.h"
#include "level/tiles/effect_resolver.h"

namespace battle {

using level::ComponentState;

LevelAnalyzeComponent::LevelAnalyzeComponent(level::IStageMap& stageModel)
    : _stageModel(stageModel) {
  // Subscribed for the component's whole life and not per run; UnSubscribe has to mirror this
  // list.
  _eventAggregator.Add(*this, &LevelAnalyzeComponent::OnBoosterStartUsing);
  _eventAggregator.Add(*this, &LevelAnalyzeComponent::OnStartShuffle);
  _eventAggregator.Add(*this, &LevelAnalyzeComponent::OnAddedSteps);
  _eventAggregator.Add(*this, &LevelAnalyzeComponent::OnEnemyMoveFirst);
}

void LevelAnalyzeComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &LevelAnalyzeComponent::OnBoosterStartUsing);
  _eventAggregator.Remove(*this, &LevelAnalyzeComponent::OnStartShuffle);
  _eventAggregator.Remove(*this, &LevelAnalyzeComponent::OnAddedSteps);
  _eventAggregator.Remove(*this, &LevelAnalyzeComponent::OnEnemyMoveFirst);
}

void LevelAnalyzeComponent::TryClearSpawnZone(level::Tile& tile) {
  if (auto* zone = level::EffectResolverUtil::GetTileZone<level::SpawnZone>(&tile)) {
    zone->SpawnedItems.clear();
  }
}

engine::Task<> LevelAnalyzeComponent::Run() {
  Decide();
  return engine::CompletedTask();
}

void LevelAnalyzeComponent::Decide() {
  // A cascade: the scan stops at the first tile in a match, so the spawn zones after it keep
  // their history until a later decision reaches them.
  for (int row = 0; row < _stageModel.Height(); ++row) {
    for (int column = 0; column < _stageModel.Width(); ++column) {
      level::Tile* tile = _stageModel.GetTile(row, column);
      if (!tile) continue;
      // Cleared before the match test, so the tile that ends the scan loses its history too.
      TryClearSpawnZone(*tile);
      if (!MatchUtils::GetMatchesVertically(*tile, _stageModel).empty() ||
          !MatchUtils::GetMatchesHorizontally(*tile, _stageModel).empty()) {
        SetResult(GameState::Match);
        return;
      }
    }
  }

  level::TemporaryDataContainer& data = _stageModel.TemporaryDataContainer();
  if (_stageModel.IsStageMissionCompleted() && _stageModel.TryGetNextLevel()) {
    _stageModel.InitializeStageMissions();
    SetResult(GameState::Transition);
    // After the move to the next stage the player acts first: the next decision that gets as far
    // as this flag gives PlayerAction.
    _shouldSkipBotActionStateNextTime = true;
    return;
  }
  if (_stageModel.IsGlobalMissionCompleted()) {
    // The event goes out once; a later analysis of the won level only repeats the Win result.
    if (!data.ThiefTime) {
      StartThiefEvent event;
      event.Gold = data.LevelData ? data.LevelData->GetNewCoins(data.StarsCollected,
                                                                data.PreviousStarsCollected)
                                  : 0;
      _eventAggregator.SendEvent(event);
      data.ThiefTime = true;
    }
    SetResult(GameState::Win);
    return;
  }
  if (data.NeedCameraTransition) {
    SetResult(GameState::Transition);
    // The request is used up here, or each later analysis would ask for the transition again.
    data.NeedCameraTransition = false;
    return;
  }
  // Reached after an enemies' action or a stage change, and used up at once.
  if (_shouldSkipBotActionStateNextTime) {
    SetResult(GameState::PlayerAction);
    _shouldSkipBotActionStateNextTime = false;
    data.ConveyorState = ComponentState::Skipped;
    return;
  }
  // The conveyor has run, so the enemies act now, and the flag makes the following quiet analysis
  // give the turn to the player.
  if (data.ConveyorState == ComponentState::Finished) {
    _shouldSkipBotActionStateNextTime = true;
    data.ConveyorState = ComponentState::Skipped;
    SetResult(GameState::BotAction);
    return;
  }
  // Nothing else applied: the conveyor is scheduled and the board analysed again, until the state
  // reads Finished.
  data.ConveyorState = ComponentState::Scheduled;
  SetResult(GameState::LevelAnalyze);
}

}  // namespace battle

#pragma once

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "level/elements/element_events.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Decides what the battle does once the board has settled, in one synchronous run: a cascade
/// (Match), the next stage (Transition), the thief phase and the win (Win), a camera move
/// (Transition), the player's turn, the conveyor step (LevelAnalyze) or the enemies' turn.
///
/// The first decision of a level gives the turn to the player, unless a boss that moves first
/// was found; a stage change, a confirmed booster, a shuffle or a bought continue also give the
/// next turn straight back to the player.
class LevelAnalyzeComponent : public BaseComponent {
 public:
  explicit LevelAnalyzeComponent(level::IStageMap& stageModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// Empties the spawn history of the tile's spawn zone, if it has one.
  static void TryClearSpawnZone(level::Tile& tile);

 private:
  void OnBoosterStartUsing(BoosterStartUsingEvent&) { _shouldSkipBotActionStateNextTime = true; }
  void OnStartShuffle(StartShuffleEvent&) { _shouldSkipBotActionStateNextTime = true; }
  void OnAddedSteps(level::AddedStepsEvent& event) {
    if (event.isBought) _shouldSkipBotActionStateNextTime = true;
  }
  void OnEnemyMoveFirst(EnemyMoveFirstEvent&) { _shouldSkipBotActionStateNextTime = false; }
  void Decide();

  level::IStageMap& _stageModel;
  bool _shouldSkipBotActionStateNextTime = true;
};

}  // namespace battle

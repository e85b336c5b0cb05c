#pragma once

#include <array>
#include <vector>

#include "battle/boosters/leader_boosters.h"
#include "engine/node.h"

namespace level {
class PVPTurnSwitchedEvent;
}

namespace battle {

/// A dice picks up to five random units of the stage; each attacks with its damage times the
/// booster's power. The picks come from the engine's general generator on the player's device
/// and travel to a PVP rival as cells; the pointer cannot change them.
class SurpriseSkirmishBoosterComponent : public LeaderCrossBoosterComponent {
 public:
  static constexpr int MAX_SELECTION = 5;

  explicit SurpriseSkirmishBoosterComponent(level::IStageMap& stageMap);

  level::BoosterType BoosterType() const override { return level::BoosterType::SurpriseSkirmish; }
  void UnSubscribe() override;
  void SelectingTargetChanged(SelectingTargetEvent& event) override;
  /// Picks the units and highlights every eligible one.
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  /// Takes a whole-grid cell.
  bool CanApplyBooster(level::GridCell mapIndex) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override;

 private:
  void ShowDice();
  void DismissDice();
  void OnTurnSwitched(level::PVPTurnSwitchedEvent& event);

  engine::NodeHandle<> _dice;
  bool _turnSubscribed = false;
  std::vector<level::Tile*> _savedTiles;
  BoosterStartUsingEvent _lastStart;
};

/// A rolling trail sweeps the row of up to seven units nearest the bottom centre of the stage;
/// each attacks with its own damage. The pointer cannot change the row.
class RollingReinforcementsBoosterComponent : public LeaderCrossBoosterComponent {
 public:
  /// The chosen cell and three cells on each side of it in its row.
  static constexpr std::array<level::GridCell, 7> kZone = {
      {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {1, 0}, {2, 0}, {3, 0}}};

  explicit RollingReinforcementsBoosterComponent(level::IStageMap& stageMap);

  level::BoosterType BoosterType() const override {
    return level::BoosterType::RollingReinforcements;
  }
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  bool CanApplyBooster(level::GridCell stageIndex) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override;

 private:
  std::vector<level::Tile*> _savedTiles;
  BoosterStartUsingEvent _lastStart;
};

}  // namespace battle

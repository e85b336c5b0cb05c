#pragma once

#include <vector>

#include "battle/boosters/booster_component.h"

namespace core {
class TurnsCountChangedEvent;
}

namespace battle {

/// Charges the colour bomb from the figures of the player's turns (and their cascades): a trail
/// flies from every figure tile to the bomb, then the gauge grows. Off for players who have not
/// passed the bomb's unlock, during the turn the bomb fired, and once the level's goals are met.
class ColorBombFillComponent : public BaseComponent {
 public:
  static constexpr float kTrailSeconds = 0.4f;
  /// Before the bomb can fill, a player must have unlocked a level above this id.
  static constexpr int kUnlockLevelId = 5;

  explicit ColorBombFillComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

  engine::Task<> Run() override;
  void EnableComponent() override;
  void DisableComponent() override;
  bool IsUsingOnTile(level::Tile& tile) override;

 private:
  engine::Task<> VibrateWhenFull();

  level::IStageMap& _stageMap;
};

/// Fires the full bomb: the player picks a colour, and every unit of that colour on the stage
/// attacks as one figure whose damage is the bomb's power times the first unit's damage. The
/// charge empties at the next player's turn, or when the moves run out.
class ColorBombSelectComponent : public BoosterComponent {
 public:
  static constexpr int kMarkMilliseconds = 100;

  explicit ColorBombSelectComponent(level::IStageMap& stageMap);

  level::BoosterType BoosterType() const override { return level::BoosterType::ColorBomb; }
  engine::Task<> Run() override;
  void UnSubscribe() override;
  void SelectingTargetChanged(SelectingTargetEvent& event) override;
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  bool IsAvailableIndex(level::GridCell stageIndex) override;
  /// Some unit of the stage can be taken.
  bool CanApplyBooster(level::GridCell stageIndex) override;
  std::string GetCantApplyReason(level::GridCell) override { return {}; }
  engine::Task<> Effect() override;

  const std::vector<level::Tile*>& ColorBombTiles() const { return _colorBombTiles; }

 private:
  void AddColorBombOverlay(level::Tile& tile);
  void MakeEmptyOnState(GameStateChangedEvent& event);
  void MakeEmptyOnTurns(core::TurnsCountChangedEvent& event);
  void MakeEmpty();
  void SubscribeEmptying(bool subscribe);
  /// The first unit of the stage, row by row, that carries no overlay.
  level::Tile* FirstPlainUnit() const;

  std::vector<level::Tile*> _colorBombTiles;
  bool _emptyingSubscribed = false;
};

}  // namespace battle

#pragma once

#include <array>
#include <vector>

#include "battle/boosters/booster_component.h"

namespace battle {

/// Every unit in the row and the column of the chosen unit attacks once with its own damage. The
/// figures are added as the use starts, so the Match state that follows resolves them. Also the
/// base of the kinds whose targets are units (its unit test and empty refusal are theirs).
class LeaderCrossBoosterComponent : public BoosterComponent {
 public:
  explicit LeaderCrossBoosterComponent(level::IStageMap& stageMap) : BoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::LeaderCross; }
  /// A unit that nothing blocks, on a tile that does not block.
  bool IsAvailableIndex(level::GridCell stageIndex) override;
  std::string GetCantApplyReason(level::GridCell) override { return {}; }
  void SelectZone(level::GridCell stageIndex) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override { return engine::CompletedTask(); }

 protected:
  /// Adds one figure per selected unit (damage times `power`) and reports the use.
  void AddFiguresAtOnce(BoosterStartUsingEvent& event, float power);
};

/// Every unit within two steps of the chosen one (a diamond of 13 cells) attacks once with its
/// damage times the booster's power.
class LeaderGangBoosterComponent : public LeaderCrossBoosterComponent {
 public:
  /// The chosen cell first, then the rest of the diamond (x = column, y = row).
  static constexpr std::array<level::GridCell, 13> kZone = {{{0, 0},
                                                             {0, 1},
                                                             {0, 2},
                                                             {1, 1},
                                                             {1, 0},
                                                             {2, 0},
                                                             {-1, 1},
                                                             {-1, 0},
                                                             {-2, 0},
                                                             {0, -1},
                                                             {0, -2},
                                                             {1, -1},
                                                             {-1, -1}}};

  explicit LeaderGangBoosterComponent(level::IStageMap& stageMap)
      : LeaderCrossBoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::LeaderGang; }
  bool CanApplyBooster(level::GridCell stageIndex) override;
  void SetInitialHighlight() override;
  void SelectZone(level::GridCell stageIndex) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
};

/// One arrow per stage column flies up from below the board and strikes the lowest target of its
/// column with the booster's power.
class ArrowsRainBoosterComponent : public BoosterComponent {
 public:
  /// Seconds of flight per cell.
  static constexpr float FlyTime = 0.045f;

  explicit ArrowsRainBoosterComponent(level::IStageMap& stageMap) : BoosterComponent(stageMap) {}

  level::BoosterType BoosterType() const override { return level::BoosterType::ArrowsRain; }
  /// A cell with a barricade on its lower edge, or with a target for a ranged unit.
  bool IsAvailableIndex(level::GridCell stageIndex) override;
  /// Some column has a target that an arrow can find.
  bool CanApplyBooster(level::GridCell stageIndex) override;
  std::string GetCantApplyReason(level::GridCell stageIndex) override;
  /// The lowest available cell of every column; the given cell is ignored.
  void SelectZone(level::GridCell stageIndex) override;
  float GetBarricadeOffset(const level::Tile& tile) override;
  void BoosterStartUsed(BoosterStartUsingEvent& event) override;
  engine::Task<> Effect() override;

  const std::vector<level::Tile*>& Targets() const { return _targets; }

 private:
  /// The arrow's record for `tile` in `list`; with `showMiss`, a barricade that cannot be hit
  /// shows the miss.
  std::optional<level::TargetsData> FindTargets(level::Tile& tile,
                                                const std::vector<level::TargetsData>& list,
                                                bool showMiss);
  engine::Task<> ApplyDamageDelayed(level::Tile* tile, std::optional<level::TargetsData> record,
                                    int delay);
  std::shared_ptr<level::Mountain> LowerBarricade(const level::Tile& tile);

  std::vector<level::Tile*> _targets;
};

}  // namespace battle

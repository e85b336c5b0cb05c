#pragma once

#include <memory>
#include <vector>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle_view {
class IAnticipatable;
}

namespace battle {

class PlayerSwipedEvent;

/// The hint of the player's turn. As the turn begins it searches the stage for the best swap (the
/// most units lined up, then the stronger moving unit, then the higher rows), stores it as the
/// level's tip for the autoplay and the PVP bot, and asks the views of its units to anticipate;
/// the views wait 5 s before the first hint. The hint stops on a valid move and when the turn
/// ends. In PVP the tip is stored but not shown.
class TipsComponent : public BaseComponent {
 public:
  explicit TipsComponent(level::IStageMap& stageMap);

  engine::Task<> Run() override;
  engine::Task<> EndRun() override;
  void UnSubscribe() override;

  /// Searches the stage, stores the tip and starts the hint; nothing found: searched again on
  /// the next pass.
  void StartAnticipate();

 private:
  void TrySwap(level::Tile& tile, int row, int column, std::vector<level::Tile*>& best);
  void SelectTipTile(const level::Tile& landing, const level::Tile& moving, int matchCount);
  static level::GridCell FindDirection(const level::Tile& landing, const level::Tile& moving);
  void StartMainTipAnim(const level::TipElement& tip);
  void StartAdditionalTipsAnim(const std::vector<level::MapElementPtr>& elements);
  void StopAnim(PlayerSwipedEvent& event);
  void StopAnimations();

  level::IStageMap& _stageMap;
  bool isActive = false;
  std::vector<battle_view::IAnticipatable*> _anticipatedItems;
  level::TipElement _mainTipElement;
  std::vector<level::MapElementPtr> _additionalTipElements;
};

}  // namespace battle

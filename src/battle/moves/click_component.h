#pragma once

#include <optional>

#include "battle/loop/state_component.h"
#include "battle/moves/move_events.h"
#include "battle_view/board_input_events.h"
#include "level/model/level_interfaces.h"

namespace battle {

/// Plain taps on the board: the latest tap waits (a newer one replaces it) and is published as
/// `PlayerClickEvent` on the next pass of the player's turn. Changes nothing on the board.
class ClickComponent : public BaseComponent {
 public:
  explicit ClickComponent(level::IStageMap& stageModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// Publishes the current stage's tile at the whole-board position (null outside the stage).
  void FindClickedView(level::GridCell mapIndex);

 private:
  void ItemClickEventHandler(battle_view::ItemClickEvent& event);

  level::IStageMap& _stageModel;
  bool _isClicking = false;
  battle_view::ItemClickEvent _lastClickedEvent;
};

}  // namespace battle

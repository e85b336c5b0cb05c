#pragma once

#include <glm/vec2.hpp>

#include "battle/loop/state_component.h"
#include "level/model/level_interfaces.h"

namespace battle {

class AutoplayClickedEvent;

/// The HUD's autoplay: each press toggles it and blocks or unblocks the player's input. While on,
/// every player's turn plays the hint's move, or fires the colour bomb when it is full. With no
/// moves left it ends the turn with the loss, on or off.
class AutoPlayComponent : public BaseComponent {
 public:
  AutoPlayComponent(level::IStageMap& stageMap, level::LooseByTurnsData& lossProvider);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  void StopAutoPlaying();
  bool IsAutoPlaying() const { return _isAutoPlaying; }

 private:
  void OnAutoplayButtonClicked(AutoplayClickedEvent& event);
  engine::Task<> MakeAutoPlayMove();
  void MoveTile(const level::Tile& tile, glm::vec2 position);
  void SendInputBlocker(bool isBlocked);

  level::IStageMap& _stageMap;
  level::LooseByTurnsData& _lossProvider;
  bool _isAutoPlaying = false;
};

}  // namespace battle

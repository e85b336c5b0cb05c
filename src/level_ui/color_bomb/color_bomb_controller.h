#pragma once

#include <memory>

#include "engine/owner.h"

namespace core {
class ColorBombFilledEvent;
class ColorBombFillingEvent;
class EventAggregator;
}  // namespace core
namespace level {
class BoosterItem;
}

namespace level_ui {

class GameHUDPopup;

/// Drives the colour bomb of the level HUD from the bomb's events: the gauge follows the charge,
/// the use button shows while the bomb is full (with "bottle_up" each time a full charge is told),
/// and a tap on it starts choosing the bomb's colour on the board.
class ColorBombController : public engine::Owner {
 public:
  explicit ColorBombController(core::EventAggregator& bus);
  ~ColorBombController() override;

  /// Takes the HUD for a level run and starts from an empty gauge.
  void Init(GameHUDPopup& gameHud);
  /// An empty gauge and no use button, whatever the level's maximum.
  void Reset();
  void Unsubscribe();

  void ColorBombFilled(core::ColorBombFilledEvent& event);
  void OnColorBombFilling(core::ColorBombFillingEvent& event);
  void HandleUseBombClicked();

 private:
  core::EventAggregator& _eventAggregator;
  GameHUDPopup* _gameHud = nullptr;
  std::shared_ptr<level::BoosterItem> _colorBombItem;
};

}  // namespace level_ui

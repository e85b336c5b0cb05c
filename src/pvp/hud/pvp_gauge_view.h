#pragma once

#include <string>
#include <vector>

#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_type.h"

namespace core {
class EventAggregator;
}
namespace level_ui {
class ColorBombProgressBarView;
}

namespace pvp {

/// One power gauge of a player panel: a ring that fills with points, the item it fires, the
/// captain (booster gauges), a text of the points, and a use button that glows and reminds
/// while the gauge may be used. A rival's gauge glows when full but is never tappable.
class PVPGaugeView : public engine::Node {
 public:
  static constexpr float kDiameter = 130;
  static constexpr double kRemindSeconds = 5;
  static constexpr const char* Remind = "Remind";
  static constexpr const char* Filling = "Filling";

  PVPGaugeView(std::string name, bool withCaptain);

  /// A tap on the use button, with the item it fires.
  engine::Signal<level::BoosterType> OnUseItemClicked;

  /// The seconds the filling effect plays.
  float _fillingTimer = 0.6f;

  void Init(int maxValue, bool isPlayerUsable, core::EventAggregator* bus);
  void Drain();
  void SetProgressBarValue(int maxValue, float currentValue);
  void SetItem(level::BoosterType type) { _itemType = type; }
  void SetIconBooster(std::string_view sprite);
  void SetIconCaptain(std::string_view sprite);
  void SetItemConsumable(bool consumable);
  void SetItemVisibility(bool visible);
  void SetUseButtonInteractable(bool interactable);
  void ReleaseClick() { SetUseButtonInteractable(_isAvailable); }
  /// The filling effect, `awaitingTime` seconds from now.
  void ShowFilling(float awaitingTime);

  bool IsAvailable() const { return _isAvailable; }
  bool IsConsumable() const { return _isConsumable; }
  bool IsPlayerUsable() const { return _isPlayerUsable; }
  level::BoosterType ItemType() const { return _itemType; }
  int MaxValue() const { return _maxValue; }
  engine::Button& UseButton() { return *_useButton; }
  engine::Node& Glow() { return *_vfxGlow; }
  level_ui::ColorBombProgressBarView& ProgressBar() { return *_progressBarView; }
  /// The animation triggers set so far, in order.
  const std::vector<std::string>& Triggers() const { return _triggers; }

 protected:
  void OnDisable() override;

 private:
  void OnUseButtonClicked();
  void SetTrigger(const char* trigger);
  engine::Task<> RemindRoutine(int generation);
  engine::Task<> FillingRoutine(float awaitingTime);
  void StopReminder() {
    ++_remindGeneration;
    _reminding = false;
  }

  level_ui::ColorBombProgressBarView* _progressBarView = nullptr;
  engine::Image* _bombIcon = nullptr;
  engine::Image* _captainIcon = nullptr;
  engine::Button* _useButton = nullptr;
  engine::Node* _vfxGlow = nullptr;
  engine::Node* _vfxGlowAboveHolder = nullptr;
  engine::Node* _vfxFilling = nullptr;
  engine::Node* _vfxFillingAboveHolder = nullptr;
  engine::Text* _stat = nullptr;
  int _maxValue = 0;
  bool _isAvailable = false;
  bool _isConsumable = false;
  level::BoosterType _itemType = level::BoosterType::ColorBomb;
  bool _isPlayerUsable = false;
  core::EventAggregator* _eventAggregator = nullptr;
  std::vector<std::string> _triggers;
  int _remindGeneration = 0;
  bool _reminding = false;
};

}  // namespace pvp

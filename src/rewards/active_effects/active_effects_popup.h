#pragma once

#include <vector>

#include "core/popups/popup.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "rewards/active_effects/active_effect.h"

namespace core {
class PopupManager;
}

namespace rewards {

class ActiveEffectsManager;

/// One running buff: its picture, its title and description and the time it has left, in the
/// ending style for its last two minutes. It hides itself once the buff has ended.
class ActiveEffectItemView : public engine::Node {
 public:
  ActiveEffectItemView(std::string name, GameClock clock);

  void InitItem(ActiveEffectPtr effect);
  /// The time left, and the row hidden once the buff has ended.
  void Timer();
  void SetText();

  engine::Text& TimerText() { return *_timerText; }
  engine::Text& TimerTextEnding() { return *_timerTextEnding; }
  const ActiveEffectPtr& Effect() const { return _activeEffect; }

 private:
  engine::Task<> RunTimer();

  GameClock _clock;
  engine::Image* _icon = nullptr;
  engine::Text* _timerText = nullptr;
  engine::Text* _timerTextEnding = nullptr;
  engine::Text* _title = nullptr;
  engine::Text* _description = nullptr;
  ActiveEffectPtr _activeEffect;
  bool _timerRunning = false;
};

/// The running buffs as rows, soonest-ending first; its content shows while a row does.
class ActiveEffectListView : public engine::Node {
 public:
  ActiveEffectListView(std::string name, ActiveEffectsManager& effects, GameClock clock);

  /// Replaces the rows with one per running buff.
  void Init(engine::Node& holder, engine::Node* content);
  void HandleActiveEffectsVisibility();
  const std::vector<ActiveEffectItemView*>& Rows() const { return _rows; }

 protected:
  void Update() override;

 private:
  ActiveEffectsManager& _effects;
  GameClock _clock;
  engine::Node* _holder = nullptr;
  engine::Node* _content = nullptr;
  std::vector<ActiveEffectItemView*> _rows;
  double _sinceCheck = 0;
};

/// The player's running buffs with their countdowns, opened from the map's buff button.
class ActiveEffectsPopup : public core::AbstractPopupBase {
 public:
  ActiveEffectsPopup(core::PopupManager& popups, ActiveEffectsManager& effects, GameClock clock);
  core::PopupType Type() const override { return core::PopupType::ActiveEffectsPopup; }

  ActiveEffectListView& List() { return *_list; }
  engine::Node& Content() { return *_content; }
  /// The "no buffs" text: shown exactly while no buff row is.
  engine::Node& Empty() { return *_empty; }

 protected:
  void OnShow() override;
  void OnHide() override;
  void Update() override;

 private:
  /// The panel as high as its rows need (the "no buffs" text's height at least), its title, close
  /// button and first row kept at its top.
  void FitPanel();

  engine::Image* _panel = nullptr;
  engine::Node* _ribbon = nullptr;
  ActiveEffectListView* _list = nullptr;
  engine::Node* _content = nullptr;
  engine::Node* _empty = nullptr;
  engine::Node* _holder = nullptr;
  engine::Button* _closeButton = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// Holds the buffs popup for the map's button.
class ActiveEffectsPopupController {
 public:
  explicit ActiveEffectsPopupController(core::PopupManager& popups) : _popups(popups) {}
  void Init();
  void Deinit() {}
  void ShowPopup();

 private:
  core::PopupManager& _popups;
  ActiveEffectsPopup* _activeEffectsPopup = nullptr;
};

}  // namespace rewards

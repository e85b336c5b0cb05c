#pragma once

#include <vector>

#include <glm/vec2.hpp>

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

/// The look of a list's rows: what each screen's row template sets.
struct ActiveEffectRowLayout {
  /// The popup's rows: wide, with a title and a description, one under the other.
  static ActiveEffectRowLayout Popup();
  /// The level screens' rows: the buff's picture over its time, side by side, centred.
  static ActiveEffectRowLayout Compact();

  glm::vec2 Size{800, 180};
  /// From one row's place to the next one's.
  glm::vec2 Step{0, 200};
  float IconSize = 140;
  glm::vec2 IconAt{-310, 0};
  glm::vec2 TimerSize{180, 70};
  glm::vec2 TimerAt{290, 0};
  float TimerFont = 50;
  /// With the title and description labels.
  bool Texts = true;
  /// A back plate behind each row.
  bool Back = true;
  /// The rows stand around the holder's origin (else they run from it). Rows wider together
  /// than `FitWidth` (when not 0) are scaled down to fit it.
  bool Centred = false;
  float FitWidth = 0;
};

/// One running buff: its picture, its title and description and the time it has left, in the
/// ending style for its last two minutes. It hides itself once the buff has ended.
class ActiveEffectItemView : public engine::Node {
 public:
  ActiveEffectItemView(std::string name, GameClock clock,
                       const ActiveEffectRowLayout& layout = ActiveEffectRowLayout::Popup());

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

  /// Replaces the rows with one per running buff, soonest-ending first, made in `layout`. None
  /// while the feature is off.
  void Init(engine::Node& holder, engine::Node* content,
            const ActiveEffectRowLayout& layout = ActiveEffectRowLayout::Popup());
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

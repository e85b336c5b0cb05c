#pragma once

#include <glm/vec2.hpp>

#include "core/popups/popup.h"
#include "engine/signal.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

namespace tutorial {

/// The buffs explained on the map after their first lesson: one page a kind, turned by a swipe
/// (left: the next page, right: the previous one), closed by its button.
class ActiveEffectsMapTutorialPopup : public core::AbstractPopupBase {
 public:
  static constexpr int kPages = 3;

  explicit ActiveEffectsMapTutorialPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::ActiveEffectsMapTutorial; }

  /// Raised with the direction of a swipe over the popup (zero for a short drag).
  engine::Signal<glm::ivec2> Swiped;

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override;
  void OnHide() override;
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;

 private:
  void OnSwiped(glm::ivec2 direction);

  engine::Button* _gotItButton = nullptr;
  engine::Animator* _animator = nullptr;
  glm::vec2 _startPosition{0, 0};
  bool _listening = false;
};

}  // namespace tutorial

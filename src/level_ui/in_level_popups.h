#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "battle_view/combo_events.h"
#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/tween.h"

namespace core {
class FeatureUtils;
}
namespace engine {
class Button;
class Image;
}  // namespace engine

namespace level_ui {

/// Celebrates a combo: a portrait of each squad colour that took part and, with the buff feature
/// on, the icons of those colours' active buffs. Shown with battle_view::ComboPopupArgs and a
/// hide timer by the level screens. Silent as a popup; it plays its own chime.
class ComboPopup : public core::AbstractPopupBase {
 public:
  static constexpr int kColors = 6;
  /// The slots of the layout of two colours or more.
  static constexpr int kHolders = 6;

  /// `features` may be null: buffs are then never shown.
  ComboPopup(core::PopupManager& popups, const core::FeatureUtils* features);

  core::PopupType Type() const override { return core::PopupType::Combo; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  /// The icon of colour 1 to 6 (index 0 unused), and the slot it is placed in (null: hidden).
  engine::Image& Icon(int color) const { return *_icons.at(color); }
  engine::Node* SlotOf(int color) const;
  engine::Node& Holder(int index) const { return *_iconHolders.at(index); }
  engine::Node& SingleHolder() const { return *_holderForComboOne; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void Place(int color, engine::Node& slot);

  const core::FeatureUtils* _features;
  std::array<engine::Image*, kColors + 1> _icons{};
  std::array<engine::Node*, kHolders> _iconHolders{};
  engine::Node* _holderForComboOne = nullptr;
  engine::Node* _activeBuffsBackground = nullptr;
  engine::Node* _activeBuffsItems = nullptr;
  engine::Node* _activeBuffsList = nullptr;
  engine::Image* _buffTemplate = nullptr;
  engine::Node* _content = nullptr;
  engine::Node* _iconsRow = nullptr;
  engine::Tween _animation;
};

/// The banner shown while the board reshuffles; the level screens hide it after a second.
class ShufflePopup : public core::AbstractPopupBase {
 public:
  explicit ShufflePopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::Shuffle; }
  bool PreventBackButtonToClose() const override { return true; }
};

/// Two illustrated pages on how to play, paged by swiping; opened by the HUD's hint button.
class HintPopup : public core::AbstractPopupBase {
 public:
  /// A drag must be longer than this, in reference pixels, to count as a swipe.
  static constexpr float kSwipeLength = 100;

  explicit HintPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::Hint; }

  /// A swipe's direction: (-1, 0) left, (1, 0) right, (0, -1) down, (0, 1) up, zero when short.
  engine::Signal<glm::ivec2> Swiped;
  static glm::ivec2 SwipeDirection(glm::vec2 from, glm::vec2 to);

  void OnSwiped(glm::ivec2 direction);
  void Close();
  void PointerDown(glm::vec2 position);
  void PointerUp(glm::vec2 position);
  bool IsFirstPageShown() const;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Node* _page1 = nullptr;
  engine::Node* _page2 = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _gotItButton = nullptr;
  glm::vec2 _pointerDown{0, 0};
  bool _bound = false;
};

}  // namespace level_ui

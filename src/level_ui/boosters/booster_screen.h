#pragma once

#include <vector>

#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/boosters/booster_economy.h"
#include "level_ui/boosters/booster_holder_view.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace level_ui {

/// A row that only shows the chosen boosters: a tap on one starts nothing.
class SelectedBoosterHolderView : public BoosterHolderView {
 public:
  using BoosterHolderView::BoosterHolderView;
  void OnBoosterItemClicked(level::BoosterItemPtr) override {}
};

/// A chosen booster, with its name and text and, on the booster screen, a button that takes it
/// off the bar.
class SelectedBoosterItemView : public BoosterItemView {
 public:
  SelectedBoosterItemView(std::string name, core::EventAggregator* bus, glm::vec2 size,
                          bool removable);

  engine::Signal<> ItemRemoved;

  void UpdateItemView() override;
  void OnRemoveClicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Button* _removeButton = nullptr;
};

/// An owned booster in the booster screen's list: a tap chooses it, its hint button names it.
class AvailableBoosterItemView : public BoosterItemView {
 public:
  AvailableBoosterItemView(std::string name, core::EventAggregator* bus, glm::vec2 size);

  engine::Signal<level::BoosterItemPtr> ItemHintClicked;

  void UpdateItemView() override;
  void OnHintClicked();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Button* _hintButton = nullptr;
};

/// Chooses which owned boosters go into the booster bar: the chosen row on top, every owned
/// booster below. The choice is stored in the player record, so every bar refills at once.
class BoosterScreen : public core::AbstractPopupBase {
 public:
  static constexpr int kSelectedSlots = 3;
  static constexpr int kColumns = 3;
  static constexpr double kMessageSeconds = 1.0;
  static constexpr float kMessageRise = 150;

  /// The list's entries follow the booster counts on `bus`.
  BoosterScreen(core::PopupManager& popups, BoostersController& boosters,
                core::EventAggregator& bus);

  core::PopupType Type() const override { return core::PopupType::BoosterScreen; }
  bool IsTopMost() const override { return true; }

  void OnCloseClicked() { Hide(); }
  void InitAvailableItems(const std::vector<level::BoosterItemPtr>& items);
  /// The chosen boosters, in slot order.
  std::vector<level::BoosterData> GetCurrentlySelectedItems() const;
  void OnSelectedItemRemoved();
  void OnAvailableItemSelectClicked(level::BoosterItemPtr item);
  void OnAvailableItemHintClicked(level::BoosterItemPtr) {}
  /// A short message that rises and fades; a new one replaces it.
  void ShowFloatingMessage(const std::string& text);

  SelectedBoosterHolderView& SelectedRow() const { return *_selectedBoosterHolderView; }
  const std::vector<AvailableBoosterItemView*>& AvailableItems() const { return _availableItems; }
  engine::Text& FloatingText() const { return *_floatingText; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void Subscribe(bool subscribe);

  BoostersController& _boostersController;
  core::EventAggregator& _bus;
  engine::Button* _closeButton = nullptr;
  BoosterHintView* _hintView = nullptr;
  engine::Text* _floatingText = nullptr;
  SelectedBoosterHolderView* _selectedBoosterHolderView = nullptr;
  engine::Node* _availableItemsHolder = nullptr;
  std::vector<AvailableBoosterItemView*> _availableItems;
  engine::Tween _floatingTextTween;
  bool _subscribed = false;
};

/// Announces a newly unlocked booster; the booster bar's unlock gift waits for it to close.
class BoosterUnlockedPopup : public core::AbstractPopupBase {
 public:
  explicit BoosterUnlockedPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::BoosterUnlocked; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Button* _confirmButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Image* _iconImage = nullptr;
  engine::Text* _nameText = nullptr;
  engine::Text* _descriptionText = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui

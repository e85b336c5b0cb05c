#pragma once

#include <vector>

#include "core/popups/popup.h"
#include "engine/node.h"
#include "engine/signal.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace app {

/// A two-button notice of a newer version (continue or update) for the loading screen. It shows
/// and hides only: its owner decides what each answer does.
class UpdateAppPopup : public engine::Node {
 public:
  UpdateAppPopup();
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }

  engine::Signal<> OnContinueClicked;
  engine::Signal<> OnUpdateClicked;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Button* _continueButton = nullptr;
  engine::Button* _updateButton = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// Tells the player about moving their progress; drawn above the other popups.
class MigrationPopup : public core::AbstractPopupBase {
 public:
  explicit MigrationPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::Migration; }
  bool IsTopMost() const override { return true; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Button* _confirmButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _dimmer = nullptr;
  engine::Text* _headerText = nullptr;
  engine::Text* _messageText1 = nullptr;
  engine::Text* _messageText2 = nullptr;
  engine::Text* _confirmButtonText = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace app

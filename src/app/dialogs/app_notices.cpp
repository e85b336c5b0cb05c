/*
 * Builds two popups from the shared widgets and ties their buttons to clicks only while they are
 * on show. UpdateAppPopup is a plain node that passes its two answers on as signals, while
 * MigrationPopup goes through the popup base and closes on each of its buttons. In both,
 * `_bindings` pairs a button with its subscription, and is filled on showing and emptied on
 * hiding.
 */
#include "app/dialogs/app_notices.h"

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace app {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kPanel{920, 900};
constexpr glm::vec2 kButton{360, 140};

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

UpdateAppPopup::UpdateAppPopup() : engine::Node("UpdateAppPopup") {
  auto& panel = widgets::AddPanel(*this, "Panel", {920, 560});
  widgets::AddLabel(panel, "Message", Localized("update_available"), {800, 240}, 54)
      .SetPosition(glm::vec2(0, -90));
  _continueButton = &widgets::AddButton(panel, "Continue", widgets::ButtonColor::Blue,
                                        Localized("buttonContinue"), kButton);
  _continueButton->SetPosition(glm::vec2(-200, 150));
  _updateButton = &widgets::AddButton(panel, "Update", widgets::ButtonColor::Green,
                                      Localized("buttonUpdate"), kButton);
  _updateButton->SetPosition(glm::vec2(200, 150));
  SetActive(false);
}

// The list is replaced as a whole, so OnDisable has to run between two enables; otherwise the old
// ids would be lost and one click would raise its signal twice.
void UpdateAppPopup::OnEnable() {
  _bindings = {
      {_continueButton,
       _continueButton->OnClick.Add(*this, [this] { OnContinueClicked.Invoke(); })},
      {_updateButton, _updateButton->OnClick.Add(*this, [this] { OnUpdateClicked.Invoke(); })},
  };
}

void UpdateAppPopup::OnDisable() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

MigrationPopup::MigrationPopup(core::PopupManager& popups)
    : AbstractPopupBase("MigrationPopup", popups) {
  _dimmer = &widgets::AddDimmer(*this);
  SetDarkBackground(*_dimmer);
  auto& panel = widgets::AddPanel(*this, "Panel", kPanel);
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Header", "", 700);
  ribbon.SetPosition(glm::vec2(0, -kPanel.y / 2));
  // The cast gives null if the child is no Text, which is why OnShow tests this pointer before it
  // sets the header.
  _headerText = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _messageText1 = &widgets::AddLabel(panel, "Message1", "", {800, 220}, 52);
  _messageText1->SetPosition(glm::vec2(0, -200));
  _messageText2 = &widgets::AddLabel(panel, "Message2", "", {800, 220}, 44);
  _messageText2->SetPosition(glm::vec2(0, 20));
  _confirmButton = &widgets::AddButton(panel, "Confirm", widgets::ButtonColor::Green, "", kButton);
  _confirmButton->SetPosition(glm::vec2(0, kPanel.y / 2 - 130));
  _confirmButtonText = widgets::ButtonLabel(*_confirmButton);
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanel.x / 2 - 36, -kPanel.y / 2 + 36));
}

void MigrationPopup::OnShow() {
  if (_headerText) _headerText->SetText(Localized("buttonUpdate"));
  _messageText1->SetText(Localized("migration_popup_message_1"));
  _messageText2->SetText(Localized("migration_popup_message_2"));
  if (_confirmButtonText) _confirmButtonText->SetText(Localized("button_awesome"));
  // A repeated show without a hide refreshes the texts but stops here, so that one click does not
  // call Hide twice.
  if (!_bindings.empty()) return;
  for (engine::Button* button : {_confirmButton, _closeButton, _dimmer}) {
    _bindings.emplace_back(button, button->OnClick.Add(*this, [this] { Hide(); }));
  }
}

void MigrationPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  // The empty list is what lets the next OnShow bind again; left filled, it would keep the buttons
  // dead.
  _bindings.clear();
}

}  // namespace app

/*
 * Builds the popup that picks an avatar with a name and the popup that renames the player, both
 * around the same kind of name field. On show, a popup binds the field to its confirm button and
 * subscribes to its own buttons; the field then follows its input, updating the label and
 * switching the button on or off. Confirming raises a UserCustomizableChangedEvent and then hides,
 * and hiding undoes the subscriptions made on show.
 */
#include "app/dialogs/avatar_popups.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "accounts/social/player_name.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"

namespace app {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kSelectingPanel{940, 1240};
// As wide as the selecting popup, so that the name field and its dice keep a margin inside the
// frame.
constexpr glm::vec2 kRenamePanel{kSelectingPanel.x, 760};
constexpr glm::vec2 kNameField{700, 130};
constexpr glm::vec2 kItemSize{230, 230};
constexpr glm::vec2 kWideButton{420, 140};
constexpr glm::vec2 kRandomButton{140, 140};

std::string AvatarPopupsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

// --- AvatarNameField ---------------------------------------------------------------------------

AvatarNameField::AvatarNameField(engine::Node& parent, glm::vec2 size) {
  auto& inset = widgets::AddInset(parent, "NameField", size);
  _input = &inset.AddChild<engine::TextInput>("Input");
  _input->SetSize(size);
  // As long as the validator lets a name grow, which every name of the generator fits.
  _input->CharacterLimit = accounts::kPlayerNameLength;
  // What the player may type into a name.
  _input->Validator = [validator = accounts::NameValidator()](std::u16string& text, int& caret,
                                                              char16_t typed) {
    return validator.Validate(text, caret, typed);
  };
  _label = &widgets::AddLabel(inset, "Label", "", size - glm::vec2(40, 20), 46);
}

// Empty text counts as blank, since all_of holds for an empty range; two spaces are blank too,
// while a space and a letter are not. The unsigned char matters: where char is signed, bytes above
// 127 would be negative, for which isspace is undefined.
bool AvatarNameField::IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

// Unbinds first, so a second call replaces the subscription instead of doubling it. The lambda
// keeps `this`, so the field must stay at its address while bound; the popups build it in place in
// an optional.
void AvatarNameField::Bind(engine::Button& confirm) {
  Unbind();
  _confirm = &confirm;
  // Taken at the start, so that the first display change is not mistaken for a change of focus.
  _wasFocused = _input->IsFocused();
  _displayBinding = _input->OnDisplayChanged.Add(*_input, [this] { OnDisplayChanged(); });
  Refresh();
}

void AvatarNameField::Unbind() {
  if (_displayBinding) _input->OnDisplayChanged.Remove(*_displayBinding);
  _displayBinding.reset();
  _confirm = nullptr;
}

void AvatarNameField::DrawRandomName() {
  _isRandomName = true;
  _input->SetText(accounts::NameUtil::GetRandomName(), true);
  // Read back from the input, not kept from the generator, so that OnDisplayChanged compares with
  // the text as the field holds it.
  _randomName = _input->Text();
  Refresh();
}

// With the flag down, neither swap in OnDisplayChanged applies: a given name stays when the field
// is selected, and a blank one stays blank.
void AvatarNameField::SetText(const std::string& text) {
  _randomName.clear();
  _isRandomName = false;
  _input->SetText(text, true);
  Refresh();
}

const std::string& AvatarNameField::Text() const { return _input->Text(); }

// Acts on changes of focus, found by comparing with `_wasFocused`, which is therefore updated
// after both tests. With "Fox" offered, selecting the field empties it, and leaving it empty
// brings "Fox" back. If the player types "Max", that stays, and selecting the field again does not
// clear it, as it differs from the offered name; but the flag is still up, so wiping "Max" and
// leaving also brings back "Fox".
void AvatarNameField::OnDisplayChanged() {
  const bool focused = _input->IsFocused();
  if (focused && !_wasFocused && _isRandomName && _input->Text() == _randomName) {
    // Selecting the field while it holds the offered name clears it for the player's own.
    _input->SetText("");
  } else if (!focused && _wasFocused && IsBlank(_input->Text()) && _isRandomName) {
    // An edit that ends blank gets the offered name back.
    _input->SetText(_randomName);
  }
  _wasFocused = focused;
  Refresh();
}

void AvatarNameField::Refresh() {
  _label->SetText(_input->DisplayText());
  // Null before Bind and after Unbind, when just the label is updated.
  if (_confirm) _confirm->SetEnabled(!IsBlank(_input->Text()));
}

// --- AvatarSelectingItem -----------------------------------------------------------------------

AvatarSelectingItem::AvatarSelectingItem(std::string name, glm::vec2 size)
    : engine::Node(std::move(name)) {
  _button = &AddChild<engine::Button>("Button");
  _button->SetSize(size);
  widgets::AddImage(*_button, "Frame", "ui/card", size, true);
  _image = &widgets::AddImage(*_button, "Picture", "", size - glm::vec2(30, 30));
  _toggle = &widgets::AddImage(*_button, "Selected", "ui/icons/check", {80, 80});
  _toggle->SetPosition(glm::vec2(size.x / 2 - 30, size.y / 2 - 30));
  _toggle->SetActive(false);
  // ItemId is read at the click, so the id last set by SetUp is the one sent.
  _button->OnClick.Add(*this, [this] { ItemSelected.Invoke(ItemId); });
}

void AvatarSelectingItem::SetUp(const player_data::UserCustomizableItem& record) {
  ItemId = record.Id;
  _image->SetSprite(record.AvatarSprite);
}

void AvatarSelectingItem::SetSelected(bool selected) { _toggle->SetActive(selected); }

// --- AvatarSelectingPopup ----------------------------------------------------------------------

AvatarSelectingPopup::AvatarSelectingPopup(
    core::PopupManager& popups, player_data::UserCustomizablesScriptableObject customizables)
    : AbstractPopupBase("AvatarSelectingPopup", popups),
      _userCustomizables(std::move(customizables)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kSelectingPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", AvatarPopupsLocalized("avatar_select_title"), 760)
      .SetPosition(glm::vec2(0, -kSelectingPanel.y / 2));
  widgets::AddLabel(panel, "Text", AvatarPopupsLocalized("avatar_select_text"), {800, 100}, 48)
      .SetPosition(glm::vec2(0, -440));
  auto& items = panel.AddChild<engine::Node>("Avatars");
  items.SetPosition(glm::vec2(0, -220));
  for (int i = 0; i < kItems; ++i) {
    auto& item = items.AddChild<AvatarSelectingItem>(fmt::format("Avatar{}", i), kItemSize);
    // Centres the row: with three items and a step of 230 + 40 = 270, x is -270, 0 and 270.
    item.SetPosition(glm::vec2((i - (kItems - 1) / 2.0f) * (kItemSize.x + 40), 0));
    _avatarSelectingItems.push_back(&item);
  }
  widgets::AddLabel(panel, "NameTitle", AvatarPopupsLocalized("avatar_name_title"), {800, 80}, 52,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, 10));
  auto& name = panel.AddChild<engine::Node>("Name");
  name.SetPosition(glm::vec2(-80, 150));
  _nameField.emplace(name, kNameField);
  _randomButton =
      &widgets::AddButton(panel, "Random", widgets::ButtonColor::Blue, "", kRandomButton);
  // The field is centred at -80 and 700 wide, so it ends at 270; a gap of 20 and half the button's
  // 140 give 360. Field and dice together span -430 to 430, centred on the panel.
  _randomButton->SetPosition(glm::vec2(kNameField.x / 2 - 80 + 20 + kRandomButton.x / 2, 150));
  widgets::AddImage(*_randomButton, "Dice", "ui/icons/dice", {96, 96});
  _startButton = &widgets::AddButton(panel, "Start", widgets::ButtonColor::Green,
                                     AvatarPopupsLocalized("avatar_start"), kWideButton);
  _startButton->SetPosition(glm::vec2(0, 420));
}

void AvatarSelectingPopup::OnShow() {
  _nameField->Bind(*_startButton);
  if (!_startBinding) _startBinding = _startButton->OnClick.Add(*this, [this] { StartClicked(); });
  if (!_randomBinding) {
    _randomBinding = _randomButton->OnClick.Add(*this, [this] { _nameField->DrawRandomName(); });
  }
  // Items and records pair by position: of five records the first three are shown, and with two
  // the third item is hidden.
  for (size_t i = 0; i < _avatarSelectingItems.size(); ++i) {
    AvatarSelectingItem& item = *_avatarSelectingItems[i];
    if (i >= _userCustomizables.Customizables.size()) {
      // More avatars than records is a fault of the set-up: the spare ones stay hidden.
      item.SetActive(false);
      continue;
    }
    item.SetActive(true);
    item.SetUp(_userCustomizables.Customizables[i]);
    _itemBindings.push_back(item.ItemSelected.Add(*this, [this](int id) { SelectAvatar(id); }));
  }
  _nameField->DrawRandomName();
  // Has to follow the loop, since the items start with ItemId 0 and would all match before SetUp.
  // The 0 is an id, not a position: without such a record SelectAvatar returns early and the
  // earlier selection stays.
  SelectAvatar(0);
}

void AvatarSelectingPopup::SelectAvatar(int id) {
  if (!_userCustomizables.Find(id)) return;
  _selectedAvatarId = id;
  for (AvatarSelectingItem* item : _avatarSelectingItems) item->SetSelected(item->ItemId == id);
}

void AvatarSelectingPopup::StartClicked() {
  if (AvatarNameField::IsBlank(_nameField->Text())) return;
  core::UserCustomizableChangedEvent choice;
  choice.Name = _nameField->Text();
  choice.AvatarId = _selectedAvatarId;
  OnOnward.Invoke(choice);
  Hide();
}

void AvatarSelectingPopup::OnHide() {
  _nameField->Unbind();
  if (_startBinding) _startButton->OnClick.Remove(*_startBinding);
  if (_randomBinding) _randomButton->OnClick.Remove(*_randomBinding);
  // OnShow subscribes these two buttons only while the ids are empty, so without the resets the
  // next show would leave Start and the dice dead.
  _startBinding.reset();
  _randomBinding.reset();
  for (size_t i = 0; i < _itemBindings.size(); ++i) {
    for (AvatarSelectingItem* item : _avatarSelectingItems)
      item->ItemSelected.Remove(_itemBindings[i]);
  }
  _itemBindings.clear();
}

// --- AvatarRenamePopup -------------------------------------------------------------------------

AvatarRenamePopup::AvatarRenamePopup(core::PopupManager& popups)
    : AbstractPopupBase("AvatarRenamePopup", popups) {
  auto& dimmer = widgets::AddDimmer(*this);
  SetDarkBackground(dimmer);
  auto& panel = widgets::AddPanel(*this, "Panel", kRenamePanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", AvatarPopupsLocalized("avatar_rename_title"), 700)
      .SetPosition(glm::vec2(0, -kRenamePanel.y / 2));
  auto& name = panel.AddChild<engine::Node>("Name");
  name.SetPosition(glm::vec2(-80, -120));
  _nameField.emplace(name, kNameField);
  _randomButton =
      &widgets::AddButton(panel, "Random", widgets::ButtonColor::Blue, "", kRandomButton);
  _randomButton->SetPosition(glm::vec2(kNameField.x / 2 - 80 + 20 + kRandomButton.x / 2, -120));
  widgets::AddImage(*_randomButton, "Dice", "ui/icons/dice", {96, 96});
  _cancelButton = &widgets::AddButton(panel, "Cancel", widgets::ButtonColor::Grey,
                                      AvatarPopupsLocalized("avatar_cancel"), {340, 140});
  _cancelButton->SetPosition(glm::vec2(-190, 180));
  _applyButton = &widgets::AddButton(panel, "Apply", widgets::ButtonColor::Green,
                                     AvatarPopupsLocalized("avatar_apply"), {340, 140});
  _applyButton->SetPosition(glm::vec2(190, 180));
}

// The pointer form of any_cast gives null instead of throwing, and matches std::string exactly: a
// string literal passed as the argument would open the popup with an empty name. Apply then stays
// disabled until a name is typed or drawn. SetText may run before Bind, as Bind refreshes the
// button itself.
void AvatarRenamePopup::OnShow(const std::any& args) {
  std::string name;
  if (const auto* text = std::any_cast<std::string>(&args)) name = *text;
  _nameField->SetText(name);
  _nameField->Bind(*_applyButton);
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  auto bind = [this](engine::Button* button, std::function<void()> action) {
    _bindings.emplace_back(button, button->OnClick.Add(*this, std::move(action)));
  };
  bind(_applyButton, [this] { Apply(); });
  bind(_cancelButton, [this] { Hide(); });
  bind(_randomButton, [this] { _nameField->DrawRandomName(); });
  // Found by name because the constructor keeps no pointer to it. If the lookup fails, the popup
  // still works and Cancel remains to close it.
  if (auto* dimmer = dynamic_cast<engine::Button*>(FindChild("DarkBackground"))) {
    bind(dimmer, [this] { Hide(); });
  }
}

void AvatarRenamePopup::Apply() {
  if (AvatarNameField::IsBlank(_nameField->Text())) return;
  core::UserCustomizableChangedEvent change;
  change.Name = _nameField->Text();
  // There is no avatar to choose here, so -1 goes where the selecting popup puts the chosen id.
  // The event is raised even when the name has not changed.
  change.AvatarId = -1;
  ApplyClicked.Invoke(change);
  Hide();
}

void AvatarRenamePopup::OnHide() {
  _nameField->Unbind();
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

}  // namespace app

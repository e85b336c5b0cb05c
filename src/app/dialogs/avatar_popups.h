#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/map_events.h"
#include "core/popups/popup.h"
#include "engine/signal.h"
#include "player_data/save/user_customizables.h"

namespace engine {
class Button;
class Image;
class Text;
class TextInput;
class Toggle;
}  // namespace engine

namespace app {

/// The name field of the avatar popups: a random name to fall back on, emptied when the player
/// selects the field while it holds that name and put back when an edit ends blank; the confirm
/// button is enabled only while the text is not blank.
class AvatarNameField {
 public:
  /// Builds the field under `parent`: an inset with the input and the label that shows it.
  AvatarNameField(engine::Node& parent, glm::vec2 size);

  static bool IsBlank(std::string_view text);

  /// Starts following the input; `confirm` follows the text's blankness.
  void Bind(engine::Button& confirm);
  void Unbind();
  /// Draws a new random name into the field and remembers it.
  void DrawRandomName();
  /// Puts `text` into the field; the remembered random name is forgotten.
  void SetText(const std::string& text);
  const std::string& Text() const;
  engine::TextInput& Input() { return *_input; }

 private:
  void OnDisplayChanged();
  void Refresh();

  engine::TextInput* _input = nullptr;
  engine::Text* _label = nullptr;
  engine::Button* _confirm = nullptr;
  std::optional<engine::SubscriptionId> _displayBinding;
  std::string _randomName;
  bool _isRandomName = false;
  bool _wasFocused = false;
};

/// One avatar of the selection: its picture and its selected mark.
class AvatarSelectingItem : public engine::Node {
 public:
  AvatarSelectingItem(std::string name, glm::vec2 size);

  void SetUp(const player_data::UserCustomizableItem& record);
  void SetSelected(bool selected);

  int ItemId = 0;
  engine::Signal<int> ItemSelected;

 private:
  engine::Button* _button = nullptr;
  engine::Image* _image = nullptr;
  engine::Image* _toggle = nullptr;
};

/// The choice of an avatar and a name. Shown without arguments; Start raises OnOnward with the
/// chosen id and the name as typed, then hides. The close button does nothing; the back key can
/// hide it.
class AvatarSelectingPopup : public core::AbstractPopupBase {
 public:
  /// `customizables` must hold at least as many records as the popup shows avatars.
  AvatarSelectingPopup(core::PopupManager& popups,
                       player_data::UserCustomizablesScriptableObject customizables);
  core::PopupType Type() const override { return core::PopupType::AvatarSelecting; }

  static constexpr int kItems = 3;

  void SelectAvatar(int id);
  int SelectedAvatarId() const { return _selectedAvatarId; }
  AvatarNameField& NameField() { return *_nameField; }

  engine::Signal<core::UserCustomizableChangedEvent&> OnOnward;

 protected:
  void OnShow() override;
  void OnHide() override;
  void HandleCloseButton() override {}

 private:
  void StartClicked();

  std::vector<AvatarSelectingItem*> _avatarSelectingItems;
  std::vector<engine::SubscriptionId> _itemBindings;
  player_data::UserCustomizablesScriptableObject _userCustomizables;
  std::optional<AvatarNameField> _nameField;
  engine::Button* _startButton = nullptr;
  engine::Button* _randomButton = nullptr;
  std::optional<engine::SubscriptionId> _startBinding;
  std::optional<engine::SubscriptionId> _randomBinding;
  int _selectedAvatarId = 0;
};

/// A new name for the player, top-most. Shown with the current name (its text form); Apply raises
/// ApplyClicked with AvatarId -1 and the new name, then hides; Cancel and the dimmer hide it.
class AvatarRenamePopup : public core::AbstractPopupBase {
 public:
  explicit AvatarRenamePopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::AvatarRename; }
  bool IsTopMost() const override { return true; }

  AvatarNameField& NameField() { return *_nameField; }

  engine::Signal<core::UserCustomizableChangedEvent&> ApplyClicked;

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void Apply();

  std::optional<AvatarNameField> _nameField;
  engine::Button* _applyButton = nullptr;
  engine::Button* _randomButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace app

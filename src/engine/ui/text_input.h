#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/ui/control.h"

namespace engine {

/// A one-line text field. A tap gives it the keyboard; typed text goes in at the caret, filtered
/// by its content type and cut at its character limit; Enter submits, Back or a tap elsewhere
/// lets go. Text is UTF-8; the caret and the limit count characters, not bytes.
///
/// It draws nothing itself: whoever shows it reads DisplayText (the text, or the placeholder
/// while empty) when OnDisplayChanged is raised.
class TextInput : public Control {
 public:
  enum class ContentType {
    Standard,      ///< anything but control characters
    Integer,       ///< digits, with a leading minus
    Decimal,       ///< digits and one point, with a leading minus
    Alphanumeric,  ///< ASCII letters and digits
    Email,         ///< no spaces
  };

  explicit TextInput(std::string name);

  ContentType Content = ContentType::Standard;
  /// Characters at most; 0 for no limit.
  std::size_t CharacterLimit = 0;
  std::string Placeholder;
  /// When set, decides every typed character in place of the content type: it is given the text
  /// and the caret (in UTF-16 units) with the typed character, puts the character into the text
  /// (moving the caret) and answers it, or answers 0 to refuse it. The character limit still
  /// applies; text given to SetText is not asked. Characters beyond the basic plane are refused
  /// while it is set.
  std::function<char16_t(std::u16string& text, int& caret, char16_t typed)> Validator;

  const std::string& Text() const { return _text; }
  /// Replaces the text (filtered and cut like typing); the caret goes to the end.
  void SetText(std::string text, bool notify = false);
  /// The caret, in characters from the start.
  std::size_t Caret() const { return _caret; }
  bool IsFocused() const { return _focused; }
  void Focus();
  void Unfocus();
  /// The text, or the placeholder while the text is empty.
  const std::string& DisplayText() const { return _text.empty() ? Placeholder : _text; }

  Signal<const std::string&> OnChanged;
  Signal<const std::string&> OnSubmit;
  Signal<> OnDisplayChanged;

 protected:
  TextInput(const TextInput& other);
  std::unique_ptr<Node> CloneThis() const override;
  void Awake() override;
  void OnDisable() override;
  bool OnPointerDown(const PointerEvent&) override { return true; }
  bool OnPointerClick(const PointerEvent&) override;
  bool OnKey(const KeyEvent& key) override;
  bool OnTextInput(std::string_view text) override;

 private:
  /// Inserts what `text` holds that the content type allows, up to the limit; true if any.
  bool Insert(std::string_view text);
  /// What the player typed: through the validator when one is set, else as Insert.
  bool Type(std::string_view text);
  bool Allows(char32_t character, std::size_t at) const;
  std::size_t ByteOffset(std::size_t characters) const;
  std::size_t Length() const;
  void Changed(bool notify);

  std::string _text;
  std::size_t _caret = 0;
  bool _focused = false;
};

}  // namespace engine

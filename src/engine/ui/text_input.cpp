/*
 * Edits a line of UTF-8 text at a caret counted in characters, converting to byte offsets only
 * when the string is cut or extended. Typed text goes through Type, which uses either the content
 * filter in Insert or the Validator, while SetText always uses Insert. Keys and typed text are
 * handled only while focused, and focus is shared with Input, which holds the keyboard's current
 * owner. Edits end in Changed, which raises OnChanged before OnDisplayChanged; moves of the caret
 * or focus raise only the latter.
 */
#include "engine/ui/text_input.h"

#include <vector>

#include "engine/input.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

/// The characters of UTF-8 text; a broken sequence counts as one U+FFFD of one byte, so that
/// nothing malformed reaches the field.
std::vector<Utf8Character> Decode(std::string_view text) {
  std::vector<Utf8Character> result;
  // The step is the byte length of the character just read, so the push must come before the
  // increment.
  for (std::size_t i = 0; i < text.size(); i += result.back().Bytes) {
    result.push_back(ReadUtf8(text, i));
  }
  return result;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Writes one unit, or a surrogate pair above 0xFFFF: 0x1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void AppendUtf16(char32_t code, std::u16string& out) {
  if (code <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(code));
    return;
  }
  code -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

TextInput::TextInput(std::string name) : Control(std::move(name)) {}

// The copy keeps text and caret but starts unfocused and without subscribers, as those members are
// left to their defaults.
TextInput::TextInput(const TextInput& other)
    : Control(other),
      Content(other.Content),
      CharacterLimit(other.CharacterLimit),
      Placeholder(other.Placeholder),
      Validator(other.Validator),
      _text(other._text),
      _caret(other._caret) {}

std::unique_ptr<Node> TextInput::CloneThis() const {
  return std::unique_ptr<Node>(new TextInput(*this));
}

void TextInput::Awake() {
  // A press anywhere else takes the keyboard away.
  if (Input* input = Input::CurrentOrNull()) {
    input->OnAnyPointerDown(*this, [this](const PointerEvent& event) {
      // A press on a child of the field counts as inside, so it keeps the focus.
      if (_focused && (!event.Hit || !event.Hit->IsUnder(*this))) Unfocus();
    });
  }
}

void TextInput::OnDisable() { Unfocus(); }

std::size_t TextInput::Length() const { return Decode(_text).size(); }

// Adds up the bytes of the first `characters` characters: in "éa", 1 gives 2. A count past the end
// gives the whole byte length.
std::size_t TextInput::ByteOffset(std::size_t characters) const {
  std::size_t offset = 0;
  for (const Utf8Character& decoded : Decode(_text)) {
    if (characters-- == 0) break;
    offset += decoded.Bytes;
  }
  return offset;
}

// `at` is the place of insertion in characters. The checks for a second minus or point look at the
// text as it stands now, so characters must be inserted one by one: "-1-2" set on an Integer field
// becomes "-12".
bool TextInput::Allows(char32_t c, std::size_t at) const {
  if (c < 0x20 || c == 0x7F || c == U'\uFFFD') return false;
  switch (Content) {
    case ContentType::Standard:
      return true;
    case ContentType::Integer:
      return IsDigit(c) || (c == U'-' && at == 0 && _text.find('-') == std::string::npos);
    case ContentType::Decimal:
      return IsDigit(c) || (c == U'-' && at == 0 && _text.find('-') == std::string::npos) ||
             (c == U'.' && _text.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    case ContentType::Email:
      return c != U' ';
  }
  return false;
}

bool TextInput::Insert(std::string_view text) {
  bool inserted = false;
  for (const Utf8Character& decoded : Decode(text)) {
    // The length is measured again each round because the text grows. Reaching the limit ends the
    // loop, while a refused character is only skipped and later ones still get their turn.
    if (CharacterLimit > 0 && Length() >= CharacterLimit) break;
    if (!Allows(decoded.Code, _caret)) continue;
    std::string encoded;
    AppendUtf8(decoded.Code, encoded);
    _text.insert(ByteOffset(_caret), encoded);
    ++_caret;
    inserted = true;
  }
  return inserted;
}

bool TextInput::Type(std::string_view text) {
  if (!Validator) return Insert(text);
  bool inserted = false;
  for (const Utf8Character& decoded : Decode(text)) {
    if (CharacterLimit > 0 && Length() >= CharacterLimit) break;
    const char32_t typed = decoded.Code;
    // The validator takes a single UTF-16 unit, so a code that needs two, or is half a pair,
    // cannot be handed to it.
    if (typed < 0x20 || typed == 0x7F || typed == U'\uFFFD' || typed > 0xFFFF ||
        (typed >= 0xD800 && typed <= 0xDFFF)) {
      continue;
    }
    std::u16string units;
    // Translates the caret from characters to UTF-16 units: behind one character that takes a
    // surrogate pair, caret 1 becomes 2. It stays -1 when the caret is at the end, where no
    // character follows to match it.
    int caret = -1;
    std::size_t index = 0;
    for (const Utf8Character& character : Decode(_text)) {
      if (index++ == _caret) caret = static_cast<int>(units.size());
      AppendUtf16(character.Code, units);
    }
    if (caret < 0) caret = static_cast<int>(units.size());
    // The validator edits a copy, so after a refusal `_text` and `_caret` are untouched whatever
    // it did to `units`.
    if (Validator(units, caret, static_cast<char16_t>(typed)) == 0) continue;
    // Back to UTF-8, the caret counted in characters; a lone surrogate reads as U+FFFD.
    std::string back;
    std::size_t characters = 0;
    std::size_t caretCharacters = 0;
    bool caretFound = false;
    for (std::size_t i = 0; i < units.size(); ++characters) {
      // A caret put between the halves of a pair lands after that character, a negative one at the
      // start, and one past the end falls back to the full count below.
      if (!caretFound && static_cast<int>(i) >= caret) {
        caretCharacters = characters;
        caretFound = true;
      }
      char32_t code = units[i++];
      if (IsHighSurrogate(static_cast<char16_t>(code)) && i < units.size() &&
          IsLowSurrogate(units[i])) {
        // Reverses AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (units[i++] - 0xDC00);
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        code = U'\uFFFD';
      }
      AppendUtf8(code, back);
    }
    _text = std::move(back);
    _caret = caretFound ? caretCharacters : characters;
    inserted = true;
  }
  return inserted;
}

void TextInput::SetText(std::string text, bool notify) {
  const std::string before = _text;
  _text.clear();
  _caret = 0;
  Insert(text);
  // Compared after filtering, so setting text that filters down to the old one raises no
  // OnChanged. The display is still told, since the caret may have moved.
  if (_text != before) {
    Changed(notify);
  } else {
    OnDisplayChanged.Invoke();
  }
}

void TextInput::Changed(bool notify) {
  if (notify) OnChanged.Invoke(_text);
  OnDisplayChanged.Invoke();
}

void TextInput::Focus() {
  if (!IsEnabled() || _focused) return;
  _focused = true;
  _caret = Length();
  if (Input* input = Input::CurrentOrNull()) input->SetKeyboardFocus(this);
  OnDisplayChanged.Invoke();
}

void TextInput::Unfocus() {
  if (!_focused) return;
  // Cleared before anything else is called, so a nested Unfocus returns at the check above.
  _focused = false;
  // The keyboard is released only if this field still holds it; otherwise another holder would
  // lose it.
  if (Input* input = Input::CurrentOrNull(); input && input->KeyboardFocus() == this) {
    input->SetKeyboardFocus(nullptr);
  }
  OnDisplayChanged.Invoke();
}

bool TextInput::OnPointerClick(const PointerEvent&) {
  Focus();
  return true;
}

bool TextInput::OnTextInput(std::string_view text) {
  if (!_focused) return false;
  // Returns true even when all characters were refused: a focused field consumes the input.
  if (Type(text)) Changed(true);
  return true;
}

bool TextInput::OnKey(const KeyEvent& key) {
  if (!_focused) return false;
  const std::size_t length = Length();
  switch (key.Code) {
    case Key::Backspace:
      if (_caret > 0) {
        // Erases all bytes of the character before the caret: in "aé" with caret 2, it starts at
        // byte 1 and removes 2.
        const std::size_t from = ByteOffset(_caret - 1);
        _text.erase(from, ByteOffset(_caret) - from);
        --_caret;
        Changed(true);
      }
      return true;
    case Key::Delete:
      if (_caret < length) {
        const std::size_t from = ByteOffset(_caret);
        _text.erase(from, ByteOffset(_caret + 1) - from);
        Changed(true);
      }
      return true;
    case Key::Left:
      if (_caret > 0) --_caret;
      OnDisplayChanged.Invoke();
      return true;
    case Key::Right:
      if (_caret < length) ++_caret;
      OnDisplayChanged.Invoke();
      return true;
    case Key::Home:
      _caret = 0;
      OnDisplayChanged.Invoke();
      return true;
    case Key::End:
      _caret = length;
      OnDisplayChanged.Invoke();
      return true;
    case Key::Enter: {
      // Copied before Unfocus, because a subscriber to OnDisplayChanged could change the text
      // before it is submitted.
      const std::string submitted = _text;
      Unfocus();
      OnSubmit.Invoke(submitted);
      return true;
    }
    case Key::Back:
      // The back key closes the keyboard first, not the screen under it.
      Unfocus();
      return true;
    default:
      return false;
  }
}

}  // namespace engine

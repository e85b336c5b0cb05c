#include "engine/ui/text_input.h"

#include <vector>

#include "engine/input.h"

namespace engine {
namespace {

/// The code points of UTF-8 text with the byte length of each; a broken sequence counts as one
/// U+FFFD of one byte, so that nothing malformed reaches the field.
struct Decoded {
  char32_t Code;
  std::size_t Bytes;
};

std::vector<Decoded> Decode(std::string_view text) {
  std::vector<Decoded> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      result.push_back({U'\uFFFD', 1});
      i += 1;
      continue;
    }
    result.push_back({code, length});
    i += length;
  }
  return result;
}

void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

TextInput::TextInput(std::string name) : Control(std::move(name)) {}

TextInput::TextInput(const TextInput& other)
    : Control(other),
      Content(other.Content),
      CharacterLimit(other.CharacterLimit),
      Placeholder(other.Placeholder),
      _text(other._text),
      _caret(other._caret) {}

std::unique_ptr<Node> TextInput::CloneThis() const {
  return std::unique_ptr<Node>(new TextInput(*this));
}

void TextInput::Awake() {
  // A press anywhere else takes the keyboard away.
  if (Input* input = Input::CurrentOrNull()) {
    input->OnAnyPointerDown(*this, [this](const PointerEvent& event) {
      if (_focused && (!event.Hit || !event.Hit->IsUnder(*this))) Unfocus();
    });
  }
}

void TextInput::OnDisable() { Unfocus(); }

std::size_t TextInput::Length() const { return Decode(_text).size(); }

std::size_t TextInput::ByteOffset(std::size_t characters) const {
  std::size_t offset = 0;
  for (const Decoded& decoded : Decode(_text)) {
    if (characters-- == 0) break;
    offset += decoded.Bytes;
  }
  return offset;
}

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
  for (const Decoded& decoded : Decode(text)) {
    if (CharacterLimit > 0 && Length() >= CharacterLimit) break;
    if (!Allows(decoded.Code, _caret)) continue;
    std::string encoded;
    Encode(decoded.Code, encoded);
    _text.insert(ByteOffset(_caret), encoded);
    ++_caret;
    inserted = true;
  }
  return inserted;
}

void TextInput::SetText(std::string text, bool notify) {
  const std::string before = _text;
  _text.clear();
  _caret = 0;
  Insert(text);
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
  _focused = false;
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
  if (Insert(text)) Changed(true);
  return true;
}

bool TextInput::OnKey(const KeyEvent& key) {
  if (!_focused) return false;
  const std::size_t length = Length();
  switch (key.Code) {
    case Key::Backspace:
      if (_caret > 0) {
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

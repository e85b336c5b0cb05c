#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/text/rich_text.h"
#include "engine/visual.h"

namespace engine {

class Camera;

/// A label: rich text laid out in the node's rectangle. The layout is computed only when it is
/// asked for (drawing, measuring, a link look-up), so that windowless play pays nothing for it.
///
/// Units: the font size is in the node's local units (reference pixels on a screen). Inline
/// sprites come from the current sprite library, under the sprite folder ("ui/icons/coin" for
/// <sprite name=coin>).
class Text : public Cloneable<Text, Visual> {
 public:
  explicit Text(std::string name = "Text");

  const std::string& GetText() const { return _text; }
  void SetText(std::string text);
  /// The text without markup.
  std::string PlainText() const { return StripRichText(_text); }
  /// With rich text off, markup shows as written.
  void SetRichText(bool rich);

  void SetFont(std::string name);
  const std::string& Font() const { return _style.Font; }
  void SetFontSize(float size);
  float FontSize() const { return _style.Size; }
  void SetAlignment(TextAlign align, TextVerticalAlign vertical = TextVerticalAlign::Middle);
  void SetWrap(bool wrap);
  bool Wraps() const { return _style.Wrap; }
  /// An outline of `width` pixels round every glyph, drawn under it (titles).
  void SetOutline(int width, Color color);
  /// Shrinks the font, down to `minSize`, until the text fits the rectangle; `maxSize` is the
  /// size it starts from. Off again with SetFontSize.
  void SetAutoSize(float minSize, float maxSize);

  /// The layout for the current text, style and rectangle (computed now if out of date).
  const TextLayout& Layout() const;
  /// The size the text takes: unwrapped, or wrapped at the rectangle's width when it wraps.
  glm::vec2 PreferredSize() const;
  /// The font size actually drawn (the fitted one under SetAutoSize).
  float DrawnFontSize() const { return Layout().FontSize; }

  /// The id of the link under a reference-screen point, seen through `camera`, or empty.
  std::string LinkAtScreen(glm::vec2 screen, const Camera& camera) const;

  /// Where inline sprites are looked for: "<folder>/<name>", then "<name>" alone.
  static void SetSpriteFolder(std::string folder);

  void Emit(DrawList& list, const DrawContext& context) const override;

 private:
  void Invalidate() { _layoutValid = false; }
  /// Box space of the layout (y down from the rectangle's left top) to local space.
  glm::vec2 BoxToLocal(glm::vec2 box, bool yUp) const;

  std::string _text;
  bool _rich = true;
  TextStyle _style;
  std::optional<std::pair<float, float>> _autoSize;
  Color _outlineColor = Color::Black();

  mutable bool _layoutValid = false;
  mutable glm::vec2 _layoutBox{0, 0};
  mutable std::vector<TextRun> _runs;
  mutable TextLayout _layout;
};

}  // namespace engine

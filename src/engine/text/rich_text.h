#pragma once

// Rich-text markup and layout. The markup:
//   <color=#RRGGBB> or <color=#RRGGBBAA> or <color=red> ... </color>
//   <b> ... </b>   <s> ... </s> (struck through)   <u> ... </u>   <size=40> ... </size>
//   <sprite name=TextSprites_0> or <sprite name="coin">   an inline picture one line high
//   <link="terms"> ... </link> or <link=terms>             a part that a tap can find
//   <br>                                                   a line break
// <material=...> and <i> are accepted and change nothing here. Anything else between '<' and '>'
// is no tag and shows as it is, like a lone '<'.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/node.h"
#include "engine/text/fonts.h"

namespace engine {

/// A stretch of text with one style, or one inline sprite.
struct TextRun {
  std::u32string Text;
  std::optional<Color> Tint;  // none: the label's colour
  bool Bold = false;
  bool Strike = false;
  bool Underline = false;
  float SizeFactor = 1;       // from <size=N>, relative to the label's size
  std::optional<float> Size;  // an absolute <size=N>
  std::string Link;
  std::string Sprite;  // an inline sprite; Text is then empty
};

/// Splits markup into runs; with `rich` false the whole text is one plain run.
std::vector<TextRun> ParseRichText(std::string_view markup, bool rich = true);
/// The text without its markup (inline sprites left out).
std::string StripRichText(std::string_view markup);

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  std::string Font;  // empty: the library's default
  float Size = 36;
  float LineSpacing = 1;  // a factor of the font's line height
  TextAlign Align = TextAlign::Left;
  TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
  bool Wrap = true;
  int Outline = 0;  // pixels
};

/// Where one glyph, sprite or line goes, in the text box's space (y down from its top left).
struct PlacedGlyph {
  char32_t Codepoint = 0;
  FontKey Font;
  glm::vec2 Origin{0, 0};  // on the baseline
  std::optional<Color> Tint;
};
struct PlacedSprite {
  std::string Path;
  Rect Box;
  std::optional<Color> Tint;
};
struct PlacedLine {
  Rect Box;  // a strike-through or underline bar
  std::optional<Color> Tint;
};
struct LinkBox {
  std::string Id;
  Rect Box;
};

struct TextLayout {
  std::vector<PlacedGlyph> Glyphs;
  std::vector<PlacedSprite> Sprites;
  std::vector<PlacedLine> Lines;
  std::vector<LinkBox> Links;
  /// The size of the laid-out text itself (widest line, all lines' height).
  glm::vec2 Size{0, 0};
  int LineCount = 0;
  /// The font size used (smaller than asked when shrunk to fit).
  float FontSize = 0;

  /// The link under a point of the box's space, or empty.
  std::string LinkAt(glm::vec2 point) const;
};

/// Lays `runs` out in a box of `box` size (wrapping at its width when the style wraps; a width of
/// 0 or less never wraps), aligned within it. Sprite widths come from `spriteAspect` (width over
/// height of the named sprite; 1 when it returns 0).
TextLayout LayOutText(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextStyle& style,
                      glm::vec2 box, float (*spriteAspect)(const std::string&) = nullptr);

/// Lays out at the largest size from `maxSize` down to `minSize` (whole pixels) at which the text
/// fits the box; at `minSize` when even that does not fit.
TextLayout FitText(FontLibrary& fonts, const std::vector<TextRun>& runs, TextStyle style,
                   glm::vec2 box, float minSize, float maxSize,
                   float (*spriteAspect)(const std::string&) = nullptr);

}  // namespace engine

/*
 * Draws a label from its markup: the text is parsed into runs, the runs are laid out in the node's
 * rectangle, and the result becomes textured quads. The setters do no layout themselves. They mark
 * the cached one stale, and Layout() rebuilds it when drawing or a link look-up next asks. Runs
 * are cached apart from the layout, so a new font or alignment does not parse the markup again.
 */
#include "engine/text/text.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/camera.h"
#include "engine/draw/sprites.h"

namespace engine {
namespace {

// One folder for all labels. Being local to a function, it is built at the first call, whatever
// the order in which static objects are set up.
std::string& Folder() {
  static std::string folder = "ui/icons";
  return folder;
}

const SpriteFrame* FindInlineSprite(const std::string& name) {
  SpriteLibrary* library = SpriteLibrary::Current();
  if (!library) return nullptr;
  const std::string inFolder = Folder().empty() ? name : Folder() + "/" + name;
  if (library->Has(inFolder)) return library->Find(inFolder);
  return library->Find(name);
}

float SpriteAspect(const std::string& name) {
  const SpriteFrame* frame = FindInlineSprite(name);
  // A frame 64 wide and 32 high gives 2. A null frame or one of zero height gives 1, so the line
  // keeps a square place for it and nothing is divided by zero.
  return frame && frame->Size().y > 0 ? frame->Size().x / frame->Size().y : 1;
}

FontLibrary* Fonts() {
  FontLibrary* fonts = FontLibrary::Current();
  if (!fonts) {
    static bool reported = false;
    // Labels come through here each time they are drawn, so the error is logged once and not on
    // each call.
    if (!std::exchange(reported, true)) spdlog::error("Text is laid out with no fonts loaded");
  }
  return fonts;
}

}  // namespace

Text::Text(std::string name) : Cloneable(std::move(name)) {}

void Text::SetSpriteFolder(std::string folder) { Folder() = std::move(folder); }

void Text::SetText(std::string text) {
  // Setting the same text again costs one comparison and keeps the runs and the layout.
  if (text == _text) return;
  _text = std::move(text);
  _runs.clear();
  Invalidate();
}

void Text::SetRichText(bool rich) {
  _rich = rich;
  _runs.clear();
  Invalidate();
}

void Text::SetFont(std::string name) {
  _style.Font = std::move(name);
  Invalidate();
}

void Text::SetFontSize(float size) {
  _style.Size = std::max(size, 1.0f);
  _autoSize.reset();
  Invalidate();
}

void Text::SetAlignment(TextAlign align, TextVerticalAlign vertical) {
  _style.Align = align;
  _style.VerticalAlign = vertical;
  Invalidate();
}

void Text::SetWrap(bool wrap) {
  _style.Wrap = wrap;
  Invalidate();
}

void Text::SetOutline(int width, Color color) {
  // A negative width becomes 0, which Emit takes as no outline.
  _style.Outline = std::max(width, 0);
  _outlineColor = color;
  Invalidate();
}

void Text::SetAutoSize(float minSize, float maxSize) {
  _autoSize = std::make_pair(std::max(minSize, 1.0f), std::max(maxSize, minSize));
  Invalidate();
}

const TextLayout& Text::Layout() const {
  // Invalidate is private to the label, so a resize of the node is noticed only through this
  // comparison of sizes.
  if (_layoutValid && _layoutBox == Size()) return _layout;
  FontLibrary* fonts = Fonts();
  // _layoutValid is not set on this path, so a label asked before the fonts are loaded is laid out
  // once they are there.
  if (!fonts) return _layout = {};
  if (_runs.empty()) _runs = ParseRichText(_text, _rich);
  _layoutBox = Size();
  if (_autoSize) {
    _layout = FitText(*fonts, _runs, _style, _layoutBox, _autoSize->first, _autoSize->second,
                      &SpriteAspect);
  } else {
    _layout = LayOutText(*fonts, _runs, _style, _layoutBox, &SpriteAspect);
  }
  _layoutValid = true;
  return _layout;
}

glm::vec2 Text::PreferredSize() const {
  FontLibrary* fonts = Fonts();
  if (!fonts) return {0, 0};
  if (_runs.empty()) _runs = ParseRichText(_text, _rich);
  // Works on a copy of the style and leaves the cached layout alone. Under auto size it measures
  // at the largest size, before any shrinking.
  TextStyle style = _style;
  if (_autoSize) style.Size = _autoSize->second;
  const glm::vec2 box(_style.Wrap ? Size().x : 0, 0);
  return LayOutText(*fonts, _runs, style, box, &SpriteAspect).Size;
}

glm::vec2 Text::BoxToLocal(glm::vec2 box, bool yUp) const {
  const Rect rect = LocalRect();
  // With a rectangle from y -20 to 20, a box y of 5 is local 15 when y points up and -15 when it
  // points down.
  return {rect.Min.x + box.x, yUp ? rect.Max().y - box.y : rect.Min.y + box.y};
}

std::string Text::LinkAtScreen(glm::vec2 screen, const Camera& camera) const {
  const glm::vec2 local = WorldToLocal(camera.ScreenToWorld(screen));
  const Rect rect = LocalRect();
  // The inverse of BoxToLocal; the two must change together, or taps miss the links that are
  // drawn.
  const glm::vec2 box =
      camera.IsYUp() ? glm::vec2(local.x - rect.Min.x, rect.Max().y - local.y) : local - rect.Min;
  return Layout().LinkAt(box);
}

void Text::Emit(DrawList& list, const DrawContext& context) const {
  FontLibrary* fonts = Fonts();
  if (!fonts || !context.Textures || _text.empty()) return;
  const TextLayout& layout = Layout();
  const bool yUp = context.View.IsYUp();
  const Color tint = DrawColor(context);

  // Box-space rectangle to four screen corners (left top, right top, right bottom, left bottom).
  auto corners = [&](const Rect& box) {
    const glm::vec2 min = box.Min, max = box.Max();
    return std::array<glm::vec2, 4>{ToScreen(context, BoxToLocal(min, yUp)),
                                    ToScreen(context, BoxToLocal({max.x, min.y}, yUp)),
                                    ToScreen(context, BoxToLocal(max, yUp)),
                                    ToScreen(context, BoxToLocal({min.x, max.y}, yUp))};
  };
  auto uvs = [](const Rect& pixels) {
    const float page = FontLibrary::kPageSize;
    // Page pixels become texture coordinates from 0 to 1, in the same corner order as `corners`.
    // Another order would turn or mirror the glyph.
    const glm::vec2 min = pixels.Min / page, max = pixels.Max() / page;
    return std::array<glm::vec2, 4>{min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)};
  };
  auto glyphs = [&](int outline, const std::optional<Color>& only) {
    for (const PlacedGlyph& glyph : layout.Glyphs) {
      FontKey key = glyph.Font;
      // Outline and fill are separate images of one glyph, placed from the same origin by their
      // own offsets.
      key.Outline = outline;
      const GlyphImage image = fonts->Image(key, glyph.Codepoint);
      if (image.Page < 0) continue;
      const TextureId texture = fonts->PageTexture(image.Page, *context.Textures);
      if (!texture) continue;
      // The outline keeps its own colour and takes only the alpha of the label, so both fade
      // together. A run's tint colours the fill alone.
      Color color =
          only ? only->WithAlpha(only->A * tint.A) : tint * glyph.Tint.value_or(Color::White());
      const Rect box{glyph.Origin + image.Offset, image.Pixels.Size};
      list.AddQuad(texture, corners(box), uvs(image.Pixels), {color, color, color, color});
    }
  };
  // The outline goes under every glyph of the label, so that it never covers a neighbour.
  if (_style.Outline > 0) glyphs(_style.Outline, _outlineColor);
  glyphs(0, std::nullopt);

  for (const PlacedLine& line : layout.Lines) {
    // Bars have no picture of their own: they stretch the white pixels of page 0, which leaves the
    // plain colour.
    const TextureId texture = fonts->PageTexture(0, *context.Textures);
    const Color color = tint * line.Tint.value_or(Color::White());
    list.AddQuad(texture, corners(line.Box), uvs(fonts->WhitePixels()),
                 {color, color, color, color});
  }
  for (const PlacedSprite& sprite : layout.Sprites) {
    const SpriteFrame* frame = FindInlineSprite(sprite.Path);
    // The layout has already set the place aside, so a sprite not found now leaves a gap and the
    // text does not move.
    if (!frame) continue;
    const TextureId texture = context.Textures->Texture(frame->ImagePath);
    if (!texture) continue;
    const Color color = tint * sprite.Tint.value_or(Color::White());
    const std::array<glm::vec2, 4> uv{frame->Uv({0, 0}), frame->Uv({frame->Size().x, 0}),
                                      frame->Uv(frame->Size()), frame->Uv({0, frame->Size().y})};
    list.AddQuad(texture, corners(sprite.Box), uv, {color, color, color, color});
  }
}

}  // namespace engine

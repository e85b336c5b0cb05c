#include "engine/text/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/text/utf8.h"

namespace engine {
namespace {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A broken byte shows as a replacement mark, never garbage.
    const Utf8Character character = ReadUtf8(text, i);
    out.push_back(character.Code);
    i += character.Bytes;
  }
  return out;
}

std::optional<Color> ParseColor(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    uint32_t number = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), number, 16);
    if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    if (hex.size() == 3) {
      const uint32_t r = (number >> 8) & 0xF, g = (number >> 4) & 0xF, b = number & 0xF;
      return Color::FromHex((r * 17) << 16 | (g * 17) << 8 | b * 17);
    }
    if (hex.size() == 6) return Color::FromHex(number);
    if (hex.size() == 8)
      return Color::FromHex(number >> 8, static_cast<float>(number & 0xFF) / 255);
    return std::nullopt;
  }
  static const std::pair<std::string_view, uint32_t> kNames[] = {
      {"black", 0x000000},  {"white", 0xFFFFFF}, {"red", 0xFF0000},     {"lime", 0x00FF00},
      {"green", 0x008000},  {"blue", 0x0000FF},  {"yellow", 0xFFFF00},  {"orange", 0xFFA500},
      {"purple", 0xA020F0}, {"cyan", 0x00FFFF},  {"magenta", 0xFF00FF}, {"grey", 0x808080},
      {"gray", 0x808080},   {"brown", 0xA52A2A}};
  for (const auto& [name, rgb] : kNames) {
    if (name == value) return Color::FromHex(rgb);
  }
  return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

struct Styles {
  std::vector<Color> Colors;
  std::vector<std::optional<float>> Sizes;
  std::vector<float> Factors;
  std::vector<std::string> Links;
  int Bold = 0, Strike = 0, Underline = 0;
};

/// Applies one tag; false when it is no tag that the markup knows.
bool ApplyTag(std::string_view tag, Styles& styles, std::vector<TextRun>& runs,
              const TextRun& current) {
  const bool closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  std::string_view name = tag, value;
  if (auto at = tag.find_first_of("= "); at != std::string_view::npos) {
    name = tag.substr(0, at);
    value = tag.substr(at + 1);
  }
  auto popOr = [closing](auto& stack) {
    if (closing && !stack.empty()) stack.pop_back();
    return closing;
  };
  if (name == "b") {
    styles.Bold += closing ? (styles.Bold > 0 ? -1 : 0) : 1;
  } else if (name == "s") {
    styles.Strike += closing ? (styles.Strike > 0 ? -1 : 0) : 1;
  } else if (name == "u") {
    styles.Underline += closing ? (styles.Underline > 0 ? -1 : 0) : 1;
  } else if (name == "i" || name == "material") {
    // Accepted; nothing to draw differently.
  } else if (name == "br" && !closing) {
    runs.push_back(current);
    runs.back().Text = U"\n";
  } else if (name == "color") {
    if (popOr(styles.Colors)) return true;
    auto color = ParseColor(value);
    if (!color) return false;
    styles.Colors.push_back(*color);
  } else if (name == "size") {
    if (closing) {
      if (!styles.Sizes.empty()) styles.Sizes.pop_back(), styles.Factors.pop_back();
      return true;
    }
    value = Unquote(value);
    const bool percent = value.ends_with('%');
    if (percent) value.remove_suffix(1);
    float number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number <= 0) return false;
    styles.Sizes.push_back(percent ? std::nullopt : std::optional<float>(number));
    styles.Factors.push_back(percent ? number / 100 : 1);
  } else if (name == "link") {
    if (popOr(styles.Links)) return true;
    styles.Links.emplace_back(Unquote(value));
  } else if (name == "sprite" && !closing) {
    // <sprite name=x>, <sprite name="x"> or <sprite="x">
    std::string_view path = value;
    if (path.starts_with("name=")) path.remove_prefix(5);
    path = Unquote(path);
    if (path.empty()) return false;
    runs.push_back(current);
    runs.back().Text.clear();
    runs.back().Sprite = std::string(path);
  } else {
    return false;
  }
  return true;
}

TextRun StyledRun(const Styles& styles) {
  TextRun run;
  if (!styles.Colors.empty()) run.Tint = styles.Colors.back();
  run.Bold = styles.Bold > 0;
  run.Strike = styles.Strike > 0;
  run.Underline = styles.Underline > 0;
  if (!styles.Sizes.empty()) {
    run.Size = styles.Sizes.back();
    run.SizeFactor = styles.Factors.back();
  }
  if (!styles.Links.empty()) run.Link = styles.Links.back();
  return run;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, bool rich) {
  std::vector<TextRun> runs;
  if (!rich) {
    runs.push_back({});
    runs.back().Text = DecodeUtf8(markup);
    return runs;
  }
  Styles styles;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back(StyledRun(styles));
    runs.back().Text = DecodeUtf8(pending);
    pending.clear();
  };
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '<') {
      const std::size_t close = markup.find('>', i + 1);
      const std::size_t nextOpen = markup.find('<', i + 1);
      if (close != std::string_view::npos && close < nextOpen) {
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        Styles changed = styles;
        std::vector<TextRun> inserted;
        if (ApplyTag(tag, changed, inserted, StyledRun(styles))) {
          flush();
          styles = std::move(changed);
          runs.insert(runs.end(), inserted.begin(), inserted.end());
          i = close;
          continue;
        }
        // No tag after all: shown as written.
      }
    }
    pending.push_back(markup[i]);
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view markup) {
  std::string out;
  for (const TextRun& run : ParseRichText(markup)) {
    for (char32_t c : run.Text) AppendUtf8(c, out);
  }
  return out;
}

std::string TextLayout::LinkAt(glm::vec2 point) const {
  for (const LinkBox& link : Links) {
    if (link.Box.Contains(point)) return link.Id;
  }
  return {};
}

namespace {

struct Atom {
  char32_t Codepoint = 0;
  int Run = 0;
  FontKey Font;
  float Advance = 0;
  LineMetrics Line;
  bool Space = false;
  bool Newline = false;
  bool Sprite = false;
};

}  // namespace

TextLayout LayOutText(FontLibrary& fonts, const std::vector<TextRun>& runs, const TextStyle& style,
                      glm::vec2 box, float (*spriteAspect)(const std::string&)) {
  TextLayout layout;
  layout.FontSize = style.Size;
  const FontKey baseKey{.Name = style.Font,
                        .Size = static_cast<int>(std::lround(style.Size)),
                        .Bold = false,
                        .Outline = style.Outline};
  const LineMetrics baseLine = fonts.Line(baseKey);

  std::vector<Atom> atoms;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    const float size = run.Size.value_or(style.Size) * run.SizeFactor;
    const FontKey key{.Name = style.Font,
                      .Size = std::max(1, static_cast<int>(std::lround(size))),
                      .Bold = run.Bold,
                      .Outline = style.Outline};
    const LineMetrics line = fonts.Line(key);
    if (!run.Sprite.empty()) {
      float aspect = spriteAspect ? spriteAspect(run.Sprite) : 1;
      if (aspect <= 0) aspect = 1;
      atoms.push_back({.Codepoint = 0,
                       .Run = static_cast<int>(r),
                       .Font = key,
                       .Advance = static_cast<float>(line.Ascent) * aspect,
                       .Line = line,
                       .Sprite = true});
      continue;
    }
    char32_t previous = 0;
    for (char32_t c : run.Text) {
      Atom atom{.Codepoint = c, .Run = static_cast<int>(r), .Font = key, .Line = line};
      if (c == U'\n') {
        atom.Newline = true;
      } else {
        const GlyphMetrics glyph = fonts.Glyph(key, c);
        atom.Advance = static_cast<float>(glyph.Advance);
        // A pair's kerning moves its right glyph: it ends the left one's advance. (Added to the
        // right one's, it moved the glyph after the pair instead: "To play" read "Toplay".)
        if (previous && previous != U'\n') {
          atoms.back().Advance += static_cast<float>(fonts.Kerning(key, previous, c));
        }
        atom.Space = c == U' ' || c == U'\t';
        if (c == U'\t') atom.Advance = static_cast<float>(fonts.Glyph(key, U' ').Advance) * 4;
      }
      atoms.push_back(atom);
      previous = c;
    }
  }

  // Break into lines: at spaces when a line would pass the box, inside a word only when the
  // word alone is too long, and at every newline.
  struct Span {
    std::size_t Begin, End;
  };
  std::vector<Span> lines;
  const bool wraps = style.Wrap && box.x > 0;
  std::size_t i = 0;
  while (i < atoms.size() || lines.empty()) {
    const std::size_t begin = i;
    std::size_t end = atoms.size();
    float x = 0;
    std::optional<std::size_t> lastSpace;
    bool ended = false;
    while (i < atoms.size()) {
      const Atom& atom = atoms[i];
      if (atom.Newline) {
        end = i++;
        ended = true;
        break;
      }
      if (wraps && !atom.Space && i > begin && x + atom.Advance > box.x) {
        if (lastSpace) {
          end = *lastSpace;
          i = *lastSpace + 1;
        } else {
          end = i;
        }
        ended = true;
        break;
      }
      if (atom.Space) lastSpace = i;
      x += atom.Advance;
      ++i;
    }
    if (!ended) end = atoms.size();
    lines.push_back({begin, end});
    if (!ended && i >= atoms.size()) break;
    if (ended && i >= atoms.size() && atoms.back().Newline) {
      lines.push_back({i, i});  // the text ends with a line break: one empty line after it
      break;
    }
  }

  // Measure, then place.
  struct Measured {
    float Width = 0, Ascent = 0, Height = 0;
  };
  std::vector<Measured> measured;
  float totalHeight = 0, widest = 0;
  for (const Span& span : lines) {
    Measured m;
    std::size_t last = span.End;
    while (last > span.Begin && atoms[last - 1].Space) --last;  // trailing spaces take no room
    for (std::size_t k = span.Begin; k < last; ++k) m.Width += atoms[k].Advance;
    int ascent = 0, skip = 0;
    for (std::size_t k = span.Begin; k < span.End; ++k) {
      ascent = std::max(ascent, atoms[k].Line.Ascent);
      skip = std::max(skip, atoms[k].Line.LineSkip);
    }
    if (span.Begin == span.End) ascent = baseLine.Ascent, skip = baseLine.LineSkip;
    m.Ascent = static_cast<float>(ascent);
    m.Height = static_cast<float>(skip) * style.LineSpacing;
    measured.push_back(m);
    totalHeight += m.Height;
    widest = std::max(widest, m.Width);
  }
  layout.Size = {widest, totalHeight};
  layout.LineCount = static_cast<int>(lines.size());

  const float boxWidth = box.x > 0 ? box.x : widest;
  const float boxHeight = box.y > 0 ? box.y : totalHeight;
  const float alignY = style.VerticalAlign == TextVerticalAlign::Top      ? 0
                       : style.VerticalAlign == TextVerticalAlign::Middle ? 0.5f
                                                                          : 1.0f;
  const float alignX = style.Align == TextAlign::Left     ? 0
                       : style.Align == TextAlign::Center ? 0.5f
                                                          : 1.0f;
  float top = (boxHeight - totalHeight) * alignY;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Span& span = lines[l];
    const Measured& m = measured[l];
    const float baseline = top + m.Ascent;
    float x = (boxWidth - m.Width) * alignX;
    // Decorations and links gather per stretch of one run on this line.
    int stretchRun = -1;
    float stretchStart = 0;
    float stretchSize = 0;
    auto closeStretch = [&](float end) {
      if (stretchRun < 0) return;
      const TextRun& run = runs[static_cast<std::size_t>(stretchRun)];
      const float size = stretchSize;
      const float thickness = std::max(1.0f, std::round(size / 14));
      if (run.Strike) {
        layout.Lines.push_back({{{stretchStart, baseline - size * 0.3f - thickness / 2},
                                 {end - stretchStart, thickness}},
                                run.Tint});
      }
      if (run.Underline) {
        layout.Lines.push_back(
            {{{stretchStart, baseline + size * 0.08f}, {end - stretchStart, thickness}}, run.Tint});
      }
      if (!run.Link.empty()) {
        layout.Links.push_back({run.Link, {{stretchStart, top}, {end - stretchStart, m.Height}}});
      }
      stretchRun = -1;
    };
    for (std::size_t k = span.Begin; k < span.End; ++k) {
      const Atom& atom = atoms[k];
      if (atom.Run != stretchRun) {
        closeStretch(x);
        stretchRun = atom.Run;
        stretchStart = x;
        stretchSize = static_cast<float>(atom.Font.Size);
      }
      const TextRun& run = runs[static_cast<std::size_t>(atom.Run)];
      if (atom.Sprite) {
        const float height = static_cast<float>(atom.Line.Ascent);
        layout.Sprites.push_back(
            {run.Sprite, {{x, baseline - height}, {atom.Advance, height}}, run.Tint});
      } else if (!atom.Space) {
        layout.Glyphs.push_back({atom.Codepoint, atom.Font, {x, baseline}, run.Tint});
      }
      x += atom.Advance;
    }
    closeStretch(x);
    top += m.Height;
  }
  return layout;
}

TextLayout FitText(FontLibrary& fonts, const std::vector<TextRun>& runs, TextStyle style,
                   glm::vec2 box, float minSize, float maxSize,
                   float (*spriteAspect)(const std::string&)) {
  auto fits = [&](const TextLayout& layout) {
    return (box.y <= 0 || layout.Size.y <= box.y + 0.5f) &&
           (box.x <= 0 || layout.Size.x <= box.x + 0.5f);
  };
  int low = std::max(1, static_cast<int>(std::floor(minSize)));
  int high = std::max(low, static_cast<int>(std::floor(maxSize)));
  style.Size = static_cast<float>(high);
  TextLayout best = LayOutText(fonts, runs, style, box, spriteAspect);
  if (fits(best)) return best;
  style.Size = static_cast<float>(low);
  best = LayOutText(fonts, runs, style, box, spriteAspect);
  // Largest size that fits, between low (fits, or the floor) and high (does not).
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    style.Size = static_cast<float>(middle);
    TextLayout trial = LayOutText(fonts, runs, style, box, spriteAspect);
    if (fits(trial)) {
      low = middle;
      best = std::move(trial);
    } else {
      high = middle;
    }
  }
  return best;
}

}  // namespace engine

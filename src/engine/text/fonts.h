#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/visual.h"

namespace engine {

/// One face at one pixel size, bold or not, with or without an outline of some pixels.
struct FontKey {
  std::string Name;  // "Dosis-ExtraBold"
  int Size = 32;
  bool Bold = false;
  int Outline = 0;
  auto operator<=>(const FontKey&) const = default;
};

struct GlyphMetrics {
  bool Provided = false;
  int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;  // from the origin on the baseline, y up
  int Advance = 0;
};

struct LineMetrics {
  int Ascent = 0;
  int Descent = 0;  // negative
  int LineSkip = 0;
};

/// Where a rasterised glyph sits in a glyph page: white, with alpha coverage, ready for tinting.
struct GlyphImage {
  int Page = -1;
  Rect Pixels;
  /// The image's top left relative to the glyph's origin on the baseline, y down.
  glm::vec2 Offset{0, 0};
};

/// The fonts of the content (`<contentDir>/fonts/<name>.otf` or `.ttf`), their metrics, and a
/// cache of rasterised glyphs on shared pages, so that every text of a screen draws from a few
/// textures. Metrics need no window; glyphs are only rasterised when drawn.
class FontLibrary {
 public:
  static constexpr int kPageSize = 1024;

  /// Fonts are looked for in `fontDir`.
  explicit FontLibrary(std::filesystem::path fontDir);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The library of this thread: the first one made (or the one last set).
  static FontLibrary* Current();
  static void SetCurrent(FontLibrary* library);

  /// The font used when a text names none, and the bold face used for <b> when it has one
  /// ("Dosis-ExtraBold" for "Dosis-Medium"); without a bold face, bold is synthesised.
  void SetDefaultFont(std::string name) { _defaultFont = std::move(name); }
  void SetBoldFace(std::string regular, std::string bold);

  /// True when the face can be opened (missing faces are reported once).
  bool Has(const std::string& name);
  LineMetrics Line(const FontKey& key);
  GlyphMetrics Glyph(const FontKey& key, char32_t codepoint);
  int Kerning(const FontKey& key, char32_t left, char32_t right);

  /// Rasterises (once) and returns where the glyph is; Page -1 for an empty glyph.
  GlyphImage Image(const FontKey& key, char32_t codepoint);
  /// A small white block on page 0, for lines (strike-through, underline).
  Rect WhitePixels() const { return {{1, 1}, {2, 2}}; }
  /// The texture of a page, uploaded again when glyphs were added to it.
  TextureId PageTexture(int page, TextureSource& textures);

 private:
  struct Face;
  struct Sized;
  struct Page;
  Sized* Find(const FontKey& key);
  Face* OpenFace(const std::string& name);

  std::filesystem::path _dir;
  std::string _defaultFont = "Dosis-Medium";
  std::map<std::string, std::string, std::less<>> _boldFaces;
  std::map<std::string, std::unique_ptr<Face>, std::less<>> _faces;
  std::map<FontKey, std::unique_ptr<Sized>> _sized;
  std::vector<std::unique_ptr<Page>> _pages;
};

}  // namespace engine

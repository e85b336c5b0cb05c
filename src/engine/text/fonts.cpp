#include "engine/text/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "engine/missing_assets.h"

namespace engine {
namespace {
thread_local FontLibrary* tCurrentFonts = nullptr;
constexpr int kMinSize = 2;
constexpr int kMaxSize = 512;
/// Room left around each glyph on a page, so that filtering never bleeds a neighbour in.
constexpr int kGlyphPadding = 1;
}  // namespace

/// A font file, read once into memory; every size is opened from it.
struct FontLibrary::Face {
  std::vector<char> Bytes;
  bool Missing = false;
};

struct FontLibrary::Sized {
  TTF_Font* Font = nullptr;
  bool SynthesisedBold = false;
  std::unordered_map<char32_t, GlyphMetrics> Metrics;
  std::unordered_map<char32_t, GlyphImage> Images;
  ~Sized() {
    if (Font) TTF_CloseFont(Font);
  }
};

/// A page of glyphs, filled shelf by shelf.
struct FontLibrary::Page {
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(kPageSize * kPageSize, 0);
  int ShelfX = 0;
  int ShelfY = 0;
  int ShelfHeight = 0;
  bool Changed = true;
  std::string Key;
};

FontLibrary::FontLibrary(std::filesystem::path fontDir) : _dir(std::move(fontDir)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    spdlog::error("Text cannot be drawn: {}", TTF_GetError());
  }
  if (!tCurrentFonts) tCurrentFonts = this;
}

FontLibrary::~FontLibrary() {
  _sized.clear();
  if (tCurrentFonts == this) tCurrentFonts = nullptr;
}

FontLibrary* FontLibrary::Current() { return tCurrentFonts; }
void FontLibrary::SetCurrent(FontLibrary* library) { tCurrentFonts = library; }

void FontLibrary::SetBoldFace(std::string regular, std::string bold) {
  _boldFaces[std::move(regular)] = std::move(bold);
}

FontLibrary::Face* FontLibrary::OpenFace(const std::string& name) {
  if (auto it = _faces.find(name); it != _faces.end()) return it->second.get();
  auto face = std::make_unique<Face>();
  // Font names come from code and content: keep them to plain file names.
  const bool plain =
      !name.empty() && name.find_first_of("/\\") == std::string::npos && !name.starts_with(".");
  for (const char* extension : {".otf", ".ttf"}) {
    if (!plain) break;
    std::ifstream file(_dir / (name + extension), std::ios::binary);
    if (!file) continue;
    face->Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    break;
  }
  if (face->Bytes.empty()) {
    face->Missing = true;
    ReportMissingAsset("font", name);
  }
  return (_faces[name] = std::move(face)).get();
}

bool FontLibrary::Has(const std::string& name) { return !OpenFace(name)->Missing; }

FontLibrary::Sized* FontLibrary::Find(const FontKey& requested) {
  FontKey key = requested;
  key.Size = std::clamp(key.Size, kMinSize, kMaxSize);
  if (key.Name.empty()) key.Name = _defaultFont;
  if (auto it = _sized.find(key); it != _sized.end()) return it->second.get();

  auto sized = std::make_unique<Sized>();
  std::string faceName = key.Name;
  if (key.Bold) {
    if (auto bold = _boldFaces.find(key.Name); bold != _boldFaces.end() && Has(bold->second)) {
      faceName = bold->second;
    } else {
      sized->SynthesisedBold = true;
    }
  }
  Face* face = OpenFace(faceName);
  if (face->Missing && faceName != _defaultFont) face = OpenFace(_defaultFont);
  if (!face->Missing) {
    SDL_RWops* memory =
        SDL_RWFromConstMem(face->Bytes.data(), static_cast<int>(face->Bytes.size()));
    sized->Font = TTF_OpenFontRW(memory, 1, key.Size);
    if (!sized->Font) {
      spdlog::error("Font \"{}\" cannot be opened: {}", faceName, TTF_GetError());
    } else {
      TTF_SetFontHinting(sized->Font, TTF_HINTING_LIGHT);
      if (sized->SynthesisedBold) TTF_SetFontStyle(sized->Font, TTF_STYLE_BOLD);
      if (key.Outline > 0) TTF_SetFontOutline(sized->Font, key.Outline);
    }
  }
  return (_sized[key] = std::move(sized)).get();
}

LineMetrics FontLibrary::Line(const FontKey& key) {
  Sized* sized = Find(key);
  if (!sized->Font) return {key.Size, 0, key.Size};
  return {TTF_FontAscent(sized->Font), TTF_FontDescent(sized->Font), TTF_FontLineSkip(sized->Font)};
}

GlyphMetrics FontLibrary::Glyph(const FontKey& key, char32_t codepoint) {
  Sized* sized = Find(key);
  if (auto it = sized->Metrics.find(codepoint); it != sized->Metrics.end()) return it->second;
  GlyphMetrics metrics;
  if (sized->Font && TTF_GlyphIsProvided32(sized->Font, codepoint)) {
    metrics.Provided = TTF_GlyphMetrics32(sized->Font, codepoint, &metrics.MinX, &metrics.MaxX,
                                          &metrics.MinY, &metrics.MaxY, &metrics.Advance) == 0;
  }
  return sized->Metrics[codepoint] = metrics;
}

int FontLibrary::Kerning(const FontKey& key, char32_t left, char32_t right) {
  Sized* sized = Find(key);
  return sized->Font ? TTF_GetFontKerningSizeGlyphs32(sized->Font, left, right) : 0;
}

GlyphImage FontLibrary::Image(const FontKey& key, char32_t codepoint) {
  Sized* sized = Find(key);
  if (auto it = sized->Images.find(codepoint); it != sized->Images.end()) return it->second;
  GlyphImage image;
  if (!sized->Font || codepoint == U' ' || !Glyph(key, codepoint).Provided) {
    return sized->Images[codepoint] = image;
  }
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(sized->Font, codepoint, {255, 255, 255, 255});
  SDL_Surface* glyph =
      rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rendered) SDL_FreeSurface(rendered);
  if (!glyph) return sized->Images[codepoint] = image;

  const int width = glyph->w + kGlyphPadding * 2;
  const int height = glyph->h + kGlyphPadding * 2;
  if (_pages.empty()) {
    _pages.push_back(std::make_unique<Page>());
    // The white block for lines sits at the top left of the first page.
    Page& first = *_pages.front();
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) first.Pixels[y * kPageSize + x] = 0xFFFFFFFFu;
    }
    first.ShelfX = 5;
    first.ShelfHeight = 5;
  }
  Page* page = _pages.back().get();
  if (page->ShelfX + width > kPageSize) {
    page->ShelfY += page->ShelfHeight;
    page->ShelfX = 0;
    page->ShelfHeight = 0;
  }
  if (page->ShelfY + height > kPageSize) {
    _pages.push_back(std::make_unique<Page>());
    page = _pages.back().get();
  }
  if (width <= kPageSize && height <= kPageSize) {
    const int left = page->ShelfX + kGlyphPadding;
    const int top = page->ShelfY + kGlyphPadding;
    for (int y = 0; y < glyph->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(glyph->pixels) + y * glyph->pitch);
      std::copy(row, row + glyph->w, page->Pixels.begin() + (top + y) * kPageSize + left);
    }
    page->ShelfX += width;
    page->ShelfHeight = std::max(page->ShelfHeight, height);
    page->Changed = true;
    image.Page = static_cast<int>(_pages.size() - 1);
    image.Pixels = {{left, top}, {glyph->w, glyph->h}};
    // The rendered surface has the baseline at the plain face's ascent from its top; an outline
    // widens it by its width on every side.
    FontKey plain = key;
    plain.Outline = 0;
    image.Offset = {static_cast<float>(std::min(Glyph(plain, codepoint).MinX, 0) - key.Outline),
                    static_cast<float>(-Line(plain).Ascent - key.Outline)};
  }
  SDL_FreeSurface(glyph);
  return sized->Images[codepoint] = image;
}

TextureId FontLibrary::PageTexture(int page, TextureSource& textures) {
  if (page < 0 || page >= static_cast<int>(_pages.size())) return 0;
  Page& glyphs = *_pages[static_cast<std::size_t>(page)];
  if (glyphs.Key.empty()) glyphs.Key = fmt::format("glyphs:{}:{}", static_cast<void*>(this), page);
  const TextureId texture = textures.TextureFromPixels(glyphs.Key, glyphs.Pixels.data(), kPageSize,
                                                       kPageSize, glyphs.Changed);
  glyphs.Changed = false;
  return texture;
}

}  // namespace engine

/*
 * Draws a frame through SDL in two steps: BuildFrame turns the scenes' views into a DrawList, then
 * Draw scales that list to the window and plays its commands in order; SavePng can copy the result
 * before Present shows it. Pictures live in one table indexed by TextureId, and the maps by path
 * and by key only lead into it, so freeing a picture empties its slot and leaves the other ids as
 * they were. With the software renderer, large rotated triangles are cut into smaller ones first.
 * Impl owns the SDL objects and destroys them.
 */
#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/camera.h"
#include "engine/draw_order.h"
#include "engine/missing_assets.h"
#include "engine/scene.h"

namespace engine {
namespace {
/// Outside the reference screen: a dark margin that suits every background.
constexpr SDL_Color kLetterbox{18, 14, 28, 255};

/// SDL's software renderer fills a textured triangle in 32-bit fixed point, which overflows (a
/// crash, measured with SDL 2.26) once twice its area in pixels times the texels it spans reaches
/// about 2.5e8: a rotated picture as large as the screen does. Such a triangle is drawn in pieces
/// that stay well under that. Upright quads are copied as rectangles and never reach the fill.
constexpr double kSoftwareTriangleBudget = 6.7e7;
/// Each halving of the sides divides the cost by eight; this many always suffice.
constexpr int kMostSoftwareSplits = 8;

// Twice the area in pixels times the larger texel span, the figure the budget is measured in. Half
// of a rotated 1000 by 1000 picture showing a whole 1024 by 1024 texture costs 1,000,000 * 1024,
// about 1.0e9, well over the budget.
double SoftwareTriangleCost(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                            glm::vec2 texels) {
  const double area2 =
      std::abs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
               double(c.position.x - a.position.x) * (b.position.y - a.position.y));
  const auto span = [](float p, float q, float r) {
    return double(std::max({p, q, r}) - std::min({p, q, r}));
  };
  const double u = span(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x) * texels.x;
  const double v = span(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y) * texels.y;
  return area2 * std::max(u, v);
}

/// Two of its edges are level or plumb: half of an upright quad.
bool IsUpright(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const auto straight = [](const SDL_Vertex& p, const SDL_Vertex& q) {
    // Exact comparison of floats works here because Draw has rounded the positions to whole
    // pixels.
    return p.position.x == q.position.x || p.position.y == q.position.y;
  };
  // One straight edge is not enough: a square turned by 45 degrees has a level or plumb diagonal
  // and still goes through the textured fill.
  return int(straight(a, b)) + int(straight(b, c)) + int(straight(c, a)) >= 2;
}

bool NeedsPieces(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, glm::vec2 texels) {
  return !IsUpright(a, b, c) && SoftwareTriangleCost(a, b, c, texels) > kSoftwareTriangleBudget;
}

SDL_Vertex Middle(const SDL_Vertex& p, const SDL_Vertex& q) {
  // Widened to int because the sum of two bytes can pass 255; halves round up, so 10 and 11 give
  // 11. The result does not depend on the order of p and q, so triangles sharing an edge get the
  // same midpoint.
  const auto half = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((int(x) + int(y) + 1) / 2); };
  return {{(p.position.x + q.position.x) / 2, (p.position.y + q.position.y) / 2},
          {half(p.color.r, q.color.r), half(p.color.g, q.color.g), half(p.color.b, q.color.b),
           half(p.color.a, q.color.a)},
          {(p.tex_coord.x + q.tex_coord.x) / 2, (p.tex_coord.y + q.tex_coord.y) / 2}};
}

/// The triangle as is, or as four halves of it, each again until cheap enough.
void AddPieces(std::vector<SDL_Vertex>& out, const SDL_Vertex& a, const SDL_Vertex& b,
               const SDL_Vertex& c, glm::vec2 texels, int splits) {
  // The cost of 1.0e9 above falls to 1.3e8 after one split and 1.6e7 after two, which gives 16
  // triangles. The split count ends the recursion whatever the cost, at 4^8 = 65536 pieces at
  // most.
  if (splits == 0 || SoftwareTriangleCost(a, b, c, texels) <= kSoftwareTriangleBudget) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  const SDL_Vertex ab = Middle(a, b), bc = Middle(b, c), ca = Middle(c, a);
  AddPieces(out, a, ab, ca, texels, splits - 1);
  AddPieces(out, ab, b, bc, texels, splits - 1);
  AddPieces(out, ca, bc, c, texels, splits - 1);
  // The middle triangle, between the three corner ones. The four cover the original exactly, with
  // its winding kept.
  AddPieces(out, ab, bc, ca, texels, splits - 1);
}

}  // namespace

// The SDL side of the renderer. A TextureId is an index into Textures, which only grows: a freed
// picture leaves a null slot that is not given to another picture.
struct Renderer::Impl {
  SDL_Renderer* Sdl = nullptr;
  SDL_Surface* Target = nullptr;                // offscreen only
  std::vector<SDL_Texture*> Textures{nullptr};  // index 0: none
  struct FileTexture {
    // 0 marks a file that could not be loaded, so that it is not tried again at every request.
    TextureId Id = 0;
    uint64_t AskedOn = 0;  // the screens, counted by their changes, that last drew it
  };
  std::unordered_map<std::string, FileTexture> ByPath;
  // Goes up by one in ScreensChanged and is the clock that AskedOn is compared with.
  uint64_t Screens = 0;
  std::unordered_map<std::string, TextureId> ByKey;
  // Paths already reported as missing, so that each is reported once until Release forgets it.
  std::set<std::string> Reported;
  // The current list's vertices in window pixels. Draw fills it and DrawInPieces reads it; it is a
  // member so that its memory is reused from frame to frame.
  std::vector<SDL_Vertex> Vertices;
  /// The software renderer's own fill needs large rotated triangles cut into pieces.
  bool Software = false;
  std::vector<SDL_Vertex> Pieces;

  // The order matters: textures belong to the renderer, and an offscreen renderer draws into
  // Target, so the surface goes last.
  ~Impl() {
    for (SDL_Texture* texture : Textures) {
      if (texture) SDL_DestroyTexture(texture);
    }
    if (Sdl) SDL_DestroyRenderer(Sdl);
    if (Target) SDL_FreeSurface(Target);
  }

  TextureId Add(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Art is drawn for the reference screen and scaled to the window: filter it.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Textures.push_back(texture);
    return static_cast<TextureId>(Textures.size() - 1);
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because deleting Impl needs its complete type.
Renderer::~Renderer() = default;

// Takes an SDL_Window as a void pointer. On failure it returns null and fills in the error,
// whereas Offscreen throws.
std::unique_ptr<Renderer> Renderer::ForWindow(void* window, std::string& error) {
  auto impl = std::make_unique<Impl>();
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  impl->Sdl =
      SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without an accelerated driver, fall back to software, which has no wait for the vertical sync.
  if (!impl->Sdl) impl->Sdl = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->Sdl) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  // Asks SDL which kind it made, since this flag decides whether Draw cuts up large rotated
  // triangles.
  impl->Software =
      SDL_GetRendererInfo(impl->Sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(impl->Sdl, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(glm::ivec2 size) {
  auto impl = std::make_unique<Impl>();
  impl->Target = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
  // Impl's destructor copes with whatever has been made so far, so throwing here or below leaks
  // nothing.
  if (!impl->Target)
    throw std::runtime_error(std::string("no offscreen picture: ") + SDL_GetError());
  impl->Sdl = SDL_CreateSoftwareRenderer(impl->Target);
  if (!impl->Sdl) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
  impl->Software = true;
  SDL_SetRenderDrawBlendMode(impl->Sdl, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Loads a picture at its first request and afterwards returns the same id. Each request also marks
// the picture as used on the current screen; drawing with a stored id does not, so callers must
// keep asking by path to keep it loaded.
TextureId Renderer::Texture(const std::string& path) {
  if (auto it = _impl->ByPath.find(path); it != _impl->ByPath.end()) {
    it->second.AskedOn = _impl->Screens;
    return it->second.Id;
  }
  SDL_Texture* texture = IMG_LoadTexture(_impl->Sdl, path.c_str());
  TextureId id = 0;
  if (texture) {
    id = _impl->Add(texture);
  } else if (_impl->Reported.insert(path).second) {
    spdlog::debug("Picture \"{}\": {}", path, IMG_GetError());
    ReportMissingAsset("picture", path);
  }
  // Failures are stored too, with id 0, so a missing file costs one attempt to load and not one
  // per frame.
  _impl->ByPath[path] = {id, _impl->Screens};
  return id;
}

// Frees file pictures not asked for on the screen being left or the one before it. When screen 5
// is left, those last asked for on 5 or 4 stay and those from 3 or earlier go. A freed path is
// loaded again, under a new id, when next requested. Pictures made from pixels are not touched.
void Renderer::ScreensChanged() {
  const uint64_t left = _impl->Screens++;
  for (auto it = _impl->ByPath.begin(); it != _impl->ByPath.end();) {
    const auto& file = it->second;
    // A picture that cannot be read stays known as such.
    if (file.Id == 0 || file.AskedOn + 1 >= left) {
      ++it;
      continue;
    }
    if (SDL_Texture*& texture = _impl->Textures[file.Id]) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
    it = _impl->ByPath.erase(it);
  }
}

void Renderer::Release(const std::string& path) {
  auto it = _impl->ByPath.find(path);
  if (it == _impl->ByPath.end()) return;
  // For a path that failed to load this is slot 0, which is null, so there is nothing to destroy.
  if (SDL_Texture*& texture = _impl->Textures[it->second.Id]) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  _impl->ByPath.erase(it);
  // With both records gone, the next request tries the file again and reports it anew if it is
  // still missing.
  _impl->Reported.erase(path);
}

TextureId Renderer::TextureFromPixels(const std::string& key, const void* rgba, int width,
                                      int height, bool changed) {
  auto it = _impl->ByKey.find(key);
  // Without `changed` neither the pixels nor the size are looked at; the stored id is returned as
  // it is.
  if (it != _impl->ByKey.end() && !changed) return it->second;
  SDL_Texture* texture = nullptr;
  TextureId id = 0;
  if (it != _impl->ByKey.end()) {
    id = it->second;
    texture = _impl->Textures[id];
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // An SDL texture cannot be resized, so another size needs a new texture, while the same size
    // is overwritten in place below.
    if (w != width || h != height) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
  }
  if (!texture) {
    texture = SDL_CreateTexture(_impl->Sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width,
                                height);
    if (!texture) {
      spdlog::error("No texture for \"{}\": {}", key, SDL_GetError());
      return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (id) {
      // The replacement takes the old slot, so ids handed out earlier show the new picture.
      _impl->Textures[id] = texture;
    } else {
      id = _impl->Add(texture);
    }
    _impl->ByKey[key] = id;
  }
  // The pitch is 4 bytes per pixel with no padding, so `rgba` must hold width * height * 4 bytes.
  SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
  return id;
}

glm::ivec2 Renderer::TextureSize(TextureId texture) const {
  // Id 0, an id out of range and a freed picture all have the size {0, 0}.
  if (texture == 0 || texture >= _impl->Textures.size() || !_impl->Textures[texture]) return {0, 0};
  int w = 0, h = 0;
  SDL_QueryTexture(_impl->Textures[texture], nullptr, nullptr, &w, &h);
  return {w, h};
}

std::size_t Renderer::TextureBytes() const {
  std::size_t bytes = 0;
  for (SDL_Texture* texture : _impl->Textures) {
    if (!texture) continue;
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, &format, nullptr, &w, &h);
    // Counts uncompressed pixels only: 100 by 50 at 4 bytes each adds 20000.
    bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * SDL_BYTESPERPIXEL(format);
  }
  return bytes;
}

glm::ivec2 Renderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_impl->Sdl, &w, &h);
  return {w, h};
}

// Rebuilds the list from nothing, view by view in the order CollectViews gives, with each view's
// clear colour beneath its nodes. `hitTargets` may be null when hits do not matter.
void Renderer::BuildFrame(const SceneManager& scenes, DrawList& list,
                          std::vector<const Node*>* hitTargets) {
  list.Clear();
  if (hitTargets) hitTargets->clear();
  for (const CameraView& view : CollectViews(scenes)) {
    if (auto clear = view.View->ClearColor()) list.AddFill(*clear);
    for (const ShownNode& shown : view.Nodes) {
      // Comes before the tests on drawing, so a node that draws nothing or is fully transparent
      // can still take hits.
      if (hitTargets && shown.TakesHits) hitTargets->push_back(shown.Target);
      if (!shown.Drawn) continue;
      const float alpha = shown.Drawn->WorldAlpha();
      if (alpha <= 0) continue;
      list.SetClip(shown.Clip);
      // An empty clip would hide everything the node emits, so it is not asked to emit.
      if (shown.Clip && (shown.Clip->Size.x <= 0 || shown.Clip->Size.y <= 0)) continue;
      shown.Drawn->Emit(list, {.View = *view.View, .Alpha = alpha, .Textures = this});
    }
  }
  list.SetClip(std::nullopt);
  if (hitTargets) {
    // Sorted by address so that duplicates become neighbours for unique. The result tells which
    // nodes take hits, not which lies on top.
    std::sort(hitTargets->begin(), hitTargets->end());
    hitTargets->erase(std::unique(hitTargets->begin(), hitTargets->end()), hitTargets->end());
  }
}

// Returns the number of commands played, fills included. The clear paints the whole window in the
// margin colour, and every command is then clipped to the scaled reference screen, which leaves
// the margins as they are.
int Renderer::Draw(const DrawList& list, const Screen& screen) {
  SDL_Renderer* sdl = _impl->Sdl;
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_SetRenderDrawColor(sdl, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
  SDL_RenderClear(sdl);
  const float scale = screen.Scale();
  const glm::vec2 offset = screen.Offset();
  const SDL_Rect whole{static_cast<int>(offset.x), static_cast<int>(offset.y),
                       static_cast<int>(kReferenceWidth * scale + 0.5f),
                       static_cast<int>(kReferenceHeight * scale + 0.5f)};

  // SDL_RenderGeometry takes vertices in window pixels: convert the whole list once. Positions
  // are rounded to whole pixels: the software renderer draws an upright textured quad as a copy
  // of a truncated rectangle, and neighbouring slices would otherwise leave a pixel's gap.
  auto& vertices = _impl->Vertices;
  vertices.resize(list.Vertices().size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const DrawVertex& v = list.Vertices()[i];
    vertices[i] = {
        {std::round(v.Position.x * scale + offset.x), std::round(v.Position.y * scale + offset.y)},
        {v.R, v.G, v.B, v.A},
        {v.Uv.x, v.Uv.y}};
  }
  // SDL expects int indices, so this cast relies on the list's index type having the size of an
  // int.
  const auto* indices = reinterpret_cast<const int*>(list.Indices().data());
  int calls = 0;
  for (const DrawCommand& command : list.Commands()) {
    SDL_Rect clip = whole;
    if (command.Clip) {
      const glm::vec2 min = command.Clip->Min * scale + offset;
      const glm::vec2 size = command.Clip->Size * scale;
      SDL_Rect own{static_cast<int>(std::floor(min.x)), static_cast<int>(std::floor(min.y)),
                   static_cast<int>(std::ceil(size.x)), static_cast<int>(std::ceil(size.y))};
      // Cutting the command's own clip down to the screen keeps a clip that runs past the edge
      // from drawing on the margins.
      SDL_IntersectRect(&whole, &own, &clip);
    }
    SDL_RenderSetClipRect(sdl, &clip);
    ++calls;
    // A fill paints the whole reference screen within the clip and uses no vertices. Its alpha
    // counts, because blending was switched on when the renderer was made.
    if (command.Fill) {
      SDL_SetRenderDrawColor(sdl, Color::ToByte(command.Fill->R), Color::ToByte(command.Fill->G),
                             Color::ToByte(command.Fill->B), Color::ToByte(command.Fill->A));
      SDL_RenderFillRect(sdl, &whole);
      continue;
    }
    // Id 0 gives null, and SDL then paints the triangles in their vertex colours alone.
    SDL_Texture* texture =
        command.Texture < _impl->Textures.size() ? _impl->Textures[command.Texture] : nullptr;
    // False means that no triangle needed cutting and nothing was drawn, so the ordinary call
    // below still has to run.
    if (_impl->Software && texture && DrawInPieces(list, command, texture)) continue;
    SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices + command.FirstIndex, static_cast<int>(command.IndexCount));
  }
  SDL_RenderSetClipRect(sdl, nullptr);
  return calls;
}

// Draws a command with its costly triangles cut up and returns true, or returns false without
// drawing. Relies on Draw having just converted the vertices of this same list.
bool Renderer::DrawInPieces(const DrawList& list, const DrawCommand& command, void* sdlTexture) {
  auto* texture = static_cast<SDL_Texture*>(sdlTexture);
  int width = 0, height = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
  const glm::vec2 texels(width, height);
  const auto& vertices = _impl->Vertices;
  const auto& indices = list.Indices();
  const auto at = [&](std::uint32_t k) -> const SDL_Vertex& {
    return vertices[indices[command.FirstIndex + k]];
  };
  bool needed = false;
  // A first pass that only looks, so that ordinary commands skip the copying. Writing k + 2 <
  // IndexCount avoids an unsigned subtraction that would wrap at 0; six indices give k = 0 and 3.
  for (std::uint32_t k = 0; k + 2 < command.IndexCount && !needed; k += 3) {
    needed = NeedsPieces(at(k), at(k + 1), at(k + 2), texels);
  }
  if (!needed) return false;
  auto& pieces = _impl->Pieces;
  pieces.clear();
  for (std::uint32_t k = 0; k + 2 < command.IndexCount; k += 3) {
    // Upright halves stay whole and in order, so that they are still copied as rectangles.
    if (IsUpright(at(k), at(k + 1), at(k + 2))) {
      pieces.insert(pieces.end(), {at(k), at(k + 1), at(k + 2)});
    } else {
      AddPieces(pieces, at(k), at(k + 1), at(k + 2), texels, kMostSoftwareSplits);
    }
  }
  // Without indices SDL takes the vertices three at a time. A single call keeps the triangles in
  // their order, so overlapping ones still cover each other as before.
  SDL_RenderGeometry(_impl->Sdl, texture, pieces.data(), static_cast<int>(pieces.size()), nullptr,
                     0);
  return true;
}

void Renderer::Present() { SDL_RenderPresent(_impl->Sdl); }

// Reads back what has been drawn so far, so it belongs after Draw and before Present, which leaves
// the contents of the back buffer undefined.
bool Renderer::SavePng(const std::string& path) {
  const glm::ivec2 size = OutputSize();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    spdlog::error("Screenshot \"{}\" failed: {}", path, SDL_GetError());
    return false;
  }
  bool saved = SDL_RenderReadPixels(_impl->Sdl, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                    surface->pitch) == 0;
  // Written aside and renamed, so that a reader never sees half a picture.
  const std::string aside = path + ".part";
  // Skipped when reading the pixels failed, so no picture file is written from an unfilled
  // surface.
  saved = saved && IMG_SavePNG(surface, aside.c_str()) == 0;
  if (!saved) spdlog::error("Screenshot \"{}\" failed: {}", path, SDL_GetError());
  SDL_FreeSurface(surface);
  if (saved) {
    std::error_code error;
    // Both names are in the same folder, so the finished file takes its place in one step.
    std::filesystem::rename(aside, path, error);
    if (error) {
      spdlog::error("Screenshot \"{}\" failed: {}", path, error.message());
      // Clears away the side file. This reuses `error`, whose message has been logged by now.
      std::filesystem::remove(aside, error);
      return false;
    }
  }
  return saved;
}

}  // namespace engine

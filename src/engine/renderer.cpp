#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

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
}  // namespace

struct Renderer::Impl {
  SDL_Renderer* Sdl = nullptr;
  SDL_Surface* Target = nullptr;                // offscreen only
  std::vector<SDL_Texture*> Textures{nullptr};  // index 0: none
  std::unordered_map<std::string, TextureId> ByPath;
  std::unordered_map<std::string, TextureId> ByKey;
  std::set<std::string> Reported;
  std::vector<SDL_Vertex> Vertices;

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
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::ForWindow(void* window, std::string& error) {
  auto impl = std::make_unique<Impl>();
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  impl->Sdl =
      SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl->Sdl) impl->Sdl = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->Sdl) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(impl->Sdl, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(glm::ivec2 size) {
  auto impl = std::make_unique<Impl>();
  impl->Target = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
  if (!impl->Target)
    throw std::runtime_error(std::string("no offscreen picture: ") + SDL_GetError());
  impl->Sdl = SDL_CreateSoftwareRenderer(impl->Target);
  if (!impl->Sdl) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(impl->Sdl, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

TextureId Renderer::Texture(const std::string& path) {
  if (auto it = _impl->ByPath.find(path); it != _impl->ByPath.end()) return it->second;
  SDL_Texture* texture = IMG_LoadTexture(_impl->Sdl, path.c_str());
  TextureId id = 0;
  if (texture) {
    id = _impl->Add(texture);
  } else if (_impl->Reported.insert(path).second) {
    spdlog::debug("Picture \"{}\": {}", path, IMG_GetError());
    ReportMissingAsset("picture", path);
  }
  _impl->ByPath[path] = id;
  return id;
}

void Renderer::Release(const std::string& path) {
  auto it = _impl->ByPath.find(path);
  if (it == _impl->ByPath.end()) return;
  if (SDL_Texture*& texture = _impl->Textures[it->second]) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  _impl->ByPath.erase(it);
  _impl->Reported.erase(path);
}

TextureId Renderer::TextureFromPixels(const std::string& key, const void* rgba, int width,
                                      int height, bool changed) {
  auto it = _impl->ByKey.find(key);
  if (it != _impl->ByKey.end() && !changed) return it->second;
  SDL_Texture* texture = nullptr;
  TextureId id = 0;
  if (it != _impl->ByKey.end()) {
    id = it->second;
    texture = _impl->Textures[id];
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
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
      _impl->Textures[id] = texture;
    } else {
      id = _impl->Add(texture);
    }
    _impl->ByKey[key] = id;
  }
  SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
  return id;
}

glm::ivec2 Renderer::TextureSize(TextureId texture) const {
  if (texture == 0 || texture >= _impl->Textures.size() || !_impl->Textures[texture]) return {0, 0};
  int w = 0, h = 0;
  SDL_QueryTexture(_impl->Textures[texture], nullptr, nullptr, &w, &h);
  return {w, h};
}

glm::ivec2 Renderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_impl->Sdl, &w, &h);
  return {w, h};
}

void Renderer::BuildFrame(const SceneManager& scenes, DrawList& list) {
  list.Clear();
  for (const CameraView& view : CollectViews(scenes)) {
    if (auto clear = view.View->ClearColor()) list.AddFill(*clear);
    for (const ShownNode& shown : view.Nodes) {
      if (!shown.Drawn) continue;
      const float alpha = shown.Drawn->WorldAlpha();
      if (alpha <= 0) continue;
      list.SetClip(shown.Clip);
      if (shown.Clip && (shown.Clip->Size.x <= 0 || shown.Clip->Size.y <= 0)) continue;
      shown.Drawn->Emit(list, {.View = *view.View, .Alpha = alpha, .Textures = this});
    }
  }
  list.SetClip(std::nullopt);
}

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
  const auto* indices = reinterpret_cast<const int*>(list.Indices().data());
  int calls = 0;
  for (const DrawCommand& command : list.Commands()) {
    SDL_Rect clip = whole;
    if (command.Clip) {
      const glm::vec2 min = command.Clip->Min * scale + offset;
      const glm::vec2 size = command.Clip->Size * scale;
      SDL_Rect own{static_cast<int>(std::floor(min.x)), static_cast<int>(std::floor(min.y)),
                   static_cast<int>(std::ceil(size.x)), static_cast<int>(std::ceil(size.y))};
      SDL_IntersectRect(&whole, &own, &clip);
    }
    SDL_RenderSetClipRect(sdl, &clip);
    ++calls;
    if (command.Fill) {
      SDL_SetRenderDrawColor(sdl, Color::ToByte(command.Fill->R), Color::ToByte(command.Fill->G),
                             Color::ToByte(command.Fill->B), Color::ToByte(command.Fill->A));
      SDL_RenderFillRect(sdl, &whole);
      continue;
    }
    SDL_Texture* texture =
        command.Texture < _impl->Textures.size() ? _impl->Textures[command.Texture] : nullptr;
    SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices + command.FirstIndex, static_cast<int>(command.IndexCount));
  }
  SDL_RenderSetClipRect(sdl, nullptr);
  return calls;
}

void Renderer::Present() { SDL_RenderPresent(_impl->Sdl); }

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
  saved = saved && IMG_SavePNG(surface, aside.c_str()) == 0;
  if (!saved) spdlog::error("Screenshot \"{}\" failed: {}", path, SDL_GetError());
  SDL_FreeSurface(surface);
  if (saved) {
    std::error_code error;
    std::filesystem::rename(aside, path, error);
    if (error) {
      spdlog::error("Screenshot \"{}\" failed: {}", path, error.message());
      std::filesystem::remove(aside, error);
      return false;
    }
  }
  return saved;
}

}  // namespace engine

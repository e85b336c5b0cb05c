#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/draw_list.h"
#include "engine/screen.h"
#include "engine/visual.h"

namespace engine {

class SceneManager;

/// Draws frames through SDL, into a window or into an offscreen picture. It owns the textures:
/// an image file becomes one texture the first time it is asked for.
class Renderer : public TextureSource {
 public:
  /// A renderer for an SDL window (an SDL_Window*); null, with `error` set, when none can be made.
  static std::unique_ptr<Renderer> ForWindow(void* window, std::string& error);
  /// A software renderer drawing into a picture of `size` pixels; it needs no display.
  static std::unique_ptr<Renderer> Offscreen(glm::ivec2 size);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  TextureId Texture(const std::string& path) override;
  TextureId TextureFromPixels(const std::string& key, const void* rgba, int width, int height,
                              bool changed) override;
  /// Frees the texture of an image file; it is loaded again when next asked for.
  void Release(const std::string& path);
  /// The screens changed (a level left for the map, say): frees the textures of the image files
  /// that neither the screens just left nor those before them drew. The next screens are
  /// likeliest to draw again what the last two did (the map's and a level's art); the art of a
  /// screen met once in a while (the loading screen, a comic, a past level's background) would
  /// otherwise stay for the rest of the game.
  void ScreensChanged();
  /// The size of a texture in pixels; (0, 0) for none.
  glm::ivec2 TextureSize(TextureId texture) const;
  /// The bytes of pixels that all its textures hold.
  std::size_t TextureBytes() const;

  /// The size of what is drawn, in pixels.
  glm::ivec2 OutputSize() const;

  /// Builds the frame's draw list from every camera's view of the loaded scenes; with
  /// `hitTargets`, also lists the nodes that take pointer input in it (each once, sorted).
  void BuildFrame(const SceneManager& scenes, DrawList& list,
                  std::vector<const Node*>* hitTargets = nullptr);
  /// Clears to the letterbox colour and draws the list scaled to the screen. Returns the number
  /// of draw calls made.
  int Draw(const DrawList& list, const Screen& screen);
  void Present();

  /// Writes what has been drawn (before Present) to a PNG file; false, logged, on failure.
  bool SavePng(const std::string& path);

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  /// With the software renderer: draws the command's triangles with the large rotated ones in
  /// pieces (an SDL_Texture* texture); false, drawing nothing, when none needs it.
  bool DrawInPieces(const DrawList& list, const DrawCommand& command, void* texture);
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {

/// A texture known to the renderer; 0 is none (plain colour).
using TextureId = uint32_t;

struct DrawVertex {
  glm::vec2 Position;  // reference pixels
  uint8_t R, G, B, A;
  glm::vec2 Uv;
};

/// One draw call: a run of triangles with one texture and one clip rectangle.
struct DrawCommand {
  TextureId Texture = 0;
  std::optional<Rect> Clip;  // reference pixels
  uint32_t FirstIndex = 0;
  uint32_t IndexCount = 0;
  /// Filled with this colour before the triangles (a camera's clear); IndexCount is then 0.
  std::optional<Color> Fill;
};

/// The triangles of one frame, in drawing order. Consecutive triangles that share a texture and
/// a clip rectangle join one command, so that a screen of one atlas costs one draw call.
class DrawList {
 public:
  void SetClip(std::optional<Rect> clip) { _clip = clip; }
  /// A quad from its four corners (left-top, right-top, right-bottom, left-bottom).
  void AddQuad(TextureId texture, const std::array<glm::vec2, 4>& corners,
               const std::array<glm::vec2, 4>& uvs, const std::array<Color, 4>& colors);
  /// Triangles over `vertices` by `indices` (into `vertices`).
  void AddTriangles(TextureId texture, std::span<const DrawVertex> vertices,
                    std::span<const uint32_t> indices);
  /// Fills the whole screen with a colour.
  void AddFill(Color color);
  void Clear();

  const std::vector<DrawVertex>& Vertices() const { return _vertices; }
  const std::vector<uint32_t>& Indices() const { return _indices; }
  const std::vector<DrawCommand>& Commands() const { return _commands; }
  /// How many draw calls the list costs.
  int DrawCalls() const { return static_cast<int>(_commands.size()); }

  static DrawVertex Vertex(glm::vec2 position, const Color& color, glm::vec2 uv);

 private:
  DrawCommand& CommandFor(TextureId texture);

  std::vector<DrawVertex> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<DrawCommand> _commands;
  std::optional<Rect> _clip;
};

}  // namespace engine

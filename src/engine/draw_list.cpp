/*
 * Collects geometry into shared vertex and index arrays, cut into commands that each cover one run
 * of indices. Consecutive additions with the same texture and clip join one command, and a change
 * of either starts another. Nothing is reordered, so later geometry stays behind earlier geometry
 * in the arrays.
 */
#include "engine/draw_list.h"

namespace engine {
namespace {
bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->Min == b->Min && a->Size == b->Size);
}
}  // namespace

DrawVertex DrawList::Vertex(glm::vec2 position, const Color& color, glm::vec2 uv) {
  return {position,
          Color::ToByte(color.R),
          Color::ToByte(color.G),
          Color::ToByte(color.B),
          Color::ToByte(color.A),
          uv};
}

DrawCommand& DrawList::CommandFor(TextureId texture) {
  // Only the last command can grow, since its indices end the array: quads with textures 1, 1, 2,
  // 1 give three commands of 12, 6 and 6 indices.
  if (_commands.empty() || _commands.back().Fill || _commands.back().Texture != texture ||
      !SameClip(_commands.back().Clip, _clip)) {
    _commands.push_back({.Texture = texture,
                         .Clip = _clip,
                         .FirstIndex = static_cast<uint32_t>(_indices.size()),
                         .IndexCount = 0});
  }
  return _commands.back();
}

void DrawList::AddQuad(TextureId texture, const std::array<glm::vec2, 4>& corners,
                       const std::array<glm::vec2, 4>& uvs, const std::array<Color, 4>& colors) {
  DrawCommand& command = CommandFor(texture);
  const auto base = static_cast<uint32_t>(_vertices.size());
  for (int i = 0; i < 4; ++i) _vertices.push_back(Vertex(corners[i], colors[i], uvs[i]));
  for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) _indices.push_back(base + index);
  command.IndexCount += 6;
}

void DrawList::AddTriangles(TextureId texture, std::span<const DrawVertex> vertices,
                            std::span<const uint32_t> indices) {
  // Returns before CommandFor, which could otherwise add a command with no indices.
  if (indices.empty()) return;
  DrawCommand& command = CommandFor(texture);
  const auto base = static_cast<uint32_t>(_vertices.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  // Incoming indices count from the caller's first vertex: with 8 vertices already stored, index 2
  // becomes 10.
  for (uint32_t index : indices) _indices.push_back(base + index);
  command.IndexCount += static_cast<uint32_t>(indices.size());
}

// Carries no clip, whatever the current one is, and ends the batch, as CommandFor does not extend
// a fill command.
void DrawList::AddFill(Color color) {
  _commands.push_back({.Texture = 0,
                       .Clip = std::nullopt,
                       .FirstIndex = static_cast<uint32_t>(_indices.size()),
                       .IndexCount = 0,
                       .Fill = color});
}

void DrawList::Clear() {
  _vertices.clear();
  _indices.clear();
  _commands.clear();
  _clip.reset();
}

}  // namespace engine

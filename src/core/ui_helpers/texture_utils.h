#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/node.h"

namespace core {

/// A picture in memory: RGBA bytes, rows from the top.
struct Texture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;
};

/// A rectangle of a texture, in its pixels.
struct TextureSprite {
  std::shared_ptr<const Texture> Source;
  engine::Rect Pixels;
};

struct TextureUtils {
  /// The sprite's texture itself when the sprite spans its full width, else a new texture of the
  /// sprite's size with a copy of its pixels. Throws std::out_of_range for a rectangle that does
  /// not lie within the texture, and std::invalid_argument without one.
  static std::shared_ptr<const Texture> TextureFromSprite(const TextureSprite& sprite);
};

}  // namespace core

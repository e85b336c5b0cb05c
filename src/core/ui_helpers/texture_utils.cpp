/*
 * Cuts a sprite's rectangle out of its texture: rounds it to whole pixels, checks it against the
 * texture and its buffer, then shares the source or copies row by row.
 */
#include "core/ui_helpers/texture_utils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace core {

std::shared_ptr<const Texture> TextureUtils::TextureFromSprite(const TextureSprite& sprite) {
  const Texture* source = sprite.Source.get();
  if (!source) throw std::invalid_argument("a sprite without a texture");
  const int left = static_cast<int>(std::lround(sprite.Pixels.Min.x));
  const int top = static_cast<int>(std::lround(sprite.Pixels.Min.y));
  const int width = static_cast<int>(std::lround(sprite.Pixels.Size.x));
  const int height = static_cast<int>(std::lround(sprite.Pixels.Size.y));
  // The buffer must hold at least 4 bytes for each pixel, or the copy below could read past its
  // end.
  if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > source->Width ||
      top + height > source->Height ||
      source->Rgba.size() < static_cast<std::size_t>(source->Width) * source->Height * 4) {
    throw std::out_of_range("the sprite's rectangle lies outside its texture");
  }
  if (width == source->Width) return sprite.Source;

  auto copy = std::make_shared<Texture>();
  copy->Width = width;
  copy->Height = height;
  copy->Rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    // Byte offset of the row's first pixel: in a texture 10 wide, with left 2 and top 3, row 1
    // starts at ((3 + 1) * 10 + 2) * 4 = 168. The cast comes before the multiplication so that
    // large textures do not overflow int.
    const auto from =
        source->Rgba.begin() + (static_cast<std::ptrdiff_t>(top + row) * source->Width + left) * 4;
    std::copy(from, from + static_cast<std::ptrdiff_t>(width) * 4,
              copy->Rgba.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
  }
  return copy;
}

}  // namespace core

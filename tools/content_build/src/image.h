#pragma once
// A premultiplied RGBA raster (a cairo image surface) with the few operations the build needs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// cairo's own name for its surface, so that this header needs no cairo.h.
typedef struct _cairo_surface cairo_surface_t;  // NOLINT(bugprone-reserved-identifier)

namespace content {

class Image {
 public:
  Image() = default;
  Image(int width, int height);  // transparent

  int Width() const { return _width; }
  int Height() const { return _height; }
  bool Empty() const { return _width == 0 || _height == 0; }
  cairo_surface_t* Surface() const { return _surface.get(); }

  /// A digest of the pixels, equal for equal images.
  std::uint64_t PixelHash() const;
  bool SamePixels(const Image& other) const;

  struct Box {
    int X = 0, Y = 0, W = 0, H = 0;
  };
  /// The smallest box that holds every pixel with coverage; empty when there is none.
  Box OpaqueBox() const;
  Image Cropped(const Box& box) const;

  /// Copies `source` into this image with its top-left corner at (x, y).
  void Blit(const Image& source, int x, int y);
  void WritePng(const std::filesystem::path& path) const;  // written aside, then renamed

 private:
  int _width = 0;
  int _height = 0;
  std::shared_ptr<cairo_surface_t> _surface;
};

}  // namespace content

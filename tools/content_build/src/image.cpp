/*
 * Wraps a cairo ARGB32 surface: pixels are read directly for hashing, comparing and finding the
 * covered box, and copied through cairo for cropping and blitting. An empty image has no surface,
 * so the methods either loop zero times, return early or throw before touching it.
 */
#include "image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "files.h"

namespace content {

Image::Image(int width, int height) : _width(width), _height(height) {
  // A size of zero or less gives an empty image instead of an error, which Cropped relies on for
  // an empty box.
  if (width <= 0 || height <= 0) {
    _width = _height = 0;
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw std::runtime_error("cannot allocate an image of " + std::to_string(width) + " x " +
                             std::to_string(height));
  }
  // Copies of an Image share this surface, so a Blit into one shows in the others.
  _surface.reset(surface, cairo_surface_destroy);
}

namespace {

// Pending drawing must be flushed before the bytes are read. Rows are `stride` bytes apart, which
// may be more than width * 4.
const unsigned char* Row(cairo_surface_t* surface, int y) {
  cairo_surface_flush(surface);
  return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
}

}  // namespace

std::uint64_t Image::PixelHash() const {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (int y = 0; y < _height; ++y) {
    const unsigned char* row = Row(Surface(), y);
    // Stops at the pixels' own bytes; any padding up to the stride stays out of the hash.
    for (int i = 0; i < _width * 4; ++i) {
      hash = (hash ^ row[i]) * 1099511628211ull;
    }
  }
  // Mixing in the size tells apart images with the same byte run, such as fully transparent ones
  // of 2 x 8 and 4 x 4.
  return hash ^ (static_cast<std::uint64_t>(_width) << 32 | static_cast<std::uint32_t>(_height));
}

bool Image::SamePixels(const Image& other) const {
  if (_width != other._width || _height != other._height) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
  for (int y = 0; y < _height; ++y) {
    if (std::memcmp(Row(Surface(), y), Row(other.Surface(), y), rowBytes) != 0) return false;
  }
  return true;
}

Image::Box Image::OpaqueBox() const {
  int x0 = _width, y0 = _height, x1 = -1, y1 = -1;
  for (int y = 0; y < _height; ++y) {
    const unsigned char* row = Row(Surface(), y);
    for (int x = 0; x < _width; ++x) {
      // Byte 3 of a pixel is its alpha on little-endian machines, as cairo stores ARGB32 as native
      // 32-bit words.
      if (row[x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return Box{};
  // Both corners are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
  return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::Cropped(const Box& box) const {
  Image out(box.W, box.H);
  if (out.Empty()) return out;
  cairo_t* cr = cairo_create(out.Surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, Surface(), -box.X, -box.Y);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

void Image::Blit(const Image& source, int x, int y) {
  if (source.Empty()) return;
  cairo_t* cr = cairo_create(Surface());
  // SOURCE replaces the pixels under the picture, alpha included, instead of blending. The
  // rectangle below is needed because painting the whole surface this way would clear everything
  // outside `source`.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source.Surface(), x, y);
  cairo_rectangle(cr, x, y, source.Width(), source.Height());
  cairo_fill(cr);
  cairo_destroy(cr);
}

void Image::WritePng(const std::filesystem::path& path) const {
  if (Empty()) throw std::runtime_error("cannot write an empty image to " + path.string());
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temporary = path;
  temporary += ".part";
  cairo_surface_flush(Surface());
  if (cairo_surface_write_to_png(Surface(), temporary.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + temporary.string());
  }
  ReplaceFile(temporary, path);
}

}  // namespace content

/*
 * Turns an image's settings into textured triangles in two stages. BuildMesh works in a unit
 * square with y pointing down and pairs each point with a position in the sprite's own pixels.
 * Emit then applies the gradient, the mirroring, the node's rectangle and the sprite's texture
 * coordinates, and hands the result to the draw list. The mesh is built afresh on each Emit, so a
 * changed setting shows the next time the image is drawn.
 */
#include "engine/draw/image.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/camera.h"

namespace engine {
namespace {

// An empty or inverted rectangle adds nothing, so callers can pass zero-width slices unchecked.
// Points and Pixels grow together, so that one index serves both.
void AddQuad(Image::Mesh& mesh, glm::vec2 min, glm::vec2 max, glm::vec2 pixelMin,
             glm::vec2 pixelMax) {
  if (max.x <= min.x || max.y <= min.y) return;
  const auto base = static_cast<uint32_t>(mesh.Points.size());
  mesh.Points.insert(mesh.Points.end(), {min, {max.x, min.y}, max, {min.x, max.y}});
  mesh.Pixels.insert(mesh.Pixels.end(),
                     {pixelMin, {pixelMax.x, pixelMin.y}, pixelMax, {pixelMin.x, pixelMax.y}});
  for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.Indices.push_back(base + index);
}

/// The direction of a clock hand at `degrees` clockwise from twelve, y pointing down.
glm::vec2 Hand(float degrees) {
  const float radians = glm::radians(degrees);
  return {std::sin(radians), -std::cos(radians)};
}

/// Where a hand from the centre meets the edge of the unit square.
glm::vec2 EdgePoint(float degrees) {
  const glm::vec2 hand = Hand(degrees);
  // Dividing by the larger component puts that coordinate on the square's side: at 45 degrees the
  // hand is about (0.707, -0.707), reach is 0.707 and the result is the corner (1, 0).
  const float reach = 0.5f / std::max(std::abs(hand.x), std::abs(hand.y));
  return glm::vec2(0.5f, 0.5f) + hand * reach;
}

}  // namespace

Image::Image(std::string name) : Cloneable(std::move(name)) {}

void Image::SetSprite(std::string_view path) {
  SpriteLibrary* library = SpriteLibrary::Current();
  _sprite = library ? library->Find(path) : nullptr;
}

void Image::SetFill(FillMethod method, FillOrigin origin, bool clockwise) {
  _fillMethod = method;
  _fillOrigin = origin;
  _fillClockwise = clockwise;
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetGradient(Color start, Color end, bool vertical) {
  _gradient = Gradient{start, end, vertical};
}

Image::Mesh Image::BuildMesh() const {
  Mesh mesh;
  const glm::vec2 frame = _sprite ? _sprite->Size() : glm::vec2(1, 1);
  switch (_type) {
    case Type::Simple:
      AddQuad(mesh, {0, 0}, {1, 1}, {0, 0}, frame);
      break;
    case Type::Sliced: {
      const glm::vec4 border = _sprite ? _sprite->Slice : glm::vec4(0);
      // The lower limit keeps the divisions below finite when the rectangle has no width or
      // height.
      const glm::vec2 size = glm::max(Size(), glm::vec2(1e-6f));
      // Borders in fractions of the rectangle, shrunk together when they would overlap.
      glm::vec4 fraction = border / _slicePixelsPerUnit / glm::vec4(size, size);
      // With borders of 20 units on both sides of a rectangle 30 wide, each fraction is 0.667 and
      // across is 1.333, so both become 0.5 and the middle column closes up. The pixel borders
      // stay whole, so the corners are squeezed, not cropped.
      const float across = fraction.x + fraction.z;
      const float down = fraction.y + fraction.w;
      if (across > 1) fraction.x /= across, fraction.z /= across;
      if (down > 1) fraction.y /= down, fraction.w /= down;
      const float xs[] = {0, fraction.x, 1 - fraction.z, 1};
      const float ys[] = {0, fraction.y, 1 - fraction.w, 1};
      const float pxs[] = {0, border.x, frame.x - border.z, frame.x};
      const float pys[] = {0, border.y, frame.y - border.w, frame.y};
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
          AddQuad(mesh, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]},
                  {pxs[column], pys[row]}, {pxs[column + 1], pys[row + 1]});
        }
      }
      break;
    }
    case Type::Filled: {
      const float amount = _fillAmount;
      if (amount <= 0) break;
      if (_fillMethod == FillMethod::Horizontal) {
        const bool fromRight = _fillOrigin == FillOrigin::Right;
        // An amount of 0.25 from the right covers x 0.75 to 1 and the same share of the frame's
        // pixels, so the picture is uncovered, not stretched.
        const float from = fromRight ? 1 - amount : 0;
        const float to = fromRight ? 1 : amount;
        AddQuad(mesh, {from, 0}, {to, 1}, {from * frame.x, 0}, {to * frame.x, frame.y});
      } else if (_fillMethod == FillMethod::Vertical) {
        const bool fromTop = _fillOrigin == FillOrigin::Top;
        const float from = fromTop ? 0 : 1 - amount;
        const float to = fromTop ? amount : 1;
        AddQuad(mesh, {0, from}, {1, to}, {0, from * frame.y}, {frame.x, to * frame.y});
      } else if (amount >= 1) {
        AddQuad(mesh, {0, 0}, {1, 1}, {0, 0}, frame);
      } else {
        AddRadial(mesh, frame);
      }
      break;
    }
  }
  return mesh;
}

// Fans triangles out from the centre for a fill strictly between 0 and 1; BuildMesh handles both
// ends itself. A counterclockwise fill makes the origin the last angle instead of the first, so
// angles still ascend and the winding stays the same.
void Image::AddRadial(Mesh& mesh, glm::vec2 frame) const {
  float start = 0;
  switch (_fillOrigin) {
    case FillOrigin::Top:
      start = 0;
      break;
    case FillOrigin::Right:
      start = 90;
      break;
    case FillOrigin::Bottom:
      start = 180;
      break;
    case FillOrigin::Left:
      start = 270;
      break;
  }
  float from = start;
  float to = start + _fillAmount * 360;
  if (!_fillClockwise) {
    from = start - _fillAmount * 360;
    to = start;
  }
  // Between two corners the edge is straight, so one triangle per stretch is exact.
  std::vector<float> angles{from};
  // Corners lie at 45 degrees plus multiples of 90, and the loop starts at or before the first
  // edge. For a clockwise quarter from the top, from is 0 and to is 90: -45 is skipped, 45 is kept
  // and 135 ends the loop, giving two triangles.
  for (float corner = std::floor((from - 45) / 90) * 90 + 45; corner < to; corner += 90) {
    if (corner > from) angles.push_back(corner);
  }
  angles.push_back(to);
  const auto centre = static_cast<uint32_t>(mesh.Points.size());
  mesh.Points.push_back({0.5f, 0.5f});
  mesh.Pixels.push_back(frame * 0.5f);
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const glm::vec2 point = EdgePoint(angles[i]);
    mesh.Points.push_back(point);
    mesh.Pixels.push_back(point * frame);
    if (i > 0) {
      const auto index = static_cast<uint32_t>(mesh.Points.size() - 1);
      mesh.Indices.insert(mesh.Indices.end(), {centre, index - 1, index});
    }
  }
}

void Image::Emit(DrawList& list, const DrawContext& context) const {
  const glm::vec2 size = Size();
  if (size.x <= 0 || size.y <= 0) return;
  TextureId texture = 0;
  // A sprite whose texture is unavailable draws nothing, while an image without a sprite goes on
  // with texture 0.
  if (_sprite) {
    if (!context.Textures) return;
    texture = context.Textures->Texture(_sprite->ImagePath);
    if (!texture) return;
  }
  const Mesh mesh = BuildMesh();
  if (mesh.Indices.empty()) return;

  const Rect rect = LocalRect();
  const bool yUp = context.View.IsYUp();
  const Color tint = DrawColor(context);
  std::vector<DrawVertex> vertices;
  vertices.reserve(mesh.Points.size());
  for (std::size_t i = 0; i < mesh.Points.size(); ++i) {
    glm::vec2 point = mesh.Points[i];
    Color color = tint;
    // The gradient reads the point before mirroring, so it flips along with the picture.
    if (_gradient) {
      color =
          tint * Lerp(_gradient->Start, _gradient->End, _gradient->Vertical ? point.y : point.x);
    }
    if (_flipX) point.x = 1 - point.x;
    if (_flipY) point.y = 1 - point.y;
    // Picture space runs down the screen; in a world with y up its top is the rectangle's max.
    const glm::vec2 local(rect.Min.x + point.x * size.x,
                          yUp ? rect.Max().y - point.y * size.y : rect.Min.y + point.y * size.y);
    const glm::vec2 uv = _sprite ? _sprite->Uv(mesh.Pixels[i]) : glm::vec2(0, 0);
    vertices.push_back(DrawList::Vertex(ToScreen(context, local), color, uv));
  }
  list.AddTriangles(texture, vertices, mesh.Indices);
}

}  // namespace engine

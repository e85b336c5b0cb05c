#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/draw/sprites.h"
#include "engine/visual.h"

namespace engine {

/// A picture filling the node's rectangle: a sprite from an atlas (or a plain colour without
/// one), drawn whole, 9-sliced, or filled part way (a bar, a radial timer), with a tint, an
/// optional gradient, and mirroring.
class Image : public Cloneable<Image, Visual> {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// Where a fill starts. Horizontal: Left or Right; vertical: Bottom or Top; radial: any.
  enum class FillOrigin { Bottom, Right, Top, Left };

  explicit Image(std::string name = "Image");

  /// The sprite at `path` in the current sprite library (reported once when missing; the image
  /// then draws nothing).
  void SetSprite(std::string_view path);
  void SetSprite(const SpriteFrame* frame) { _sprite = frame; }
  const SpriteFrame* Sprite() const { return _sprite; }

  void SetType(Type type) { _type = type; }
  /// Sprite pixels per local unit for the slice borders (1 on a screen).
  void SetSlicePixelsPerUnit(float pixelsPerUnit) { _slicePixelsPerUnit = pixelsPerUnit; }

  void SetFill(FillMethod method, FillOrigin origin, bool clockwise = true);
  float FillAmount() const { return _fillAmount; }
  /// The part shown, 0 to 1; only for the Filled type.
  void SetFillAmount(float amount);

  void SetFlip(bool x, bool y) {
    _flipX = x;
    _flipY = y;
  }
  /// Colours the picture from `start` to `end`: top to bottom (vertical) or left to right. The
  /// gradient multiplies the tint.
  void SetGradient(Color start, Color end, bool vertical = true);

  /// The triangles in picture space: x from left to right and y from top to bottom of the
  /// rectangle, both 0 to 1; texture coordinates in the sprite's own pixels.
  struct Mesh {
    std::vector<glm::vec2> Points;
    std::vector<glm::vec2> Pixels;
    std::vector<uint32_t> Indices;
  };
  Mesh BuildMesh() const;

  void Emit(DrawList& list, const DrawContext& context) const override;

 private:
  void AddRadial(Mesh& mesh, glm::vec2 frameSize) const;

  const SpriteFrame* _sprite = nullptr;
  Type _type = Type::Simple;
  float _slicePixelsPerUnit = 1;
  FillMethod _fillMethod = FillMethod::Horizontal;
  FillOrigin _fillOrigin = FillOrigin::Left;
  bool _fillClockwise = true;
  float _fillAmount = 1;
  bool _flipX = false;
  bool _flipY = false;
  struct Gradient {
    Color Start;
    Color End;
    bool Vertical;
  };
  std::optional<Gradient> _gradient;
};

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "engine/node.h"

namespace engine {

class Camera;

/// The named sorting layers, back to front. A name that is not in the list is reported once and
/// drawn on "Default".
namespace sorting_layers {
/// Replaces the list; "Default" is added at the front when missing.
void Set(std::vector<std::string> names);
const std::vector<std::string>& Names();
int IndexOf(std::string_view name);
}  // namespace sorting_layers

/// Turns image paths into textures of the renderer. Without a window there is none and nothing
/// is drawn.
class TextureSource {
 public:
  virtual ~TextureSource() = default;
  /// The texture of the image file at `path` (loaded on first use), or 0 when it cannot be read.
  virtual TextureId Texture(const std::string& path) = 0;
  /// The texture made from a picture held in memory, by a key of the caller's (text glyph pages).
  virtual TextureId TextureFromPixels(const std::string& key, const void* rgba, int width,
                                      int height, bool changed) = 0;
};

/// What a visual needs to emit its triangles.
struct DrawContext {
  const Camera& View;
  /// The product of the alphas of the visual and its parents.
  float Alpha = 1;
  TextureSource* Textures = nullptr;
};

/// Something that draws: a picture, a gradient, a text. It has a colour (its tint) and either a
/// sorting of its own or the sorting of the subtree it is in.
class Visual : public Node {
 public:
  using Node::Node;

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  /// Hides the drawing without switching the node off (it keeps updating).
  bool IsShown() const { return _shown; }
  void SetShown(bool shown) { _shown = shown; }

  /// Draws on `layer` at `order` (a board sprite), instead of in tree order within the sorting of
  /// its subtree (a picture of a screen).
  void SetSorting(std::string layer, int order);
  bool HasOwnSorting() const { return _ownSorting; }
  const std::string& SortingLayer() const { return _sortingLayer; }
  int SortingOrder() const { return _sortingOrder; }

  /// How a sprite mask (SpriteMask) limits this visual: as its subtree's MaskScope says, or to
  /// where a mask is (nothing of it shows without one).
  enum class MaskInteraction { None, VisibleInsideMask };
  MaskInteraction GetMaskInteraction() const { return _maskInteraction; }
  void SetMaskInteraction(MaskInteraction interaction) { _maskInteraction = interaction; }

  /// Adds this visual's triangles, in reference pixels, to `list`.
  virtual void Emit(DrawList& list, const DrawContext& context) const = 0;

 protected:
  Visual(const Visual&) = default;
  /// A point of this node's local space on the reference screen, seen through `view`.
  glm::vec2 ToScreen(const DrawContext& context, glm::vec2 local) const;
  /// The colour to draw with: the tint with the group alpha applied.
  Color DrawColor(const DrawContext& context) const {
    return _color.WithAlpha(_color.A * context.Alpha);
  }

 private:
  Color _color = Color::White();
  bool _shown = true;
  bool _ownSorting = false;
  std::string _sortingLayer = "Default";
  int _sortingOrder = 0;
  MaskInteraction _maskInteraction = MaskInteraction::None;
};

/// A mask for visuals that ask to be seen only inside one (a board's field): they are drawn only
/// within the screen bounds of this node's rectangle, or of all enabled masks together. The mask
/// itself draws nothing. (The drawing has no stencil, so the mask's shape is its rectangle.)
class SpriteMask : public Node {
 public:
  explicit SpriteMask(std::string name = "SpriteMask");
  SpriteMask(const SpriteMask&) = default;
  ~SpriteMask() override;

  /// Every enabled mask, in order of enabling.
  static const std::vector<SpriteMask*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  std::unique_ptr<Node> CloneThis() const override;
};

}  // namespace engine

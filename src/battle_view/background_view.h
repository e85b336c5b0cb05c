#pragma once

#include <optional>
#include <string>

#include "engine/node.h"
#include "level/model/view.h"

namespace engine {
class Image;
class SpriteMask;
}  // namespace engine

namespace battle_view {

/// The picture behind the board, as the battle's start sees it.
class IBackgroundView {
 public:
  virtual ~IBackgroundView() = default;
  /// Sizes it to a field of that many columns and rows.
  virtual void Init(int width, int height) = 0;
  /// The extra layer of the tutorial level.
  virtual void LoadAdditionalBackground() = 0;
  virtual void UnSubscribe() = 0;
};

/// The level's background: the scenery, the top of the HUD, and the field behind the cells,
/// stretched from the board's default 7 x 9 cells to the level's size.
class BackgroundView : public engine::Node, public level::IView, public IBackgroundView {
 public:
  static constexpr int kAlphaTopHudOrder = 50;
  /// The atlas that renderers without a picture of their own take theirs from.
  static constexpr const char* kAtlas = "ActionPhaseBack";

  explicit BackgroundView(std::string name = "Background");

  void Init(int width, int height) override;
  void LoadAdditionalBackground() override;
  void UnSubscribe() override { _spriteAtlas.reset(); }

  engine::Image* BackSpriteRenderer = nullptr;
  engine::Image* TopSpriteRenderer = nullptr;
  engine::Image* MultiScreenSign = nullptr;
  engine::Image* ResizableField = nullptr;
  engine::SpriteMask* ResizableFieldMask = nullptr;
  engine::Image* AlphaTopHudSpriteRenderer = nullptr;
  /// The pictures the template gives each renderer; empty ones come from the atlas.
  std::string BackSprite, TopSprite, FieldSprite, AlphaTopHudSprite;

 private:
  /// The atlas's picture of that name, or empty when the atlas has none (reported once).
  std::string FromAtlas(const std::string& name);

  /// The atlas once it was asked for; forgotten by UnSubscribe.
  std::optional<std::string> _spriteAtlas;
  engine::Node* _additionalArt = nullptr;
};

}  // namespace battle_view

#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle_view/base_view.h"
#include "battle_view/effect_view_controller.h"
#include "engine/color.h"
#include "engine/task.h"

namespace engine {
class Image;
}

namespace level {
class Tile;
}

namespace battle_view {

/// Open sides of a wall, gap or belt piece: Left 1, Right 2, Up 4, Down 8.
namespace sides {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kUp = 4;
inline constexpr int kDown = 8;
}  // namespace sides

/// Sixteen pictures of a piece that joins its neighbours, by the sum of its open sides: closed,
/// openLeft, openRight, openLeftRight, openUp, openUpLeft, openUpRight, closedDown, openDown,
/// openDownLeft, openDownRight, closedUp, openUpDown, closedRight, closedLeft, open.
struct DependentBackground {
  std::array<std::string, 16> Sprites;
  /// The picture for those open sides; `closed` for any other value.
  const std::string& GetSprite(int openSides) const;
};

/// The floor of one tile of the grid. Tiles live for the whole level and are not pooled; they carry
/// their zone views and report taps on the floor like unit views.
class TileView : public engine::Node, public virtual IView, public IEffectable {
 public:
  explicit TileView(std::string name = "SimpleTile");

  level::GridCell MapIndex() const override { return _mapIndex; }
  void SetMapIndex(level::GridCell index) override { _mapIndex = index; }
  engine::Node& Transform() override { return *this; }
  const std::string& Name() const override { return engine::Node::Name(); }
  void SetName(std::string name) override { engine::Node::SetName(std::move(name)); }
  glm::vec3 WorldPosition() const override { return engine::Node::WorldPosition(); }
  /// A tile keeps the depth it is given.
  void SetPosition(glm::vec3 target) override { engine::Node::SetWorldPosition(target); }
  void SetRenderState(bool isActive) override;
  void SetViewActive(bool isActive) override { SetActive(isActive); }
  void SetParent(engine::Node& parent) override { engine::Node::SetParent(parent, true); }
  /// Shows one of the floor variants, drawn for the looks, and, when `data` is TileNeighbours
  /// and the tile's units fall another way than up the screen, the mark of that way. The floor
  /// pictures show no direction, and a player should see before a move which way such a tile
  /// refills.
  void Initialize(const std::any& data) override;
  /// The sprite that marks the way a tile's units fall; empty for the default, up the screen.
  static std::string FallMark(level::GridCell gravity);
  /// The fall mark shown, or empty.
  const std::string& ShownFallMark() const { return _fallMark; }

  IOverlayView* GetOrCreateOverlay(std::string_view templatePath) override {
    return _effectControll.GetOrCreateOverlayView(templatePath);
  }
  level::IView* GetOverlayView(std::string_view name) override {
    return _effectControll.GetOverlayView(name);
  }
  bool RemoveOverlay(std::string_view name) override { return _effectControll.RemoveOverlay(name); }

  /// Floor variants: sprite paths, and the plain colours that stand in while they are missing.
  std::vector<std::string> Sprites;
  std::vector<engine::Color> Placeholders;
  engine::Image* Renderer() const { return _spriteRenderer; }

 protected:
  /// Shows the sprite at `index` of Sprites, or its stand-in colour.
  void ShowVariant(std::size_t index);
  void ShowSprite(const std::string& path, engine::Color placeholder);

  bool OnPointerClick(const engine::PointerEvent& event) override;
  bool OnPointerEnter(const engine::PointerEvent& event) override;
  bool OnPointerDown(const engine::PointerEvent& event) override;
  bool OnPointerUp(const engine::PointerEvent& event) override;

  engine::Image* _spriteRenderer = nullptr;

 private:
  void ShowFallMark(const std::any& data);

  EffectViewController _effectControll;
  level::GridCell _mapIndex;
  engine::Image* _fallRenderer = nullptr;
  std::string _fallMark;
};

/// The tile and its neighbours as the floor set-up hands them over: the tile, then the upper,
/// left, lower and right neighbour (null where there is none).
using TileNeighbours = std::vector<const level::Tile*>;

/// A hole: joins only the gaps above and below it. Its depth is x / 10 + y.
class GapView : public TileView {
 public:
  using TileView::TileView;
  void SetPosition(glm::vec3 target) override;
  /// `data` is TileNeighbours.
  void Initialize(const std::any& data) override;
  DependentBackground Background;
  engine::Color Placeholder = engine::Color::FromHex(0x101018).WithAlpha(0.85f);
  int OpenSides() const { return _openSides; }

 private:
  int _openSides = 0;
};

/// A wall: joins the walls of its own kind on all four sides, sometimes carries a decoration, and
/// now and then starts one of its particle effects.
class WallView : public TileView {
 public:
  static constexpr float kDecorationChance = 0.3f;
  using TileView::TileView;
  /// `data` is TileNeighbours.
  void Initialize(const std::any& data) override;
  DependentBackground Background;
  std::vector<std::string> Decorations;
  std::vector<engine::Node*> Particles;
  engine::Color Placeholder = engine::Color::FromHex(0x5B5F73);
  int OpenSides() const { return _openSides; }

 private:
  engine::Task<> ParticleRoutine();
  int _openSides = 0;
  engine::Image* _additionalSprite = nullptr;
};

/// The size of one hit on a count kept by a view (a barricade's level, a cage's prisoners): 2 for
/// a boosted unit's first hit shown, else 1, never more than what is left nor below 0. The same
/// rule as the model's, so that the view shows what the target has left.
int ViewGetHitDamage(int remaining, const level::Tile* damager);

/// A barricade on the edge between two tiles: one picture per level left.
class BarricadeView : public BaseView, public IDamageable {
 public:
  static constexpr int kInitialOrder = 9;
  explicit BarricadeView(std::string name = "Barricade");

  /// `data` is the barricade's tier.
  void Initialize(const std::any& data) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  glm::vec2 DamagePosition() const override { return glm::vec2(WorldPosition()); }
  void CreateDamageVFX();
  void CreatePowertileDamageVFX();
  void CreateDeathVFX();
  void SwitchOn() override {}
  void SwitchOff() override { CreateDeathVFX(); }
  void SetLayerAndOrder(const std::string& layer, int order) override;
  void SetInitialLayerAndOrder() override { SetLayerAndOrder(layers::kOverlay, kInitialOrder); }

  /// One picture per level, the weakest first, with stand-in colours.
  std::vector<std::string> Sprites;
  std::vector<engine::Color> Placeholders;
  int CurrentLevel() const { return _currentLevel; }

 private:
  void ShowLevel(int level);
  int _currentLevel = 0;
  engine::Image* _renderer = nullptr;
};

/// A mountain and its ground, a pair drawn for the looks.
class MountainView : public BaseView {
 public:
  explicit MountainView(std::string name = "Mountain");
  void Initialize(const std::any& data) override;
  void SwitchOn() override {}
  void SwitchOff() override {}
  void SetLayerAndOrder(const std::string& layer, int order) override;
  void SetInitialLayerAndOrder() override {
    SetLayerAndOrder(layers::kOverlay, BarricadeView::kInitialOrder);
  }
  std::vector<std::string> Sprites;
  std::vector<std::string> FloorSprites;

 private:
  engine::Image* _renderer = nullptr;
  engine::Image* _floorRenderer = nullptr;
};

}  // namespace battle_view

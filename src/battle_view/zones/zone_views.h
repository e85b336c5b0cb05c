#pragma once

#include <string>
#include <vector>

#include "battle_view/conveyor_view_roles.h"
#include "battle_view/floor_views.h"
#include "battle_view/simple_overlay_view.h"
#include "battle_view/void_view.h"
#include "engine/color.h"
#include "level/constants/audio_constants.h"
#include "level/elements/element_overlay_type.h"

namespace engine {
class Image;
class ParticleSystem;
class Visual;
}  // namespace engine

namespace battle_view {

class HpBarView;

/// A cell of a patrol path: a plank walkway that takes hits, with an object bar from the first.
class PatrolZoneView : public SimpleOverlayView, public IDamageable {
 public:
  explicit PatrolZoneView(std::string name = "PatrolZone");

  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WoodDestroy);
  }
  glm::vec2 DamagePosition() const override { return glm::vec2(WorldPosition()); }
  /// Sits at its tile with the tile's row as depth, so lower rows draw in front.
  void Initialize(const std::any& data) override;
  void SetRenderState(bool isActive) override;
  /// Shows one of the walkway pictures, drawn for the looks.
  void SetEffectLevel(int level) override;
  void RemoveEffect(int level) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  virtual void CreateDeathVFX();
  void SwitchOff() override;

  std::vector<std::string> _sprites;
  engine::Image* Sprite() const { return _sprite; }
  HpBarView* HpBar() const { return hpBar; }

 protected:
  engine::Image* _sprite = nullptr;
  HpBarView* hpBar = nullptr;
};

/// The main cell of a zone over several cells: one bar and one health for the whole body.
class BigZoneView : public SimpleOverlayView, public IDamageable, public IBigView {
 public:
  explicit BigZoneView(std::string name = "HugePatrolZone");

  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WoodDestroy);
  }
  /// The mean of the main cell and its part cells.
  glm::vec2 DamagePosition() const override { return _damagePosition; }
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  virtual void CreateDeathVFX();
  void RemoveEffect(int) override { CreateDeathVFX(); }
  void SwitchOff() override;

  HpBarView* HpBar() const { return hpBar; }

 protected:
  engine::Node* _destroyEffect = nullptr;
  engine::Image* _sprite = nullptr;
  HpBarView* hpBar = nullptr;
  glm::vec2 _damagePosition{0, 0};
  std::vector<level::GridCell> _allBody;
};

/// Another cell of a big zone: its hits show on the main cell.
class BigZonePartView : public SimpleOverlayView, public IDamageable {
 public:
  explicit BigZonePartView(std::string name = "BigZonePart") : SimpleOverlayView(std::move(name)) {}
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  glm::vec2 DamagePosition() const override {
    return MainElement ? MainElement->DamagePosition() : glm::vec2(WorldPosition());
  }
  IDamageable* MainElement = nullptr;
};

/// Either end of a portal: a swirl and an icon.
class PortalZoneView : public SimpleOverlayView {
 public:
  PortalZoneView(std::string name, engine::Color swirl, std::string sprite = {});
  void SetEffectLevel(int) override;
  void RemoveEffect(int) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  std::vector<engine::Visual*> _particles;
  engine::Image* Sprite() const { return _sprite; }

 private:
  engine::Image* _portalIcon = nullptr;
  engine::Image* _sprite = nullptr;
};

/// The raft under a belt cell's item, drawn or hidden as a whole (a void rides on none).
class RaftView : public VoidView {
 public:
  using VoidView::VoidView;
  void SetRenderState(bool isActive) override;
};

/// A belt piece: its background joins the pieces before and after it, and the flow effect turns
/// with the belt.
class ConveyorZoneView : public SimpleOverlayView, public IConveyorZoneView {
 public:
  using Direction = level::Direction;
  explicit ConveyorZoneView(std::string name = "Conveyor");

  void SetConveyorDirection(Direction direction) override { _conveyorDirection = direction; }
  Direction ConveyorDirection() const override { return _conveyorDirection; }
  /// Joins the piece to the previous and the next direction of the belt.
  void UpdateBackground(Direction previous, Direction next) override;
  /// The raft now on this cell: its own at first, then the one the belt brought (or none).
  IView* Raft() const override { return _raft; }
  void SetRaft(IView* raft) override { _raft = raft; }
  /// The raft this piece was made with, wherever the belt has taken it.
  VoidView* OwnRaft() const { return _ownRaft; }
  void SetInitialLayerAndOrder() override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  /// A piece taken from the pool has its own raft back, on its cell.
  void SwitchOn() override;

  DependentBackground _backgroundSprites;
  engine::Node* VFXHolder = nullptr;
  engine::Node* VFXStraight = nullptr;
  engine::Node* VFXTurn = nullptr;
  engine::Node* VFXTurnBack = nullptr;

 private:
  engine::Image* _backgroundRenderer = nullptr;
  engine::Image* _backRaft = nullptr;
  engine::Image* _forwardRaft = nullptr;
  VoidView* _ownRaft = nullptr;
  IView* _raft = nullptr;
  Direction _conveyorDirection = Direction::None;
};

/// A power tile: a glowing rune under the unit.
class PowerTileZoneView : public SimpleOverlayView {
 public:
  explicit PowerTileZoneView(std::string name = "PowerTileZoneView", std::string sprite = {});
  void SetInitialLayerAndOrder() override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  engine::Image* Renderer() const { return _renderer; }

 private:
  engine::Image* _renderer = nullptr;
};

class CanyonZoneView : public SimpleOverlayView {
 public:
  using SimpleOverlayView::SimpleOverlayView;
};

/// Where the mole may surface; it comes and goes without a sound.
class BossMoleZoneView : public SimpleOverlayView {
 public:
  using SimpleOverlayView::SimpleOverlayView;
  void SwitchOn() override {}
  void SwitchOff() override {}
};

class BossPatternZoneView : public SimpleOverlayView, public IDamageable {
 public:
  using SimpleOverlayView::SimpleOverlayView;
  glm::vec2 DamagePosition() const override { return glm::vec2(WorldPosition()); }
  void GetDamage(float, int, bool, const level::Tile*) override {}
};

/// A cell that a booster or the colour bomb offers: a frame and a sparkle.
class HighlightZoneView : public SimpleOverlayView {
 public:
  HighlightZoneView(std::string name, engine::Color tint, std::string sprite = {});
  /// A highlight shows its frame from the moment it is placed: the selections that place one
  /// set no level on it (a highlight has no health), so waiting for that would leave it unseen.
  void SwitchOn() override;
  void SetEffectLevel(int) override;
  void RemoveEffect(int) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  glm::vec2 DamagePosition() const { return glm::vec2(WorldPosition()); }
  engine::ParticleSystem* Particles() const { return _particleSystem; }
  engine::Image* Sprite() const { return _sprite; }

 protected:
  engine::ParticleSystem* _particleSystem = nullptr;
  engine::Image* _sprite = nullptr;
};

/// The same look for a tutorial's highlighted cell.
class TutorialHighlightZoneView : public HighlightZoneView {
 public:
  using HighlightZoneView::HighlightZoneView;
};

/// The colour bomb's offer: the sparkle takes the colour of the unit on the cell.
class HighlightBombZoneView : public HighlightZoneView {
 public:
  HighlightBombZoneView(std::string name, engine::Color tint);
  /// `level` is the unit's colour number minus one.
  void SetEffectLevel(int level) override;
  std::vector<engine::Color> _colors;
};

/// A cell of the chain lightning's chain: smaller and fainter the further down the chain.
class ChainLightningHighlightZoneView : public HighlightZoneView {
 public:
  ChainLightningHighlightZoneView(std::string name, engine::Color tint);
  void SetSizeAndAlpha(float size, float alpha);
  void SwitchOff() override;

 private:
  std::vector<engine::Color> _cachedColors;
};

/// The template names of the zone kinds and the classes they are drawn by.
void RegisterZoneViews(class ViewPool& pool);

}  // namespace battle_view

#pragma once

#include <string>
#include <vector>

#include "battle_view/simple_overlay_view.h"
#include "engine/color.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace battle_view {

class HpBarView;

/// An overlay drawn by one picture, with a stand-in colour per level until the art exists.
class PictureOverlayView : public SimpleOverlayView {
 public:
  explicit PictureOverlayView(std::string name, engine::Color placeholder = engine::Color::White());
  void SetRenderState(bool isActive) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;

  /// One sprite path per level (index 0 the weakest).
  std::vector<std::string> Sprites;
  engine::Image* Renderer() const { return _spriteRenderer; }
  /// The sprite shown, by 0-based index, or -1 when hidden.
  int ShownSprite() const { return _shown; }

 protected:
  void ShowSprite(int index);
  void HideSprite();

  engine::Image* _spriteRenderer = nullptr;
  engine::Color _placeholder;
  int _shown = -1;
};

/// A damageable obstacle overlay (a trap): a picture per health level and a bar from its first
/// hit.
class BaseTrapView : public PictureOverlayView, public IDamageable {
 public:
  using PictureOverlayView::PictureOverlayView;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::MetalDestroy);
  }
  /// Below 1 hides the picture; above the number of pictures shows the last.
  void SetEffectLevel(int level) override;
  /// Shows the picture of `data`, the overlay's tier, or the first one without a tier.
  void Initialize(const std::any& data) override;
  void RemoveEffect(int level) override { SetEffectLevel(level); }
  /// `percent` is what the overlay reports: a trap its health left as a number, which the bar
  /// shows against the health the trap stood with before its first hit.
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  glm::vec2 DamagePosition() const override { return glm::vec2(WorldPosition()); }
  virtual void CreateDeathVFX();
  virtual void CreateDamageVFX(const level::Tile* damager);
  void SwitchOff() override;
  /// The bar, once the first hit has made it.
  const HpBarView* HpBar() const { return _hpBar; }

 protected:
  /// What the bar shows for the overlay's `percent`, from 0 to 1.
  virtual float BarValue(float percent) const;

  HpBarView* _hpBar = nullptr;
  /// The level shown before the first hit: the trap's whole health.
  int _fullHealth = 1;
};

/// A box over a unit.
class BoxTrapOverlayView : public BaseTrapView {
 public:
  using BaseTrapView::BaseTrapView;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WoodDestroy);
  }
  void CreateDeathVFX() override;
  level::ColorType Color = level::ColorType::None;

 protected:
  /// A box reports its health as a fraction already.
  float BarValue(float percent) const override { return percent; }
};

/// Chains drawn by the hits they have left; the overlay's data decides when they go.
/// No overlay kind names a template of this view, so none is registered with the pool: a level
/// cannot place it yet, and it stands ready for a kind that does.
class TapItemOverlayView : public BaseTrapView {
 public:
  using BaseTrapView::BaseTrapView;
  std::string DeathSound() const override { return std::string(level::AudioConstants::Chains); }
  /// `data` is the health (int).
  void Initialize(const std::any& data) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void CreateDeathVFX() override;
  int CurrentLevel() const { return _currentLevel; }

 private:
  int _currentLevel = 0;
};

/// Vines by tier.
class VineOverlayView : public PictureOverlayView, public IDamageable {
 public:
  using PictureOverlayView::PictureOverlayView;
  /// `data` is the tier (int).
  void Initialize(const std::any& data) override;
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  glm::vec2 DamagePosition() const override { return glm::vec2(WorldPosition()); }
  int CurrentTier() const { return _currentTier; }

 private:
  int _currentTier = 0;
};

/// Ties of a guardian, healer, shielder or ram.
class TiesOverlayView : public PictureOverlayView {
 public:
  using PictureOverlayView::PictureOverlayView;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::BodysnatcherCrash);
  }
};

/// A badge showing "+n".
class TextOverlayView : public SimpleOverlayView {
 public:
  explicit TextOverlayView(std::string name);
  void SetEffectLevel(int level) override;
  void RemoveEffect(int level) override;
  engine::Text* Label() const { return _text; }

 private:
  engine::Text* _text = nullptr;
};

/// A static picture (poison marks, the thief's mark, the colour bomb's mark).
class InfectionView : public PictureOverlayView {
 public:
  using PictureOverlayView::PictureOverlayView;
};

/// The cover of a cell that a tutorial keeps closed; it leaves without a sound.
class BlockedOverlayView : public PictureOverlayView {
 public:
  using PictureOverlayView::PictureOverlayView;
  void SwitchOff() override {}
};

/// The pulsing tip marker of a blocked cell: the pointing paw, drawn over the lit units of the
/// tutorial and hidden until its step shows it.
class BlockedAdditionalOverlayView : public PictureOverlayView {
 public:
  static constexpr int kDirectionOrder = 64;
  BlockedAdditionalOverlayView(std::string name, engine::Color placeholder);
  /// Pulses in place: 0.75 and back, 1 s each way, for ever.
  void SetStatic();
  /// Nods toward a side (Left 1, Right 2, Up 4, Down 8), for ever; 0 does nothing.
  void SetDirection(int direction);
  /// Showing the unit's cell shows the marker only once its step has.
  void SetRenderState(bool isActive) override {
    PictureOverlayView::SetRenderState(isActive && ShownSprite() >= 0);
  }
  void SwitchOn() override { _sequence.Play(); }
  /// A marker taken from the pool again waits, unseen, for its step.
  void SwitchOff() override {
    _sequence.Pause();
    HideSprite();
  }
  bool HasSequence() const { return _sequence.IsValid(); }

 private:
  engine::Tween _sequence;
};

/// The template names of the overlay kinds, and the classes they are drawn by.
void RegisterOverlayViews(class ViewPool& pool);

}  // namespace battle_view

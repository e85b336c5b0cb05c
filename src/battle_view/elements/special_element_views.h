#pragma once

#include <string>
#include <vector>

#include "battle_view/elements/standard_element_view.h"
#include "battle_view/enemy_views.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace battle_view {

/// An enemy that covers several cells: it keeps the cells of its body besides its own.
class BigEnemyView : public EnemyView, public IBigView {
 public:
  using EnemyView::EnemyView;
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;

 protected:
  std::vector<level::GridCell> _allBody;
};

/// A multi-cell enemy drawn as one rig, grown to cover its cells and standing at their centre.
class BigEnemySkeletalView : public EnemySkeletalView, public IBigView {
 public:
  BigEnemySkeletalView(std::string name, std::shared_ptr<const engine::RigData> rig,
                       float cellsPerPixel, level::ElementType type = {});
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;
  /// The centre of its cells, where attackers aim.
  glm::vec2 DamagePosition() const override { return _center; }
  void SetPosition(glm::vec3 target) override;
  /// The bar sits over the top of the whole body.
  void CreateHpBar() override;

 private:
  std::vector<level::GridCell> _allBody;
  glm::vec2 _center{0, 0};
  float _cellsPerPixel;
};

/// A log lying over a row or standing in a column: a stretched body and an end piece, a bar as
/// wide as a lying log, splinters on every cell when it goes. A log never moves.
class LogElementView : public BigEnemyView {
 public:
  explicit LogElementView(std::string name = "LogElement");

  /// The main cell, not where the node stands (at the centre of the log).
  glm::vec3 WorldPosition() const override;
  glm::vec2 DamagePosition() const override { return glm::vec2(_center); }
  void SetPosition(glm::vec3) override {}
  void StartMoveTo(glm::vec3, float, std::function<void()> onFinish) override;
  void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  std::string DeathSound() const override {
    return std::string(level::AudioConstants::WoodDestroy);
  }
  void CreateHpBar() override;
  void CreateDeathVFX() override;
  void SwitchOff() override;

  /// End pieces: lying, standing.
  std::vector<std::string> _spriteStart;
  bool IsHorizontal() const { return _isHorizontal; }
  int Length() const { return _size; }
  engine::Image* BodyRenderer() const { return _bodyRenderer; }
  engine::Image* EndPiece() const { return _logStart; }
  engine::Node* Collider() const { return _collider; }

 private:
  glm::vec3 _center{0, 0, 0};
  bool _isHorizontal = true;
  int _size = 1;
  glm::vec2 _topPosition{0, 0};
  engine::Image* _bodyRenderer = nullptr;
  engine::Image* _logStart = nullptr;
  engine::Node* _collider = nullptr;
};

/// A sleeping potion: shows the moves it gives and, when it breaks, flies "+n" to the moves
/// counter.
class SleepingPotionView : public EnemyView {
 public:
  static constexpr int kDefaultMoveCount = 3;
  static constexpr int kLabelOrderOffset = 10;
  explicit SleepingPotionView(std::string name = "SleepingPotion");

  /// `data` is the move count.
  void Initialize(const std::any& data) override;
  void CreateHpBar() override { MakeBar(false); }
  void SetLayerAndOrder(const std::string& layer, int order) override;
  std::string DeathSound() const override { return std::string(level::AudioConstants::Essence); }
  void CreateDeathVFX() override;
  /// "+n" from the potion to the moves counter: 10 ms, shown 1 s, a 0.4 s flight, then gone.
  engine::Task<> AddedMovesEffect();

  int MoveCount = kDefaultMoveCount;
  engine::Text* Label() const { return _text; }

 private:
  engine::Text* _text = nullptr;
};

/// A cage of prisoners: the count left, and "-n" for each that escapes, 150 ms apart in a burst.
class ReleaseObjectView : public EnemyView {
 public:
  static constexpr int kLabelSpacingMs = 150;
  static constexpr int kSplashDelayMs = 200;
  static constexpr int kBurstEndMs = 500;
  static constexpr int kLabelOrderOffset = 4;
  explicit ReleaseObjectView(std::string name = "ReleaseObject");

  /// `data` is the cage's ReleaseObjectInitData; the count is taken from the first one only.
  void Initialize(const std::any& data) override;
  /// `percent` carries the prisoners left.
  void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  std::string DamageSound() const override {
    return std::string(level::AudioConstants::PrisonerEscape);
  }
  std::string DeathSound() const override { return {}; }
  void CreateDeathVFX() override;
  engine::Task<> ShowActionText(int damage, int delay, bool isBoostedAttack, bool isSplashDamage);

  int ShowingTime = 0;
  int Health() const { return _health; }
  engine::Text* CountText() const { return _countText; }

 private:
  engine::Text* _countText = nullptr;
  int _countOfCreated = 0;
  int _health = 0;
  bool _isHealthInited = false;
};

/// A freed prisoner, by release type.
class ReleasedObjectView : public BaseView {
 public:
  explicit ReleasedObjectView(std::string name = "ReleasedObject");
  void SetReleasedType(int index);
  void SwitchOn() override {}
  void SwitchOff() override {}
  std::vector<std::string> _sprites;

 private:
  engine::Image* _renderer = nullptr;
};

/// The fireworks barrel: a unit that fires a rocket from its top, with a burning fuse and, when
/// boosted, an outline.
class FireworksElementView : public StandardElementView {
 public:
  static constexpr float kRocketLift = 0.5f;
  explicit FireworksElementView(std::string name = "FireworksElement");

  void Initialize(const std::any& data) override;
  void SetColor(level::ColorType color) override;
  void SetRenderState(bool isActive) override;
  void SetLayerAndOrder(const std::string& layer, int order) override;
  void StartAttack(glm::vec2 target, float time, float scale) override;
  void StartBarrelBarrageAnimation();
  void SwitchOff() override;

  std::vector<std::string> _extraRendererSprites;
  engine::Node* Outline() const { return _outlineObject; }
  engine::Node* Fuse() const { return _vfxHolderFuse; }

 private:
  engine::Node* _vfxHolderFuse = nullptr;
  engine::Node* _outlineObject = nullptr;
  engine::Image* _extraRenderer = nullptr;
};

}  // namespace battle_view

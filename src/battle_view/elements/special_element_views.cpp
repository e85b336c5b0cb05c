/*
 * Draws the special board objects: bodies of several cells, the log, the sleeping potion, the
 * prisoner cage with its freed prisoners, and the fireworks barrel. A big view learns its extra
 * cells in InitializeBigView, which derives centre and size from them and MapIndex, so the map
 * index must be set before that call and the health bar made after it. Flying labels and rockets
 * come from the current ViewPool and are left out when there is none. Timed labels run as
 * coroutines that wait on core::Pause::Delay.
 */
#include "battle_view/elements/special_element_views.h"

#include <cmath>

#include "battle_view/action_text.h"
#include "battle_view/bullet.h"
#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/utils/viewport_utils.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/text/text.h"
#include "level/constants/action_stage_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/obstacles.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"

namespace battle_view {

namespace {
constexpr float kCellsPerLabelPixel = 1.0f / 160;
constexpr float kLabelFontSize = 56;
// Both offsets pull the end piece back towards the body: left from the rightmost cell of a lying
// log, down from the topmost cell of a standing one.
constexpr glm::vec3 kHorizontalEndOffset{-0.2f, 0, -1};
constexpr glm::vec3 kVerticalEndOffset{0, -0.3f, -1};
constexpr float kVerticalBarLift = 0.5f;
constexpr float kBigBarLift = 0.1f;
constexpr int kAddedMovesShowMs = 10;
// The tween counts in seconds and Pause::Delay in milliseconds. Both take their time from the same
// constant, so the label is given back when its flight ends.
constexpr float kAddedMovesFlightSeconds =
    static_cast<float>(level::ActionStageConstants::AddedMovesTextFlyTime) / 1000.0f;

/// A count on an object, drawn in font pixels scaled to the board.
engine::Text& AddLabel(engine::Node& parent, glm::vec2 at) {
  auto& label = parent.AddChild<engine::Text>("Label");
  label.SetScale(glm::vec2(kCellsPerLabelPixel));
  label.SetSize({200, 80});
  label.SetFontSize(kLabelFontSize);
  label.SetAlignment(engine::TextAlign::Center);
  label.SetOutline(4, engine::Color::FromHex(0x1B1B24));
  label.SetPosition(at);
  label.SetSorting(layers::kElements, 15);
  return label;
}

/// Shows the entry at `index`; false when there is none to show.
bool ShowSprite(engine::Image* image, const std::vector<std::string>& sprites, std::size_t index) {
  // An index past the end or an empty name leaves the image as it was. A negative value cast to
  // std::size_t turns huge and is refused here too.
  if (!image || index >= sprites.size() || sprites[index].empty()) return false;
  image->SetSprite(sprites[index]);
  image->SetColor(engine::Color::White());
  return true;
}

glm::vec2 Cell(level::GridCell cell) {
  return {static_cast<float>(cell.X), static_cast<float>(cell.Y)};
}

}  // namespace

void BigEnemyView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  _allBody = bodyTiles;
}

BigEnemySkeletalView::BigEnemySkeletalView(std::string name,
                                           std::shared_ptr<const engine::RigData> rig,
                                           float cellsPerPixel, level::ElementType type)
    : EnemySkeletalView(std::move(name), std::move(rig), cellsPerPixel, type),
      _cellsPerPixel(cellsPerPixel) {}

void BigEnemySkeletalView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  _allBody = bodyTiles;
  // The main cell is not part of bodyTiles, so the sum and the bounds start from it. Main (2, 3)
  // with (3, 3), (2, 4) and (3, 4) sums to (10, 14), and a quarter of that is the centre (2.5,
  // 3.5).
  glm::vec2 sum = Cell(MapIndex());
  glm::vec2 min = sum;
  glm::vec2 max = sum;
  for (level::GridCell cell : bodyTiles) {
    sum += Cell(cell);
    min = glm::min(min, Cell(cell));
    max = glm::max(max, Cell(cell));
  }
  _center = sum / static_cast<float>(bodyTiles.size() + 1);
  // The rig grows with the smaller side of the body, so a 2 x 2 boss is twice a unit's size.
  const float cells = std::min(max.x - min.x, max.y - min.y) + 1;
  // The scale is worked out from the stored _cellsPerPixel, not from the rig's present scale, so a
  // repeated call does not grow the rig again. A 3 x 2 body gives cells = 2.
  if (engine::Rig* rig = SkeletonAnimator()) rig->SetScale(_cellsPerPixel * cells);
  // The z is the lowest row the body covers, not the centre's y.
  PlaceAt({_center.x, _center.y, min.y});
  SetSize({max.x - min.x + 1, max.y - min.y + 1});
}

void BigEnemySkeletalView::CreateHpBar() {
  MakeBar(true);
  // Size() is the body's size only after InitializeBigView. A body two rows high puts the bar at 2
  // / 2 + 0.1 = 1.1 above the centre.
  if (_hpBar) _hpBar->SetPosition({0, Size().y / 2 + kBigBarLift, 0});
}

void BigEnemySkeletalView::SetPosition(glm::vec3 target) {
  // Until its body is known it stands on its cell; afterwards on the centre of its cells.
  if (_allBody.empty()) {
    EnemySkeletalView::SetPosition(target);
    return;
  }
  // Callers pass a target for the main cell, so its distance from MapIndex is added to the centre.
  // With main cell (2, 3) and centre (2.5, 3.5), the target (2, 2) places the body at (2.5, 2.5).
  const glm::vec2 shift = glm::vec2(target) - Cell(MapIndex());
  PlaceAt({_center.x + shift.x, _center.y + shift.y, target.z});
}

LogElementView::LogElementView(std::string name)
    : BigEnemyView(std::move(name), level::ElementType::LogElement) {
  _bodyRenderer = &AddChild<engine::Image>("Renderer");
  _bodyRenderer->SetSize({1, 1});
  _logStart = &AddChild<engine::Image>("LogStart");
  _logStart->SetSize({0.6f, 0.9f});
  _collider = &AddChild("Collider");
  _collider->SetSize({1, 1});
  SetRenderer(_bodyRenderer);
  // Touches land on the collider over the main cell.
  SetHitTarget(false);
}

glm::vec3 LogElementView::WorldPosition() const {
  return {static_cast<float>(MapIndex().X), static_cast<float>(MapIndex().Y), 0};
}

void LogElementView::StartMoveTo(glm::vec3, float, std::function<void()> onFinish) {
  // It stays where it lies, but a caller that waits for the move is told at once.
  if (onFinish) onFinish();
}

// The order of steps matters: the node is placed at the centre before its children get world
// positions, because moving the parent afterwards would carry them along.
void LogElementView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  glm::vec2 sum = Cell(MapIndex());
  for (level::GridCell cell : bodyTiles) sum += Cell(cell);
  _size = static_cast<int>(bodyTiles.size()) + 1;
  _center = glm::vec3(sum / static_cast<float>(_size), 0);
  // The last body cell alone decides the direction: another X than the main cell's means lying. A
  // log with no extra cells counts as lying.
  _isHorizontal = bodyTiles.empty() || bodyTiles.back().X != MapIndex().X;
  PlaceAt(_center);

  // Finds the far end of the log, the cell with the greatest X when lying or the greatest Y when
  // standing; it carries the end piece.
  _topPosition = Cell(MapIndex());
  for (level::GridCell cell : bodyTiles) {
    if (_isHorizontal ? cell.X > _topPosition.x : cell.Y > _topPosition.y)
      _topPosition = Cell(cell);
  }
  // Leads from the centre to the left or bottom cell: a log of three cells gives (1 - 3) / 2 = -1.
  const float offset = (1.0f - static_cast<float>(_size)) / 2;
  _collider->SetPosition(_isHorizontal ? glm::vec2(offset, 0) : glm::vec2(0, offset));

  // The body covers every cell but the one with the end piece, and at least one cell for a log of
  // size 1.
  const float length = static_cast<float>(std::max(_size - 1, 1));
  _bodyRenderer->SetSize(_isHorizontal ? glm::vec2(length, 1) : glm::vec2(1, length));
  ShowSprite(_bodyRenderer, Sprites, _isHorizontal ? 0 : 1);
  ShowSprite(_logStart, _spriteStart, _isHorizontal ? 0 : 1);
  const glm::vec2 bodyCentre =
      _size > 1 ? (sum - _topPosition) / static_cast<float>(_size - 1) : sum;
  // The body stands at the mean of the cells without the end. For x = 2, 3, 4 that is (9 - 4) / 2
  // = 2.5.
  _bodyRenderer->SetWorldPosition(glm::vec3(bodyCentre, 0));
  _logStart->SetWorldPosition(glm::vec3(_topPosition, 0) +
                              (_isHorizontal ? kHorizontalEndOffset : kVerticalEndOffset));
  // The base keeps the cells in _allBody, which CreateDeathVFX walks later.
  BigEnemyView::InitializeBigView(bodyTiles);
}

void LogElementView::SetLayerAndOrder(const std::string& layer, int order) {
  _logStart->SetSorting(layer, order);
  _bodyRenderer->SetSorting(layer, order);
}

// Relies on _size, _isHorizontal and _topPosition from InitializeBigView. A lying log of three
// cells gets a bar three cells wide; a standing one keeps the bar's width and has it half a cell
// above the centre of its top cell.
void LogElementView::CreateHpBar() {
  MakeBar(false);
  if (!_hpBar) return;
  if (_isHorizontal) {
    _hpBar->SetWidthInCells(static_cast<float>(_size));
  } else {
    _hpBar->SetWorldPosition(glm::vec3(_topPosition.x, _topPosition.y + kVerticalBarLift, 0));
  }
}

void LogElementView::CreateDeathVFX() {
  for (level::GridCell cell : _allBody)
    ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, glm::vec3(Cell(cell), 0));
  // _allBody leaves out the main cell, so WorldPosition, which is that cell here, supplies the
  // last splinters.
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, WorldPosition());
  core::AudioManager::PlayAudio(DeathSound());
}

void LogElementView::SwitchOff() {
  // Undoes the width set by CreateHpBar, so a long log's bar does not carry over into a later use.
  if (_hpBar) _hpBar->SetWidthInCells(1);
  BigEnemyView::SwitchOff();
}

SleepingPotionView::SleepingPotionView(std::string name)
    : EnemyView(std::move(name), level::ElementType::SleepingPotion) {
  _text = &AddLabel(*this, {0, -0.3f});
}

void SleepingPotionView::Initialize(const std::any& data) {
  // std::any_cast wants exactly an int; any other type, even a long, throws std::bad_any_cast. The
  // count is kept because AddedMovesEffect needs it when the potion breaks.
  MoveCount = std::any_cast<int>(data);
  _text->SetText(std::to_string(MoveCount));
}

void SleepingPotionView::SetLayerAndOrder(const std::string& layer, int order) {
  EnemyView::SetLayerAndOrder(layer, order);
  _text->SetSorting(layer, order + kLabelOrderOffset);
}

void SleepingPotionView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_SleepingPotion, WorldPosition());
  // The task is not awaited, so the death sound does not wait for the label's flight.
  AddedMovesEffect();
  core::AudioManager::PlayAudio(DeathSound());
}

engine::Task<> SleepingPotionView::AddedMovesEffect() {
  ViewPool* pool = ViewPool::Current();
  if (!pool) co_return;
  // The label belongs to the pool's board, so it outlives this view's next use.
  engine::NodeHandle<ActionText> text{pool->GetOrCreate<ActionText>(TemplatePath(
      level::GameFieldConstants::ActionPrefix, level::GameFieldConstants::AddedMovesEffect))};
  if (!text) co_return;
  // It flies out of the board's frame to the HUD's counter.
  text->SetMaskScope(engine::Node::MaskScope::Free);
  text->SetText("+" + std::to_string(MoveCount));
  // Both ends of the flight are read before the first wait, so what happens to the potion during
  // the waits does not shift them.
  const glm::vec3 counter = ViewportUtils::GetMovesCounterWorldPosition();
  const glm::vec3 at = WorldPosition();
  // The label stays hidden until it has its starting position, so it is not seen at a previous
  // place.
  text->SetActive(false);
  co_await core::Pause::Delay(*this, kAddedMovesShowMs);
  // The label may be gone after any wait, so the handle is tested again each time before use.
  if (!text) co_return;
  text->SetPosition({at.x, at.y, 0});
  text->SetActive(true);
  co_await core::Pause::Delay(*this, level::ActionStageConstants::AddedMovesTextHoldTime);
  if (!text) co_return;
  engine::MoveTo(*text, glm::vec2(counter), kAddedMovesFlightSeconds);
  co_await core::Pause::Delay(*this, level::ActionStageConstants::AddedMovesTextFlyTime);
  // The pool is looked up afresh, since the one found at the start may no longer be current after
  // the waits.
  if (ViewPool* current = ViewPool::Current(); text && current)
    current->DestroyItemView(text.Get());
}

ReleaseObjectView::ReleaseObjectView(std::string name)
    : EnemyView(std::move(name), level::ElementType::ReleaseObject) {
  _countText = &AddLabel(*this, {0.28f, -0.3f});
}

void ReleaseObjectView::Initialize(const std::any& data) {
  const auto& init = std::any_cast<const level::ReleaseObjectInitData&>(data);
  ShowSprite(Renderer(), Sprites, static_cast<std::size_t>(init.Type));
  // A later call may change the sprite but stops here, which keeps the _health that GetDamage has
  // counted down.
  if (_isHealthInited) return;
  _health = init.Health;
  _countText->SetText(std::to_string(_health));
  _isHealthInited = true;
}

void ReleaseObjectView::GetDamage(float percent, int, bool, const level::Tile* damager) {
  // An unchanged count means nobody left, so there is no effect and no label. The exact comparison
  // holds for whole numbers up to 2^24, which a float stores without rounding.
  if (percent == static_cast<float>(_health)) return;
  CreateDamageVFX(damager);
  _countText->SetText(std::to_string(static_cast<int>(percent)));
  bool boosted = false;
  bool splash = false;
  const int hit = level::AttacksUtils::ViewGetHitDamage(
      _health, damager ? damager->CurrentItem.get() : nullptr, boosted, splash);
  _health -= hit;
  ShowActionText(hit, _countOfCreated * kLabelSpacingMs, boosted, splash);
}

engine::Task<> ReleaseObjectView::ShowActionText(int damage, int delay, bool isBoostedAttack,
                                                 bool isSplashDamage) {
  if (isSplashDamage) delay += kSplashDelayMs;
  co_await core::Pause::Delay(*this, delay);
  // Splash is tested first, so a hit that is both splash and boosted gets the splash label.
  std::string_view name = isSplashDamage    ? level::GameFieldConstants::DamagedHealthSplashDamage
                          : isBoostedAttack ? level::GameFieldConstants::DamagedHealthBoostedAttack
                                            : level::GameFieldConstants::ReleasedObject;
  // The pool is fetched only after the delay, so the label comes from the one current at that
  // moment.
  if (ViewPool* pool = ViewPool::Current()) {
    if (auto* text = pool->GetOrCreate<ActionText>(
            TemplatePath(level::GameFieldConstants::ActionPrefix, name))) {
      text->SetText("-" + std::to_string(damage));
      text->SetPosition(EnemyView::WorldPosition());
    }
  }
  ++_countOfCreated;
  co_await core::Pause::Delay(*this, kBurstEndMs);
  _countOfCreated = 0;
}

void ReleaseObjectView::SetLayerAndOrder(const std::string& layer, int order) {
  EnemyView::SetLayerAndOrder(layer, order);
  _countText->SetSorting(layer, order + kLabelOrderOffset);
}

void ReleaseObjectView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_IronDestroy, WorldPosition());
}

ReleasedObjectView::ReleasedObjectView(std::string name) : BaseView(std::move(name)) {
  _renderer = &AddChild<engine::Image>("Renderer");
  _renderer->SetSize({0.8f, 0.8f});
}

void ReleasedObjectView::SetReleasedType(int index) {
  // The sign is checked here, and ShowSprite refuses an index past the list; either way the
  // previous sprite stays.
  if (index >= 0) ShowSprite(_renderer, _sprites, static_cast<std::size_t>(index));
}

FireworksElementView::FireworksElementView(std::string name)
    : StandardElementView(std::move(name), level::ElementType::Fireworks) {
  _extraRenderer = &AddChild<engine::Image>("ExtraRenderer");
  _extraRenderer->SetSize({0.5f, 0.5f});
  _extraRenderer->SetPosition(glm::vec2(0, -0.12f));
  _extraRenderer->SetActive(false);
  _outlineObject = &AddChild<engine::Image>("Outline");
  _outlineObject->SetSize({1.05f, 1.05f});
  // The casts of _outlineObject and _vfxHolderFuse are valid only because both are created as
  // engine::Image in this constructor. With another node type they would be undefined behaviour.
  static_cast<engine::Image*>(_outlineObject)
      ->SetColor(engine::Color::FromHex(0xFFE787).WithAlpha(0.6f));
  _vfxHolderFuse = &AddChild<engine::Image>("Fuse");
  _vfxHolderFuse->SetSize({0.18f, 0.18f});
  _vfxHolderFuse->SetPosition(glm::vec2(0.12f, 0.42f));
  static_cast<engine::Image*>(_vfxHolderFuse)->SetColor(engine::Color::FromHex(0xFF9A3C));
}

// StartAttack lights the fuse and this class puts it out only here, so a view used again must pass
// through Initialize to start unlit.
void FireworksElementView::Initialize(const std::any& data) {
  _outlineObject->SetActive(false);
  _vfxHolderFuse->SetActive(false);
  StandardElementView::Initialize(data);
}

void FireworksElementView::SetColor(level::ColorType color) {
  UnitView::SetColor(color);
  // The result of ShowSprite decides whether the extra image is active, so a colour without a
  // sprite of its own hides it instead of keeping the last colour's.
  _extraRenderer->SetActive(
      ShowSprite(_extraRenderer, _extraRendererSprites, static_cast<std::size_t>(color)));
}

void FireworksElementView::SetRenderState(bool isActive) {
  StandardElementView::SetRenderState(isActive);
  // SetShown is used apart from the active flag, which belongs to SetColor; turning rendering back
  // on therefore does not bring up an extra image that has no sprite.
  _extraRenderer->SetShown(isActive);
}

void FireworksElementView::SetLayerAndOrder(const std::string& layer, int order) {
  StandardElementView::SetLayerAndOrder(layer, order);
  // Around the body's order the outline lies one below, the extra image one above and the fuse two
  // above, so the fuse is drawn over them all.
  _extraRenderer->SetSorting(layer, order + 1);
  static_cast<engine::Image*>(_outlineObject)->SetSorting(layer, order - 1);
  static_cast<engine::Image*>(_vfxHolderFuse)->SetSorting(layer, order + 2);
}

void FireworksElementView::StartAttack(glm::vec2 target, float time, float scale) {
  // Animation, outline and fuse come before the pool check, so the barrel still reacts when no
  // rocket can be made.
  if (engine::Animator* animator = GetAnimator()) animator->SetTrigger("attack");
  _outlineObject->SetActive(IsBoostedAttackActive());
  if (!_vfxHolderFuse->IsActiveSelf()) _vfxHolderFuse->SetActive(true);
  ViewPool* pool = ViewPool::Current();
  if (!pool) return;
  if (auto* bullet = pool->GetOrCreate<Bullet>(TemplatePath(
          level::GameFieldConstants::ActionPrefix, level::GameFieldConstants::FireworkBullet))) {
    bullet->SetPosition(UnitView::WorldPosition() + glm::vec3(0, kRocketLift, 0));
    // A larger scale shortens the flight: 0.6 s at scale 2 takes 0.3 s. A scale of 0 would divide
    // by zero, so the time is then used as it is.
    bullet->Throw({target.x, target.y, 0}, scale != 0 ? time / scale : time);
  }
}

void FireworksElementView::StartBarrelBarrageAnimation() {
  if (engine::Animator* animator = GetAnimator()) animator->SetTrigger("BarrageStart");
}

void FireworksElementView::SwitchOff() {
  // The hide effect is made before the base class switches the view off, while the unit's position
  // still stands.
  CreateHideVFX(UnitView::WorldPosition());
  StandardElementView::SwitchOff();
}

}  // namespace battle_view

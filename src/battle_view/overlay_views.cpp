#include "battle_view/overlay_views.h"

#include <algorithm>

#include "battle_view/enemy_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "level/constants/game_constants.h"

namespace battle_view {

namespace {
constexpr float kOverlaySize = 0.9f;
constexpr int kOverlayOrder = 10;
// Half a unit above the trap's centre.
constexpr glm::vec3 kOverlayViewsBarOffset{0, 0.5f, 0};
constexpr double kPulseSeconds = 1;
constexpr float kPulseScale = 0.75f;
}  // namespace

PictureOverlayView::PictureOverlayView(std::string name, engine::Color placeholder)
    : SimpleOverlayView(std::move(name)), _placeholder(placeholder) {
  _spriteRenderer = &AddChild<engine::Image>("Renderer");
  _spriteRenderer->SetSize({kOverlaySize, kOverlaySize});
  _spriteRenderer->SetSorting(layers::kOverlay, kOverlayOrder);
  _spriteRenderer->SetColor(placeholder);
  // Takes taps over a full 1 by 1 area, a little more than the 0.9 picture covers.
  SetHitTarget(true);
  SetSize({1, 1});
}

// Hides the picture alone; the node stays active.
void PictureOverlayView::SetRenderState(bool isActive) { _spriteRenderer->SetShown(isActive); }

void PictureOverlayView::SetLayerAndOrder(const std::string& layer, int order) {
  _spriteRenderer->SetSorting(layer, order);
}

void PictureOverlayView::ShowSprite(int index) {
  _shown = std::max(index, 0);
  _spriteRenderer->SetShown(true);
  const auto at = static_cast<std::size_t>(_shown);
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  if (at < Sprites.size() && library && library->Has(Sprites[at])) {
    _spriteRenderer->SetSprite(Sprites[at]);
    _spriteRenderer->SetColor(engine::Color::White());
  } else {
    // Stand-in: the weaker the level, the fainter the picture.
    _spriteRenderer->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
    _spriteRenderer->SetColor(_placeholder.WithAlpha(_placeholder.A * (0.55f + 0.15f * _shown)));
  }
}

void PictureOverlayView::HideSprite() {
  // Marks that nothing is shown; ShowSprite itself stores no negative index.
  _shown = -1;
  _spriteRenderer->SetShown(false);
}

void BaseTrapView::SetEffectLevel(int level) {
  // Full health is fixed once a bar exists, so a level set after the first hit changes the picture
  // but not the scale of the bar.
  if (!_hpBar) _fullHealth = std::max(level, 1);
  if (level < 1) {
    HideSprite();
    return;
  }
  // Levels start at 1 and indices at 0; a level beyond the list keeps the last picture. With 2
  // sprites, level 5 shows index 1. Without sprites the index stays 0.
  const int count = std::max(static_cast<int>(Sprites.size()), 1);
  ShowSprite(std::min(level, count) - 1);
}

void BaseTrapView::Initialize(const std::any& data) {
  // A box has one look and no level of its own to pass.
  const int* tier = std::any_cast<int>(&data);
  // The pointer form of any_cast gives null instead of throwing, so data of another type means
  // level 1.
  SetEffectLevel(tier ? *tier : 1);
}

// The bar is fetched at the first hit and kept until SwitchOff, so an undamaged trap has none.
// Without a pool the hit still shows its effect, just no bar.
void BaseTrapView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  if (!_hpBar) {
    if (ViewPool* pool = ViewPool::Current()) {
      _hpBar = pool->GetOrCreate<HpBarView>(
          TemplatePath(level::GameFieldConstants::OverlayPrefix, level::GameFieldConstants::HPBar),
          true);
    }
    if (_hpBar) {
      // False picks the object colours; it also fills the bar, so the first hit is seen to lower
      // it from full.
      _hpBar->Initialize(false);
      // The qualified name calls engine::Node's own SetParent, whatever the view class declares
      // under that name.
      _hpBar->engine::Node::SetParent(*this, false);
      _hpBar->SetPosition(kOverlayViewsBarOffset);
    }
  }
  CreateDamageVFX(damager);
  if (_hpBar) _hpBar->ApplyValue(BarValue(percent), damage, isCrit, damager);
}

// With a full health of 3, a report of 1 gives about 0.33. The divisor is at least 1 wherever
// SetEffectLevel has set it.
float BaseTrapView::BarValue(float percent) const {
  // A trap reports its health left as a number: its last point would read as a full bar, which
  // hides, while the trap still stands.
  return std::clamp(percent / static_cast<float>(_fullHealth), 0.0f, 1.0f);
}

void BaseTrapView::CreateDamageVFX(const level::Tile* damager) {
  // Needs the namespace: the bare name would find this member, which hides the free function.
  battle_view::CreateDamageVFX(damager, DamagePosition());
}

void BaseTrapView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_Death, WorldPosition());
}

void BaseTrapView::SwitchOff() {
  if (_hpBar) {
    if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(_hpBar);
    // Once given back, the bar belongs to the pool. Clearing the pointer makes the next use fetch
    // its own bar and lets SetEffectLevel set full health again.
    _hpBar = nullptr;
  }
  CreateDeathVFX();
  DeathSFX();
}

void BoxTrapOverlayView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, WorldPosition());
}

// Expects an int from 1 up and throws bad_any_cast for anything else. The level is kept from 0, so
// that it serves as the sprite index directly.
void TapItemOverlayView::Initialize(const std::any& data) {
  _currentLevel = std::any_cast<int>(data) - 1;
  ShowSprite(_currentLevel);
}

// The numbers passed in are ignored; the view counts for itself. A level 3 item starts at 2, and a
// boosted unit's first hit takes it straight to 0. ViewGetHitDamage takes no more than is left.
void TapItemOverlayView::GetDamage(float, int, bool, const level::Tile* damager) {
  _currentLevel -= ViewGetHitDamage(_currentLevel, damager);
  ShowSprite(std::max(0, _currentLevel));
  CreateDamageVFX(damager);
}

void TapItemOverlayView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_IronDestroy, WorldPosition());
}

// Tier 2 shows the second picture, and one plain hit brings it down to the first.
void VineOverlayView::Initialize(const std::any& data) {
  _currentTier = std::any_cast<int>(data) - 1;
  ShowSprite(std::max(0, _currentTier));
}

void VineOverlayView::GetDamage(float, int, bool, const level::Tile* damager) {
  battle_view::CreateDamageVFX(damager, DamagePosition());
  _currentTier -= ViewGetHitDamage(_currentTier, damager);
  ShowSprite(std::max(0, _currentTier));
}

TextOverlayView::TextOverlayView(std::string name) : SimpleOverlayView(std::move(name)) {
  _text = &AddChild<engine::Text>("Text");
  // Text is laid out in large units and scaled down: the 200 by 80 box becomes 1.25 by 0.5 on the
  // board.
  _text->SetScale(glm::vec2(1.0f / 160));
  _text->SetSize({200, 80});
  _text->SetFontSize(56);
  _text->SetOutline(4, engine::Color::FromHex(0x1B1B24));
  // Five above the pictures' order, so the number is drawn over them.
  _text->SetSorting(layers::kOverlay, kOverlayOrder + 5);
  _text->SetPosition(glm::vec3(0.25f, -0.3f, 0));
  _text->SetActive(false);
}

// Level 3 reads "+3"; the text is hidden until the first call.
void TextOverlayView::SetEffectLevel(int level) {
  _text->SetActive(true);
  _text->SetText("+" + std::to_string(level));
}

void TextOverlayView::RemoveEffect(int) { _text->SetActive(false); }

BlockedAdditionalOverlayView::BlockedAdditionalOverlayView(std::string name,
                                                           engine::Color placeholder)
    : PictureOverlayView(std::move(name), placeholder) {
  // The lit units of a lesson stand on the tutorial layer, above the dim: the marker goes over
  // them, and shows only when a step points with it.
  SetLayerAndOrder(layers::kTutorial, kOverlayOrder);
  HideSprite();
}

void BlockedAdditionalOverlayView::SetStatic() {
  ShowSprite(0);
  // The earlier loop has no end of its own and would go on moving the same picture beside the new
  // one.
  _sequence.Kill();
  // There and back, a second each way, for ever.
  _sequence = engine::ScaleTo(*_spriteRenderer, kPulseScale, kPulseSeconds)
                  .SetLoops(-1, engine::LoopType::Yoyo);
}

// Takes one value of `sides`, and 0 leaves the marker as it is. A sum of sides such as 3 matches
// none of the tests, so the picture is shown but stays still.
void BlockedAdditionalOverlayView::SetDirection(int direction) {
  if (direction == 0) return;
  ShowSprite(0);
  SetLayerAndOrder(layers::kTutorial, kDirectionOrder);
  _sequence.Kill();
  glm::vec2 toward{0, 0};
  if (direction == sides::kLeft) toward = {-1, 0};
  if (direction == sides::kRight) toward = {1, 0};
  if (direction == sides::kUp) toward = {0, 1};
  if (direction == sides::kDown) toward = {0, -1};
  if (toward == glm::vec2(0, 0)) {
    _sequence = engine::DelayedCall(*this, kPulseSeconds, [] {}).SetLoops(-1);  // an empty loop
    return;
  }
  // The target is local to the view: the picture swings between where it stands and a point one
  // unit from the centre.
  _sequence = engine::MoveLocalTo(*_spriteRenderer, toward, kPulseSeconds)
                  .SetLoops(-1, engine::LoopType::Yoyo);
}

namespace {
// The factory holds its own copies of the name, colour and sprites, because the pool may call it
// long after this function has returned.
template <class T>
void AddOverlay(ViewPool& pool, std::string_view name, engine::Color placeholder,
                std::vector<std::string> sprites = {}) {
  const std::string key(name);
  pool.Register(key, [key, placeholder, sprites] {
    auto view = std::make_unique<T>(key, placeholder);
    view->Sprites = sprites;
    return view;
  });
}
}  // namespace

void RegisterOverlayViews(ViewPool& pool) {
  using engine::Color;
  using GameField = level::GameFieldConstants;
  // A box of no colour is named after that too ("BoxNone"); both are the plain crate.
  AddOverlay<BoxTrapOverlayView>(pool, GameField::TrapBox, Color::FromHex(0xA0652E),
                                 {"obstacles/box"});
  AddOverlay<BoxTrapOverlayView>(pool, "BoxNone", Color::FromHex(0xA0652E), {"obstacles/box"});
  // A coloured box is named after its colour ("BoxColor3").
  for (int color = 1; color <= 6; ++color) {
    const std::string key = "BoxColor" + std::to_string(color);
    // Registered by hand because the factory must also set the box's colour: number 3 becomes
    // "BoxColor3", takes the ColorType of value 3 and shows obstacles/box_color3.
    pool.Register(key, [key, color] {
      auto box = std::make_unique<BoxTrapOverlayView>(key, Color::FromHex(0xA0652E));
      box->Color = static_cast<level::ColorType>(color);
      box->Sprites = {"obstacles/box_color" + std::to_string(color)};
      return box;
    });
  }
  AddOverlay<BaseTrapView>(pool, GameField::Trap, Color::FromHex(0x6E7B8B), {"obstacles/trap"});
  AddOverlay<TiesOverlayView>(pool, GameField::Ties, Color::FromHex(0x9C6B3F).WithAlpha(0.8f));
  AddOverlay<TiesOverlayView>(pool, GameField::TiesHealer,
                              Color::FromHex(0x5FBF6A).WithAlpha(0.8f));
  AddOverlay<TiesOverlayView>(pool, GameField::TiesShielder,
                              Color::FromHex(0x5E8CD6).WithAlpha(0.8f));
  AddOverlay<TiesOverlayView>(pool, GameField::TiesRam, Color::FromHex(0xB5553C).WithAlpha(0.8f));
  AddOverlay<InfectionView>(pool, GameField::PoisonWeapon,
                            Color::FromHex(0x8BD650).WithAlpha(0.5f));
  AddOverlay<InfectionView>(pool, GameField::Poisoned, Color::FromHex(0x6DBE45).WithAlpha(0.5f));
  AddOverlay<InfectionView>(pool, GameField::ColorBomb, Color::FromHex(0xFFFFFF).WithAlpha(0.5f));
  AddOverlay<InfectionView>(pool, GameField::ThiefOverlay,
                            Color::FromHex(0xFFC62A).WithAlpha(0.5f));
  AddOverlay<VineOverlayView>(pool, GameField::Vine, Color::FromHex(0x3F8F3A),
                              {"obstacles/vine_1", "obstacles/vine_2"});
  AddOverlay<BlockedOverlayView>(pool, GameField::Blocked,
                                 Color::FromHex(0x101018).WithAlpha(0.7f));
  AddOverlay<BlockedAdditionalOverlayView>(pool, GameField::BlockedAdditional,
                                           Color::FromHex(0xFFFFFF).WithAlpha(0.8f),
                                           {"tutorial/hand"});
  pool.Register(GameField::BonusDamage, [] {
    return std::make_unique<TextOverlayView>(std::string(GameField::BonusDamage));
  });
}

}  // namespace battle_view

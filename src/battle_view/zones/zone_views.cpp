/*
 * Draws the board's zones and highlights and registers the factories that make them with the view
 * pool. Constructors build the child pictures and particles once; because the views are reused,
 * switching on or off puts back much of what play has changed. Pictures are dressed through one
 * helper that falls back to a flat colour when a sprite is absent. Health bars are pooled views of
 * their own, taken at a zone's first hit and given back when the zone is switched off.
 * RegisterZoneViews has to run on a pool before that pool can hand out these views.
 */
#include "battle_view/zones/zone_views.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include "battle_view/enemy_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/effects/particles.h"
#include "engine/looks_random.h"
#include "engine/missing_assets.h"

#include "level/boosters/booster_type.h"
#include "level/constants/game_constants.h"
#include "level/tiles/direction_side.h"

namespace battle_view {

namespace {
using Direction = level::Direction;

constexpr glm::vec3 kZoneViewsBarOffset{0, 0.5f, 0};
constexpr glm::vec3 kBigBarOffset{-0.5f, 0.5f, 0};
constexpr float kCell = 0.96f;
constexpr const char* kHighlightSprite = "zones/highlight";

/// Shows the sprite when the content has it, else the stand-in colour; a named sprite that is
/// missing is reported once.
void ZoneViewsDress(engine::Image& image, const std::string& sprite, engine::Color placeholder) {
  // An empty name asks for the plain colour and is not reported. A named sprite also counts as
  // missing while no library is current.
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  if (!sprite.empty() && library && library->Has(sprite)) {
    image.SetSprite(sprite);
    // Replaces the placeholder colour that an earlier call may have left on the same picture.
    image.SetColor(engine::Color::White());
    return;
  }
  if (!sprite.empty()) engine::ReportMissingAsset("board picture", sprite);
  // The cast picks the overload that takes a frame. Without this a picture dressed before would
  // keep its old sprite under the placeholder colour.
  image.SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  image.SetColor(placeholder);
}

engine::Image& AddPicture(engine::Node& parent, const char* name, float size,
                          const std::string& sprite, engine::Color placeholder,
                          const char* layer = layers::kFloor, int order = 2) {
  auto& image = parent.AddChild<engine::Image>(name);
  image.SetSize({size, size});
  image.SetSorting(layer, order);
  ZoneViewsDress(image, sprite, placeholder);
  return image;
}

// Column and row serve as board coordinates unscaled: cell (3, 2) gives the point (3, 2).
glm::vec2 ZoneViewsCell(level::GridCell cell) {
  return {static_cast<float>(cell.X), static_cast<float>(cell.Y)};
}

// Directions are used as bits, so two sides of a cell can be joined with | into one key.
int Bits(Direction direction) { return static_cast<int>(direction); }

/// The bar of a zone: taken from the pool, an object bar, over the zone.
HpBarView* TakeBar(engine::Node& zone, std::string_view name, glm::vec3 offset) {
  // Gives null when no pool is current or the bar's template is absent, so callers must check the
  // result.
  ViewPool* pool = ViewPool::Current();
  if (!pool) return nullptr;
  auto* bar = pool->GetOrCreate<HpBarView>(
      TemplatePath(level::GameFieldConstants::OverlayPrefix, name), true);
  if (!bar) return nullptr;
  bar->Initialize(false);
  bar->engine::Node::SetParent(zone, false);
  bar->SetPosition(offset);
  return bar;
}

// Takes the pointer by reference and clears it even when no pool is current. The next hit then
// takes a new bar instead of writing to one that may already serve another zone. A null bar is
// accepted.
void ReleaseBar(HpBarView*& bar) {
  if (ViewPool* pool = ViewPool::Current(); pool && bar) pool->DestroyItemView(bar);
  bar = nullptr;
}
}  // namespace

// Patrol zone.

PatrolZoneView::PatrolZoneView(std::string name) : SimpleOverlayView(std::move(name)) {
  _sprite =
      &AddPicture(*this, "Sprite", kCell, {}, engine::Color::FromHex(0x9A7656), layers::kFloor, 1);
  // Stays hidden until SetRenderState(true) or SetEffectLevel shows it.
  _sprite->SetShown(false);
}

void PatrolZoneView::Initialize(const std::any&) {
  // The parent's height on the board becomes the zone's depth: under a parent at y 3 the zone sits
  // at (0, 0, 3). Without a parent the depth is 0.
  const float depth = Parent() ? Parent()->WorldPosition().y : 0;
  engine::Node::SetPosition(glm::vec3(0, 0, depth));
}

void PatrolZoneView::SetRenderState(bool isActive) { _sprite->SetShown(isActive); }

void PatrolZoneView::SetEffectLevel(int) {
  // The level plays no part; the picture is drawn at random from `_sprites`. With one sprite the
  // range is 0 to 0 and the pick is fixed. An empty list would make the upper bound -1, so it is
  // skipped and the picture keeps its present look.
  if (!_sprites.empty()) {
    const int index = engine::LooksRandom::Shared().Int(0, static_cast<int>(_sprites.size()) - 1);
    ZoneViewsDress(*_sprite, _sprites[static_cast<std::size_t>(index)],
                   engine::Color::FromHex(0x9A7656));
  }
  _sprite->SetShown(true);
}

void PatrolZoneView::RemoveEffect(int) { _sprite->SetShown(false); }

void PatrolZoneView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  // The bar is taken at the first hit, so an unhurt zone carries none, and later hits reuse it.
  if (!hpBar) hpBar = TakeBar(*this, level::GameFieldConstants::HPBar, kZoneViewsBarOffset);
  if (hpBar) {
    hpBar->SetViewActive(true);
    hpBar->ApplyValue(percent, damage, isCrit, damager);
  }
  // Shown even when no bar could be taken.
  battle_view::CreateDamageVFX(damager, DamagePosition());
}

void PatrolZoneView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, WorldPosition());
}

void PatrolZoneView::SwitchOff() {
  // The bar goes back with the zone, so a zone taken again starts without one.
  ReleaseBar(hpBar);
  // The effect is placed by the zone's world position, which still is its place on the board: the
  // pool shelves a view only after switching it off.
  CreateDeathVFX();
  SimpleOverlayView::SwitchOff();
}

// Big zone.

BigZoneView::BigZoneView(std::string name) : SimpleOverlayView(std::move(name)) {
  _sprite =
      &AddPicture(*this, "Sprite", kCell, {}, engine::Color::FromHex(0x7D5A3C), layers::kFloor, 1);
}

// MapIndex must be set before this call. `bodyTiles` should leave out the zone's own cell, which
// is added separately here and in CreateDeathVFX. The cells are appended, so the list relies on
// SwitchOff having emptied it.
void BigZoneView::InitializeBigView(const std::vector<level::GridCell>& bodyTiles) {
  _allBody.insert(_allBody.end(), bodyTiles.begin(), bodyTiles.end());
  glm::vec2 sum = ZoneViewsCell(MapIndex());
  for (level::GridCell cell : _allBody) sum += ZoneViewsCell(cell);
  // The mean of all cells, where the + 1 counts the zone's own and keeps the divisor above zero.
  // Own cell (2, 2) with body (3, 2), (2, 3) and (3, 3) sums to (10, 10), and a quarter of that is
  // (2.5, 2.5), the middle of the square.
  _damagePosition = sum / static_cast<float>(_allBody.size() + 1);
}

void BigZoneView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  if (!hpBar) hpBar = TakeBar(*this, level::GameFieldConstants::BigHPBar, kBigBarOffset);
  if (hpBar) {
    hpBar->SetViewActive(true);
    hpBar->ApplyValue(percent, damage, isCrit, damager);
  }
  ShowActionEffect(level::GameFieldConstants::VFX_Damage, glm::vec3(_damagePosition, 0));
}

void BigZoneView::CreateDeathVFX() {
  for (level::GridCell cell : _allBody) {
    if (VoidView* effect = ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy,
                                            glm::vec3(ZoneViewsCell(cell), 0), false)) {
      // The effect was taken switched off and is switched on only once it has been placed, so it
      // starts at its cell and not where the pooled view last stood.
      effect->SetViewActive(true);
    }
  }
  // The zone's own cell is not in `_allBody`, so it gets its burst here.
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy,
                   glm::vec3(ZoneViewsCell(MapIndex()), 0));
  // One sound for the whole zone, however many cells burst.
  core::AudioManager::PlayAudio(DeathSound(), core::AudioPlayMode::Overlay);
}

void BigZoneView::SwitchOff() {
  DeathSFX();
  CreateDeathVFX();
  ReleaseBar(hpBar);
  // Cleared last, because CreateDeathVFX walks the list. Left filled, it would add the old cells
  // to the next zone's bursts and to its damage centre.
  _allBody.clear();
}

void BigZonePartView::GetDamage(float percent, int damage, bool isCrit,
                                const level::Tile* damager) {
  // A part keeps no bar: a hit on it counts for the main view, which shows the damage at the
  // centre of the whole zone. A part not yet tied to a main view ignores the hit.
  if (MainElement) MainElement->GetDamage(percent, damage, isCrit, damager);
}

// Portals.

PortalZoneView::PortalZoneView(std::string name, engine::Color swirl, std::string sprite)
    : SimpleOverlayView(std::move(name)) {
  _sprite = &AddPicture(*this, "Sprite", kCell, sprite, swirl.WithAlpha(0.55f), layers::kFloor, 1);
  _portalIcon = &AddPicture(*this, "Icon", 0.25f, {}, swirl, layers::kFloor, 3);
  // The drawn portal carries its own mark; the plain one needs the icon to be told apart.
  _portalIcon->SetActive(sprite.empty());
  _portalIcon->SetPosition(glm::vec2(0.3f, 0.3f));
  engine::ParticleSettings settings;
  settings.Rate = 4;
  settings.Lifetime = {0.8f, 1.2f};
  settings.Speed = {0.2f, 0.4f};
  settings.Spread = 180;
  settings.StartSize = {0.08f, 0.14f};
  settings.ColorOverLife = {{0, swirl}, {1, swirl.WithAlpha(0)}};
  // Particles live in the portal's own space, so they move along with it.
  settings.WorldSpace = false;
  auto& particles = AddChild<engine::ParticleSystem>("Particles", settings);
  particles.SetSorting(layers::kFloor, 4);
  _particles.push_back(&particles);
}

void PortalZoneView::SetEffectLevel(int) { _sprite->SetShown(true); }
// Hides the ground picture alone; the icon and the particles are left as they are.
void PortalZoneView::RemoveEffect(int) { _sprite->SetShown(false); }

void PortalZoneView::SetLayerAndOrder(const std::string& layer, int order) {
  // The ground picture keeps its floor sorting. Icon and particles, built at orders 3 and 4, share
  // one order after this call.
  _portalIcon->SetSorting(layer, order);
  for (engine::Visual* particle : _particles) particle->SetSorting(layer, order);
}

// Conveyor.

ConveyorZoneView::ConveyorZoneView(std::string name) : SimpleOverlayView(std::move(name)) {
  _backgroundRenderer =
      &AddPicture(*this, "Background", 1, {}, engine::Color::FromHex(0x6C5A4A), layers::kFloor, 1);
  VFXHolder = &AddChild("VFXHolder");
  const auto arrow = [this](const char* name, glm::vec2 size) {
    auto& image = VFXHolder->AddChild<engine::Image>(name);
    image.SetSize(size);
    image.SetSorting(layers::kFloor, 2);
    image.SetColor(engine::Color::FromHex(0xFFE787).WithAlpha(0.7f));
    // All arrows start switched off; UpdateBackground picks the one to show.
    image.SetActive(false);
    return &image;
  };
  // At angle 0 the flow runs to the right; a turn runs in from the left and out at the top.
  VFXStraight = arrow("VFXStraight", {0.5f, 0.12f});
  VFXTurn = arrow("VFXTurn", {0.3f, 0.3f});
  VFXTurnBack = arrow("VFXTurnBack", {0.3f, 0.3f});
  _ownRaft = &AddChild<RaftView>("Raft");
  _raft = _ownRaft;
  // The raft lies under the unit riding it; only its low front lip is drawn over the unit.
  _backRaft = &AddPicture(*_ownRaft, "BackRaft", 0.9f, "zones/raft_back", engine::Color::Clear());
  _forwardRaft =
      &AddPicture(*_ownRaft, "ForwardRaft", 0.5f, "zones/raft_front", engine::Color::Clear());
  _forwardRaft->SetPosition(glm::vec2(0, -0.3f));
  // AddPicture left both raft pictures at its default floor order, so their real sorting is set
  // here.
  SetInitialLayerAndOrder();
}

void ConveyorZoneView::UpdateBackground(Direction previous, Direction next) {
  // The key joins the two sides the belt touches: the one it leaves by and the one it enters by,
  // which is opposite to the direction of `previous`. Moving Right and then Up enters at the left
  // and leaves at the top.
  const int key = Bits(next) | Bits(level::DirectionSide::Inverse(previous));
  ZoneViewsDress(*_backgroundRenderer, _backgroundSprites.GetSprite(key),
                 engine::Color::FromHex(0x6C5A4A));
  // A belt can be updated again, so the arrow of the last shape has to go before the new one is
  // chosen.
  VFXStraight->SetActive(false);
  VFXTurn->SetActive(false);
  VFXTurnBack->SetActive(false);

  // Only the four corner keys have an angle; straight runs and belt ends give nullopt and go on to
  // the code for the straight arrow.
  const auto turnAngle = [](int bits) -> std::optional<float> {
    switch (bits) {
      case 1 | 4:
        return 0.0f;
      case 2 | 4:
        return -90.0f;
      case 1 | 8:
        return 90.0f;
      case 2 | 8:
        return 180.0f;
      default:
        return std::nullopt;
    }
  };
  if (const std::optional<float> angle = turnAngle(key)) {
    VFXHolder->SetRotation(*angle);
    // The key does not tell which way the flow runs. Right then Up and Down then Left both join
    // the left and top sides and share angle 0, but the second runs the other way and needs the
    // back arrow.
    const bool back = (previous == Direction::Down && next == Direction::Left) ||
                      (previous == Direction::Up && next == Direction::Right) ||
                      (previous == Direction::Right && next == Direction::Down) ||
                      (previous == Direction::Left && next == Direction::Up);
    (back ? VFXTurnBack : VFXTurn)->SetActive(true);
    return;
  }
  VFXStraight->SetActive(true);
  // The last cell of a belt has no next direction and follows the previous one: Up then None turns
  // the holder to 90. The first cell has no previous direction and follows the next.
  if (next == Direction::None) _conveyorDirection = previous;
  if (previous == Direction::None || _conveyorDirection == Direction::None) {
    _conveyorDirection = next;
  }
  switch (_conveyorDirection) {
    case Direction::Left:
      VFXHolder->SetRotation(180);
      break;
    case Direction::Right:
      VFXHolder->SetRotation(0);
      break;
    case Direction::Up:
      VFXHolder->SetRotation(90);
      break;
    case Direction::Down:
      VFXHolder->SetRotation(-90);
      break;
    // With no direction at all the holder keeps the rotation it had.
    default:
      break;
  }
}

void RaftView::SetRenderState(bool isActive) {
  // Hides the pictures one by one and leaves the raft node itself active. Children that are not
  // visuals are untouched.
  for (engine::Node* child : Children()) {
    if (auto* picture = dynamic_cast<engine::Visual*>(child)) picture->SetShown(isActive);
  }
}

void ConveyorZoneView::SwitchOn() {
  SimpleOverlayView::SwitchOn();
  // `_raft` may have been pointed elsewhere and the raft moved, scaled or hidden during the last
  // use, so a reused belt starts again with its own raft, visible, centred and at full size.
  _raft = _ownRaft;
  _ownRaft->SetRenderState(true);
  _ownRaft->engine::Node::SetPosition(glm::vec3(0));
  _ownRaft->engine::Node::SetScale(1.0f);
}

void ConveyorZoneView::SetInitialLayerAndOrder() {
  // On the floor the background has order 1 and the arrows 2, so the raft's back lies over both.
  _backRaft->SetSorting(layers::kFloor, 3);
  _forwardRaft->SetSorting(layers::kElements, 5);
}

void ConveyorZoneView::SetLayerAndOrder(const std::string& layer, int order) {
  _backRaft->SetSorting(layer, order);
  // The gap of 2 leaves a free order between the halves: at order 10 the back is at 10 and the
  // front at 12, with 11 left for a rider.
  _forwardRaft->SetSorting(layer, order + 2);
}

// Power tile.

PowerTileZoneView::PowerTileZoneView(std::string name, std::string sprite)
    : SimpleOverlayView(std::move(name)) {
  _renderer = &AddPicture(*this, "Renderer", kCell, sprite,
                          engine::Color::FromHex(0xFF8A3D).WithAlpha(0.45f));
  SetInitialLayerAndOrder();
}

void PowerTileZoneView::SetInitialLayerAndOrder() {
  _renderer->SetSorting(layers::kFloor, 0);
  // At construction the renderer is the only child, so this loop matters for pictures hung under
  // the tile later. They change layer but keep their own order.
  for (engine::Node* child : Children()) {
    if (auto* image = dynamic_cast<engine::Image*>(child); image && image != _renderer) {
      image->SetSorting(layers::kFloor, image->SortingOrder());
    }
  }
}

void PowerTileZoneView::SetLayerAndOrder(const std::string& layer, int order) {
  // Only the renderer takes `order`; the other pictures follow to the new layer with the order
  // they already have.
  _renderer->SetSorting(layer, order);
  for (engine::Node* child : Children()) {
    if (auto* image = dynamic_cast<engine::Image*>(child); image && image != _renderer) {
      image->SetSorting(layer, image->SortingOrder());
    }
  }
}

// Highlights.

HighlightZoneView::HighlightZoneView(std::string name, engine::Color tint, std::string sprite)
    : SimpleOverlayView(std::move(name)) {
  _sprite = &AddPicture(*this, "Sprite", kCell, sprite, tint.WithAlpha(0.35f), layers::kFloor, 2);
  _sprite->SetShown(false);
  engine::ParticleSettings settings;
  settings.Rate = 6;
  settings.Lifetime = {0.6f, 1.0f};
  settings.Speed = {0.1f, 0.3f};
  settings.Spread = 180;
  settings.EmitShape = engine::ParticleSettings::Shape::Box;
  settings.BoxSize = {0.9f, 0.9f};
  settings.StartSize = {0.06f, 0.12f};
  settings.WorldSpace = false;
  _particleSystem = &AddChild<engine::ParticleSystem>("Particles", settings);
  // The tint is the system's own colour, which the bomb and chain lightning highlights change
  // later through SetColor.
  _particleSystem->SetColor(tint);
  _particleSystem->SetSorting(layers::kOverlay, 30);
}

void HighlightZoneView::SwitchOn() { _sprite->SetShown(true); }
void HighlightZoneView::SetEffectLevel(int) { _sprite->SetShown(true); }
void HighlightZoneView::RemoveEffect(int) { _sprite->SetShown(false); }

void HighlightZoneView::SetLayerAndOrder(const std::string& layer, int order) {
  // The ground picture stays on the floor; only the particles change layer.
  _particleSystem->SetSorting(layer, order);
}

HighlightBombZoneView::HighlightBombZoneView(std::string name, engine::Color tint)
    : HighlightZoneView(std::move(name), tint, kHighlightSprite) {
  // The position in this list is the level SetEffectLevel expects, so reordering it changes which
  // colour a level shows.
  for (const char* hex : {"3d8bfd", "f04438", "4fc23a", "9d4fe2", "ffc62a", "ff6fb4"}) {
    _colors.push_back(engine::Color::FromHex(static_cast<uint32_t>(std::stoul(hex, nullptr, 16))));
  }
}

void HighlightBombZoneView::SetEffectLevel(int level) {
  // Valid levels run from 0 to 5: level 2 gives the third colour, while -1 or 6 leaves the present
  // one. The ground picture is not touched here, since SwitchOn shows it.
  if (level >= 0 && level < static_cast<int>(_colors.size())) {
    _particleSystem->SetColor(_colors[static_cast<std::size_t>(level)]);
  }
}

ChainLightningHighlightZoneView::ChainLightningHighlightZoneView(std::string name,
                                                                 engine::Color tint)
    : HighlightZoneView(std::move(name), tint, kHighlightSprite) {
  // Keeps the untouched tint, which SwitchOff needs after SetSizeAndAlpha has faded the particles.
  _cachedColors.push_back(_particleSystem->GetColor());
}

void ChainLightningHighlightZoneView::SetSizeAndAlpha(float size, float alpha) {
  _particleSystem->SetScale(size);
  const engine::Color color = _particleSystem->GetColor();
  // The alpha multiplies the present one, so repeated calls add up: from 1, two calls with 0.5 end
  // at 0.25. The size is absolute and does not build up.
  _particleSystem->SetColor(color.WithAlpha(color.A * alpha));
}

void ChainLightningHighlightZoneView::SwitchOff() {
  // Without this reset a reused highlight would start at the size and faintness of its last use.
  _particleSystem->SetScale(1);
  _particleSystem->SetColor(_cachedColors.front());
  DeathSFX();
}

// The factories are only stored here and run later, when the pool needs a new view. Registering a
// name again replaces its factory.
void RegisterZoneViews(ViewPool& pool) {
  using engine::Color;
  using GameField = level::GameFieldConstants;
  pool.Register(GameField::PatrolZone, [] {
    auto zone = std::make_unique<PatrolZoneView>(std::string(GameField::PatrolZone));
    // Set after construction, so the zone wears its plain colour until SetEffectLevel dresses it.
    zone->_sprites = {"zones/patrol_zone"};
    return zone;
  });
  pool.Register(GameField::HugePatrolZone, [] {
    return std::make_unique<BigZoneView>(std::string(GameField::HugePatrolZone));
  });
  pool.Register(GameField::BigZonePart, [] {
    return std::make_unique<BigZonePartView>(std::string(GameField::BigZonePart));
  });
  pool.Register(GameField::PortalEnter, [] {
    return std::make_unique<PortalZoneView>(std::string(GameField::PortalEnter),
                                            Color::FromHex(0x58C7F3), "zones/portal_enter");
  });
  pool.Register(GameField::PortalExit, [] {
    return std::make_unique<PortalZoneView>(std::string(GameField::PortalExit),
                                            Color::FromHex(0xF39C58), "zones/portal_exit");
  });
  pool.Register(GameField::Conveyor, [] {
    auto belt = std::make_unique<ConveyorZoneView>(std::string(GameField::Conveyor));
    // UpdateBackground looks its picture up in this set by the key of joined sides.
    belt->_backgroundSprites = JoinedSet("zones/conveyor");
    return belt;
  });
  pool.Register("PowerTileZoneView", [] {
    return std::make_unique<PowerTileZoneView>("PowerTileZoneView", "zones/power_tile");
  });
  pool.Register(GameField::CanyonZone, [] {
    return std::make_unique<CanyonZoneView>(std::string(GameField::CanyonZone));
  });
  pool.Register(GameField::BossMoleZone, [] {
    return std::make_unique<BossMoleZoneView>(std::string(GameField::BossMoleZone));
  });
  pool.Register("BossPatternZone",
                [] { return std::make_unique<BossPatternZoneView>("BossPatternZone"); });
  pool.Register(GameField::HighlightZone, [] {
    return std::make_unique<HighlightZoneView>(std::string(GameField::HighlightZone),
                                               Color::FromHex(0xFFF3B0), kHighlightSprite);
  });
  pool.Register(GameField::TutorialHighlightZone, [] {
    return std::make_unique<TutorialHighlightZoneView>(
        std::string(GameField::TutorialHighlightZone), Color::FromHex(0xFFFFFF), kHighlightSprite);
  });
  // A booster's selection: "{kind}Highlight", its centre cell "{kind}HighlightCentral".
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<level::BoosterType>>([&](auto e) {
    const std::string_view kind = e.name;
    // Leaves only this call of the lambda; the walk goes on with the next booster type.
    if (kind.starts_with("Legacy")) return;
    for (const char* suffix : {"Highlight", "HighlightCentral"}) {
      const std::string name = std::string(kind) + suffix;
      level::BoosterType type = e.value;
      // Name and type are captured by value because the factory outlives this loop. ColorBomb, for
      // one, gets "ColorBombHighlight" and "ColorBombHighlightCentral", both made as bomb
      // highlights.
      pool.Register(name, [name, type]() -> std::unique_ptr<BaseView> {
        const Color tint = Color::FromHex(0xFFE066);
        if (type == level::BoosterType::ColorBomb) {
          return std::make_unique<HighlightBombZoneView>(name, tint);
        }
        if (type == level::BoosterType::ChainLightning) {
          return std::make_unique<ChainLightningHighlightZoneView>(name, Color::FromHex(0xAEE3FF));
        }
        return std::make_unique<HighlightZoneView>(name, tint, kHighlightSprite);
      });
    }
  });
}

}  // namespace battle_view

/*
 * Draws the board's floor tiles, gaps, walls, barricades and mountains, and forwards pointer
 * events on tiles to the board input. Gaps and walls choose a picture from the set of sides where
 * a like tile adjoins; plain tiles, wall decorations and mountains pick at random, and barricades
 * go by their remaining level. All pictures go through one helper that falls back to a plain
 * colour when a sprite is missing. Optional images are created on first need, then kept and
 * switched on or off when a view is initialized again.
 */
#include "battle_view/floor_views.h"

#include <algorithm>

#include "battle_view/enemy_views.h"
#include "battle_view/void_view.h"
#include "core/audio/audio_manager.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/looks_random.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"

namespace battle_view {

namespace {
// Slightly under a cell, which leaves a 0.02 seam between neighbouring floor pictures.
constexpr float kTileSize = 0.98f;
constexpr int kFloorOrder = 0;
/// The fall mark's stand-in while its picture is missing: a pale wash of the band's blue.
constexpr engine::Color kFallMarkPlaceholder{0.37f, 0.66f, 0.85f, 0.35f};

/// The list index of each neighbour and the side it opens.
constexpr std::array<std::pair<std::size_t, int>, 4> kNeighbourSides{
    {{1, sides::kUp}, {2, sides::kLeft}, {3, sides::kDown}, {4, sides::kRight}}};

engine::LooksRandom& Looks() { return engine::LooksRandom::Shared(); }

void Show(engine::Image& image, const std::string& path, engine::Color placeholder) {
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  if (!path.empty() && library && library->Has(path)) {
    image.SetSprite(path);
    // Images are reused, so the tint of an earlier placeholder has to be reset or it would colour
    // the sprite.
    image.SetColor(engine::Color::White());
  } else {
    // The cast selects the frame overload, as a bare null pointer could also match a string
    // parameter.
    image.SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
    image.SetColor(placeholder);
  }
}

const TileNeighbours& NeighboursOf(const std::any& data) {
  // Returns a reference into the caller's data without copying the list, so it must not outlive
  // that data. Data of another type throws std::bad_any_cast.
  return std::any_cast<const TileNeighbours&>(data);
}
}  // namespace

const std::string& DependentBackground::GetSprite(int openSides) const {
  // The side flags combined with OR are the index itself; a value outside the list falls back to
  // the first picture.
  if (openSides < 0 || openSides >= static_cast<int>(Sprites.size())) return Sprites[0];
  return Sprites[static_cast<std::size_t>(openSides)];
}

TileView::TileView(std::string name) : engine::Node(std::move(name)), _effectControll(*this) {
  _spriteRenderer = &AddChild<engine::Image>("Renderer");
  _spriteRenderer->SetSize({kTileSize, kTileSize});
  _spriteRenderer->SetSorting(layers::kFloor, kFloorOrder);
  // The tile node takes the pointer events, and the handlers below pass on its map index.
  SetHitTarget(true);
  OverrideSorting(layers::kFloor, kFloorOrder);
  SetSize({1, 1});
}

void TileView::SetRenderState(bool isActive) {
  _spriteRenderer->SetShown(isActive);
  if (_fallRenderer) _fallRenderer->SetShown(isActive);
}

void TileView::Initialize(const std::any& data) {
  // The longer list sets the range. With 2 sprites and 4 placeholders, a draw of 3 has no sprite
  // and shows the fourth colour.
  const std::size_t count = std::max(Sprites.size(), Placeholders.size());
  if (count > 0) ShowVariant(static_cast<std::size_t>(Looks().Int(0, static_cast<int>(count) - 1)));
  ShowFallMark(data);
}

std::string TileView::FallMark(level::GridCell gravity) {
  if (gravity == level::GridCell{-1, 0}) return "floor/fall_left";
  if (gravity == level::GridCell{1, 0}) return "floor/fall_right";
  if (gravity == level::GridCell{0, -1}) return "floor/fall_down";
  // Any other direction, such as {0, 1}, gives an empty path, which ShowFallMark treats as no
  // mark.
  return {};
}

void TileView::ShowFallMark(const std::any& data) {
  // The pointer form accepts missing or different data and simply shows no mark. Gravity is read
  // from entry 0 of the list; the neighbours begin at entry 1.
  const auto* tiles = std::any_cast<TileNeighbours>(&data);
  _fallMark = tiles && !tiles->empty() && tiles->front()
                  ? FallMark(tiles->front()->GravityDirection)
                  : std::string();
  if (_fallMark.empty()) {
    // The image is kept for later use, since the same tile may be initialized again with another
    // gravity.
    if (_fallRenderer) _fallRenderer->SetActive(false);
    return;
  }
  if (!_fallRenderer) {
    _fallRenderer = &AddChild<engine::Image>("FallMark");
    _fallRenderer->SetSize({kTileSize, kTileSize});
    // One order above the floor picture, so that the mark is not hidden by it.
    _fallRenderer->SetSorting(layers::kFloor, kFloorOrder + 1);
  }
  _fallRenderer->SetActive(true);
  Show(*_fallRenderer, _fallMark, kFallMarkPlaceholder);
}

void TileView::ShowVariant(std::size_t index) {
  const std::string path = index < Sprites.size() ? Sprites[index] : std::string();
  // Placeholders wrap around: with 2 colours, index 3 uses colour 1.
  const engine::Color color =
      Placeholders.empty() ? engine::Color::White() : Placeholders[index % Placeholders.size()];
  ShowSprite(path, color);
}

void TileView::ShowSprite(const std::string& path, engine::Color placeholder) {
  Show(*_spriteRenderer, path, placeholder);
}

bool TileView::OnPointerClick(const engine::PointerEvent&) {
  BoardPointerInput::Click(_mapIndex);
  return true;
}
bool TileView::OnPointerEnter(const engine::PointerEvent&) {
  BoardPointerInput::Enter(_mapIndex);
  return true;
}
bool TileView::OnPointerDown(const engine::PointerEvent&) {
  BoardPointerInput::Down(_mapIndex);
  return true;
}
bool TileView::OnPointerUp(const engine::PointerEvent&) {
  BoardPointerInput::Up(_mapIndex);
  return true;
}

void GapView::SetPosition(glm::vec3 target) {
  // Replaces the given depth with one made from the cell, the row counting most: (3, 2) gets 2.3.
  // Depths stay distinct between rows only while x is below 10, as (10, 1) and (0, 2) both give 2.
  engine::Node::SetWorldPosition({target.x, target.y, target.x / 10 + target.y});
}

void GapView::Initialize(const std::any& data) {
  const TileNeighbours& tiles = NeighboursOf(data);
  _openSides = 0;
  for (auto [index, side] : kNeighbourSides) {
    // Gaps join only vertically, so the left and right flags are never set.
    if (side != sides::kUp && side != sides::kDown) continue;
    // A short list or a null entry, as may occur at the board's edge, counts as a closed side.
    const level::Tile* neighbour = index < tiles.size() ? tiles[index] : nullptr;
    if (neighbour && neighbour->GetTileType() == level::TileType::Gap) _openSides |= side;
  }
  ShowSprite(Background.GetSprite(_openSides), Placeholder);
}

void WallView::Initialize(const std::any& data) {
  const TileNeighbours& tiles = NeighboursOf(data);
  _openSides = 0;
  for (auto [index, side] : kNeighbourSides) {
    const level::Tile* neighbour = index < tiles.size() ? tiles[index] : nullptr;
    // Both tests are needed: a tile of the wall type with a different prefab does not join, and
    // its side stays closed.
    if (neighbour && neighbour->GetTileType() == level::TileType::Wall &&
        neighbour->PrefabID() == level::GameFieldConstants::Wall) {
      _openSides |= side;
    }
  }
  ShowSprite(Background.GetSprite(_openSides), Placeholder);
  // The chance is drawn before the list is tested, so a random number is used up even when there
  // are no decorations.
  if (Looks().Next() < kDecorationChance && !Decorations.empty()) {
    if (!_additionalSprite) {
      _additionalSprite = &AddChild<engine::Image>("Decoration");
      _additionalSprite->SetSize({kTileSize * 0.6f, kTileSize * 0.6f});
      _additionalSprite->SetSorting(layers::kFloor, kFloorOrder + 1);
    }
    _additionalSprite->SetActive(true);
    Show(*_additionalSprite,
         Decorations[static_cast<std::size_t>(Looks().Int(0, int(Decorations.size()) - 1))],
         Placeholder);
  } else if (_additionalSprite) {
    // Hides a decoration left from an earlier initialization when this draw gives none.
    _additionalSprite->SetActive(false);
  }
  if (!Particles.empty()) ParticleRoutine();
}

engine::Task<> WallView::ParticleRoutine() {
  // A random first wait of 0 to 19 s keeps walls created together from starting their particles in
  // step.
  co_await engine::Delay(Looks().Int(0, 19));
  // Tested only after each wait of 5 to 19 s, so a wall taken off the board ends its loop on the
  // next wake-up.
  while (IsActiveInHierarchy()) {
    Particles[static_cast<std::size_t>(Looks().Int(0, int(Particles.size()) - 1))]->SetActive(true);
    co_await engine::Delay(5 + Looks().Int(0, 14));
  }
}

int ViewGetHitDamage(int remaining, const level::Tile* damager) {
  // The call requires both flags, but their results are not used here. A null damager is passed on
  // as a null item.
  bool isBoostedAttack = false;
  bool isSplashDamage = false;
  return level::AttacksUtils::ViewGetHitDamage(
      remaining, damager ? damager->CurrentItem.get() : nullptr, isBoostedAttack, isSplashDamage);
}

BarricadeView::BarricadeView(std::string name) : BaseView(std::move(name)) {
  _renderer = &AddChild<engine::Image>("Renderer");
  _renderer->SetSize({0.9f, 0.22f});
  SetInitialLayerAndOrder();
}

void BarricadeView::Initialize(const std::any& data) {
  // The incoming level counts from 1 and the pictures from 0, so level 3 starts at index 2.
  _currentLevel = std::any_cast<int>(data) - 1;
  ShowLevel(_currentLevel);
}

void BarricadeView::ShowLevel(int level) {
  // A barricade stronger than its pictures shows the strongest until it is worn down to them.
  const int strongest = std::max(static_cast<int>(Sprites.size()), 1) - 1;
  // With 3 pictures, level 5 shows index 2 and level -1 shows index 0. With no pictures the index
  // is 0, which selects the first placeholder.
  const auto index = static_cast<std::size_t>(std::clamp(level, 0, strongest));
  const std::string path = index < Sprites.size() ? Sprites[index] : std::string();
  const engine::Color color = Placeholders.empty()
                                  ? engine::Color::FromHex(0x8B5A2B)
                                  : Placeholders[std::min(index, Placeholders.size() - 1)];
  Show(*_renderer, path, color);
}

void BarricadeView::GetDamage(float, int, bool, const level::Tile* damager) {
  // The passed health and damage are ignored; the view counts its own level down using the
  // damager's item. ShowLevel clamps the result, so a level below zero still has a picture.
  _currentLevel -= ViewGetHitDamage(_currentLevel, damager);
  ShowLevel(_currentLevel);
  // The qualifier is required because the member of the same name, which takes no arguments, hides
  // the free function.
  battle_view::CreateDamageVFX(damager, DamagePosition());
}

void BarricadeView::CreateDamageVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_Damage, glm::vec3(DamagePosition(), 0));
}
void BarricadeView::CreatePowertileDamageVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_PowerTileAttack, glm::vec3(DamagePosition(), 0));
}
void BarricadeView::CreateDeathVFX() {
  ShowActionEffect(level::GameFieldConstants::VFX_WoodDestroy, WorldPosition());
  core::AudioManager::PlayAudio(level::AudioConstants::WoodDestroy);
}

void BarricadeView::SetLayerAndOrder(const std::string& layer, int order) {
  _renderer->SetSorting(layer, order);
}

MountainView::MountainView(std::string name) : BaseView(std::move(name)) {
  // A ridge along the edge it stands on, its ground a strip on the floor beneath: the units of
  // the two cells stay in sight.
  _floorRenderer = &AddChild<engine::Image>("Floor");
  // A full cell wide, so that the ground strips of adjoining mountains meet without a seam.
  _floorRenderer->SetSize({1, 0.22f});
  _floorRenderer->SetSorting(layers::kFloor, 1);
  _renderer = &AddChild<engine::Image>("Renderer");
  _renderer->SetSize({0.96f, 0.38f});
  SetInitialLayerAndOrder();
}

void MountainView::Initialize(const std::any&) {
  // Ridge and ground are drawn as a pair with one index, so the shorter list sets the limit: 4
  // ridges and 3 grounds use indices 0 to 2.
  const int count = static_cast<int>(std::min(Sprites.size(), FloorSprites.size()));
  if (count == 0) {
    Show(*_renderer, {}, engine::Color::FromHex(0x7A6A58));
    Show(*_floorRenderer, {}, engine::Color::FromHex(0x4E4438));
    return;
  }
  const auto index = static_cast<std::size_t>(Looks().Int(0, count - 1));
  Show(*_renderer, Sprites[index], engine::Color::FromHex(0x7A6A58));
  Show(*_floorRenderer, FloorSprites[index], engine::Color::FromHex(0x4E4438));
}

void MountainView::SetLayerAndOrder(const std::string& layer, int order) {
  // Only the ridge changes layer; its ground strip stays on the floor.
  _renderer->SetSorting(layer, order);
}

}  // namespace battle_view

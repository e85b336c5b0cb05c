#include "battle_view/hp_bar_view.h"

#include <cmath>

#include "battle_view/action_text.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "engine/draw/image.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace battle_view {

namespace {
constexpr glm::vec2 kBarSize{0.8f, 0.12f};
const engine::Color kBack = engine::Color::FromHex(0x1B1B24);
const engine::Color kUnitsFill = engine::Color::FromHex(0xE5383B);
const engine::Color kObjectsFill = engine::Color::FromHex(0xF2A541);
const engine::Color kShieldedFill = engine::Color::FromHex(0x6FB7FF);
const engine::Color kShieldedBack = engine::Color::FromHex(0x1F3B66);

bool IsFull(float value) { return std::fabs(value - 1.0f) < 1e-5f; }

const level::StandardElement* UnitOn(const level::Tile* tile) {
  return tile ? dynamic_cast<const level::StandardElement*>(tile->CurrentItem.get()) : nullptr;
}

bool OnActivePowerTile(const level::Tile* tile) {
  if (!tile || !tile->IsTileActive) return false;
  for (const auto& zone : tile->TileZones) {
    if (zone && zone->ZoneType() == level::TileZoneType::PowerTileZone) return true;
  }
  return false;
}
}  // namespace

std::string DamageTextTemplate(const level::Tile* damager, bool isCrit) {
  const level::StandardElement* unit = UnitOn(damager);
  if (unit && unit->IsSplashDamageActive) return "DamagedHealth_splashDamage";
  if (unit && unit->IsBoostedAttackActive) return "DamagedHealth_boostedAttack";
  if (OnActivePowerTile(damager)) return isCrit ? "CritDamage" : "DamagedHealth_powerTile";
  return isCrit ? "CritDamage" : "DamagedHealth";
}

HpBarView::HpBarView(std::string name) : SimpleOverlayView(std::move(name)) {
  _backImage = &AddChild<engine::Image>("Back");
  _backImage->SetSize(kBarSize);
  _fillImage = &AddChild<engine::Image>("Fill");
  _fillImage->SetSize(kBarSize - glm::vec2(0.04f));
  _fillImage->SetType(engine::Image::Type::Filled);
  _fillImage->SetFill(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
  _shieldObj = &AddChild<engine::Image>("Shield");
  _shieldObj->SetSize({0.16f, 0.16f});
  _shieldObj->SetPosition(glm::vec2(-kBarSize.x / 2, 0));
  static_cast<engine::Image*>(_shieldObj)->SetColor(kShieldedFill);
  _shieldObj->SetActive(false);
  for (engine::Image* image : {_backImage, _fillImage, static_cast<engine::Image*>(_shieldObj)}) {
    image->SetSorting(layers::kOverlay, 20);
  }
  _fillImage->SetSorting(layers::kOverlay, 21);
  Initialize(true);
}

void HpBarView::Initialize(const std::any& data) {
  _unitsBar = std::any_cast<bool>(data);  // anything else is a caller's error: bad_any_cast
  _backImage->SetColor(kBack);
  _fillImage->SetColor(_unitsBar ? kUnitsFill : kObjectsFill);
  Show(1);
}

void HpBarView::Show(float value) {
  _value = value;
  _fillImage->SetFillAmount(value);
}

void HpBarView::ApplyValue(float to, int damage, bool isCrit, const level::Tile* damager) {
  // A tween under way is redirected from where the bar stands now.
  _tweener.Kill();
  _tweener = engine::TweenValue(*this, _value, to, kTweenSeconds, [this](float v) { Show(v); })
                 .OnComplete([this] {
                   _countOfCreatedHp = 0;
                   if (IsFull(_value)) SetViewActive(false);
                 });
  if (damage > 0) ShowActionText(damage, kNumberSpacingMs * _countOfCreatedHp, isCrit, damager);
}

engine::Task<> HpBarView::ShowActionText(int damage, int delayMs, bool isCrit,
                                         const level::Tile* damager) {
  const level::StandardElement* unit = UnitOn(damager);
  if (unit && unit->IsSplashDamageActive) delayMs += kSplashDelayMs;
  const std::string name = DamageTextTemplate(damager, isCrit);
  ++_countOfCreatedHp;
  const glm::vec3 at = WorldPosition();
  if (delayMs > 0) co_await engine::Delay(delayMs / 1000.0);
  ViewPool* pool = ViewPool::Current();
  if (!pool) co_return;
  if (auto* text = pool->GetOrCreate<ActionText>(TemplatePath("Action", name), true)) {
    text->SetText(std::to_string(damage));
    text->SetPosition(at);
  }
}

void HpBarView::SetCurrentValue(float value) {
  _tweener.Kill();
  Show(value);
  if (IsFull(value)) {
    SetViewActive(false);
  } else if (!IsActiveSelf()) {
    SetViewActive(true);
  }
}

void HpBarView::SetShieldActive(bool isActive) {
  _shielded = isActive;
  _shieldObj->SetActive(isActive);
  _backImage->SetColor(isActive ? kShieldedBack : kBack);
  _fillImage->SetColor(isActive ? kShieldedFill : kUnitsFill);
}

void HpBarView::CreateHealBarVFX() { ShowActionEffect("VFX_HealBar", WorldPosition()); }

void HpBarView::SetWidthInCells(float cells) {
  _backImage->SetSize({kBarSize.x * cells, kBarSize.y});
  _fillImage->SetSize({kBarSize.x * cells - 0.04f, kBarSize.y - 0.04f});
}

void HpBarView::SwitchOff() {
  _countOfCreatedHp = 0;
  SetShieldActive(false);
  SimpleOverlayView::SwitchOff();
}

}  // namespace battle_view

/*
 * Draws the bars that show the health of damaged things and sends up the floating number of a hit.
 * A hit reaches HpBarView and DoubleHpBar through ApplyValue, which moves the fill over time and,
 * for damage above zero, starts a delayed task that takes a text view from the pool. A count of
 * numbers in the current series spaces those texts out and goes back to zero once the bar comes to
 * rest. SegmentedHpBarView is set by ApplyHealth instead and ignores ApplyValue.
 */
#include "battle_view/hp_bar_view.h"

#include <algorithm>
#include <cmath>

#include "battle_view/action_text.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/pause.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "level/constants/game_constants.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"

namespace battle_view {

namespace {
constexpr glm::vec2 kBarSize{0.84f, 0.15f};
const engine::Color kBack = engine::Color::FromHex(0x1B1B24);
const engine::Color kUnitsFill = engine::Color::FromHex(0xE5383B);
const engine::Color kObjectsFill = engine::Color::FromHex(0xF2A541);
const engine::Color kShieldedFill = engine::Color::FromHex(0x6FB7FF);
const engine::Color kShieldedBack = engine::Color::FromHex(0x1F3B66);

// Compares with a tolerance, since a value that went through float arithmetic may miss 1 by a
// rounding error.
bool HpBarViewIsFull(float value) { return std::fabs(value - 1.0f) < 1e-5f; }

// Null for a null tile, an empty one, or one whose item is not a StandardElement.
const level::StandardElement* HpBarViewUnitOn(const level::Tile* tile) {
  return tile ? dynamic_cast<const level::StandardElement*>(tile->CurrentItem.get()) : nullptr;
}

// The zone alone is not enough, the tile must be active too; null entries in the zone list are
// passed over.
bool OnActivePowerTile(const level::Tile* tile) {
  if (!tile || !tile->IsTileActive) return false;
  for (const auto& zone : tile->TileZones) {
    if (zone && zone->ZoneType() == level::TileZoneType::PowerTileZone) return true;
  }
  return false;
}
/// The floating number of a hit, from the pool.
void ShowDamageNumber(const std::string& name, int damage, glm::vec3 at) {
  // With no current pool, or when the pool gives no view, the hit simply goes without a number.
  ViewPool* pool = ViewPool::Current();
  if (!pool) return;
  if (auto* text = pool->GetOrCreate<ActionText>(
          TemplatePath(level::GameFieldConstants::ActionPrefix, name), true)) {
    text->SetText(std::to_string(damage));
    text->SetPosition(at);
  }
}

engine::Image& AddSlider(engine::Node& bar, const char* name, glm::vec2 size, engine::Color color,
                         int order) {
  auto& image = bar.AddChild<engine::Image>(name);
  image.SetSize(size);
  image.SetType(engine::Image::Type::Filled);
  image.SetFill(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
  image.SetColor(color);
  image.SetSorting(layers::kOverlay, order);
  return image;
}
}  // namespace

// The tests run in order of precedence: splash, then boost, then crit, then power tile. A critical
// hit by a boosted unit therefore gets the boosted name, while a critical hit from a power tile
// keeps UnitCrit. A null damager falls through to the plain or the crit name.
std::string DamageTextTemplate(const level::Tile* damager, bool isCrit) {
  const level::StandardElement* unit = HpBarViewUnitOn(damager);
  using GameField = level::GameFieldConstants;
  std::string_view name = isCrit ? GameField::UnitCrit : GameField::DamagedHealth;
  if (unit && unit->IsSplashDamageActive) {
    name = GameField::DamagedHealthSplashDamage;
  } else if (unit && unit->IsBoostedAttackActive) {
    name = GameField::DamagedHealthBoostedAttack;
  } else if (OnActivePowerTile(damager) && !isCrit) {
    name = GameField::DamagedHealthPowerTile;
  }
  return std::string(name);
}

HpBarView::HpBarView(std::string name) : SimpleOverlayView(std::move(name)) {
  _backImage = &AddChild<engine::Image>("Back");
  _backImage->SetSize(kBarSize);
  _fillImage = &AddChild<engine::Image>("Fill");
  // Smaller than the back by 0.04 both ways, which leaves a rim of 0.02 on each side.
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
  // One above the back and the shield, so the fill is not covered by the back.
  _fillImage->SetSorting(layers::kOverlay, 21);
  Initialize(true);
}

// Sets the colours and a full value but does not hide the bar, unlike SetCurrentValue(1).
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
  // A tween under way is redirected from where the bar stands now. It is ended and one tween
  // started in its place: a redirected tween beside a new one would both drive the slider, and
  // the first to finish would hide or reset the bar under the other.
  _tweener.Kill();
  _tweener = engine::TweenValue(*this, _value, to, kTweenSeconds, [this](float v) {
               Show(v);
             }).OnComplete([this] {
    // The series of hits is over, so the next number starts without a delay.
    _countOfCreatedHp = 0;
    if (HpBarViewIsFull(_value)) SetViewActive(false);
  });
  // The delay is worked out before the call raises the count: three hits in one series wait 0, 150
  // and 300 ms.
  if (damage > 0) ShowActionText(damage, kNumberSpacingMs * _countOfCreatedHp, isCrit, damager);
}

engine::Task<> HpBarView::ShowActionText(int damage, int delayMs, bool isCrit,
                                         const level::Tile* damager) {
  const level::StandardElement* unit = HpBarViewUnitOn(damager);
  if (unit && unit->IsSplashDamageActive) delayMs += kSplashDelayMs;
  // The name is settled before the wait because the damager's tile may hold another unit
  // afterwards; past the wait the pointer is not touched. The position, by contrast, is read after
  // it, so the number appears where the bar is by then.
  const std::string name = DamageTextTemplate(damager, isCrit);
  ++_countOfCreatedHp;
  co_await core::Pause::Delay(*this, delayMs);
  ShowDamageNumber(name, damage, WorldPosition());
}

void HpBarView::SetCurrentValue(float value) {
  // A tween left running would overwrite the value set here on its next step.
  _tweener.Kill();
  Show(value);
  if (HpBarViewIsFull(value)) {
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

// The rim stays the same at any length: 2 cells give a back 1.68 wide and a fill 1.64 wide.
void HpBarView::SetWidthInCells(float cells) {
  _backImage->SetSize({kBarSize.x * cells, kBarSize.y});
  _fillImage->SetSize({kBarSize.x * cells - 0.04f, kBarSize.y - 0.04f});
}

// Clears the series count and the shield look so that neither carries over to the bar's next use.
void HpBarView::SwitchOff() {
  _countOfCreatedHp = 0;
  SetShieldActive(false);
  SimpleOverlayView::SwitchOff();
}

DoubleHpBar::DoubleHpBar(std::string name, BarState state)
    : SimpleOverlayView(std::move(name)), _currentBarState(state) {
  auto& back = AddChild<engine::Image>("Back");
  back.SetSize({kBarSize.x, kBarSize.y * 2});
  back.SetColor(kBack);
  back.SetSorting(layers::kOverlay, 20);
  // Each slider is 0.80 by 0.12 and sits 0.075 below or above the middle, which leaves a gap of
  // 0.03 between the two.
  const glm::vec2 slider{kBarSize.x - 0.04f, kBarSize.y - 0.03f};
  _firstSlider = &AddSlider(*this, "FirstSlider", slider, kUnitsFill, 21);
  _firstSlider->SetPosition(glm::vec2(0, -kBarSize.y / 2));
  _secondSlider = &AddSlider(*this, "SecondSlider", slider, kObjectsFill, 21);
  _secondSlider->SetPosition(glm::vec2(0, kBarSize.y / 2));
  SwitchState(state);
}

void DoubleHpBar::SetCurrentBarState(BarState state) {
  _currentBarState = state;
  SwitchState(state);
}

// Double also refills both sliders, so calling it again wipes out the damage shown so far. Single
// only hides the second slider and leaves the first at its value.
void DoubleHpBar::SwitchState(BarState state) {
  if (state == BarState::Double) {
    _secondSlider->SetActive(true);
    SetSlider(Slider::First, 1);
    SetSlider(Slider::Second, 1);
  } else {
    _secondSlider->SetActive(false);
  }
}

bool DoubleHpBar::SecondShown() const { return _secondSlider->IsActiveSelf(); }

void DoubleHpBar::SetSlider(Slider slider, float value) {
  (slider == Slider::First ? _firstValue : _secondValue) = value;
  (slider == Slider::First ? _firstSlider : _secondSlider)->SetFillAmount(value);
}

void DoubleHpBar::ApplyValue(float to, int damage, bool isCrit, const level::Tile* damager) {
  if (damage > 0)
    ShowActionText(damage, HpBarView::kNumberSpacingMs * _countOfCreatedHp, isCrit, damager);
  if (_currentBarState == BarState::Single) {
    HealthLerp(to, Slider::First);
    return;
  }
  // Stretches the upper half of the health over the whole second slider: 0.75 gives 0.5, and 0.5
  // or less gives 0.
  const float second = std::clamp(2 * to - 1, 0.0f, 1.0f);
  HealthLerp(second, Slider::Second);
  if (to < 0.5f) HealthLerp(std::clamp(to, 0.0f, 1.0f), Slider::First);
}

// Each step covers a growing share of what is still left, not of the whole way: from 1 to 0 the
// first step (share 0.05) gives 0.95, the second (0.09) about 0.86. The 25th step has its share
// capped at 1 and so lands on the target, after about 250 ms.
engine::Task<> DoubleHpBar::HealthLerp(float to, Slider slider) {
  const auto current = [this, slider] {
    return slider == Slider::First ? _firstValue : _secondValue;
  };
  // Already there, as the second slider is at 0 while the health goes on falling below half.
  if (std::fabs(current() - to) < 1e-5f) co_return;
  float t = kLerpStart;
  while (t <= 1) {
    t += kLerpStep;
    const float step = std::min(t, 1.0f);
    SetSlider(slider, current() + (to - current()) * step);
    co_await core::Pause::Delay(*this, kLerpStepMs);
  }
  // The count outlasts the movement by this rest, so a hit that comes just after it still belongs
  // to the series.
  co_await core::Pause::Delay(*this, kLerpRestMs);
  _countOfCreatedHp = 0;
}

engine::Task<> DoubleHpBar::ShowActionText(int damage, int delayMs, bool isCrit,
                                           const level::Tile* damager) {
  const level::StandardElement* unit = HpBarViewUnitOn(damager);
  if (unit && unit->IsSplashDamageActive) delayMs += HpBarView::kSplashDelayMs;
  const std::string name = DamageTextTemplate(damager, isCrit);
  co_await core::Pause::Delay(*this, delayMs);
  ShowDamageNumber(name, damage, WorldPosition());
  ++_countOfCreatedHp;
}

SegmentedHpBarView::SegmentedHpBarView(std::string name, int segments)
    : SimpleOverlayView(std::move(name)) {
  const float width = kBarSize.x / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    auto& segment = AddChild<engine::Image>("Segment" + std::to_string(i));
    segment.SetSize({width - 0.02f, kBarSize.y});
    // Centres of equal slots from left to right: with 5 segments a slot is 0.168 wide and the
    // first centre lies at -0.336.
    segment.SetPosition(glm::vec2(-kBarSize.x / 2 + width * (static_cast<float>(i) + 0.5f), 0));
    segment.SetSorting(layers::kOverlay, 21);
    _segments.push_back(&segment);
    _laps.push_back(1);
  }
}

void SegmentedHpBarView::ApplyHealth(int health) {
  const int n = static_cast<int>(_segments.size());
  if (n == 0) return;
  // Runs at least once over the whole row, so segments above the health are switched off. With 5
  // segments, health 3 lights three and darkens two; health 7 lights all five, then returns to the
  // first two with lap 2. Further rounds stay at lap 2.
  for (int i = 0; i < std::max(n, health); ++i) {
    const auto index = static_cast<std::size_t>(i % n);
    const bool on = i < health;
    const int lap = i < n ? 1 : 2;
    _segments[index]->SetActive(on);
    _laps[index] = on ? lap : 0;
    const std::string& sprite = lap == 1 ? _segmSprite1 : _segmSprite2;
    engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
    // Falls back to a plain colour per lap when the sprite is unnamed, unknown or there is no
    // library.
    if (!sprite.empty() && library && library->Has(sprite)) {
      _segments[index]->SetSprite(sprite);
    } else {
      _segments[index]->SetColor(lap == 1 ? kUnitsFill : kObjectsFill);
    }
  }
}

}  // namespace battle_view

/*
 * Builds the colour bomb widget out of a ring gauge, an animated icon, particle bursts, a use
 * button and a lock. Charge goes to the gauge, which tweens its ring and turns a spark holder by
 * the same fraction. Readiness goes through SetUseButtonVisible, which starts or ends a reminder
 * loop when the state changes. Icon animations are started by triggers named like the animator's
 * states, and the delayed effects run as coroutines. A generation counter tells an outdated
 * reminder loop to stop.
 */
#include "level_ui/color_bomb/color_bomb_view.h"

#include <cmath>

#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/effects/particles.h"
#include "engine/ui/button.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/elements/board_services.h"

namespace level_ui {

namespace {

namespace widgets = core::widgets;

constexpr float kShowCap = 0.95f;
// Targets up to this share of the ring start no tween.
constexpr float kNoMove = 0.01f;
constexpr float kFullTolerance = 0.000001f;
constexpr float kColorBombViewIconShare = 0.62f;
constexpr float kRingWidthShare = 0.16f;
constexpr engine::Color kRingBack = engine::Color::FromHex(0x2b2135, 0.75f);
constexpr engine::Color kRingFill = engine::Color::FromHex(0xC58CFF);
constexpr engine::Color kSpark = engine::Color::FromHex(0xF3E2FF);

// Compares with a relative tolerance, since a division of floats may miss 1 by a rounding error.
bool IsFull(float fraction) {
  return std::fabs(fraction - 1.0f) <= kFullTolerance * std::max(1.0f, std::fabs(fraction));
}

/// The icon's pop when the bomb is ready, its wiggle as a reminder, and its pulse as charge comes.
std::shared_ptr<const engine::AnimatorController> BombAnimations() {
  using engine::AnimatedProperty;
  using Key = engine::CurveKey<1>;
  // Gives both axes the same keys, so the icon keeps its proportions while it pops.
  const auto scale = [](std::vector<Key> keys) {
    return std::vector<engine::AnimationTrack>{
        {.Path = "Icon", .Property = AnimatedProperty::ScaleX, .Keys = keys},
        {.Path = "Icon", .Property = AnimatedProperty::ScaleY, .Keys = keys}};
  };
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Clips.push_back(
      {.Name = "Ready", .Duration = 0.5, .Tracks = scale({{0, {1}}, {0.2, {1.35f}}, {0.5, {1}}})});
  controller->Clips.push_back(
      {.Name = "Remind",
       .Duration = 0.6,
       .Tracks = {{.Path = "Icon",
                   .Property = AnimatedProperty::Rotation,
                   .Keys = {{0, {0}}, {0.15, {14}}, {0.3, {-14}}, {0.45, {8}}, {0.6, {0}}}}}});
  controller->Clips.push_back({.Name = "Filling",
                               .Duration = 0.4,
                               .Tracks = scale({{0, {1}}, {0.15, {1.15f}}, {0.4, {1}}})});
  controller->States = {{.Name = "Idle"},
                        {.Name = "Ready", .Clip = "Ready"},
                        {.Name = "Remind", .Clip = "Remind"},
                        {.Name = "Filling", .Clip = "Filling"}};
  // The way in names no source state and waits for the trigger called like the state. The way back
  // has no condition and is taken when the clip has run to its end (ExitTime 1), so the icon
  // returns to Idle by itself.
  for (const char* state : {"Ready", "Remind", "Filling"}) {
    controller->Transitions.push_back({.To = state, .Conditions = {{state}}});
    controller->Transitions.push_back({.From = state, .To = "Idle", .ExitTime = 1.0});
  }
  controller->DefaultState = "Idle";
  return controller;
}

// One burst of `count` sparks, started by Play and not on awake. Speeds spread from half of
// `speed` up to all of it: 220 gives 110 to 220.
engine::ParticleSettings SparkBurst(int count, float speed) {
  engine::ParticleSettings burst;
  burst.Looping = false;
  burst.PlayOnAwake = false;
  burst.Duration = 0.5;
  burst.Rate = 0;
  burst.Bursts = {{.Time = 0, .Count = count}};
  burst.Lifetime = {0.3f, 0.6f};
  burst.Speed = {speed * 0.5f, speed};
  burst.Spread = 180;
  burst.EmitShape = engine::ParticleSettings::Shape::Circle;
  burst.Radius = 30;
  burst.StartSize = {10, 22};
  burst.SizeOverLife = {{0, {1}}, {1, {0.2f}}};
  burst.ColorOverLife = {{0, kSpark}, {1, kRingFill.WithAlpha(0)}};
  burst.Sprite = "effects/spark";
  burst.WorldSpace = false;
  return burst;
}

}  // namespace

// The gauge.

ColorBombProgressBarView::ColorBombProgressBarView(std::string name, float diameter)
    : engine::Node(std::move(name)) {
  auto& back = widgets::AddImage(*this, "Back", "effects/ring", {diameter, diameter});
  back.SetColor(kRingBack);
  _progressImage = &widgets::AddImage(*this, "Progress", "effects/ring", {diameter, diameter});
  _progressImage->SetColor(kRingFill);
  _progressImage->SetType(engine::Image::Type::Filled);
  _progressImage->SetFill(engine::Image::FillMethod::Radial360, engine::Image::FillOrigin::Top);
  _progressImage->SetFillAmount(0);
  // The tip rides the rim: the holder turns, the spark stands at its top.
  _vfxHolder = &AddChild<engine::Node>("Tip");
  // The middle of the ring's band, not its outer edge: for a diameter of 150 it is 150 * (0.5 -
  // 0.08) = 63.
  const float radius = diameter * (0.5f - kRingWidthShare / 2);
  auto& spark = widgets::AddImage(*_vfxHolder, "Spark", "effects/spark", {34, 34});
  spark.SetPosition(glm::vec2(0, -radius));
  spark.SetColor(kSpark);
  _trail = &spark.AddChild<engine::Trail>("Trail");
  _trail->Lifetime = 0.25f;
  _trail->StartWidth = 14;
  _trail->StartColor = kSpark;
  _trail->EndColor = kRingFill.WithAlpha(0);
  _trail->Emitting = false;
  _vfxHolder->SetActive(false);
}

float ColorBombProgressBarView::FillAmount() const { return _progressImage->FillAmount(); }
bool ColorBombProgressBarView::IsTipShown() const { return _vfxHolder->IsActiveSelf(); }

void ColorBombProgressBarView::SetProgress(int maxValue, float currentValue) {
  const float fraction = maxValue != 0 ? currentValue / static_cast<float>(maxValue) : 0;
  const bool full = IsFull(fraction);
  if (currentValue == 0) {
    // Emptying is immediate. The running tween must go first, or its next step would write the old
    // charge back over the zero.
    _fill.Kill();
    SmoothFill(0);
    _vfxHolder->SetActive(false);
    return;
  }
  const float target = fraction > kShowCap && !full ? kShowCap : fraction;
  // Returns before the Kill below, so a tiny target leaves a running fill alone.
  if (target <= kNoMove) return;
  _fill.Kill();
  // The start value is read from the ring itself, so charge that arrives in the middle of a fill
  // goes on from where the ring stands.
  _fill = engine::TweenTo<float>(
              *this, [this] { return _progressImage->FillAmount(); },
              [this](const float& value) { SmoothFill(value); }, target, FillingTime)
              .OnComplete([this] { _trail->Emitting = false; });
  // The spark goes as soon as the last fill starts, not when the ring closes.
  _vfxHolder->SetActive(!full);
}

// Keeps ring, spark and trail in step: 0.25 fills a quarter and turns the holder by 90 degrees. A
// non-zero value switches the trail on at each step, which is why the tween switches it off on
// completion.
void ColorBombProgressBarView::SmoothFill(float value) {
  _trail->Emitting = value != 0;
  _progressImage->SetFillAmount(value);
  // Clockwise from the top, as the ring fills.
  _vfxHolder->SetRotation(value * 360);
}

// The widget.

ColorBombView::ColorBombView(std::string name) : engine::Node(std::move(name)) {
  const glm::vec2 size(kDiameter, kDiameter);
  _vfxGlow = &widgets::AddImage(*this, "Glow", "ui/icons/booster_glow", size * 1.5f);
  _progressBarView = &AddChild<ColorBombProgressBarView>("ProgressBar", kDiameter);
  _animator = &AddChild<engine::Animator>("Animator", BombAnimations());
  auto& icon = _animator->AddChild<engine::Node>("Icon");
  _bombIcon =
      &widgets::AddImage(icon, "BombIcon", "boosters/color_bomb", size * kColorBombViewIconShare);
  _vfxFilling = &AddChild<engine::ParticleSystem>("Filling", SparkBurst(14, 220));
  _vfxFillingAboveHolder = &AddChild<engine::ParticleSystem>("FillingAbove", SparkBurst(6, 120));
  // Reuses the burst's look as a steady sparkle: no burst, but 6 sparks a second for as long as
  // the node is active.
  _vfxGlowAboveHolder = &AddChild<engine::ParticleSystem>("GlowAbove", [] {
    engine::ParticleSettings sparkle = SparkBurst(0, 40);
    sparkle.Looping = true;
    sparkle.PlayOnAwake = true;
    sparkle.Rate = 6;
    sparkle.Bursts.clear();
    sparkle.Radius = 70;
    return sparkle;
  }());
  _useButton = &AddChild<engine::Button>("UseBomb");
  _useButton->SetPivot({0.5f, 0.5f});
  _useButton->SetSize(size);
  _useButton->OnClick.Add(*this, [this] { OnUseBombClicked.Invoke(); });
  _blockObject = &widgets::AddImage(*this, "Blocker", "effects/glow", size);
  static_cast<engine::Image*>(_blockObject)->SetColor(kRingBack);
  widgets::AddImage(*_blockObject, "Lock", "ui/icons/lock", size * 0.45f);
  _blockObject->SetActive(false);
  // _isFilled is still false here, so this hides the button and both glows and returns before any
  // trigger or reminder.
  SetUseButtonVisible(false);
}

void ColorBombView::OnEnable() {
  if (const level::BoostersSpriteResolver* sprites =
          level::BoardServices::Current().BoosterSprites) {
    // The picture is looked up at each enabling. Without a resolver, or with an empty name, the
    // current sprite stays.
    const std::string sprite = sprites->GetCurrentHUDSprite(level::BoosterType::ColorBomb, 0);
    if (!sprite.empty()) _bombIcon->SetSprite(sprite);
  }
}

void ColorBombView::OnDisable() { StopReminder(); }

void ColorBombView::SetProgressBarValue(int maxValue, float currentValue) {
  _progressBarView->SetProgress(maxValue, currentValue);
}

void ColorBombView::SetUseButtonVisible(bool isVisible) {
  _useButton->SetActive(isVisible);
  _vfxGlow->SetActive(isVisible);
  _vfxGlowAboveHolder->SetActive(isVisible);
  // The nodes above are set on each call, but the pop and the reminder belong to the change.
  // Repeated "full" calls would otherwise replay the pop and restart the wait.
  if (isVisible == _isFilled) return;
  _isFilled = isVisible;
  if (isVisible) {
    SetTrigger(Ready);
    RemindRoutine(++_remindGeneration);
  } else {
    StopReminder();
  }
}

void ColorBombView::ShowFilling(float awaitingTime) { FillingRoutine(awaitingTime); }

void ColorBombView::SetBlockActive(bool isActive) { _blockObject->SetActive(isActive); }

void ColorBombView::SetTrigger(const char* trigger) {
  _triggers.emplace_back(trigger);
  _animator->SetTrigger(trigger);
}

// Holds the generation it was started with and checks it again after each wait, because the bomb
// may have been used meanwhile. In a fresh widget, showing, hiding and showing again within five
// seconds takes the counter to 1, 2 and 3; the loop started with 1 wakes, sees 3 and ends, so two
// loops never remind together.
engine::Task<> ColorBombView::RemindRoutine(int generation) {
  while (_isFilled && generation == _remindGeneration) {
    co_await engine::Delay(kRemindSeconds);
    if (!_isFilled || generation != _remindGeneration) break;
    SetTrigger(Remind);
  }
}

engine::Task<> ColorBombView::FillingRoutine(float awaitingTime) {
  co_await engine::Delay(awaitingTime);
  SetTrigger(Filling);
  _vfxFilling->SetActive(true);
  _vfxFilling->Play();
  _vfxFillingAboveHolder->SetActive(true);
  _vfxFillingAboveHolder->Play();
  // Nothing follows this wait; it keeps the task unfinished while the flash is seen.
  co_await engine::Delay(kFillingSeconds);
}

}  // namespace level_ui

/*
 * Flies reward icons from their start points to HUD targets and reports the arrivals to the
 * caller. SlotRewardEmitter hands a reward to its first idle SlotRewardSingleEmitter, where Init
 * loads the flight and StartEmit creates the icons in timed bursts. Every icon runs its own tween
 * sequence: jump out, move to the target, flash it, then report through OnArrived. Once arrivals
 * catch up with the icons created, EndFlight makes the emitter idle again and calls the goal
 * callback.
 */
#include "level_ui/slots/slot_reward_emitter.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/effects/particles.h"
#include "engine/node_tweens.h"
#include "engine/random.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kSlotRewardEmitterIconSize{96, 96};
// Bounds, in seconds, of the pause between bursts. By default an icon flies for 1 s (0.5 s jump,
// 0.5 s move), so a pause of at most 0.5 s creates a kind's next burst before the previous one
// lands. A pause longer than the flight would let OnArrived end it between bursts.
constexpr double kMinInterval = 0.05;
constexpr double kMaxInterval = 0.5;

engine::ParticleSettings SparkSettings() {
  engine::ParticleSettings sparks;
  sparks.Looping = false;
  sparks.PlayOnAwake = false;
  sparks.Duration = 0.2;
  sparks.Rate = 0;
  sparks.Bursts = {{0.0, 14}};
  sparks.Lifetime = {0.3f, 0.6f};
  sparks.Speed = {180, 420};
  sparks.Direction = -90;
  sparks.Spread = 360;
  sparks.StartSize = {18, 34};
  sparks.Sprite = "slots/spark";
  sparks.ColorOverLife = {{0, engine::Color::White()}, {1, engine::Color::White().WithAlpha(0)}};
  return sparks;
}

}  // namespace

SlotRewardTarget::SlotRewardTarget(std::string name, engine::Node& flyTarget)
    : Node(std::move(name)), _flyTarget(flyTarget) {
  // Glow and sparks share one holder, so switching that node shows or hides both.
  _vfxHolder = &AddChild<engine::Node>("Vfx");
  widgets::AddImage(*_vfxHolder, "Glow", "slots/glow", {220, 220});
  _particleSystem = &_vfxHolder->AddChild<engine::ParticleSystem>("Sparks", SparkSettings());
  _vfxHolder->SetActive(false);
}

void SlotRewardTarget::PlayAnimation() {
  _vfxHolder->SetActive(true);
  _particleSystem->Play();
  // A new hit before the effect is hidden keeps it up a while longer.
  if (_hideTimer.IsValid()) _hideTimer.Kill();
  _hideTimer = engine::DelayedCall(*this, _particleDuration, [this] { Hide(); });
}

void SlotRewardTarget::Hide() { _vfxHolder->SetActive(false); }

SlotRewardItemView::SlotRewardItemView(std::string name) : Node(std::move(name)) {
  _vfxTrail = &widgets::AddImage(*this, "Trail", "slots/trail", {70, 150});
  _vfxTrail->SetPosition(glm::vec2(0, 50));
  _vfxGlow = &widgets::AddImage(*this, "Glow", "slots/glow", {170, 170});
  _icon = &widgets::AddImage(*this, "Icon", "ui/icons/coin", kSlotRewardEmitterIconSize);
}

// Leaves the icon at scale 0 because the flight sequence grows it to 1 during the jump.
void SlotRewardItemView::Init(const std::string& sprite, bool isActive) {
  _icon->SetScale(glm::vec2(0));
  _icon->SetPosition(glm::vec2(0));
  _icon->SetSprite(nullptr);
  _icon->SetSprite(sprite);
  _vfxGlow->SetActive(true);
  _vfxTrail->SetActive(false);
  SetActive(isActive);
}

void SlotRewardItemView::PrepareToFly(bool isFlying) {
  _vfxGlow->SetActive(!isFlying);
  _vfxTrail->SetActive(isFlying);
}

void SlotRewardItemView::Hide() {
  SetActive(false);
  _vfxGlow->SetActive(false);
  _vfxTrail->SetActive(false);
}

// The flight scales this node alone; trail and glow are its siblings and keep their size.
engine::Node& SlotRewardItemView::IconTransform() const { return *_icon; }

SlotRewardItemView& SlotRewardItemFactory::Create(engine::Node& parent) const {
  return parent.AddChild<SlotRewardItemView>("RewardItem");
}

SlotRewardSingleEmitter::SlotRewardSingleEmitter(engine::Node& transform,
                                                 SlotFlightSettings settings)
    : _transform(transform), _settings(settings) {}

// Loads a flight for StartEmit to run. The emitter counts as busy from here on, before any icon
// exists.
void SlotRewardSingleEmitter::Init(std::vector<SlotRewardData> rewardData,
                                   std::function<void()> onFlyToGoalEnd, glm::vec3,
                                   StepEnd onFlyToStepEnd, double maxEmissionTime,
                                   int emissionCount) {
  if (_state == SlotEmitterState::Animating) {
    spdlog::error("Slot Init called before the anim is over");
  }
  _items = std::move(rewardData);
  _onGoalEnd = std::move(onFlyToGoalEnd);
  _onStepEnd = std::move(onFlyToStepEnd);
  _total = 0;
  for (const SlotRewardData& item : _items) _total += std::max(item.Count, 0);
  _arrived = 0;
  _firstReported = false;
  _maxEmissionTime = maxEmissionTime;
  // At least one icon per burst; with 0 the burst loop in StartEmit would create none.
  EmissionCount = std::max(emissionCount, 1);
  // Spreads the icons over the emission time: 1 s for 10 icons gives 0.1 s, while 100 icons would
  // give 0.01 s and are held at 0.05 s. The test for a positive total avoids a division by zero.
  _emissionsInterval =
      _total > 0 ? std::clamp(maxEmissionTime / _total, kMinInterval, kMaxInterval) : kMaxInterval;
  _state = SlotEmitterState::Initialized;
}

engine::Task<> SlotRewardSingleEmitter::StartEmit() {
  _sequences.clear();
  _views.clear();
  _state = SlotEmitterState::Animating;
  _created = 0;
  const int generation = ++_generation;
  // A sorted copy, local to the coroutine, so the loop does not depend on _items across its
  // delays. Kinds with fewer icons fly first, and equal counts keep their given order.
  std::vector<SlotRewardData> items = _items;
  std::stable_sort(
      items.begin(), items.end(),
      [](const SlotRewardData& a, const SlotRewardData& b) { return a.Count < b.Count; });
  for (const SlotRewardData& item : items) {
    double emissionTime = 0;
    int base = 0;
    bool first = true;
    // A count of 10 with bursts of 4 creates 4, 4 and 2 icons. The first icon of a kind jumps
    // straight up and down; the others land at a random offset.
    while (base < item.Count) {
      for (int k = 0; k < EmissionCount && base + k < item.Count; ++k) {
        FlyOne(item, !first);
        first = false;
      }
      co_await engine::Delay(_emissionsInterval);
      // Stopped meanwhile: the flight has already ended.
      if (_state != SlotEmitterState::Animating || generation != _generation) co_return;
      emissionTime += _emissionsInterval;
      // The time budget applies to each kind separately. Icons of that kind still to come are
      // dropped, so fewer than Count may fly.
      if (emissionTime >= _maxEmissionTime) break;
      base += EmissionCount;
    }
  }
  // Nothing was created (only kinds without a target): the flight ends at once.
  if (_created == 0 && _state == SlotEmitterState::Animating) EndFlight();
}

// Builds one icon and its sequence. The target is kept as a plain pointer until the icon lands, so
// it must outlive the flight.
void SlotRewardSingleEmitter::FlyOne(const SlotRewardData& item, bool withOffset) {
  if (!item.SlotRewardTarget) return;
  SlotRewardItemView& view = _factory.Create(_transform);
  // The callbacks go through a handle because StopSequence may destroy the view before they run.
  engine::NodeHandle<SlotRewardItemView> handle(&view);
  _views.push_back(handle);
  // Created hidden; the first callback of the sequence shows it with its trail.
  view.Init(item.Sprite, false);
  view.SetAsFirstSibling();
  view.SetScale(glm::vec2(1));
  view.SetWorldPosition(item.StartPos);
  glm::vec2 offset(0);
  if (withOffset) {
    offset.x = engine::Random::Range(-_settings._randomJumpX, _settings._randomJumpX);
    offset.y = engine::Random::Range(_settings._randomJumpMinY, _settings._randomJumpMaxY);
  }
  ISlotRewardTarget* target = item.SlotRewardTarget;
  engine::Node& icon = view.IconTransform();
  // Up is screen up: a positive jump offset lifts the icon.
  const glm::vec2 landing = glm::vec2(view.WorldPosition()) + glm::vec2(offset.x, -offset.y);
  engine::Sequence sequence(_transform);
  sequence.AppendCallback([handle] {
    if (SlotRewardItemView* shown = handle.Get()) {
      shown->SetActive(true);
      shown->PrepareToFly(true);
    }
  });
  sequence.Append(
      engine::JumpTo(view, landing, _settings._jumpPower, _settings._jumpCount, _settings._jumpTime)
          .SetEase(_settings._jumpEase));
  sequence.Join(engine::ScaleTo(icon, 1.0f, _settings.FlyDuration).SetEase(_settings._jumpEase));
  // The target's position is read now, when the icon is created, so a target that moves later is
  // not followed.
  sequence.Append(engine::MoveTo(view, glm::vec2(target->TargetTransform().WorldPosition()),
                                 _settings.FlyDuration)
                      .SetEase(_settings._moveEase));
  sequence.Join(engine::ScaleTo(icon, 0.0f, _settings.FlyDuration).SetEase(_settings._moveEase));
  sequence.AppendCallback([target] { target->PlayAnimation(); });
  sequence.AppendCallback([this, handle] {
    if (SlotRewardItemView* shown = handle.Get()) {
      shown->Hide();
      shown->Destroy();
    }
    OnArrived();
  });
  _sequences.push_back(sequence);
  ++_created;
}

// Passes the running number of landed icons to the step callback. Arrivals outside the Animating
// state are ignored, which is what StopSequence relies on.
void SlotRewardSingleEmitter::OnArrived() {
  if (_state != SlotEmitterState::Animating) return;
  ++_arrived;
  if (!_firstReported) {
    _firstReported = true;
    if (_onStepEnd) _onStepEnd(1);
  } else if (_onStepEnd) {
    _onStepEnd(_arrived);
  }
  if (_arrived >= _created) EndFlight();
}

void SlotRewardSingleEmitter::EndFlight() {
  _state = SlotEmitterState::Idle;
  // The first arrival is reported exactly once per reward, landed or not.
  if (!_firstReported) {
    _firstReported = true;
    if (_onStepEnd) _onStepEnd(1);
  }
  _arrived = 0;
  _sequences.clear();
  // The callback is moved out and both members are cleared before the call, so a new flight
  // started on this emitter from inside it keeps its own callbacks.
  auto goalEnd = std::move(_onGoalEnd);
  _onGoalEnd = nullptr;
  _onStepEnd = nullptr;
  if (goalEnd) goalEnd();
}

// Does nothing when idle. A flight that was loaded but not yet started also ends here and reports
// its callbacks.
void SlotRewardSingleEmitter::StopSequence() {
  if (_state == SlotEmitterState::Idle) return;
  // Makes a burst loop waiting in StartEmit return when it wakes, even if a new flight is
  // animating by then.
  ++_generation;
  // Ended first, so that the sequences completed below count no arrivals.
  const SlotEmitterState was = _state;
  _state = SlotEmitterState::Idle;
  std::vector<engine::Tween> sequences = std::move(_sequences);
  _sequences.clear();
  for (engine::Tween& sequence : sequences) {
    if (sequence.IsValid() && sequence.IsActive()) sequence.Kill(true);
  }
  for (auto& handle : _views) {
    if (SlotRewardItemView* view = handle.Get()) {
      view->Hide();
      view->Destroy();
    }
  }
  _views.clear();
  _state = was;
  EndFlight();
}

SlotRewardEmitter::SlotRewardEmitter(std::string name) : Node(std::move(name)) {
  for (int i = 0; i < NB_OF_EMITTERS; ++i) {
    _emitters.push_back(std::make_unique<SlotRewardSingleEmitter>(*this, SlotFlightSettings{}));
  }
}

SlotRewardEmitter::~SlotRewardEmitter() {
  // Runs while this node, which the emitters hold by reference, still exists.
  for (auto& emitter : _emitters) emitter->EndOwned();
}

void SlotRewardEmitter::EmitOnAvailableEmitter(std::vector<SlotRewardData> rewardData,
                                               std::function<void()> onFlyToGoalEnd,
                                               SlotRewardSingleEmitter::StepEnd onFlyToStepEnd,
                                               double maxEmissionTime, int emissionCount) {
  for (auto& emitter : _emitters) {
    if (emitter->State() != SlotEmitterState::Idle) continue;
    // The arguments are moved only once an idle emitter is found, so the fallback after the loop
    // still has its callbacks.
    emitter->Init(std::move(rewardData), std::move(onFlyToGoalEnd), WorldPosition(),
                  std::move(onFlyToStepEnd), maxEmissionTime, emissionCount);
    emitter->StartEmit();
    return;
  }
  spdlog::error("!!!No Emitters available!!!");
  // The reward is paid already; its counters must still update and the volume come back.
  if (onFlyToStepEnd) onFlyToStepEnd(1);
  if (onFlyToGoalEnd) onFlyToGoalEnd();
}

void SlotRewardEmitter::StopSequence() {
  for (auto& emitter : _emitters) emitter->StopSequence();
}

// An emitter that is loaded but not yet animating counts as running too.
bool SlotRewardEmitter::HasAnimationRunning() const {
  return std::any_of(_emitters.begin(), _emitters.end(), [](const auto& emitter) {
    return emitter->State() != SlotEmitterState::Idle;
  });
}

}  // namespace level_ui

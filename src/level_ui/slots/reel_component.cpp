/*
 * Turns one slot machine reel: a short column of reused symbol nodes moves along the strip in
 * reelListIds, with _y and _displayId giving its place. StartMove begins a spin and Moving
 * advances it by one fixed engine step per call. StopReel ends it through AbruptStop, a tween that
 * jumps to the result, or through SlowBreak, which sets a distance for repeated RollDown calls to
 * use up before MoveBack. Both end in FinishRotate, which runs the waiting callbacks. The result
 * is read from the popup's Win, so it must be settled before StopReel.
 */
#include "level_ui/slots/reel_component.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/random.h"
#include "engine/scheduler.h"
#include "level/constants/audio_constants.h"
#include "level/elements/enum_names.h"
#include "level_ui/slots/slots_popup.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using level::ReelElement;

constexpr double kAbruptInSeconds = 0.1;
constexpr double kAbruptOutSeconds = 0.15;
constexpr double kMoveBackSeconds = 0.3;
constexpr float kPulseScale = 0.2f;
constexpr float kStreakAlpha = 0.55f;

SlotCurve Keys(std::initializer_list<std::pair<double, float>> keys,
               engine::Ease ease = engine::Ease::InOutSine) {
  SlotCurve curve;
  for (const auto& [time, value] : keys) curve.push_back({time, {value}, ease});
  return curve;
}

}  // namespace

float Sample(const SlotCurve& curve, float at) { return engine::SampleCurve(curve, at)[0]; }

void CallBackOnWeelStop::Invoke() const {
  if (!callback || !rewardData) {
    spdlog::error("<b><color=#FF00CC>!!! </color></b> callback is null");
    return;
  }
  callback(*rewardData, winNumbers);
}

SlotElement::SlotElement(std::string name, glm::vec2 size) : Node(std::move(name)) {
  // The streak is the symbol stretched along the reel and faded: it reads as motion blur.
  _streak = &widgets::AddImage(*this, "Streak", "ui/icons/star", {size.x * 0.9f, size.y * 1.6f});
  _streak->SetActive(false);
  _image = &widgets::AddImage(*this, "Icon", "ui/icons/star", size);
}

void SlotElement::SetSprite(const std::string& sprite) {
  if (sprite.empty() || sprite == _sprite) return;
  _sprite = sprite;
  SetSprite();
}

void SlotElement::SetSprite() {
  if (_sprite.empty()) return;
  _image->SetSprite(nullptr);
  _image->SetSprite(_sprite);
  _streak->SetSprite(_sprite);
}

void SlotElement::SetBlur(float blur) {
  _streak->SetActive(blur > 0.01f);
  _streak->SetColor(engine::Color::White().WithAlpha(kStreakAlpha * blur));
  _image->SetColor(engine::Color::White().WithAlpha(1.0f - 0.6f * blur));
}

ReelComponent::ReelComponent(std::string name, SlotsPopup& popup, int reelId, glm::vec2 windowSize)
    : Node(std::move(name)), _popup(popup), _reelId(reelId) {
  SetPivot({0.5f, 0.5f});
  SetSize(windowSize);
  SetClipsChildren(true);
  // Small at the window's edges, full at the payline: the strip reads as a turning drum.
  _scaleMuveCurve = Keys({{0.0, 0.55f}, {0.5, 1.0f}, {1.0, 0.55f}});
  _scalePulseCurve = Keys({{0.0, 0.0f}, {0.15, 1.0f}, {0.35, 0.2f}, {0.5, 0.8f}, {1.0, 0.0f}});
  widgets::AddImage(*this, "Drum", "slots/reel_window", windowSize);
  _container = &AddChild<engine::Node>("ReelContainer");
  const float symbol = static_cast<float>(iconHeight) * 0.82f / _ratio;
  for (int k = 0; k < kElementCount; ++k) {
    auto& element =
        _container->AddChild<SlotElement>("Element" + std::to_string(k), glm::vec2(symbol));
    // Element 0 is lowest; each one icon above the one before (screen y is down).
    element.SetPosition(glm::vec2(0, -static_cast<float>((k - 1) * iconHeight)));
    _elements[k] = &element;
  }
  // The drum's shadow and the payline lie over the turning strip.
  widgets::AddImage(*this, "Shade", "slots/reels_shade", windowSize);
  _y = WrapThreshold();
}

float ReelComponent::RestOffset() const { return _popup.ReelSettings().positions.x; }
float ReelComponent::WrapThreshold() const { return _popup.ReelSettings().positions.y; }

bool ReelComponent::IsLastReel() const {
  return _reelId == static_cast<int>(_popup.Reels().size()) - 1;
}

// The remainder keeps the sign of the dividend: on a strip of 10, index -1 gives -1 and then 9. An
// empty strip gives 0, which is not a valid index there, so UpdateReelElementView tests for
// emptiness first.
int ReelComponent::Wrap(int index) const {
  const int length = static_cast<int>(reelListIds.size());
  if (length == 0) return 0;
  const int wrapped = index % length;
  return wrapped < 0 ? wrapped + length : wrapped;
}

// Element 1 sits on the payline and shows _displayId; element 0 shows the entry before it and
// element 2 the one after.
int ReelComponent::IndexOfElement(int k) const { return Wrap(_displayId - 1 + k); }

// A falling _y moves the strip down. With a threshold of -200, a step of 200 and _y at -150, a
// distance of 300 gives -450, then two wraps to -50, and _displayId advances by two. Each wrap
// lifts the column by a step while the elements take their upper neighbours' pictures, so the jump
// is hidden only if the step equals iconHeight.
void ReelComponent::Scroll(float distance) {
  _y -= distance;
  const float step = RestOffset() - WrapThreshold();
  // With a zero or negative step the loop below would never end.
  if (step <= 0) return;
  // A long frame may pass several icons at once.
  while (_y < WrapThreshold()) {
    _displayId = Wrap(_displayId + 1);
    _y += step;
    UpdateReelElementView();
  }
}

void ReelComponent::Apply() {
  _container->SetPosition(glm::vec2(0, -(_y - RestOffset())));
  ApplyBlur();
  ApplySizes();
}

void ReelComponent::ApplyBlur() {
  _BlurIntencity = std::clamp(_moving, 0.0f, 1.0f);
  for (SlotElement* element : _elements) element->SetBlur(_BlurIntencity);
}

void ReelComponent::ApplySizes() {
  const float span = RestOffset() - WrapThreshold();
  // t is 1 at rest and 0 at the wrap threshold. At rest element 1 samples 0.25 * (1 + 1) = 0.5,
  // the curve's peak; at the threshold element 2 samples 0.25 * (2 + 0) = 0.5, so full size passes
  // to the symbol that takes over the payline.
  const float t = span != 0 ? (_y - WrapThreshold()) / span : 1.0f;
  for (int i = 0; i < kElementCount; ++i) {
    // The pulsing payline symbol keeps the pulse's size.
    if (i == 1 && IsPulsing()) continue;
    _elements[i]->SetSize(Sample(_scaleMuveCurve, 0.25f * (static_cast<float>(i) + t)) * _ratio);
  }
}

void ReelComponent::StartMove(const std::function<void(int)>& started) {
  _moving = 1;
  _drawStopped = false;
  core::AudioManager::PlayAudioLoop(FastSound(), true, false, core::PlaybackType::Sound);
  if (_audioListeners) _slowSoundHooked = true;
  _restSoundHooked = true;
  if (started) started(_reelId);
}

void ReelComponent::Moving(const SlotCurve& curve) {
  if (_moving <= 0) return;
  float distance = Sample(curve, _moving) * _popup.ReelSettings().reelSpeed *
                   static_cast<float>(engine::kStepSeconds);
  // A slow break's last step ends on its mark, so that the move back lands at rest.
  if (MoveReelBack) distance = std::min(distance, std::max(_remainingDistance, 0.0f));
  _remainingDistance -= distance;
  Scroll(distance);
  Apply();
  // StartMove sets _moving to 1, so this branch waits until RollDown lowers it. The sound starts
  // once because of its hook, while RollingSlow is raised on every call below one half.
  if (_moving < 0.5f) {
    OnRollingSlow();
    RollingSlow.Invoke();
  }
}

void ReelComponent::OnRollingSlow() {
  if (!_slowSoundHooked) return;
  _slowSoundHooked = false;
  core::AudioManager::PlayAudioLoop(SlowSound(), true, false, core::PlaybackType::Sound);
}

void ReelComponent::StopReel(std::function<void(int)> rested,
                             std::optional<SpinStopType> forcedSpinStopType) {
  if (rested) ReelFinishRotate.push_back(std::move(rested));
  // The whirr of free spinning ends as the reel brakes.
  core::AudioManager::StopAudio(FastSound(), core::PlaybackType::Sound);
  if (forcedSpinStopType) {
    _currentSpinStopType = *forcedSpinStopType;
  } else {
    _currentSpinStopType = SpinStopType::Abrupt;
    // The upper bound is exclusive, as the indexing in RandomIndexOf relies on, so 0 comes up
    // about one time in two.
    if (IsLastReel() && _popup.IsHyperSpinActive() && engine::Random::Range(0, 2) == 0) {
      _currentSpinStopType = SpinStopType::SlowBreak;
    }
  }
  if (_currentSpinStopType == SpinStopType::SlowBreak) {
    SlowBreak();
  } else {
    AbruptStop();
  }
}

level::ReelElement ReelComponent::ResultSymbol() const { return _popup.Win()[_reelId]; }

std::optional<int> ReelComponent::RandomIndexOf(level::ReelElement symbol) const {
  std::vector<int> indices;
  for (size_t i = 0; i < reelListIds.size(); ++i) {
    if (reelListIds[i] == symbol) indices.push_back(static_cast<int>(i));
  }
  if (indices.empty()) return std::nullopt;
  return indices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(indices.size())))];
}

void ReelComponent::PlayRandomStopSound() const {
  const auto& stops = level::AudioConstants::StopSounds;
  core::AudioManager::PlayAudio(
      stops[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(stops.size())))]);
}

// Jumps straight to the result's entry instead of scrolling there. With iconHeight 200 and rest at
// 0, _y starts at 50, runs through rest to -100 and comes back to 0. If the strip lacks the
// symbol, the reel logs it and stops on its current entry.
void ReelComponent::AbruptStop() {
  if (_abruptStop.IsValid()) _abruptStop.Kill();
  const float end = RestOffset();
  const float bounce = end - 0.5f * static_cast<float>(iconHeight);
  const float start = end + 0.25f * static_cast<float>(iconHeight);
  if (const std::optional<int> index = RandomIndexOf(ResultSymbol())) {
    _displayId = *index;
  } else {
    spdlog::error("<b><color=#FF00CC>!!! </color></b> reel {} has no symbol {} to stop on", _reelId,
                  level::NameOrNumber(ResultSymbol()));
  }
  UpdateReelElementView();
  const auto step = [this](float from, float target, bool blurring) {
    return [this, from, target, blurring](float value) {
      // Written directly and not through Scroll, because the bounce goes half an icon past rest
      // and must not wrap on to the next entry.
      _y = value;
      _moving = blurring && from != target ? (value - target) / (from - target) : 0.0f;
      Apply();
    };
  };
  engine::Sequence sequence(*this);
  sequence.Append(
      engine::TweenValue(*this, start, bounce, kAbruptInSeconds, step(start, bounce, true))
          .SetEase(engine::Ease::InSine));
  sequence.AppendCallback([this] { PlayRandomStopSound(); });
  sequence.Append(
      engine::TweenValue(*this, bounce, end, kAbruptOutSeconds, step(bounce, end, false))
          .SetEase(engine::Ease::Linear));
  sequence.OnComplete([this] {
    _abruptStop = {};
    FinishRotate();
  });
  _abruptStop = sequence;
}

void ReelComponent::SlowBreak() {
  // Doubles as the mark of a running slow break: Moving limits its distance, and RollDown acts,
  // only while this is set.
  MoveReelBack = [this] { MoveBack(); };
  const int length = static_cast<int>(reelListIds.size());
  int steps = 0;
  if (const std::optional<int> index = RandomIndexOf(ResultSymbol())) {
    // Steps forward to the result plus one whole turn. On a strip of 10, going from 7 to 2 takes 2
    // + 10 - 7 = 5, plus 10, so 15. If the result is already on the payline it takes 10 + 10 = 20.
    steps = (*index > _displayId ? *index - _displayId : *index + length - _displayId) + length;
  } else {
    spdlog::error("<b><color=#FF00CC>!!!! </color></b> [GetSteps] cannot find id {}",
                  level::NameOrNumber(ResultSymbol()));
  }
  // Adding the present offset from rest makes the reel end exactly shift beyond its rest position,
  // which MoveBack then undoes. The sum holds only while iconHeight equals the wrap step in
  // Scroll.
  _startDistance = _remainingDistance =
      shift + (_y - RestOffset()) + static_cast<float>(iconHeight * steps);
}

// Sets _moving to the share of the distance still left, from 1 down to 0. The curve must stay
// above 0 until that share is used up, or the reel would stand still short of its mark and never
// finish.
void ReelComponent::RollDown(const SlotCurve& curve) {
  if (_currentSpinStopType != SpinStopType::SlowBreak || !MoveReelBack) return;
  _moving = _startDistance > 0 ? _remainingDistance / _startDistance : 0.0f;
  if (_moving > 0) {
    Moving(curve);
    return;
  }
  _moving = 0;
  auto moveBack = std::move(MoveReelBack);
  // Cleared before the call, so that further RollDown calls return at once while the move back
  // runs.
  MoveReelBack = nullptr;
  moveBack();
}

void ReelComponent::MoveBack() {
  if (_moveBack.IsValid() && _moveBack.IsActive()) {
    spdlog::error("<b><color=#FF00CC>!!! </color></b> MoveBack Already running for reel {}",
                  _reelId);
    _moveBack.Kill();
  }
  PlayRandomStopSound();
  const float from = _y;
  _moveBack = engine::TweenValue(*this, from, from + shift, kMoveBackSeconds, [this](float value) {
    _y = value;
    Scroll(0);
    Apply();
  });
  // Finishing hangs on the kill and not on completion, so ending this tween early also reports the
  // reel as stopped. KillStopAnimations removes the handler first to prevent that.
  _moveBack.OnKill([this] {
    _moveBack = {};
    FinishRotate();
  });
}

void ReelComponent::FinishRotate() {
  _moving = 0;
  ApplyBlur();
  if (_restSoundHooked) {
    _restSoundHooked = false;
    core::AudioManager::StopAudio(SlowSound(), core::PlaybackType::Sound);
  }
  _slowSoundHooked = false;
  // The list is taken out before the loop: a callback may call StopReel, which would otherwise add
  // to the list being walked.
  auto callbacks = std::move(ReelFinishRotate);
  ReelFinishRotate.clear();
  for (auto& callback : callbacks) callback(_reelId);
}

// Stops without reporting: the waiting callbacks are dropped, not called. _y goes back to the
// value it has after construction.
void ReelComponent::InstantlyStopReel() {
  KillStopAnimations();
  ReelFinishRotate.clear();
  _remainingDistance = 0;
  _moving = 0;
  _y = WrapThreshold();
  _drawStopped = false;
  UpdateReelElementView();
  Apply();
}

void ReelComponent::KillStopAnimations() {
  MoveReelBack = nullptr;
  if (_moveBack.IsValid()) {
    engine::Tween moveBack = _moveBack;
    _moveBack = {};
    moveBack.OnKill(nullptr);
    moveBack.Kill();
  }
  if (_abruptStop.IsValid()) {
    engine::Tween abrupt = _abruptStop;
    _abruptStop = {};
    abrupt.OnComplete(nullptr);
    abrupt.Kill();
  }
}

void ReelComponent::PlayPulse() {
  if (IsPulsing()) return;
  SlotElement* element = _elements[1];
  _pulse = engine::TweenValue(*this, 0, 1, duration, [this, element](float v) {
    // At 0.15 of the time the symbol reaches _ratio + 0.2. The curve ends at 0, which leaves
    // exactly _ratio, the payline size at rest, so the pulse ends without a jump.
    element->SetSize(_ratio + Sample(_scalePulseCurve, v) * kPulseScale);
  });
  _pulse.OnKill([this] {
    // Cleared first, because ApplySizes passes over the payline symbol while IsPulsing holds.
    _pulse = {};
    ApplySizes();
  });
}

void ReelComponent::UpdateReelElementView() {
  if (reelListIds.empty()) return;
  for (int k = 0; k < kElementCount; ++k) {
    const int index = IndexOfElement(k);
    const ReelElement symbol = reelListIds[static_cast<size_t>(index)];
    const std::string sprite = _popup.SymbolSprite(symbol);
    if (sprite.empty()) {
      // Said once per strip: the reel keeps its pictures until the strip changes.
      if (!_drawStopped) {
        spdlog::error("<b><color=#FF00CC>!!! </color></b> can not find element id {} {}", index,
                      level::NameOrNumber(symbol));
      }
      _drawStopped = true;
      return;
    }
    _elements[k]->SetSprite(sprite);
  }
}

void ReelComponent::AddReelsAudioListeners() { _audioListeners = true; }

// Also cancels a slow sound that has not started yet; one already playing goes on until
// FinishRotate or StopSpinSounds.
void ReelComponent::RemoveReelsAudioListeners() {
  _audioListeners = false;
  _slowSoundHooked = false;
}

void ReelComponent::StopSpinSounds() {
  core::AudioManager::StopAudio(SlowSound(), core::PlaybackType::Sound);
  core::AudioManager::StopAudio(FastSound(), core::PlaybackType::Sound);
}

// The reel number keeps the loops apart, so that braking reel 2 does not silence the reels still
// spinning.
std::string ReelComponent::FastSound() const {
  return std::string(level::AudioConstants::SpinFastMusic) + "_" + std::to_string(_reelId);
}

std::string ReelComponent::SlowSound() const {
  return std::string(level::AudioConstants::SpinSlowMusic) + "_" + std::to_string(_reelId);
}

}  // namespace level_ui

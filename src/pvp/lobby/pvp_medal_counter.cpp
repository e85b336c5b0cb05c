/*
 * Shows a medal count on a pill that swells on a gain and shrinks on a loss while the number runs
 * to its new value. Outside manual mode the count follows the wallet's update event. In manual
 * mode ShowWinGlow or ShowLoseGlow stores the change as a target and sets the count to zero, and
 * enabling the counter waits, then counts to that target. The text is written through UpdateCount,
 * which also records the number shown.
 */
#include "pvp/lobby/pvp_medal_counter.h"

#include <cmath>

#include "core/string_extensions.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/text/text.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "wallet/economy_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kPillSize{300, 96};

// The path must match the name of the node the constructor adds under the animator. One key list
// drives both axes, so the pill keeps its proportions.
std::vector<engine::AnimationTrack> Scale(std::vector<engine::CurveKey<1>> keys) {
  using engine::AnimatedProperty;
  return {{.Path = "Pill", .Property = AnimatedProperty::ScaleX, .Keys = keys},
          {.Path = "Pill", .Property = AnimatedProperty::ScaleY, .Keys = keys}};
}

/// Rest, a swell for a gain and a shrink for a loss.
std::shared_ptr<const engine::AnimatorController> CounterController() {
  // Built on the first call and shared by all counters. Gain and Lost both end at scale 1, so the
  // pill is back at its normal size after 0.4 seconds.
  static const auto controller = [] {
    auto made = std::make_shared<engine::AnimatorController>();
    made->Clips.push_back({.Name = "Idle", .Duration = 0.05, .Tracks = Scale({{0, {1}}})});
    made->Clips.push_back({.Name = "Gain",
                           .Duration = 0.4,
                           .Tracks = Scale({{0, {1}}, {0.15, {1.18f}}, {0.4, {1}}})});
    made->Clips.push_back({.Name = "Lost",
                           .Duration = 0.4,
                           .Tracks = Scale({{0, {1}}, {0.15, {0.86f}}, {0.4, {1}}})});
    made->States = {{.Name = "Idle", .Clip = "Idle"},
                    {.Name = "Gain", .Clip = "Gain"},
                    {.Name = "Lost", .Clip = "Lost"}};
    using C = engine::AnimatorCondition;
    made->Transitions = {{.To = "Idle", .Conditions = {C{PVPMedalCounter::Reset}}},
                         {.To = "Gain", .Conditions = {C{PVPMedalCounter::Gain}}},
                         {.To = "Lost", .Conditions = {C{PVPMedalCounter::Lost}}}};
    return made;
  }();
  return controller;
}

}  // namespace

PVPMedalCounter::PVPMedalCounter(std::string name, wallet::EconomyServiceController* balances,
                                 PVPFtueManager* ftue, PVPMedalCounterMode mode)
    : PvpMedalCounterView(std::move(name)),
      _economyServiceController(balances),
      _pvpFtueManager(ftue),
      _mode(mode) {
  SetSize(kPillSize);
  _animator = &AddChild<engine::Animator>("Animator", CounterController());
  auto& pill = _animator->AddChild<engine::Node>("Pill");
  auto& green = widgets::AddImage(pill, "GreenGlow", "effects/glow", kPillSize * 1.4f);
  green.SetColor(engine::Color::FromHex(0x6ee05a));
  auto& red = widgets::AddImage(pill, "RedGlow", "effects/glow", kPillSize * 1.4f);
  red.SetColor(engine::Color::FromHex(0xff5a4a));
  _greenGlow = &green;
  _redGlow = &red;
  _greenGlow->SetActive(false);
  _redGlow->SetActive(false);
  widgets::AddImage(pill, "Back", "ui/counter", kPillSize, true);
  widgets::AddImage(pill, "Icon", "rewards/medal", {96, 96})
      .SetPosition(glm::vec2(-kPillSize.x / 2, 0));
  _countText = &widgets::AddLabel(pill, "Count", "0", {220, 80}, 52, widgets::LabelStyle::Number);
  _countText->SetPosition(glm::vec2(20, 0));
  // Leaves 0 as the number shown, so in animated mode a first wallet reading of 40 plays as a gain
  // of 40.
  UpdateCount(0);
}

// Without a manager to ask, the counter stays hidden.
void PVPMedalCounter::UpdateVisibility() {
  SetActive(_pvpFtueManager && _pvpFtueManager->CurrentStep() == PVPFtueStep::Complete);
}

int PVPMedalCounter::CountCurrent() const {
  if (!_economyServiceController) return 0;
  return _economyServiceController->GetCurrencyByType(level::RewardDataEntityTypes::Medal);
}

const std::string& PVPMedalCounter::Text() const { return _countText->GetText(); }

void PVPMedalCounter::OnEnable() {
  ResetAnimation();
  // Returns before subscribing, so a wallet update cannot overwrite the stored change while it
  // waits to be played.
  if (_mode.IsManuallyUpdated) {
    WaitAndAnimate();
    return;
  }
  if (_economyServiceController && !_listening) {
    _economyServiceController->OnUpdated.Add(*this, &PVPMedalCounter::UpdateState);
    _listening = true;
  }
  UpdateState();
}

void PVPMedalCounter::OnDisable() {
  // Ends a waiting WaitAndAnimate, which compares its own run number with this one after the
  // delay.
  ++_manualRun;
  if (_economyServiceController && _listening) {
    _economyServiceController->OnUpdated.Remove(*this, &PVPMedalCounter::UpdateState);
  }
  _listening = false;
}

void PVPMedalCounter::Fire(const char* trigger) {
  _lastTrigger = trigger;
  _animator->SetTrigger(trigger);
}

void PVPMedalCounter::ResetAnimation() {
  if (_mode.IsAnimated) Fire(Reset);
}

void PVPMedalCounter::UpdateState() {
  const int current = CountCurrent();
  // An update that leaves the medals unchanged plays nothing.
  if (_countDisplayed == current) return;
  if (_mode.IsAnimated && _countDisplayed >= 0) {
    UpdateCountAnimated(_countDisplayed, current);
  } else {
    UpdateCount(static_cast<float>(current));
  }
}

void PVPMedalCounter::UpdateCount(float value) {
  // Rounds down: 12.7 shows as 12 and -3.2 as -4. The delta form below puts a plus before zero and
  // above.
  _countDisplayed = static_cast<int>(std::floor(value));
  std::string text = core::StringExtensions::GetConvertedBalance(_countDisplayed);
  if (_mode.IsDeltaCounter && _countDisplayed >= 0) text = "+" + text;
  _countText->SetText(std::move(text));
}

void PVPMedalCounter::UpdateCountAnimated(int before, int after) {
  if (after > before) {
    Fire(Gain);
  } else if (after < before) {
    Fire(Lost);
  }
  SmoothFillAnimation(before, after, AnimateTimeInS);
}

void PVPMedalCounter::SmoothFillAnimation(int before, int after, float duration) {
  engine::Tween count =
      engine::TweenValue(*this, static_cast<float>(before), static_cast<float>(after), duration,
                         [this](float value) { UpdateCount(value); });
  // The exact target is written at the end, since rounding down a last value such as 24.99 would
  // leave 24 in place of 25.
  count.OnComplete([this, after] {
    UpdateCount(static_cast<float>(after));
    PauseAfterCount();
  });
}

engine::Task<> PVPMedalCounter::PauseAfterCount() { co_await engine::DelayMs(kAfterCountPauseMs); }

// The number now shown becomes the target, so it must be set before this call; a second call would
// store the 0 left by the first. With 30 shown, the target is 30 and the text restarts at 0.
void PVPMedalCounter::ShowWinGlow() {
  _win = true;
  _redGlow->SetActive(false);
  _greenGlow->SetActive(true);
  _animateToInt = _countDisplayed;
  UpdateCount(0);
}

void PVPMedalCounter::ShowLoseGlow() {
  _win = false;
  _redGlow->SetActive(true);
  _greenGlow->SetActive(false);
  // Negated so that 30 shown becomes a run from 0 down to -30, which UpdateCountAnimated treats as
  // a loss.
  _animateToInt = -_countDisplayed;
  UpdateCount(0);
}

engine::Task<> PVPMedalCounter::WaitAndAnimate() {
  const int run = ++_manualRun;
  // Copied before the wait, so the delay and the trigger agree even if a glow call changes _win
  // meanwhile.
  const bool win = _win;
  co_await engine::DelayMs(win ? 2000 : 1000);
  if (run != _manualRun) co_return;
  // Fired here as well, because UpdateCountAnimated fires nothing when the target is 0.
  Fire(win ? Gain : Lost);
  UpdateCountAnimated(0, _animateToInt);
}

}  // namespace pvp

/*
 * Runs the wheel's rings and wedges: a ring waits for the spin button, makes whole turns, lands on
 * a chosen wedge and then shows the result. The start, loop and end phases each move the ring on
 * by themselves once their delay or tween is over. The landing borrows the loop's average speed
 * and its pointer tick, so both phases share one pace. Result must be set before the loop ends,
 * because the landing reads it as it begins. Wedges have their own machine, whose states carry no
 * behaviour; their look is switched directly on the slice images.
 */
#include "bonuses/wheel/bonus_wheel_states.h"

#include <cmath>
#include <stdexcept>

#include "bonuses/wheel/bonus_wheel_popup.h"
#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "engine/ui/button.h"
#include "rewards/popups/reward_views.h"

namespace bonuses {
namespace widgets = core::widgets;
namespace {

// Eight wedges fill a turn. The slice width and the tick window in UpdateClicker are worked out
// for this angle, so they have to change with it.
constexpr float kWedgeDegrees = 45;
/// A slice is this wide for its length (two sides 45 degrees apart).
constexpr float kSliceWidth = 0.7654f;  // 2 sin 22.5 degrees
constexpr float kClickerPunchDegrees = 30;
constexpr double kClickerPunchSeconds = 0.25;
constexpr int kClickerVibrato = 10;
constexpr float kClickerElasticity = 1;
constexpr float kSpinningFadeSeconds = 1;

// The image is sized from the ring's radius: 200 gives a slice 200 long and about 153 wide, the
// straight distance between its two sides at the rim.
engine::Image& AddSlice(engine::Node& parent, std::string name, std::string_view sprite,
                        float radius) {
  auto& slice = widgets::AddImage(parent, std::move(name), sprite, {radius * kSliceWidth, radius});
  // The tip is the ring's centre.
  slice.SetPivot({0.5f, 1.0f});
  return slice;
}

}  // namespace

// fmod keeps the sign of its input, so a ring turned counter-clockwise needs the extra turn: -90
// becomes 270, and 765 becomes 45.
float RingAngle(const engine::Node& ring) {
  float angle = std::fmod(ring.Rotation(), 360.0f);
  if (angle < 0) angle += 360;
  return angle;
}

// --- wedges
// ---------------------------------------------------------------------------------------

BonusWheelWedgeStateMachine::BonusWheelWedgeStateMachine(std::string name, float radius,
                                                         float rewardDistance, float rewardSize)
    : SimpleComponentStateMachine(std::move(name)) {
  // The plain slices come first, then the gold, the highlight and the reward, so that each later
  // layer lies over the earlier ones.
  _wedgeLight = &AddSlice(*this, "WedgeLight", "wheel/wedge_light", radius);
  _wedgeDark = &AddSlice(*this, "WedgeDark", "wheel/wedge_dark", radius);
  _wedgeGolden = &AddSlice(*this, "WedgeGolden", "wheel/wedge_golden", radius);
  _highlight = &AddSlice(*this, "Highlight", "wheel/wedge_highlight", radius);
  _highlight->SetActive(false);
  _reward = &AddChild<rewards::RewardEntityView>("Reward", rewardSize);
  // The tip sits at the origin and the slice extends towards negative y, hence the minus sign.
  _reward->SetPosition({0, -rewardDistance});
  auto& idleRegular = AddChild<BonusWheelWedgeIdleRegularState>("IdleRegular");
  auto& idleGolden = AddChild<BonusWheelWedgeIdleGoldenState>("IdleGolden");
  auto& rewardRegular = AddChild<BonusWheelWedgeRewardRegularState>("RewardRegular");
  auto& rewardGolden = AddChild<BonusWheelWedgeRewardGoldenState>("RewardGolden");
  SetStates({&idleRegular, &idleGolden, &rewardRegular, &rewardGolden});
  SetInitialState(&idleRegular);
}

// Can be called again for a new layout: it clears the trigger record, the jackpot flag and
// whatever an earlier animation left on the layers. WedgeIndex has to be stored before
// SetWedgeVisual, which picks the plain slice from it.
void BonusWheelWedgeStateMachine::InitializeWedge(int index, level::RewardEntityPtr reward,
                                                  bool isGolden) {
  Reward = std::move(reward);
  WedgeIndex = index;
  _fired.clear();
  _isJackpot = false;
  // Stopped before the layers are reset, otherwise a running tween would go on writing its own
  // alpha and scale over the values set below.
  if (_look.IsValid()) _look.Kill();
  _highlight->SetActive(false);
  _wedgeGolden->SetScale(1.0f);
  _wedgeGolden->SetAlpha(1.0f);
  SetWedgeVisual(isGolden);
  if (isGolden) {
    SetWedgeRewardVisual();
    TransformToGoldenState();
    IsGolden = true;
  } else {
    SetWedgeRewardVisual();
    GoToState<BonusWheelWedgeIdleRegularState>();
    IsGolden = false;
  }
}

void BonusWheelWedgeStateMachine::SetWedgeRegularType() {
  // Neighbours alternate by parity: wedge 3 is dark, wedge 4 is light. With an even number of
  // wedges the pattern also holds where the last one meets wedge 0.
  if (WedgeIndex % 2 == 1) {
    SetToDark();
  } else {
    SetToLight();
  }
}

void BonusWheelWedgeStateMachine::SetToLight() {
  _wedgeLight->SetActive(true);
  _wedgeDark->SetActive(false);
  _wedgeGolden->SetActive(false);
}

void BonusWheelWedgeStateMachine::SetToDark() {
  _wedgeLight->SetActive(false);
  _wedgeDark->SetActive(true);
  _wedgeGolden->SetActive(false);
}

// Leaves the plain slice showing underneath, so that fading the gold out uncovers it. SetToLight
// and SetToDark switch the gold off, so this has to come after them.
void BonusWheelWedgeStateMachine::SetToGolden() { _wedgeGolden->SetActive(true); }

void BonusWheelWedgeStateMachine::SetWedgeRewardVisual() {
  _reward->SetActive(Reward != nullptr);
  if (Reward) _reward->Load(Reward);
}

void BonusWheelWedgeStateMachine::SetWedgeVisual(bool isGolden) {
  SetWedgeRegularType();
  if (isGolden) SetToGolden();
}

void BonusWheelWedgeStateMachine::SetWedgeVisualForGoldenAnimation() {
  SetWedgeRegularType();
  _wedgeGolden->SetActive(true);
}

void BonusWheelWedgeStateMachine::TransformToGoldenState() {
  GoToState<BonusWheelWedgeIdleGoldenState>();
}

// Moves only the recorded state; the layers and IsGolden stay as they are.
void BonusWheelWedgeStateMachine::ApplyResult(bool isGolden) {
  if (isGolden) {
    GoToState<BonusWheelWedgeRewardGoldenState>();
  } else {
    GoToState<BonusWheelWedgeRewardRegularState>();
  }
}

// The flag is read when "SpinFinished" fires, so it must be set before that trigger. Other names
// are ignored.
void BonusWheelWedgeStateMachine::SetAnimatorBool(const std::string& name, bool value) {
  if (name == "isJackpot") _isJackpot = value;
}

void BonusWheelWedgeStateMachine::SetAnimatorTrigger(const std::string& name) {
  _fired.push_back(name);
  // One look plays at a time. Each trigger, even one with no branch below, ends the running tween
  // first, so that two tweens never drive the same layer.
  if (_look.IsValid()) _look.Kill(true);
  if (name == "SpinFinished") {
    // The landed slice glows: gold pulses round the whole wheel in a jackpot.
    _highlight->SetActive(true);
    _highlight->SetColor(_isJackpot ? widgets::palette::Gold : engine::Color::White());
    _highlight->SetAlpha(0.0f);
    engine::Sequence glow(*this);
    // Three pulses of 0.36 seconds take 1.08 seconds in all. The highlight then stays on at 0.35
    // alpha until another trigger or a new layout changes it.
    for (int i = 0; i < 3; ++i) {
      glow.Append(engine::FadeTo(*_highlight, 0.85f, 0.18));
      glow.Append(engine::FadeTo(*_highlight, 0.35f, 0.18));
    }
    _look = glow;
  } else if (name == "GetOffer") {
    _wedgeGolden->SetActive(true);
    _wedgeGolden->SetAlpha(0.0f);
    _wedgeGolden->SetScale(0.6f);
    engine::Sequence shine(*this);
    shine.Append(engine::FadeTo(*_wedgeGolden, 1.0f, 0.35));
    // Joined to the fade, so the gold grows past full size while it appears; the last step settles
    // it at 1 after 0.55 seconds in all.
    shine.Join(engine::ScaleTo(*_wedgeGolden, 1.08f, 0.35).SetEase(engine::Ease::OutBack));
    shine.Append(engine::ScaleTo(*_wedgeGolden, 1.0f, 0.2));
    _look = shine;
  } else if (name == "ReverseGolden") {
    // Alpha returns to 1 once the layer is hidden, because SetToGolden only switches the layer on
    // and would otherwise show it fully transparent.
    _look = engine::FadeTo(*_wedgeGolden, 0.0f, 0.4).OnComplete([this] {
      _wedgeGolden->SetActive(false);
      _wedgeGolden->SetAlpha(1.0f);
    });
  }
}

// --- ring states
// ----------------------------------------------------------------------------------

BonusWheelWaitForSpinState::BonusWheelWaitForSpinState(core::PopupManager& popups,
                                                       engine::Button& spinButton,
                                                       engine::Node* shineVFX)
    : SimpleComponentStateBase("WaitForSpin"),
      _popupManager(popups),
      _spinButton(spinButton),
      _shineVFX(shineVFX) {}

// The popup may not be found yet at this point; OnBegin looks again as long as the pointer is
// null.
void BonusWheelWaitForSpinState::Initialize(core::SimpleComponentStateMachine& machine) {
  SimpleComponentStateBase::Initialize(machine);
  _bonusWheelPopup = _popupManager.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
}

void BonusWheelWaitForSpinState::OnBegin(const std::type_info* previous) {
  SimpleComponentStateBase::OnBegin(previous);
  if (!_bonusWheelPopup) {
    _bonusWheelPopup = _popupManager.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  }
  // One listener in all: the ring that waits last holds the button.
  _spinButton.OnClick.Clear();
  if (BonusWheelPopup* popup = _bonusWheelPopup) {
    _spinButton.OnClick.Add(*this, [popup] { popup->TriggerSpinRequest().IgnoreFailure(); });
  }
  _spinButton.SetEnabled(true);
  if (_shineVFX) _shineVFX->SetActive(true);
}

// Clears every listener on the shared button, whichever ring added it, so leaving this state on
// one ring also stops clicks for the other until a ring waits again.
void BonusWheelWaitForSpinState::OnEnd(const std::type_info* next) {
  SimpleComponentStateBase::OnEnd(next);
  _spinButton.OnClick.Clear();
  _spinButton.SetEnabled(false);
  if (_shineVFX) _shineVFX->SetActive(false);
}

void BonusWheelSpinStartState::OnBegin(const std::type_info* previous) {
  SimpleComponentStateBase::OnBegin(previous);
  Run().IgnoreFailure();
}

engine::Task<> BonusWheelSpinStartState::Run() {
  // Without a positive delay there is no wait, and the ring moves straight on to the loop.
  if (_delay > 0) co_await engine::DelayMs(_delay);
  StateMachine()->GoToState<BonusWheelSpinLoopState>();
}

BonusWheelSpinLoopState::BonusWheelSpinLoopState(std::string name, engine::Node& wheel,
                                                 engine::Node* clicker)
    : SimpleComponentStateBase(std::move(name)),
      _wheelTransform(wheel),
      _clickerTransform(clicker) {}

// Scales the loop's time by distance. With 5 turns in 3 seconds, 765 degrees take 3 * 765 / 1800 =
// 1.275 seconds. _spinCount must not be 0, and degrees must not be negative.
float BonusWheelSpinLoopState::GetMatchingDuration(float degrees) const {
  return _spinDuration * degrees / (static_cast<float>(_spinCount) * 360.0f);
}

void BonusWheelSpinLoopState::OnBegin(const std::type_info* previous) {
  SimpleComponentStateBase::OnBegin(previous);
  // The hum plays quietly while the screen waits, and at full volume while the rings turn.
  core::AudioManager::SetVolume(core::PlaybackType::Music, 1);
  // The target below is an absolute angle, so the turns of the last spin are dropped first. A ring
  // left at 765 restarts from 45 and turns 1755 degrees to reach 1800; without this it would turn
  // only 1035.
  _wheelTransform.SetRotation(RingAngle(_wheelTransform));
  // Angles on screen grow clockwise: a modifier of 1 turns the ring clockwise.
  const float target = _spinDirectionModifier * 360.0f * static_cast<float>(_spinCount);
  _spin = engine::RotateTo(_wheelTransform, target, _spinDuration)
              .SetEase(engine::Ease::InBack, {.Overshoot = _easeOvershoot})
              .OnUpdate([this] { UpdateClicker(_wheelTransform, _clickerTransform); })
              .OnComplete([this] { StateMachine()->GoToState<BonusWheelSpinEndState>(); });
}

// Called on each update of both phases. The tick tween is kept here, in the loop state, so a tick
// begun in the loop still blocks a new one after the landing takes over.
void BonusWheelSpinLoopState::UpdateClicker(engine::Node& ring, engine::Node* pointer) {
  if (!pointer) return;
  const float a = std::fmod(RingAngle(ring), kWedgeDegrees);
  // Wedges are centred on multiples of 45 degrees, so their borders pass the pointer at 22.5
  // within each step, inside this window: a ring at 115 gives 25 and ticks. At 5 turns in 3
  // seconds a border passes every 0.075 seconds on average, so a 0.25 second tick spans several
  // borders and those go without their own.
  if (a > 20 && a < 30 && !(_tick.IsValid() && _tick.IsActive())) {
    // Brings the pointer back to rest so that leftovers of an earlier swing do not add up.
    pointer->SetRotation(0);
    // Counter-clockwise on screen, swinging back past its rest.
    _tick = engine::PunchRotation(*pointer, -kClickerPunchDegrees, kClickerPunchSeconds,
                                  kClickerVibrato, kClickerElasticity);
  }
}

BonusWheelSpinEndState::BonusWheelSpinEndState(std::string name, engine::Node& wheel,
                                               engine::Node* clicker)
    : SimpleComponentStateBase(std::move(name)),
      _wheelTransform(wheel),
      _clickerTransform(clicker) {}

void BonusWheelSpinEndState::OnBegin(const std::type_info* previous) {
  SimpleComponentStateBase::OnBegin(previous);
  // The cast is unchecked: this state may only be used in a BonusWheelStateMachine.
  auto& ring = static_cast<BonusWheelStateMachine&>(*StateMachine());
  BonusWheelSpinLoopState& loop = ring.LoopPhase();
  // Two factors of the direction cancel in the wedge part. For Result 1 and one extra turn,
  // clockwise gives 765 and a target of 765; counter-clockwise gives 675 and a target of -675.
  // Both come to rest at 45. The loop holds its own direction modifier, and the two must agree or
  // the ring would turn back as it lands.
  const float angle = static_cast<float>(_extraSpinCount + 1) * 360.0f +
                      _spinDirectionModifier * kWedgeDegrees * static_cast<float>(ring.Result);
  const float duration = loop.GetMatchingDuration(std::fabs(angle));
  // The loop stops on a whole number of turns, so this brings the ring to 0 and the landing covers
  // the full angle its duration was worked out for.
  _wheelTransform.SetRotation(RingAngle(_wheelTransform));
  // Whatever the direction, the ring ends 45 degrees times Result clockwise from rest, which
  // puts wedge Result under the pointer.
  _spin = engine::RotateTo(_wheelTransform, _spinDirectionModifier * angle, duration)
              .SetEase(engine::Ease::OutQuart)
              .OnUpdate([this, &loop] { loop.UpdateClicker(_wheelTransform, _clickerTransform); })
              .OnComplete([this] { OnSpinComplete(); });
}

void BonusWheelSpinEndState::OnSpinComplete() {
  core::AudioManager::FadeOutAudio(BonusWheelPopup::kSpinningLoop, core::PlaybackType::Music,
                                   kSpinningFadeSeconds);
  StateMachine()->GoToState<BonusWheelResultRegularState>();
}

BonusWheelResultState::BonusWheelResultState(std::string name, core::PopupManager& popups,
                                             bool showRewardPopup)
    : SimpleComponentStateBase(std::move(name)),
      _showRewardPopup(showRewardPopup),
      _popupManager(popups) {}

// Both rings pass through here and listen for the flying rewards closing, but only the one with
// _showRewardPopup starts the reward animation.
void BonusWheelResultState::OnBegin(const std::type_info* previous) {
  SimpleComponentStateBase::OnBegin(previous);
  _bonusWheelPopup = _popupManager.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  _flyingRewardsPopup = _popupManager.GetPopupByType(core::PopupType::FlyingRewards);
  if (_flyingRewardsPopup) {
    // Drops a listener left from an earlier result, so that one close never runs the offer step
    // twice.
    if (_closeSubscription) _flyingRewardsPopup->OnClosePopup.Remove(_closeSubscription);
    _closeSubscription =
        _flyingRewardsPopup->OnClosePopup.Add(*this, [this] { RewardPopup_OnClosePopup(); });
  }
  // Started after the subscription, so a close that comes while the animation runs is still heard.
  if (_showRewardPopup) Present().IgnoreFailure();
}

engine::Task<> BonusWheelResultState::Present() {
  if (_bonusWheelPopup) co_await _bonusWheelPopup->TriggerRewardAnimation();
}

// Works once per result: the listener removes itself and the id goes back to 0, which stands for
// no subscription.
void BonusWheelResultState::RewardPopup_OnClosePopup() {
  if (_flyingRewardsPopup && _closeSubscription) {
    _flyingRewardsPopup->OnClosePopup.Remove(_closeSubscription);
  }
  _closeSubscription = 0;
  if (!_showRewardPopup) return;
  AfterRewards().IgnoreFailure();
}

// hasOffer is written before "ReceivedReward" fires. Online without an offer it keeps its value.
// The next spin is prepared on each path that has a popup.
engine::Task<> BonusWheelResultState::AfterRewards() {
  BonusWheelPopup* popup = _bonusWheelPopup;
  if (!popup) co_return;
  if (!popup->IsOnline()) {
    popup->SetAnimatorBool("hasOffer", false);
    popup->Hide();
  } else if (popup->HasGoldenSpinOffer()) {
    co_await popup->SetupGoldenWedgeOfferFromPaymentPage();
    // The offer is asked for again because it may have changed during the wait above; it also
    // needs a valid product to count.
    popup->SetAnimatorBool("hasOffer",
                           popup->HasGoldenSpinOffer() && popup->HasGoldenSpinOfferValidProduct());
  }
  popup->SetAnimatorTrigger("ReceivedReward");
  co_await popup->GoToNextSpin();
}

// --- rings
// ----------------------------------------------------------------------------------------

BonusWheelStateMachine::BonusWheelStateMachine(std::string name, core::PopupManager& popups,
                                               engine::Node& wheel, engine::Node* clicker,
                                               engine::Button& spinButton, bool showRewardPopup)
    : SimpleComponentStateMachine(std::move(name)), _wheel(wheel) {
  // A null shine node is allowed; the waiting state then skips that effect.
  auto& wait = AddChild<BonusWheelWaitForSpinState>(popups, spinButton, nullptr);
  _start = &AddChild<BonusWheelSpinStartState>("SpinStart");
  _loop = &AddChild<BonusWheelSpinLoopState>("SpinLoop", wheel, clicker);
  _end = &AddChild<BonusWheelSpinEndState>("SpinEnd", wheel, clicker);
  auto& regular = AddChild<BonusWheelResultRegularState>("ResultRegular", popups, showRewardPopup);
  auto& golden = AddChild<BonusWheelResultGoldenState>("ResultGolden", popups, showRewardPopup);
  SetStates({&wait, _start, _loop, _end, &regular, &golden});
  SetInitialState(&wait);
}

// The ring's own wedges set the count, so they must be added with AddWedge beforehand. Further
// entries in the list are ignored: a ring of 8 given 10 uses the first 8. If an entry throws, the
// wedges before it already have their new layout.
void BonusWheelStateMachine::InitializeWheel(const std::vector<BonusWheelWedgeDetails>& wedges) {
  for (std::size_t i = 0; i < _wedges.size(); ++i) {
    const BonusWheelWedgeDetails& wedge = wedges.at(i);
    level::RewardEntityPtr reward =
        level::SkuDataUtil::BuildEntityFromSkuData(&wedge.Rewards.at(0));
    _wedges[i]->InitializeWedge(static_cast<int>(i), std::move(reward),
                                wedge.Type == WedgeType::Golden);
  }
}

}  // namespace bonuses

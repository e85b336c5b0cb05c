/*
 * Runs the slot machine as a chain of states that replace one another through SetNewState. The
 * waiting states are tried in order: free spins, then video spins, then paid ones, each handing on
 * when it has nothing to offer. Win data moves a waiting state to StartRotateReels, followed by
 * RotateReels and FinishRotateReels, which returns to the free-spin state. Coroutines and
 * callbacks that can outlive a state check whether it was destroyed before they act.
 */
#include "level_ui/slots/slot_states.h"

#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "engine/ui/button.h"
#include "level_ui/slots/slots_controller.h"
#include "player_data/save/user_model.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

/// Below this last passed level the paid-spin hint stays silent.
constexpr int kAdditionalSpinHintLevel = 4;

}  // namespace

void InitSlot::Start() {
  _popup.UpdateReels(true);
  _popup.SetNewState(std::make_unique<WaitFreeSpinsSlot>(_popup));
}

void WaitFreeSpinsSlot::Start() {
  if (_popup.Rules().FreeSpinsLeft() < 1) {
    _popup.SetNewState(std::make_unique<WaitVASpinsSlot>(_popup));
    // Returns before listening, so a state that has already been replaced reacts to no clicks.
    return;
  }
  _popup.PlayButton().SetEnabled(true);
  // A click only asks for the spin; the state changes when the win data arrives.
  Listen(_popup.OnSpinButtonClicked, [this] { _popup.PlayFreeSpin(); });
  Listen(_popup.ReceiveWinData,
         [this] { _popup.SetNewState(std::make_unique<StartRotateReels>(_popup)); });
}

void WaitFreeSpinsSlot::Destroy() { SlotStateBase::Destroy(); }

void WaitVASpinsSlot::Start() {
  if (!_popup.IsVAAvailable()) {
    _popup.Rules().ClearAdSpins();
    _popup.SetNewState(std::make_unique<WaitAdditionSpinsSlot>(_popup));
    return;
  }
  _popup.SetShowCloseBtn(true);
  _popup.PlayButton().SetEnabled(true);
  _popup.AVImage().SetActive(true);
  _popup.FireVASpinStartEvent();
  Listen(_popup.OnSpinButtonClicked, [this] { OnSpin(); });
  Listen(_popup.ReceiveWinData,
         [this] { _popup.SetNewState(std::make_unique<StartRotateReels>(_popup)); });
}

void WaitVASpinsSlot::OnSpin() {
  _popup.SetShowCloseBtn(false);
  // One video per tap: the button waits for the video's answer.
  _popup.PlayButton().SetEnabled(false);
  _popup.ShowVAForSpin();
}

// Hides the video image on leaving, so it does not carry over into the spin.
void WaitVASpinsSlot::Destroy() {
  SlotStateBase::Destroy();
  _popup.AVImage().SetActive(false);
}

void WaitAdditionSpinsSlot::Start() {
  _popup.ResetRewardMultiplier();
  SlotsController& rules = _popup.Rules();
  // Registered before the branch, so win data is heard whether or not a paid spin is on offer.
  Listen(_popup.ReceiveWinData,
         [this] { _popup.SetNewState(std::make_unique<StartRotateReels>(_popup)); });
  if (rules.IsEnergySpinAvailable() || rules.IsCoinSpinAvailable()) {
    const wallet::CurrenciesController* wallet = rules.CurrenciesController();
    // Without a wallet the energy counts as 0 and no hint is sent.
    const float energy = wallet ? wallet->GetCurrency(level::RewardDataEntityTypes::Energy) : 0;
    // Last passed level 4 with 1 energy sends the hint; level 3 or no energy does not. The spin
    // itself is offered either way.
    if (rules.UserModel().GetLastLevelPassedId() >= kAdditionalSpinHintLevel && energy > 0) {
      _popup.EventAggregator().SendEvent(core::SlotsAdditionalSpinStartEvent{});
    }
    _popup.SetShowCloseBtn(true);
    _popup.PlayButton().SetEnabled(true);
    Listen(_popup.OnSpinButtonClicked, [this] { _popup.OnPlayAdditionalSpinClicked(); });
    return;
  }
  // Nothing left to play: the player may leave, and the machine leaves once the reward landed.
  _popup.SetShowCloseBtn(true);
  if (_popup.IsShowed()) Listen(_popup.FlyFinished, [this] { OnFlyFinished(); });
}

void WaitAdditionSpinsSlot::OnFlyFinished() {
  // While another reward is still flying, the popup stays open and a later FlyFinished closes it.
  if (_popup.HasRewardAnimationRunning() || _popup.IsClosing()) return;
  _popup.ClosePopup(false);
}

void WaitAdditionSpinsSlot::Destroy() {
  SlotStateBase::Destroy();
  _popup.AVImage().SetActive(false);
}

void StartRotateReels::Start() {
  _startCount = 0;
  _popup.OnWheelStarted();
  // Taken before the loop because reels report their start at once: with three reels, the third
  // StartMove already switches to RotateReels.
  const int count = static_cast<int>(_popup.Reels().size());
  for (ReelComponent* reel : _popup.Reels()) {
    reel->StartMove([this, count](int) {
      if (_destroyed) return;
      if (++_startCount == count) _popup.SetNewState(std::make_unique<RotateReels>(_popup));
    });
  }
}

void StartRotateReels::Update() {
  for (ReelComponent* reel : _popup.Reels()) reel->Moving(_popup.ReelSettings().speedCurveStart);
}

void RotateReels::Start() {
  if (_popup.NeedUpdateReelElements()) {
    _popup.SetNeedUpdateReelElements(false);
    for (ReelComponent* reel : _popup.Reels()) reel->UpdateReelElementView();
  }
  StopLater();
}

engine::Task<> RotateReels::StopLater() {
  co_await engine::Delay(kFreeRotationSeconds);
  // The state may have been left during the delay.
  if (_destroyed) co_return;
  // Skipped when a stop is already under way. Without a forced type, the choice of stop is left to
  // the reel.
  if (_popup.IsSlotMachineSpinning() && !_popup.IsSlotMachineStopping()) {
    _popup.SetNewState(std::make_unique<FinishRotateReels>(_popup, std::nullopt));
  }
}

void RotateReels::Update() {
  for (ReelComponent* reel : _popup.Reels()) reel->Moving(_popup.ReelSettings().speedCurveStart);
}

FinishRotateReels::FinishRotateReels(SlotsPopup& popup,
                                     std::optional<ReelComponent::SpinStopType> forced)
    : SlotStateBase(popup), _forced(forced) {
  // Set on construction rather than in Start, so the popup counts as stopping as soon as this
  // state exists.
  _popup.SetStopping(true);
}

void FinishRotateReels::Start() { StopReels(); }

void FinishRotateReels::Destroy() {
  SlotStateBase::Destroy();
  *_alive = false;
}

// Stops the reels one at a time: each must come to rest, and a pause must pass, before the next is
// asked to stop.
engine::Task<> FinishRotateReels::StopReels() {
  _stopCount = 0;
  _startCount = 0;
  const std::vector<ReelComponent*> reels = _popup.Reels();
  const int count = static_cast<int>(reels.size());
  for (int i = 0; i < count; ++i) {
    // Raised before StopReel, so Update no longer scrolls this reel freely from here on.
    ++_startCount;
    engine::TaskSource<> rested;
    // The reel may keep the callback longer than this state lives. The weak pointer covers a
    // deleted state, and the flag that Destroy clears covers one that was left.
    const std::weak_ptr<bool> alive = _alive;
    reels[i]->StopReel(
        [alive, rested](int) mutable {
          if (const auto live = alive.lock(); live && *live) rested.SetResult();
        },
        _forced);
    co_await rested.GetTask();
    if (_destroyed) co_return;
    ++_stopCount;
    if (_stopCount == count - 1 && _popup.IsHyperSpinActive()) _popup.SetHyperSpinActive(true);
    if (_stopCount == count) {
      _stopCount = 0;
      _popup.OnWheelStop();
      // OnWheelStop may have replaced this state or begun closing the popup; neither may be
      // overridden by a new state.
      if (_destroyed || _popup.IsClosing()) co_return;
      _popup.SetNewState(std::make_unique<WaitFreeSpinsSlot>(_popup));
      co_return;
    }
    // The last reel of a hyper spin keeps the player waiting a little longer.
    const bool hyperNext = i + 1 == count - 1 && _popup.IsHyperSpinActive();
    co_await engine::Delay((hyperNext ? SlotsController::DelayBetweeReelsToHyperspin
                                      : SlotsController::DelayBetweenReels) /
                           1000.0);
    if (_destroyed) co_return;
  }
}

void FinishRotateReels::Update() {
  const ReelComponent::Settings& settings = _popup.ReelSettings();
  const std::vector<ReelComponent*>& reels = _popup.Reels();
  for (int i = 0; i < static_cast<int>(reels.size()); ++i) {
    // Reels already asked to stop roll down and the rest keep scrolling: with _startCount at 2,
    // reels 0 and 1 roll down while reel 2 spins on.
    if (i < _startCount) {
      reels[i]->RollDown(settings.speedCurveFinish);
    } else {
      reels[i]->Moving(settings.speedCurveStart);
    }
  }
}

}  // namespace level_ui

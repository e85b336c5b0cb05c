/*
 * Runs the daily chest from the start-up fetch of its state to the popups that show the prize. The
 * controller sends picks and purchases to the data source, grants what was received and updates
 * the reminder. The presenter opens the chest popup and passes the player's actions to the
 * controller. The two meet in the shared state, not in return values: the presenter polls the
 * bonus type until a pick has changed it. Granting and showing are therefore separate paths, and
 * neither waits for the other.
 */
#include "bonuses/daily_chest/chest_controller.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <boost/describe.hpp>

#include "bonuses/daily_chest/chest_popup.h"
#include "core/audio/audio_manager.h"
#include "core/features/feature_utils.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "engine/json.h"
#include "level/constants/audio_constants.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward.h"
#include "rewards/reward_entity_resolver.h"

namespace bonuses {

namespace {

/// A reward entity as the state's log writes it.
struct LoggedReward {
  level::RewardDataEntityType Type = level::RewardDataEntityType::CoinsReward;
  int _count = 0;
  int _oldCount = 0;
};
// Only the members listed here reach the log, so a new field needs an entry in this list as well
// as in the struct.
BOOST_DESCRIBE_STRUCT(LoggedReward, (), (Type, _count, _oldCount))

/// The state under its own member names, for the log.
struct LoggedState {
  ChestDailyBonusTypes BonusType = ChestDailyBonusTypes::Null;
  std::vector<LoggedReward> JackpotRewards;
  std::vector<LoggedReward> ReceivedRewards;
  std::vector<std::int32_t> SelectableIndexes;
  bool IsClaimable = false;
  double TimeToNextClaimMs = -1;
  float AppliedMultiplier = 1;
  float OfferMultiplier = 1;
  double ExtraPickPriceUSD = 0;
  std::optional<std::string> ExtraPickMobileProductName;
};
BOOST_DESCRIBE_STRUCT(LoggedState, (),
                      (BonusType, JackpotRewards, ReceivedRewards, SelectableIndexes, IsClaimable,
                       TimeToNextClaimMs, AppliedMultiplier, OfferMultiplier, ExtraPickPriceUSD,
                       ExtraPickMobileProductName))

std::vector<LoggedReward> Logged(const std::vector<level::RewardEntityPtr>& rewards) {
  std::vector<LoggedReward> logged;
  for (const level::RewardEntityPtr& reward : rewards) {
    // Null entries are left out, so the log can show fewer rewards than the state holds.
    if (reward) logged.push_back({reward->RewardEntityType(), reward->_count, reward->_oldCount});
  }
  return logged;
}

std::string StateAsJson(const ChestDailyBonusState& state) {
  return engine::json::ToText(LoggedState{
      .BonusType = state.BonusType,
      .JackpotRewards = Logged(state.JackpotRewards),
      .ReceivedRewards = Logged(state.ReceivedRewards),
      .SelectableIndexes = state.SelectableIndexes,
      .IsClaimable = state.IsClaimable,
      .TimeToNextClaimMs = state.TimeToNextClaimMs,
      .AppliedMultiplier = state.AppliedMultiplier,
      .OfferMultiplier = state.OfferMultiplier,
      .ExtraPickPriceUSD = state.ExtraPickPriceUSD,
      .ExtraPickMobileProductName = state.ExtraPickMobileProductName,
  });
}

}  // namespace

ChestDailyBonusController::ChestDailyBonusController(IChestDailyBonusDataSource& dataSource,
                                                     const core::FeatureUtils& features,
                                                     rewards::RewardEntityResolver& resolver,
                                                     IDailyChestReminder* reminder)
    : _dataSource(dataSource), _features(features), _resolver(resolver), _reminder(reminder) {}

bool ChestDailyBonusController::IsUnlocked() const { return _features.IsChestDailyBonusEnabled(); }

// Passes on the time to the next claim and the number of chests still selectable, as the state has
// them now. It does nothing without a reminder.
void ChestDailyBonusController::Remind() {
  if (!_reminder) return;
  const ChestDailyBonusState& state = _dataSource.GetState();
  // The cast drops the fraction: 1500.9 ms becomes 1500.
  _reminder->SetDailyRewardNotification(static_cast<std::int64_t>(state.TimeToNextClaimMs),
                                        static_cast<int>(state.SelectableIndexes.size()));
}

engine::Task<> ChestDailyBonusController::OnLaunch() {
  auto answered = std::make_shared<core::Awaiter<>>();
  // This first hold belongs to the method itself and keeps the count above zero while the request
  // is being started.
  answered->AddRef();
  if (!IsUnlocked()) {
    answered->Release();
    co_return;
  }
  // A second hold, for the request. The count goes from 1 to 2; the answer and the release after
  // the call bring it back to 0 in either order, so an answer given during the call is handled
  // too.
  answered->AddRef();
  _dataSource.GenerateState(
      [this, answered](ChestDailyBonusState& state) {
        Remind();
        answered->Release();
        spdlog::info("ChestDailyBonus state initialize: {}", StateAsJson(state));
      },
      [answered](ChestDailyBonusState&) {
        // A failed fetch also releases its hold, so start-up goes on without the chest's state.
        answered->Release();
        spdlog::error("Failed to fetch ChestDailyBonus state.");
      });
  answered->Release();
  co_await *answered;
}

void ChestDailyBonusController::SelectOption(std::int32_t index) {
  if (!IsUnlocked()) return;
  // A failure shows only as the state's Error type, which the presenter reads.
  _dataSource.SelectOption(index, [this](ChestDailyBonusState&) { GrantAndAnnounce(); }, {});
}

engine::Task<> ChestDailyBonusController::GrantAndAnnounce() {
  // A grant that fails ends the step here: the pick is not announced as granted.
  co_await ResolveReceivedRewards(_dataSource.GetState());
  OnOptionSelected.Invoke();
  Remind();
}

// The list is taken by value: the coroutine suspends between rewards and needs its own copy in
// case the caller's list changes. Rewards are applied one after another, in order.
engine::Task<> ChestDailyBonusController::Grant(std::vector<level::RewardEntityPtr> rewards) {
  for (const level::RewardEntityPtr& reward : rewards) {
    co_await _resolver.ApplyRewardEntity(reward, false);
  }
}

// Both callbacks are empty, so the outcome of the offer is not reported back here.
void ChestDailyBonusController::OfferExtraPick() { _dataSource.OfferExtraPick({}, {}); }

// Two steps in a row: the purchase, then the request for the pick it paid for. onSucceed is handed
// only to the second step, while onFailed serves both. When the feature is locked, neither
// callback runs.
void ChestDailyBonusController::PurchaseExtraPick(ChestCallback onSucceed, ChestCallback onFailed) {
  if (!IsUnlocked()) return;
  _dataSource.PurchaseExtraPick(
      [this, onSucceed, onFailed](ChestDailyBonusState&) {
        _dataSource.RequestExtraPick(onSucceed, onFailed);
      },
      onFailed);
}

// --- the presenter

ChestDailyBonusPresenter::ChestDailyBonusPresenter(ChestDailyBonusController& controller,
                                                   core::PopupManager& popups)
    : _controller(controller), _popups(popups) {}

// Looked up anew on each use and possibly null, so callers check it.
ChestDailyBonusPopup* ChestDailyBonusPresenter::Popup() const {
  return _popups.GetPopupByType<ChestDailyBonusPopup>(core::PopupType::ChestDailyBonus);
}

// Returns an awaiter that ends when the chest popup is done. If the chest is locked, not claimable
// or has no popup, it comes back already released, so the caller can await it in either case.
std::shared_ptr<core::Awaiter<>> ChestDailyBonusPresenter::TryShowChestDailyBonus() {
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  ChestDailyBonusPopup* popup = Popup();
  if (!_controller.IsUnlocked() || !_controller.GetState().IsClaimable || !popup) {
    closed->Release();
    return closed;
  }
  // The popup gets the awaiter before it is shown, so that even an immediate close finds it.
  popup->CloseOnce(closed);
  ChestDailyBonusPopupArgs args;
  // A pointer to the controller's state, not a copy, so the state must outlive the popup's use of
  // it.
  args.State = &_controller.GetState();
  args.OnSelectChest = [this](std::int32_t index) { _controller.SelectOption(index); };
  args.OnOfferAccepted = [this] { OnOfferAccepted(); };
  args.OnChestOpened = [this] { OnChestOpened(); };
  args.GetPriceExtraPick = [this] { return _controller.GetPriceExtraPick(); };
  popup->Show(args);
  return closed;
}

engine::Task<> ChestDailyBonusPresenter::OnChestOpened() {
  // Must stay a reference to the live state: the loop below waits for the data source to change
  // it, and a copy would stay Null until the timeout.
  const ChestDailyBonusState& state = _controller.GetState();
  const bool waiting = state.BonusType == ChestDailyBonusTypes::Null;
  // Remembered in `waiting`, so the wait popup is hidden below only if it was opened here.
  if (waiting) _popups.ShowPopupByType(core::PopupType::Wait);
  int waited = 0;
  // `waited` adds up the nominal delays, not measured time. If the timeout were 1000 and the step
  // 300, the loop would give up after four delays, at 1200.
  while (state.BonusType == ChestDailyBonusTypes::Null && waited < UpdateStateTimeout) {
    co_await core::Pause::Delay(*this, kPollMs);
    waited += kPollMs;
  }
  if (waiting) _popups.HidePopupByType(core::PopupType::Wait);
  switch (state.BonusType) {
    case ChestDailyBonusTypes::Regular:
      // Only a regular first pick leads to an offer; an extra pick or a jackpot goes straight to
      // its presentation.
      _controller.OfferExtraPick();
      RegularPresentation();
      break;
    case ChestDailyBonusTypes::ExtraPickRegular:
      RegularPresentation();
      break;
    case ChestDailyBonusTypes::Jackpot:
    case ChestDailyBonusTypes::ExtraPickJackpot:
      JackpotPresentation();
      break;
    case ChestDailyBonusTypes::Error:
    // Still Null here means the answer did not come in time, which is shown as an error.
    case ChestDailyBonusTypes::Null:
      OnerrorSomethingWrong();
      break;
    default:
      throw std::out_of_range("ChestDailyBonus pick type " +
                              std::to_string(static_cast<int>(state.BonusType)));
  }
}

// Only shows the rewards; the controller grants them in GrantAndAnnounce.
void ChestDailyBonusPresenter::RegularPresentation() {
  const ChestDailyBonusState& state = _controller.GetState();
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_OpnChst,
                                core::AudioPlayMode::StopSameLayer);
  // The chest popup is tied to the flying rewards popup before that one opens, so its closing
  // cannot be missed. Without either popup this link is skipped.
  if (auto* flying = _popups.GetPopupByType(core::PopupType::FlyingRewards)) {
    if (ChestDailyBonusPopup* popup = Popup()) popup->AfterFlyingRewards(*flying);
  }
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_RolngUpNmbrs);
  rewards::FlyingRewardPopupArgs args;
  args.Rewards = state.ReceivedRewards;
  args.AppliedMultiplier = state.AppliedMultiplier;
  _popups.ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards, args);
}

void ChestDailyBonusPresenter::JackpotPresentation() {
  const ChestDailyBonusState& state = _controller.GetState();
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_JckPtJgle,
                                core::AudioPlayMode::StopSameLayer);
  // As with regular rewards, the link is made before the popup opens; here the chest popup is to
  // hide after the reward popup.
  if (auto* reward = _popups.GetPopupByType(core::PopupType::Reward)) {
    if (ChestDailyBonusPopup* popup = Popup()) popup->HideAfter(*reward);
  }
  rewards::RewardPopupArgs args;
  args.RewardType = rewards::RewardType::ChestDailyBonus;
  args.PopupType = rewards::RewardPopupType::JackpotChest;
  args.Rewards = state.ReceivedRewards;
  args.AppliedMultiplier = state.AppliedMultiplier;
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
}

// A failed payment and a failed request for the pick both end in the same error popup.
void ChestDailyBonusPresenter::OnOfferAccepted() {
  _controller.PurchaseExtraPick(
      [this](ChestDailyBonusState&) {
        if (ChestDailyBonusPopup* popup = Popup()) popup->OnPurchaseCompleted();
      },
      [this](ChestDailyBonusState&) { OnerrorSomethingWrong(); });
}

void ChestDailyBonusPresenter::OnerrorSomethingWrong() {
  // The chest popup is hidden from the error popup's callback, not at once, and is looked up only
  // then.
  _popups.ShowGenericErrorPopup([this] {
    if (ChestDailyBonusPopup* popup = Popup()) popup->Hide();
  });
}

}  // namespace bonuses

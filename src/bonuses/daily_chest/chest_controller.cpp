#include "bonuses/daily_chest/chest_controller.h"

#include <cmath>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "bonuses/daily_chest/chest_popup.h"
#include "core/audio/audio_manager.h"
#include "core/features/feature_utils.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "level/constants/audio_constants.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward.h"
#include "rewards/reward_entity_resolver.h"

namespace bonuses {

ChestDailyBonusController::ChestDailyBonusController(IChestDailyBonusDataSource& dataSource,
                                                     const core::FeatureUtils& features,
                                                     rewards::RewardEntityResolver& resolver,
                                                     IDailyChestReminder* reminder)
    : _dataSource(dataSource), _features(features), _resolver(resolver), _reminder(reminder) {}

bool ChestDailyBonusController::IsUnlocked() const { return _features.IsChestDailyBonusEnabled(); }

void ChestDailyBonusController::Remind() {
  if (!_reminder) return;
  const ChestDailyBonusState& state = _dataSource.GetState();
  _reminder->SetDailyRewardNotification(static_cast<std::int64_t>(state.TimeToNextClaimMs),
                                        static_cast<int>(state.SelectableIndexes.size()));
}

engine::Task<> ChestDailyBonusController::OnLaunch() {
  auto answered = std::make_shared<core::Awaiter<>>();
  answered->AddRef();
  if (!IsUnlocked()) {
    answered->Release();
    co_return;
  }
  answered->AddRef();
  _dataSource.GenerateState(
      [this, answered](ChestDailyBonusState& state) {
        Remind();
        // The offer's page announces its store product, so that an extra pick paid in an
        // earlier run and never completed is delivered again now.
        _dataSource.OfferExtraPick({}, {});
        answered->Release();
        spdlog::info("ChestDailyBonus state initialize: claimable {}, {} chests left, x{}",
                     state.IsClaimable, state.SelectableIndexes.size(), state.AppliedMultiplier);
      },
      [answered](ChestDailyBonusState&) {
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
  try {
    co_await ResolveReceivedRewards(_dataSource.GetState());
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("The ChestDailyBonus rewards could not all be granted: {}", error.what());
  }
  OnOptionSelected.Invoke();
  Remind();
}

engine::Task<> ChestDailyBonusController::Grant(std::vector<level::RewardEntityPtr> rewards) {
  for (const level::RewardEntityPtr& reward : rewards) {
    co_await _resolver.ApplyRewardEntity(reward, false);
  }
}

void ChestDailyBonusController::OfferExtraPick() { _dataSource.OfferExtraPick({}, {}); }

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

ChestDailyBonusPopup* ChestDailyBonusPresenter::Popup() const {
  return _popups.GetPopupByType<ChestDailyBonusPopup>(core::PopupType::ChestDailyBonus);
}

std::shared_ptr<core::Awaiter<>> ChestDailyBonusPresenter::TryShowChestDailyBonus() {
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  ChestDailyBonusPopup* popup = Popup();
  if (!_controller.IsUnlocked() || !_controller.GetState().IsClaimable || !popup) {
    closed->Release();
    return closed;
  }
  popup->CloseOnce(closed);
  ChestDailyBonusPopupArgs args;
  args.State = &_controller.GetState();
  args.OnSelectChest = [this](std::int32_t index) { _controller.SelectOption(index); };
  args.OnOfferAccepted = [this] { OnOfferAccepted(); };
  args.OnChestOpened = [this] { OnChestOpened(); };
  args.GetPriceExtraPick = [this] { return _controller.GetPriceExtraPick(); };
  popup->Show(args);
  return closed;
}

engine::Task<> ChestDailyBonusPresenter::OnChestOpened() {
  const ChestDailyBonusState& state = _controller.GetState();
  const bool waiting = state.BonusType == ChestDailyBonusTypes::Null;
  if (waiting) _popups.ShowPopupByType(core::PopupType::Wait);
  int waited = 0;
  while (state.BonusType == ChestDailyBonusTypes::Null && waited < UpdateStateTimeout) {
    co_await core::Pause::Delay(*this, kPollMs);
    waited += kPollMs;
  }
  if (waiting) _popups.HidePopupByType(core::PopupType::Wait);
  switch (state.BonusType) {
    case ChestDailyBonusTypes::Regular:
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
    case ChestDailyBonusTypes::Null:
      OnerrorSomethingWrong();
      break;
    default:
      // A kind of pick the game does not know: the popup must still be left.
      spdlog::error("Unknown ChestDailyBonus pick type {}", static_cast<int>(state.BonusType));
      OnerrorSomethingWrong();
      break;
  }
}

void ChestDailyBonusPresenter::RegularPresentation() {
  const ChestDailyBonusState& state = _controller.GetState();
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_OpnChst,
                                core::AudioPlayMode::StopSameLayer);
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

void ChestDailyBonusPresenter::OnOfferAccepted() {
  _controller.PurchaseExtraPick(
      [this](ChestDailyBonusState&) {
        if (ChestDailyBonusPopup* popup = Popup()) popup->OnPurchaseCompleted();
      },
      [this](ChestDailyBonusState&) { OnerrorSomethingWrong(); });
}

void ChestDailyBonusPresenter::OnerrorSomethingWrong() {
  _popups.ShowGenericErrorPopup([this] {
    if (ChestDailyBonusPopup* popup = Popup()) popup->Hide();
  });
}

}  // namespace bonuses

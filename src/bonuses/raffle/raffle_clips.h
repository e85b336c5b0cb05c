#pragma once

#include <memory>

#include "engine/animator.h"

namespace bonuses {

// The raffle screen's calls that its animations make at their key frames; an event names the
// call, then one argument after a space ("SetBagsAnimationTrigger DropIn").
inline constexpr const char* kAddListenersToOfferBtns = "AddListenersToOfferBtns";
inline constexpr const char* kSetupHudCurrencyForFreemiumOffer = "SetupHudCurrencyForFreemiumOffer";
inline constexpr const char* kSetBagsAnimationTrigger = "SetBagsAnimationTrigger";
inline constexpr const char* kPlaySound = "PlaySound";
inline constexpr const char* kHideAndGoBackToSagaMap = "HideAndGoBackToSagaMap";

/// The screen's own animation: the thief and the offer panel ("Thief", "Offer" below the
/// animator). Triggers "PopupOpen", "RecoveryFlow", "DismissOffer", "HideCat", "OpenBag"; bools
/// "isClosingPopup", "isPremium". Both closings end in HideAndGoBackToSagaMap.
std::shared_ptr<const engine::AnimatorController> RaffleMainClips();

/// One bag ("Button" with its "Closed" and "Open" pictures, and "Reward"). Triggers "DropIn",
/// "OpenBag", "HideReward", "RemainingReward", "PopupClose"; bool "isClosed".
std::shared_ptr<const engine::AnimatorController> RaffleBagClips();

}  // namespace bonuses

/*
 * Shows queued in-app messages one at a time and runs the action behind a message's button.
 * TryShowInApps waits for fetching to end, takes the next message, subscribes to the popup and
 * shows it. Closing the popup leads to OnPopupClosed, which waits until the player is back and
 * calls TryShowInApps again, so the chain runs until a call shows nothing. A click goes to
 * ExecAction, whose branches end in ReleaseInApp, at once or after another popup has closed. One
 * awaiter per call ties these callbacks to the task the caller awaits.
 */
#include "bonuses/inapp/inapps_presenter.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include "bonuses/gifts/outcomes.h"
#include "core/save_utils.h"

namespace bonuses {
namespace {

constexpr int kWaitStepMs = 100;
// Extra pause after the screens have cleared, before the next message is tried.
constexpr int kSettleMs = 10;

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// matter because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Empty text counts as blank, since all_of is true for an empty range.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// A missing configuration or missing action data becomes an empty string, which matches no
// enumerator and gives Unknown.
std::pair<InAppActions, std::string> InAppsPresenter::GetAction(const InAppLayout& layout) {
  const std::string data = layout.configuration && layout.configuration->actionData
                               ? *layout.configuration->actionData
                               : std::string();
  spdlog::debug("actionData = {}", MaskCouponTokens(data));
  InAppActions action = InAppActions::Unknown;
  // Data may hold the name in any case or the number as text: "gotocamp" and "4" both give
  // GoToCamp.
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<InAppActions>>([&](auto e) {
    if (EqualsIgnoringCase(e.name, data) ||
        data == std::to_string(static_cast<std::int32_t>(e.value))) {
      action = e.value;
    }
  });
  // Coupon and address actions carry arguments, so they cannot equal a bare name and are found by
  // substring. These tests are case-sensitive and override the match above; the last one wins, so
  // "OpenUrl?page/coupon" is OpenUrl.
  if (data.find("coupon") != std::string::npos) action = InAppActions::RedeemCoupon;
  if (data.find("OpenUrl") != std::string::npos) action = InAppActions::OpenUrl;
  return {action, data};
}

// Works on its own copy of the data. "OpenUrl?page/[UserId]" with user id "42" becomes "page/42".
std::string InAppsPresenter::UrlOf(std::string actionData, const std::string& userId) {
  ReplaceAll(actionData, "OpenUrl?", "");
  ReplaceAll(actionData, "[UserId]", userId);
  return actionData;
}

GenericInAppPopup* InAppsPresenter::FindPopup() {
  // A failed lookup leaves the pointer null, so the next call searches again.
  if (!_inAppPopup) {
    _inAppPopup = _services.Popups.GetPopupByType<GenericInAppPopup>(core::PopupType::GenericInApp);
  }
  return _inAppPopup;
}

engine::Task<> InAppsPresenter::TryShowInApps(bool isPVP) {
  GenericInAppPopup* popup = FindPopup();
  if (!popup || core::SaveUtils::PlayerPrefs::GetInt(DisableInApps, 0) == 1) co_return;
  auto awaiter = std::make_shared<core::Awaiter<>>();
  // Matched by one Release: at the end of this call when nothing was shown, otherwise in
  // OnPopupClosed.
  awaiter->AddRef();
  co_await AwaitFetching();
  bool shown = false;
  // A message of another type ends the chain just as an empty queue does.
  if (std::shared_ptr<InAppPopup> inApp = _services.Controller.GetNextInApp(isPVP);
      inApp && inApp->Type == 0) {
    try {
      InAppViewModel model{.InApp = inApp, .Layout = InAppLayout::Read(inApp->DataJson)};
      auto [action, data] = GetAction(model.Layout);
      model.HoldsGift = action == InAppActions::RedeemCoupon;
      // The throw lands in the catch below: the reason is logged, shown stays false and the chain
      // ends here.
      if (!IsActionUnlocked(action)) {
        throw std::runtime_error(fmt::format("Invalid inApp action: {} is not unlocked.",
                                             boost::describe::enum_to_string(action, "")));
      }
      // The subscription id exists only after Add returns, so the handler holds a shared slot for
      // it and can remove itself when it first runs.
      auto clicked = std::make_shared<engine::SubscriptionId>();
      *clicked = popup->OnActionClicked.Add(*this, [this, popup, clicked, action, data] {
        popup->OnActionClicked.Remove(*clicked);
        ExecAction(action, data);
      });
      auto closed = std::make_shared<engine::SubscriptionId>();
      *closed = popup->OnClosePopup.Add(*this, [this, popup, closed, isPVP, awaiter] {
        popup->OnClosePopup.Remove(*closed);
        OnPopupClosed(isPVP, awaiter);
      });
      // Both handlers are in place before the popup appears, so an early click or close is not
      // missed.
      _services.Popups.ShowPopupByTypeAndArgs(core::PopupType::GenericInApp, model);
      shown = true;
    } catch (const std::exception& error) {
      spdlog::error("{}", error.what());
    }
  }
  if (!shown) awaiter->Release();
  co_await *awaiter;
}

engine::Task<> InAppsPresenter::AwaitFetching() {
  bool first = true;
  while (_services.Controller.IsFetching()) {
    // The wait popup is requested on the first pass only, and not at all when nothing is being
    // fetched.
    if (first) _services.Popups.ShowPopupByType(core::PopupType::Wait);
    first = false;
    co_await engine::DelayMs(kWaitStepMs);
  }
  _services.Popups.HidePopupByType(core::PopupType::Wait);
}

engine::Task<> InAppsPresenter::OnPopupClosed(bool isPVP,
                                              std::shared_ptr<core::Awaiter<>> awaiter) {
  co_await PauseToGetBack(isPVP);
  // The nested call is awaited before this message's awaiter is released. With messages A and B,
  // B's awaiter is released first, then A's, so the first caller resumes last.
  co_await TryShowInApps(isPVP);
  awaiter->Release();
}

engine::Task<> InAppsPresenter::PauseToGetBack(bool isPVP) {
  auto& popups = _services.Popups;
  auto busy = [&popups, isPVP] {
    // The PVP selection screen blocks the next message only outside PVP; with isPVP set, messages
    // may go on over it.
    return popups.IsAnyPopupShowed() || popups.IsPopupShowed(core::PopupType::CampScreen) ||
           popups.IsPopupShowed(core::PopupType::ShopScreen) ||
           popups.IsPopupShowed(core::PopupType::BonusRewards) ||
           (!isPVP && popups.IsPopupShowed(core::PopupType::PVP_SelectionScreen));
  };
  while (busy()) co_await engine::DelayMs(kWaitStepMs);
  co_await engine::DelayMs(kSettleMs);
}

bool InAppsPresenter::IsActionUnlocked(InAppActions action) const {
  return action != InAppActions::GoToQuest || _services.Targets.IsQuestsUnlocked();
}

void InAppsPresenter::ReleaseInApp() {
  _services.Popups.HidePopupByType(core::PopupType::GenericInApp);
}

// Call this before showing the other popup, as ExecAction does, so that its close is seen. Without
// such a popup the message is released at once.
void InAppsPresenter::ReleaseWhenClosed(core::PopupType type) {
  auto* popup = _services.Popups.GetPopupByType(type);
  if (!popup) {
    ReleaseInApp();
    return;
  }
  auto binding = std::make_shared<engine::SubscriptionId>();
  *binding = popup->OnClosePopup.Add(*this, [this, popup, binding] {
    popup->OnClosePopup.Remove(*binding);
    ReleaseInApp();
  });
}

engine::Task<> InAppsPresenter::ExecAction(InAppActions action, std::string actionData) {
  using Tab = IInAppActionTargets::MapTab;
  auto& targets = _services.Targets;
  switch (action) {
    case InAppActions::RedeemCoupon: {
      const Coupon parsed = CouponsController::FromArguments(actionData);
      auto result = std::make_shared<engine::TaskSource<std::shared_ptr<Coupon>>>();
      _services.Coupons.CollectCoupon(parsed.Token, parsed.Source,
                                      [result](std::shared_ptr<Coupon> coupon) {
                                        // A task source takes one result, so a repeated callback
                                        // is ignored.
                                        if (!result->IsDone()) result->SetResult(coupon);
                                      });
      std::shared_ptr<Coupon> coupon = co_await result->GetTask();
      co_await _services.CouponResults.ShowCouponResult(coupon);
      ReleaseInApp();
      break;
    }
    case InAppActions::GoToCoinsStore:
      targets.SwitchMapHud(Tab::Shop);
      ReleaseInApp();
      break;
    case InAppActions::GoToEnergyStore:
      ReleaseWhenClosed(core::PopupType::EnergyShop);
      _services.Popups.ShowPopupByType(core::PopupType::EnergyShop);
      break;
    case InAppActions::GoToCamp:
      targets.SwitchMapHud(Tab::Camp);
      ReleaseInApp();
      break;
    case InAppActions::GoToQuest:
      // Quests may be locked by the time of the click. ShowQuests is still called, but the message
      // does not wait for a quest popup to close.
      if (targets.IsQuestsUnlocked()) {
        ReleaseWhenClosed(core::PopupType::Quest);
        targets.ShowQuests();
      } else {
        targets.ShowQuests();
        ReleaseInApp();
      }
      break;
    case InAppActions::GoToFriendsHub: {
      if (_services.Friends) {
        // No waiter is passed, so the presenter makes one; false means a sign-in is not followed
        // by the friends popup.
        auto waiter = _services.Friends->TryOpenFriendsPopup(nullptr, false);
        co_await *waiter;
      }
      ReleaseInApp();
      break;
    }
    case InAppActions::GoToPvpScreen:
      _services.Popups.ShowPopupByType(core::PopupType::MapHUD);
      targets.SwitchMapHud(Tab::PVP);
      ReleaseInApp();
      break;
    case InAppActions::ClickSettingsPopupShare:
      targets.Share();
      ReleaseInApp();
      break;
    case InAppActions::OpenUrl:
      targets.OpenUrl(UrlOf(actionData, targets.UserId()));
      ReleaseInApp();
      break;
    default:
      // Blank data is taken as a message without an action and is not logged.
      if (!IsBlank(actionData)) {
        spdlog::error("Unknown InApp action received: {}", MaskCouponTokens(actionData));
      }
      ReleaseInApp();
      break;
  }
}

}  // namespace bonuses

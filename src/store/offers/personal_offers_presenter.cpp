#include "store/offers/personal_offers_presenter.h"

#include <algorithm>
#include <memory>

#include "core/awaiter.h"
#include "core/popups/popup_manager.h"
#include "player_data/time_utils.h"

namespace store {

PersonalOffersPresenter::PersonalOffersPresenter(core::PopupManager& popups,
                                                 PersonalOffersController& offers,
                                                 ISaleReminders& reminders)
    : _popups(popups), _offers(offers), _reminders(reminders) {}

bool PersonalOffersPresenter::WasShown(std::int64_t pageAttributeId) const {
  return std::find(_shownPageAttributeIds.begin(), _shownPageAttributeIds.end(), pageAttributeId) !=
         _shownPageAttributeIds.end();
}

engine::Task<> PersonalOffersPresenter::TryShowOffer(bool isPVP) {
  const PersonalOfferPtr offer = isPVP ? BattlegroundOffer() : AdventureOffer();
  if (!offer || WasShown(offer->PageAttributeId)) co_return;
  co_await AwaitFetching();
  // The same record, even when a fetch has replaced the list meanwhile.
  co_await ShowOfferPopup(offer);
  // The reminder counts the offer's time left from now. Nothing else sets the launch time, and
  // counted from its empty value the offer would read as long over and get no reminder at all.
  offer->LaunchTime = player_data::TimeUtils::CurrentTime();
  _reminders.SetSaleNotification(*offer);
}

engine::Task<> PersonalOffersPresenter::AwaitFetching() {
  bool first = true;
  while (_offers.FetchingCount() >= 1) {
    if (first) _popups.ShowPopupByType(core::PopupType::Wait);
    first = false;
    co_await engine::DelayMs(kFetchPollMs);
  }
  _popups.HidePopupByType(core::PopupType::Wait);
}

engine::Task<> PersonalOffersPresenter::ShowOfferPopup(PersonalOfferPtr offer) {
  if (!offer) co_return;
  if (!WasShown(offer->PageAttributeId)) _shownPageAttributeIds.push_back(offer->PageAttributeId);
  core::IPopup* popup = _popups.GetPopupByType(core::PopupType::Offer);
  if (!popup) co_return;
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  popup->OnClosePopup.Add(*this, [closed] { closed->Release(); });
  popup->OnClosePopupAutoCleanupOnce();
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  co_await *closed;
}

}  // namespace store

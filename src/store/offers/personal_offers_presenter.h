#pragma once

#include <cstdint>
#include <vector>

#include "engine/owner.h"
#include "engine/task.h"
#include "store/offers/personal_offers_controller.h"

namespace core {
class PopupManager;
}

namespace store {

/// Decides when an offer pops up by itself (once per offer while the app runs) and opens the
/// offer popup from the offer buttons.
class PersonalOffersPresenter : public engine::Owner {
 public:
  /// How often the fetching counter is looked at while the wait popup shows.
  static constexpr int kFetchPollMs = 100;

  PersonalOffersPresenter(core::PopupManager& popups, PersonalOffersController& offers,
                          ISaleReminders& reminders);

  PersonalOfferPtr AdventureOffer() const { return _offers.AdventureOffer(); }
  PersonalOfferPtr BattlegroundOffer() const { return _offers.BattlegroundsOffer(); }

  /// Shows the map's (or the PVP screen's) offer unless it was shown before; completes when there
  /// is nothing to show or when the popup has closed.
  engine::Task<> TryShowOffer(bool isPVP);
  /// Completes when the popup has closed; at once for none.
  engine::Task<> ShowOfferPopup(PersonalOfferPtr offer);
  /// Completes when no trigger or fetch is under way, behind the wait popup meanwhile.
  engine::Task<> AwaitFetching();

  bool WasShown(std::int64_t pageAttributeId) const;

 private:
  core::PopupManager& _popups;
  PersonalOffersController& _offers;
  ISaleReminders& _reminders;
  std::vector<std::int64_t> _shownPageAttributeIds;
};

}  // namespace store

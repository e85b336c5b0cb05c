#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/launchables.h"
#include "engine/container.h"
#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "store/offers/personal_offers_service.h"

namespace core {
class EventAggregator;
class ExitGameModeEvent;
class PopupManager;
}  // namespace core
namespace player_data {
class TimeTicker;
}

namespace store {

using PersonalOfferPtr = std::shared_ptr<PersonalOffer>;

/// The sale-end reminder of an offer (a local notification).
class ISaleReminders {
 public:
  virtual ~ISaleReminders() = default;
  virtual void SetSaleNotification(const PersonalOffer& offer) = 0;
  virtual void RemoveSaleNotification() = 0;
};

/// The player's active personal offers: triggers at launch, after levels and matches and at the
/// PVP screen; refreshes when the selling screens open and after purchases; the countdown of
/// their lifetimes, once a second. Server errors never reach the player: a failed fetch keeps
/// the list.
class PersonalOffersController : public engine::Owner,
                                 public engine::IInitializable,
                                 public engine::IDisposable,
                                 public core::ILaunchable {
 public:
  static constexpr const char* FeatureName = "PersonalOffer";
  static constexpr int WaitForSegmentsToBeProcessedDelayMs = 4000;
  /// After the map's offer was bought, the list is fetched again after this long.
  static constexpr int kAfterPurchaseFetchDelayMs = 8000;

  PersonalOffersController(player_data::TimeTicker& ticker, core::PopupManager& popups,
                           IPersonalOffersDataSource& dataSource, ISaleReminders& reminders,
                           core::EventAggregator& bus, IStoreFront& products);

  void Initialize() override;
  void Dispose() override;
  /// Sends the login trigger and waits for its list; sets up the screens' refreshes.
  engine::Task<> OnLaunch() override;

  /// Sends the trigger, then fetches the list (whatever the trigger answered). Fails when the
  /// fetch fails.
  engine::Task<std::vector<PersonalOfferPtr>> Trigger(PersonalOfferTrigger trigger);
  /// Replaces the list with the server's. Fails when the fetch fails; the list stays.
  engine::Task<std::vector<PersonalOfferPtr>> Fetch();
  /// Either of them, nobody waiting: a failure is logged.
  void TriggerInBackground(PersonalOfferTrigger trigger);
  void FetchInBackground();

  /// The map's offer: the first after a level, else the first of the login.
  PersonalOfferPtr AdventureOffer() const;
  /// The PVP screen's offer: the first after a match, else the first of the PVP screen.
  PersonalOfferPtr BattlegroundsOffer() const;

  const std::vector<PersonalOfferPtr>& AllOffers() const { return _allOffers; }
  void SetAllOffers(std::vector<PersonalOfferPtr> offers) { _allOffers = std::move(offers); }
  bool IsFetching() const { return _fetching > 0; }
  int FetchingCount() const { return _fetching; }
  bool IsPurchasedFromOfferPopup = false;

  /// Raised after every successful fetch.
  engine::Signal<> OnUpdated;

  // The store purchase service's reports, and the other events, as the controller takes them.
  void OnProductPurchaseSucceed(const std::string& productId, std::int64_t pageTypeId);
  void OnProductPurchaseFailed(const std::string& productId, std::int64_t pageTypeId);
  void OnGameExited(core::ExitGameModeEvent& event);
  void OnSecondTick(engine::DateTime now);
  /// Gives the offers that the store did not know yet their store product, now that it may.
  void OnStoreProductsChanged();

 private:
  engine::Task<> TriggerAfter(int delayMs, PersonalOfferTrigger trigger);
  engine::Task<> FetchAfter(int delayMs);
  engine::Task<> LogFailure(engine::Task<std::vector<PersonalOfferPtr>> task);
  bool IsAdventureOfferProduct(const std::string& productId, std::int64_t pageTypeId) const;
  void SendSaleTelemetry(const PersonalOffer& offer, bool succeeded);
  void SetUpPopupObservers();

  player_data::TimeTicker& _ticker;
  core::PopupManager& _popups;
  IPersonalOffersDataSource& _dataSource;
  ISaleReminders& _reminders;
  core::EventAggregator& _bus;
  IStoreFront& _products;
  std::vector<PersonalOfferPtr> _allOffers;
  int _fetching = 0;
  bool _observersSet = false;
  bool _pvpScreenSeen = false;
};

}  // namespace store

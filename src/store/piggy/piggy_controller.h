#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/owner.h"
#include "engine/preferences.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "rewards/reward_entity_resolver.h"
#include "store/piggy/piggy_service.h"
#include "store/store_front.h"
#include "telemetry/analytics/analytics_game_state.h"

namespace core {
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace store {

/// A HUD's piggy icon as the controller flies coins to it.
class IPiggyIcon {
 public:
  virtual ~IPiggyIcon() = default;
  /// Shows `amount` coins flying from a point of the board's view into the icon.
  virtual void ContributeCoinsFromGameView(int amount, glm::vec3 gameViewPosition) = 0;
};

/// A store purchase of the piggy as it reaches the piggy bank.
struct PiggyPurchase {
  std::string ProductId;
  std::int64_t PageTypeId = 0;
  /// The store delivered it again (a purchase not completed before).
  bool IsRecovery = false;
  /// Completes the purchase with the store.
  std::function<void()> SuccessCallback;
  /// The store's id of the purchase; the same when it is delivered again.
  std::string TransactionId;
};

/// The piggy bank: a server-side store of coins that level wins fill and that the player buys
/// for real money to have its coins paid into the wallet. The client never adds coins to the
/// piggy itself: every contribution and claim comes back as the server's new state.
class PiggyController : public engine::Owner, public rewards::IPiggyTiers {
 public:
  static constexpr std::int32_t kPageTypeId = PiggyKIVDataSource::PIGGY_PAYMENT_PAGE_TYPE_ID;
  /// The pause between paying the coins and claiming the piggy, for the coins to land.
  static constexpr int kClaimDelayMs = 1000;
  /// The stored preference naming the purchase whose coins are in the wallet while its piggy
  /// is not yet claimed and the purchase not completed.
  static constexpr engine::PrefKey<std::string_view> kPaidPurchaseKey{"__piggy_paid_purchase", ""};

  /// `isOnline` answers whether the network is reachable; the platform's when empty.
  PiggyController(IPiggyDataSource& dataSource, player_data::UserModel& user,
                  core::FeatureUtils& features, core::PopupManager& popups,
                  wallet::CurrenciesController& wallet, IStoreFront& store,
                  std::function<bool()> isOnline = {});

  /// The piggy switch is on and the player's piggy tier is above 0.
  bool IsEnabled() const;
  bool CanAccess() const { return IsOnline() && IsEnabled(); }
  /// Locked when offline, off, or before the first answer; else the piggy's status.
  PiggyStatusTypes PiggyStatus() const;
  std::optional<std::string> GetPiggyID() const;
  std::string GetBundleId() const { return _current ? _current->BundleID : std::string(); }
  int GetCoinCount() const { return _current ? _current->CoinCount : 0; }
  double GetUsdPrice() const { return _current ? _current->USDPrice : 0; }

  /// "{ISO} {price}" of the piggy's store product; "BUY" while the store does not know it.
  std::string GetPriceString() const;
  /// Starts the store purchase of the piggy; the outcome arrives as a purchase report.
  void Buy();
  StorePurchaseRequest GetPurchaseData() const;

  /// Asks the server for the piggy; safe to call again.
  void Init();
  /// Fetches the status and shows the piggy popup, or the something-went-wrong dialog. Does
  /// nothing while an opening is under way.
  void ShowPiggyPopup(std::string context);
  /// Adds piggy tiers to the player and tells the server (a contribution of 0 coins).
  void AddTier(int tierIncrease) override;
  /// Gives the server coins for the piggy; its answer replaces the piggy.
  void AddCoins(int coins, std::string eventGuid, std::string context);
  /// Empties the piggy on the server after its purchase; success and failure alike end in
  /// PiggyClaimSuccessAction.
  engine::Task<> ClaimPiggy();
  /// Pays the coins of a bought piggy, claims it and completes the purchase. A purchase of another
  /// product or page is not the piggy's. While the piggy is unknown or in its error state its
  /// status is fetched first, and when that fails the purchase stays pending with the store.
  engine::Task<> OnPurchaseSucceeded(PiggyPurchase purchase);

  void RegisterPiggyIcon(IPiggyIcon& icon);
  void UnregisterPiggyIcon(IPiggyIcon& icon);
  /// The icon registered last, or null.
  IPiggyIcon* GetPiggyIcon() const { return _icons.empty() ? nullptr : _icons.back(); }
  /// Flies `amount` coins into the icon registered last, when the feature switch is on.
  void ContributeCoinsFromGameView(int amount, glm::vec3 gameViewPosition);

  telemetry::PiggyAnalytics GetBaseAnalytics() const;
  const std::string& OpenContext() const { return _openContext; }
  bool IsOpening() const { return _opening; }

  engine::Signal<> PiggyClaimSuccessAction;
  engine::Signal<> OnPiggyUpdated;
  engine::Signal<> OnPiggyOpened;

 private:
  void RememberPaidPurchase(const std::string& transactionId);
  bool IsOnline() const;
  void UpdateCurrentPiggy(const PiggyState& state);
  engine::Task<> Refresh();
  engine::Task<> OpenPopup();
  engine::Task<> Contribute(PiggyContributeRequestBody body);

  IPiggyDataSource& _dataSource;
  player_data::UserModel& _user;
  core::FeatureUtils& _features;
  core::PopupManager& _popups;
  wallet::CurrenciesController& _wallet;
  IStoreFront& _store;
  std::function<bool()> _isOnline;
  std::optional<PiggyState> _current;
  std::vector<IPiggyIcon*> _icons;
  bool _opening = false;
  std::string _openContext;
};

}  // namespace store

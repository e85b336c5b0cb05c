/*
 * Keeps the last known piggy and replaces it with what the server answers to each status,
 * contribution or claim request, then signals the listeners. Failed answers are taken over as
 * well, except when opening the popup. A purchase runs in a fixed order: learn the state if
 * needed, note the transaction, pay the coins, claim, complete with the store, clear the note.
 * That order keeps the coins from being paid twice when the game is killed midway.
 */
#include "store/piggy/piggy_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "platform/device_facts.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace store {

PiggyController::PiggyController(IPiggyDataSource& dataSource, player_data::UserModel& user,
                                 core::FeatureUtils& features, core::PopupManager& popups,
                                 wallet::CurrenciesController& wallet, IStoreFront& store,
                                 std::function<bool()> isOnline)
    : _dataSource(dataSource),
      _user(user),
      _features(features),
      _popups(popups),
      _wallet(wallet),
      _store(store),
      _isOnline(std::move(isOnline)) {}

bool PiggyController::IsOnline() const {
  return _isOnline ? _isOnline()
                   : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
}

// A player without a stored tier is treated like tier 0: the piggy is off. It is on from tier 1.
bool PiggyController::IsEnabled() const {
  const std::optional<int> tier = _user.GetPiggyTier();
  return _features.IsPiggyEnabled() && tier && *tier > 0;
}

// Network and switch override the stored state: a FULL piggy reads as Locked while offline, though
// GetCoinCount and GetBundleId still answer from it.
PiggyStatusTypes PiggyController::PiggyStatus() const {
  if (!IsOnline() || !IsEnabled() || !_current) return PiggyStatusTypes::Locked;
  return _current->PiggyStatus;
}

std::optional<std::string> PiggyController::GetPiggyID() const {
  if (!_current) return std::nullopt;
  return _current->PiggyId;
}

// Stores before signalling, because listeners such as the HUD icon read the new status back from
// the controller.
void PiggyController::UpdateCurrentPiggy(const PiggyState& state) {
  _current = state;
  OnPiggyUpdated.Invoke();
}

void PiggyController::Init() {
  engine::Task<> refresh = Refresh();
  refresh.IgnoreFailure();
}

// Unlike OpenPopup, this takes a failed answer too, leaving the piggy in its Error state with 0
// coins.
engine::Task<> PiggyController::Refresh() {
  const PiggyAnswer answer = co_await _dataSource.GetStatus();
  UpdateCurrentPiggy(answer.State);
}

void PiggyController::ShowPiggyPopup(std::string context) {
  if (_opening) return;
  _openContext = std::move(context);
  // Raised before the request starts, so a second tap during the wait is dropped. OpenPopup lowers
  // it both after a failed answer and after showing the popup.
  _opening = true;
  engine::Task<> opening = OpenPopup();
  opening.IgnoreFailure();
}

engine::Task<> PiggyController::OpenPopup() {
  const PiggyAnswer answer = co_await _dataSource.GetStatus();
  if (!answer.Succeeded) {
    // The piggy keeps what it showed; the player hears that something went wrong.
    _popups.ShowGenericErrorPopup({});
    _opening = false;
    co_return;
  }
  // Must precede the popup, which fills its screen from the controller's state.
  UpdateCurrentPiggy(answer.State);
  _popups.ShowPopupByType(core::PopupType::Piggy);
  _opening = false;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddPiggyOpenedEvent(_openContext, answer.State.USDPrice);
  }
  OnPiggyOpened.Invoke();
}

std::string PiggyController::GetPriceString() const {
  const std::optional<StoreProductPrice> product = _store.FindProduct(GetBundleId());
  if (!product) return "BUY";
  return fmt::format("{} {}", product->IsoCurrencyCode, product->LocalizedPrice);
}

// The store product goes in as MobileProductName and the piggy's id as ProductName.
// OnPurchaseSucceeded later checks for this same page type.
StorePurchaseRequest PiggyController::GetPurchaseData() const {
  StorePurchaseRequest request;
  request.MobileProductName = GetBundleId();
  request.ProductName = _current ? _current->PiggyId : std::string();
  request.UsdPrice = GetUsdPrice();
  request.PageTypeId = kPageTypeId;
  return request;
}

void PiggyController::Buy() {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddPiggyPurchaseStartedEvent(_openContext, GetUsdPrice());
  }
  _store.BuyConsumable(GetPurchaseData());
}

void PiggyController::AddTier(int tierIncrease) {
  // The tier must rise first: AddCoins puts the player's tier at that moment into the request.
  _user.AddPiggyTier(tierIncrease);
  AddCoins(0, std::string(kZeroGuid), "tier_up");
}

void PiggyController::AddCoins(int coins, std::string eventGuid, std::string context) {
  PiggyContributeRequestBody body;
  body.amount = coins;
  body.eventStreamEventId = eventGuid.empty() ? std::string(kZeroGuid) : std::move(eventGuid);
  body.context = std::move(context);
  body.tier = _user.GetPiggyTier().value_or(0);
  engine::Task<> contribution = Contribute(std::move(body));
  contribution.IgnoreFailure();
}

engine::Task<> PiggyController::Contribute(PiggyContributeRequestBody body) {
  const PiggyAnswer answer = co_await _dataSource.Contribute(std::move(body));
  UpdateCurrentPiggy(answer.State);
}

engine::Task<> PiggyController::ClaimPiggy() {
  PiggyClaimRequestBody body{_current ? _current->PiggyId : std::string()};
  const PiggyAnswer answer = co_await _dataSource.Claim(std::move(body));
  UpdateCurrentPiggy(answer.State);
  PiggyClaimSuccessAction.Invoke();
}

engine::Task<> PiggyController::OnPurchaseSucceeded(PiggyPurchase purchase) {
  if (purchase.PageTypeId != kPageTypeId) co_return;
  // The Error state has 0 coins but keeps the last BundleID, so the product check further down
  // would not stop it.
  if (!_current || _current->PiggyStatus == PiggyStatusTypes::Error) {
    // An unknown piggy would pay 0 coins and end the purchase: learn its state first, and
    // leave the purchase with the store (delivered again at the next start) when that fails.
    const PiggyAnswer answer = co_await _dataSource.GetStatus();
    UpdateCurrentPiggy(answer.State);
    if (!answer.Succeeded) {
      spdlog::warn("The piggy bank's purchase of {} waits: its state is unknown",
                   purchase.ProductId);
      co_return;
    }
  }
  // A state is present by now: it was there before, or the status answer above filled it.
  if (purchase.ProductId != _current->BundleID) co_return;
  // A game killed between paying the coins and completing the purchase gets the purchase again
  // at its next start, with the piggy possibly still unclaimed: its coins are not paid twice.
  const bool paid = !purchase.TransactionId.empty() &&
                    engine::Preferences::Current().Get(kPaidPurchaseKey) == purchase.TransactionId;
  // Skips only the payment; a purchase already paid still goes on to be claimed and completed.
  if (!paid) {
    // The wallet is given a new total, not an addition: 1200.7 coins in the wallet and 300 in the
    // piggy make 1500.
    const int coins =
        static_cast<int>(std::trunc(_wallet.GetCurrency(level::RewardDataEntityTypes::Coin))) +
        _current->CoinCount;
    // Stored in the same step as the coins, which the wallet saves before it answers.
    RememberPaidPurchase(purchase.TransactionId);
    co_await _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                 level::RewardDataEntityTypes::Coin, coins, !purchase.IsRecovery);
  }
  if (!purchase.IsRecovery) co_await engine::DelayMs(kClaimDelayMs);
  co_await ClaimPiggy();
  if (purchase.SuccessCallback) purchase.SuccessCallback();
  // Cleared last: if the note went before the store completed the purchase, a second delivery
  // would pay the coins again.
  RememberPaidPurchase("");
}

// Saves at once, so the note outlives a game killed right after. An empty id means no note, which
// is why a purchase with an empty TransactionId does not count as paid.
void PiggyController::RememberPaidPurchase(const std::string& transactionId) {
  engine::Preferences& preferences = engine::Preferences::Current();
  preferences.Set(kPaidPurchaseKey, transactionId);
  preferences.Save();
}

// Registering an icon twice keeps its first place in the list, so it does not become the last one,
// the target of flying coins, again.
void PiggyController::RegisterPiggyIcon(IPiggyIcon& icon) {
  if (std::find(_icons.begin(), _icons.end(), &icon) == _icons.end()) _icons.push_back(&icon);
}

void PiggyController::UnregisterPiggyIcon(IPiggyIcon& icon) {
  _icons.erase(std::remove(_icons.begin(), _icons.end(), &icon), _icons.end());
}

void PiggyController::ContributeCoinsFromGameView(int amount, glm::vec3 gameViewPosition) {
  IPiggyIcon* icon = GetPiggyIcon();
  if (icon && _features.IsPiggyEnabled())
    icon->ContributeCoinsFromGameView(amount, gameViewPosition);
}

telemetry::PiggyAnalytics PiggyController::GetBaseAnalytics() const {
  telemetry::PiggyAnalytics analytics;
  analytics.Unlocked = IsEnabled();
  analytics.Tier = _user.GetPiggyTier();
  analytics.Id = GetPiggyID();
  if (_current) {
    analytics.Coins = _current->CoinCount;
    analytics.Full = _current->PiggyStatus == PiggyStatusTypes::FULL;
  }
  return analytics;
}

}  // namespace store

/*
 * Keeps the player's record of bonus buildings in step with the server's wheels and runs the
 * golden spin's purchase. A sync moves an old local record to the server or fetches the statuses,
 * then writes spun and pending wheels into the user model. Server requests go through one data
 * source after a feature check. Init subscribes to the store's reports, which update the wheel
 * popup; a recovered purchase then waits for a free map, syncs again and opens the pending golden
 * wheel.
 */
#include "bonuses/wheel/bonus_wheel_controller.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "bonuses/wheel/bonus_wheel_popup.h"
#include "core/awaiter.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/features/feature_segments.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "level/model/level_ids.h"
#include "player_data/save/user_model.h"
#include "rewards/popups/reward_popup_args.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace {

/// A wheel id as a box id: a decimal integer of 0 or more, else none.
std::optional<int> BoxIdOf(const std::string& wheelId) {
  int id = -1;
  const auto [end, error] = std::from_chars(wheelId.data(), wheelId.data() + wheelId.size(), id);
  // The whole text has to be the number: "12" gives 12, while "", "12a", "-3" and a value too
  // large for an int give none, and the callers skip that wheel.
  if (error != std::errc() || end != wheelId.data() + wheelId.size() || id < 0) return std::nullopt;
  return id;
}

// A missing list reads as empty. The result refers to the argument or to the static list, so it
// must not be used after the argument is gone.
const std::vector<std::string>& Listed(const std::optional<std::vector<std::string>>& ids) {
  static const std::vector<std::string> kNone;
  return ids ? *ids : kNone;
}

/// A decimal text as the store writes prices ("1.99"); none when it is not one.
std::optional<double> Decimal(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars ignores the locale and takes only a point, so "1,99" stops at the comma and gives
  // none.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

BonusWheelController::BonusWheelController(IBonusWheelDataSource& dataSource,
                                           const core::IFeatureSegments& segments,
                                           store::IAPService& iap, core::PopupManager& popups,
                                           core::EventAggregator& bus, player_data::UserModel& user)
    : _dataSource(&dataSource),
      _segments(segments),
      _iap(iap),
      _popups(popups),
      _bus(bus),
      _user(user) {}

bool BonusWheelController::IsFeatureActive() const { return _segments.IsFeatureActive(kFeatureId); }

// Called inside the request coroutines, so an inactive feature surfaces as an exception where the
// caller awaits; SyncUserWheelStatus logs it and keeps its old statuses.
void BonusWheelController::RequireFeature() const {
  if (!IsFeatureActive()) throw std::runtime_error(kInactive);
}

void BonusWheelController::Init() {
  // Every map start calls this: one subscription each, whatever came before. (An id of 0 is
  // none: removing it would take another listener's entry.)
  if (_succeeded) _iap.ProductPurchaseSucceed.Remove(_succeeded);
  if (_failed) _iap.ProductPurchaseFailed.Remove(_failed);
  _succeeded = _iap.ProductPurchaseSucceed.Add(
      *this,
      [this](const store::ProductPurchaseResult& r) { OnPurchaseSuccessful(r).IgnoreFailure(); });
  _failed = _iap.ProductPurchaseFailed.Add(
      *this, [this](const platform::billing::Product& product,
                    platform::billing::PurchaseFailureReason reason,
                    std::int64_t pageTypeId) { OnPurchaseFailed(product, reason, pageTypeId); });
}

// A failed request is logged rather than thrown. The statuses of an earlier sync are then applied
// again, and if there are none, no wheel is written to the record.
engine::Task<> BonusWheelController::SyncUserWheelStatus() {
  std::vector<player_data::BonusBoxClaimStatus> boxes = _user.GetBonusBoxesStatuses();
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const auto& a, const auto& b) { return a.BoxID < b.BoxID; });
  try {
    BonusWheelStatus answer;
    if (!_user.MigratedBonusBoxes() && !boxes.empty()) {
      answer = co_await MigrateBonusWheel(std::move(boxes));
    } else {
      if (!_user.MigratedBonusBoxes()) {
        // Nothing to move: the record counts as moved.
        _user.MigratedBonusBoxes(true);
        _bus.SendEvent(core::BonusWheelsMigratedEvent{});
      }
      answer = co_await GetBonusWheelStatuses();
    }
    _bonusWheelStatuses = std::move(answer);
  } catch (const engine::Cancelled&) {
    // Handled ahead of the general case so that a cancelled sync also ends its caller instead of
    // being logged and carried on.
    throw;
  } catch (const std::exception& error) {
    spdlog::error("Couldn't SyncUserWheelStatus: {}", error.what());
  }
  if (!_bonusWheelStatuses) co_return;
  try {
    // A copy, so the lists being walked stay intact even if a listener to the events sent below
    // causes the member to be replaced.
    const BonusWheelStatus statuses = *_bonusWheelStatuses;
    HideSpunWheels(statuses);
    EnsurePendingWheelsUnlocked(statuses);
  } catch (const std::exception& error) {
    spdlog::error("Couldn't Update _bonusWheelStatuses model properly: {}", error.what());
  }
}

engine::Task<BonusWheelStatus> BonusWheelController::MigrateBonusWheel(
    std::vector<player_data::BonusBoxClaimStatus> statuses) {
  BonusWheelMigrateRequestBody body;
  for (const auto& status : statuses) {
    if (status.State == player_data::BonusBoxState::Collected) {
      body.SpunWheelIds.push_back(std::to_string(status.BoxID));
    }
  }
  // One wheel per five levels of the global numbering: past level 5 (n + 1), wheel n is reached.
  const int lastLevel = _user.GetLastLevelPassedId() - 1;
  // Integer division rounds down: number 12 gives 12 / 5 - 1 = 1, and number 4 gives -1, which is
  // sent as "-1" but not stored as an opened building.
  const int lastWheel = level::Validate2Utils::ConvertLevelIdToNumber(lastLevel) / 5 - 1;
  body.LastUnlockedWheelId = std::to_string(lastWheel);
  BonusWheelStatus answer = co_await MigrateBonusWheelProgression(std::move(body));
  if (lastWheel >= 0) _user.SetLastBuildingOpenedId(std::to_string(lastWheel));
  // Set only once the server has answered: if the request throws, the record stays unmigrated and
  // the next sync tries again.
  _user.MigratedBonusBoxes(true);
  _bus.SendEvent(core::BonusWheelsMigratedEvent{});
  co_return answer;
}

void BonusWheelController::HideSpunWheels(const BonusWheelStatus& statuses) {
  for (const std::string& id : Listed(statuses.SpunWheelIds)) {
    const std::optional<int> box = BoxIdOf(id);
    if (!box) continue;
    _user.SetBonusBoxCollected(*box, level::Validate2Utils::GetChapterIndexByBoxId(*box));
  }
}

void BonusWheelController::EnsurePendingWheelsUnlocked(const BonusWheelStatus& statuses) {
  for (const std::string& id : Listed(statuses.PendingRegularSpinWheelIds)) {
    const std::optional<int> box = BoxIdOf(id);
    if (!box) continue;
    // A building the record lacks joins it in its own chapter, not the one shown: after a
    // migration the server's waiting wheels span every chapter passed, and the map's search for
    // waiting buildings looks for each on its chapter's page.
    _user.SetBonusBoxReached(*box, level::Validate2Utils::GetChapterIndexByBoxId(*box));
    _bus.SendEvent(core::BonusBoxReachedEvent{});
  }
}

engine::Task<BonusWheelStatus> BonusWheelController::GetBonusWheelStatuses() {
  RequireFeature();
  co_return co_await _dataSource->GetBonusWheelStatuses();
}

engine::Task<BonusWheelDetails> BonusWheelController::GetSingleBonusWheelDetails(
    std::string wheelId) {
  RequireFeature();
  co_return co_await _dataSource->GetBonusWheelDetails(std::move(wheelId));
}

engine::Task<BonusWheelSpinDetails> BonusWheelController::SpinBonusWheel(std::string wheelId) {
  RequireFeature();
  // The offer is shown right after the spin, and the store must know its product by then.
  co_await GetGoldenSuperSpinOfferData();
  // Reached only if the offer request did not throw, so a failure there leaves the wheel unspun.
  co_return co_await _dataSource->SpinBonusWheel(std::move(wheelId));
}

engine::Task<BonusWheelDetails> BonusWheelController::PurchaseBonusWheel(
    BonusWheelPurchaseRequestBody body) {
  RequireFeature();
  co_return co_await _dataSource->PurchaseBonusWheel(body);
}

engine::Task<BonusWheelStatus> BonusWheelController::MigrateBonusWheelProgression(
    BonusWheelMigrateRequestBody body) {
  RequireFeature();
  co_return co_await _dataSource->MigrateBonusWheel(std::move(body));
}

engine::Task<std::optional<GoldenLuckySpinState>>
BonusWheelController::GetGoldenSuperSpinOfferData() {
  RequireFeature();
  // Until the first answer arrives, the price and purchase data read this default offer, and
  // GetGoldenLuckySpinState returns it without a second request. On a refresh the earlier offer
  // stays in place meanwhile.
  if (!_goldenLuckySpinState) _goldenLuckySpinState = GoldenLuckySpinState{};
  std::optional<GoldenLuckySpinState> offer =
      co_await _dataSource->GetPaymentPageGoldenBonusWheelOffer();
  // An answer of none empties the cache too, so the next GetGoldenLuckySpinState asks again.
  _goldenLuckySpinState = offer;
  co_return offer;
}

engine::Task<std::optional<GoldenLuckySpinState>> BonusWheelController::GetGoldenLuckySpinState() {
  if (!_goldenLuckySpinState) co_await GetGoldenSuperSpinOfferData();
  co_return _goldenLuckySpinState;
}

std::string BonusWheelController::GetLocalizedPriceString() const {
  const GoldenLuckySpinState offer = _goldenLuckySpinState.value_or(GoldenLuckySpinState{});
  if (_iap.IsInitialized()) {
    if (const auto product = _iap.GetProductByType(offer.mobileProductName)) {
      const std::optional<double> price = Decimal(product->Metadata.LocalizedPrice);
      // The store's price is used only when it is readable and not zero: "1.99" with EUR gives
      // "EUR 1.99", while "", "free" or "0" fall back to the offer's cost in USD, as does a store
      // that is not initialized.
      if (!product->Metadata.LocalizedPrice.empty() && price && *price != 0) {
        return fmt::format("{} {}", product->Metadata.IsoCurrencyCode, *price);
      }
    }
  }
  return fmt::format("USD {}", offer.cost);
}

store::PurchaseData BonusWheelController::GetPurchaseData() const {
  const GoldenLuckySpinState offer = _goldenLuckySpinState.value_or(GoldenLuckySpinState{});
  store::PurchaseData data;
  data.MobileProductName = offer.mobileProductName;
  data.USD_Price = offer.cost;
  // Both report handlers compare against this page type and ignore a purchase made under another
  // one.
  data.PageTypeId = kGoldenPageTypeId;
  data.ActionType = telemetry::StoreAnalyticsData::ActionType::Open;
  return data;
}

engine::Task<> BonusWheelController::Buy(std::function<void()> completion,
                                         std::optional<std::string> wheelId) {
  // Only stored: this method does not run it, whether the purchase starts or not, and a second
  // call replaces it.
  OnPurchaseComplete = std::move(completion);
  try {
    const store::PurchaseData data = GetPurchaseData();
    co_await _iap.BuyConsumable(data.MobileProductName, data);
    const store::PurchaseData bought = _iap.GetCurrentPurchaseData();
    if (wheelId) {
      if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
        analytics->AddSuperWheelPurchaseEvent(bought, *wheelId);
      }
    }
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    // The outcome of a purchase that did start arrives through the store's reports.
    spdlog::warn("The golden spin's purchase did not start: {}", error.what());
  }
}

std::vector<int> BonusWheelController::GetGoldenWedgesIndexes(
    const std::vector<BonusWheelWedgeDetails>& wedges) {
  std::vector<int> indexes;
  for (std::size_t i = 0; i < wedges.size(); ++i) {
    if (wedges[i].Type == WedgeType::Golden) indexes.push_back(static_cast<int>(i));
  }
  return indexes;
}

// The result is taken by value because this coroutine can outlive the store's report, whose
// handler has only a reference and does not wait for it.
engine::Task<> BonusWheelController::OnPurchaseSuccessful(store::ProductPurchaseResult result) {
  if (result.PageTypeId != kGoldenPageTypeId) co_return;
  auto* popup = _popups.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  if (!popup) co_return;
  co_await popup->SetupGoldenWedgeOfferAfterPurchase(result);
  // A purchase made just now needs no more than the popup's setup above; only a recovered one
  // whose popup is not on screen goes on to open the wheel.
  if (!result.IsRecovery || popup->IsShowed()) co_return;
  // Bought in an earlier run: the wheel opens as a pending super spin once the map is free.
  co_await ShowRecoveredWheelWhenMapIsFree();
}

engine::Task<> BonusWheelController::ShowRecoveredWheelWhenMapIsFree() {
  while (!_popups.IsInMapScreen()) co_await engine::DelayMs(kMapScreenPollMs);
  // This syncs again first, so the wheel to open comes from the server's pending list and not from
  // the purchase report.
  co_await ShowPendingGoldenWheels();
}

void BonusWheelController::OnPurchaseFailed(const platform::billing::Product& product,
                                            platform::billing::PurchaseFailureReason reason,
                                            std::int64_t pageTypeId) {
  if (pageTypeId != kGoldenPageTypeId) return;
  spdlog::error("Purchase of type {} failed for product {}: {}", pageTypeId, product.Id,
                platform::billing::NameOf(reason));
  if (auto* popup = _popups.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel)) {
    popup->DisableLoadingSpinner();
  }
}

engine::Task<> BonusWheelController::ShowUnseenPrize() {
  auto prize = BonusWheelPopup::UnseenPrize();
  if (!prize) co_return;
  auto* popup = _popups.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  if (!popup) co_return;
  // What the stop left ungranted is granted now, once; what shows is what was granted.
  std::vector<level::RewardEntityPtr> rewards =
      co_await popup->SettleUnseenPrize(std::move(*prize));
  if (rewards.empty()) co_return;
  co_await _popups.ShowAndWait(
      core::PopupType::FlyingRewards,
      rewards::FlyingRewardPopupArgs{.Rewards = level::SkuDataUtil::GetOrderedEntities(rewards)});
}

engine::Task<> BonusWheelController::ShowPendingGoldenWheels() {
  if (!IsFeatureActive()) co_return;
  co_await SyncUserWheelStatus();
  if (!_bonusWheelStatuses) co_return;
  // Refers into _bonusWheelStatuses, which another sync may replace, so it is read only before the
  // next wait; front() is copied into the call's by-value parameter.
  const std::vector<std::string>& pending = Listed(_bonusWheelStatuses->PendingSuperSpinWheelIds);
  if (pending.empty()) co_return;
  BonusWheelDetails details = co_await GetSingleBonusWheelDetails(pending.front());
  BonusWheelPopup::CheckLayout(details);
  auto* popup = _popups.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  // Checked after the requests, since the popup may have been opened while the details were
  // loading.
  if (!popup || popup->IsShowed()) co_return;
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  // Subscribed before the popup is shown, so that its closing cannot be missed. The handler shares
  // ownership of the awaiter and is removed after the wait, so a later close does not release it
  // again.
  const engine::SubscriptionId id = popup->OnClosePopup.Add(*this, [closed] { closed->Release(); });
  popup->ShowPendingSuperSpin(std::move(details));
  co_await *closed;
  popup->OnClosePopup.Remove(id);
}

void BonusWheelController::RebindDataSource() {
  // Each request reads this pointer when it is made, so those made after the change go to the new
  // source.
  _dataSource = &engine::ProjectContainer().Resolve<IBonusWheelDataSource>();
}

}  // namespace bonuses

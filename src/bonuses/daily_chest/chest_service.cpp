/*
 * Sends the daily chest's three requests and keeps one ChestDailyBonusState, which server answers,
 * the payment page and store events change in place. The service turns a coroutine request into
 * callbacks, and the data source writes the answer into the state before it calls its own caller.
 * A bought extra pick takes three calls in order: OfferExtraPick reads the product name, price and
 * multiplier, PurchaseExtraPick waits for the store's event, and RequestExtraPick tells the
 * server. The caller makes the third call itself, since a successful purchase does not trigger it.
 * Purchases delivered again by the store take a separate route through OnLastingPurchase.
 */
#include "bonuses/daily_chest/chest_service.h"

#include <spdlog/spdlog.h>

#include "engine/json.h"
#include "net/api/user_service_api_base_io.h"
#include "platform/store_billing.h"
#include "store/purchases/iap_service.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/meta_analytics.h"

namespace bonuses {

using level::SkuDataUtil;

engine::Task<BonusGenerateStateResponse> BonusGenerateStateRequest::Send() {
  return ChestDailyBonusServiceApiBase::Send<BonusGenerateStateResponse>(EndPoint, {});
}

engine::Task<BonusSelectOptionResponse> BonusSelectOptionRequest::Send(
    BonusSelectOptionRequestBody body) {
  return ChestDailyBonusServiceApiBase::Send<BonusSelectOptionResponse>(
      EndPoint, DtoFormatter().Serialize(body));
}

engine::Task<BonusExtraPickResponse> BonusExtraPickRequest::Send(BonusExtraPickRequestBody body) {
  return ChestDailyBonusServiceApiBase::Send<BonusExtraPickResponse>(
      EndPoint, DtoFormatter().Serialize(body));
}

// The parameters are taken by value because they must live in the coroutine's frame: the public
// methods return at the first suspension, while the callbacks and the body are still needed
// afterwards.
template <class Request, class Answer, class... Body>
engine::Task<> ChestDailyBonusKIVService::Call(Success<Answer> success, Failure error,
                                               Body... body) {
  try {
    Request request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                    _platform->DtoFormatter());
    const Answer answer = co_await request.Send(body...);
    // A success callback that throws reaches the error callback too.
    if (success) success(answer);
  } catch (const engine::Cancelled&) {
    // Cancellation passes through without running the error callback, so a cancelled request is
    // not reported as a failed one.
    throw;
  } catch (const std::exception& failure) {
    if (error) error(failure);
  }
}

void ChestDailyBonusKIVService::GenerateState(Success<BonusGenerateStateResponse> success,
                                              Failure error) {
  // The returned task is dropped, so the outcome reaches the caller through the two callbacks
  // alone.
  Call<BonusGenerateStateRequest>(std::move(success), std::move(error));
}

void ChestDailyBonusKIVService::SelectChest(std::int32_t index,
                                            Success<BonusSelectOptionResponse> success,
                                            Failure error) {
  // Only the request type is named here; the answer type is deduced from the success callback and
  // the body type from the last argument.
  Call<BonusSelectOptionRequest>(std::move(success), std::move(error),
                                 BonusSelectOptionRequestBody{index});
}

void ChestDailyBonusKIVService::RequestExtraPick(float multiplier,
                                                 Success<BonusExtraPickResponse> success,
                                                 Failure error) {
  Call<BonusExtraPickRequest>(std::move(success), std::move(error),
                              BonusExtraPickRequestBody{multiplier});
}

// --- the data source

namespace {

// Keeps the order of the records, but the result can be shorter than the input, so positions in
// the two lists need not match.
std::vector<level::RewardEntityPtr> Entities(const std::vector<level::SkuData>& records) {
  std::vector<level::RewardEntityPtr> entities;
  for (const level::SkuData& record : records) {
    // A record of a reward this game does not know is left out, as every other grant does.
    if (auto entity = SkuDataUtil::BuildEntityFromSkuData(&record)) {
      entities.push_back(std::move(entity));
    }
  }
  return entities;
}

// Lets an operation be started with an empty callback, as RecoverExtraPick does for the failure of
// its GenerateState.
void Call(const ChestCallback& callback, ChestDailyBonusState& state) {
  if (callback) callback(state);
}

// Without an analytics manager the message is dropped here; callers that also want it in the log
// write it there themselves.
void SendError(const std::string& message) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddErrorTelemetry("e", ChestDailyBonusKIVDataSource::FeatureName, message);
  }
}

}  // namespace

ChestDailyBonusKIVDataSource::ChestDailyBonusKIVDataSource(ChestDailyBonusKIVService& service,
                                                           store::IAPService& iap,
                                                           wallet::IPaymentPageService& pages,
                                                           std::function<std::string()> userId)
    : _service(service), _iap(iap), _pages(pages), _userId(std::move(userId)) {
  // Subscribed for the whole life of the source, apart from the pair that PurchaseExtraPick adds,
  // so a redelivered purchase is heard even when no purchase was started in this run.
  _lastingId = _iap.ProductPurchaseSucceed.Add(
      *this, [this](const store::ProductPurchaseResult& result) { OnLastingPurchase(result); });
}

ChestDailyBonusKIVDataSource::~ChestDailyBonusKIVDataSource() {
  _iap.ProductPurchaseSucceed.Remove(_lastingId);
  // A purchase may still be waiting for its event, and its two listeners capture this object as
  // well.
  UnsubscribePurchase();
}

// Common failure path of the operations. The state is marked before the callback runs, so the
// callback already sees Error and an unclaimable chest. Rewards, closed chests and the offer keep
// their last values.
void ChestDailyBonusKIVDataSource::HandleExceptions(const std::string& message,
                                                    const ChestCallback& onFailed) {
  SendError(message);
  spdlog::error("ChestDailyBonus error: {}", message);
  _state.BonusType = ChestDailyBonusTypes::Error;
  _state.IsClaimable = false;
  Call(onFailed, _state);
}

// Refreshes what the server knows about the round. BonusType and ReceivedRewards are not touched,
// so they still hold what the last pick, failure or extra-pick request left.
void ChestDailyBonusKIVDataSource::GenerateState(ChestCallback onSucceed, ChestCallback onFailed) {
  _service.GenerateState(
      [this, onSucceed](const BonusGenerateStateResponse& answer) {
        _state.IsClaimable = answer.claimable;
        _state.TimeToNextClaimMs = answer.timeToNextClaimMs;
        std::vector<std::int32_t> selectable;
        for (std::size_t i = 0; i < answer.options.size(); ++i) {
          // The position in the answer is the chest's index, so claimed flags {true, false, true,
          // false, false} give {1, 3, 4}, ascending without a sort.
          if (!answer.options[i].claimed) selectable.push_back(static_cast<std::int32_t>(i));
        }
        _state.SelectableIndexes = std::move(selectable);
        _state.JackpotRewards = Entities(answer.jackpotRewards);
        // A multiplier of 1 or less becomes exactly 1, which makes IsExtraPick false; an answer of
        // 2 is kept and makes it true.
        _state.AppliedMultiplier =
            answer.extraPick.multiplier > 1 ? answer.extraPick.multiplier : 1.0f;
        Call(onSucceed, _state);
      },
      [this, onFailed](const std::exception& error) { HandleExceptions(error.what(), onFailed); });
}

void ChestDailyBonusKIVDataSource::SelectOption(std::int32_t index, ChestCallback onSucceed,
                                                ChestCallback onFailed) {
  _service.SelectChest(
      index,
      [this, index, onSucceed](const BonusSelectOptionResponse& answer) {
        auto type = static_cast<ChestDailyBonusTypes>(answer.type);
        // The extra pick is recognised from the state: with AppliedMultiplier 2, an answer of type
        // 1 is stored as ExtraPickRegular (3). Other types stay as the server sent them.
        if (_state.IsExtraPick() && type == ChestDailyBonusTypes::Regular) {
          type = ChestDailyBonusTypes::ExtraPickRegular;
        }
        _state.BonusType = type;
        // The pick uses up the claim. Only a later GenerateState can set this flag to true again.
        _state.IsClaimable = false;
        auto& selectable = _state.SelectableIndexes;
        if (type == ChestDailyBonusTypes::Jackpot) {
          // A jackpot ends the round, so no chest stays selectable. OfferExtraPick then finds the
          // list empty and fetches no offer.
          selectable.clear();
        } else {
          // Removes by value, not by position: picking chest 2 from {0, 2, 4} leaves {0, 4}. An
          // index that is not in the list changes nothing.
          selectable.erase(std::remove(selectable.begin(), selectable.end(), index),
                           selectable.end());
        }
        _state.ReceivedRewards = Entities(answer.rewards);
        Call(onSucceed, _state);
      },
      [this, onFailed](const std::exception& error) { HandleExceptions(error.what(), onFailed); });
}

// Takes the offer from the first option and the first entry of its bundle; further ones are
// ignored. The multiplier sits in a JSON text inside that entry, so it needs a second parse.
void ChestDailyBonusKIVDataSource::ReadOffer(const wallet::PaymentPage& page) {
  spdlog::info("Received ChestDailyBonus ExtraPick offer: {}", engine::json::ToText(page));
  // A page without an option, a bundle or its data leaves the offer as it was.
  if (page.options.empty() || page.options.front().bundle.empty()) return;
  const auto& option = page.options.front();
  level::SkuData::AdditionalData data;
  try {
    engine::json::ReadText(option.bundle.front().skuData.Text(), data);
  } catch (const std::exception& error) {
    spdlog::error("The ChestDailyBonus ExtraPick offer cannot be read: {}", error.what());
    return;
  }
  // The three offer fields are written together after the parse has succeeded, so an unreadable
  // page cannot mix a new price with an old multiplier.
  _state.ExtraPickMobileProductName = option.mobileProductName;
  _state.ExtraPickPriceUSD = option.cost;
  // A multiplier of 1 or less is stored as 1, which RecoverExtraPick takes to mean that no offer
  // has been read yet.
  _state.OfferMultiplier = data.multiplier > 1 ? static_cast<float>(data.multiplier) : 1.0f;
}

void ChestDailyBonusKIVDataSource::OfferExtraPick(ChestCallback onSucceed, ChestCallback onFailed) {
  // Success is reported although nothing was fetched and the offer fields may be old, so the
  // caller has to look at the state to decide whether there is something to offer.
  if (_state.IsExtraPick() || _state.SelectableIndexes.empty()) {
    Call(onSucceed, _state);
    return;
  }
  _pages.FetchPaymentPageByTypeId(
      kExtraPickPageType,
      [this, onSucceed](const wallet::PaymentPage* page) {
        // A null page also counts as success and leaves the earlier offer fields in place.
        if (page) ReadOffer(*page);
        Call(onSucceed, _state);
      },
      [this, onFailed](std::exception_ptr error) {
        // An exception_ptr can be read only by rethrowing it. A null pointer or an exception not
        // derived from std::exception keeps this default text.
        std::string message = "unknown error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& failure) {
          message = failure.what();
        } catch (...) {
        }
        // HandleExceptions is bypassed on purpose of state: BonusType and IsClaimable keep the
        // result of the pick, which a failed offer does not undo.
        SendError(message);
        spdlog::error("Failed to fetch payment page to get the ChestDailyBonus ExtraPick offer.");
        Call(onFailed, _state);
      });
}

// An id of 0 means not subscribed, so a repeated call does nothing. The stored callbacks stay as
// they are.
void ChestDailyBonusKIVDataSource::UnsubscribePurchase() {
  if (_succeededId) _iap.ProductPurchaseSucceed.Remove(_succeededId);
  if (_failedId) _iap.ProductPurchaseFailed.Remove(_failedId);
  _succeededId = 0;
  _failedId = 0;
}

void ChestDailyBonusKIVDataSource::PurchaseExtraPick(ChestCallback onSucceed,
                                                     ChestCallback onFailed) {
  if (!_state.ExtraPickMobileProductName) {
    HandleExceptions("Cannot purchase extra pick: ProductKey cannot be null.", onFailed);
    return;
  }
  // Listeners of an earlier attempt go first; otherwise one store event would be handled twice.
  // The new ones are in place before the purchase starts, so its outcome cannot arrive unheard.
  UnsubscribePurchase();
  _purchaseSucceed = std::move(onSucceed);
  _purchaseFailed = onFailed;
  _succeededId = _iap.ProductPurchaseSucceed.Add(
      *this, [this](const store::ProductPurchaseResult& result) { OnPurchaseSucceeded(result); });
  _failedId = _iap.ProductPurchaseFailed.Add(
      *this, [this](const platform::billing::Product& product,
                    platform::billing::PurchaseFailureReason reason,
                    std::int64_t pageType) { OnPurchaseFailed(product, reason, pageType); });
  StartPurchase(std::move(onFailed));
}

// Covers only the start of the purchase. A true answer means that the outcome will come through
// the store's signals, not that the purchase is paid.
engine::Task<> ChestDailyBonusKIVDataSource::StartPurchase(ChestCallback onFailed) {
  bool started = false;
  std::string failure;
  try {
    started = co_await _iap.BuyConsumable(
        *_state.ExtraPickMobileProductName,
        telemetry::StoreAnalyticsData::PurchaseData::Build(*_state.ExtraPickMobileProductName,
                                                           _state.ExtraPickPriceUSD));
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (started) co_return;
  // No outcome is expected for a purchase that did not start, so its listeners must not stay to
  // catch the event of another one.
  UnsubscribePurchase();
  HandleExceptions(failure.empty() ? "Cannot purchase extra pick: Product is not available."
                                   : "Cannot purchase extra pick: " + failure,
                   onFailed);
}

void ChestDailyBonusKIVDataSource::OnPurchaseSucceeded(const store::ProductPurchaseResult& result) {
  // Recovered purchases are left to OnLastingPurchase, which listens to the same signal; the
  // IsRecovery flag keeps one event from being handled by both.
  if (result.PageTypeId != kExtraPickPageType || result.IsRecovery) return;
  // Unsubscribed before the callbacks, so that listeners added by a callback that starts a new
  // purchase are not removed again.
  UnsubscribePurchase();
  if (result.SuccessCallback) result.SuccessCallback();
  Call(_purchaseSucceed, _state);
  SendPurchaseTelemetry(true);
}

void ChestDailyBonusKIVDataSource::OnPurchaseFailed(const platform::billing::Product&,
                                                    platform::billing::PurchaseFailureReason reason,
                                                    std::int64_t pageType) {
  if (pageType != kExtraPickPageType) return;
  // This also runs for a cancel, so another try has to go through PurchaseExtraPick, which adds
  // the listeners anew.
  UnsubscribePurchase();
  // The player's own cancel leaves the offer on screen, to be tried again.
  if (reason == platform::billing::PurchaseFailureReason::UserCancelled) return;
  HandleExceptions(std::string("Cannot purchase extra pick: ") + platform::billing::NameOf(reason),
                   _purchaseFailed);
  SendPurchaseTelemetry(false);
}

// Reports the page's USD price, not the local store price that GetPriceExtraPick may return.
// Without a user id function the id is sent empty.
void ChestDailyBonusKIVDataSource::SendPurchaseTelemetry(bool succeeded) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics) return;
  analytics->AddExtraPickBoughtInfoTelemetry(
      _userId ? _userId() : std::string(), fmt::format("{}", _state.ExtraPickPriceUSD),
      fmt::format("{}", _state.OfferMultiplier), succeeded, false);
}

void ChestDailyBonusKIVDataSource::RequestExtraPick(ChestCallback onSucceed,
                                                    ChestCallback onFailed) {
  _service.RequestExtraPick(
      _state.OfferMultiplier,
      [this, onSucceed](const BonusExtraPickResponse&) {
        // The multiplier takes effect only once the server has accepted it. Null and the cleared
        // rewards put the state back to waiting for a pick.
        _state.AppliedMultiplier = _state.OfferMultiplier;
        _state.BonusType = ChestDailyBonusTypes::Null;
        _state.ReceivedRewards.clear();
        Call(onSucceed, _state);
      },
      [this, onFailed](const std::exception& error) { HandleExceptions(error.what(), onFailed); });
}

// Currency and amount come from the same source, so a local price is never paired with "USD" taken
// from the page, or the reverse.
std::pair<std::string, double> ChestDailyBonusKIVDataSource::GetPriceExtraPick() {
  std::pair<std::string, double> price{"USD", _state.ExtraPickPriceUSD};
  if (!_state.ExtraPickMobileProductName) return price;
  const auto product = _iap.GetProductByType(*_state.ExtraPickMobileProductName);
  if (!product) return price;
  double local = 0;
  try {
    // Text such as "4.99" gives 4.99; text that does not start with a number throws and falls back
    // to the page's price.
    local = std::stod(product->Metadata.LocalizedPrice);
  } catch (const std::exception&) {
    return price;
  }
  if (local == 0 || product->Metadata.IsoCurrencyCode.empty()) return price;
  return {product->Metadata.IsoCurrencyCode, local};
}

// An extra pick paid in an earlier run and never confirmed: the store delivers it again at the
// next start, outside any purchase flow. It is told to the server before the store is told that
// the purchase is complete, so that a failure on the way leaves it to be delivered once more.
void ChestDailyBonusKIVDataSource::OnLastingPurchase(const store::ProductPurchaseResult& result) {
  // A delivery that arrives while a recovery is running is ignored, so two recoveries cannot send
  // requests side by side.
  if (result.PageTypeId != kExtraPickPageType || !result.IsRecovery || _recovering) return;
  RecoverExtraPick(result.SuccessCallback);
}

engine::Task<> ChestDailyBonusKIVDataSource::RecoverExtraPick(std::function<void()> complete) {
  _recovering = true;
  // After a fresh start the offer still has its default multiplier of 1, so the page is fetched to
  // learn what was bought. An offer already read, say with 3, is used directly.
  if (_state.OfferMultiplier <= 1) {
    const std::optional<wallet::PaymentPage> page =
        co_await _pageFetcher.FetchPaymentPageByType(kExtraPickPageType, &_pages);
    if (page) ReadOffer(*page);
  }
  // Told to the server without the state's failure mapping: a recovery that fails changes
  // nothing on screen.
  auto done = std::make_shared<engine::TaskSource<bool>>();
  _service.RequestExtraPick(
      _state.OfferMultiplier, [done](const BonusExtraPickResponse&) { done->SetResult(true); },
      [done](const std::exception& error) {
        spdlog::warn("A recovered ChestDailyBonus extra pick waits for the next start: {}",
                     error.what());
        done->SetResult(false);
      });
  // Turns the callback pair back into something to await. The callbacks share ownership of the
  // task source, so it exists for as long as either of them can run.
  const bool told = co_await done->GetTask();
  _recovering = false;
  if (!told) co_return;
  // The same state change as in RequestExtraPick, made only after the server has accepted.
  _state.AppliedMultiplier = _state.OfferMultiplier;
  _state.BonusType = ChestDailyBonusTypes::Null;
  _state.ReceivedRewards.clear();
  if (complete) complete();
  SendPurchaseTelemetry(true);
  // The extra pick makes the chest claimable again.
  GenerateState([this](ChestDailyBonusState&) { OnExtraPickRecovered.Invoke(); }, {});
}

}  // namespace bonuses

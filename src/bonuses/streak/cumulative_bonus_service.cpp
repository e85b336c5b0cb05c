/*
 * Sends the login streak's two requests and folds their answers into one shared state. A call on
 * the data source goes to the service, whose coroutine builds a request, awaits the parsed answer
 * and passes it on through DeliverOutcome. The success handler rewrites the state before the
 * caller's callback sees it, and failures of both requests meet in OnFailed. The handlers hold a
 * bare pointer to the data source, so it has to outlive a running request.
 */
#include "bonuses/streak/cumulative_bonus_service.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "bonuses/gifts/outcomes.h"
#include "engine/json.h"
#include "net/api/user_service_api_base_io.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
engine::Task<BonusStateResponse> BonusStateRequest::Send() {
  return SendAndParse<BonusStateResponse>(net::HttpMethod::Get, std::string(ServiceRoot) + EndPoint,
                                          {}, "Send");
}

engine::Task<BonusClaimResponse> BonusClaimRequest::Send() {
  return SendAndParse<BonusClaimResponse>(net::HttpMethod::Post,
                                          std::string(ServiceRoot) + EndPoint, {}, "Send");
}

void CumulativeBonusKIVService::FetchState(std::function<void(const BonusStateResponse&)> onSuccess,
                                           ErrorCallback onError) {
  DeliverOutcome<BonusStateResponse>(*this, SendState(), std::move(onSuccess), std::move(onError));
}

void CumulativeBonusKIVService::ClaimGift(std::function<void(const BonusClaimResponse&)> onSuccess,
                                          ErrorCallback onError) {
  DeliverOutcome<BonusClaimResponse>(*this, SendClaim(), std::move(onSuccess), std::move(onError));
}

// Each request object lives in the frame of the call that uses it, made from the server
// platform as it is then (its container is replaced at every sign-in).
engine::Task<BonusStateResponse> CumulativeBonusKIVService::SendState() {
  BonusStateRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                            _platform->DtoFormatter());
  // Awaited here rather than returned as a task: the request is a local, and handing its task
  // straight back would destroy it while the send still uses it.
  co_return co_await request.Send();
}

engine::Task<BonusClaimResponse> CumulativeBonusKIVService::SendClaim() {
  BonusClaimRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                            _platform->DtoFormatter());
  co_return co_await request.Send();
}

void CumulativeBonusKIVDataSource::FetchState(StateCallback onSucceed, StateCallback onFailed) {
  _service.FetchState(
      [this, onSucceed](const BonusStateResponse& answer) {
        spdlog::info("CumulativeBonus state fetched: {}", engine::json::ToText(answer));
        // ClaimableThresholds below refills its cache from Gifts and CurrentSequence, so the purge
        // and both assignments have to come before that call.
        _state.PurgeCaches();
        _state.Gifts = answer.gifts;
        _state.CurrentSequence = answer.currentSequence;
        _state.TimeFromLastIncrementMs = answer.timeFromLastIncrementMs;
        const std::vector<int>& claimable = _state.ClaimableThresholds();
        _state.Flow =
            claimable.empty() ? CumulativeBonusFlow::Progress : CumulativeBonusFlow::Loading;
        // The bar starts just under the lowest claimable gift: with 3 and 5 due it starts at 2,
        // whatever the current count. With nothing due at count 4 it starts at 3, and at count 0
        // the clamp turns -1 into 0.
        const int previous = claimable.empty() ? _state.CurrentSequence - 1 : claimable.front() - 1;
        _state.PreviousSequence = std::max(0, previous);
        if (onSucceed) onSucceed(_state);
      },
      [this, onFailed](std::exception_ptr error) { OnFailed(error, onFailed); });
}

void CumulativeBonusKIVDataSource::ClaimGift(StateCallback onSuccess, StateCallback onFailed) {
  _service.ClaimGift(
      [this, onSuccess](const BonusClaimResponse& answer) {
        spdlog::info("CumulativeBonus gift claimed: {}", engine::json::ToText(answer));
        _state.PurgeCaches();
        // An answer without rewards leaves the flow as it was, yet its gift is still marked
        // claimed below.
        if (!answer.rewards.empty()) _state.Flow = CumulativeBonusFlow::Gift;
        for (CumulativeBonusGift& gift : _state.Gifts) {
          if (gift.Threshold == answer.threshold) gift.Claimed = true;
        }
        _state.ReceivedRewards.clear();
        for (const level::SkuData& reward : answer.rewards) {
          // A reward of a kind this game does not know cannot be granted or shown.
          if (auto entity = level::SkuDataUtil::BuildEntityFromSkuData(&reward)) {
            _state.ReceivedRewards.push_back(std::move(entity));
          }
        }
        if (onSuccess) onSuccess(_state);
      },
      [this, onFailed](std::exception_ptr error) { OnFailed(error, onFailed); });
}

// Of the state only the flow changes here, so the gifts and counts already stored stay readable. A
// success callback that throws also ends up here, after its answer was written to the state.
void CumulativeBonusKIVDataSource::OnFailed(std::exception_ptr error,
                                            const StateCallback& onFailed) {
  const std::string message = MessageOf(error);
  spdlog::error("CumulativeBonus RestAPI error: {}", message);
  _state.Flow = CumulativeBonusFlow::Error;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddErrorTelemetry("e", FeatureName, message);
  }
  if (onFailed) onFailed(_state);
}

}  // namespace bonuses

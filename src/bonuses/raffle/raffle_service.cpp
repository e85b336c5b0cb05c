/*
 * Carries the raffle's server calls from game logic to HTTP and back. A data source method awaits
 * its counterpart in the service, which builds a request object from the platform's current base
 * URL, HTTP service and formatter; the request sends to its own end point, and the parsed answer
 * is copied into a game record. Nothing here catches an exception, so a failed send surfaces at
 * the caller's co_await.
 */
#include "bonuses/raffle/raffle_service.h"

#include "net/api/user_service_api_base_io.h"
#include "telemetry/analytics/vertica_event.h"

namespace bonuses {

// An entry for which the builder gives no entity is dropped, so the array can hold fewer rewards
// than Rewards; those that remain keep their order.
level::EconomyRewardArray ThiefRaffleRewardsDetails::GetRewardArray() const {
  level::EconomyRewardArray array;
  std::vector<level::RewardEntityPtr> entities;
  for (const level::SkuData& sku : Rewards) {
    const level::SkuData copy = sku;
    if (auto entity = level::SkuDataUtil::BuildEntityFromSkuData(&copy)) {
      entities.push_back(std::move(entity));
    }
  }
  array.AddRewards(entities);
  return array;
}

// The id is made on the client: GetConfig does not fill it from the answer, so it stays as
// constructed here.
ThiefRaffleConfig::ThiefRaffleConfig() : ThiefRaffleId(telemetry::NewGuidText()) {}

engine::Task<ThiefRaffleGetConfigResponse> ThiefRaffleGetConfigRequest::Send() {
  return ThiefRaffleServiceApiBase::Send<ThiefRaffleGetConfigResponse>(net::HttpMethod::Get,
                                                                       EndPoint, {});
}

engine::Task<ThiefRaffleGetStateResponse> ThiefRaffleGetStateRequest::Send() {
  return ThiefRaffleServiceApiBase::Send<ThiefRaffleGetStateResponse>(net::HttpMethod::Get,
                                                                      EndPoint, {});
}

engine::Task<ThiefRaffleGetStateResponse> ThiefRaffleCreateGameRequest::Send(
    ThiefRaffleCreateGameRequestBody body) {
  // Send is a plain function, not a coroutine: the body becomes text before the task is returned,
  // so the parameter may end with this call.
  return ThiefRaffleServiceApiBase::Send<ThiefRaffleGetStateResponse>(
      net::HttpMethod::Post, EndPoint, DtoFormatter().Serialize(body));
}

engine::Task<ThiefRaffleSelectOptionResponse> ThiefRaffleSelectOptionRequest::Send(
    ThiefRaffleSelectOptionRequestBody body) {
  return ThiefRaffleServiceApiBase::Send<ThiefRaffleSelectOptionResponse>(
      net::HttpMethod::Post, EndPoint, DtoFormatter().Serialize(body));
}

// Each request object lives in the frame of the call that uses it.
engine::Task<ThiefRaffleGetStateResponse> ThiefRaffleKIVService::GetThiefRaffleState() {
  ThiefRaffleGetStateRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                     _platform->DtoFormatter());
  // The co_await keeps this frame, and the request in it, alive until the answer is in. Returning
  // the task of Send directly would destroy the request while its send could still be running.
  co_return co_await request.Send();
}

engine::Task<ThiefRaffleGetConfigResponse> ThiefRaffleKIVService::GetThiefRaffleConfig() {
  ThiefRaffleGetConfigRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                      _platform->DtoFormatter());
  co_return co_await request.Send();
}

engine::Task<ThiefRaffleSelectOptionResponse> ThiefRaffleKIVService::ThiefRaffleSelectOption(
    ThiefRaffleSelectOptionRequestBody body) {
  ThiefRaffleSelectOptionRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                         _platform->DtoFormatter());
  co_return co_await request.Send(std::move(body));
}

// The body is taken by value so that it belongs to this frame; a reference could dangle once the
// coroutine suspends.
engine::Task<ThiefRaffleGetStateResponse> ThiefRaffleKIVService::ThiefRaffleCreateGame(
    ThiefRaffleCreateGameRequestBody body) {
  ThiefRaffleCreateGameRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                       _platform->DtoFormatter());
  co_return co_await request.Send(std::move(body));
}

// Shared by GetCurrentState and CreateGame, so a new game and a fetched one read alike. A field
// added to the record must be copied here too, or it keeps its default.
ThiefRaffleState ThiefRaffleKIVDataSource::ToState(const ThiefRaffleGetStateResponse& response) {
  ThiefRaffleState state;
  state.Multiplier = response.multiplier;
  state.Claimable = response.claimable;
  state.Options = response.options;
  state.RemainingChoiceCount = response.remainingChoiceCount;
  state.RemainingRewards = response.remainingRewards;
  return state;
}

engine::Task<ThiefRaffleState> ThiefRaffleKIVDataSource::GetCurrentState() {
  co_return ToState(co_await _service.GetThiefRaffleState());
}

engine::Task<ThiefRaffleConfig> ThiefRaffleKIVDataSource::GetConfig() {
  const ThiefRaffleGetConfigResponse response = co_await _service.GetThiefRaffleConfig();
  ThiefRaffleConfig config;
  config.FreemiumChoiceCount = response.freemiumChoiceCount;
  config.GameCost = response.gameCost;
  config.GameCostSkuId = response.gameCostSkuId;
  config.PremiumChoiceCount = response.premiumChoiceCount;
  config.PremiumMultiplier = response.premiumMultiplier;
  // The config answer calls this list options, while the state answer has both options and
  // remainingRewards as separate fields.
  config.RemainingRewards = response.options;
  co_return config;
}

engine::Task<ThiefRaffleRewardsDetails> ThiefRaffleKIVDataSource::SelectOption(
    ThiefRaffleSelectOptionRequestBody body) {
  const ThiefRaffleSelectOptionResponse response =
      co_await _service.ThiefRaffleSelectOption(std::move(body));
  co_return ThiefRaffleRewardsDetails{response.rewards};
}

engine::Task<ThiefRaffleState> ThiefRaffleKIVDataSource::CreateGame(
    ThiefRaffleCreateGameRequestBody body) {
  co_return ToState(co_await _service.ThiefRaffleCreateGame(std::move(body)));
}

}  // namespace bonuses

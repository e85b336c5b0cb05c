/*
 * Talks to the in-app message service: each public call builds an address under the client path,
 * sends it through one private wrapper and, where the answer matters, turns the parsed DTOs into
 * model structs. The three ways to fetch messages differ only in address and share GetList. The
 * two POST calls serialize their body first and then use the same wrapper.
 */
#include "net/api/inapps/inapps_client.h"

#include "net/api/api_service_base_io.h"

namespace net::inapps {
namespace {

// Strips every trailing slash first, so "host//" becomes "host/public/client" and the paths
// appended later can begin with a slash of their own. An empty address gives "/public/client".
std::string WithClientPath(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/public/client";
}

Bonus InappsClientToModel(const BonusDto& dto) {
  // Filled by position, so the order must follow the members of Bonus. Several neighbours are
  // 64-bit integers, and swapping two of them would still compile. activeToTs lands in Expiration.
  Bonus bonus{dto.id,         dto.idempotenceId, dto.bonusTypeId,    dto.activeFromTs,
              dto.activeToTs, dto.createdTs,     dto.additionalData, {}};
  for (const SkuUnitDto& unit : dto.skuUnits)
    bonus.SkuUnits.push_back({unit.skuId, unit.additionalData});
  return bonus;
}

InApp InappsClientToModel(const InAppDto& dto) {
  // Also by position. The empty braces hold the place of Bonuses, whose values need converting one
  // by one below.
  InApp inApp{dto.action, {},           dto.contentType, dto.event, dto.expiration, dto.group,
              dto.id,     dto.priority, dto.trigger,     dto.type,  dto.viewCount,  dto.data};
  for (const auto& [outer, inner] : dto.bonuses) {
    // The outer key is created by the first inner entry, so an outer key with an empty inner map
    // disappears: {"a": {}, "b": {"x": bonus}} keeps only "b".
    for (const auto& [key, bonus] : inner) inApp.Bonuses[outer][key] = InappsClientToModel(bonus);
  }
  return inApp;
}

}  // namespace

InAppsClient::InAppsClient(std::string inAppsServiceUrl, HttpServicePtr httpService,
                           std::shared_ptr<const IDtoFormatter> dtoFormatter)
    : ApiServiceBase(WithClientPath(std::move(inAppsServiceUrl)), std::move(httpService),
                     std::move(dtoFormatter)) {}

engine::Task<HttpStringResponsePtr> InAppsClient::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  // The request must not be null, as its address is read here before anything is sent.
  const std::string url = request->Url();
  return WrapWithApiExceptionsAsync(*this, HttpService()->GetStringResponseAsync(request, token),
                                    url);
}

// The address is taken by value because a coroutine keeps its parameters in its frame: callers
// pass temporaries and return the task at once, so a reference could outlive its string.
engine::Task<std::vector<InApp>> InAppsClient::GetList(std::string url,
                                                       engine::CancellationToken token) {
  const HttpStringResponsePtr response =
      co_await GetStringResponseAsync(MakeRequest(HttpMethod::Get, url), token);
  // A JSON null reads as no messages.
  std::vector<InApp> inApps;
  for (const InAppDto& dto : ParseStringResponse<std::vector<InAppDto>>(response)) {
    inApps.push_back(InappsClientToModel(dto));
  }
  co_return inApps;
}

engine::Task<std::vector<InApp>> InAppsClient::GetInApps(engine::CancellationToken token) {
  return GetList(ServiceUrl() + "/", std::move(token));
}

engine::Task<std::vector<InApp>> InAppsClient::GetInAppsByIds(std::vector<std::int64_t> ids,
                                                              engine::CancellationToken token) {
  std::string url = ServiceUrl() + "/?";
  // Ids 3 and 7 give "/?id=3&id=7". Duplicates are repeated, and an empty list still sends a
  // request, ending in "/?".
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) url += "&";
    url += "id=" + std::to_string(ids[i]);
  }
  return GetList(std::move(url), std::move(token));
}

engine::Task<std::vector<InApp>> InAppsClient::GetInAppsForEvent(std::string eventName,
                                                                 engine::CancellationToken token) {
  return GetList(ServiceUrl() + "/events/" + eventName + "/", std::move(token));
}

engine::Task<std::vector<InApp>> InAppsClient::GetInAppsForEvent(std::string eventName,
                                                                 std::string eventValue,
                                                                 engine::CancellationToken token) {
  // The event "login" with the value "5" gives "/events/login/?eventValue=5"; an empty value still
  // sends the parameter with nothing after the equals sign.
  return GetList(ServiceUrl() + "/events/" + eventName + "/?eventValue=" + eventValue,
                 std::move(token));
}

engine::Task<> InAppsClient::SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                                    engine::CancellationToken token) {
  auto request = MakeRequest(HttpMethod::Post, ServiceUrl() + "/viewed/");
  request->WithJsonContent(DtoFormatter().Serialize(ViewedDto{std::move(ids)}));
  // The answer is awaited but not parsed, so its body has no effect on the result.
  co_await GetStringResponseAsync(request, token);
}

engine::Task<ActionResult> InAppsClient::SendInAppUserAction(std::int64_t id,
                                                             std::string userAction,
                                                             std::int32_t actionValue,
                                                             engine::CancellationToken token) {
  auto request =
      MakeRequest(HttpMethod::Post, ServiceUrl() + "/" + std::to_string(id) + "/action/");
  request->WithJsonContent(DtoFormatter().Serialize(ActionDto{std::move(userAction), actionValue}));
  const HttpStringResponsePtr response = co_await GetStringResponseAsync(request, token);
  const ActionResultDto dto = ParseStringResponse<ActionResultDto>(response);
  ActionResult result;
  // Without a bonus in the answer the optional stays empty, which differs from a bonus whose
  // fields are zero.
  if (dto.userBonus) result.Bonus = InappsClientToModel(*dto.userBonus);
  for (const RewardDto& reward : dto.rewardResults) {
    // Positional again: the order must match the members of Reward.
    result.Rewards.push_back({reward.skuId, reward.statusCode, reward.status, reward.result});
  }
  co_return result;
}

}  // namespace net::inapps

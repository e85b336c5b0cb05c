#include "net/api/bonuses/bonus_api_service.h"

#include <fmt/format.h>

#include "net/api/api_service_base_io.h"

namespace net::bonuses {
namespace {

SkuUnit ToModel(const SkuUnitDto& dto) { return {dto.skuId, dto.skuData}; }

template <class T, class F>
auto MapList(const std::optional<std::vector<std::optional<T>>>& items, F convert)
    -> std::optional<std::vector<std::optional<decltype(convert(*items->front()))>>> {
  if (!items) return std::nullopt;
  std::vector<std::optional<decltype(convert(*items->front()))>> out;
  for (const auto& item : *items) {
    if (item) {
      out.push_back(convert(*item));
    } else {
      out.push_back(std::nullopt);
    }
  }
  return out;
}

void CopyBase(const BonusBaseDto& dto, BonusBase& model) {
  model.Id = dto.id;
  model.BonusTypeId = dto.bonusTypeId;
  model.ActiveFromTs = dto.activeFromTs;
  model.ActiveToTs = dto.activeToTs;
  model.CreatedTs = dto.createdTs;
  model.AdditionalData = dto.additionalData;
}

Bonus ToModel(const BonusDto& dto) {
  Bonus bonus;
  CopyBase(dto, bonus);
  bonus.SkuUnits = MapList(dto.skuUnits, [](const SkuUnitDto& unit) { return ToModel(unit); });
  return bonus;
}

CollectedBonus ToModel(const CollectedBonusDto& dto) {
  CollectedBonus bonus;
  CopyBase(dto, bonus);
  bonus.Status = dto.status;
  bonus.SkuUnitResults = MapList(dto.skuUnitResults, [](const SkuUnitResultDto& result) {
    SkuUnitResult model;
    if (result.skuUnit) model.SkuUnit = ToModel(*result.skuUnit);
    if (result.rewardResult) {
      model.RewardResult =
          RewardResult{result.rewardResult->result, result.rewardResult->statusCode,
                       result.rewardResult->status};
    }
    return model;
  });
  return bonus;
}

}  // namespace

BonusesApiException::BonusesApiException(std::string methodName, std::int32_t errorCode,
                                         std::string errorDescription, std::string incidentId,
                                         std::shared_ptr<const HttpResponse> response)
    : ApiResponseException(
          response, GetErrorMessage(response ? response->StatusCode() : 0, methodName, errorCode,
                                    errorDescription, incidentId)),
      MethodName(std::move(methodName)),
      ErrorCode(errorCode),
      ErrorDescription(std::move(errorDescription)),
      IncidentId(std::move(incidentId)) {}

std::string BonusesApiException::GetErrorMessage(int statusCode, const std::string& methodName,
                                                 std::int32_t errorCode,
                                                 const std::string& description,
                                                 const std::string& incidentId) {
  return fmt::format(
      "API response status code: {}, endpoint method name: {}, error code: {}, error description: "
      "{}, incident id: {}",
      statusCode, methodName, errorCode, description, incidentId);
}

BonusApiService::BonusApiService(std::string baseUrl, HttpServicePtr httpService,
                                 std::shared_ptr<const IDtoFormatter> dtoFormatter)
    : ApiServiceBase(std::move(baseUrl), std::move(httpService), std::move(dtoFormatter)),
      _getUserBonusesUrl(CompleteUrl("/bonus-frontend/v3/bonus")),
      _collectBonusUrl(CompleteUrl("/bonus-frontend/v3/bonus/collect")),
      _batchCollectBonusesUrl(CompleteUrl("/bonus-frontend/v3/bonus/batch-collect")),
      _deleteBonusUrl(CompleteUrl("/bonus-frontend/v3/bonus")) {}

void BonusApiService::ValidateResponse(const HttpStringResponsePtr& response,
                                       const std::string& methodName) const {
  if (IsSuccessStatusCode(*response)) return;
  std::optional<BonusesErrorResponse> error;
  if (!response->Content().empty()) {
    try {
      error = DtoFormatter().Deserialize<std::optional<BonusesErrorResponse>>(response->Content());
    } catch (const std::exception&) {
      error.reset();
    }
  }
  if (!error) throw ApiResponseException(response);
  throw BonusesApiException(methodName, error->code, error->message, error->incidentId, response);
}

engine::Task<HttpStringResponsePtr> BonusApiService::MakeRequestAsync(
    HttpMethod method, std::string url, std::string methodName, engine::CancellationToken token) {
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(MakeRequest(method, url), token), url);
  ValidateResponse(response, methodName);
  co_return response;
}

engine::Task<std::vector<Bonus>> BonusApiService::GetUserBonusesAsync(
    engine::CancellationToken token) {
  const HttpStringResponsePtr response =
      co_await MakeRequestAsync(HttpMethod::Get, _getUserBonusesUrl, "GetUserBonusesAsync", token);
  std::vector<Bonus> bonuses;
  for (const BonusDto& dto : ParseStringResponse<std::vector<BonusDto>>(response)) {
    bonuses.push_back(ToModel(dto));
  }
  co_return bonuses;
}

engine::Task<CollectedBonus> BonusApiService::CollectBonusAsync(std::int64_t bonusId,
                                                                engine::CancellationToken token) {
  const HttpStringResponsePtr response = co_await MakeRequestAsync(
      HttpMethod::Post, _collectBonusUrl + "?bonusId=" + std::to_string(bonusId),
      "CollectBonusAsync", token);
  co_return ToModel(ParseStringResponse<CollectedBonusDto>(response));
}

engine::Task<CollectedBonusBatch> BonusApiService::CollectBonusesAsync(
    std::optional<std::vector<std::int64_t>> bonusIds, engine::CancellationToken token) {
  if (!bonusIds) throw NullArgumentError("bonusIds");
  if (bonusIds->empty()) throw std::invalid_argument("bonusIds cannot be empty!");
  std::string url = _batchCollectBonusesUrl;
  for (std::size_t i = 0; i < bonusIds->size(); ++i) {
    url += (i == 0 ? "?bonusId=" : "&bonusId=") + std::to_string((*bonusIds)[i]);
  }
  const HttpStringResponsePtr response =
      co_await MakeRequestAsync(HttpMethod::Post, url, "CollectBonusesAsync", token);
  const CollectedBonusBatchDto dto = ParseStringResponse<CollectedBonusBatchDto>(response);
  CollectedBonusBatch batch{dto.status, std::nullopt};
  batch.CollectResults = MapList(dto.collectResults, [](const CollectedBonusRecordDto& record) {
    CollectedBonusRecord model{record.status, record.id, std::nullopt};
    if (record.collectDetails) model.CollectDetails = ToModel(*record.collectDetails);
    return model;
  });
  co_return batch;
}

engine::Task<> BonusApiService::DeleteBonusAsync(std::int64_t bonusId,
                                                 engine::CancellationToken token) {
  co_await MakeRequestAsync(HttpMethod::Delete,
                            _deleteBonusUrl + "?bonusId=" + std::to_string(bonusId),
                            "DeleteBonusAsync", token);
}

}  // namespace net::bonuses

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/any_json.h"
#include "net/api/api_service_base.h"

namespace net::bonuses {

using JsonObject = std::map<std::string, AnyJson>;

struct SkuUnitDto {
  std::int64_t skuId = 0;
  std::optional<JsonObject> skuData;
};
BOOST_DESCRIBE_STRUCT(SkuUnitDto, (), (skuId, skuData))

struct RewardResultDto {
  AnyJson result;
  std::int32_t statusCode = 0;
  std::string status;
};
BOOST_DESCRIBE_STRUCT(RewardResultDto, (), (result, statusCode, status))

struct SkuUnitResultDto {
  std::optional<SkuUnitDto> skuUnit;
  std::optional<RewardResultDto> rewardResult;
};
BOOST_DESCRIBE_STRUCT(SkuUnitResultDto, (), (skuUnit, rewardResult))

struct BonusBaseDto {
  std::int64_t id = 0;
  std::int64_t bonusTypeId = 0;
  std::int64_t activeFromTs = 0;
  std::int64_t activeToTs = 0;
  std::int64_t createdTs = 0;
  std::optional<JsonObject> additionalData;
};
BOOST_DESCRIBE_STRUCT(BonusBaseDto, (),
                      (id, bonusTypeId, activeFromTs, activeToTs, createdTs, additionalData))

struct BonusDto : BonusBaseDto {
  std::optional<std::vector<std::optional<SkuUnitDto>>> skuUnits;
};
BOOST_DESCRIBE_STRUCT(BonusDto, (BonusBaseDto), (skuUnits))

struct CollectedBonusDto : BonusBaseDto {
  std::string status;
  std::optional<std::vector<std::optional<SkuUnitResultDto>>> skuUnitResults;
};
BOOST_DESCRIBE_STRUCT(CollectedBonusDto, (BonusBaseDto), (status, skuUnitResults))

struct CollectedBonusRecordDto {
  std::string status;
  std::int64_t id = 0;
  std::optional<CollectedBonusDto> collectDetails;
};
BOOST_DESCRIBE_STRUCT(CollectedBonusRecordDto, (), (status, id, collectDetails))

struct CollectedBonusBatchDto {
  std::string status;
  std::optional<std::vector<std::optional<CollectedBonusRecordDto>>> collectResults;
};
BOOST_DESCRIBE_STRUCT(CollectedBonusBatchDto, (), (status, collectResults))

/// The service's error body.
struct BonusesErrorResponse {
  std::string message;
  std::string incidentId;
  std::int32_t code = 0;
};
BOOST_DESCRIBE_STRUCT(BonusesErrorResponse, (), (message, incidentId, code))

// The models: the records field by field; absent nested arrays and records stay absent.
struct SkuUnit {
  std::int64_t SkuId = 0;
  std::optional<JsonObject> SkuData;
};
struct RewardResult {
  AnyJson Result;
  std::int32_t StatusCode = 0;
  std::string Status;
};
struct SkuUnitResult {
  std::optional<SkuUnit> SkuUnit;
  std::optional<RewardResult> RewardResult;
};
struct BonusBase {
  std::int64_t Id = 0;
  std::int64_t BonusTypeId = 0;
  std::int64_t ActiveFromTs = 0;
  std::int64_t ActiveToTs = 0;
  std::int64_t CreatedTs = 0;
  std::optional<JsonObject> AdditionalData;
};
/// A bonus that the server keeps for the player until it is collected.
struct Bonus : BonusBase {
  std::optional<std::vector<std::optional<SkuUnit>>> SkuUnits;
};
struct CollectedBonus : BonusBase {
  std::string Status;
  std::optional<std::vector<std::optional<SkuUnitResult>>> SkuUnitResults;
};
struct CollectedBonusRecord {
  std::string Status;
  std::int64_t Id = 0;
  std::optional<CollectedBonus> CollectDetails;
};
struct CollectedBonusBatch {
  std::string Status;
  std::optional<std::vector<std::optional<CollectedBonusRecord>>> CollectResults;
};

/// A refusal of the bonus service, with what its error body said.
class BonusesApiException : public ApiResponseException {
 public:
  BonusesApiException(std::string methodName, std::int32_t errorCode, std::string errorDescription,
                      std::string incidentId, std::shared_ptr<const HttpResponse> response);
  std::string MethodName;
  std::int32_t ErrorCode;
  std::string ErrorDescription;
  std::string IncidentId;

  static std::string GetErrorMessage(int statusCode, const std::string& methodName,
                                     std::int32_t errorCode, const std::string& description,
                                     const std::string& incidentId);
};

class IBonusApiService {
 public:
  virtual ~IBonusApiService() = default;
  virtual engine::Task<std::vector<Bonus>> GetUserBonusesAsync(engine::CancellationToken token) = 0;
  virtual engine::Task<CollectedBonus> CollectBonusAsync(std::int64_t bonusId,
                                                         engine::CancellationToken token) = 0;
  virtual engine::Task<CollectedBonusBatch> CollectBonusesAsync(
      std::optional<std::vector<std::int64_t>> bonusIds, engine::CancellationToken token) = 0;
  virtual engine::Task<> DeleteBonusAsync(std::int64_t bonusId,
                                          engine::CancellationToken token) = 0;
};

/// The bonus service ("bonus-frontend"): gifts and compensations kept until collected.
class BonusApiService : public ApiServiceBase, public IBonusApiService {
 public:
  static constexpr const char* ServiceName = "bonus-frontend";

  BonusApiService(std::string baseUrl, HttpServicePtr httpService,
                  std::shared_ptr<const IDtoFormatter> dtoFormatter);

  engine::Task<std::vector<Bonus>> GetUserBonusesAsync(engine::CancellationToken token) override;
  engine::Task<CollectedBonus> CollectBonusAsync(std::int64_t bonusId,
                                                 engine::CancellationToken token) override;
  /// Fails with NullArgumentError for no list and std::invalid_argument for an empty one.
  engine::Task<CollectedBonusBatch> CollectBonusesAsync(
      std::optional<std::vector<std::int64_t>> bonusIds, engine::CancellationToken token) override;
  engine::Task<> DeleteBonusAsync(std::int64_t bonusId, engine::CancellationToken token) override;

 private:
  engine::Task<HttpStringResponsePtr> MakeRequestAsync(HttpMethod method, std::string url,
                                                       std::string methodName,
                                                       engine::CancellationToken token);
  void ValidateResponse(const HttpStringResponsePtr& response, const std::string& methodName) const;

  std::string _getUserBonusesUrl;
  std::string _collectBonusUrl;
  std::string _batchCollectBonusesUrl;
  std::string _deleteBonusUrl;
};

}  // namespace net::bonuses

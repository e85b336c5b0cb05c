#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/any_json.h"
#include "net/api/api_service_base.h"

namespace net::assets {

enum class ContentType : std::int32_t {
  Unknown = 0,
  Text = 1,
  Image = 2,
  Video = 3,
  Sound = 4,
  Object = 5,
  Resource = 6,
};

struct AssetDataDto {
  std::string name;
  ContentType type = ContentType::Unknown;
  AnyJson data;
  std::map<std::string, AnyJson> meta;
};
BOOST_DESCRIBE_STRUCT(AssetDataDto, (), (name, type, data, meta))

/// A named bundle of server-side data ("ClientConfigs" lists the economy files).
struct AssetDto {
  std::string id;
  std::vector<AssetDataDto> data;
};
BOOST_DESCRIBE_STRUCT(AssetDto, (), (id, data))

/// Reads assets by id; the two kinds differ in path and in the HTTP service they are given.
class AssetsServiceBase : public ApiServiceBase {
 public:
  static constexpr const char* ServiceName = "assets-service";

  /// Fails with std::invalid_argument "minimum one assetId must be passed" for no ids.
  engine::Task<std::vector<AssetDto>> GetAssetsAsync(std::vector<std::string> assetIds,
                                                     std::optional<std::int32_t> platformId,
                                                     std::optional<std::int32_t> resolution,
                                                     std::optional<double> aspectRatio,
                                                     std::optional<std::string> language,
                                                     engine::CancellationToken token);

 protected:
  AssetsServiceBase(std::string baseUrl, HttpServicePtr httpService,
                    std::shared_ptr<const IDtoFormatter> dtoFormatter, std::string servicePath);

 private:
  std::string _servicePath;
};

/// With the player's session (the authorised HTTP service).
class AssetsServiceClient : public AssetsServiceBase {
 public:
  AssetsServiceClient(std::string baseUrl, HttpServicePtr httpService,
                      std::shared_ptr<const IDtoFormatter> dtoFormatter);
};

/// Without a session, before sign-in ("PreloginFeatureSwitches").
class NotAuthorizedAssetsService : public AssetsServiceBase {
 public:
  NotAuthorizedAssetsService(std::string baseUrl, HttpServicePtr httpService,
                             std::shared_ptr<const IDtoFormatter> dtoFormatter);
};

}  // namespace net::assets

#pragma once

#include <string>
#include <vector>

#include "engine/task.h"
#include "net/api/meta/assets_service.h"

namespace player_data {

/// The server platform's named content entries ("assets"), fetched by id.
class IAssetsService {
 public:
  virtual ~IAssetsService() = default;
  /// As the signed-in player when `authorized`, else anonymously. The client's errors pass on.
  virtual engine::Task<std::vector<net::assets::AssetDto>> FetchAssetsByIds(
      std::vector<std::string> ids, engine::CancellationToken token, bool authorized) = 0;
};

}  // namespace player_data

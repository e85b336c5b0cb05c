// Server-side assets by id, with a session or (for public ones) without.
#include "backend/services.h"

namespace backend {
namespace {

ApiResponse Assets(Services& services, const ApiRequest& request, bool authorised) {
  const auto ids = request.QueryValues("assetIds");
  if (ids.empty()) throw ApiError(400, 400, "minimum one assetId must be passed");
  const Json& assets = Items(services.Rule.Get("assets"), "assets");
  Json answer = Json::array();
  for (const std::string& id : ids) {
    const auto asset = assets.find(id);
    if (asset == assets.end()) continue;
    if (!authorised && !asset->value("public", false)) continue;
    Json data = asset->value("data", Json::array());
    // The economy files are the ones the content build delivers, with their real sizes and sums.
    if (id == "ClientConfigs") {
      if (Json files = ClientConfigsFromCdn(services, request); !files.is_null()) data = files;
    }
    answer.push_back(Json{{"id", id}, {"data", data}});
  }
  return ApiResponse::FromJson(answer);
}

}  // namespace

void AddAssetRoutes(Router& router, Services& services) {
  router.Add("GET", "/assets-service/public/assets", [&services](ApiRequest& request) {
    services.Auth.Require(request);
    return Assets(services, request, true);
  });
  router.Add("GET", "/assets-service/public/non-authenticated/assets",
             [&services](ApiRequest& request) { return Assets(services, request, false); });
}

}  // namespace backend

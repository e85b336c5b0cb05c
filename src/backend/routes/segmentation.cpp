// Segmentation: which of the asked features are on for the player, and its segments.
#include "backend/services.h"

namespace backend {

// Answers a signed-in player's evaluation request from the segmentation rules. Asked features are
// kept, in the order asked, when activeFeatures lists them; segments don't depend on the request
// body but on the account's age in full 86400-second days, which is 0 when the user has no row.
void AddSegmentationRoutes(Router& router, Services& services) {
  router.Add("POST", "/segmentation-api/public/evaluation/v2", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    const Json& rules = services.Rule.Get("segmentation");
    Json active = Json::array();
    for (const Json& feature : body.value("featureIds", Json::array())) {
      for (const Json& on : Items(rules, "activeFeatures")) {
        if (on == feature) active.push_back(feature);
      }
    }
    const auto created =
        services.Db.Query("SELECT created_at FROM users WHERE id = ?", {session.UserId});
    const std::int64_t ageDays =
        created.empty() ? 0 : (services.Time.NowSeconds() - AsInt(created.front()[0])) / 86400;
    Json segments = Json::array();
    for (const Json& segment : Items(rules, "segments")) {
      if (ageDays < segment.value("minAgeDays", 0)) continue;
      // The upper bound is exclusive and optional: minAgeDays 1 with maxAgeDays 7 covers ages 1 to
      // 6, and without maxAgeDays the segment has no end.
      if (segment.contains("maxAgeDays") && ageDays >= segment.value("maxAgeDays", 0)) continue;
      segments.push_back(segment.value("id", 0));
    }
    return ApiResponse::FromJson(Json{{"featureIds", active}, {"segmentIds", segments}});
  });
}

}  // namespace backend

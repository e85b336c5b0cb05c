// Reward bundles: named lists of rewards that features show before they pay. The friend-invite
// service answers its own bundle.
#include "backend/services.h"

namespace backend {
namespace {

// Answers bundle lookups straight from the "bundles" rules, with no table of its own. Both routes
// require a session but do not use who the player is, so the answer is the same for everyone. Each
// scans the list by id and copies the matches into an array, which stays empty when nothing
// matches.
constexpr std::int64_t kInviteBundleId = 1001011;

const Json& Bundles(const Services& services) {
  return Items(services.Rule.Get("bundles"), "bundles");
}

}  // namespace

void AddBundleRoutes(Router& router, Services& services) {
  router.Add("GET", "/bundles/public", [&services](ApiRequest& request) {
    services.Auth.Require(request);
    Json answer = Json::array();
    // The answer follows the order of the request: an id asked for twice appears twice, and an
    // unknown id is left out without an error.
    for (const std::string& text : request.QueryValues("bundleIds")) {
      const std::int64_t id = ParseInt(text, "bundleIds");
      for (const Json& bundle : Bundles(services)) {
        if (bundle.value("id", std::int64_t{0}) == id) answer.push_back(bundle);
      }
    }
    return ApiResponse::FromJson(answer);
  });

  router.Add("GET", "/qel-invite-external-friend-bonus-service/public/facebook/invite/bundle",
             [&services](ApiRequest& request) {
               services.Auth.Require(request);
               Json answer = Json::array();
               for (const Json& bundle : Bundles(services)) {
                 if (bundle.value("id", std::int64_t{0}) == kInviteBundleId) {
                   answer.push_back(bundle);
                 }
               }
               return ApiResponse::FromJson(answer);
             });
}

}  // namespace backend

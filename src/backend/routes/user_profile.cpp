// The user profile service: how the game shows a player. Only the session's own player can be
// asked for; nobody has chosen a display name here, so the game keeps the local one.
#include "backend/services.h"

namespace backend {

void AddUserProfileRoutes(Router& router, Services& services) {
  router.Add("GET", "/user-profile-service/public/profile", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::string* userId = request.QueryValue("userId");
    if (!userId || ParseInt(*userId, "userId") != session.UserId) {
      throw ApiError(403, "403", "The profile of another player cannot be read");
    }
    return ApiResponse::FromJson(Json{{"avatarUrl", ""},
                                      {"displayName", ""},
                                      {"fbFirstName", ""},
                                      {"fbLastName", ""},
                                      {"guestName", "Guest " + *userId}});
  });
}

}  // namespace backend

// The registration services of social and outside accounts: Facebook (three credential forms),
// Apple, Google, the cross-product account and external tokens. Each registers an identity (a
// known one reaches its account, a new one makes an account), connects it to the session's
// account, and evaluates whether such a connect can be made. An identity belongs to one account;
// connecting it to another is refused with an error body, which the game answers by offering a
// profile switch.
#include "backend/services.h"

namespace backend {
namespace {

/// The codes one service answers with.
struct ServiceCodes {
  const char* Name;  ///< the service's name in tokens and in the identity table
  int InvalidToken;
  int AlreadyLinked;  ///< the identity belongs to another account
  int OtherIdentity;  ///< the account holds another identity of the service
};
constexpr ServiceCodes kFacebook{"facebook", 10108, 20103, 10104};
constexpr ServiceCodes kApple{"apple", 20100, 10108, 10108};
constexpr ServiceCodes kGoogle{"google", 20100, 10100, 10100};
constexpr ServiceCodes kTavro{"tavro", 10101, 10200, 10200};
constexpr ServiceCodes kExternal{"external", 10100, 10100, 10100};

std::string SocialAccountsText(const Json& body, const char* name) {
  const auto member = body.find(name);
  return member != body.end() && member->is_string() ? member->get<std::string>() : std::string();
}

/// The persona id that a token of the service names, once its signature is checked.
std::string IdentityOf(Services& services, const ServiceCodes& codes, const std::string& token) {
  const auto dot = token.rfind('.');
  if (token.empty() || dot == std::string::npos || dot == 0) {
    throw ApiError(401, codes.InvalidToken, "Token malformed");
  }
  const std::string id = RequireAtMost(token.substr(0, dot), limits::kIdBytes, "The token's id");
  if (Digest(services.SocialTokenSecret + "|" + codes.Name + "|" + id) != token.substr(dot + 1)) {
    throw ApiError(401, codes.InvalidToken, "Token invalid");
  }
  return id;
}

std::int64_t OwnerOf(Services& services, const ServiceCodes& codes, const std::string& id) {
  const auto rows = services.Db.Query(
      "SELECT user_id FROM social_identities WHERE service = ? AND external_id = ?",
      {std::string(codes.Name), id});
  return rows.empty() ? 0 : AsInt(rows.front()[0]);
}

ApiResponse Register(Services& services, const ServiceCodes& codes, const std::string& id) {
  Database::Transaction transaction(services.Db);
  std::int64_t userId = OwnerOf(services, codes, id);
  const bool first = userId == 0;
  if (first) {
    userId = NewAccountUser(services);
    services.Db.Run(
        "INSERT INTO social_identities (service, external_id, user_id) VALUES (?, ?, ?)",
        {std::string(codes.Name), id, userId});
  }
  ApiResponse response = RegistrationAnswer(services, userId, first, codes.Name);
  transaction.Commit();
  return response;
}

/// Why the identity cannot join the account, or nothing when it can (or already has).
std::optional<ApiError> ConnectRefusal(Services& services, const ServiceCodes& codes,
                                       const std::string& id, std::int64_t userId) {
  const std::int64_t owner = OwnerOf(services, codes, id);
  if (owner == userId) return std::nullopt;
  if (owner != 0) return ApiError(409, codes.AlreadyLinked, "Credential already linked");
  const auto held = services.Db.Query(
      "SELECT external_id FROM social_identities WHERE service = ? AND user_id = ?",
      {std::string(codes.Name), userId});
  if (!held.empty()) return ApiError(409, codes.OtherIdentity, "Another identity is connected");
  return std::nullopt;
}

ApiResponse Connect(Services& services, ApiRequest& request, const ServiceCodes& codes,
                    const std::string& id) {
  const Session session = services.Auth.Require(request);
  Database::Transaction transaction(services.Db);
  if (auto refusal = ConnectRefusal(services, codes, id, session.UserId)) throw *refusal;
  services.Db.Run(
      "INSERT OR IGNORE INTO social_identities (service, external_id, user_id) VALUES (?, ?, ?)",
      {std::string(codes.Name), id, session.UserId});
  transaction.Commit();
  return ApiResponse::Empty(200);
}

ApiResponse Evaluate(Services& services, ApiRequest& request, const ServiceCodes& codes,
                     const std::string& id) {
  const Session session = services.Auth.Require(request);
  const bool available = !ConnectRefusal(services, codes, id, session.UserId).has_value();
  return ApiResponse::FromJson(Json{{"connectAvailable", available}, {"connectType", "Link"}});
}

std::string QueryToken(ApiRequest& request, const char* key) {
  const std::string* value = request.QueryValue(key);
  return value ? *value : std::string();
}

}  // namespace

void AddSocialAccountRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS social_identities (service TEXT, external_id TEXT,"
      " user_id INTEGER, PRIMARY KEY (service, external_id));"
      "CREATE INDEX IF NOT EXISTS social_identities_of_user ON social_identities (user_id);");

  const std::string facebook = "/facebook-user-registration-service";
  const std::pair<const char*, const char*> forms[] = {{"accesstoken", "facebookAccessToken"},
                                                       {"signedrequest", "facebookSignedRequest"},
                                                       {"openid", "facebookOpenIdToken"}};
  for (const auto& [segment, key] : forms) {
    const std::string form = segment;
    const char* member = key;
    router.Add(
        "POST", facebook + "/registration/{app}/" + form, [&services, member](ApiRequest& request) {
          return Register(
              services, kFacebook,
              IdentityOf(services, kFacebook, SocialAccountsText(request.JsonBody(), member)));
        });
    router.Add(
        "POST", facebook + "/v2/connect/{app}/" + form, [&services, member](ApiRequest& request) {
          const std::string id =
              IdentityOf(services, kFacebook, SocialAccountsText(request.JsonBody(), member));
          return Connect(services, request, kFacebook, id);
        });
    router.Add("GET", facebook + "/v2/connect/{app}/evaluation/" + form,
               [&services, member](ApiRequest& request) {
                 const std::string id =
                     IdentityOf(services, kFacebook, QueryToken(request, member));
                 return Evaluate(services, request, kFacebook, id);
               });
  }

  const std::string apple = "/appleid-user-registration-service";
  router.Add("POST", apple + "/registration/{app}/identitytoken", [&services](ApiRequest& request) {
    return Register(
        services, kApple,
        IdentityOf(services, kApple, SocialAccountsText(request.JsonBody(), "identityToken")));
  });
  router.Add("POST", apple + "/connect/{app}/identitytoken", [&services](ApiRequest& request) {
    const std::string id =
        IdentityOf(services, kApple, SocialAccountsText(request.JsonBody(), "identityToken"));
    return Connect(services, request, kApple, id);
  });
  router.Add(
      "GET", apple + "/connect/{app}/evaluation/identitytoken", [&services](ApiRequest& request) {
        const std::string id = IdentityOf(services, kApple, QueryToken(request, "identityToken"));
        return Evaluate(services, request, kApple, id);
      });

  const std::string google = "/google-user-registration-service";
  router.Add("POST", google + "/registration/{app}/idtoken", [&services](ApiRequest& request) {
    return Register(
        services, kGoogle,
        IdentityOf(services, kGoogle, SocialAccountsText(request.JsonBody(), "idToken")));
  });
  router.Add("POST", google + "/connect/{app}/idtoken", [&services](ApiRequest& request) {
    const std::string id =
        IdentityOf(services, kGoogle, SocialAccountsText(request.JsonBody(), "idToken"));
    return Connect(services, request, kGoogle, id);
  });

  const std::string tavro = "/tavro-user-registration-service";
  router.Add("POST", tavro + "/registration", [&services](ApiRequest& request) {
    return Register(
        services, kTavro,
        IdentityOf(services, kTavro, SocialAccountsText(request.JsonBody(), "accessToken")));
  });
  router.Add("POST", tavro + "/v2/connect", [&services](ApiRequest& request) {
    const std::string id =
        IdentityOf(services, kTavro, SocialAccountsText(request.JsonBody(), "tavroAccessToken"));
    return Connect(services, request, kTavro, id);
  });
  router.Add("GET", tavro + "/v2/connect/evaluation", [&services](ApiRequest& request) {
    const std::string id = IdentityOf(services, kTavro, QueryToken(request, "tavroAccessToken"));
    return Evaluate(services, request, kTavro, id);
  });

  const std::string external = "/external-user-registration-service/public";
  router.Add("POST", external + "/registration/external-token", [&services](ApiRequest& request) {
    return Register(
        services, kExternal,
        IdentityOf(services, kExternal, SocialAccountsText(request.JsonBody(), "externalToken")));
  });
  // An external id is linked as given: it is the outside system's name for the player, and the
  // game sends nothing else to prove it (no flow of the game links one). The stand-in has no
  // outside system to ask, so, like the player's own totals, it takes the client's word; a later
  // signed sign-in with that id reaches the account that linked it.
  router.Add("POST", external + "/connect", [&services](ApiRequest& request) {
    const std::string id = RequireAtMost(SocialAccountsText(request.JsonBody(), "externalId"),
                                         limits::kIdBytes, "externalId");
    if (id.empty()) throw ApiError(400, kExternal.InvalidToken, "externalId is missing");
    return Connect(services, request, kExternal, id);
  });
}

}  // namespace backend

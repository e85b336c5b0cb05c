// The account services: device and installation registration, login and refresh, the current
// user, and installation tracking. Guests are found by their installation token or device GUID
// (never by the Android id), so two installations on one machine are two players. Only digests
// of tokens are stored.
#include "backend/services.h"

namespace backend {
namespace {

// The login service's codes.
constexpr int kTokenExpired = 10101;
constexpr int kUserBanned = 10102;
// Answers a missing token and an unknown one alike; an expired token has its own code.
constexpr int kInvalidToken = 10104;
constexpr int kUnknownClientType = 10107;
// The registration services' codes.
constexpr int kCredentialDoesNotExist = -186003;
/// The stand-in's own: the device belongs to another account than the installation token's.
constexpr int kCredentialTaken = 409;

// Login and refresh both demand these as non-empty strings. They are checked in this order, so the
// first one missing is the one the error names.
const char* const kClientFields[] = {"clientType",   "clientVersion", "clientLanguage", "timeZone",
                                     "platformType", "containerType", "marketType"};

// A lifetime in seconds from the "accounts" rule; the fallback applies when the rule has no member
// of that name.
std::int64_t Ttl(Services& services, const char* name, std::int64_t fallback) {
  return services.Rule.Get("accounts").value(name, fallback);
}

// A member that is missing, null or not a string reads as empty text, so callers test for
// emptiness alone and need no separate type check.
std::string Text(const Json& body, const char* name) {
  const auto member = body.find(name);
  return member != body.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// A user without a row in account_users counts as not banned.
bool IsBanned(Services& services, std::int64_t userId) {
  const auto rows =
      services.Db.Query("SELECT banned FROM account_users WHERE user_id = ?", {userId});
  return !rows.empty() && AsInt(rows.front()[0]) != 0;
}

/// A new installation token for the user; earlier ones of the same installation stay valid.
std::string IssueInstallationToken(Services& services, std::int64_t userId) {
  // The plain token leaves through the return value only; the table gets its digest, so the token
  // cannot be read back from there later.
  const std::string token = RandomToken();
  services.Db.Run("INSERT INTO installation_tokens (token_digest, user_id) VALUES (?, ?)",
                  {Digest(token), userId});
  // The game keeps the latest it was given; every registration and refresh makes one more.
  KeepLatestTokens(services.Db, "installation_tokens", userId);
  return token;
}

// Gives 0 for an empty or unknown token. Callers take 0 to mean "no user", so it must not become a
// real user id.
std::int64_t UserOfInstallationToken(Services& services, const std::string& token) {
  if (token.empty()) return 0;
  const auto rows = services.Db.Query(
      "SELECT user_id FROM installation_tokens WHERE token_digest = ?", {Digest(token)});
  return rows.empty() ? 0 : AsInt(rows.front()[0]);
}

// The account_users row has to exist from the start: IssueSession and the ban hook change it with
// a plain UPDATE, which would do nothing for a user without one.
std::int64_t NewUser(Services& services) {
  const std::int64_t userId = services.Auth.CreateUser();
  services.Db.Run("INSERT INTO account_users (user_id, banned) VALUES (?, 0)", {userId});
  return userId;
}

/// The answer of every registration: a one-time login token and the installation token to keep.
ApiResponse Registered(Services& services, std::int64_t userId, bool first,
                       const std::string& credentialType) {
  // Only the digest is stored, and the expiry is an absolute time: registered at second 1000 with
  // the fallback of 300, the token runs out at 1300. The credential type is stored with it, so
  // that the later login knows how the player registered.
  const std::string loginToken = RandomToken();
  services.Db.Run(
      "INSERT INTO login_tokens (token_digest, user_id, expires_at, credential_type)"
      " VALUES (?, ?, ?, ?)",
      {Digest(loginToken), userId,
       services.Time.NowSeconds() + Ttl(services, "loginTokenTtlSeconds", 300), credentialType});
  KeepLatestTokens(services.Db, "login_tokens", userId);
  return ApiResponse::FromJson(
      Json{{"loginToken", loginToken},
           {"firstRegistration", first},
           {"installationToken", IssueInstallationToken(services, userId)}});
}

// Finds the player by two traces, the installation token and the device's earlier registration.
// With a token of user 7 and an unregistered device, the device goes to 7; with no known token and
// a device of user 5, the answer is for 5; with neither, a new user is made; with 7 and 5
// together, the request is refused.
ApiResponse RegisterDevice(Services& services, ApiRequest& request, const std::string& platform) {
  const Json body = request.JsonBody();
  const std::string guid = RequireAtMost(Text(body, "guid"), limits::kIdBytes, "guid");
  const std::string clientType =
      RequireAtMost(Text(body, "clientTypeName"), limits::kIdBytes, "clientTypeName");
  if (guid.empty()) throw ApiError(400, kCredentialDoesNotExist, "guid is missing");
  // Spans the owner lookup, the new user, the device row and both tokens. It is committed only
  // once the answer is complete, so a failure on the way does not reach the commit with half a
  // registration.
  Database::Transaction transaction(services.Db);
  const auto owners = services.Db.Query(
      "SELECT user_id FROM device_credentials WHERE platform = ? AND client_type = ? AND guid = ?",
      {platform, clientType, guid});
  const std::int64_t owner = owners.empty() ? 0 : AsInt(owners.front()[0]);
  std::int64_t userId = UserOfInstallationToken(services, Text(body, "installationToken"));
  // A device stays with the account it was registered to: an installation token of another
  // account never takes it over.
  if (userId != 0 && owner != 0 && owner != userId) {
    throw ApiError(409, kCredentialTaken, "The device is registered to another account");
  }
  // The token's user comes first and the device's owner second. If both are 0 the player is new,
  // which also becomes firstRegistration in the answer.
  if (userId == 0) userId = owner;
  const bool first = userId == 0;
  if (first) userId = NewUser(services);
  // A row that already exists can only be this user's, because another owner was refused above;
  // ignoring the conflict therefore makes registering the same device again harmless to its owner.
  services.Db.Run(
      "INSERT OR IGNORE INTO device_credentials (platform, client_type, guid, user_id) VALUES (?, "
      "?, ?, ?)",
      {platform, clientType, guid, userId});
  // Bounds how many devices one user can pile up by registering with ever new GUIDs.
  KeepLatestRows(services.Db, "device_credentials", "user_id", userId, limits::kDevicesPerUser);
  ApiResponse response = Registered(services, userId, first, "device");
  transaction.Commit();
  return response;
}

/// Session and refresh tokens, with their lifetimes in the two headers.
ApiResponse IssueSession(Services& services, std::int64_t userId,
                         const std::string& credentialType) {
  // Both fallbacks are in seconds: one hour for the session and 30 days for the refresh token.
  const std::int64_t sessionTtl = Ttl(services, "sessionTtlSeconds", 3600);
  const std::int64_t refreshTtl = Ttl(services, "refreshTtlSeconds", 2592000);
  const std::string session = services.Auth.Issue(userId, sessionTtl);
  const std::string refresh = RandomToken();
  // Stores the absolute expiry, while the header further down carries the plain lifetime. The
  // credential type goes along, so a refresh can pass it on to the next token.
  services.Db.Run(
      "INSERT INTO refresh_tokens (token_digest, user_id, expires_at, credential_type)"
      " VALUES (?, ?, ?, ?)",
      {Digest(refresh), userId, services.Time.NowSeconds() + refreshTtl, credentialType});
  KeepLatestTokens(services.Db, "refresh_tokens", userId);
  // There is one row per user, so this keeps the latest login or refresh only: a second client's
  // session replaces the first one's digest here. The credential type is what "/login-service/me"
  // reports.
  services.Db.Run(
      "UPDATE account_users SET credential_type = ?, session_digest = ? WHERE user_id = ?",
      {credentialType, Digest(session), userId});
  ApiResponse response =
      ApiResponse::FromJson(Json{{"sessionToken", session}, {"refreshToken", refresh}});
  response.Headers.emplace_back("X-SessionToken-Ttl", std::to_string(sessionTtl));
  response.Headers.emplace_back("X-RefreshToken-Ttl", std::to_string(refreshTtl));
  return response;
}

// Callers run this before RedeemToken, so a login request that lacks a field is refused without
// using up its one-time token.
void RequireClientInformation(const Json& body) {
  for (const char* field : kClientFields) {
    if (Text(body, field).empty()) {
      throw ApiError(400, kUnknownClientType, std::string("Missing client field ") + field);
    }
  }
}

/// The user of a one-time or refresh token of `table`; consumed when `once`.
std::pair<std::int64_t, std::string> RedeemToken(Services& services, const std::string& table,
                                                 const std::string& token, bool once) {
  if (token.empty()) throw ApiError(401, kInvalidToken, "Token missing");
  // SQL cannot bind a table name as a parameter, so it is joined into the text. It must stay a
  // fixed name from the code, as both callers pass it, and never come from a request.
  const auto rows = services.Db.Query(
      "SELECT user_id, expires_at, credential_type FROM " + table + " WHERE token_digest = ?",
      {Digest(token)});
  if (rows.empty()) throw ApiError(401, kInvalidToken, "Token unknown");
  // The token is deleted before the expiry and ban checks, so a failed login uses it up too: an
  // expired login token gets the expired code once, and the unknown-token code when it is tried
  // again.
  if (once) services.Db.Run("DELETE FROM " + table + " WHERE token_digest = ?", {Digest(token)});
  // The expiry second itself no longer counts: a token with expires_at 1300 works at 1299 and is
  // refused at 1300.
  if (AsInt(rows.front()[1]) <= services.Time.NowSeconds()) {
    throw ApiError(401, kTokenExpired, "Token expired");
  }
  const std::int64_t userId = AsInt(rows.front()[0]);
  // Checked at redemption, not at issue, so a ban set after the token was handed out still stops
  // the login or refresh.
  if (IsBanned(services, userId)) throw ApiError(401, kUserBanned, "User is banned");
  return {userId, AsText(rows.front()[2])};
}

}  // namespace

// Makes NewUser, which is local to this file, callable from other routes, so that their users get
// an account_users row too.
std::int64_t NewAccountUser(Services& services) { return NewUser(services); }

// Gives other registration routes the same answer. It writes a login token and an installation
// token but opens no transaction; a caller that needs them stored together with its own changes
// has to hold one.
ApiResponse RegistrationAnswer(Services& services, std::int64_t userId, bool first,
                               const std::string& credentialType) {
  return Registered(services, userId, first, credentialType);
}

void AddAccountRoutes(Router& router, Services& services) {
  // Every statement is conditional, so running this against an existing database leaves its rows
  // alone. The primary key of device_credentials gives a device one owner per platform and client
  // type, which RegisterDevice relies on. The indexes on user_id serve the lookups by user.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS account_users (user_id INTEGER PRIMARY KEY, banned INTEGER NOT "
      "NULL,"
      " credential_type TEXT, session_digest TEXT);"
      "CREATE TABLE IF NOT EXISTS device_credentials (platform TEXT, client_type TEXT, guid TEXT,"
      " user_id INTEGER, PRIMARY KEY (platform, client_type, guid));"
      "CREATE TABLE IF NOT EXISTS installation_tokens (token_digest TEXT PRIMARY KEY, user_id "
      "INTEGER);"
      "CREATE INDEX IF NOT EXISTS installation_tokens_of_user ON installation_tokens (user_id);"
      "CREATE INDEX IF NOT EXISTS device_credentials_of_user ON device_credentials (user_id);"
      "CREATE TABLE IF NOT EXISTS login_tokens (token_digest TEXT PRIMARY KEY, user_id INTEGER,"
      " expires_at INTEGER, credential_type TEXT);"
      "CREATE TABLE IF NOT EXISTS refresh_tokens (token_digest TEXT PRIMARY KEY, user_id INTEGER,"
      " expires_at INTEGER, credential_type TEXT);"
      "CREATE TABLE IF NOT EXISTS login_tracking (id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " user_id INTEGER, platform TEXT, client_type TEXT, client_time TEXT, link TEXT, at "
      "INTEGER);"
      "CREATE INDEX IF NOT EXISTS login_tokens_of_user ON login_tokens (user_id);"
      "CREATE INDEX IF NOT EXISTS refresh_tokens_of_user ON refresh_tokens (user_id);"
      "CREATE INDEX IF NOT EXISTS login_tracking_of_user ON login_tracking (user_id);");

  const std::string mobile = "/mobile-user-registration-service";
  for (const char* platform : {"android", "apple", "windows"}) {
    // The handlers outlive this loop, so they capture the name by value. They hold services by
    // reference, so it has to live as long as the router.
    const std::string name = platform;
    router.Add(
        "POST", mobile + "/migration/registration/" + name,
        [&services, name](ApiRequest& request) { return RegisterDevice(services, request, name); });
    router.Add("DELETE", mobile + "/secure/registration/" + name,
               [&services, name](ApiRequest& request) {
                 const Session session = services.Auth.Require(request);
                 const std::string* guid = request.QueryValue("guid");
                 const std::string* clientType = request.QueryValue("clientTypeName");
                 // The user id is part of the condition, so a player can remove only their own
                 // device, and someone else's looks the same as one that does not exist. A missing
                 // guid is looked up as empty text, which RegisterDevice refuses to store; a
                 // missing clientTypeName matches a device registered without one.
                 const int removed = services.Db.Run(
                     "DELETE FROM device_credentials WHERE platform = ? AND client_type = ? AND "
                     "guid = ? AND user_id = ?",
                     {name, clientType ? *clientType : std::string(), guid ? *guid : std::string(),
                      session.UserId});
                 if (removed == 0)
                   throw ApiError(404, kCredentialDoesNotExist, "No such device credential");
                 return ApiResponse::Empty(200);
               });
  }

  const std::string installation =
      "/installation-id-user-registration-service/public/v1/registration";
  // Reads nothing from the request: each call makes a new player. The user and both tokens are
  // committed together.
  router.Add("POST", installation, [&services](ApiRequest&) {
    Database::Transaction transaction(services.Db);
    ApiResponse response = Registered(services, NewUser(services), true, "installation");
    transaction.Commit();
    return response;
  });
  router.Add("POST", installation + "/refresh", [&services](ApiRequest& request) {
    const std::int64_t userId =
        UserOfInstallationToken(services, Text(request.JsonBody(), "installationToken"));
    // Unlike device registration, an unknown token makes no new account here; the client has to
    // register instead.
    if (userId == 0) throw ApiError(404, kCredentialDoesNotExist, "Installation token unknown");
    return Registered(services, userId, false, "installation");
  });

  router.Add("POST", "/login-service/v2/login/mobile", [&services](ApiRequest& request) {
    const Json body = request.JsonBody();
    RequireClientInformation(body);
    // Redeeming comes before issuing, and the token is consumed, so one login token opens at most
    // one session.
    const auto [userId, credential] =
        RedeemToken(services, "login_tokens", Text(body, "loginToken"), true);
    return IssueSession(services, userId, credential);
  });
  // Refresh tokens stay valid after use: several clients of one player refresh side by side.
  router.Add("POST", "/login-service/v2/refresh/mobile", [&services](ApiRequest& request) {
    const Json body = request.JsonBody();
    RequireClientInformation(body);
    // The credential type comes from the refresh token and goes into the next one, so a player who
    // logged in with "device" stays "device" through any number of refreshes.
    const auto [userId, credential] =
        RedeemToken(services, "refresh_tokens", Text(body, "refreshToken"), false);
    return IssueSession(services, userId, credential);
  });
  router.Add("GET", "/login-service/me", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const auto rows = services.Db.Query(
        "SELECT credential_type, session_digest FROM account_users WHERE user_id = ?",
        {session.UserId});
    // Falls back to "device" for a session whose user has no account_users row.
    const std::string credential = rows.empty() ? "device" : AsText(rows.front()[0]);
    Json active = Json::array();
    // Lists platforms, not devices: two Windows devices give a single "device-windows", and a
    // player who has only an installation token gets an empty list.
    for (const auto& row :
         services.Db.Query("SELECT DISTINCT platform FROM device_credentials WHERE user_id = ?",
                           {session.UserId})) {
      active.push_back("device-" + AsText(row[0]));
    }
    // The user id goes out as a string. The session id is the first 32 characters of the token's
    // digest, so it stays the same for the whole session without giving the token away.
    return ApiResponse::FromJson(
        Json{{"userId", std::to_string(session.UserId)},
             {"sessionId", Digest(request.Header("sessionToken")).substr(0, 32)},
             {"credentialType", credential},
             {"credentialValue", nullptr},
             {"activeCredentialTypes", active}});
  });

  router.Add(
      "POST", "/login-tracking-service/public/v2/track/{platform}",
      [&services](ApiRequest& request) {
        const Session session = services.Auth.Require(request);
        const Json body = request.JsonBody();
        // A field that is missing or not a string is recorded as empty text; tracking does not
        // fail for it.
        auto text = [&body](const char* name) {
          return RequireAtMost(Text(body, name), limits::kTrackingTextBytes, name);
        };
        const std::string platform =
            RequireAtMost(request.Params["platform"], limits::kTrackingTextBytes, "The platform");
        services.Db.Run(
            "INSERT INTO login_tracking (user_id, platform, client_type, client_time, link, at)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            {session.UserId, platform, text("clientType"), text("clientTime"), text("link"),
             services.Time.NowSeconds()});
        // A player's latest starts are what the record is for; a client that tracks again and
        // again, each time with texts of its own choosing, must not grow it for good.
        KeepLatestRows(services.Db, "login_tracking", "user_id", session.UserId,
                       limits::kTrackedStartsPerUser);
        return ApiResponse::Empty(200);
      });
}

void AddAccountTestHookRoutes(Router& router, Services& services) {
  // Bans (or with banned=0 lifts the ban of) a user: refreshes then fail with the ban code.
  router.Add("POST", std::string(kTestHookPrefix) + "ban", [&services](ApiRequest& request) {
    const std::int64_t userId = RequireIntArgument(request.Query, "userId");
    const std::string* banned = request.QueryValue("banned");
    // Only the exact text "0" lifts the ban; a missing argument or any other value, such as
    // "false", sets it. An unknown user changes no row and still gets 204.
    services.Db.Run("UPDATE account_users SET banned = ? WHERE user_id = ?",
                    {banned && *banned == "0" ? std::int64_t{0} : std::int64_t{1}, userId});
    return ApiResponse::Empty(204);
  });
  router.Add("GET", std::string(kTestHookPrefix) + "tracking", [&services](ApiRequest& request) {
    const std::int64_t userId = RequireIntArgument(request.Query, "userId");
    // COUNT(*) gives one row even for a user who was never tracked, so front() is there and the
    // count is 0.
    const auto rows =
        services.Db.Query("SELECT COUNT(*) FROM login_tracking WHERE user_id = ?", {userId});
    return ApiResponse::FromJson(Json{{"count", AsInt(rows.front()[0])}});
  });
}

}  // namespace backend

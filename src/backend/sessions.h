#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/api.h"
#include "backend/clock.h"
#include "backend/database.h"
#include "backend/limits.h"

namespace backend {

/// The server code of a session that the server has ended: the client signs the player out.
inline constexpr int kSessionRevokedCode = -1101;
/// The same, for a banned account.
inline constexpr int kSessionBannedCode = -1105;

struct Session {
  std::int64_t UserId = 0;
};

/// Session tokens: issued for a user, checked on every authorised route. Only a digest of each
/// token is stored, so the database holds no usable credential.
class Sessions {
 public:
  Sessions(Database& database, const Clock& clock);

  /// A new token for `userId`, valid for `ttlSeconds`.
  std::string Issue(std::int64_t userId, std::int64_t ttlSeconds);
  /// The session of the request's "sessionToken" header. A missing, unknown or expired token is a
  /// plain 401; a revoked one a 401 with the code it was revoked with.
  Session Require(const ApiRequest& request) const;
  /// True when the token was known.
  bool Expire(const std::string& token);
  bool Revoke(const std::string& token, int code);
  /// Creates a user and answers its id; past `limits::kAccounts` a 507.
  std::int64_t CreateUser();

 private:
  Database& _database;
  const Clock& _clock;
  bool _accountBoundTold = false;
};

/// A random token of 32 bytes as 64 hexadecimal digits.
std::string RandomToken();
/// The SHA-256 digest of a text as hexadecimal digits.
std::string Digest(const std::string& text);

/// Drops all but the user's latest `limits::kTokensPerUser` rows of a token `table` (one of the
/// server's own table names, never outside text). Each sign-in adds a token, so a client signing
/// in again and again would otherwise grow the database without end; the oldest go first.
void KeepLatestTokens(Database& database, const std::string& table, std::int64_t userId);

/// Drops all but the latest `keep` rows (by rowid) of `table` whose `column` equals `value`; the
/// first time rows are dropped from a table, one warning says so. `table` and `column` are the
/// server's own names, never outside text. Answers the rows dropped.
int KeepLatestRows(Database& database, const std::string& table, const std::string& column,
                   const Database::Value& value, std::int64_t keep);

}  // namespace backend

/*
 * Keeps accounts and their session tokens in the database. Issue hands the raw token to the caller
 * and stores just its digest with an expiry time; Require digests the incoming header the same way
 * to find the row, then checks revocation and expiry. Expire and Revoke change that row without
 * deleting it, so Require can still say why a session ended. Trimming old rows is a free function
 * that works on any table with a rowid and an owner column.
 */
#include "backend/sessions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace backend {
namespace {
// Writes two lower-case digits per byte, high half first: the byte 0xAF becomes "af". Stored
// digests are compared as text, so a change of case or order would make every issued token
// unknown.
std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kSessionsDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += kSessionsDigits[bytes[i] >> 4];
    text += kSessionsDigits[bytes[i] & 15];
  }
  return text;
}
}  // namespace

std::string RandomToken() {
  unsigned char bytes[32];
  // Stops here when the generator fails, since the buffer would otherwise be turned into a token
  // without having been filled.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes");
  return Hex(bytes, sizeof bytes);
}

std::string Digest(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

// The IF NOT EXISTS clauses let this run on a database that already has the tables. An existing
// table is left as it is, so a column added here does not reach older databases by itself.
Sessions::Sessions(Database& database, const Clock& clock) : _database(database), _clock(clock) {
  _database.Exec(
      "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " created_at INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS sessions (token_digest TEXT PRIMARY KEY,"
      " user_id INTEGER NOT NULL REFERENCES users(id), expires_at INTEGER NOT NULL,"
      " revoked_code INTEGER);"
      // A player's tokens are trimmed to its latest at every sign-in: through this index, that
      // costs the same however many players there are.
      "CREATE INDEX IF NOT EXISTS sessions_of_user ON sessions (user_id);");
}

std::int64_t Sessions::CreateUser() {
  // Ids are never reused nor accounts removed, so the largest id is the count, read through the
  // key in the same time however many there are.
  const auto largest = _database.Query("SELECT IFNULL(MAX(id), 0) FROM users");
  // The bound itself is still reachable: with a bound of 3, the third account is made while the
  // largest id is 2, and the next call is refused.
  if (!largest.empty() && AsInt(largest.front()[0]) >= limits::kAccounts) {
    // exchange returns the old flag while setting it, so the warning is logged once per Sessions
    // object, though each refused call still throws.
    if (!std::exchange(_accountBoundTold, true)) {
      spdlog::warn("backend: {} accounts are held, the most there may be; new ones are refused",
                   limits::kAccounts);
    }
    throw ApiError(507, 507, "The server holds as many accounts as it may");
  }
  _database.Run("INSERT INTO users (created_at) VALUES (?)", {_clock.NowSeconds()});
  return _database.LastInsertId();
}

std::string Sessions::Issue(std::int64_t userId, std::int64_t ttlSeconds) {
  const std::string token = RandomToken();
  _database.Run("INSERT INTO sessions (token_digest, user_id, expires_at) VALUES (?, ?, ?)",
                {Digest(token), userId, _clock.NowSeconds() + ttlSeconds});
  // Trimming follows the insert, so the new token counts among the kept ones and, having the
  // highest rowid, is not the one dropped.
  KeepLatestTokens(_database, "sessions", userId);
  return token;
}

void KeepLatestTokens(Database& database, const std::string& table, std::int64_t userId) {
  KeepLatestRows(database, table, "user_id", userId, limits::kTokensPerUser);
}

// The inner query finds the oldest row to keep, and everything below it goes. With keep = 3 and
// rowids 5, 8, 9 and 12, offset 2 lands on 8, so 5 is deleted. With fewer than `keep` rows it
// yields NULL, the comparison is never true and nothing is deleted. `keep` must be at least 1.
int KeepLatestRows(Database& database, const std::string& table, const std::string& column,
                   const Database::Value& value, std::int64_t keep) {
  // The rows past the latest are found through the index of `column` from the newest down, so
  // the work is the count kept plus the one or two dropped, whatever the table holds.
  const int dropped = database.Run("DELETE FROM " + table + " WHERE " + column +
                                       " = ? AND rowid < (SELECT rowid FROM " + table + " WHERE " +
                                       column + " = ? ORDER BY rowid DESC LIMIT 1 OFFSET ?)",
                                   {value, value, keep - 1});
  if (dropped > 0) {
    // The set is shared by all callers in the process, hence the lock; it holds table names, so
    // the warning comes once per table and not once per player.
    static std::mutex mutex;
    static std::set<std::string> warned;
    const std::lock_guard lock(mutex);
    if (warned.insert(table).second) {
      spdlog::warn("backend: a player passed the {} rows that {} keeps; its oldest are dropped",
                   keep, table);
    }
  }
  return dropped;
}

Session Sessions::Require(const ApiRequest& request) const {
  const std::string token = request.Header("sessionToken");
  if (token.empty()) throw ApiError(401, 401, "Session token missing");
  const auto rows = _database.Query(
      "SELECT user_id, expires_at, revoked_code FROM sessions WHERE token_digest = ?",
      {Digest(token)});
  if (rows.empty()) throw ApiError(401, 401, "Session token unknown");
  const Database::Row& row = rows.front();
  // Revocation is tested before expiry, so a session that is both still answers with its
  // revocation code.
  if (!IsNull(row[2])) throw ApiError(401, AsInt(row[2]), "Session revoked");
  // The expiry second itself no longer counts: a token issued at 1000 for 60 seconds works up to
  // 1059.
  if (AsInt(row[1]) <= _clock.NowSeconds()) throw ApiError(401, 401, "Session token expired");
  return Session{.UserId = AsInt(row[0])};
}

bool Sessions::Expire(const std::string& token) {
  return _database.Run("UPDATE sessions SET expires_at = ? WHERE token_digest = ?",
                       {_clock.NowSeconds() - 1, Digest(token)}) > 0;
}

// Revoking again overwrites the earlier code; the expiry time is left alone.
bool Sessions::Revoke(const std::string& token, int code) {
  return _database.Run("UPDATE sessions SET revoked_code = ? WHERE token_digest = ?",
                       {static_cast<std::int64_t>(code), Digest(token)}) > 0;
}

}  // namespace backend

// PVP match-making. A search waits in the bracket of the player's medal balance and is paired
// with the search that has waited longest there, provided that one still asks (a search whose
// player stopped checking is never paired). The pair's game is created at once and announced by
// GAME_CREATED to both; the answers only say how the search stands. Every answer is a 200 with
// the search's id and the delay before the next check.
//
// A game that embeds the backend has no other players: when a search has waited alone for
// "loneSearchMs", the backend asks it once for a rival (a windowless client of its own) with a
// one-time matching token, and a search entering with that token is paired with the lone one,
// whatever its bracket.
#include "backend/services.h"

namespace backend {
namespace {

const std::string kPvpMatchmakingRoot = "/tarnwick-matchmaking-service/public/matchmaking/";
constexpr std::int64_t kPvpMatchmakingMedalSku = 4500009;
constexpr int kNoSuchSearch = 4401;
/// A search whose player has not asked for this many check delays is left alone.
constexpr std::int64_t kStaleChecks = 5;

const Json& MatchRules(const Services& services) { return services.Rule.Get("pvp_matchmaking"); }

std::int64_t CallDelayMs(const Services& services) {
  return std::max<std::int64_t>(1, MatchRules(services).value("nextMatchCallDelayMs", 1000));
}

/// The highest bracket whose "fromMedals" the balance reaches.
std::int64_t BracketOf(Services& services, std::int64_t userId) {
  const double medals = GetBalance(services, userId, kPvpMatchmakingMedalSku);
  std::int64_t bracket = 0;
  double reached = -1;
  for (const Json& entry : Items(MatchRules(services), "brackets")) {
    const double from = entry.value("fromMedals", 0.0);
    if (medals >= from && from > reached) {
      reached = from;
      bracket = entry.value("bracket", 0);
    }
  }
  return bracket;
}

ApiResponse Answer(const Services& services, const char* status, const std::string& sessionId) {
  return ApiResponse::FromJson(Json{{"matchingStatus", status},
                                    {"nextMatchCallDelayMs", CallDelayMs(services)},
                                    {"matchmakingSessionId", sessionId}});
}

/// Pairs the search with the longest-waiting live search of another player in its bracket.
/// Answers whether it found one.
bool TryPair(Services& services, const std::string& sessionId, std::int64_t userId,
             std::int64_t bracket) {
  const std::int64_t now = services.Time.NowMs();
  const auto rivals = services.Db.Query(
      "SELECT session_id, user_id FROM pvp_searches WHERE state = 'WAITING' AND bracket = ?"
      " AND user_id != ? AND last_seen_ms >= ? ORDER BY entered_ms, rowid LIMIT 1",
      {bracket, userId, now - kStaleChecks * CallDelayMs(services)});
  if (rivals.empty()) return false;
  const std::string rivalSession = AsText(rivals.front()[0]);
  const std::int64_t rival = AsInt(rivals.front()[1]);
  const std::string gameId = CreatePVPGame(services, rival, userId);
  services.Db.Run(
      "UPDATE pvp_searches SET state = 'MATCHED', game_id = ? WHERE session_id IN (?, ?)",
      {gameId, rivalSession, sessionId});
  return true;
}

std::string NewSearchId() { return "mm-" + RandomToken().substr(0, 32); }

/// Asks once for a rival for the search, when it has waited alone long enough.
void MaybeWantRival(Services& services, const std::string& sessionId, std::int64_t enteredMs) {
  if (!services.RivalWanted) return;
  const std::int64_t now = services.Time.NowMs();
  if (now - enteredMs < MatchRules(services).value("loneSearchMs", 3000)) return;
  if (!services.Db.Query("SELECT 1 FROM pvp_rival_calls WHERE session_id = ?", {sessionId})
           .empty()) {
    return;
  }
  const std::string token = RandomToken();
  services.Db.Run("INSERT INTO pvp_rival_calls (token, session_id, made_ms) VALUES (?, ?, ?)",
                  {token, sessionId, now});
  services.RivalWanted(token);
}

/// Pairs a search that came with the matching token of a rival call with the lone search that
/// asked for it, if that one still waits. Answers whether it did. The token serves once.
bool TryPairCalledRival(Services& services, const std::string& sessionId, std::int64_t userId,
                        const std::string& token) {
  if (token.empty()) return false;
  const auto calls = services.Db.Query(
      "SELECT s.session_id, s.user_id FROM pvp_rival_calls c JOIN pvp_searches s ON"
      " s.session_id = c.session_id WHERE c.token = ? AND s.state = 'WAITING' AND s.user_id != ?",
      {token, userId});
  services.Db.Run("DELETE FROM pvp_rival_calls WHERE token = ?", {token});
  if (calls.empty()) return false;
  const std::string loneSession = AsText(calls.front()[0]);
  const std::string gameId = CreatePVPGame(services, AsInt(calls.front()[1]), userId);
  services.Db.Run(
      "UPDATE pvp_searches SET state = 'MATCHED', game_id = ? WHERE session_id IN (?, ?)",
      {gameId, loneSession, sessionId});
  return true;
}

}  // namespace

void AddPVPMatchMakingRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS pvp_searches (session_id TEXT PRIMARY KEY, user_id INTEGER NOT"
      " NULL, bracket INTEGER NOT NULL, entered_ms INTEGER NOT NULL, last_seen_ms INTEGER NOT"
      " NULL, state TEXT NOT NULL, game_id TEXT)");
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS pvp_rival_calls (token TEXT PRIMARY KEY, session_id TEXT NOT"
      " NULL, made_ms INTEGER NOT NULL)");
  // Searches are found by player and by what waits in a bracket, rival calls by their search: a
  // look-up each, however many searches are kept.
  services.Db.Exec(
      "CREATE INDEX IF NOT EXISTS pvp_searches_of_user ON pvp_searches (user_id);"
      "CREATE INDEX IF NOT EXISTS pvp_searches_waiting ON pvp_searches (state, bracket);"
      "CREATE INDEX IF NOT EXISTS pvp_rival_calls_of_search ON pvp_rival_calls (session_id);");

  router.Add("POST", kPvpMatchmakingRoot + "enter", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    // A new search replaces the player's old one.
    services.Db.Run(
        "UPDATE pvp_searches SET state = 'CANCELLED' WHERE user_id = ? AND state = 'WAITING'",
        {session.UserId});
    const std::string sessionId = NewSearchId();
    const std::int64_t bracket = BracketOf(services, session.UserId);
    const std::int64_t now = services.Time.NowMs();
    services.Db.Run(
        "INSERT INTO pvp_searches (session_id, user_id, bracket, entered_ms, last_seen_ms, state)"
        " VALUES (?, ?, ?, ?, ?, 'WAITING')",
        {sessionId, session.UserId, bracket, now, now});
    // A client that enters again and again must not grow the player's searches for good.
    const std::string older =
        "SELECT session_id FROM pvp_searches WHERE user_id = ? AND rowid NOT IN (SELECT rowid"
        " FROM pvp_searches WHERE user_id = ? ORDER BY rowid DESC LIMIT ?)";
    const std::vector<Database::Value> player = {session.UserId, session.UserId,
                                                 limits::kSearchesPerUser};
    services.Db.Run("DELETE FROM pvp_rival_calls WHERE session_id IN (" + older + ")", player);
    services.Db.Run("DELETE FROM pvp_searches WHERE session_id IN (" + older + ")", player);
    const bool paired =
        TryPairCalledRival(services, sessionId, session.UserId, request.Header("matching_token")) ||
        TryPair(services, sessionId, session.UserId, bracket);
    return Answer(services, paired ? "OPPONENT_FOUND" : "PENDING", sessionId);
  });

  router.Add("POST", kPvpMatchmakingRoot + "check", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::string sessionId = request.Header("matchmaking_session_id");
    const auto rows = services.Db.Query(
        "SELECT state, bracket, entered_ms FROM pvp_searches WHERE session_id = ? AND user_id = ?",
        {sessionId, session.UserId});
    if (rows.empty()) throw ApiError(404, kNoSuchSearch, "No such search");
    const std::string state = AsText(rows.front()[0]);
    if (state == "MATCHED") return Answer(services, "OPPONENT_FOUND", sessionId);
    if (state != "WAITING") return Answer(services, "NO_MATCHING_OPPONENTS", sessionId);
    const std::int64_t now = services.Time.NowMs();
    if (now - AsInt(rows.front()[2]) >= MatchRules(services).value("searchTimeoutMs", 60000)) {
      services.Db.Run("UPDATE pvp_searches SET state = 'TIMED_OUT' WHERE session_id = ?",
                      {sessionId});
      return Answer(services, "NO_MATCHING_OPPONENTS", sessionId);
    }
    services.Db.Run("UPDATE pvp_searches SET last_seen_ms = ? WHERE session_id = ?",
                    {now, sessionId});
    const bool paired = TryPair(services, sessionId, session.UserId, AsInt(rows.front()[1]));
    if (!paired) MaybeWantRival(services, sessionId, AsInt(rows.front()[2]));
    return Answer(services, paired ? "OPPONENT_FOUND" : "PENDING", sessionId);
  });

  router.Add("POST", kPvpMatchmakingRoot + "cancel", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    services.Db.Run(
        "UPDATE pvp_searches SET state = 'CANCELLED' WHERE user_id = ? AND state = 'WAITING'",
        {session.UserId});
    return ApiResponse::FromJson(Json::object());
  });
}

}  // namespace backend

// The login streak: a sequence that grows by one on the first look of each server day, and a
// ladder of gifts, each claimed once when the sequence reaches its threshold.
#include "backend/services.h"

namespace backend {
namespace {

// Keeps one streak row per player and one claim row per gift taken. Both routes start with Touch,
// so a claim can be the first look of the day just as well as a state request. Touch may also wipe
// the claims when the ladder starts over, so it must run before IsClaimed is asked, and within the
// same transaction. The gifts and their thresholds come from the "streak" rules on each request.
const std::string kCumulativeBonusRoot = "/qel-cumulative-bonus-service/public/bonus";
constexpr int kNothingToClaim = 4001;
constexpr std::int64_t kDaySeconds = 86400;

struct Streak {
  std::int64_t Sequence = 0;
  std::int64_t LastIncrementMs = 0;
};

const Json& Gifts(const Services& services) { return Items(services.Rule.Get("streak"), "gifts"); }

// Takes the maximum, so the rules need not list gifts in order. With no gifts it is 0, and the
// sequence then returns to 1 on each new day.
std::int64_t LastThreshold(const Services& services) {
  std::int64_t last = 0;
  for (const Json& gift : Gifts(services))
    last = std::max(last, gift.value("threshold", std::int64_t{0}));
  return last;
}

/// The player's streak, raised on the first look of a new server day. Past the ladder's last
/// gift it starts again at 1 with every gift unclaimed.
Streak Touch(Services& services, std::int64_t userId) {
  // Whole days since the clock's zero: second 86399 is day 0 and 86400 is day 1, whatever the
  // player's time zone.
  const std::int64_t today = services.Time.NowSeconds() / kDaySeconds;
  const std::int64_t now = services.Time.NowMs();
  const auto rows = services.Db.Query(
      "SELECT sequence, last_day, last_increment FROM streaks WHERE user_id = ?", {userId});
  if (rows.empty()) {
    services.Db.Run("INSERT INTO streaks VALUES (?, 1, ?, ?)", {userId, today, now});
    return Streak{1, now};
  }
  Streak streak{AsInt(rows.front()[0]), AsInt(rows.front()[2])};
  // Using >= rather than == also leaves the streak alone if the clock has moved back to an earlier
  // day.
  if (AsInt(rows.front()[1]) >= today) return streak;
  // Grows by one however many days have passed: last seen on day 10 with sequence 3, a look on day
  // 15 gives 4. Missed days do not reset it.
  streak.Sequence += 1;
  streak.LastIncrementMs = now;
  // With thresholds 3, 5 and 7, the sequence stays at 7 for the day it is reached, and the next
  // new day would make it 8, so it becomes 1. Gifts not claimed by then must be reached again.
  if (streak.Sequence > LastThreshold(services)) {
    streak.Sequence = 1;
    services.Db.Run("DELETE FROM streak_claims WHERE user_id = ?", {userId});
  }
  services.Db.Run(
      "UPDATE streaks SET sequence = ?, last_day = ?, last_increment = ? WHERE user_id = ?",
      {streak.Sequence, today, now, userId});
  return streak;
}

bool IsClaimed(Services& services, std::int64_t userId, std::int64_t threshold) {
  return !services.Db
              .Query("SELECT 1 FROM streak_claims WHERE user_id = ? AND threshold = ?",
                     {userId, threshold})
              .empty();
}

}  // namespace

void AddCumulativeBonusRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS streaks (user_id INTEGER PRIMARY KEY, sequence INTEGER,"
      " last_day INTEGER, last_increment INTEGER);"
      "CREATE TABLE IF NOT EXISTS streak_claims (user_id INTEGER, threshold INTEGER,"
      " PRIMARY KEY (user_id, threshold));");

  router.Add("GET", kCumulativeBonusRoot + "/state", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    // This GET writes as well, since Touch may raise the streak, so the raise and the claimed
    // flags belong to one transaction.
    Database::Transaction transaction(services.Db);
    const Streak streak = Touch(services, session.UserId);
    Json gifts = Json::array();
    for (const Json& gift : Gifts(services)) {
      const std::int64_t threshold = gift.value("threshold", std::int64_t{0});
      gifts.push_back(Json{{"rewards", gift.value("rewards", Json::array())},
                           {"threshold", threshold},
                           {"claimed", IsClaimed(services, session.UserId, threshold)}});
    }
    transaction.Commit();
    return ApiResponse::FromJson(
        Json{{"gifts", gifts},
             {"currentSequence", streak.Sequence},
             {"timeFromLastIncrementMs", services.Time.NowMs() - streak.LastIncrementMs}});
  });

  // The server picks the gift: the lowest threshold reached and not yet claimed.
  router.Add("POST", kCumulativeBonusRoot + "/claim", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    Database::Transaction transaction(services.Db);
    const Streak streak = Touch(services, session.UserId);
    // Points into the rules' own list, not at a copy, and is read again for the answer after the
    // commit.
    const Json* due = nullptr;
    for (const Json& gift : Gifts(services)) {
      const std::int64_t threshold = gift.value("threshold", std::int64_t{0});
      // With thresholds 3, 5 and 7, sequence 5 and gift 3 already claimed, 3 and 7 are skipped and
      // 5 is due. If 3 were unclaimed it would win, and 5 would be left for another claim.
      if (threshold > streak.Sequence || IsClaimed(services, session.UserId, threshold)) continue;
      if (!due || threshold < due->value("threshold", std::int64_t{0})) due = &gift;
    }
    if (!due) throw ApiError(400, kNothingToClaim, "No gift can be claimed");
    const std::int64_t threshold = due->value("threshold", std::int64_t{0});
    services.Db.Run("INSERT INTO streak_claims VALUES (?, ?)", {session.UserId, threshold});
    transaction.Commit();
    return ApiResponse::FromJson(
        Json{{"rewards", due->value("rewards", Json::array())}, {"threshold", threshold}});
  });
}

}  // namespace backend

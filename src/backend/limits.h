#pragma once

// How much the backend takes from its clients and keeps of it, in one place. Two players share one
// backend, so no client may freeze or exhaust it for the other: every request carries a bounded
// amount, every stored text has a largest size, every store keeps a bounded count per player, and
// the database and the requests in flight have a bound in total. What passes a bound is refused
// (a 4xx or 5xx the client sees; a refusal for a total is also logged, once) or, where a store
// keeps only the latest, the oldest is dropped (logged once for each store). The messaging node's
// own bounds (links, queues, sends) are beside it, in messaging/.

#include <cstddef>
#include <cstdint>

namespace backend::limits {

// --- One request ------------------------------------------------------------------------------

/// The largest request body. The largest the game sends is a profile document (a few hundred KB
/// for a player at the end of the map); a megabyte leaves it room to grow. It is also what bounds
/// a stored document, below the rules' own "maxDocumentBytes".
inline constexpr std::size_t kBodyBytes = std::size_t{1} << 20;
/// The largest request head (request line and headers). The game's heads are well under 2 KB.
inline constexpr std::size_t kHeaderBytes = 16 * 1024;
/// What all connections together may hold of bodies not yet read whole: a full body on each of
/// 64 connections. Without it, many connections each sending most of a body and then nothing held
/// a megabyte each until their deadline (300 connections, 300 MB). A request whose body would pass
/// it is answered 503 at once, and its connection closed.
inline constexpr std::size_t kBodyBytesInFlight = 64 * kBodyBytes;
/// The most wheel ids one bonus-wheel migration may carry: four times the map's thousand boxes.
/// Each id costs the request a look-up, so a longer list is refused rather than walked.
inline constexpr std::size_t kWheelIdsPerMigration = 4096;
/// The most in-app message ids one "viewed" report may carry: the game reports the few it showed.
inline constexpr std::size_t kInAppIdsPerReport = 1024;
/// The most events of one telemetry batch: the game's uploader sends at most 20.
inline constexpr std::size_t kEventsPerBatch = 20;

// --- Texts a client sends that the backend keeps -----------------------------------------------

/// Ids a client makes: event ids (UUIDs, 36 characters), request ids, raffle trace ids, device
/// GUIDs, client type names, outside systems' ids of a player, and the name of the action taken
/// on an in-app message. Four times the longest the game sends; a longer one is refused.
inline constexpr std::size_t kIdBytes = 256;
/// The texts of a tracked start (client type, client time, platform, the deep link it came by):
/// a deep link may carry a few arguments.
inline constexpr std::size_t kTrackingTextBytes = 2048;

// --- Counts a player keeps ----------------------------------------------------------------------

/// Session, refresh, login and installation tokens of one kind: far more than the devices and
/// restarts of one player hold at once. Each sign-in adds one, so the oldest go first.
inline constexpr std::int64_t kTokensPerUser = 32;
/// Devices registered to one account: a phone reinstalled every month for over two years.
inline constexpr std::int64_t kDevicesPerUser = 32;
/// Tracked starts: the record is for the player's latest starts.
inline constexpr std::int64_t kTrackedStartsPerUser = 64;
/// Ids that make a repeated request count once (piggy contributions, soft purchases): a repeat
/// follows its lost answer at once, so the latest are enough.
inline constexpr std::int64_t kRememberedRequestsPerUser = 64;
/// PVP searches: a new search replaces the one before, so the older ones are only ever asked
/// about by a check that was already on its way.
inline constexpr std::int64_t kSearchesPerUser = 64;
/// Soft purchases kept as the player's record of them.
inline constexpr std::int64_t kSoftPurchasesPerUser = 256;
/// Store transactions never paid (pending or closed): a purchase is finished or dropped within
/// minutes, and paid ones are all kept, as they are what a receipt granted.
inline constexpr std::int64_t kUnpaidTransactionsPerUser = 64;
/// Personal offers: a trigger makes a few, and the store shows the active ones.
inline constexpr std::int64_t kOffersPerUser = 64;

// --- In total -----------------------------------------------------------------------------------

/// The database file. A player's rows are bounded by the counts and sizes above (a profile
/// document of 4 MB at most, and well under a megabyte besides), so this is room for a few hundred
/// players: far more than the stand-in ever serves. Past it a write is refused with a 507, and
/// what the player already has is kept.
inline constexpr std::int64_t kDatabaseBytes = std::int64_t{2} << 30;

}  // namespace backend::limits

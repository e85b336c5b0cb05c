#pragma once

// How much the backend takes from its clients and keeps of it, in one place. Two players share one
// backend, so no client may freeze or exhaust it for the other: every request carries a bounded
// amount, every stored text has a largest size, every store keeps a bounded count per player, and
// the database and the requests in flight have a bound in total. What passes a bound is refused
// (a 4xx or 5xx the client sees; a refusal for a total is also logged, once) or, where a store
// keeps only the latest, the oldest is dropped (logged once for each store). The messaging node's
// and the PVP relay's bounds (links, queues, unread sends) stand in their own section, last.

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
/// What the members of one document's objects may cost its parse. Objects keep their members in
/// order, so each new member is compared with those before it: an object of n members costs
/// n(n-1)/2, and one flat object of 20,000 members held every other request for over a second.
/// This is one object of 4096 members (four times the map's thousand boxes, should a document key
/// anything by box), or many smaller ones: about 60 ms of parsing at most.
inline constexpr std::uint64_t kJsonMemberComparisons = std::uint64_t{4096} * 4095 / 2;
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
/// PVP games a player was matched to: a player plays one match at a time, so a game 64 matches
/// back is long over. Two accounts of one client pair in a few milliseconds, so without it they
/// would grow the games without end.
inline constexpr std::int64_t kPvpGamesPerUser = 64;

// --- In total -----------------------------------------------------------------------------------

/// Accounts the backend holds. A registration with a new device GUID makes one, and a client can
/// make hundreds a second, each with its rows and its messaging credentials (kept in memory and
/// loaded back at start); without a bound one client would fill the database for everyone. Two
/// players share the stand-in, and a player makes one account for each installation, so ten
/// thousand is far more than it ever serves. Past it a new account is refused with a 507 (logged
/// once); the accounts that exist sign in and play as before.
inline constexpr std::int64_t kAccounts = 10000;

/// The database file. A player's rows are bounded by the counts and sizes above (a profile
/// document of 4 MB at most, and well under a megabyte besides), so this is room for a few hundred
/// players: far more than the stand-in ever serves. Past it a write is refused with a 507, and
/// what the player already has is kept.
inline constexpr std::int64_t kDatabaseBytes = std::int64_t{2} << 30;

// ============================================================================================
// The messaging node and the PVP relay: what they take and hold at most, per player and in total.

inline constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// --- what one request may carry -----------------------------------------------------------

/// The largest STOMP frame a client may send, over WebSocket or in a polling body, and the
/// largest message the node publishes. The game's own frames (CONNECT, SUBSCRIBE, ACK, a
/// confirmation) are a few hundred bytes, and its largest message, a match's start, a few KiB.
inline constexpr std::size_t kMessageBytes = 1 * kMebibyte;
/// How many frames one long-polling POST may carry. The client sends whatever waited since its
/// last POST in one body: after a reconnection, at most an acknowledgement of each message of a
/// full queue (`kWaitingMessagesPerUser`), with room to spare. A body of more is refused whole,
/// and each frame's work is bounded by the queue's bounds, so that one request's work stays
/// bounded by its own size.
inline constexpr std::size_t kPollingFramesPerPost = 2048;

// --- connections ----------------------------------------------------------------------------

/// How many links (WebSocket connections or polling transports) a player holds at once. The
/// client uses one; after a cut its old link lingers until the node notices the silence, so a
/// few reconnections in a row may overlap. A new link past this cuts the player's oldest.
inline constexpr std::size_t kMessagingLinksPerUser = 8;
/// How many links the node holds in all: every player's few, for far more players than meet at
/// one stand-in. Each holds a read buffer of a few KiB between messages and, while a message
/// arrives, up to `kMessageBytes`. Past it a new link is refused (503) and the client tries
/// again later.
inline constexpr std::size_t kMessagingLinks = 256;

// --- what waits to be sent --------------------------------------------------------------------

/// What may wait on one link for a client that does not read: a few largest messages. A link
/// past it is cut rather than grow the node.
inline constexpr std::size_t kOutboxBytesPerLink = 8 * kMebibyte;
/// What may wait on all of a player's links together: every message goes to each of them, so
/// without it a player's links would hold `kMessagingLinksPerUser` times a link's share. Past it
/// the player's link with the most waiting (a dead one, or one that reads nothing) is cut.
inline constexpr std::size_t kOutboxBytesPerUser = 2 * kOutboxBytesPerLink;
/// What may wait on every link of the node together; past it the link with the most waiting is
/// cut, whoever holds it.
inline constexpr std::size_t kOutboxBytes = 64 * kMebibyte;

// --- the unacknowledged queue (kept in the database, loaded back at start) --------------------

/// How many unacknowledged messages a player keeps: far more than a reconnection ever finds
/// waiting. Past it (or past `kWaitingBytesPerUser`) the oldest go, so a client that never
/// acknowledges, or a rival that sends action after action to it, cannot grow the node or its
/// database without end.
inline constexpr std::size_t kWaitingMessagesPerUser = 1024;
/// The same queue in bytes: a match's messages are a few KiB each, and every new subscription
/// gets the whole queue again, so this is also the most one SUBSCRIBE sends.
inline constexpr std::size_t kWaitingBytesPerUser = 4 * kMebibyte;
/// Every player's queue together, in messages and in bytes; past either the oldest message of
/// the node goes first.
inline constexpr std::size_t kWaitingMessages = 16 * kWaitingMessagesPerUser;
inline constexpr std::size_t kWaitingBytes = 64 * kMebibyte;

// --- credentials and what the test hooks keep -----------------------------------------------

/// How many access tokens, and how many socket sessions, a player keeps at once: more than any
/// client holds, as each reconnection takes a new pair and the older ones fall out of use.
inline constexpr std::size_t kNodeCredentialsPerUser = 16;
/// What the test hooks keep of a player's sends, the latest first, in entries and in bytes:
/// more than a test ever reads back.
inline constexpr std::size_t kKeptSendsPerUser = 256;
inline constexpr std::size_t kKeptSendBytesPerUser = 4 * kMebibyte;

// --- the PVP relay ------------------------------------------------------------------------------

/// The largest PVP action relayed to the rival, as rebuilt from the members the rival reads: a
/// swipe is about 250 bytes, a booster on a whole board of tiles a few KiB.
inline constexpr std::size_t kRelayedActionBytes = 64 * 1024;
/// The longest action id relayed: the client's is a 36-character hyphenated random id.
inline constexpr std::size_t kActionIdBytes = 64;

}  // namespace backend::limits

#pragma once

// The messaging node's and the PVP relay's share of the backend's bounds: what they take and hold
// at most, in bytes and in counts, per player and in total, with the reason for each. Two players
// share one backend: a client that misbehaves must not freeze it or exhaust its memory or disk for
// the other. What passes a bound is refused or dropped, and said once in the log.

#include <cstddef>

namespace backend::limits {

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

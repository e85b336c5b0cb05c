/*
 * Carries STOMP messages between the backend and a player's client over WebSocket or long polling,
 * and keeps what was not acknowledged until it is. Frames from both transports meet in `OnFrame`
 * and `HandleStomp`; messages go from `Publish` through `Deliver` into a link's outbox and, unless
 * a link took them in "auto" mode, into the player's queue. Links report the bytes they hold
 * through `Hold` and `Release`, from which the node decides whom to cut. An ended link reaches
 * `OnLinkClosed` once. `UseDatabase` has to run before anything is published, as it moves the
 * sequence past the stored rows. Nothing locks, so calls must be serialised with the io_context's
 * handlers.
 */
#include "backend/messaging/messaging_node.h"

#include "backend/sessions.h"

#include <spdlog/spdlog.h>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <utility>

namespace backend::messaging {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

/// The client beats every 10 s; a link silent for three times that is taken for dead.
constexpr std::chrono::seconds kSilenceLimit{30};
/// How long a link waits for the client to close it after its DISCONNECT.
constexpr std::chrono::seconds kDisconnectLinger{2};
/// A poll that follows its predecessor's answer after longer than this opens a new transport,
/// whose first poll the client waits for before it starts its session: it is answered at once.
constexpr std::chrono::milliseconds kPollGap{500};
/// What a link's read buffer keeps between messages.
constexpr std::size_t kKeptReadBufferBytes = 64 * 1024;
/// What a waiting message counts for beyond its body and type: its ids and bookkeeping.
constexpr std::size_t kWaitingOverhead = 96;
/// How often the node asks the client to beat.
constexpr std::chrono::milliseconds kClientBeatWish{10000};
// The floor for beats: a client that asks for one every few milliseconds would otherwise keep a
// timer and a write busy without pause.
constexpr std::chrono::milliseconds kShortestBeat{100};

/// Half of what the client wants to receive ("cx,cy": cy), within bounds; 0 when it wants none.
std::chrono::milliseconds BeatIntervalFor(const std::string* heartbeat) {
  // Zero stops only the beats: the links' timers then run at `kHeartbeatInterval`, as they also
  // look for silence.
  if (!heartbeat) return std::chrono::milliseconds(0);
  const auto comma = heartbeat->find(',');
  if (comma == std::string::npos) return std::chrono::milliseconds(0);
  long long wish = 0;
  try {
    // `stoll` throws on text that is no number and on one too large, both caught below. Trailing
    // text is ignored, so "0,4000x" reads as 4000.
    wish = std::stoll(heartbeat->substr(comma + 1));
  } catch (const std::exception&) {
    return std::chrono::milliseconds(0);
  }
  if (wish <= 0) return std::chrono::milliseconds(0);
  // Beating at half the wish leaves room for a late one: "0,4000" gives 2000 ms before the upper
  // bound is applied, and "0,50" gives 25, raised to 100. `kHeartbeatInterval` must not be below
  // `kShortestBeat`, as `std::clamp` requires.
  return std::clamp(std::chrono::milliseconds(wish / 2), kShortestBeat, kHeartbeatInterval);
}

/// One long-polling body frame: type and length as 32-bit big-endian, then the bytes.
void PutFrame(std::string& body, std::int32_t type, std::string_view payload) {
  // For type 1 and the payload "abc" the body grows by 00 00 00 01, 00 00 00 03, then the three
  // bytes: eight bytes more than the payload.
  for (std::uint32_t value :
       {static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(payload.size())}) {
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((value >> shift) & 0xFF);
  }
  body.append(payload);
}

// Reads what `PutFrame` writes: 00 00 01 02 gives 258. It checks no bounds, so the caller makes
// sure that four bytes follow `at`.
std::uint32_t GetUint32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast to unsigned char matters: a negative char, such as 0xFF where char is signed, would
  // set all the higher bits.
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Has at most one read and one write under way, as a Beast stream allows. `_writing` guards the
// write side, and each completion handler starts the next operation. The handlers hold a shared
// pointer to the link, so it outlives its removal from the node.
class WebSocketLink final : public Link {
 public:
  WebSocketLink(tcp::socket socket, MessagingNode& node)
      : Link(node), _ws(std::move(socket)), _beat(node.Io()), _linger(node.Io()) {}

  // Takes the upgrade request already read from the socket. The link must be owned by a shared
  // pointer and admitted to the node before this.
  void Run(http::request<http::string_body> request) {
    websocket::permessage_deflate deflate;
    deflate.server_enable = true;
    _ws.set_option(deflate);
    // A larger message makes the read fail, and a failed read ends the link.
    _ws.read_message_max(limits::kMessageBytes);
    // The subprotocol is echoed only to a client that offered it, since a WebSocket client fails a
    // handshake that names one it did not ask for. An absent header reads as empty text.
    const bool asksStomp =
        std::string(request[http::field::sec_websocket_protocol]).find(kSubProtocol) !=
        std::string::npos;
    _ws.set_option(websocket::stream_base::decorator([asksStomp](websocket::response_type& res) {
      res.set(http::field::server, "tarnwick-backend");
      res.set(http::field::connection, "Upgrade");
      if (asksStomp) res.set(http::field::sec_websocket_protocol, kSubProtocol);
    }));
    // A failed handshake goes through `Closed` too, which gives back the place the link took in
    // the node when it was admitted.
    _ws.async_accept(request, [self = Self()](beast::error_code error) {
      if (error) {
        self->Closed();
        return;
      }
      // Until here `Send` drops what it is given. No message is lost by that, as a link receives
      // messages only after a SUBSCRIBE, which has to be read first.
      self->_open = true;
      self->_lastHeard = Clock::now();
      self->Read();
      self->Beat();
    });
  }

  void Send(std::string bytes) override {
    if (!_open) return;
    // A write under way picks up the new frame when it completes, so one is started only when the
    // link is idle.
    if (QueueOrClose(std::move(bytes)) && !_writing) WriteNext();
  }

  void Close(bool abrupt) override {
    if (abrupt) {
      // Also while the handshake is under way: a link cut for its player's newer ones ends now.
      if (_closedReported) return;
      // Cleared before the socket is closed, so that a handler still to run starts no further
      // read, write or beat.
      _open = false;
      beast::error_code ignored;
      // The pending read and write then complete with errors and call `Closed` again, which does
      // nothing the second time.
      beast::get_lowest_layer(_ws).shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(_ws).close(ignored);
      Closed();
      return;
    }
    if (!_open) return;
    // An orderly close first lets the outbox drain: `WriteNext` sends the close frame once nothing
    // is queued, which is how an ERROR or RECEIPT still gets out before it.
    _closeAfterWrites = true;
    if (!_writing) WriteNext();
  }

  void CloseAfterDisconnect() override {
    // The client closes the WebSocket once its DISCONNECT is confirmed. A close from both ends at
    // once can cut the client's close frame short, which it reports as a broken handshake.
    _linger.expires_after(kDisconnectLinger);
    // If the client closes first, `Closed` cancels the timer and the wait ends with an error, so
    // the node's own close is skipped.
    _linger.async_wait([self = Self()](beast::error_code error) {
      if (!error) self->Close(false);
    });
  }

 private:
  // True from construction, handshake included, until the end is reported, whereas `_open` covers
  // only the time in which frames can move.
  bool IsOpen() const override { return !_closedReported; }
  // The verb that `Overflow` puts in its warning: a link that "reads nothing of the ... bytes".
  const char* Neglect() const override { return "reads"; }

  std::shared_ptr<WebSocketLink> Self() {
    return std::static_pointer_cast<WebSocketLink>(shared_from_this());
  }

  void Read() {
    _ws.async_read(_buffer, [self = Self()](beast::error_code error, std::size_t) {
      if (error) {
        self->Closed();
        return;
      }
      self->_lastHeard = Clock::now();
      // Answers go out as the kind of message, text or binary, that the client sent last.
      self->_text = self->_ws.got_text();
      // Copied out before the buffer is consumed, because `OnFrame` works on a view of these
      // bytes.
      const std::string bytes = beast::buffers_to_string(self->_buffer.data());
      self->_buffer.consume(self->_buffer.size());
      // A link keeps a small buffer between messages, whatever the largest it was sent.
      if (self->_buffer.capacity() > kKeptReadBufferBytes) self->_buffer.shrink_to_fit();
      self->_node.OnFrame(self, bytes);
      // The next read starts only after the frame is handled, so a client's frames take effect in
      // the order it sent them. An abrupt close meanwhile ends the chain here.
      if (self->_open) self->Read();
    });
  }

  void WriteNext() {
    if (!_open) return;
    if (!HasQueued()) {
      if (_closeAfterWrites) {
        // Stays set for good: neither a later `Send` nor a second `Close` may start another
        // operation during the closing handshake.
        _writing = true;
        _ws.async_close(static_cast<websocket::close_code>(CloseStatus),
                        [self = Self()](beast::error_code) { self->Closed(); });
      }
      return;
    }
    _writing = true;
    // Kept in a member because the asynchronous write refers to these bytes without copying them.
    // They leave the outbox but count as held until the write completes.
    _inFlight = TakeFirst();
    _ws.text(_text);
    _ws.async_write(asio::buffer(_inFlight), [self = Self()](beast::error_code error, std::size_t) {
      self->_writing = false;
      self->Release(self->_inFlight.size());
      // Assigning a new string gives the memory back, where clearing might keep the capacity of a
      // large frame on an idle link.
      self->_inFlight = std::string();
      if (error) {
        self->Closed();
        return;
      }
      self->WriteNext();
    });
  }

  // Re-arms itself for as long as the link is open. The interval is read anew on each turn, so one
  // agreed in a CONNECT applies from the next turn on.
  void Beat() {
    _beat.expires_after(BeatInterval.count() > 0 ? BeatInterval : kHeartbeatInterval);
    _beat.async_wait([self = Self()](beast::error_code error) {
      if (error || !self->_open) return;
      // Checked once a turn, so a dead link is noticed up to one interval after the limit.
      if (Clock::now() - self->_lastHeard > kSilenceLimit) {
        spdlog::debug("backend: messaging link silent, closed");
        // Abrupt, as a peer that went silent would not answer a close frame either.
        self->Close(true);
        return;
      }
      if (self->Connected && self->BeatInterval.count() > 0 && !self->_node.HeartbeatsMuted()) {
        // A lone line feed is STOMP's heart-beat.
        self->Send("\n");
      }
      self->Beat();
    });
  }

  // Failed handshakes, reads and writes, the closing handshake and an abrupt close all end here,
  // some of them for the same link; `_closedReported` lets just the first tell the node.
  void Closed() {
    _open = false;
    if (_closedReported) return;
    _closedReported = true;
    // A pending wait holds a reference to the link; cancelling lets it go now instead of when the
    // timer would run out.
    _beat.cancel();
    _linger.cancel();
    _node.OnLinkClosed(shared_from_this());
  }

  websocket::stream<tcp::socket> _ws;
  beast::flat_buffer _buffer;
  asio::steady_timer _beat;
  asio::steady_timer _linger;
  std::string _inFlight;  // the frame being written; held until it is
  Clock::time_point _lastHeard = Clock::now();
  // Set once the handshake is accepted, cleared on any end.
  bool _open = false;
  bool _writing = false;
  bool _closeAfterWrites = false;
  bool _closedReported = false;
  bool _text = true;
};

/// The long-polling side of one socket session: frames wait in an outbox for the next poll.
class PollingLink final : public Link {
 public:
  explicit PollingLink(MessagingNode& node) : Link(node), _hold(node.Io()), _beat(node.Io()) {}

  // With a poll held open the frame goes out at once as that poll's answer; otherwise it waits for
  // the next poll together with whatever else is sent until then.
  void Send(std::string bytes) override {
    if (_closed) return;
    if (QueueOrClose(std::move(bytes)) && _held) Answer();
  }

  void Close(bool abrupt) override {
    if (_closed) return;
    if (!abrupt) {
      // The client reads the close with the frames before it.
      _closing = true;
      if (_held) Answer();
      return;
    }
    _closed = true;
    _hold.cancel();
    _beat.cancel();
    if (_held) {
      // Moved out before the call, here and in `Poll` and `Answer`, so that a reply leading back
      // into this link does not find the same poll still held.
      auto reply = std::move(_held);
      _held = nullptr;
      reply(ApiResponse::Empty(-1));
    }
    _node.OnLinkClosed(shared_from_this());
  }

  void Poll(std::int64_t rid, std::function<void(ApiResponse)> reply) {
    _lastHeard = Clock::now();
    // A repeated request id means the client missed the answer: if 7 was answered and 7 comes
    // again, it gets the same bytes, and frames queued since then wait for 8.
    if (rid == _lastRid && _lastBody) {
      reply(Body(*_lastBody));
      return;
    }
    if (_held) {
      // The client has given up on the poll it held open.
      auto stale = std::move(_held);
      _held = nullptr;
      stale(ApiResponse::Empty(-1));
    }
    _held = std::move(reply);
    _heldRid = rid;
    // `_lastAnswer` starts at the clock's epoch, so a fresh link's first poll ordinarily counts as
    // a new transport's.
    const bool newTransport = Clock::now() - _lastAnswer > kPollGap;
    // Answering at once may mean an empty body; only a connected client with nothing waiting is
    // held.
    if (newTransport || !Connected || HasQueued() || _closing) {
      Answer();
      return;
    }
    _hold.expires_after(std::chrono::milliseconds(kPollHoldMs));
    _hold.async_wait([self = Self(), rid](beast::error_code error) {
      // A timer that has already expired can no longer be cancelled, and its handler may run after
      // a newer poll has taken the place; comparing the ids keeps it from answering that one
      // early.
      if (!error && self->_held && self->_heldRid == rid) self->Answer();
    });
  }

  // A POST counts as a sign of life like a poll does, so a client that only sends is not taken for
  // silent.
  void Heard() { _lastHeard = Clock::now(); }

  // Apart from the constructor because `Self` works only once a shared pointer owns the link. A
  // held poll is not heard from until it is answered, so `kPollHoldMs` has to stay below
  // `kSilenceLimit`.
  void StartBeats() {
    _beat.expires_after(BeatInterval.count() > 0 ? BeatInterval : kHeartbeatInterval);
    _beat.async_wait([self = Self()](beast::error_code error) {
      if (error || self->_closed) return;
      if (Clock::now() - self->_lastHeard > kSilenceLimit) {
        self->Close(true);
        return;
      }
      if (self->Connected && self->BeatInterval.count() > 0 && !self->_node.HeartbeatsMuted()) {
        self->Send("\n");
      }
      self->StartBeats();
    });
  }

 private:
  bool IsOpen() const override { return !_closed; }
  const char* Neglect() const override { return "polls"; }

  std::shared_ptr<PollingLink> Self() {
    return std::static_pointer_cast<PollingLink>(shared_from_this());
  }

  static ApiResponse Body(const std::string& body) {
    ApiResponse response = ApiResponse::Text(body);
    response.ContentType = "application/octet-stream";
    return response;
  }

  // Needs a held poll: calling an empty `_held` would throw, so each caller checks for one or has
  // just set it.
  void Answer() {
    _hold.cancel();
    std::string body;
    std::size_t taken = 0;
    for (const auto& frame : TakeQueued()) {
      PutFrame(body, 1, frame);
      // Counts the bare frames without the eight-byte headers, since that is what `QueueOrClose`
      // added to the held bytes.
      taken += frame.size();
    }
    bool closed = false;
    if (_closing) {
      // The close is a frame of type 0 with the status as decimal text, placed after the waiting
      // messages so that the client handles those first.
      PutFrame(body, 0, std::to_string(CloseStatus));
      _closing = false;
      closed = true;
      // The link stays in the node and is reset for use by the client's next transport, which has
      // to CONNECT and SUBSCRIBE again.
      Connected = false;
      SubscriptionId.clear();
      CloseStatus = 1000;
    }
    // A client does not count the poll that brought the close, so its next transport polls with
    // the same rid: that poll begins anew instead of getting the close again.
    _lastRid = closed ? -1 : _heldRid;
    // The answer is kept until the next poll, in case the client did not get it: it counts as
    // held in place of the frames it carries.
    Release(taken + (_lastBody ? _lastBody->size() : 0));
    _lastBody = closed ? std::nullopt : std::optional<std::string>(body);
    // One waiting frame of 100 bytes releases 100 and holds 108, the header included. This may
    // exceed a bound and cut the link, but the cut is only posted, so the reply below still goes
    // out.
    if (_lastBody) Hold(_lastBody->size());
    _lastAnswer = Clock::now();
    auto reply = std::move(_held);
    _held = nullptr;
    reply(Body(body));
  }

  asio::steady_timer _hold;
  asio::steady_timer _beat;
  // The reply to the poll held open, empty when there is none. It hides the base class's `_held`,
  // which is a count of bytes.
  std::function<void(ApiResponse)> _held;
  std::int64_t _heldRid = -1;
  std::int64_t _lastRid = -1;
  // Empty after an answer that carried a close, so that one is never repeated.
  std::optional<std::string> _lastBody;
  Clock::time_point _lastAnswer{};
  Clock::time_point _lastHeard = Clock::now();
  bool _closing = false;
  bool _closed = false;
};

}  // namespace

// Returns whether the frame was queued and the link still stands; on false the callers must not
// start sending.
bool Link::QueueOrClose(std::string bytes) {
  if (!Accepting()) return false;
  // Checked before queueing: a link may hold exactly 8,388,608 bytes, and one byte more cuts it.
  if (_held + bytes.size() > limits::kOutboxBytesPerLink) {
    Overflow("its link's", _node.FirstLinkOverflow());
    return false;
  }
  // Read before the move, after which the string's size is unspecified.
  const std::size_t size = bytes.size();
  _outbox.push_back(std::move(bytes));
  _queuedBytes += size;
  Hold(size);  // may cut this link, for its player's or the node's bound
  return !_overflowed;
}

// The outbox must not be empty. The bytes leave `_queuedBytes` but not `_held`; the caller
// releases them once they are written.
std::string Link::TakeFirst() {
  std::string first = std::move(_outbox.front());
  _outbox.pop_front();
  _queuedBytes -= first.size();
  return first;
}

// Like `TakeFirst`, leaves the bytes counted as held until the caller releases them.
std::deque<std::string> Link::TakeQueued() {
  _queuedBytes = 0;
  return std::exchange(_outbox, {});
}

// Keeps the link's own count and the node's in step. Adding comes first, because the node compares
// links by `Held` when it looks for one to cut.
void Link::Hold(std::size_t bytes) {
  _held += bytes;
  if (!_detached) _node.OnHeld(*this, bytes);
}

// Must be given no more than was held, as the unsigned counts would wrap below zero.
void Link::Release(std::size_t bytes) {
  _held -= bytes;
  if (!_detached) _node.OnReleased(*this, bytes);
}

void Link::Overflow(const char* bound, bool tell) {
  if (_overflowed) return;
  _overflowed = true;
  // Taken before the outbox is emptied, for the warning.
  const std::size_t waiting = _held;
  _outbox.clear();
  // Only queued bytes are given back now. A frame being written or a kept polling answer still
  // occupies memory and stays counted until it is released or the link detaches.
  Release(std::exchange(_queuedBytes, 0));
  if (tell) {
    spdlog::warn(
        "backend: a messaging link {} nothing of the {} bytes sent to it, past {} bound; "
        "cut",
        Neglect(), waiting, bound);
  } else {
    spdlog::debug("backend: a messaging link past {} bound, cut", bound);
  }
  // Posted, not called: this runs inside `Send` and inside loops over the node's `_links`, and an
  // abrupt close removes the link from that set, which would invalidate the iterator.
  asio::post(_node.Io(), [self = shared_from_this()] { self->Close(true); });
}

// Hands the node everything still held and stops reporting. A write handler that runs later then
// lowers only the link's own count, so nothing is subtracted from the node twice.
void Link::Detach() {
  if (_detached) return;
  _node.OnReleased(*this, _held);
  _detached = true;
}

struct MessagingNode::PollingState {
  std::shared_ptr<PollingLink> Link;
};

// `_instance` begins each ack and message id, so that an acknowledgement from another run of the
// node does not match a message that happens to bear the same number.
MessagingNode::MessagingNode(asio::io_context& io)
    : _io(io), _instance(RandomToken().substr(0, 8)) {}

MessagingNode::~MessagingNode() = default;

// Keeps a pointer, so the database must outlive the node.
void MessagingNode::UseDatabase(Database& database) {
  _db = &database;
  _db->Exec(
      "CREATE TABLE IF NOT EXISTS messaging_queue (seq INTEGER PRIMARY KEY, user_id INTEGER NOT "
      "NULL, ack_id TEXT NOT NULL, message_id TEXT NOT NULL, type TEXT NOT NULL, body TEXT NOT "
      "NULL);"
      "CREATE TABLE IF NOT EXISTS messaging_credentials (digest TEXT PRIMARY KEY, kind TEXT NOT "
      "NULL, user_id INTEGER NOT NULL);");
  // Taken up under the same bounds as when they were queued: a store from before them (or from
  // larger ones) comes back as much as they keep, the rest deleted.
  for (const auto& row : _db->Query("SELECT seq, user_id, ack_id, message_id, type, body FROM "
                                    "messaging_queue ORDER BY seq")) {
    Pending message{static_cast<std::uint64_t>(AsInt(row[0])), AsText(row[2]), AsText(row[3]),
                    AsText(row[4]), AsText(row[5])};
    // New messages are numbered after the stored ones; reusing a number would break the table's
    // primary key and the oldest-first order.
    _sequence = std::max(_sequence, message.Sequence);
    // `false` skips the insert, but rows trimmed for a bound are still deleted from the table.
    Keep(AsInt(row[1]), std::move(message), false);
  }
  for (const auto& row :
       _db->Query("SELECT digest, kind, user_id FROM messaging_credentials ORDER BY rowid")) {
    // Already stored: writing each again would make the start grow with every player's rows.
    KeepCredential(AsText(row[0]), AsText(row[1]) == "session" ? "session" : "access",
                   AsInt(row[2]), false);
  }
}

// Takes the digest, never the token itself, so neither the maps nor the table hold anything a
// client could present.
void MessagingNode::KeepCredential(const std::string& digest, const char* kind, std::int64_t userId,
                                   bool store) {
  const bool session = std::string_view(kind) == "session";
  auto& map = session ? _sockets : _accessTokens;
  if (!map.emplace(digest, userId).second) return;  // taken up again from the database
  if (_db && store) {
    _db->Run("INSERT OR IGNORE INTO messaging_credentials (digest, kind, user_id) VALUES (?, ?, ?)",
             {digest, std::string(kind), userId});
  }
  auto& order = _credentialOrder[{userId, kind}];
  order.push_back(digest);
  // The seventeenth credential of a kind removes the first. A WebSocket already open under a
  // removed session goes on; a polling client gets 401 at its next request.
  while (order.size() > limits::kNodeCredentialsPerUser) {
    const std::string oldest = std::move(order.front());
    order.pop_front();
    map.erase(oldest);
    // The mark of a cut session goes with the session, which keeps that set bounded as well.
    if (session) _cutPolling.erase(oldest);
    if (_db) _db->Run("DELETE FROM messaging_credentials WHERE digest = ?", {oldest});
  }
}

std::string MessagingNode::IssueAccessToken(std::int64_t userId) {
  std::string token = RandomToken();
  KeepCredential(Digest(token), "access", userId);
  return token;
}

// The access token is not used up: each call with it makes another socket session. An unknown
// token gives an empty string.
std::string MessagingNode::Authorize(const std::string& accessToken) {
  auto found = _accessTokens.find(Digest(accessToken));
  if (found == _accessTokens.end()) return {};
  std::string session = RandomToken().substr(0, 32);
  KeepCredential(Digest(session), "session", found->second);
  return session;
}

bool MessagingNode::Prolong(const std::string& socketSession) {
  if (_sockets.count(Digest(socketSession)) == 0) return false;
  // Lifts the mark of a cut, after which the session may open a new polling link.
  _cutPolling.erase(Digest(socketSession));
  return true;
}

// Zero stands for no user here, and `CutLargest` takes it for the whole node, so no player may
// have the id 0.
std::int64_t MessagingNode::UserOfSession(const std::string& socketSession) const {
  auto found = _sockets.find(Digest(socketSession));
  return found == _sockets.end() ? 0 : found->second;
}

Json MessagingNode::TransportsOffer() {
  const Json stomp =
      Json::array({Json{{"type", "stomp"}, {"version", "1.2"}, {"qualifiedName", kSubProtocol}}});
  return Json::array(
      {Json{{"type", "websocket"}, {"subProtocols", stomp}, {"parameters", Json::object()}},
       Json{{"type", "long-polling"},
            {"subProtocols", stomp},
            {"parameters", Json{{"getPollingTimeoutMs", kPollingTimeoutMs}}}}});
}

// Compares the path alone; one with its query string still attached would not match.
bool MessagingNode::IsNodeRequest(const std::string& path) {
  return path == kNodePath || path == std::string(kNodePath) + "/";
}

// Takes over the socket, whether the upgrade succeeds or is refused.
void MessagingNode::AcceptWebSocket(tcp::socket socket, http::request<http::string_body> request) {
  const std::string target(request.target());
  const auto question = target.find('?');
  const auto query = question == std::string::npos ? std::multimap<std::string, std::string>{}
                                                   : ParseQuery(target.substr(question + 1));
  auto session = query.find("socket_session");
  const std::int64_t userId = session == query.end() ? 0 : UserOfSession(session->second);
  // Room is checked last, so that the warning about a full node comes only from a request that
  // would otherwise be accepted.
  if (userId != 0 && !_upgradesRefused && HasRoomForLink()) {
    auto link = std::make_shared<WebSocketLink>(std::move(socket), *this);
    // Set before `Admit`, which counts the player's links by `UserId`, as does the accounting of
    // held bytes.
    link->UserId = userId;
    link->SocketSession = session->second;
    Admit(link);
    link->Run(std::move(request));
    return;
  }
  {
    // No session (or no WebSockets at all, or no room for one more), no upgrade: the client falls
    // back, authorises anew or tries again later.
    const auto status = _upgradesRefused ? http::status::not_found
                        : userId == 0    ? http::status::unauthorized
                                         : http::status::service_unavailable;
    // The message and the socket are shared with the handler, because both must live until the
    // asynchronous write has finished.
    auto refusal = std::make_shared<http::response<http::string_body>>(status, request.version());
    refusal->set(http::field::content_type, "application/json");
    refusal->body() = _upgradesRefused ? R"({"code":404,"message":"No WebSockets here"})"
                      : userId == 0    ? R"({"code":401,"message":"Unknown socket session"})"
                                       : R"({"code":503,"message":"Too many connections"})";
    refusal->keep_alive(false);
    refusal->prepare_payload();
    auto owned = std::make_shared<tcp::socket>(std::move(socket));
    http::async_write(*owned, *refusal, [owned, refusal](beast::error_code, std::size_t) {
      beast::error_code ignored;
      owned->shutdown(tcp::socket::shutdown_both, ignored);
      owned->close(ignored);
    });
  }
}

// Asked before `Admit`, so on a full node a player's new link is refused even where it would have
// replaced that player's oldest. The warning comes once in the node's lifetime.
bool MessagingNode::HasRoomForLink() {
  if (_links.size() < limits::kMessagingLinks) return true;
  if (!std::exchange(_linkCountTold, true)) {
    spdlog::warn("backend: the messaging node holds {} links; new ones are refused",
                 limits::kMessagingLinks);
  }
  return false;
}

// With eight links open, a ninth ends the one with the lowest `Opened`, and the player stays at
// eight.
void MessagingNode::Admit(const std::shared_ptr<Link>& link) {
  std::size_t held = 0;
  std::shared_ptr<Link> oldest;
  for (const auto& other : _links) {
    if (other->UserId != link->UserId) continue;
    ++held;
    if (!oldest || other->Opened < oldest->Opened) oldest = other;
  }
  // The newest link is the one the client uses; the oldest has long been left.
  if (held >= limits::kMessagingLinksPerUser) {
    spdlog::debug("backend: a player opened more than {} messaging links; the oldest is cut",
                  limits::kMessagingLinksPerUser);
    // The close removes the link from `_links` at once, so it waits until the loop above is done.
    oldest->Close(true);
  }
  // A counter rather than a time, so two links never tie for the oldest.
  link->Opened = ++_linksOpened;
  _links.insert(link);
}

// Serves a session's polls (GET) and sends (POST) through one link, created by whichever comes
// first.
void MessagingNode::HandlePolling(const ApiRequest& request,
                                  std::function<void(ApiResponse)> reply) {
  const std::string* session = request.QueryValue("socket_session");
  const std::int64_t userId = session ? UserOfSession(*session) : 0;
  if (userId == 0) {
    reply(ApiResponse::FromJson(Json{{"code", 401}, {"message", "Unknown socket session"}}, 401));
    return;
  }
  if (_cutPolling.count(Digest(*session)) > 0) {
    // The old transport's next poll or send would otherwise find a fresh link and go on polling
    // a STOMP session that is gone, every answer counting as a heart-beat.
    reply(ApiResponse::Empty(-1));
    return;
  }
  auto found = _polling.find(*session);
  if (found == _polling.end()) {
    if (!HasRoomForLink()) {
      reply(ApiResponse::FromJson(Json{{"code", 503}, {"message", "Too many connections"}}, 503));
      return;
    }
    auto state = std::make_shared<PollingState>();
    state->Link = std::make_shared<PollingLink>(*this);
    state->Link->UserId = userId;
    state->Link->SocketSession = *session;
    found = _polling.emplace(*session, state).first;
    Admit(state->Link);
    state->Link->StartBeats();
  }
  // A copy, as the map's entry may be erased while the request is still being handled.
  std::shared_ptr<PollingLink> link = found->second->Link;
  if (request.Method == "GET") {
    const std::string* rid = request.QueryValue("rid");
    link->Poll(rid ? ParseInt(*rid, "rid") : 0, std::move(reply));
    return;
  }
  if (request.Method != "POST") {
    reply(ApiResponse::FromJson(Json{{"code", 405}, {"message", "Method not allowed"}}, 405));
    return;
  }
  link->Heard();
  // The frames, checked whole before any is taken: a body of more than a client sends is refused
  // rather than worked through.
  const std::string_view body = request.Body;
  std::vector<std::string_view> frames;
  // `at` never passes the end, so the subtraction cannot wrap. In a body of 20 bytes, a first
  // frame of length 4 ends at 12, and the eight bytes left can only be the header of an empty
  // frame.
  for (std::size_t at = 0; body.size() - at >= 8;) {
    const std::uint32_t type = GetUint32(body, at);
    const std::uint32_t length = GetUint32(body, at + 4);
    at += 8;
    if (length > body.size() - at) break;  // a cut last frame is dropped, as the client does
    // Frames of other types are stepped over by their length and not counted.
    if (type == 1) {
      if (frames.size() == limits::kPollingFramesPerPost || length > limits::kMessageBytes) {
        reply(ApiResponse::FromJson(
            Json{{"code", 413},
                 {"message", "At most " + std::to_string(limits::kPollingFramesPerPost) +
                                 " frames of " + std::to_string(limits::kMessageBytes) +
                                 " bytes a request"}},
            413));
        return;
      }
      // A view into the request's body, valid because the frames are handled before this function
      // returns.
      frames.push_back(body.substr(at, length));
    }
    at += length;
  }
  for (const std::string_view frame : frames) {
    if (!link->Accepting()) break;  // cut meanwhile: the rest would go nowhere
    OnFrame(link, frame);
  }
  reply(ApiResponse::Empty(200));
}

// The one way in for both transports. Where the bytes hold no frame nothing is done, as the link
// has already noted that it heard from the client.
void MessagingNode::OnFrame(const std::shared_ptr<Link>& link, std::string_view bytes) {
  std::optional<StompFrame> frame;
  try {
    frame = ReadStompFrame(bytes);
  } catch (const StompFormatError& error) {
    Fail(link, error.what());
    return;
  }
  if (frame) HandleStomp(link, *frame);
}

// The ERROR is queued before the orderly close so that it goes out first. On a polling link with a
// poll held, it takes that poll and the close waits for the next.
void MessagingNode::Fail(const std::shared_ptr<Link>& link, const std::string& message) {
  StompFrame error;
  error.Command = "ERROR";
  error.With("message", message).With("content-type", "text/plain");
  error.Body = message;
  link->Send(WriteStompFrame(error));
  link->Connected = false;
  link->SubscriptionId.clear();
  link->Close(false);
}

void MessagingNode::HandleStomp(const std::shared_ptr<Link>& link, const StompFrame& frame) {
  // Answers only frames that ask for a receipt.
  auto receipt = [&link, &frame] {
    if (const std::string* id = frame.Header("receipt")) {
      StompFrame answer;
      answer.Command = "RECEIPT";
      answer.With("receipt-id", *id);
      link->Send(WriteStompFrame(answer));
    }
  };
  if (frame.Command == "CONNECT" || frame.Command == "STOMP") {
    link->Connected = true;
    link->SubscriptionId.clear();
    // A CONNECT starts a new STOMP session even on a link already in use, so the whole queue may
    // be sent again.
    link->DeliveredThrough = 0;
    link->BeatInterval = BeatIntervalFor(frame.Header("heart-beat"));
    StompFrame connected;
    connected.Command = "CONNECTED";
    connected.With("version", "1.2")
        .With("session", "s-" + link->SocketSession.substr(0, 8))
        .With("heart-beat", std::to_string(link->BeatInterval.count()) + "," +
                                std::to_string(kClientBeatWish.count()))
        .With("server", "tarnwick-backend/1");
    link->Send(WriteStompFrame(connected));
    return;
  }
  if (!link->Connected) {
    Fail(link, "Not connected");
    return;
  }
  if (frame.Command == "SUBSCRIBE") {
    const std::string* id = frame.Header("id");
    if (!id || id->empty()) {
      Fail(link, "SUBSCRIBE without an id");
      return;
    }
    // A link has one subscription: a second SUBSCRIBE replaces the first.
    link->SubscriptionId = *id;
    const std::string* ack = frame.Header("ack");
    link->AckMode = ack ? *ack : "auto";
    // The receipt goes ahead of the messages, so the client knows its subscription stands before
    // the first arrives.
    receipt();
    // Whatever is still unacknowledged goes out again, under its ack id, once a STOMP session: a
    // second subscription on it gets only what it has not been sent. What goes out is bounded by
    // the queue's bounds, and stops once the link is cut.
    auto found = _queues.find(link->UserId);
    if (found == _queues.end()) return;
    for (const Pending& message : found->second.Waiting) {
      if (!link->Accepting()) break;
      // With messages 10 to 15 waiting and `DeliveredThrough` at 12, only 13, 14 and 15 are sent.
      if (message.Sequence > link->DeliveredThrough) Deliver(link, message);
    }
    return;
  }
  if (frame.Command == "SEND") {
    // What a client sends is kept for the test hooks alone; otherwise it is only confirmed.
    if (!_keepingSent) {
      receipt();
      return;
    }
    auto& queue = _queues[link->UserId];
    const std::string* id = frame.Header("message-id");
    // A repeated message id is confirmed but not kept twice. A frame without an id is kept each
    // time.
    if (!id || queue.SentIds.insert(*id).second) {
      Json headers = Json::object();
      std::size_t size = frame.Body.size();
      for (const auto& [key, value] : frame.Headers) {
        headers[key] = value;
        size += key.size() + value.size();
      }
      queue.Sent.push_back(
          {Json{{"headers", headers}, {"body", frame.Body}}, size, id ? *id : std::string()});
      queue.SentBytes += size;
      while (queue.Sent.size() > limits::kKeptSendsPerUser ||
             queue.SentBytes > limits::kKeptSendBytesPerUser) {
        queue.SentBytes -= queue.Sent.front().Bytes;
        // Once its entry is dropped, the same id counts as new again.
        queue.SentIds.erase(queue.Sent.front().Id);
        queue.Sent.pop_front();
      }
    }
    receipt();
    return;
  }
  if (frame.Command == "ACK") {
    if (const std::string* id = frame.Header("id")) {
      // In "client" mode an acknowledgement is cumulative; in any other it covers the one message.
      Acknowledge(link->UserId, *id, link->AckMode == "client");
    }
    receipt();
    return;
  }
  if (frame.Command == "NACK") {
    receipt();  // the message stays queued and comes again with the next subscription
    return;
  }
  if (frame.Command == "UNSUBSCRIBE") {
    // Messages published from now on only wait in the queue, until the next SUBSCRIBE.
    link->SubscriptionId.clear();
    receipt();
    return;
  }
  if (frame.Command == "DISCONNECT") {
    receipt();
    link->Connected = false;
    link->SubscriptionId.clear();
    link->CloseAfterDisconnect();
    return;
  }
  // Shortened so that the error does not echo a command of any length back to the client.
  Fail(link, "Unknown command " + frame.Command.substr(0, 32));
}

// The link must have a subscription, whose id the frame carries.
void MessagingNode::Deliver(const std::shared_ptr<Link>& link, const Pending& message) {
  if (!link->Accepting()) return;
  link->DeliveredThrough = std::max(link->DeliveredThrough, message.Sequence);
  StompFrame frame;
  frame.Command = "MESSAGE";
  frame.With("destination", kDestination)
      .With("subscription", link->SubscriptionId)
      .With("message-id", message.MessageId);
  // Without this header an "auto" subscriber has nothing to acknowledge.
  if (link->AckMode != "auto") frame.With("ack", message.AckId);
  frame.With("message-type", message.Type)
      .With("explicit-confirmation", "false")
      .With("content-type", "application/json")
      .With("content-length", std::to_string(message.Body.size()));
  frame.Body = message.Body;
  link->Send(WriteStompFrame(frame));
}

// Looks in the player's queue, not the link's deliveries, so a message received on an old link can
// be acknowledged on a new one. With 5, 6 and 7 waiting, an acknowledgement of 6 removes 5 and 6
// when cumulative, else just 6.
void MessagingNode::Acknowledge(std::int64_t userId, const std::string& ackId, bool cumulative) {
  if (_acknowledgementsIgnored) return;
  auto& waiting = _queues[userId].Waiting;
  auto found = std::find_if(waiting.begin(), waiting.end(),
                            [&](const Pending& message) { return message.AckId == ackId; });
  // An unknown id is ignored, as is one acknowledged before or already dropped for a bound.
  if (found == waiting.end()) return;
  // A cumulative acknowledgement covers every older message too.
  Forget(userId, cumulative ? waiting.begin() : found, found + 1);
}

// Removes a range from the table, the counts and the queue together. The iterators must belong to
// this user's `Waiting` and are invalid afterwards.
void MessagingNode::Forget(std::int64_t userId, std::deque<Pending>::iterator begin,
                           std::deque<Pending>::iterator end) {
  UserQueue& queue = _queues[userId];
  std::optional<Database::Transaction> transaction;
  // Groups several deletes into one commit; a single statement needs no transaction around it.
  if (_db && end - begin > 1) transaction.emplace(*_db);
  for (auto it = begin; it != end; ++it) {
    if (_db) {
      _db->Run("DELETE FROM messaging_queue WHERE seq = ?",
               {static_cast<std::int64_t>(it->Sequence)});
    }
    // Must be the same sum as in `Keep`, or the totals drift and may wrap below zero.
    const std::size_t size = it->Body.size() + it->Type.size() + kWaitingOverhead;
    queue.WaitingBytes -= size;
    _waitingBytesTotal -= size;
    _waitingOrder.erase(it->Sequence);
  }
  if (transaction) transaction->Commit();
  queue.Waiting.erase(begin, end);
}

// Messages must come in rising sequence, which keeps each queue sorted and lets both trimming
// loops take from the front.
void MessagingNode::Keep(std::int64_t userId, Pending message, bool store) {
  if (store && _db) {
    _db->Run(
        "INSERT INTO messaging_queue (seq, user_id, ack_id, message_id, type, body) VALUES (?, ?, "
        "?, ?, ?, ?)",
        {static_cast<std::int64_t>(message.Sequence), userId, message.AckId, message.MessageId,
         message.Type, message.Body});
  }
  UserQueue& queue = _queues[userId];
  // A body of 2000 bytes with a type of 20 counts as 2116.
  const std::size_t size = message.Body.size() + message.Type.size() + kWaitingOverhead;
  queue.WaitingBytes += size;
  _waitingBytesTotal += size;
  _waitingOrder.emplace(message.Sequence, userId);
  queue.Waiting.push_back(std::move(message));
  // Removes from the front until both bounds hold. A message that passed `Publish` is far smaller
  // than the byte bound, so it survives its own arrival here.
  while (queue.Waiting.size() > limits::kWaitingMessagesPerUser ||
         queue.WaitingBytes > limits::kWaitingBytesPerUser) {
    if (!std::exchange(queue.DropsTold, true)) {
      spdlog::warn(
          "backend: user {} leaves more than {} messages or {} bytes unacknowledged; the oldest "
          "are dropped",
          userId, limits::kWaitingMessagesPerUser, limits::kWaitingBytesPerUser);
    }
    Forget(userId, queue.Waiting.begin(), queue.Waiting.begin() + 1);
  }
  while (_waitingOrder.size() > limits::kWaitingMessages ||
         _waitingBytesTotal > limits::kWaitingBytes) {
    // A user's queue is in the order of its sequence, so the node's oldest is at its front.
    const std::int64_t oldestUser = _waitingOrder.begin()->second;
    if (!std::exchange(_queueTotalTold, true)) {
      spdlog::warn(
          "backend: more than {} messages or {} bytes wait unacknowledged; the oldest are dropped",
          limits::kWaitingMessages, limits::kWaitingBytes);
    }
    auto& oldest = _queues[oldestUser].Waiting;
    Forget(oldestUser, oldest.begin(), oldest.begin() + 1);
  }
}

void MessagingNode::Publish(std::int64_t userId, const std::string& messageType,
                            const std::string& body) {
  Pending message;
  // Used up even if the message is dropped below; gaps in the numbering do no harm, as only the
  // order counts.
  message.Sequence = ++_sequence;
  message.AckId = _instance + "-" + std::to_string(message.Sequence);
  message.MessageId = "m-" + _instance + "-" + std::to_string(message.Sequence);
  message.Type = messageType;
  // The client ignores a message without a body.
  message.Body = body.empty() ? "{}" : body;
  if (message.Body.size() + message.Type.size() > limits::kMessageBytes) {
    spdlog::warn("backend: a {} message of {} bytes for user {} is past {} bytes; dropped",
                 messageType.substr(0, 32), message.Body.size(), userId, limits::kMessageBytes);
    return;
  }
  bool automatic = false;
  // Iterating over the set itself relies on a link that overflows in `Deliver` being closed later
  // and not within this loop.
  for (const auto& link : _links) {
    if (link->UserId != userId || link->SubscriptionId.empty()) continue;
    Deliver(link, message);
    automatic = automatic || link->AckMode == "auto";
  }
  // One "auto" link among the player's is enough for the message to count as received. With no
  // subscribed link it is queued.
  if (automatic) return;
  Keep(userId, std::move(message), true);
}

// Oldest first, and an empty array for a user without a queue; the lookup creates none.
Json MessagingNode::SentBy(std::int64_t userId) const {
  auto found = _queues.find(userId);
  Json sent = Json::array();
  if (found != _queues.end()) {
    for (const auto& entry : found->second.Sent) sent.push_back(entry.Entry);
  }
  return sent;
}

std::size_t MessagingNode::PendingFor(std::int64_t userId) const {
  auto found = _queues.find(userId);
  return found == _queues.end() ? 0 : found->second.Waiting.size();
}

// Drops credentials alone: waiting messages stay, and so do open WebSockets, while polling clients
// get 401 at their next request.
void MessagingNode::Forget() {
  _accessTokens.clear();
  _sockets.clear();
  _credentialOrder.clear();
  if (_db) _db->Run("DELETE FROM messaging_credentials");
}

void MessagingNode::CutAll() {
  // A copy, because each abrupt close erases its link from `_links`; `Cut` copies for the same
  // reason.
  const auto links = _links;
  for (const auto& link : links) link->Close(true);
  _polling.clear();
}

// A polling session cut this way is also marked, and stays unusable until `Prolong` is called for
// it.
void MessagingNode::Cut(std::int64_t userId) {
  const auto links = _links;
  for (const auto& link : links) {
    if (link->UserId == userId) link->Close(true);
  }
}

void MessagingNode::CloseWith(int status, std::optional<std::int64_t> userId) {
  const auto links = _links;
  for (const auto& link : links) {
    if (userId && link->UserId != *userId) continue;
    // Set before the close, which reads it when the close frame is written, possibly much later.
    // Without a user id this applies to every link.
    link->CloseStatus = status;
    link->Close(false);
  }
}

// May cut the very link that reports, which is why `QueueOrClose` looks at `_overflowed`
// afterwards.
void MessagingNode::OnHeld(const Link& link, std::size_t bytes) {
  const std::size_t mine = _heldByUser[link.UserId] += bytes;
  _heldTotal += bytes;
  if (mine > limits::kOutboxBytesPerUser) {
    CutLargest(link.UserId, limits::kOutboxBytesPerUser, "its player's", _userBoundTold);
  }
  // The total is read again, as a cut for the player's bound may already have brought it down.
  if (_heldTotal > limits::kOutboxBytes) {
    CutLargest(0, limits::kOutboxBytes, "the node's", _totalBoundTold);
  }
}

void MessagingNode::OnReleased(const Link& link, std::size_t bytes) {
  _heldTotal -= bytes;
  auto found = _heldByUser.find(link.UserId);
  if (found == _heldByUser.end()) return;
  found->second -= bytes;
  // An entry at zero is removed, so the map holds only players with something waiting.
  if (found->second == 0) _heldByUser.erase(found);
}

// Zero as `userId` means all links of the node.
void MessagingNode::CutLargest(std::int64_t userId, std::size_t bound, const char* whose,
                               bool& told) {
  const auto held = [&] {
    if (userId == 0) return _heldTotal;
    auto found = _heldByUser.find(userId);
    return found == _heldByUser.end() ? std::size_t{0} : found->second;
  };
  // The link with the most waiting is the one whose client reads least: a dead connection, or
  // one that reads nothing at all.
  while (held() > bound) {
    Link* largest = nullptr;
    for (const auto& link : _links) {
      if (userId != 0 && link->UserId != userId) continue;
      // `Accepting` has to be false for a link already cut, or the same one would be picked again
      // without any progress.
      if (link->Accepting() && (!largest || link->Held() > largest->Held())) largest = link.get();
    }
    if (!largest) return;  // what is left is being written, and goes when it has been
    largest->Overflow(whose, !std::exchange(told, true));
  }
}

void MessagingNode::OnLinkClosed(const std::shared_ptr<Link>& link) {
  // First of all, so that bytes the link still held no longer weigh on its player or the node.
  link->Detach();
  _links.erase(link);
  for (auto it = _polling.begin(); it != _polling.end(); ++it) {
    if (it->second->Link == link) {
      // A session the user no longer holds can never poll again, and nothing would trim its
      // mark: only a known one is marked as cut.
      const std::string digest = Digest(it->first);
      if (_sockets.count(digest) > 0) _cutPolling.insert(digest);
      _polling.erase(it);
      // The erased iterator must not be advanced, and a link belongs to one session at most.
      break;
    }
  }
}

}  // namespace backend::messaging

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
constexpr std::size_t kMaxMessageBytes = 1 << 20;
/// What may wait on one link for a client that does not read: a few largest messages. A client
/// past it reads nothing of what it is sent, and is cut off rather than grow the node.
constexpr std::size_t kMaxOutboxBytes = 8 * kMaxMessageBytes;
/// How many unacknowledged messages a user keeps: far more than a reconnection ever finds
/// waiting. Past it the oldest go, so a client that never acknowledges (or a rival that sends
/// action after action to it) cannot grow the node or its database without end.
constexpr std::size_t kMaxWaitingPerUser = 1024;
/// How many access tokens, and how many socket sessions, a user keeps at once: more than any
/// client holds, as each reconnection takes a new pair and the older ones fall out of use.
constexpr std::size_t kMaxCredentialsPerUser = 16;
/// How often the node asks the client to beat.
constexpr std::chrono::milliseconds kClientBeatWish{10000};
constexpr std::chrono::milliseconds kShortestBeat{100};

/// Half of what the client wants to receive ("cx,cy": cy), within bounds; 0 when it wants none.
std::chrono::milliseconds BeatIntervalFor(const std::string* heartbeat) {
  if (!heartbeat) return std::chrono::milliseconds(0);
  const auto comma = heartbeat->find(',');
  if (comma == std::string::npos) return std::chrono::milliseconds(0);
  long long wish = 0;
  try {
    wish = std::stoll(heartbeat->substr(comma + 1));
  } catch (const std::exception&) {
    return std::chrono::milliseconds(0);
  }
  if (wish <= 0) return std::chrono::milliseconds(0);
  return std::clamp(std::chrono::milliseconds(wish / 2), kShortestBeat, kHeartbeatInterval);
}

/// One long-polling body frame: type and length as 32-bit big-endian, then the bytes.
void PutFrame(std::string& body, std::int32_t type, std::string_view payload) {
  for (std::uint32_t value :
       {static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(payload.size())}) {
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((value >> shift) & 0xFF);
  }
  body.append(payload);
}

std::uint32_t GetUint32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

class WebSocketLink final : public Link {
 public:
  WebSocketLink(tcp::socket socket, MessagingNode& node)
      : _ws(std::move(socket)), _beat(node.Io()), _linger(node.Io()), _node(node) {}

  void Run(http::request<http::string_body> request) {
    websocket::permessage_deflate deflate;
    deflate.server_enable = true;
    _ws.set_option(deflate);
    _ws.read_message_max(kMaxMessageBytes);
    const bool asksStomp =
        std::string(request[http::field::sec_websocket_protocol]).find(kSubProtocol) !=
        std::string::npos;
    _ws.set_option(websocket::stream_base::decorator([asksStomp](websocket::response_type& res) {
      res.set(http::field::server, "tarnwick-backend");
      res.set(http::field::connection, "Upgrade");
      if (asksStomp) res.set(http::field::sec_websocket_protocol, kSubProtocol);
    }));
    _ws.async_accept(request, [self = Self()](beast::error_code error) {
      if (error) {
        self->Closed();
        return;
      }
      self->_open = true;
      self->_lastHeard = Clock::now();
      self->Read();
      self->Beat();
    });
  }

  void Send(std::string bytes) override {
    if (!_open) return;
    if (QueueOrClose(std::move(bytes), "reads", _ws.get_executor()) && !_writing) WriteNext();
  }

  void Close(bool abrupt) override {
    if (!_open) return;
    if (abrupt) {
      _open = false;
      beast::error_code ignored;
      beast::get_lowest_layer(_ws).shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(_ws).close(ignored);
      Closed();
      return;
    }
    _closeAfterWrites = true;
    if (!_writing) WriteNext();
  }

  void CloseAfterDisconnect() override {
    // The client closes the WebSocket once its DISCONNECT is confirmed. A close from both ends at
    // once can cut the client's close frame short, which it reports as a broken handshake.
    _linger.expires_after(kDisconnectLinger);
    _linger.async_wait([self = Self()](beast::error_code error) {
      if (!error) self->Close(false);
    });
  }

 private:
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
      self->_text = self->_ws.got_text();
      const std::string bytes = beast::buffers_to_string(self->_buffer.data());
      self->_buffer.consume(self->_buffer.size());
      self->_node.OnFrame(self, bytes);
      if (self->_open) self->Read();
    });
  }

  void WriteNext() {
    if (!_open) return;
    const std::string* next = FirstQueued();
    if (!next) {
      if (_closeAfterWrites) {
        _writing = true;
        _ws.async_close(static_cast<websocket::close_code>(CloseStatus),
                        [self = Self()](beast::error_code) { self->Closed(); });
      }
      return;
    }
    _writing = true;
    _ws.text(_text);
    _ws.async_write(asio::buffer(*next), [self = Self()](beast::error_code error, std::size_t) {
      self->_writing = false;
      if (error) {
        self->Closed();
        return;
      }
      self->DropFirstQueued();
      self->WriteNext();
    });
  }

  void Beat() {
    _beat.expires_after(BeatInterval.count() > 0 ? BeatInterval : kHeartbeatInterval);
    _beat.async_wait([self = Self()](beast::error_code error) {
      if (error || !self->_open) return;
      if (Clock::now() - self->_lastHeard > kSilenceLimit) {
        spdlog::debug("backend: messaging link silent, closed");
        self->Close(true);
        return;
      }
      if (self->Connected && self->BeatInterval.count() > 0 && !self->_node.HeartbeatsMuted()) {
        self->Send("\n");
      }
      self->Beat();
    });
  }

  void Closed() {
    _open = false;
    if (_closedReported) return;
    _closedReported = true;
    _beat.cancel();
    _linger.cancel();
    _node.OnLinkClosed(shared_from_this());
  }

  websocket::stream<tcp::socket> _ws;
  beast::flat_buffer _buffer;
  asio::steady_timer _beat;
  asio::steady_timer _linger;
  MessagingNode& _node;
  Clock::time_point _lastHeard = Clock::now();
  bool _open = false;
  bool _writing = false;
  bool _closeAfterWrites = false;
  bool _closedReported = false;
  bool _text = true;
};

/// The long-polling side of one socket session: frames wait in an outbox for the next poll.
class PollingLink final : public Link {
 public:
  explicit PollingLink(MessagingNode& node) : _hold(node.Io()), _beat(node.Io()), _node(node) {}

  void Send(std::string bytes) override {
    if (_closed) return;
    if (QueueOrClose(std::move(bytes), "polls", _hold.get_executor()) && _held) Answer();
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
      auto reply = std::move(_held);
      _held = nullptr;
      reply(ApiResponse::Empty(-1));
    }
    _node.OnLinkClosed(shared_from_this());
  }

  void Poll(std::int64_t rid, std::function<void(ApiResponse)> reply) {
    _lastHeard = Clock::now();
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
    const bool newTransport = Clock::now() - _lastAnswer > kPollGap;
    if (newTransport || !Connected || FirstQueued() || _closing) {
      Answer();
      return;
    }
    _hold.expires_after(std::chrono::milliseconds(kPollHoldMs));
    _hold.async_wait([self = Self(), rid](beast::error_code error) {
      if (!error && self->_held && self->_heldRid == rid) self->Answer();
    });
  }

  void Heard() { _lastHeard = Clock::now(); }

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
  std::shared_ptr<PollingLink> Self() {
    return std::static_pointer_cast<PollingLink>(shared_from_this());
  }

  static ApiResponse Body(const std::string& body) {
    ApiResponse response = ApiResponse::Text(body);
    response.ContentType = "application/octet-stream";
    return response;
  }

  void Answer() {
    _hold.cancel();
    std::string body;
    for (const auto& frame : TakeQueued()) PutFrame(body, 1, frame);
    bool closed = false;
    if (_closing) {
      PutFrame(body, 0, std::to_string(CloseStatus));
      _closing = false;
      closed = true;
      Connected = false;
      SubscriptionId.clear();
      CloseStatus = 1000;
    }
    // A client does not count the poll that brought the close, so its next transport polls with
    // the same rid: that poll begins anew instead of getting the close again.
    _lastRid = closed ? -1 : _heldRid;
    _lastBody = closed ? std::nullopt : std::optional<std::string>(body);
    _lastAnswer = Clock::now();
    auto reply = std::move(_held);
    _held = nullptr;
    reply(Body(body));
  }

  asio::steady_timer _hold;
  asio::steady_timer _beat;
  MessagingNode& _node;
  std::function<void(ApiResponse)> _held;
  std::int64_t _heldRid = -1;
  std::int64_t _lastRid = -1;
  std::optional<std::string> _lastBody;
  Clock::time_point _lastAnswer{};
  Clock::time_point _lastHeard = Clock::now();
  bool _closing = false;
  bool _closed = false;
};

}  // namespace

bool Link::QueueOrClose(std::string bytes, std::string_view neglect,
                        const asio::any_io_executor& loop) {
  if (_overflowed) return false;
  _outboxBytes += bytes.size();
  if (_outboxBytes > kMaxOutboxBytes) {
    spdlog::warn("backend: messaging link {} nothing of the {} bytes sent to it, closed", neglect,
                 _outboxBytes);
    _overflowed = true;
    asio::post(loop, [self = shared_from_this()] { self->Close(true); });
    return false;
  }
  _outbox.push_back(std::move(bytes));
  return true;
}

void Link::DropFirstQueued() {
  _outboxBytes -= _outbox.front().size();
  _outbox.pop_front();
}

std::deque<std::string> Link::TakeQueued() {
  _outboxBytes = 0;
  return std::exchange(_outbox, {});
}

struct MessagingNode::PollingState {
  std::shared_ptr<PollingLink> Link;
};

MessagingNode::MessagingNode(asio::io_context& io)
    : _io(io), _instance(RandomToken().substr(0, 8)) {}

MessagingNode::~MessagingNode() = default;

void MessagingNode::UseDatabase(Database& database) {
  _db = &database;
  _db->Exec(
      "CREATE TABLE IF NOT EXISTS messaging_queue (seq INTEGER PRIMARY KEY, user_id INTEGER NOT "
      "NULL, ack_id TEXT NOT NULL, message_id TEXT NOT NULL, type TEXT NOT NULL, body TEXT NOT "
      "NULL);"
      "CREATE TABLE IF NOT EXISTS messaging_credentials (digest TEXT PRIMARY KEY, kind TEXT NOT "
      "NULL, user_id INTEGER NOT NULL);");
  for (const auto& row : _db->Query("SELECT seq, user_id, ack_id, message_id, type, body FROM "
                                    "messaging_queue ORDER BY seq")) {
    Pending message{static_cast<std::uint64_t>(AsInt(row[0])), AsText(row[2]), AsText(row[3]),
                    AsText(row[4]), AsText(row[5])};
    _sequence = std::max(_sequence, message.Sequence);
    _queues[AsInt(row[1])].Waiting.push_back(std::move(message));
  }
  for (const auto& row :
       _db->Query("SELECT digest, kind, user_id FROM messaging_credentials ORDER BY rowid")) {
    KeepCredential(AsText(row[0]), AsText(row[1]) == "session" ? "session" : "access",
                   AsInt(row[2]));
  }
}

void MessagingNode::KeepCredential(const std::string& digest, const char* kind,
                                   std::int64_t userId) {
  const bool session = std::string_view(kind) == "session";
  auto& map = session ? _sockets : _accessTokens;
  if (!map.emplace(digest, userId).second) return;  // taken up again from the database
  if (_db) {
    _db->Run("INSERT OR IGNORE INTO messaging_credentials (digest, kind, user_id) VALUES (?, ?, ?)",
             {digest, std::string(kind), userId});
  }
  auto& order = _credentialOrder[{userId, kind}];
  order.push_back(digest);
  while (order.size() > kMaxCredentialsPerUser) {
    const std::string oldest = std::move(order.front());
    order.pop_front();
    map.erase(oldest);
    if (session) _cutPolling.erase(oldest);
    if (_db) _db->Run("DELETE FROM messaging_credentials WHERE digest = ?", {oldest});
  }
}

std::string MessagingNode::IssueAccessToken(std::int64_t userId) {
  std::string token = RandomToken();
  KeepCredential(Digest(token), "access", userId);
  return token;
}

std::string MessagingNode::Authorize(const std::string& accessToken) {
  auto found = _accessTokens.find(Digest(accessToken));
  if (found == _accessTokens.end()) return {};
  std::string session = RandomToken().substr(0, 32);
  KeepCredential(Digest(session), "session", found->second);
  return session;
}

bool MessagingNode::Prolong(const std::string& socketSession) {
  if (_sockets.count(Digest(socketSession)) == 0) return false;
  _cutPolling.erase(Digest(socketSession));
  return true;
}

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

bool MessagingNode::IsNodeRequest(const std::string& path) {
  return path == kNodePath || path == std::string(kNodePath) + "/";
}

void MessagingNode::AcceptWebSocket(tcp::socket socket, http::request<http::string_body> request) {
  const std::string target(request.target());
  const auto question = target.find('?');
  const auto query = question == std::string::npos ? std::multimap<std::string, std::string>{}
                                                   : ParseQuery(target.substr(question + 1));
  auto session = query.find("socket_session");
  const std::int64_t userId = session == query.end() ? 0 : UserOfSession(session->second);
  if (userId == 0 || _upgradesRefused) {
    // No session (or no WebSockets at all), no upgrade: the client falls back or authorises
    // anew.
    auto refusal = std::make_shared<http::response<http::string_body>>(
        _upgradesRefused ? http::status::not_found : http::status::unauthorized, request.version());
    refusal->set(http::field::content_type, "application/json");
    refusal->body() = _upgradesRefused ? R"({"code":404,"message":"No WebSockets here"})"
                                       : R"({"code":401,"message":"Unknown socket session"})";
    refusal->keep_alive(false);
    refusal->prepare_payload();
    auto owned = std::make_shared<tcp::socket>(std::move(socket));
    http::async_write(*owned, *refusal, [owned, refusal](beast::error_code, std::size_t) {
      beast::error_code ignored;
      owned->shutdown(tcp::socket::shutdown_both, ignored);
      owned->close(ignored);
    });
    return;
  }
  auto link = std::make_shared<WebSocketLink>(std::move(socket), *this);
  link->UserId = userId;
  link->SocketSession = session->second;
  _links.insert(link);
  link->Run(std::move(request));
}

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
  auto& state = _polling[*session];
  if (!state) {
    state = std::make_shared<PollingState>();
  }
  if (!state->Link) {
    state->Link = std::make_shared<PollingLink>(*this);
    state->Link->UserId = userId;
    state->Link->SocketSession = *session;
    _links.insert(state->Link);
    state->Link->StartBeats();
  }
  std::shared_ptr<PollingLink> link = state->Link;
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
  const std::string_view body = request.Body;
  std::size_t at = 0;
  while (body.size() - at >= 8) {
    const std::uint32_t type = GetUint32(body, at);
    const std::uint32_t length = GetUint32(body, at + 4);
    at += 8;
    if (length > body.size() - at) break;
    if (type == 1) OnFrame(link, body.substr(at, length));
    at += length;
  }
  reply(ApiResponse::Empty(200));
}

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
    link->SubscriptionId = *id;
    const std::string* ack = frame.Header("ack");
    link->AckMode = ack ? *ack : "auto";
    receipt();
    // Whatever is still unacknowledged goes out again, under its ack id.
    auto& queue = _queues[link->UserId];
    const std::deque<Pending> waiting = queue.Waiting;
    for (const auto& message : waiting) Deliver(link, message);
    return;
  }
  if (frame.Command == "SEND") {
    if (!_keepingSent) {
      receipt();
      return;
    }
    auto& queue = _queues[link->UserId];
    const std::string* id = frame.Header("message-id");
    if (!id || queue.SentIds.insert(*id).second) {
      Json headers = Json::object();
      for (const auto& [key, value] : frame.Headers) headers[key] = value;
      queue.Sent.push_back(Json{{"headers", headers}, {"body", frame.Body}});
    }
    receipt();
    return;
  }
  if (frame.Command == "ACK") {
    if (const std::string* id = frame.Header("id")) {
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
  Fail(link, "Unknown command " + frame.Command.substr(0, 32));
}

void MessagingNode::Deliver(const std::shared_ptr<Link>& link, const Pending& message) {
  StompFrame frame;
  frame.Command = "MESSAGE";
  frame.With("destination", kDestination)
      .With("subscription", link->SubscriptionId)
      .With("message-id", message.MessageId);
  if (link->AckMode != "auto") frame.With("ack", message.AckId);
  frame.With("message-type", message.Type)
      .With("explicit-confirmation", "false")
      .With("content-type", "application/json")
      .With("content-length", std::to_string(message.Body.size()));
  frame.Body = message.Body;
  link->Send(WriteStompFrame(frame));
}

void MessagingNode::Acknowledge(std::int64_t userId, const std::string& ackId, bool cumulative) {
  if (_acknowledgementsIgnored) return;
  auto& waiting = _queues[userId].Waiting;
  auto found = std::find_if(waiting.begin(), waiting.end(),
                            [&](const Pending& message) { return message.AckId == ackId; });
  if (found == waiting.end()) return;
  // A cumulative acknowledgement covers every older message too.
  const auto begin = cumulative ? waiting.begin() : found;
  const auto end = found + 1;
  if (_db) {
    Database::Transaction transaction(*_db);
    for (auto it = begin; it != end; ++it) {
      _db->Run("DELETE FROM messaging_queue WHERE seq = ?",
               {static_cast<std::int64_t>(it->Sequence)});
    }
    transaction.Commit();
  }
  waiting.erase(begin, end);
}

void MessagingNode::Publish(std::int64_t userId, const std::string& messageType,
                            const std::string& body) {
  Pending message;
  message.Sequence = ++_sequence;
  message.AckId = _instance + "-" + std::to_string(message.Sequence);
  message.MessageId = "m-" + _instance + "-" + std::to_string(message.Sequence);
  message.Type = messageType;
  // The client ignores a message without a body.
  message.Body = body.empty() ? "{}" : body;
  bool automatic = false;
  for (const auto& link : _links) {
    if (link->UserId != userId || link->SubscriptionId.empty()) continue;
    Deliver(link, message);
    automatic = automatic || link->AckMode == "auto";
  }
  if (automatic) return;
  if (_db) {
    _db->Run(
        "INSERT INTO messaging_queue (seq, user_id, ack_id, message_id, type, body) VALUES (?, ?, "
        "?, ?, ?, ?)",
        {static_cast<std::int64_t>(message.Sequence), userId, message.AckId, message.MessageId,
         message.Type, message.Body});
  }
  UserQueue& queue = _queues[userId];
  auto& waiting = queue.Waiting;
  waiting.push_back(std::move(message));
  if (waiting.size() > kMaxWaitingPerUser) {
    if (!queue.DropsTold) {
      queue.DropsTold = true;
      spdlog::warn("backend: user {} leaves {} messages unacknowledged; the oldest are dropped",
                   userId, kMaxWaitingPerUser);
    }
    if (_db) {
      _db->Run("DELETE FROM messaging_queue WHERE seq = ?",
               {static_cast<std::int64_t>(waiting.front().Sequence)});
    }
    waiting.pop_front();
  }
}

Json MessagingNode::SentBy(std::int64_t userId) const {
  auto found = _queues.find(userId);
  Json sent = Json::array();
  if (found != _queues.end()) {
    for (const auto& entry : found->second.Sent) sent.push_back(entry);
  }
  return sent;
}

std::size_t MessagingNode::PendingFor(std::int64_t userId) const {
  auto found = _queues.find(userId);
  return found == _queues.end() ? 0 : found->second.Waiting.size();
}

void MessagingNode::Forget() {
  _accessTokens.clear();
  _sockets.clear();
  _credentialOrder.clear();
  if (_db) _db->Run("DELETE FROM messaging_credentials");
}

void MessagingNode::CutAll() {
  const auto links = _links;
  for (const auto& link : links) link->Close(true);
  _polling.clear();
}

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
    link->CloseStatus = status;
    link->Close(false);
  }
}

void MessagingNode::OnLinkClosed(const std::shared_ptr<Link>& link) {
  _links.erase(link);
  for (auto it = _polling.begin(); it != _polling.end(); ++it) {
    if (it->second->Link == link) {
      // A session the user no longer holds can never poll again, and nothing would trim its
      // mark: only a known one is marked as cut.
      const std::string digest = Digest(it->first);
      if (_sockets.count(digest) > 0) _cutPolling.insert(digest);
      _polling.erase(it);
      break;
    }
  }
}

}  // namespace backend::messaging

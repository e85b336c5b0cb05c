#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api.h"
#include "backend/database.h"
#include "backend/messaging/stomp_codec.h"

namespace backend::messaging {

/// Where the node is reached and what its clients subscribe to.
inline constexpr const char* kNodePath = "/messaging-node";
inline constexpr const char* kDestination = "/user/queue/events";
inline constexpr const char* kSubProtocol = "v12.stomp";
/// How long a poll is held when nothing is waiting; the client gives up on a poll after the
/// "getPollingTimeoutMs" that the authorisation offers, which is twice this.
inline constexpr int kPollHoldMs = 2500;
inline constexpr int kPollingTimeoutMs = 2 * kPollHoldMs;
/// The node beats at half the interval that the client wants to hear from it, and at most this
/// seldom: the game's client expects a beat within 10 s.
inline constexpr std::chrono::milliseconds kHeartbeatInterval{5000};

class Link;

/// The real-time messaging node: grants socket sessions for access tokens from the matching
/// route, and speaks STOMP over WebSocket or long polling. Every user has one queue of messages
/// that lasts across connections: a message stays in it until acknowledged, and every new
/// subscription gets the unacknowledged ones again, under the same ack ids. The queues, access
/// tokens and socket sessions (their digests) are kept in the backend's database, so that a
/// restarted node goes on where it stopped. Runs on the backend's one I/O thread, so it takes no
/// locks.
class MessagingNode {
 public:
  explicit MessagingNode(boost::asio::io_context& io);
  ~MessagingNode();

  /// Keeps the node's state in `database` and takes up what it held.
  void UseDatabase(Database& database);

  /// A new access token for the user, for one or more authorisations.
  std::string IssueAccessToken(std::int64_t userId);
  /// A new socket session for an access token; empty when the token is unknown.
  std::string Authorize(const std::string& accessToken);
  /// True when the socket session is known (prolonging keeps it). A prolonged session may poll
  /// again after its polling transport was cut.
  bool Prolong(const std::string& socketSession);
  /// What the authorisation offers: both transports with their parameters.
  static Json TransportsOffer();

  /// True for requests that belong to the node rather than to the routes.
  static bool IsNodeRequest(const std::string& path);
  /// Takes over a connection whose request asks for a WebSocket upgrade.
  void AcceptWebSocket(boost::asio::ip::tcp::socket socket,
                       boost::beast::http::request<boost::beast::http::string_body> request);
  /// A long-polling request: GET polls (the answer may be held), POST delivers frames.
  void HandlePolling(const ApiRequest& request, std::function<void(ApiResponse)> reply);

  /// Queues a message for the user and sends it to the user's subscriptions.
  void Publish(std::int64_t userId, const std::string& messageType, const std::string& body);
  /// Keeps what the clients send, for SentBy. Only the test hooks read it, so only a backend with
  /// test hooks keeps it; otherwise a SEND is received and let go.
  void SetKeepingSent(bool keeping) { _keepingSent = keeping; }
  /// What the user's clients sent (each {headers, body}), oldest first; empty unless kept.
  Json SentBy(std::int64_t userId) const;
  /// How many of the user's messages wait for an acknowledgement.
  std::size_t PendingFor(std::int64_t userId) const;
  /// What the node holds of socket sessions: the known ones, the polling ones and those whose
  /// polling was cut (for the test hooks).
  std::size_t SessionStatesHeld() const {
    return _sockets.size() + _polling.size() + _cutPolling.size();
  }
  /// Ends every connection at once, as a cut network would (no close, no DISCONNECT).
  void CutAll();
  /// Ends the connections of one user only, the same way.
  void Cut(std::int64_t userId);
  /// Closes every connection (or the user's, when `userId` is set) in order, with the close
  /// status given, as a server that ends sessions on a failure (4001) or in order (1000) would.
  void CloseWith(int status, std::optional<std::int64_t> userId);
  /// Answers every WebSocket upgrade with 404 (or takes them again), as a proxy that lets no
  /// WebSocket through would: clients fall back to long polling.
  void SetUpgradesRefused(bool refused) { _upgradesRefused = refused; }
  /// Forgets every access token and socket session, as a node that lost its state would.
  void Forget();
  /// Stops (or restarts) the node's heart-beats, as a stalled node would.
  void SetHeartbeatsMuted(bool muted) { _heartbeatsMuted = muted; }
  /// Takes no acknowledgement (or takes them again): every message stays queued, as when the
  /// client's acknowledgements were lost.
  void SetAcknowledgementsIgnored(bool ignored) { _acknowledgementsIgnored = ignored; }
  bool HeartbeatsMuted() const { return _heartbeatsMuted; }

  // For the links.
  void OnFrame(const std::shared_ptr<Link>& link, std::string_view bytes);
  void OnLinkClosed(const std::shared_ptr<Link>& link);
  boost::asio::io_context& Io() { return _io; }

 private:
  struct Pending {
    std::uint64_t Sequence;
    std::string AckId;
    std::string MessageId;
    std::string Type;
    std::string Body;
  };
  struct UserQueue {
    std::deque<Pending> Waiting;
    std::vector<Json> Sent;
    std::set<std::string> SentIds;  ///< a message sent again after a cut counts once
    bool DropsTold = false;         ///< the first dropped message was logged
  };
  struct PollingState;

  void HandleStomp(const std::shared_ptr<Link>& link, const StompFrame& frame);
  void Deliver(const std::shared_ptr<Link>& link, const Pending& message);
  void Acknowledge(std::int64_t userId, const std::string& ackId, bool cumulative);
  void Fail(const std::shared_ptr<Link>& link, const std::string& message);
  std::int64_t UserOfSession(const std::string& socketSession) const;
  /// Keeps a credential of a user, forgetting the user's oldest of that kind past the bound.
  void KeepCredential(const std::string& digest, const char* kind, std::int64_t userId);

  boost::asio::io_context& _io;
  std::string _instance;  // keeps ack ids unique across node restarts
  std::uint64_t _sequence = 0;
  Database* _db = nullptr;
  std::map<std::string, std::int64_t> _accessTokens;  // by digest
  std::map<std::string, std::int64_t> _sockets;       // by digest
  // Per user and kind ("access", "session"), the digests oldest first: a client that matches and
  // authorises again and again keeps only its latest few.
  std::map<std::pair<std::int64_t, std::string>, std::deque<std::string>> _credentialOrder;
  std::map<std::int64_t, UserQueue> _queues;
  std::set<std::shared_ptr<Link>> _links;
  std::map<std::string, std::shared_ptr<PollingState>> _polling;  // by socket session
  // Socket sessions (their digests) whose polling transport was cut: their requests are cut too
  // until the client prolongs the session for a new transport.
  std::set<std::string> _cutPolling;
  bool _keepingSent = false;
  bool _heartbeatsMuted = false;
  bool _acknowledgementsIgnored = false;
  bool _upgradesRefused = false;
};

/// One transport connection of a client, with its STOMP session.
class Link : public std::enable_shared_from_this<Link> {
 public:
  virtual ~Link() = default;
  /// Sends one frame (or a heart-beat's end-of-line).
  virtual void Send(std::string bytes) = 0;
  /// Ends the link; with `abrupt`, as a cut network would.
  virtual void Close(bool abrupt) = 0;
  /// Ends the link after the client's DISCONNECT: the client closes it, or else it is closed
  /// after a while.
  virtual void CloseAfterDisconnect() { Close(false); }

  std::int64_t UserId = 0;
  std::string SocketSession;
  bool Connected = false;      ///< CONNECT answered
  std::string SubscriptionId;  ///< empty until SUBSCRIBE
  std::string AckMode = "auto";
  /// How often the node beats; 0: never (the client asked for no beats).
  std::chrono::milliseconds BeatInterval = kHeartbeatInterval;
  /// The status an orderly close sends.
  int CloseStatus = 1000;

 protected:
  /// Queues a frame for the client, unless what waits for it would pass the node's cap: a
  /// client past it reads nothing of what it is sent, so the link is closed abruptly instead,
  /// from `loop` rather than from inside whoever is sending (the node walks its links), and
  /// says so, the client's neglect named by `neglect` ("reads", "polls"). False when the frame
  /// was not queued, also after such a close.
  bool QueueOrClose(std::string bytes, std::string_view neglect,
                    const boost::asio::any_io_executor& loop);
  /// The oldest frame still queued; null when none is.
  const std::string* FirstQueued() const { return _outbox.empty() ? nullptr : &_outbox.front(); }
  /// The oldest frame has been written.
  void DropFirstQueued();
  /// Every queued frame, oldest first, taken out of the queue.
  std::deque<std::string> TakeQueued();

 private:
  std::deque<std::string> _outbox;
  std::size_t _outboxBytes = 0;
  bool _overflowed = false;
};

}  // namespace backend::messaging

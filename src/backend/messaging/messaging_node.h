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
#include <utility>
#include <vector>

#include "backend/api.h"
#include "backend/database.h"
#include "backend/limits.h"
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
/// that lasts across connections: a message stays in it until acknowledged, and the first
/// subscription of every STOMP session gets the unacknowledged ones again, under the same ack ids
/// (a later one on the same session gets only what it was not sent). The queues, access
/// tokens and socket sessions (their digests) are kept in the backend's database, so that a
/// restarted node goes on where it stopped. Runs on the backend's one I/O thread, so it takes no
/// locks. What it holds is bounded per player and in total (limits.h).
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
  /// What a link holds for its client grew or shrank by `bytes`; growth past a player's or the
  /// node's bound cuts the links with the most waiting.
  void OnHeld(const Link& link, std::size_t bytes);
  void OnReleased(const Link& link, std::size_t bytes);
  /// True the first time a link passes its own bound, so that a flood is said once.
  bool FirstLinkOverflow() { return !std::exchange(_linkBoundTold, true); }
  /// How many links the node holds, and how many bytes wait on them (for the tests).
  std::size_t LinksHeld() const { return _links.size(); }
  std::size_t BytesHeld() const { return _heldTotal; }
  /// The bytes of every player's unacknowledged messages together (for the tests).
  std::size_t WaitingBytesHeld() const { return _waitingBytesTotal; }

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
    std::size_t WaitingBytes = 0;
    struct Kept {
      Json Entry;  ///< {headers, body}
      std::size_t Bytes;
      std::string Id;  ///< its message id, empty without one
    };
    std::deque<Kept> Sent;
    std::size_t SentBytes = 0;
    std::set<std::string> SentIds;  ///< a message sent again after a cut counts once
    bool DropsTold = false;         ///< the first dropped message was logged
  };
  struct PollingState;

  void HandleStomp(const std::shared_ptr<Link>& link, const StompFrame& frame);
  void Deliver(const std::shared_ptr<Link>& link, const Pending& message);
  void Acknowledge(std::int64_t userId, const std::string& ackId, bool cumulative);
  void Fail(const std::shared_ptr<Link>& link, const std::string& message);
  /// Keeps a message for the user until it is acknowledged, dropping the oldest past the bounds.
  void Keep(std::int64_t userId, Pending message, bool store);
  /// Forgets the user's waiting messages [begin, end) in memory and in the database.
  void Forget(std::int64_t userId, std::deque<Pending>::iterator begin,
              std::deque<Pending>::iterator end);
  /// False (said once) when the node holds as many links as it may.
  bool HasRoomForLink();
  /// Takes a new link of a user in, cutting the user's oldest past the user's bound.
  void Admit(const std::shared_ptr<Link>& link);
  /// Cuts the link with the most waiting among `userId`'s (or all, for 0) until the bound holds.
  void CutLargest(std::int64_t userId, std::size_t bound, const char* whose, bool& told);
  std::int64_t UserOfSession(const std::string& socketSession) const;
  /// Keeps a credential of a user, forgetting the user's oldest of that kind past the bound; it is
  /// stored unless `store` is false (it is being taken up from the database).
  void KeepCredential(const std::string& digest, const char* kind, std::int64_t userId,
                      bool store = true);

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
  std::uint64_t _linksOpened = 0;
  std::map<std::int64_t, std::size_t> _heldByUser;  // bytes waiting on each user's links
  std::size_t _heldTotal = 0;
  // Every waiting message's user by sequence, oldest first: what goes first past the total.
  std::map<std::uint64_t, std::int64_t> _waitingOrder;
  std::size_t _waitingBytesTotal = 0;
  bool _linkBoundTold = false;
  bool _linkCountTold = false;
  bool _userBoundTold = false;
  bool _totalBoundTold = false;
  bool _queueTotalTold = false;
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
  /// The newest message sent on this STOMP session: a second SUBSCRIBE sends only what came
  /// after it, never the whole queue again.
  std::uint64_t DeliveredThrough = 0;
  /// The order in which the node took its links in.
  std::uint64_t Opened = 0;

  /// False once the link is closed or cut: nothing more is built for it.
  bool Accepting() const { return !_overflowed && IsOpen(); }
  /// The bytes waiting on the link for its client.
  std::size_t Held() const { return _held; }
  /// Cuts the link for a client that takes nothing of what it is sent: what waits is let go at
  /// once and the link is closed from the loop (the node may be walking its links). Says so, at
  /// warning level when `tell`, naming the client's neglect and the bound that was passed.
  void Overflow(const char* bound, bool tell);
  /// The link has ended: what it still holds no longer counts against its player (for the node).
  void Detach();

 protected:
  explicit Link(MessagingNode& node) : _node(node) {}
  virtual bool IsOpen() const = 0;
  virtual const char* Neglect() const = 0;
  /// Queues a frame for the client, unless what waits for it would pass the link's, the
  /// player's or the node's bound: a client past it reads nothing of what it is sent, so a link
  /// is cut instead (`Overflow`). False when the frame was not queued, also after such a cut.
  bool QueueOrClose(std::string bytes);
  /// True while a frame is queued.
  bool HasQueued() const { return !_outbox.empty(); }
  /// The oldest frame, out of the queue; it counts as held until `Release` of its size.
  std::string TakeFirst();
  /// Every queued frame, oldest first, out of the queue; they count as held until released.
  std::deque<std::string> TakeQueued();
  /// Counts bytes the link keeps for its client outside its queue (a frame being written, an
  /// answer kept to be sent again), and lets them go.
  void Hold(std::size_t bytes);
  void Release(std::size_t bytes);

  MessagingNode& _node;

 private:
  std::deque<std::string> _outbox;
  std::size_t _queuedBytes = 0;
  std::size_t _held = 0;  // queued and otherwise kept
  bool _overflowed = false;
  bool _detached = false;
};

}  // namespace backend::messaging

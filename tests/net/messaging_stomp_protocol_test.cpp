// The STOMP session over a channel pair, with a scripted server standing where the transport is.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "net/messaging/transport/stomp/stomp_protocol.h"
#include "net/support/test_endpoint.h"

namespace net::messaging::stomp {
namespace {

using namespace std::chrono_literals;

// The handshake test depends on these values: the URL's host returns as the `host` header of
// CONNECT, and the last argument as the destination of SUBSCRIBE.
std::shared_ptr<testing_support::TestEndpoint> Endpoint() {
  return std::make_shared<testing_support::TestEndpoint>("http://node.test/ws", "s", "/user/queue");
}

/// Plays the server's side of the channel: it takes each job, records the frame, completes the
/// job and lets the test's `answer` reply with frames of its own, or hang up as a transport does
/// when the socket closes (kHangUp, or kHangUpWith4001 for a server Close with that status).
class FakeServer {
 public:
  // The two markers are compared with each reply in `Run` and are never sent as text, so an answer
  // can mix them with ordinary frames.
  static constexpr const char* kHangUp = "<hang up>";
  static constexpr const char* kHangUpWith4001 = "<hang up with 4001>";
  using Answer = std::function<std::vector<std::string>(const StompFrameBase&)>;
  explicit FakeServer(ChannelConnection channel, Answer answer)
      : _channel(std::move(channel)), _answer(std::move(answer)) {
    // Started in the constructor body, when the channel, the answer and the cancellation source
    // that `Run` uses are all initialised.
    _thread = std::thread([this] { Run(); });
  }
  // Cancelling comes first: it ends a wait for jobs that may never arrive, and `Run` swallows the
  // resulting exception. Joining without it could block for as long as the job channel stays open.
  ~FakeServer() {
    _stop.Cancel();
    _thread.join();
  }
  // Called from the test's thread as well as from `Run`. The result of the write is dropped, so
  // text the channel does not take goes unreported.
  void Push(const std::string& text) {
    _channel.Received->TryWrite(Bytes(text.begin(), text.end()));
  }
  // Returns a copy of the list, so a caller can walk it without the lock while `Run` goes on
  // appending.
  std::vector<StompFramePtr> Frames() {
    std::lock_guard lock(_mutex);
    return _frames;
  }
  // Keeps the order of arrival and gives an empty list if nothing matches. Tests therefore use
  // `at(0)`, which throws instead of reading past the end.
  std::vector<StompFramePtr> FramesOf(StompCommand command) {
    std::vector<StompFramePtr> found;
    for (auto& frame : Frames()) {
      if (frame->Command() == command) found.push_back(frame);
    }
    return found;
  }
  /// Waits up to two seconds for a frame of the command.
  bool WaitFor(StompCommand command, size_t count = 1) {
    for (int i = 0; i < 200; ++i) {
      if (FramesOf(command).size() >= count) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  // Handles one job at a time on the server's own thread, so replies leave in the order of the
  // frames they answer.
  void Run() {
    try {
      while (_channel.Jobs->WaitToRead(_stop.Token())) {
        JobPtr job;
        if (!_channel.Jobs->TryRead(job)) continue;
        auto frame = StompFrameConverter().GetFrame(job->Payload());
        {
          // The frame is recorded before the job completes. Whoever the completion releases then
          // already finds it, which tests rely on when they look a frame up right after `Send`.
          std::lock_guard lock(_mutex);
          _frames.push_back(frame);
        }
        job->TryComplete();
        // The answer runs outside the lock, so a slow one does not hold up a test that is reading
        // the recorded frames.
        for (const auto& reply : _answer(*frame)) {
          if (reply == kHangUp) {
            _channel.Received->TryComplete();
          } else if (reply == kHangUpWith4001) {
            // Completing with an exception lets the protocol see a failed connection, where the
            // plain hang-up above is an end without an error.
            _channel.Received->TryComplete(
                std::make_exception_ptr(TransportException("Websocket closed with error: 4001.")));
          } else {
            Push(reply);
          }
        }
      }
    } catch (const OperationCanceledException&) {
    }
  }
  ChannelConnection _channel;
  Answer _answer;
  CancellationSource _stop;
  // Guards `_frames`, which `Run` appends to while the test's thread copies it.
  std::mutex _mutex;
  std::vector<StompFramePtr> _frames;
  std::thread _thread;
};

// Joins the parts without escaping, so names and values must not need it. `RECEIPT` with
// receipt-id x becomes `RECEIPT\nreceipt-id:x\n\n` and a NUL.
std::string Frame(const std::string& command,
                  std::vector<std::pair<std::string, std::string>> headers,
                  const std::string& body = "") {
  std::string text = command + "\n";
  for (const auto& [name, value] : headers) text += name + ":" + value + "\n";
  // The NUL is appended as a one-character string, because the literal "\0" would count as empty
  // text and add nothing.
  return text + "\n" + body + std::string(1, '\0');
}

/// The game's heart-beats: 10 s each way.
CordaneClientSettings TenSecondBeats() {
  CordaneClientSettings settings;
  settings.SendHeartbeatInterval = std::chrono::milliseconds(10000);
  settings.ReceiveHeartbeatInterval = std::chrono::milliseconds(10000);
  return settings;
}

/// Answers CONNECT with CONNECTED (with the given heart-beat) and every receipt request with its
/// RECEIPT.
FakeServer::Answer Polite(std::string heartbeat = "0,0") {
  // The heart-beat is captured by value, since the returned function outlives this call. With the
  // default `0,0` negotiation switches both directions off, whatever the client asks for.
  return [heartbeat](const StompFrameBase& frame) -> std::vector<std::string> {
    if (frame.Command() == StompCommand::Connect) {
      return {Frame("CONNECTED", {{"session", "1"}, {"heart-beat", heartbeat}})};
    }
    // Covers whichever frame carries the header, be it SUBSCRIBE, SEND or DISCONNECT. Frames
    // without it, such as ACK, get no reply.
    if (auto receipt = frame.Headers.Get("receipt")) {
      return {Frame("RECEIPT", {{"receipt-id", *receipt}})};
    }
    return {};
  };
}

// Joins a real protocol to a fake server over one channel and collects what the protocol raises.
// The constructor only wires things up; each test calls `Start` itself, so it can also watch the
// handshake fail.
struct Session {
  ChannelConnection channel;
  std::shared_ptr<StompMessageHistory> history = std::make_shared<StompMessageHistory>(100);
  std::shared_ptr<IProtocol<TextMessage>> protocol;
  std::unique_ptr<FakeServer> server;
  // Guards the three lists, which event handlers fill while the test reads them. The two counters
  // are atomic and need no lock.
  std::mutex mutex;
  std::vector<std::string> received, delivered, errors;
  std::atomic<int> lost = 0, restored = 0;

  explicit Session(FakeServer::Answer answer, CordaneClientSettings settings = TenSecondBeats(),
                   int handshakeTimeoutMs = 5000,
                   std::shared_ptr<StompMessageHistory> sharedHistory = nullptr) {
    // A history passed in replaces the fresh one, so that two sessions can share the record of
    // messages already seen.
    if (sharedHistory) history = sharedHistory;
    // The server is reading before the protocol exists, so the first CONNECT finds someone to take
    // it.
    server = std::make_unique<FakeServer>(channel, std::move(answer));
    StompProtocolFactory factory(settings, history, LogContext("Messaging"));
    ConnectionRequest request(Endpoint(), CompressionSettings(), TransportType::WebSocket,
                              TransferMode::Binary, std::nullopt, handshakeTimeoutMs);
    protocol = factory.Create(channel, request);
    // Handlers are attached before any test can call `Start`, so no early event is missed. They
    // capture `this`, so the session must stay where it was built.
    protocol->Received.Subscribe([this](const TextMessage& m) {
      std::lock_guard lock(mutex);
      received.push_back(m.Payload());
    });
    protocol->Delivered.Subscribe([this](const std::string& id) {
      std::lock_guard lock(mutex);
      delivered.push_back(id);
    });
    protocol->ErrorOccurred.Subscribe([this](const std::string& text) {
      std::lock_guard lock(mutex);
      errors.push_back(text);
    });
    protocol->HeartbeatLost.Subscribe([this] { lost++; });
    protocol->HeartbeatRestored.Subscribe([this] { restored++; });
  }
  // The protocol stops while the server still takes jobs and before the lists its handlers write
  // to are destroyed. Some tests have already stopped it or never got it started, so `Stop` has to
  // tolerate both.
  ~Session() {
    protocol->Stop(false);
    server.reset();
  }
  template <class T>
  std::vector<T> Copy(const std::vector<T>& list) {
    // The list comes in by reference so that it is first read under the lock. Taken by value, it
    // would be copied before the lock is held.
    std::lock_guard lock(mutex);
    return list;
  }
  bool WaitUntil(std::function<bool()> done) {
    // Polls for about three seconds. The condition is evaluated once more for the result, so it
    // must have no side effects and should stay true once it is.
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
  }
};

TEST(StompSession, HandshakeSendAndReceipt) {
  Session session(Polite());
  session.protocol->Start("7");
  auto connect = session.server->FramesOf(StompCommand::Connect).at(0);
  EXPECT_EQ(connect->ToString(),
            std::string("CONNECT\naccept-version:1.2\nhost:node.test\nheart-beat:10000,10000\n\n") +
                '\0');
  auto subscribe = session.server->FramesOf(StompCommand::Subscribe).at(0);
  EXPECT_EQ(subscribe->Headers.begin()->first, "ack");
  // The settings name no delivery strategy here, so this pins the default, which acknowledges from
  // the client's side.
  EXPECT_EQ(subscribe->Headers.Get("ack"), "client");
  EXPECT_EQ(subscribe->Headers.Get("destination"), "/user/queue");

  // The accented letter takes two bytes in UTF-8, so the five characters give a content-length of
  // 6: it counts bytes.
  TextMessage message("h\xC3\xA9llo");
  message.Headers().Set("message-type", "PLAYER_ACTION");
  // This id travels as the `receipt` header, returns as `receipt-id` and is what `Delivered`
  // reports.
  message.SetAcknowledgeId("task-1");
  session.protocol->Send(message, {});
  auto send = session.server->FramesOf(StompCommand::Send).at(0);
  std::vector<std::string> names;
  for (const auto& [name, value] : send->Headers) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"destination", "content-length", "message-type", "receipt"}));
  EXPECT_EQ(send->Headers.Get("content-length"), "6");
  EXPECT_EQ(send->Headers.Get("receipt"), "task-1");
  // The server completes the job before it replies, so `Send` can return while the RECEIPT is
  // still on its way.
  EXPECT_TRUE(session.WaitUntil([&] { return !session.Copy(session.delivered).empty(); }));
  EXPECT_EQ(session.Copy(session.delivered), std::vector<std::string>{"task-1"});

  TextMessage clash("x");
  clash.Headers().Set("destination", "/elsewhere");
  // The protocol sets the destination itself. A message that brings its own is refused, neither
  // overriding it nor being overridden.
  EXPECT_THROW(session.protocol->Send(clash, {}), std::invalid_argument);
}

TEST(StompSession, RedeliveredMessageIsAcknowledgedAgainAndRaisedOnce) {
  Session session(Polite());
  session.protocol->Start("1");
  // One value serves as both message-id and ack id, so two calls with the same value stand for a
  // redelivery. The bodies differ to show which copy was raised.
  auto message = [](const std::string& ack, const std::string& body) {
    return Frame("MESSAGE", {{"subscription", "s"}, {"message-id", ack}, {"ack", ack}}, body);
  };
  session.server->Push(message("a", "first"));
  session.server->Push(message("a", "first again"));
  session.server->Push(Frame("MESSAGE", {{"message-id", "n"}}, "unacknowledged"));
  // An empty receipt-id confirms nothing, so it must not reach `Delivered`, which is checked to be
  // empty below.
  session.server->Push(Frame("RECEIPT", {{"receipt-id", ""}}));
  ASSERT_TRUE(session.WaitUntil([&] { return session.Copy(session.received).size() >= 2; }));
  EXPECT_TRUE(session.server->WaitFor(StompCommand::Ack, 1));
  // Gives a wrongly raised repeat or a stray ACK time to show up before the exact comparisons.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(session.Copy(session.received), (std::vector<std::string>{"first", "unacknowledged"}));
  for (const auto& ack : session.server->FramesOf(StompCommand::Ack)) {
    EXPECT_EQ(ack->Headers.Get("id"), "a");
    EXPECT_EQ(ack->Headers.begin()->first, "id");
    EXPECT_EQ(ack->Body, "");
  }
  EXPECT_TRUE(session.Copy(session.delivered).empty());

  // The history outlives the connection: the next session of the same client drops the repeat.
  Session next(Polite(), {}, 5000, session.history);
  next.protocol->Start("2");
  next.server->Push(message("a", "after a reconnect"));
  // Acts as a marker: it is pushed after the repeat, so once it is received the repeat has already
  // been dealt with and no pause is needed.
  next.server->Push(message("b", "new"));
  ASSERT_TRUE(next.WaitUntil([&] { return !next.Copy(next.received).empty(); }));
  EXPECT_EQ(next.Copy(next.received), std::vector<std::string>{"new"});
}

TEST(StompSession, ErrorFrameIsReportedAndSkipsDisconnect) {
  Session session(Polite());
  session.protocol->Start("1");
  session.server->Push(Frame("ERROR", {{"message", "bad"}}, "it went wrong"));
  ASSERT_TRUE(session.WaitUntil([&] { return !session.Copy(session.errors).empty(); }));
  // The text reported is the body of the ERROR frame, not its `message` header.
  EXPECT_EQ(session.Copy(session.errors), std::vector<std::string>{"it went wrong"});
  // In STOMP a server closes the connection after an ERROR, so even a graceful stop has nobody
  // left to say goodbye to.
  session.protocol->Stop(true);
  EXPECT_TRUE(session.server->FramesOf(StompCommand::Disconnect).empty());
}

TEST(StompSession, GracefulStopSendsDisconnectAndWaitsForItsReceipt) {
  Session session(Polite());
  session.protocol->Start("1");
  auto started = std::chrono::steady_clock::now();
  session.protocol->Stop(true);
  // The limit lies below the session's 5 s handshake timeout, so a stop that missed the receipt
  // and waited the timeout out would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  ASSERT_EQ(session.server->FramesOf(StompCommand::Disconnect).size(), 1u);
  // Nothing goes down a stopped stack.
  EXPECT_ANY_THROW(session.protocol->Send(TextMessage("late"), {}));
}

TEST(StompSession, GracefulStopEndsWhenTheServerHangsUpInsteadOfAnswering) {
  // The broker answers DISCONNECT by closing the socket: no receipt can come, so the stop ends
  // when the incoming side does, not after the 5 s the handshake may take.
  Session session([](const StompFrameBase& frame) -> std::vector<std::string> {
    // Only the DISCONNECT is met with a hang-up. Other frames go to the polite answer, so the
    // handshake succeeds first.
    if (frame.Command() == StompCommand::Disconnect) return {FakeServer::kHangUp};
    return Polite()(frame);
  });
  session.protocol->Start("1");
  auto started = std::chrono::steady_clock::now();
  session.protocol->Stop(true);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(session.server->FramesOf(StompCommand::Disconnect).size(), 1u);
}

/// The innermost message of a chain of library errors.
std::string InnermostMessage(std::exception_ptr error) {
  std::string message;
  while (error) {
    try {
      std::rethrow_exception(error);
    } catch (const CommunicationException& e) {
      message = e.what();
      error = e.Inner();
    } catch (const std::exception& e) {
      message = e.what();
      error = nullptr;
    }
  }
  return message;
}

TEST(StompSession, StartFailsAtOnceWhenNoAnswerCanCome) {
  struct Case {
    const char* name;
    std::string reply;
    std::string cause;
  };
  const Case cases[] = {
      {"undecodable answer", "CONNECTED\nsession:1\n\nno NUL ends this frame",
       "Not a STOMP message: no null byte at the end"},
      {"server close", FakeServer::kHangUpWith4001, "Websocket closed with error: 4001."},
      {"hang-up", FakeServer::kHangUp, "ConnectionId 1: Receiving ended before the answer arrived"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same reply goes to every frame, so CONNECT already gets it. Capturing the case by
    // reference works because the session ends within the same loop pass.
    Session session([&](const StompFrameBase&) { return std::vector<std::string>{c.reply}; }, {},
                    5000);
    auto started = std::chrono::steady_clock::now();
    try {
      session.protocol->Start("1");
      ADD_FAILURE() << "started";
    } catch (const ProtocolException& e) {
      EXPECT_STREQ(e.what(), "ConnectionId 1: Start handshake failed during connect");
      // The outer message is the same for all three cases, so the innermost one has to tell them
      // apart. Only its beginning is compared, which allows for further text.
      EXPECT_EQ(InnermostMessage(std::current_exception()).substr(0, c.cause.size()), c.cause);
    }
    // With a timeout of 5 s, failing within 1 s proves that the reply ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  }
}

TEST(StompSession, HandshakeFailures) {
  struct Case {
    const char* name;
    FakeServer::Answer answer;
    std::string message;
  };
  // Answers CONNECT properly and everything else with the given frames, which moves the failure on
  // to the subscribe step. An empty list makes the server fall silent there.
  auto connectedThen = [](std::vector<std::string> onSubscribe) {
    return [onSubscribe](const StompFrameBase& frame) -> std::vector<std::string> {
      if (frame.Command() == StompCommand::Connect) return {Frame("CONNECTED", {{"session", "1"}})};
      return onSubscribe;
    };
  };
  const Case cases[] = {
      {"silent server", [](const StompFrameBase&) { return std::vector<std::string>{}; },
       "ConnectionId 1: Start handshake failed during connect"},
      {"error instead of connected",
       [](const StompFrameBase&) { return std::vector<std::string>{Frame("ERROR", {}, "no")}; },
       "ConnectionId 1: Start handshake failed. Expected Connected frame, got Error frame"},
      {"no session",
       [](const StompFrameBase&) { return std::vector<std::string>{Frame("CONNECTED", {})}; },
       "ConnectionId 1: Start handshake failed. No 'session' header present in Connected frame"},
      {"subscribe unanswered", connectedThen({}),
       "ConnectionId 1: Start handshake failed during subscribe"},
      {"receipt for another id", connectedThen({Frame("RECEIPT", {{"receipt-id", "x"}})}),
       "ConnectionId 1: Start handshake failed. Invalid receiptId. Expected "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two silent cases wait the whole timeout out, so 200 ms keeps the test short.
    Session session(c.answer, {}, 200);
    try {
      session.protocol->Start("1");
      ADD_FAILURE() << "started";
    } catch (const ProtocolException& e) {
      // A prefix is compared because the last case's message goes on with the receipt id the
      // protocol expected, which is not known here.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
    }
  }
}

TEST(StompSession, NegotiatedHeartbeatsKeepAliveAndNoticeSilence) {
  CordaneClientSettings settings;
  settings.SendHeartbeatInterval = 200ms;
  settings.ReceiveHeartbeatInterval = 200ms;
  settings.HeartbeatCheckInterval = 10ms;
  // Both sides offer 200 ms, so negotiation leaves 200 ms in each direction.
  Session session(Polite("200,200"), settings);
  session.protocol->Start("1");
  // Keep-alives (a single LF) go out after 150 ms without sends; silence from the server is
  // noticed after 200 ms, and the next arrival restores it.
  EXPECT_TRUE(session.server->WaitFor(StompCommand::Heartbeat, 2));
  EXPECT_TRUE(session.WaitUntil([&] { return session.lost.load() >= 1; }));
  session.server->Push("\n");
  EXPECT_TRUE(session.WaitUntil([&] { return session.restored.load() == 1; }));

  Session quiet(Polite("0,0"), settings);
  quiet.protocol->Start("1");
  // Twice the interval the client asked for: if the server's `0,0` were ignored, a keep-alive or a
  // lost heart-beat would have shown by now.
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(quiet.server->FramesOf(StompCommand::Heartbeat).empty());
  EXPECT_EQ(quiet.lost.load(), 0);
}

TEST(StompSession, UndecodablePayloadEndsTheReceiveLoop) {
  Session session(Polite());
  session.protocol->Start("1");
  session.server->Push("garbage without a NUL");
  // The test never closes the jobs itself, so their completion has to come from the protocol's
  // side.
  EXPECT_TRUE(session.WaitUntil([&] { return session.channel.Jobs->IsCompleted(); }));
  // The jobs end with the failure, so that the transport stops with it rather than in order.
  EXPECT_EQ(InnermostMessage(session.channel.Jobs->ReaderCompletion().Error()),
            "Not a STOMP message: no null byte at the end");
}

TEST(StompSession, AutoStrategyAsksForNoReceiptsAndSendsNoAcks) {
  CordaneClientSettings settings;
  settings.DeliveryStrategy = DeliveryStrategyType::Auto;
  Session session(Polite(), settings);
  session.protocol->Start("1");
  EXPECT_EQ(session.server->FramesOf(StompCommand::Subscribe).at(0)->Headers.Get("ack"), "auto");
  session.protocol->Send(TextMessage("x"), {});
  // The polite server would answer a receipt request, so the absent header is the client's own
  // choice under this strategy.
  EXPECT_FALSE(session.server->FramesOf(StompCommand::Send).at(0)->Headers.ContainsKey("receipt"));
  session.server->Push(Frame("MESSAGE", {{"ack", "a"}}, "one"));
  // Repeats the ack id on purpose. Under this strategy both messages are raised, whereas the
  // default one drops the second as a redelivery.
  session.server->Push(Frame("MESSAGE", {{"ack", "a"}}, "two"));
  EXPECT_TRUE(session.WaitUntil([&] { return session.Copy(session.received).size() == 2; }));
  EXPECT_TRUE(session.server->FramesOf(StompCommand::Ack).empty());
}

}  // namespace
}  // namespace net::messaging::stomp

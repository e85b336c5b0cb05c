// The session client: its transport strategy and recovery paths over stand-in connections, then
// the whole library against the real backend's node, cut and recovered.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "engine/json.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "net/messaging/client/library/connection_endpoint.h"
#include "net/messaging/client/library/cordane_client.h"
#include "net/messaging/transport/stomp/stomp_protocol.h"
#include "net/support/messaging_support.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;

using testing_support::Eventually;

std::shared_ptr<const IConnectionEndpoint> TestEndpoint() {
  return DefaultConnectionEndpoint::Create("node.test", "token", std::nullopt, "/q", "/auth");
}

/// Grants "s1" and counts the calls; a 401 on prolonging when told.
struct FakeAuthorization : IAuthorizationService {
  // Atomic, as a recovery may call in from another thread while the test reads the counts.
  std::atomic<int> authorized = 0, prolonged = 0;
  std::atomic<bool> refuseProlonging = false;
  // This is an optional without a value, not one holding an empty list.
  std::optional<std::vector<TransportSettings>> TransportsSettings() const override { return {}; }
  std::shared_ptr<const IConnectionEndpoint> Authorize(std::shared_ptr<const IConnectionEndpoint> e,
                                                       const CancellationToken&) override {
    ++authorized;
    return e->WithSession("s1");
  }
  std::shared_ptr<const IConnectionEndpoint> ProlongSession(
      std::shared_ptr<const IConnectionEndpoint> e, const CancellationToken&) override {
    ++prolonged;
    // The count has gone up by now, so a refused call is counted too.
    if (refuseProlonging) throw UnauthorizedAccessException("Request failed: 401");
    return e;
  }
};

/// A connection whose start follows a script: each attempt takes the next outcome for its
/// transport; with none left it starts.
struct ScriptedConnections {
  // Start, the value an empty queue yields, connects. The failing outcomes differ in the exception
  // they raise, which is what the client's strategy goes by. FailAlways stays in the queue, while
  // the others are used up by one attempt.
  enum Outcome { Start, Fail, FailAlways, TimeOut, NotAvailable, Hang };
  // Guards the three members below once a client runs. The tests fill the script before they call
  // Connect.
  std::mutex mutex;
  std::map<TransportType, std::deque<Outcome>> script;
  std::vector<TransportType> attempts;
  // In order of creation, the newest last. The list also keeps replaced connections alive, so a
  // test can still inspect them.
  std::vector<std::shared_ptr<class FakeConnection>> made;

  Outcome Next(TransportType type) {
    std::lock_guard lock(mutex);
    attempts.push_back(type);
    // Indexing creates an empty queue for a transport without a script, and that means a plain
    // start.
    auto& queue = script[type];
    if (queue.empty()) return Start;
    Outcome outcome = queue.front();
    // FailAlways is left at the front, so one entry covers any number of attempts and outcomes
    // behind it are not reached.
    if (outcome != FailAlways) queue.pop_front();
    return outcome;
  }
  std::vector<TransportType> Attempts() {
    std::lock_guard lock(mutex);
    return attempts;
  }
};

// Raises no event by itself: the tests raise them on its behalf. So a sent message gets no receipt
// here and stays unconfirmed, which the resend test builds on.
class FakeConnection : public IConnection {
 public:
  explicit FakeConnection(ScriptedConnections& script) : _script(script) {}
  std::atomic<bool> connected = false;
  std::atomic<int> stops = 0;
  std::mutex mutex;
  std::vector<std::string> sent;
  std::string node;  // the node address it was started for

  bool IsConnected() const override { return connected; }
  std::string ConnectionId() const override { return "fake"; }
  // Notes the node address before it asks for the outcome, so the address is known for a failed
  // start as well.
  void Start(const ConnectionRequest& request, const CancellationToken& token) override {
    const TransportType type = request.PreferredTransportType;
    {
      std::lock_guard lock(mutex);
      node = request.Endpoint->Uri().ToString();
    }
    switch (_script.Next(type)) {
      case ScriptedConnections::Start:
        connected = true;
        return;
      case ScriptedConnections::Fail:
      case ScriptedConnections::FailAlways:
        throw TransportConnectException(type, "refused");
      case ScriptedConnections::TimeOut:
        throw TransportConnectTimeoutException(type, "timed out");
      case ScriptedConnections::NotAvailable:
        throw TransportNotAvailableException(type, "not available");
      case ScriptedConnections::Hang:
        // Cancelling the token ends the wait early. The limit of 10 s keeps a test from blocking
        // for good.
        token.WaitFor(10s);
        throw OperationCanceledException();
    }
  }
  void Stop(bool) override {
    connected = false;
    // Counted whether or not it was connected, so a test that expects 1 also finds a second stop.
    ++stops;
  }
  void Send(const TextMessage& message, const CancellationToken&) override {
    if (!connected) throw InvalidOperationException("not connected");
    std::lock_guard lock(mutex);
    // Records the id and not the payload, so the expectations on sent messages compare ids.
    sent.push_back(message.Id().value_or(""));
  }

 private:
  // Not owned. The fixture declares the script before the client, so it outlives the client's use
  // of it.
  ScriptedConnections& _script;
};

// Takes the client's events and the observer's reports into one list, which preserves their order
// relative to each other. The prefix "observer:" tells the two apart.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> events;
  void Add(const std::string& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
  // Compares the whole text, so the event must be asked for with its argument: "Connected /q", not
  // "Connected".
  bool Has(const std::string& event) {
    auto all = Events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
};

struct RecordingObserver : IConnectionObserver {
  Recorder& recorder;
  explicit RecordingObserver(Recorder& r) : recorder(r) {}
  void Reconnect(ReconnectReason reason, const std::string&, std::exception_ptr) override {
    recorder.Add(std::string("observer:Reconnect ") + ReconnectReasonName(reason));
  }
  void ReconnectFailed(ReconnectReason, ReconnectErrorReason error, const std::string&,
                       std::exception_ptr) override {
    // Recorded as the enumerator's number. The expected texts such as "observer:ReconnectFailed 4"
    // therefore depend on the values in ReconnectErrorReason.
    recorder.Add("observer:ReconnectFailed " + std::to_string(static_cast<int>(error)));
  }
  void ErrorOccurred(ErrorReason reason, const std::string& message, std::exception_ptr) override {
    recorder.Add("observer:Error " + std::to_string(static_cast<int>(reason)) + " " + message);
  }
};

struct ClientFixture {
  explicit ClientFixture(CordaneClientSettings settings = Quick()) {
    // The factory makes a new connection on each call and files it in the script, where Latest
    // finds it.
    client = std::make_shared<CordaneClient>(
        [this] {
          auto connection = std::make_shared<FakeConnection>(script);
          std::lock_guard lock(script.mutex);
          script.made.push_back(connection);
          return connection;
        },
        settings, auth, std::make_shared<RecordingObserver>(recorder),
        std::make_shared<NullDeliveryObserver>(), LogContext("Messaging"));
    // Subscribed in the constructor, before a test can call Connect, so the first event isn't
    // missed.
    client->Connected.Subscribe([this](const std::string& d) { recorder.Add("Connected " + d); });
    client->ConnectionInterrupted.Subscribe([this] { recorder.Add("ConnectionInterrupted"); });
    client->Reconnecting.Subscribe([this] { recorder.Add("Reconnecting"); });
    client->Reconnected.Subscribe([this] { recorder.Add("Reconnected"); });
    client->ReconnectFailed.Subscribe(
        [this](std::exception_ptr) { recorder.Add("ReconnectFailed"); });
    client->ErrorOccurred.Subscribe([this](std::exception_ptr) { recorder.Add("ErrorOccurred"); });
    client->HeartbeatLost.Subscribe([this] { recorder.Add("HeartbeatLost"); });
    client->HeartbeatRestored.Subscribe([this] { recorder.Add("HeartbeatRestored"); });
    client->Disconnected.Subscribe([this] { recorder.Add("Disconnected"); });
    client->ResumeFailed.Subscribe([this] { recorder.Add("ResumeFailed"); });
  }
  ~ClientFixture() { client->Disconnect(); }

  // Short delays let the retries finish within milliseconds. The three network checks together
  // span about 60 ms, a figure the network test relies on.
  static CordaneClientSettings Quick() {
    CordaneClientSettings settings;
    settings.ConnectRetryDelayMilliseconds = 10;
    settings.NoInternetCheckDelays = {20ms, 20ms, 20ms};
    return settings;
  }
  // Needs at least one connection to have been made, as back() on an empty list is undefined.
  std::shared_ptr<FakeConnection> Latest() {
    std::lock_guard lock(script.mutex);
    return script.made.back();
  }
  static std::vector<std::string> SentBy(FakeConnection& connection) {
    std::lock_guard lock(connection.mutex);
    return connection.sent;
  }
  static std::string NodeOf(FakeConnection& connection) {
    std::lock_guard lock(connection.mutex);
    return connection.node;
  }
  // Raises just the event and leaves the fake's `connected` flag alone, so what follows is the
  // client's answer to the event.
  void CutTheTransport() {
    auto connection = Latest();
    connection->TransportStopped.Raise(*connection,
                                       std::make_exception_ptr(TransportException("cut")));
  }

  // The recorder and the script stand before the client: members are destroyed in reverse order,
  // so both are still there when the client goes.
  Recorder recorder;
  ScriptedConnections script;
  std::shared_ptr<FakeAuthorization> auth = std::make_shared<FakeAuthorization>();
  std::shared_ptr<CordaneClient> client;
};

constexpr auto WS = TransportType::WebSocket;
constexpr auto LP = TransportType::HttpLongPolling;

TEST(CordaneClientSettings, DefaultsAsDocumented) {
  CordaneClientSettings settings;
  EXPECT_EQ(settings.PreferredTransportType, WS);
  EXPECT_EQ(settings.FallbackTransportType, LP);
  // These are retries on top of the first attempt, so the strategy test below sees four WebSocket
  // starts.
  EXPECT_EQ(settings.TransportConnectRetryCount, 3);
  EXPECT_EQ(settings.ConnectRetryDelayMilliseconds, 500);
  EXPECT_EQ(settings.NoInternetCheckDelays.size(), 3u);
  EXPECT_EQ(settings.DeliveryStrategy, DeliveryStrategyType::Multiple);
  EXPECT_EQ(settings.SendHeartbeatInterval, 0ms);
  EXPECT_EQ(settings.TransparentPauseResumeHandlingTimeout, 30000ms);
  EXPECT_FALSE(settings.Compression.Enabled);
}

struct StrategyCase {
  const char* name;
  // What the starts of each transport do in turn; once a list is used up, a start succeeds.
  std::deque<ScriptedConnections::Outcome> webSocket, polling;
  std::vector<TransportType> attempts;
  // One less than the number of attempts in each row: the session is authorised once and prolonged
  // for every further attempt, so five attempts make four.
  int prolonged;
  bool connects;
};

TEST(CordaneClient, TransportStrategy) {
  using O = ScriptedConnections;
  // Three retries are shared by both transports. Plain failures spend them on WebSocket, which
  // leaves polling a single attempt. NotAvailable spends none, so polling may fail twice and start
  // on its third attempt, with one retry to spare.
  const StrategyCase kCases[] = {
      {"plain failures: four WebSocket tries, then polling with none left",
       {O::FailAlways},
       {O::FailAlways},
       {WS, WS, WS, WS, LP},
       4,
       false},
      {"not available: polling at once with every retry",
       {O::NotAvailable},
       {O::Fail, O::Fail},
       {WS, LP, LP, LP},
       3,
       true},
      {"time-outs: three quick retries, then polling",
       {O::TimeOut, O::TimeOut, O::TimeOut, O::TimeOut},
       {},
       {WS, WS, WS, WS, LP},
       4,
       true},
  };
  for (const auto& c : kCases) {
    // Each case needs its own client, since a second Connect on a connected one is refused, and
    // the counters have to start at zero.
    ClientFixture f;
    f.script.script[WS] = c.webSocket;
    f.script.script[LP] = c.polling;
    if (c.connects) {
      EXPECT_EQ(f.client->Connect(TestEndpoint(), {}), "/q") << c.name;
      EXPECT_EQ(f.client->State(), ClientState::Connected) << c.name;
    } else {
      // The caller gets the failure of an attempt itself, and the client stays in Connecting
      // instead of falling back to Disconnected.
      EXPECT_THROW(f.client->Connect(TestEndpoint(), {}), TransportConnectException) << c.name;
      EXPECT_EQ(f.client->State(), ClientState::Connecting) << c.name;
    }
    EXPECT_EQ(f.script.Attempts(), c.attempts) << c.name;
    EXPECT_EQ(f.auth->prolonged, c.prolonged) << c.name;
  }
}

TEST(CordaneClient, ConnectsOnceAndNumbersMessages) {
  ClientFixture f;
  auto early = std::make_shared<TextMessage>("before");
  // Sending before Connect is allowed: the message gets its id at once and goes out when the
  // connection is up.
  f.client->Send(early);
  const int first = std::stoi(*early->Id());
  EXPECT_EQ(f.client->Connect(TestEndpoint(), {}), "/q");
  EXPECT_EQ(f.client->SessionId(), "s1");
  EXPECT_THROW(f.client->Connect(TestEndpoint(), {}), InvalidOperationException);
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(f.Latest()->mutex);
    return f.Latest()->sent.size() == 1;
  }));
  ClientFixture other;
  auto second = std::make_shared<TextMessage>("x");
  other.client->Send(second);
  // Ids are counted across clients, not per client: the second client goes on from the first one's
  // number. The message needn't be sent for that, as this client doesn't connect at all.
  EXPECT_EQ(std::stoi(*second->Id()), first + 1);
  EXPECT_EQ(f.recorder.Events().front(), "Connected /q");
}

TEST(CordaneClient, DisconnectDuringConnectCancelsIt) {
  ClientFixture f;
  // Holds Connect inside the connection's start until its token is cancelled.
  f.script.script[WS] = {ScriptedConnections::Hang};
  std::thread disconnect([&] {
    // Gives Connect time to reach the hanging start, so that the disconnect comes in the middle of
    // it.
    std::this_thread::sleep_for(50ms);
    f.client->Disconnect();
  });
  EXPECT_THROW(f.client->Connect(TestEndpoint(), {}), OperationCanceledException);
  // Joined before the checks, because Disconnect may still be at work on the other thread when
  // Connect throws.
  disconnect.join();
  EXPECT_EQ(f.client->State(), ClientState::Disconnected);
  EXPECT_TRUE(f.recorder.Has("Disconnected"));
  EXPECT_FALSE(f.recorder.Has("Connected /q"));
}

TEST(CordaneClient, ARecoveryThatBeganBeforeDisconnectConnectsNothing) {
  ClientFixture f;
  f.client->Connect(TestEndpoint(), {});
  f.client->Disconnect();
  // What a heart-beat or transport handler already under way does next: a new slot, a reconnect.
  f.client->ResetConnection();
  // Returns without raising an event on the client; the refusal shows up with the observer alone.
  f.client->Reconnect(ReconnectReason::TransportStopped);
  EXPECT_EQ(f.client->State(), ClientState::Disconnected);
  EXPECT_FALSE(f.recorder.Has("Reconnecting"));
  EXPECT_FALSE(f.recorder.Has("Reconnected"));
  EXPECT_TRUE(f.recorder.Has("observer:ReconnectFailed 4"));  // Canceled
  // The single attempt is that of the first Connect, and no prolonging means that the session
  // wasn't touched either.
  EXPECT_EQ(f.script.Attempts().size(), 1u);
  EXPECT_EQ(f.auth->prolonged, 0);
}

TEST(CordaneClient, HeartbeatLossesReconnectAtTheTolerance) {
  auto settings = ClientFixture::Quick();
  // The second loss in a row brings the reconnect; a restored heart-beat in between starts the
  // count again.
  settings.HeartbeatLossToleranceCount = 2;
  ClientFixture f(settings);
  f.client->Connect(TestEndpoint(), {});
  auto first = f.Latest();
  first->HeartbeatRestored.Raise(*first);  // nothing was lost: nothing happens
  first->HeartbeatLost.Raise(*first);
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("HeartbeatLost"); }));
  first->HeartbeatRestored.Raise(*first);
  // The list must match exactly, so it also shows that restoring a heart-beat that wasn't lost
  // left no trace, neither an event nor a report.
  EXPECT_EQ(f.recorder.Events(),
            (std::vector<std::string>{"Connected /q", "HeartbeatLost", "HeartbeatRestored"}));
  // Counts as the first loss again. Without the reset by HeartbeatRestored it would be the second
  // and reach the tolerance of 2.
  first->HeartbeatLost.Raise(*first);
  // An absence can't be polled for, so the test allows a reconnect 50 ms to show itself.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(f.recorder.Has("Reconnecting"));
  first->HeartbeatLost.Raise(*first);
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("Reconnected"); }));
  // The old connection is stopped once and replaced by a new one, not started again.
  EXPECT_EQ(first->stops, 1);
  EXPECT_EQ(f.client->State(), ClientState::Connected);
  EXPECT_EQ(f.Latest()->connected, true);
  EXPECT_NE(f.Latest(), first);
}

TEST(CordaneClient, LostNetworkReconnectsAfterChecksOrFails) {
  ClientFixture f;
  f.client->SetNetworkAvailable(false);  // not connected: only the flag
  EXPECT_FALSE(f.client->IsNetworkAvailable());
  f.client->SetNetworkAvailable(true);
  f.client->Connect(TestEndpoint(), {});
  f.client->SetNetworkAvailable(false);
  // The flag stays false through all three checks of 20 ms, so the reconnect gives up after about
  // 60 ms.
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("ReconnectFailed"); }));
  EXPECT_TRUE(f.recorder.Has("observer:ReconnectFailed 2"));  // NoNetworkConnection
  EXPECT_TRUE(f.recorder.Has("ConnectionInterrupted"));

  ClientFixture back;
  back.client->Connect(TestEndpoint(), {});
  back.client->SetNetworkAvailable(false);
  // 30 ms lies between the first check at about 20 ms and the last at about 60 ms, so the network
  // returns while the client is still checking.
  std::this_thread::sleep_for(30ms);
  back.client->SetNetworkAvailable(true);
  ASSERT_TRUE(Eventually([&] { return back.recorder.Has("Reconnected"); }));
}

TEST(CordaneClient, RefusedProlongingIsASessionError) {
  ClientFixture f;
  f.client->Connect(TestEndpoint(), {});
  // Set after Connect, so the refusal meets the prolonging of the recovery and not the first
  // start.
  f.auth->refuseProlonging = true;
  auto connection = f.Latest();
  connection->TransportStopped.Raise(*connection,
                                     std::make_exception_ptr(TransportException("cut")));
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("ReconnectFailed"); }));
  EXPECT_TRUE(f.recorder.Has("observer:ReconnectFailed 1"));
  // As after a failed Connect, the state remains Connecting; a refused session doesn't disconnect
  // the client.
  EXPECT_EQ(f.client->State(), ClientState::Connecting);
}

TEST(CordaneClient, UnavailableTransportsMoveToTheFallbackOrReport) {
  ClientFixture f;
  f.client->Connect(TestEndpoint(), {});
  auto connection = f.Latest();
  // The type of the exception matters here: a plain TransportException leads to a reconnect, while
  // this one also makes the client change to the other transport.
  connection->TransportStopped.Raise(
      *connection, std::make_exception_ptr(TransportNotAvailableException(WS, "no")));
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("Reconnected"); }));
  EXPECT_TRUE(f.recorder.Has("observer:Error 2 Preferred transport WebSocket is not available"));
  // The client reconnected over polling at the first try, though the script would have let
  // WebSocket start as well.
  EXPECT_EQ(f.script.Attempts().back(), LP);

  auto polling = f.Latest();
  // Now the fallback is gone too. With no transport left to move to, the client raises
  // ErrorOccurred.
  polling->TransportStopped.Raise(
      *polling, std::make_exception_ptr(TransportNotAvailableException(LP, "no")));
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("ErrorOccurred"); }));
  EXPECT_TRUE(
      f.recorder.Has("observer:Error 2 Fallback transport HttpLongPolling is not available"));
}

TEST(CordaneClient, ProtocolErrorStopsTheConnectionAndIsRaised) {
  ClientFixture f;
  f.client->Connect(TestEndpoint(), {});
  auto connection = f.Latest();
  // Unlike a stopped transport, a protocol error isn't recovered from: the client stops the
  // connection, raises the error and makes no reconnect.
  connection->ProtocolErrorOccurred.Raise(*connection, "Session closed");
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("ErrorOccurred"); }));
  EXPECT_TRUE(f.recorder.Has("observer:Error 1 Session closed"));
  EXPECT_EQ(connection->stops, 1);
  EXPECT_FALSE(f.recorder.Has("Reconnecting"));
}

TEST(CordaneClient, PauseAndResume) {
  auto settings = ClientFixture::Quick();
  settings.TransparentPauseResumeHandling = true;
  // The time within which Resume may still restore the connection. The first resume below comes at
  // once, the second after 250 ms and so too late.
  settings.TransparentPauseResumeHandlingTimeout = 200ms;
  ClientFixture f(settings);
  f.client->Resume();  // never paused: nothing
  f.client->Connect(TestEndpoint(), {});
  f.client->Pause();
  f.client->Pause();
  // The second Pause finds the client paused already and doesn't stop the connection again.
  EXPECT_EQ(f.Latest()->stops, 1);
  f.client->Resume();
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("Reconnected"); }));

  f.client->Pause();
  std::this_thread::sleep_for(250ms);
  f.client->Resume();
  // Checked without polling: the failure has been recorded by the time Resume returns.
  EXPECT_TRUE(f.recorder.Has("ResumeFailed"));
  EXPECT_TRUE(f.recorder.Has("observer:ReconnectFailed 3"));  // NotResumed
  // A resume that failed leaves the client paused, so this reconnect is refused as well.
  f.client->Reconnect(ReconnectReason::TransportStopped);
  EXPECT_TRUE(f.recorder.Has("observer:ReconnectFailed 4"));  // skipped while paused
}

TEST(CordaneClient, AMessageTheHandlerConsumesIsNotRaised) {
  ClientFixture f;
  std::vector<std::string> raised, seen;
  f.client->Received.Subscribe([&](const TextMessage& m) { raised.push_back(m.Payload()); });
  // The handler sees a message before Received is raised. Returning true consumes it, false passes
  // it on.
  f.client->SetMessageHandler([&](IConnection& from, const TextMessage& m) {
    seen.push_back(from.ConnectionId() + ":" + m.Payload());
    return m.Payload() == "consumed";
  });
  f.client->Connect(TestEndpoint(), {});
  auto connection = f.Latest();
  // The vectors have no lock and are compared straight away: Raise runs the handlers before it
  // returns.
  connection->MessageReceived.Raise(*connection, TextMessage("consumed"));
  connection->MessageReceived.Raise(*connection, TextMessage("passed on"));
  EXPECT_EQ(seen, (std::vector<std::string>{"fake:consumed", "fake:passed on"}));
  EXPECT_EQ(raised, std::vector<std::string>{"passed on"});

  // Without a handler even the payload "consumed" is raised, which shows that the handler's return
  // value held it back before.
  f.client->SetMessageHandler(nullptr);
  connection->MessageReceived.Raise(*connection, TextMessage("consumed"));
  EXPECT_EQ(raised, (std::vector<std::string>{"passed on", "consumed"}));
}

TEST(CordaneClient, AReconnectSuspendsSendingAndResumesWithTheRejectedFirst) {
  // Stands before the fixture, so it captures the log for the client's whole life.
  testing_support::ScopedLog log;
  ClientFixture f;
  f.client->Connect(TestEndpoint(), {});
  auto refused = std::make_shared<TextMessage>("refused");
  // The fake records ids, so an id set by hand can be recognised in the list of sent messages.
  refused->SetId("refused");
  f.client->HandleSendRejected(refused);  // waits for the next resume
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(ClientFixture::SentBy(*f.Latest()).empty());

  f.CutTheTransport();
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("Reconnected"); }));
  EXPECT_EQ(log.capture
                ->With("Rejected messages will be resent before the main delivery queue. "
                       "Count: 1")
                .size(),
            1u);
  // The resend may follow the Reconnected event by a moment, hence the polling.
  ASSERT_TRUE(Eventually([&] { return ClientFixture::SentBy(*f.Latest()).size() == 1; }));
  EXPECT_EQ(ClientFixture::SentBy(*f.Latest())[0], "refused");

  // Held by hand: a message waits for the next reconnect to resume the queue, which sends again
  // whatever is still unconfirmed, in the order it was made.
  f.client->SuspendSend();
  auto held = std::make_shared<TextMessage>("held");
  f.client->Send(held);
  std::this_thread::sleep_for(50ms);
  auto second = f.Latest();
  // Still just the rejected message: the held one was queued but not sent, though this connection
  // is up.
  EXPECT_EQ(ClientFixture::SentBy(*second), std::vector<std::string>{"refused"});
  f.CutTheTransport();
  ASSERT_TRUE(Eventually(
      [&] { return f.Latest() != second && ClientFixture::SentBy(*f.Latest()).size() == 2; }));
  // The fake confirms nothing, so "refused" is still open and goes out a second time, ahead of the
  // held message with the id that Send gave it.
  EXPECT_EQ(ClientFixture::SentBy(*f.Latest()), (std::vector<std::string>{"refused", *held->Id()}));
}

TEST(CordaneClient, AMovedEndpointKeepsItsSessionForTheNextReconnect) {
  ClientFixture f;
  f.client->UpdateEndpoint("other.test:443/ws");  // nothing to move before the first connect
  EXPECT_FALSE(f.client->SessionId());
  f.client->Connect(TestEndpoint(), {});
  auto first = f.Latest();
  // Moves the endpoint while the client is connected. The running connection stays on the old
  // node; the new address counts from the next start.
  f.client->UpdateEndpoint("other.test:443/ws");
  EXPECT_EQ(f.client->SessionId(), "s1");
  EXPECT_EQ(ClientFixture::NodeOf(*first), "http://node.test/");

  f.CutTheTransport();
  ASSERT_TRUE(Eventually([&] { return f.recorder.Has("Reconnected"); }));
  // Neither address names a scheme: "node.test" became http, while port 443 gives https and drops
  // out of the text as that scheme's default.
  EXPECT_EQ(ClientFixture::NodeOf(*f.Latest()), "https://other.test/ws");
  EXPECT_EQ(f.client->SessionId(), "s1");
  // The move needs no new authorisation: the reconnect prolonged the session it already had.
  EXPECT_EQ(f.auth->authorized, 1);
}

// ---- against the backend ----

struct LiveFixture {
  explicit LiveFixture(TransportType preferred, std::vector<std::string> backendArguments = {})
      : backend(std::make_unique<net::testing::BackendProcess>(std::move(backendArguments))) {
    // The settings are completed before the protocol factory and the client are built from them
    // below; both need the same heart-beat intervals.
    settings.PreferredTransportType = preferred;
    // Short enough for a silent node to be noticed within the 8 s that the tests wait.
    settings.SendHeartbeatInterval = 1000ms;
    settings.ReceiveHeartbeatInterval = 1000ms;
    settings.NoInternetCheckDelays = {};
    auto transports = std::make_shared<testing_support::TestTransportFactory>();
    auto protocols = std::make_shared<stomp::StompProtocolFactory>(
        settings, std::make_shared<stomp::StompMessageHistory>(1024), LogContext("Messaging"));
    auto service = std::make_shared<AuthorizationService>(
        [] { return std::make_shared<PollingHttpHandler>(); }, std::make_shared<JsonDtoFormatter>(),
        LogContext("Messaging"));
    client = std::make_shared<CordaneClient>(
        [transports, protocols] {
          return std::make_shared<Connection>(transports, protocols, LogContext("Messaging"));
        },
        settings, std::make_shared<RetryAuthorizationServiceDecorator>(service, LogContext("M")),
        std::make_shared<NullConnectionObserver>(), std::make_shared<NullDeliveryObserver>(),
        LogContext("Messaging"));
    client->Received.Subscribe([this](const TextMessage& message) {
      std::lock_guard lock(mutex);
      // Relies on the message-type header being present, as it is on what Publish sends.
      received.push_back(*message.Headers().Find("message-type"));
    });
    client->Reconnected.Subscribe([this] { ++reconnects; });
    client->ReconnectFailed.Subscribe([this](std::exception_ptr) { ++failures; });
    client->HeartbeatLost.Subscribe([this] { ++heartbeatsLost; });
    client->GracefullyDisconnected.Subscribe([this] { ++graceful; });
  }
  ~LiveFixture() { client->Disconnect(); }

  std::shared_ptr<const IConnectionEndpoint> Match() {
    return testing_support::MatchEndpoint(*backend, sessionToken);
  }
  void Publish(const std::string& type) {
    backend->Hook("messaging/publish?userId=" + std::to_string(userId) + "&type=" + type);
  }
  std::vector<std::string> Received() {
    std::lock_guard lock(mutex);
    return received;
  }
  // Counts messages the node has handed out or queued but not seen acknowledged. It asks the
  // backend itself, so it can't be called while the restart test has the backend taken down.
  int Pending() {
    auto json =
        engine::json::Value::parse(testing_support::MessagingHook(*backend, "sent", userId));
    return json["pending"].get<int>();
  }
  size_t SentCount() {
    auto json =
        engine::json::Value::parse(testing_support::MessagingHook(*backend, "sent", userId));
    return json["sent"].size();
  }
  // The message gets no id here, that is left to the client. Waiting on the result waits for the
  // node's receipt.
  Completion<bool> SendAction(int move) {
    auto message = std::make_shared<TextMessage>("{\"move\":" + std::to_string(move) + "}");
    message->Headers().Set("message-type", "ACTION");
    return client->Send(message);
  }

  // Held by pointer so that the restart test can end the process and put another in its place
  // while the client lives on. It must stay ahead of sessionToken, whose initialiser already uses
  // it.
  std::unique_ptr<net::testing::BackendProcess> backend;
  long long userId = 0;
  std::string sessionToken = backend->NewSession(&userId);
  CordaneClientSettings settings;
  std::shared_ptr<CordaneClient> client;
  std::mutex mutex;
  std::vector<std::string> received;
  std::atomic<int> reconnects = 0, failures = 0, heartbeatsLost = 0, graceful = 0;
};

class LiveSession : public ::testing::TestWithParam<TransportType> {};

TEST_P(LiveSession, RecoversFromCutsAndSilenceWithNothingLostOrDoubled) {
  LiveFixture f(GetParam());
  EXPECT_EQ(f.client->Connect(f.Match(), {}), "/user/queue/events");
  // The acknowledgement of ONE is lost: after the next cut the node sends it again, under the
  // same ack id, and the client acknowledges it again without raising it twice.
  f.backend->Hook("messaging/ignore-acks?on=1");
  f.Publish("ONE");
  EXPECT_TRUE(f.SendAction(1).Wait());
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 1; }));
  // The message was received, but its acknowledgement was ignored, so the node still counts it as
  // open.
  ASSERT_EQ(f.Pending(), 1);
  // Switched off before the cut, so that the acknowledgement sent after the reconnect counts.
  f.backend->Hook("messaging/ignore-acks?on=0");

  // A cut: the client reconnects by itself; what was sent meanwhile arrives once.
  f.backend->Hook("messaging/cut");
  // Sent right after the cut, whether or not the client has noticed it yet; in both cases it has
  // to be confirmed in the end.
  auto during = f.SendAction(2);
  ASSERT_TRUE(Eventually([&] { return f.reconnects == 1; }, 8s))
      << "reconnects " << f.reconnects << " failures " << f.failures;
  EXPECT_TRUE(during.Wait());
  ASSERT_TRUE(Eventually([&] { return f.Pending() == 0; }));  // ONE, acknowledged again
  f.Publish("TWO");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 2; }));

  // A silent node: the heart-beat is lost and the client reconnects again.
  f.backend->Hook("messaging/mute?on=1");
  // The connection isn't closed this time, so the missing heart-beat is what gives the node away.
  // A lower bound is used because more than one loss may be counted before the node speaks again.
  ASSERT_TRUE(Eventually([&] { return f.heartbeatsLost >= 1; }, 8s));
  f.backend->Hook("messaging/mute?on=0");
  ASSERT_TRUE(Eventually([&] { return f.reconnects >= 2; }, 8s));
  f.Publish("THREE");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 3; }));
  // Time for a late duplicate to arrive, which the exact comparison would then find.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(f.Received(), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
  // The two actions, each registered once by the node in spite of the reconnects between them.
  EXPECT_EQ(f.SentCount(), 2u);

  // A node that lost its state knows the session no more: the reconnect fails as a session error.
  f.backend->Hook("messaging/forget");
  // The cut comes after the forgetting, so the prolonging meets a node without the session. In the
  // other order the client might recover first.
  f.backend->Hook("messaging/cut");
  ASSERT_TRUE(Eventually([&] { return f.failures == 1; }, 8s));
}

TEST_P(LiveSession, ACloseWithAnErrorStatusRecoversAndAnOrderlyOneEnds) {
  LiveFixture f(GetParam());
  f.client->Connect(f.Match(), {});
  // A status other than the normal 1000 counts as a failure, so the client reconnects and doesn't
  // raise GracefullyDisconnected.
  f.backend->Hook("messaging/cut?status=4001");
  ASSERT_TRUE(Eventually([&] { return f.reconnects == 1; }, 8s));
  EXPECT_EQ(f.graceful, 0);
  EXPECT_EQ(f.heartbeatsLost, 0);  // the close itself led to the recovery
  f.Publish("ONE");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 1; }));

  // Over polling an orderly close raises nothing: the lost heart-beat finds it.
  if (GetParam() != TransportType::WebSocket) return;
  f.backend->Hook("messaging/cut?status=1000");
  ASSERT_TRUE(Eventually([&] { return f.graceful == 1; }));
  // Still the one from the first close: the orderly one ended the session without a reconnect.
  EXPECT_EQ(f.reconnects, 1);
}

TEST(LiveSessionRestart, ARestartedNodeKeepsTheSessionAndTheQueue) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-node-test-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart. A folder left by an earlier process with the same id
  // is cleared first, as its stored state would be loaded.
  std::filesystem::remove_all(folder);
  LiveFixture f(TransportType::WebSocket, {"--data-dir", folder.string()});
  f.client->Connect(f.Match(), {});
  // Keeps ONE in the node's queue, so there is something to survive the restart.
  f.backend->Hook("messaging/ignore-acks?on=1");
  f.Publish("ONE");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 1; }));
  const std::string address = f.backend->BaseUrl();
  const std::string port =
      address.substr(address.rfind(':') + 1, address.size() - address.rfind(':') - 2);

  // While the node is away the reconnect fails; the owner tries again once it is back.
  f.backend.reset();
  ASSERT_TRUE(Eventually([&] { return f.failures == 1; }, 8s));
  // The client's endpoint still names the old address, so the new process has to take the same
  // port. The same data folder gives it the session and the queue.
  f.backend = std::make_unique<net::testing::BackendProcess>(
      std::vector<std::string>{"--port", port, "--data-dir", folder.string()});
  f.client->Reconnect(ReconnectReason::TransportStopped);
  // Needs no polling: Reconnect returns after the client has connected again.
  EXPECT_EQ(f.reconnects, 1);
  ASSERT_TRUE(Eventually([&] { return f.Pending() == 0; }));  // ONE again, acknowledged
  f.Publish("TWO");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 2; }));
  // ONE was delivered twice by the node but raised once.
  EXPECT_EQ(f.Received(), (std::vector<std::string>{"ONE", "TWO"}));
  // Disconnects before the backend goes, so that its end doesn't set off another recovery. The
  // folder is removed last, when the process no longer uses it.
  f.client->Disconnect();
  f.backend.reset();
  std::filesystem::remove_all(folder);
}

// Runs the live tests over both transports with readable names. The restart test above stands
// outside the suite and uses WebSocket.
INSTANTIATE_TEST_SUITE_P(Transports, LiveSession,
                         ::testing::Values(TransportType::WebSocket,
                                           TransportType::HttpLongPolling),
                         [](const auto& info) {
                           return info.param == TransportType::WebSocket ? "WebSocket"
                                                                         : "LongPolling";
                         });

}  // namespace
}  // namespace net::messaging

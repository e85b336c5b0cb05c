// The messaging client: its connect loop and states, the receive path with its subscriptions and
// confirmations, the duplicate guard, and the whole stack against the real backend's node.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include <boost/describe.hpp>

#include "net/api/dto_formatter_io.h"
#include "net/backend_process.h"
#include "net/messaging/client/messaging_client.h"
#include "net/messaging/client/messaging_client_factory.h"
#include "net/messaging/client/messaging_subscription_io.h"
#include "net/messaging/client/primitive_type_dto_formatter.h"
#include "net/messaging/common/uri.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "net/messaging/transport/protocol/protocol_exception.h"
#include "net/support/messaging_support.h"

namespace net::messaging {

struct MoveDto {
  int move = 0;
  std::string by;
};
// Describes the members for reflection; the empty parentheses mean there are no base classes. A
// field absent from the JSON keeps its default, so {"move":4} reads as move 4 with an empty by.
BOOST_DESCRIBE_STRUCT(MoveDto, (), (move, by))

namespace {

using namespace std::chrono_literals;
using testing_support::Eventually;
using testing_support::ScopedLog;
using S = MessagingClientState;

/// Records every report in order, as "Name" or "Name:argument".
struct RecordingObserver : NullMessagingClientObserver {
  // Guards both lists below, because the client reports from its own threads while a test polls
  // them.
  std::mutex mutex;
  std::vector<std::string> reports;
  std::vector<std::pair<S, S>> states;
  void Add(std::string report) {
    std::lock_guard lock(mutex);
    reports.push_back(std::move(report));
  }
  // Returns a copy, so that a caller can walk the reports while the client goes on adding more.
  std::vector<std::string> Reports() {
    std::lock_guard lock(mutex);
    return reports;
  }
  std::vector<std::pair<S, S>> States() {
    std::lock_guard lock(mutex);
    return states;
  }
  // Counts the reports that begin with the prefix: rfind from position 0 can match nowhere else,
  // so "Connected:" does not count "ConnectFailed:...". A prefix with an argument narrows the
  // count to that argument. It takes the mutex through Reports(), so it must not be called with
  // the mutex held.
  int Count(const std::string& prefix) {
    int n = 0;
    for (const auto& r : Reports()) n += r.rfind(prefix, 0) == 0;
    return n;
  }
  void ConfirmationHandlerFailed(std::exception_ptr) override { Add("ConfirmationHandlerFailed"); }
  void MessageEnvelopeValidationOnReceiveFailed(const std::string&,
                                                const std::vector<std::string>& e) override {
    // Keeps the number of validation errors rather than their texts, which lets a test tell a
    // message lacking both headers (2) from one with an empty type (1).
    Add("EnvelopeInvalid:" + std::to_string(e.size()));
  }
  void InvalidMessageEnvelopeDataReceived(const std::string& type, const std::string&) override {
    Add("InvalidEnvelopeData:" + type);
  }
  void DeserializationOnReceiveFailed(const std::string& type, const DtoType&, const std::string&,
                                      const DtoFormatterException&) override {
    Add("DeserializationFailed:" + type);
  }
  void SubscriptionHandlerFailed(std::exception_ptr) override { Add("SubscriptionHandlerFailed"); }
  void UnsubscribedSubscriptionsOnDispose(
      const std::vector<std::shared_ptr<IMessagingSubscription>>& left) override {
    Add("LeftOnDispose:" + std::to_string(left.size()));
  }
  void ConnectFailed(std::exception_ptr error) override {
    Add("ConnectFailed:" + DescribeError(error));
  }
  void Connected(const std::string& destination) override { Add("Connected:" + destination); }
  void ReconnectFailed(std::exception_ptr) override { Add("ReconnectFailed"); }
  void ErrorOccurred(std::exception_ptr) override { Add("ErrorOccurred"); }
  void GracefullyDisconnected() override { Add("GracefullyDisconnected"); }
  // State changes go to their own list, so a test can compare a whole sequence of them without
  // other reports in between.
  void StateChanged(S previous, S next) override {
    std::lock_guard lock(mutex);
    states.emplace_back(previous, next);
  }
};

/// Answers one fixed node, or fails the first `failures` matches.
struct FakeMatching : IMessagingMatchingApi {
  std::atomic<int> calls = 0;
  MessagingMatchResponse Match(const std::string&, const Parameters&,
                               const CancellationToken&) override {
    ++calls;
    return {"token", "node.test", "/user/queue/events"};
  }
};

// Refuses with two different exceptions. Authorize stops a real session client from connecting to
// a node, while ProlongSession fails as a communication error, the failure on which the reconnect
// test builds its retry decision.
struct NoAuthorization : IAuthorizationService {
  std::optional<std::vector<TransportSettings>> TransportsSettings() const override { return {}; }
  std::shared_ptr<const IConnectionEndpoint> Authorize(std::shared_ptr<const IConnectionEndpoint>,
                                                       const CancellationToken&) override {
    throw AuthorizationFailedException("no node here");
  }
  std::shared_ptr<const IConnectionEndpoint> ProlongSession(
      std::shared_ptr<const IConnectionEndpoint>, const CancellationToken&) override {
    throw CommunicationException("node away");
  }
};

/// A client whose session clients are made but never connected, so that a test raises their
/// events itself; `connectFailures` first attempts fail.
class StandInClient : public MessagingClient {
 public:
  using MessagingClient::MessagingClient;
  // Atomic because a test changes it while the connect loop is counting it down.
  std::atomic<int> connectFailures = 0;
  // Read without a lock by the connect loop, so a test sets it before Start.
  std::function<void()> connectGate;  ///< runs as a connect completes, when set
  std::mutex mutex;
  std::vector<std::shared_ptr<CordaneClient>> made;

  // Gives null until a connect has got as far as making a session client; after a restart it gives
  // the newest one, while older ones stay in the list.
  std::shared_ptr<CordaneClient> Latest() {
    std::lock_guard lock(mutex);
    return made.empty() ? nullptr : made.back();
  }
  size_t MadeCount() {
    std::lock_guard lock(mutex);
    return made.size();
  }

 protected:
  // A planned failure throws before a session client is made, so failed attempts leave MadeCount()
  // alone. The new client is listed before the gate runs, and the gate runs outside the lock, so a
  // test that holds a connect there can still call Latest() and MadeCount().
  std::shared_ptr<CordaneClient> GetConnectedClient(const CancellationToken&) override {
    if (connectFailures > 0) {
      --connectFailures;
      throw CommunicationException("node away");
    }
    auto client = CreateCordaneClient();
    {
      std::lock_guard lock(mutex);
      made.push_back(client);
    }
    if (connectGate) connectGate();
    return client;
  }
};

struct StandInFixture {
  explicit StandInFixture(MessagingClient::MatchingParametersSource parameters = nullptr,
                          int retryDelayMs = 50, bool retryOnlyWhenNoInternet = false) {
    if (!parameters) {
      parameters = [](const CancellationToken&) {
        return MessagingClient::Parameters{{"sessionToken", "s"}};
      };
    }
    MessagingClientSettings settings;
    // A short delay keeps the retry tests quick, yet leaves a gap between attempts in which a test
    // can pause the client.
    settings.ReconnectRetryDelay = std::chrono::milliseconds(retryDelayMs);
    settings.ReconnectRetryOnlyWhenNoInternet = retryOnlyWhenNoInternet;
    settings.NoInternetCheckDelays = {};
    // The connection source gives null, which suffices because the session clients made here are
    // not connected.
    client = std::make_shared<StandInClient>(
        std::make_shared<JsonDtoFormatter>(), std::make_shared<FakeMatching>(), "http://m/match",
        std::move(parameters), [] { return std::shared_ptr<IConnection>(); }, settings,
        std::make_shared<NoAuthorization>(), observer, std::make_shared<NullConnectionObserver>(),
        std::make_shared<NullDeliveryObserver>(), confirmations, LogContext("Messaging"));
  }
  // Waits for the background work after the disposal, so that no loop is still using the observers
  // when they go. Some tests dispose the client themselves, so this relies on Dispose being
  // callable twice.
  ~StandInFixture() {
    client->Dispose();
    client->WaitUntilIdle(5s);
  }
  std::shared_ptr<CordaneClient> Connect() {
    client->Start();
    // Start returns before the connect is done, hence the wait. The check is an EXPECT because a
    // fatal gtest assertion can't be used in a function that returns a value; after a failure the
    // returned session client may be null.
    EXPECT_TRUE(Eventually([&] { return client->State() == S::Connected; }));
    return client->Latest();
  }
  // Messages share the id m-1 unless a test gives another. That does not set off the duplicate
  // guard, since an id is remembered just for messages that ask for explicit confirmation.
  static TextMessage Message(const std::string& type, const std::string& payload,
                             const std::string& confirm = "false", const std::string& id = "m-1") {
    TextMessage message(payload);
    message.SetId(id);
    message.Headers().Set("message-type", type);
    message.Headers().Set("explicit-confirmation", confirm);
    return message;
  }

  // The two observers have their values before the constructor body passes them to the client. As
  // the client is declared last, its pointer is also the first to be released.
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  std::shared_ptr<MessagingConfirmationObserver> confirmations =
      std::make_shared<MessagingConfirmationObserver>(LogContext("Messaging"));
  std::shared_ptr<StandInClient> client;
};

TEST(MessagingClient, StartsOnceReportsEveryStateAndStopsQuietlyWithoutASession) {
  StandInFixture f;
  EXPECT_TRUE(f.observer->States().empty());  // construction reports nothing
  f.client->Stop();                           // no session client: no state, no report
  EXPECT_TRUE(f.observer->States().empty());
  f.Connect();
  f.client->Start();  // already running
  // A second connect loop would show itself as another session client; the pause gives it time to
  // appear before the count is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(f.client->MadeCount(), 1u);
  f.client->Stop();
  // Compared without waiting: Stop has reported both of its transitions by the time it returns.
  EXPECT_EQ(f.observer->States(),
            (std::vector<std::pair<S, S>>{{S::Created, S::Connecting},
                                          {S::Connecting, S::Connected},
                                          {S::Connected, S::Disconnecting},
                                          {S::Disconnecting, S::Disconnected}}));
  f.Connect();  // Start after Stop connects again
  EXPECT_EQ(f.client->MadeCount(), 2u);
  f.client->Dispose();
  EXPECT_THROW(f.client->Start(), ObjectDisposedException);
  EXPECT_THROW(f.client->Stop(), ObjectDisposedException);
}

TEST(MessagingClient, FailedAttemptsAreReportedAndRetriedAfterTheDelay) {
  ScopedLog log;
  // Atomic because the parameters are asked for on the connect loop's thread.
  std::atomic<int> asked = 0;
  auto observer = std::make_shared<RecordingObserver>();
  auto matching = std::make_shared<FakeMatching>();
  MessagingClientSettings settings;
  settings.ReconnectRetryDelay = 50ms;
  settings.TransportConnectRetryCount = 0;
  // The parameters fail once; then every session client fails to authorise with the node.
  auto client = std::make_shared<MessagingClient>(
      std::make_shared<JsonDtoFormatter>(), matching, "http://m/match",
      [&](const CancellationToken&) -> MessagingClient::Parameters {
        // Fails the first attempt before any match is made. The client reports its own text for
        // this, not "no session yet", so the two kinds of failure can be told apart in the reports
        // below.
        if (++asked == 1) throw std::runtime_error("no session yet");
        return {{"sessionToken", "s"}};
      },
      [] { return std::shared_ptr<IConnection>(); }, settings, std::make_shared<NoAuthorization>(),
      observer, std::make_shared<NullConnectionObserver>(),
      std::make_shared<NullDeliveryObserver>(),
      std::make_shared<MessagingConfirmationObserver>(LogContext("Messaging")),
      LogContext("Messaging"));
  client->Start();
  // Three failures make the lower bounds below certain: attempts 2 and 3 each matched, giving 2
  // matches; two waits lie between the three attempts, giving 2 log lines; and the third attempt's
  // start is the fifth state change.
  ASSERT_TRUE(Eventually([&] { return observer->Count("ConnectFailed") >= 3; }));
  client->Dispose();
  // Once the client is idle the reports no longer grow, and the parameter callback, which holds a
  // reference to the local counter, can't run any more.
  ASSERT_TRUE(client->WaitUntilIdle(5s));
  const auto reports = observer->Reports();
  EXPECT_EQ(reports[0], "ConnectFailed:Failed to obtain matching parameters");
  EXPECT_NE(reports[1].find("no node here"), std::string::npos) << reports[1];
  EXPECT_GE(matching->calls, 2);  // a new match for every attempt
  const auto states = observer->States();
  ASSERT_GE(states.size(), 5u);
  // How many attempts fit in before the disposal depends on timing, so just the first five changes
  // are compared.
  EXPECT_EQ(std::vector(states.begin(), states.begin() + 5),
            (std::vector<std::pair<S, S>>{{S::Created, S::Connecting},
                                          {S::Connecting, S::Disconnected},
                                          {S::Disconnected, S::Connecting},
                                          {S::Connecting, S::Disconnected},
                                          {S::Disconnected, S::Connecting}}));
  EXPECT_GE(log.capture->With("Retrying connect in 50ms.").size(), 2u);
}

TEST(MessagingClient, AFatalSessionEventRestartsWithANewSessionClient) {
  StandInFixture f;
  auto first = f.Connect();
  first->GracefullyDisconnected.Raise();
  // Both conditions are needed. The state alone could still be the old Connected, and the count
  // reaches 2 while the new connect is still completing.
  ASSERT_TRUE(
      Eventually([&] { return f.client->MadeCount() == 2 && f.client->State() == S::Connected; }));
  const auto states = f.observer->States();
  ASSERT_GE(states.size(), 4u);
  // Entries 0 and 1 belong to the first connect. A session that ends by itself goes straight to
  // Disconnected, without the Disconnecting step that Stop reports.
  EXPECT_EQ(states[2], std::make_pair(S::Connected, S::Disconnected));
  EXPECT_EQ(states[3], std::make_pair(S::Disconnected, S::Connecting));
  EXPECT_EQ(f.observer->Count("GracefullyDisconnected"), 1);
  // The old session client was let go: its events reach nobody any more.
  first->ErrorOccurred.Raise(std::make_exception_ptr(std::runtime_error("late")));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(f.observer->Count("ErrorOccurred"), 0);
  EXPECT_EQ(f.client->MadeCount(), 2u);

  // An ERROR frame from the node restarts too.
  f.client->Latest()->ErrorOccurred.Raise(std::make_exception_ptr(ProtocolException("bad")));
  ASSERT_TRUE(
      Eventually([&] { return f.client->MadeCount() == 3 && f.client->State() == S::Connected; }));
  EXPECT_EQ(f.observer->Count("ErrorOccurred"), 1);
}

TEST(MessagingClient, ADisposalAsTheConnectCompletesKeepsNoSessionClient) {
  StandInFixture f;
  // One promise tells the test that the connect has reached the gate, the other holds it there.
  // The future is shared because the gate is stored in a std::function, which needs a copyable
  // callable, and a plain std::future can't be copied.
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  f.client->connectGate = [&entered, released] {
    // A promise can be set once, so the gate works for a single connect. That is enough here,
    // because the disposal rules out another attempt.
    entered.set_value();
    released.wait();
  };
  f.client->Start();
  entered.get_future().wait();
  // Dispose has to return while the loop is still held at the gate: if it waited for the loop, the
  // release on the next line would not be reached and the test would hang.
  f.client->Dispose();  // the connect is done, its loop has not yet stored the session client
  release.set_value();
  ASSERT_TRUE(f.client->WaitUntilIdle(5s));
  EXPECT_EQ(f.client->State(), S::Disconnected);
  EXPECT_EQ(f.observer->Count("ConnectFailed"), 1);  // the cancellation, reported
}

TEST(MessagingClient, PausedRestartIsSkippedAndResumeConnectsAgain) {
  ScopedLog log;
  StandInFixture f;
  // With 50 ms between attempts, 1000 failures outlast the test by far, so the connect can't
  // succeed before the count is set back to 0.
  f.client->connectFailures = 1000;
  f.client->Start();
  ASSERT_TRUE(Eventually([&] { return f.observer->Count("ConnectFailed") >= 1; }));
  f.client->Pause();  // during the retry wait: the loop ends after it
  // Three times the retry delay, enough for an attempt already under way to finish. The count
  // taken after it is therefore settled, and the second wait of the same length shows that no new
  // attempts follow.
  std::this_thread::sleep_for(150ms);
  const int failed = f.observer->Count("ConnectFailed");
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(f.observer->Count("ConnectFailed"), failed);
  // Cleared before Resume, so that the first attempt after it can succeed.
  f.client->connectFailures = 0;
  f.client->Resume();
  ASSERT_TRUE(Eventually([&] { return f.client->State() == S::Connected; }));

  f.client->Pause();
  f.client->Latest()->ReconnectFailed.Raise(std::make_exception_ptr(std::runtime_error("x")));
  std::this_thread::sleep_for(100ms);
  // The count covers the whole test: the earlier pause ended the loop during its wait without
  // writing this line, and only the failed reconnect while connected does so.
  EXPECT_EQ(log.capture->With("Restart skipped because of paused state").size(), 1u);
  // One, from the connect after Resume: the failed attempts made no session client, and the
  // skipped restart made none either.
  EXPECT_EQ(f.client->MadeCount(), 1u);
}

TEST(MessagingClient, ReconnectsRetryUnlessOnlyWithoutInternetWhileTheNetworkIsThere) {
  for (const bool network : {true, false}) {
    ScopedLog log;
    // The last argument allows a reconnect retry just while there is no network, so the two rounds
    // differ solely in the flag set on the next line.
    StandInFixture f(nullptr, 50, true);
    f.client->SetNetworkAvailable(network);
    auto session = f.Connect();
    std::atomic<bool> done = false;
    // Reconnect blocks while it retries, and without a network it goes on until the disposal, so
    // it needs a thread of its own.
    std::thread reconnect([&] {
      session->Reconnect(ReconnectReason::TransportStopped);
      done = true;
    });
    if (network) {
      // The prolonging failed and the network is there: no retry, a failed reconnect, a restart.
      ASSERT_TRUE(Eventually([&] { return done.load(); }));
      EXPECT_EQ(log.capture->With("No retry reconnect condition met.").size(), 1u);
      EXPECT_EQ(f.observer->Count("ReconnectFailed"), 1);
      EXPECT_TRUE(Eventually([&] { return f.client->MadeCount() == 2; }));
    } else {
      // Three log lines show that the reconnect repeats; a single one would also fit one retry
      // followed by giving up.
      EXPECT_TRUE(Eventually(
          [&] { return log.capture->With("Retrying reconnect after 50ms.").size() >= 3; }));
      EXPECT_FALSE(done);
    }
    // Must come before the join: in the round without a network nothing else ends the reconnect,
    // and the join would wait for ever.
    f.client->Dispose();  // the teardown ends the reconnect
    reconnect.join();
  }
}

TEST(MessagingClient, ReceivedMessagesGoToTheSubscriptionsOfTheirType) {
  StandInFixture f;
  std::mutex mutex;
  std::vector<std::string> seen;
  // Makes a handler that notes who was called and with what. The name is captured by value because
  // the argument is gone when the handler runs. A usable confirm callback would add "+c"; the
  // messages here ask for no confirmation, so {"move":3,"by":"x"} gives "a:3x".
  auto record = [&](const std::string& who) {
    return [&, who](const MoveDto& dto, const ConfirmAction& confirm) {
      std::lock_guard lock(mutex);
      seen.push_back(who + ":" + std::to_string(dto.move) + dto.by + (confirm ? "+c" : ""));
    };
  };
  auto first = f.client->Subscribe<MoveDto>("ACTION", record("a"));
  f.client->Subscribe<MoveDto>("ACTION", record("b"));
  // Registered ahead of the int subscription on purpose for the checks below: its exception is
  // reported, and the subscription after it is still tried.
  f.client->Subscribe<MoveDto>("ACTION", [&](const MoveDto&, const ConfirmAction&) {
    throw std::runtime_error("handler broke");
  });
  // Each subscription reads the payload as its own type. A record is not an int, so this one adds
  // a deserialization failure per ACTION message while the others still get theirs.
  f.client->Subscribe<int>(
      "ACTION", [&](const int&, const ConfirmAction&) { seen.push_back("never"); });  // no number
  f.client->Subscribe<MoveDto>("OTHER", record("o"));
  std::vector<std::string> unsubscribed;
  f.client->UnsubscribedDtoReceived.Subscribe(
      [&](const std::string& type, const std::string&) { unsubscribed.push_back(type); });
  auto session = f.Connect();

  session->Received.Raise(StandInFixture::Message("ACTION", "{\"move\":3,\"by\":\"x\"}"));
  EXPECT_EQ(seen, (std::vector<std::string>{"a:3x", "b:3x"}));
  EXPECT_EQ(f.observer->Count("SubscriptionHandlerFailed"), 1);
  EXPECT_EQ(f.observer->Count("DeserializationFailed:ACTION"), 1);
  // Here the type is known but the field has the wrong kind of value, so the failure is reported
  // under OTHER and the handler is not called.
  session->Received.Raise(StandInFixture::Message("OTHER", "{\"move\":\"three\"}"));
  EXPECT_EQ(f.observer->Count("DeserializationFailed:OTHER"), 1);

  // Checked envelopes, unknown types and a type whose set became empty.
  TextMessage bare("{}");
  // The five messages from here on take different ways out: no headers gives two validation
  // errors, an empty type gives one, an empty payload is invalid data, an unknown type goes to the
  // unsubscribed event, and so does a type whose last subscription was removed.
  session->Received.Raise(bare);
  session->Received.Raise(StandInFixture::Message("", "{}"));
  session->Received.Raise(StandInFixture::Message("EMPTY", ""));
  session->Received.Raise(StandInFixture::Message("NOBODY", "{}"));
  f.client->Unsubscribe(f.client->Subscribe<MoveDto>("GONE", record("g")).Subscription());
  session->Received.Raise(StandInFixture::Message("GONE", "{}"));
  EXPECT_EQ(unsubscribed, (std::vector<std::string>{"NOBODY", "GONE"}));
  EXPECT_EQ(f.observer->Count("EnvelopeInvalid:2"), 1);
  EXPECT_EQ(f.observer->Count("EnvelopeInvalid:1"), 1);
  EXPECT_EQ(f.observer->Count("InvalidEnvelopeData:EMPTY"), 1);

  // Removes just this one subscription; b and the failing handler still get the next ACTION
  // message.
  first.Unsubscribe();
  seen.clear();
  session->Received.Raise(StandInFixture::Message("ACTION", "{\"move\":4}"));
  EXPECT_EQ(seen, (std::vector<std::string>{"b:4"}));
  EXPECT_EQ(f.observer->Count("SubscriptionHandlerFailed"), 2);  // once per ACTION message

  // A subscription registered twice is still one member of its type's set.
  auto once = f.client->Subscribe<MoveDto>("ONCE", record("1")).Subscription();
  f.client->Subscribe(once);
  seen.clear();
  session->Received.Raise(StandInFixture::Message("ONCE", "{\"move\":5}"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:5"}));
  // One call removes it although it was registered twice, so it is not among the four left at the
  // disposal.
  f.client->Unsubscribe(once);

  f.client->Dispose();
  EXPECT_EQ(f.observer->Count("LeftOnDispose:4"), 1);  // b, the thrower, the number and OTHER
}

TEST(MessagingClient, AfterUnsubscribingAllEveryTypeArrivesUnsubscribed) {
  StandInFixture f;
  std::vector<std::string> seen, unsubscribed;
  auto record = [&](const std::string& who) {
    return [&, who](const MoveDto& dto, const ConfirmAction&) {
      seen.push_back(who + ":" + std::to_string(dto.move));
    };
  };
  f.client->Subscribe<MoveDto>("ACTION", record("a"));
  f.client->Subscribe<MoveDto>("ACTION", record("b"));
  f.client->Subscribe<MoveDto>("OTHER", record("o"));
  f.client->UnsubscribedDtoReceived.Subscribe(
      [&](const std::string& type, const std::string&) { unsubscribed.push_back(type); });
  auto session = f.Connect();

  // Clears the subscriptions of all types at once, yet leaves the listener of the unsubscribed
  // event in place, which is how the next two messages can be seen.
  f.client->UnsubscribeAll();
  session->Received.Raise(StandInFixture::Message("ACTION", "{\"move\":1}"));
  session->Received.Raise(StandInFixture::Message("OTHER", "{\"move\":2}"));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(unsubscribed, (std::vector<std::string>{"ACTION", "OTHER"}));

  // Clearing is not final: a type can be subscribed again, and its messages then reach the new
  // handler alone. This is also the one subscription left at the disposal.
  f.client->Subscribe<MoveDto>("ACTION", record("again"));
  session->Received.Raise(StandInFixture::Message("ACTION", "{\"move\":3}"));
  EXPECT_EQ(seen, std::vector<std::string>{"again:3"});
  f.client->Dispose();
  EXPECT_EQ(f.observer->Count("LeftOnDispose:1"), 1);
}

TEST(MessagingClient, ConfirmationsAreSentOnceAndGuardedAgainstDuplicates) {
  ScopedLog log;
  StandInFixture f;
  // Keeps the callbacks, so that the test can later check which messages came with a usable one.
  std::vector<ConfirmAction> confirms;
  f.client->Subscribe<MoveDto>("ACTION", [&](const MoveDto&, const ConfirmAction& confirm) {
    confirms.push_back(confirm);
    confirm();
    confirm();  // a second call sends nothing more
    // Failing after the confirmation does not take it back; the failure is reported separately
    // from the sending.
    throw std::runtime_error("after confirming");
  });
  auto session = f.Connect();
  session->Received.Raise(StandInFixture::Message("ACTION", "{}", "true", "m-9"));
  // A redelivered id is logged as a duplicate but still handed to the handler, so m-9 accounts for
  // two of the three callbacks counted below.
  session->Received.Raise(StandInFixture::Message("ACTION", "{}", "true", "m-9"));
  EXPECT_EQ(log.capture->With("Message with ID \"m-9\" has been already received").size(), 1u);
  EXPECT_EQ(f.confirmations->Count(), 1u);
  EXPECT_EQ(f.observer->Count("SubscriptionHandlerFailed"), 2);
  session->Received.Raise(StandInFixture::Message("ACTION", "{}", "false", "m-10"));
  ASSERT_EQ(confirms.size(), 3u);
  EXPECT_FALSE(confirms[2]);  // no confirmation asked: an empty callback, nothing remembered
  EXPECT_EQ(f.confirmations->Count(), 1u);
  TextMessage anonymous("{}");  // asks for confirmation but has no id: confirmed, not guarded
  anonymous.Headers().Set("message-type", "ACTION");
  anonymous.Headers().Set("explicit-confirmation", "true");
  session->Received.Raise(anonymous);
  ASSERT_EQ(confirms.size(), 4u);
  EXPECT_TRUE(confirms[3]);
  EXPECT_EQ(f.confirmations->Count(), 1u);

  // The session client is never connected: the three sends (one per message) wait until the
  // disposal cancels them, and the id stays unconfirmed until the teardown flushes it.
  f.client->Dispose();
  ASSERT_TRUE(f.client->WaitUntilIdle(5s));
  // Two sends for the two m-9 messages and one for the message without an id; m-10 asked for no
  // confirmation and adds none.
  EXPECT_EQ(f.observer->Count("ConfirmationHandlerFailed"), 3);
  EXPECT_EQ(f.confirmations->Count(), 0u);
  EXPECT_EQ(
      log.capture->With("Flush all unconfirmed messages. Unconfirmed messages list [m-9]").size(),
      1u);
}

TEST(MessagingConfirmationObserver, KeepsTheNewestWhenFullAndFlushesQuietlyWhenEmpty) {
  ScopedLog log;
  MessagingConfirmationObserver guard(LogContext("Messaging"));
  // Flushing an empty guard writes no log line, whichever way the flag is set.
  guard.Flush(true);
  guard.Flush(false);
  EXPECT_TRUE(log.capture->With("Flush").empty());
  // The guard is full at 256 ids. When id257 arrives, id1 to id246 are dropped, id247 to id256 are
  // kept, and id257 is added, which makes the 11 counted below.
  for (int i = 1; i <= 257; ++i) guard.MessageReceived("id" + std::to_string(i));
  EXPECT_EQ(guard.Count(), 11u);
  const auto warnings = log.capture->With("Flush all except 10 latest");
  ASSERT_EQ(warnings.size(), 1u);
  // The newest first, skipping the ten kept: id246 down to id1.
  EXPECT_NE(warnings[0].find("list [id246,id245,"), std::string::npos);
  EXPECT_NE(warnings[0].find(",id2,id1]"), std::string::npos);
  // Counts the listed ids by their separators: 246 ids have 245 commas between them. It holds as
  // long as the rest of the log line has no comma.
  EXPECT_EQ(std::count(warnings[0].begin(), warnings[0].end(), ',') + 1, 246);
  guard.MessageConfirmed("id257");
  guard.MessageReceived("id257");  // confirmed, so its redelivery is no duplicate
  EXPECT_TRUE(log.capture->With("already received").empty());
}

TEST(MessagingClientFactory, DefaultsAndTransports) {
  const MessagingClientSettings settings;
  EXPECT_EQ(settings.PreferredTransportType, TransportType::WebSocket);
  EXPECT_EQ(settings.FallbackTransportType, TransportType::HttpLongPolling);
  EXPECT_EQ(settings.PreferredTransferMode, TransferMode::Binary);
  EXPECT_EQ(settings.DeliveryStrategy, DeliveryStrategyType::Multiple);
  EXPECT_EQ(settings.SendHeartbeatInterval, 10000ms);
  EXPECT_EQ(settings.ReceiveHeartbeatInterval, 10000ms);
  EXPECT_EQ(settings.ReconnectRetryDelay, 500ms);
  EXPECT_EQ(settings.ConnectRetryDelayMilliseconds, 500);
  EXPECT_EQ(settings.TransportConnectRetryCount, 3);
  EXPECT_EQ(settings.NoInternetCheckDelays.size(), 3u);
  // An empty list given on purpose stays empty; it is not replaced by the three default delays.
  EXPECT_TRUE(MessagingClientSettings(TransportType::WebSocket, TransferMode::Binary, std::nullopt,
                                      std::vector<int>{})
                  .NoInternetCheckDelays.empty());
  EXPECT_EQ(MessagingClientSettings(TransportType::WebSocket, TransferMode::Binary, std::nullopt,
                                    std::nullopt, 2000)
                .ReconnectRetryDelay,
            2000ms);

  RequestedTransportFactory transports(LogContext("Messaging"));
  EXPECT_EQ(transports.CreateTransport(TransportType::WebSocket)->Type(), TransportType::WebSocket);
  EXPECT_EQ(transports.CreateTransport(TransportType::HttpLongPolling)->Type(),
            TransportType::HttpLongPolling);
  try {
    // A value outside the known kinds must be refused with an error that names the parameter, not
    // answered with some default transport.
    transports.CreateTransport(static_cast<TransportType>(2));
    FAIL() << "no transport of kind 2";
  } catch (const std::out_of_range& error) {
    EXPECT_NE(std::string(error.what()).find("preferredTransportType"), std::string::npos);
  }
}

TEST(PrimitiveTypeDtoFormatter, ReadsPlainValuesItselfAndWrapsEveryFailure) {
  struct Counting : JsonDtoFormatter {
    // Counts the texts that get through to the inner formatter. It is mutable because Parse is
    // const.
    mutable int parses = 0;
    engine::json::Json Parse(std::string_view text, std::string_view type,
                             bool masked) const override {
      ++parses;
      return JsonDtoFormatter::Parse(text, type, masked);
    }
  };
  auto inner = std::make_shared<Counting>();
  PrimitiveTypeDtoFormatter formatter(inner);
  EXPECT_EQ(formatter.Deserialize<int32_t>(" 42 "), 42);
  // Too large for 32 bits, so a reader that went through an int would fail here.
  EXPECT_EQ(formatter.Deserialize<int64_t>("-9000000000"), -9000000000LL);
  EXPECT_EQ(formatter.Deserialize<int16_t>("+7"), 7);
  EXPECT_TRUE(formatter.Deserialize<bool>(" TRUE "));
  // Commas are taken as group separators and the exponent is applied: 1234.5 times 10 is 12345.
  EXPECT_DOUBLE_EQ(formatter.Deserialize<double>("1,234.5e1"), 12345.0);
  EXPECT_EQ(formatter.Deserialize<std::string>("{\"a\":1}"), "{\"a\":1}");  // text as it is
  EXPECT_EQ(formatter.Parse("42", "Int32", false), 42);  // by the simple name too
  // Still zero: none of the plain values above, the string included, went to the inner formatter.
  EXPECT_EQ(inner->parses, 0);
  EXPECT_EQ(formatter.Write(engine::json::Json(5)), "5");

  struct Failure {
    const char* type;
    const char* text;
    bool outOfRange;
  };
  // The flag separates a well-formed number that does not fit from text that is no value at all:
  // 40000 is above the Int16 maximum of 32767, whereas "4x" or "- 1" is malformed.
  const Failure kFailures[] = {
      {"Int32", "4x", false},    {"Int16", "40000", true},   {"Int32", "", false},
      {"Boolean", "yes", false}, {"Double", "1.2.3", false}, {"Int64", "- 1", false},
      {"Double", "+-5", false},
  };
  for (const Failure& f : kFailures) {
    try {
      formatter.Parse(f.text, f.type, false);
      ADD_FAILURE() << f.type << " " << f.text;
    } catch (const DtoFormatterException& error) {
      // Both expected causes derive from std::logic_error, so this first rules out any other kind
      // of exception; the rethrow below then tells the two apart.
      EXPECT_THROW(std::rethrow_exception(error.Cause()), std::logic_error) << f.text;
      try {
        std::rethrow_exception(error.Cause());
      } catch (const std::out_of_range&) {
        EXPECT_TRUE(f.outOfRange) << f.text;
      } catch (const std::invalid_argument&) {
        EXPECT_FALSE(f.outOfRange) << f.text;
      }
    }
  }

  // A record goes to the inner formatter; its failure comes back wrapped once more.
  try {
    formatter.Deserialize<MoveDto>("not json");
    ADD_FAILURE() << "a broken record";
  } catch (const DtoFormatterException& error) {
    EXPECT_EQ(inner->parses, 1);
    EXPECT_NE(std::string(error.what()).find("Failed to deserialize string 'not json'"),
              std::string::npos);
    // The cause is itself a DtoFormatterException: the inner formatter had already wrapped the
    // JSON error, and the outer one adds the text it was given.
    EXPECT_THROW(std::rethrow_exception(error.Cause()), DtoFormatterException);
  }
  EXPECT_EQ(formatter.Deserialize<MoveDto>("{\"move\":2}").move, 2);
}

/// The whole stack as the game builds it, against the backend's node.
struct LiveClient {
  // The members below are ready before this body runs, so the backend is up and the session token
  // is known when the client is created. The token is copied into the callback, which the client
  // asks for parameters on each match.
  explicit LiveClient(TransportType preferred = TransportType::WebSocket) {
    MessagingClientSettings settings(preferred);
    settings.SendHeartbeatInterval = 1000ms;
    settings.ReceiveHeartbeatInterval = 1000ms;
    client = factory.Create(
        backend.Url("messaging-cordane/public/match"),
        [token = sessionToken](const CancellationToken&) {
          return MessagingClient::Parameters{{"sessionToken", token}};
        },
        settings);
  }
  ~LiveClient() {
    client->Dispose();
    client->WaitUntilIdle(5s);
  }
  // Has the backend send a message to this fixture's own user, so that it reaches the client the
  // way a real one does: through the node and not by a raised event.
  void Publish(const std::string& type, const std::string& body) {
    PollingHttpHandler http;
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    http.Send("POST",
              Uri::Parse(backend.Url("_test/messaging/publish?userId=" + std::to_string(userId) +
                                     "&type=" + type)),
              &bytes, "application/json", {});
  }

  net::testing::BackendProcess backend;
  // Must be declared before sessionToken, whose initialiser fills it in through the pointer.
  // Declared after it, its own initialiser would set the id back to 0, and messages would be
  // published to the wrong user.
  long long userId = 0;
  std::string sessionToken = backend.NewSession(&userId);
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  // Declared after the observer it is given, since members are initialised in the order of their
  // declaration.
  MessagingClientFactory factory{
      std::make_shared<JsonDtoFormatter>(), {}, nullptr, nullptr, nullptr, observer};
  std::shared_ptr<MessagingClient> client;
};

TEST(LiveMessagingClient, ConnectsReceivesPublishedMessagesAndStartsAnewWhenTheNodeForgets) {
  ScopedLog log;
  LiveClient f;
  // The handler runs on a thread of the client, so both it and the polling checks take this mutex.
  std::mutex mutex;
  std::vector<int> moves;
  f.client->Subscribe<MoveDto>("PLAYER_ACTION", [&](const MoveDto& dto, const ConfirmAction&) {
    std::lock_guard lock(mutex);
    moves.push_back(dto.move);
  });
  f.client->Start();
  ASSERT_TRUE(Eventually([&] { return f.client->State() == S::Connected; }, 10s));
  EXPECT_TRUE(f.client->IsConnected());
  EXPECT_EQ(f.observer->Count("Connected:/user/queue/events"), 1);
  f.Publish("PLAYER_ACTION", "{\"move\":7}");
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(mutex);
    return moves == std::vector<int>{7};
  }));

  // A node that lost the session refuses the reconnect: the client matches and connects anew.
  f.backend.Hook("messaging/forget");
  f.backend.Hook("messaging/cut");
  // The three waits follow the order of events. The state alone would not do, as it may still be
  // Connected from before the cut.
  ASSERT_TRUE(Eventually([&] { return f.observer->Count("ReconnectFailed") == 1; }, 10s));
  ASSERT_TRUE(Eventually([&] { return f.observer->Count("Connected:") == 2; }, 10s));
  ASSERT_TRUE(Eventually([&] { return f.client->State() == S::Connected; }, 10s));
  // The subscription belongs to the client and not to the session, so the same handler gets the 8
  // over the new connection without subscribing again.
  f.Publish("PLAYER_ACTION", "{\"move\":8}");
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard lock(mutex);
    return moves == std::vector<int>{7, 8};
  }));

  f.client->Stop();
  EXPECT_FALSE(f.client->IsConnected());
  EXPECT_EQ(f.client->State(), S::Disconnected);

  // Every line of the client the factory built, whichever of its parts wrote it, carries the
  // factory's one scope.
  const auto lines = log.capture->With("");
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("[Messaging] ", 0), 0u) << line;
}

}  // namespace
}  // namespace net::messaging

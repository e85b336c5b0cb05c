// The messaging library against the real backend's node over loopback: matching, session
// authorisation and prolonging, then STOMP over WebSocket and long polling, with receipts,
// acknowledgements and recovery after a cut.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "engine/json.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "net/messaging/client/library/authorization_service.h"
#include "net/messaging/client/library/connection.h"
#include "net/messaging/client/library/connection_endpoint.h"
#include "net/messaging/client/library/message_sender.h"
#include "net/messaging/common/exceptions.h"
#include "net/messaging/transport/stomp/stomp_protocol.h"
#include "net/support/messaging_support.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;

using testing_support::Eventually;

// Drives the messaging library against a backend process: matching yields an endpoint,
// authorisation gives it a session, and a connection is then opened on it over one of two
// transports. NodeFixture builds the services and collects the type of each received message,
// while backend hooks publish messages, delay or fail requests and cut connections. What callbacks
// share with the test is guarded by a mutex or atomic, and Eventually polls for effects that
// arrive later. The exchange test runs once for each transport, with the same expectations.
struct NodeFixture {
  net::testing::BackendProcess backend;
  // Must stand before sessionToken, whose initialiser writes the id through this pointer. Declared
  // after it, the member would be set back to 0.
  long long userId = 0;
  std::string sessionToken = backend.NewSession(&userId);
  std::shared_ptr<IDtoFormatter> formatter = std::make_shared<JsonDtoFormatter>();
  std::shared_ptr<AuthorizationService> service = std::make_shared<AuthorizationService>(
      [] { return std::make_shared<PollingHttpHandler>(); }, formatter, LogContext("Messaging"));
  std::shared_ptr<testing_support::TestTransportFactory> transports =
      std::make_shared<testing_support::TestTransportFactory>();
  // One factory, and so one message history, serves all connections of a fixture: the one made
  // after a cut shares it with the one before.
  std::shared_ptr<stomp::StompProtocolFactory> protocols =
      std::make_shared<stomp::StompProtocolFactory>(
          CordaneClientSettings{}, std::make_shared<stomp::StompMessageHistory>(1024),
          LogContext("Messaging"));

  std::shared_ptr<const IConnectionEndpoint> Match() {
    return testing_support::MatchEndpoint(backend, sessionToken);
  }

  std::shared_ptr<Connection> Connect(const std::shared_ptr<const IConnectionEndpoint>& endpoint,
                                      TransportType type) {
    auto connection = std::make_shared<Connection>(transports, protocols, LogContext("Messaging"));
    // Subscribed before Start, because messages waiting in the user's queue can arrive as soon as
    // the connection subscribes.
    connection->MessageReceived.Subscribe([this](IConnection&, const TextMessage& message) {
      std::lock_guard lock(mutex);
      const std::string* type = message.Headers().Find("message-type");
      // A message without the header is recorded as "?", as Find gives a null pointer for it.
      received.push_back(type ? *type : "?");
    });
    connection->Start(ConnectionRequest(endpoint, CompressionSettings(), type, TransferMode::Binary,
                                        service->TransportsSettings()),
                      {});
    return connection;
  }

  void Publish(const std::string& type) {
    backend.Hook("messaging/publish?userId=" + std::to_string(userId) + "&type=" + type);
  }
  std::vector<std::string> Received() {
    std::lock_guard lock(mutex);
    return received;
  }
  // The node's own account of this user: "pending" counts messages not yet acknowledged, "sent"
  // lists what the node took from the client.
  engine::json::Value Sent() {
    return engine::json::Value::parse(testing_support::MessagingHook(backend, "sent", userId));
  }

  std::mutex mutex;
  std::vector<std::string> received;
};

TEST(MessagingAuthorization, GrantsProlongsAndRefuses) {
  NodeFixture f;
  auto matched = f.Match();
  EXPECT_EQ(matched->Destination(), "/user/queue/events");
  auto granted = f.service->Authorize(matched, {});
  ASSERT_TRUE(granted->SessionId());
  EXPECT_FALSE(granted->AccessToken());
  auto transports = f.service->TransportsSettings();
  ASSERT_TRUE(transports);
  ASSERT_EQ(transports->size(), 2u);
  EXPECT_EQ((*transports)[1].type, "long-polling");
  EXPECT_TRUE(ToInt32((*transports)[1].parameters["getPollingTimeoutMs"]));

  // Prolonging the same session gives the very same endpoint back.
  EXPECT_EQ(f.service->ProlongSession(granted, {}), granted);
  // The session is escaped for the query: a bare "&" in "a b&c" would end the value and begin
  // another parameter.
  EXPECT_EQ(AuthorizationService::ProlongUri(*granted->WithSession("a b&c")).Query,
            "socket_session=a%20b%26c");

  auto unknown = granted->WithSession("unknown");
  // Caught by hand instead of with EXPECT_THROW, since the text of the exception is examined.
  try {
    f.service->ProlongSession(unknown, {});
    FAIL();
  } catch (const UnauthorizedAccessException& e) {
    // The message names the URI without its query, which would hold the session.
    EXPECT_EQ(std::string(e.what()).find("unknown"), std::string::npos) << e.what();
  }

  // The count limits the failure to the next request, so the stale token further down gets the
  // node's real refusal.
  f.backend.Hook("fail?count=1&status=500");
  try {
    f.service->Authorize(matched, {});
    FAIL();
  } catch (const AuthorizationUnsuccessStatusCodeException& e) {
    EXPECT_NE(std::string(e.what()).find("Status code: InternalServerError"), std::string::npos);
  }
  auto stale = DefaultConnectionEndpoint::Create(matched->Uri().ToString(), "no such token",
                                                 std::nullopt, "/q", "/auth");
  EXPECT_THROW(f.service->Authorize(stale, {}), UnauthorizedAccessException);
}

TEST(MessagingAuthorization, RetriesOnlyTimeOuts) {
  NodeFixture f;
  auto matched = f.Match();
  // The cases below show 150 ms for an attempt and one retry. Two answers held for 600 ms use up
  // both attempts; a single one held for 400 ms costs the first, and the second succeeds.
  RetryAuthorizationServiceDecorator retrying(f.service, LogContext("Messaging"), 150, 1);
  f.backend.Hook("delay?count=2&ms=600");
  EXPECT_THROW(retrying.Authorize(matched, {}), AuthorizationRetriesFailedException);
  std::this_thread::sleep_for(700ms);  // the delayed answers go out before the next call
  f.backend.Hook("delay?count=1&ms=400");
  EXPECT_TRUE(retrying.Authorize(matched, {})->SessionId());

  f.backend.Hook("fail?count=1&status=401");
  // The hook refuses one request, so a retry would have succeeded. The exception shows that a 401
  // is passed on at once.
  EXPECT_THROW(retrying.Authorize(matched, {}), UnauthorizedAccessException);
}

class MessagingNodeExchange : public ::testing::TestWithParam<TransportType> {};

TEST_P(MessagingNodeExchange, SendsReceivesAndRecoversAfterACut) {
  NodeFixture f;
  auto endpoint = f.service->Authorize(f.Match(), {});
  auto connection = f.Connect(endpoint, GetParam());
  ASSERT_TRUE(connection->IsConnected());

  // Receiving: published messages arrive in order and are acknowledged.
  f.Publish("FIRST");
  f.Publish("SECOND");
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 2; }));
  EXPECT_EQ(f.Received(), (std::vector<std::string>{"FIRST", "SECOND"}));
  // Acknowledgements reach the node after the messages were recorded here, hence the polling.
  ASSERT_TRUE(Eventually([&] { return f.Sent()["pending"] == 0; }));

  // Sending: the node's receipt confirms the message.
  std::shared_ptr<IConnection> current = connection;
  // Guards `current`, which the test swaps after the cut while the sender may be asking for it.
  std::mutex currentMutex;
  auto manager = DefaultDeliveryManagerFactory::Create(
      DeliveryStrategyType::Multiple, std::make_shared<NullDeliveryObserver>(), LogContext("M"));
  // The sender gets its connection through the callback at the time of use, so the same sender and
  // its delivery manager carry on over the second connection.
  MessageSender sender(
      std::move(manager),
      [&](const CancellationToken&) {
        std::lock_guard lock(currentMutex);
        return current;
      },
      std::make_shared<NullDeliveryObserver>(), LogContext("Messaging"));
  // Closes the loop of a send: the node's receipt raises MessageDelivered, this confirms the id,
  // and that completes what Send returned. It has to be subscribed on every connection the sender
  // uses.
  auto confirm = [&](IConnection&, const std::string& id) { sender.ConfirmDelivery(id); };
  connection->MessageDelivered.Subscribe(confirm);
  sender.Start();
  auto message = std::make_shared<TextMessage>(R"({"move":1})");
  message->SetId("1");
  message->Headers().Set("message-type", "ACTION");
  auto delivered = sender.Send(message);
  // The bounded wait comes first: with no receipt the test ends here after 5 s instead of blocking
  // in Wait.
  ASSERT_TRUE(delivered.WaitFor(5s));
  EXPECT_TRUE(delivered.Wait());
  auto sent = f.Sent()["sent"];
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["body"], R"({"move":1})");
  EXPECT_EQ(sent[0]["headers"]["message-type"], "ACTION");

  // A cut: the transport stops by itself; what is published meanwhile waits in the user's queue.
  std::atomic<int> stopped = 0;
  connection->TransportStopped.Subscribe([&](IConnection&, std::exception_ptr) { ++stopped; });
  f.backend.Hook("messaging/cut");
  ASSERT_TRUE(Eventually([&] { return stopped == 1; }, 8s));
  EXPECT_FALSE(connection->IsConnected());
  sender.HandleConnectionChange();
  // Published once the stop has been seen, so the message can't go out over the old connection.
  f.Publish("WHILE_CUT");

  // Recovery: the session is prolonged, a new connection subscribes and gets what waited.
  auto prolonged = f.service->ProlongSession(endpoint, {});
  auto second = f.Connect(prolonged, GetParam());
  second->MessageDelivered.Subscribe(confirm);
  {
    std::lock_guard lock(currentMutex);
    current = second;
  }
  // Comes after `current` was swapped, so sending resumes on the new connection.
  sender.Start();
  ASSERT_TRUE(Eventually([&] { return f.Received().size() == 3; }));
  auto later = std::make_shared<TextMessage>(R"({"move":2})");
  later->SetId("2");
  later->Headers().Set("message-type", "ACTION");
  EXPECT_TRUE(sender.Send(later).Wait());
  // Leaves time for duplicates to turn up before the two lists are checked for exactly three
  // received and two sent messages.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(f.Received(), (std::vector<std::string>{"FIRST", "SECOND", "WHILE_CUT"}));
  EXPECT_EQ(f.Sent()["sent"].size(), 2u);
  sender.Stop();
  second->Stop(true);
  connection->Stop(false);
}

// The generator names the runs "WebSocket" and "LongPolling" where GoogleTest would otherwise
// append an index.
INSTANTIATE_TEST_SUITE_P(Transports, MessagingNodeExchange,
                         ::testing::Values(TransportType::WebSocket,
                                           TransportType::HttpLongPolling),
                         [](const auto& info) {
                           return info.param == TransportType::WebSocket ? "WebSocket"
                                                                         : "LongPolling";
                         });

}  // namespace
}  // namespace net::messaging

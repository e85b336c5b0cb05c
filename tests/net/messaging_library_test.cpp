// The messaging library's plain values, delivery tracking, sender and connection, over stand-in
// transports and protocols.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "net/messaging/client/library/connection.h"
#include "net/messaging/client/library/connection_endpoint.h"
#include "net/messaging/client/library/delivery.h"
#include "net/messaging/client/library/message_sender.h"
#include "net/messaging/common/exceptions.h"
#include "net/messaging/common/hashed_linked_list.h"
#include "net/messaging/transport/protocol/protocol_exception.h"
#include "net/messaging/transport/transport.h"
#include "net/support/messaging_support.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;

/// Keeps every line of the library while alive.
struct LogCapture : ILogHandler {
  struct Line {
    int level;
    std::string tag, message;
  };
  // Lines may come from the library's own threads while the test thread counts them.
  std::mutex mutex;
  std::vector<Line> lines;
  void Log(int level, const LogContext&, const std::string& tag, const std::string& message,
           std::exception_ptr) override {
    std::lock_guard lock(mutex);
    lines.push_back({level, tag, message});
  }
  // Counts lines that contain the text, not how often it occurs in them. A negative level, the
  // default, matches lines of any level.
  int Count(const std::string& part, int level = -1) {
    std::lock_guard lock(mutex);
    int count = 0;
    for (const auto& line : lines) {
      if (line.message.find(part) != std::string::npos && (level < 0 || line.level == level)) {
        ++count;
      }
    }
    return count;
  }
};

// Installs the capture as the handler for the whole library and resets the handler and the level
// at the end. The handler is one shared setting, so with two of these alive the newer one receives
// the lines.
struct CapturedLog {
  std::shared_ptr<LogCapture> capture = std::make_shared<LogCapture>();
  CapturedLog() {
    LogManager::SetHandler(capture);
    // Some expected lines sit below the usual level, so everything is let through while the
    // capture lasts.
    LogManager::SetLogLevel(LogAll);
  }
  ~CapturedLog() {
    LogManager::SetHandler(nullptr);
    LogManager::SetLogLevel(LogUpInfo);
  }
};

using testing_support::Eventually;

// ---- endpoint ----

struct AddressCase {
  const char* address;
  const char* uri;
  bool secure;
  int port;
};

TEST(ConnectionEndpoint, ParsesAddresses) {
  // Without a scheme, port 443 selects https and a missing port gives http on 80. A written scheme
  // wins over the port, as the third row shows. Host and path become lower case, and a scheme's
  // default port is left out of the text.
  const AddressCase kCases[] = {
      {"node.test:443", "https://node.test/", true, 443},
      {"node.test", "http://node.test/", false, 80},
      {"HTTP://Node.Test:443/WS/Path", "http://node.test:443/ws/path", false, 443},
      {"https://node.test/ws", "https://node.test/ws", true, 443},
  };
  for (const auto& c : kCases) {
    auto endpoint =
        DefaultConnectionEndpoint::Create(c.address, "token", std::nullopt, "/queue", "/auth");
    EXPECT_EQ(endpoint->Uri().ToString(), c.uri) << c.address;
    EXPECT_EQ(endpoint->Secure(), c.secure) << c.address;
    EXPECT_EQ(endpoint->Port(), c.port) << c.address;
  }
  // Turns the refusal into its text. An exception of another type is not caught and fails the
  // test.
  auto fails = [](std::optional<std::string> address, std::optional<std::string> token,
                  std::optional<std::string> session) {
    try {
      DefaultConnectionEndpoint::Create(address, token, session, "/queue", "/auth");
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(fails("http://a://b", "t", std::nullopt), "Invalid address");
  EXPECT_EQ(fails("ftp://node.test", "t", std::nullopt), "Invalid scheme: ftp");
  EXPECT_NE(fails(std::nullopt, "t", std::nullopt).find("address"), std::string::npos);
  // Exactly one credential is required: this call gives none and the next gives both, and each is
  // refused.
  EXPECT_NE(fails("node.test", std::nullopt, std::nullopt).find("not both"), std::string::npos);
  EXPECT_NE(fails("node.test", "t", "s").find("accessToken or sessionId"), std::string::npos);
}

TEST(ConnectionEndpoint, BuildsTheAuthUriAndCopies) {
  auto root = DefaultConnectionEndpoint::Create("node.test", "t", std::nullopt, "/q", "/auth");
  EXPECT_EQ(root->AuthUri().Path, "/auth");
  auto nested =
      DefaultConnectionEndpoint::Create("node.test//ws/", "t", std::nullopt, "/q", "/auth");
  // The doubled slash and the trailing one are folded, so "//ws/" and "/auth" join to "/ws/auth".
  EXPECT_EQ(nested->AuthUri().Path, "/ws/auth");

  auto withInfo = nested->WithClientInfo(DefaultClientInfoFactory::Create());
  // With no session there is nothing to change, and the same object comes back, not a copy.
  EXPECT_EQ(withInfo->WithSession(std::nullopt), withInfo);
  auto authorised = withInfo->WithSession("s1");
  // Setting a session drops the access token, which keeps the rule that an endpoint carries one
  // credential.
  EXPECT_FALSE(authorised->AccessToken());
  EXPECT_EQ(authorised->SessionId(), "s1");
  EXPECT_EQ(authorised->ClientInfo()->version, "3.6.3");
  // Asking for the session it already has also returns the same object.
  EXPECT_EQ(authorised->WithSession("s1"), authorised);
  // The new address is parsed by the same rules, so port 443 brings https, and the auth path is
  // built again under "/x".
  EXPECT_EQ(authorised->WithAddress("other.test:443/x", "s2")->AuthUri().ToString(),
            "https://other.test/x/auth");
  EXPECT_EQ(authorised->WithAddress("other.test", "s2")->ClientInfo()->version, "3.6.3");

  EXPECT_FALSE(root->WithProxy("proxy", -1)->HasProxy());
  // Port 0 with a host name counts as a proxy here; it takes a negative port or an empty host to
  // mean none.
  EXPECT_TRUE(root->WithProxy("proxy", 0)->HasProxy());
  EXPECT_FALSE(root->WithProxy("", 8080)->HasProxy());

  auto shown = std::static_pointer_cast<const DefaultConnectionEndpoint>(authorised)->ToString();
  // The printed form must not contain the session id, as such text can end up in a log.
  EXPECT_EQ(shown.find("s1"), std::string::npos) << shown;
  // Searching backwards from position 0 makes this a prefix test. What follows depends on the
  // machine and is left open.
  EXPECT_EQ(
      DefaultClientInfoFactory::Create().ToString().rfind("Cordane Client SDK. Version 3.6.3. "
                                                          "[runtime=\"",
                                                          0),
      0u);
}

TEST(ConnectionRequest, NumbersRequestsAndCompressesOnlyLongMessages) {
  auto endpoint = DefaultConnectionEndpoint::Create("node.test", "t", std::nullopt, "/q", "/a");
  ConnectionRequest first(endpoint, CompressionSettings(), TransportType::WebSocket,
                          TransferMode::Binary, std::nullopt);
  ConnectionRequest second(endpoint, CompressionSettings(), TransportType::WebSocket,
                           TransferMode::Binary, std::nullopt);
  // Ids are decimal numbers from a counter shared by all requests, so two made in a row differ by
  // one.
  EXPECT_EQ(std::stoi(second.ConnectionId), std::stoi(first.ConnectionId) + 1);
  CompressionSettings byDefault(true);
  // The limit is exclusive: 1537 bytes are compressed and 1536 are not.
  EXPECT_TRUE(byDefault.CompressionPolicy(std::vector<uint8_t>(1537)));
  EXPECT_FALSE(byDefault.CompressionPolicy(std::vector<uint8_t>(1536)));
  CompressionSettings off(false, [](const std::vector<uint8_t>&) { return true; });
  // Settings that are off overrule the policy handed in, which would have said yes to every
  // message.
  EXPECT_FALSE(off.CompressionPolicy(std::vector<uint8_t>(5000)));
}

TEST(TransportRequest, TheProxyIsSetAndClearedOnTheSameRequest) {
  TransportRequest request(
      DefaultConnectionEndpoint::Create("node.test", "t", std::nullopt, "/q", "/a"),
      CompressionSettings());
  EXPECT_FALSE(request.Proxy);
  // Comparing addresses shows that the request changes in place and returns itself, whereas an
  // endpoint hands back another object when something changes.
  EXPECT_EQ(&request.WithProxy("proxy.test", 3128), &request);
  ASSERT_TRUE(request.Proxy);
  EXPECT_EQ(request.Proxy->GetProxy(request.GetUri()).ToString(), "http://proxy.test:3128/");
  EXPECT_EQ(&request.WithoutProxy(), &request);
  EXPECT_FALSE(request.Proxy);
}

TEST(HashedLinkedList, KeepsOrderAndKeys) {
  HashedLinkedList<std::string, int> list;
  list.Add("a", 1);
  list.Add("b", 2);
  // A key that is already present is refused, and the stored value stays as it was.
  EXPECT_THROW(list.Add("a", 3), std::invalid_argument);
  EXPECT_TRUE(list.Remove("a"));
  // Removing the head moves "b" to the front. First returns a pointer to the value, as TryGetValue
  // does through its second argument.
  EXPECT_EQ(*list.First(), 2);
  EXPECT_FALSE(list.Remove("a"));
  int* value = nullptr;
  EXPECT_TRUE(list.TryGetValue("b", value));
  EXPECT_EQ(*value, 2);
}

// ---- delivery ----

std::shared_ptr<TextMessage> NewMessage(const std::string& id) {
  // The tests follow a message by its id, so the body is the same for all of them.
  auto message = std::make_shared<TextMessage>("body");
  message->SetId(id);
  return message;
}

struct RecordingObserver : IDeliveryObserver {
  std::vector<std::string> errors;
  std::vector<std::string> terminations;
  void DeliveryError(DeliveryErrorReason, const std::string& message, std::exception_ptr) override {
    errors.push_back(message);
  }
  void Terminated(const std::string& message, std::exception_ptr) override {
    terminations.push_back(message);
  }
};

TEST(Delivery, MessageTakesTheTaskIdAsAcknowledgeId) {
  TextMessage bare("x");
  EXPECT_FALSE(bare.Id());
  EXPECT_FALSE(bare.AcknowledgeId());
  auto message = NewMessage("7");
  // Until a delivery task exists, the message's own id doubles as its acknowledge id.
  EXPECT_EQ(message->AcknowledgeId(), "7");
  auto task = DeliveryTask::Create(message, {});
  EXPECT_EQ(task->Id().size(), 36u);
  // Creating the task wrote its id into the message. Receipts name that id, which is how they find
  // their way back to the task.
  EXPECT_EQ(message->AcknowledgeId(), task->Id());
  EXPECT_EQ(message->ToString(), "Message[id=7, ackId=" + task->Id() + "]");
}

TEST(Delivery, StrategiesSettleTheQueue) {
  CapturedLog log;
  auto observer = std::make_shared<RecordingObserver>();
  auto manager = DefaultDeliveryManagerFactory::Create(DeliveryStrategyType::Multiple, observer,
                                                       LogContext("Messaging"));
  auto a = manager->CreateTask(NewMessage("a"), {});
  auto b = manager->CreateTask(NewMessage("b"), {});
  auto c = manager->CreateTask(NewMessage("c"), {});
  EXPECT_EQ(manager->LastTask(), c);
  // An id that is not in the queue settles nothing, so all three tasks stay. It is logged as a
  // warning, and the strategy still writes its own line.
  manager->ConfirmDelivery("unknown");
  EXPECT_EQ(manager->GetUndelivered().size(), 3u);
  EXPECT_EQ(log.capture->Count("not present in delivery queue", LogWarning), 1);
  EXPECT_EQ(log.capture->Count("confirmed by client-multiple strategy"), 1);
  // Receipts are cumulative under this strategy: confirming b also completes a, which was queued
  // before it, and leaves c untouched.
  manager->ConfirmDelivery(b->Id());
  EXPECT_TRUE(a->Awaitable().Wait());
  EXPECT_TRUE(b->Awaitable().Wait());
  EXPECT_EQ(c->Status(), DeliveryTaskStatus::New);
  EXPECT_EQ(log.capture->Count("Completed delivery task", LogInfo), 2);
  EXPECT_EQ(manager->LastTask(), c);
  manager->CancelAll();
  EXPECT_EQ(c->Status(), DeliveryTaskStatus::Canceled);
  EXPECT_TRUE(manager->GetUndelivered().empty());
  // The last task goes with the queue; after CancelAll the manager no longer remembers c.
  EXPECT_EQ(manager->LastTask(), nullptr);
  // With nothing queued, a late receipt ends in a log line and does not reach the warning about an
  // unknown id.
  manager->ConfirmDelivery(c->Id());
  EXPECT_EQ(log.capture->Count("delivery queue is empty for strategy client-multiple"), 1);

  auto individual = DefaultDeliveryManagerFactory::Create(DeliveryStrategyType::Individual,
                                                          observer, LogContext("Messaging"));
  auto first = individual->CreateTask(NewMessage("1"), {});
  auto second = individual->CreateTask(NewMessage("2"), {});
  // Confirms the second task while the first is open. The observer is told about the wrong order,
  // yet both tasks end as completed.
  individual->ConfirmDelivery(second->Id());
  ASSERT_EQ(observer->errors.size(), 1u);
  EXPECT_EQ(observer->errors[0],
            "Task with " + second->Id() + " delivered earlier than " + first->Id());
  EXPECT_EQ(first->Status(), DeliveryTaskStatus::Completed);
  EXPECT_EQ(second->Status(), DeliveryTaskStatus::Completed);

  auto automatic = DefaultDeliveryManagerFactory::Create(DeliveryStrategyType::Auto, observer,
                                                         LogContext("Messaging"));
  automatic->CreateTask(NewMessage("x"), {});
  automatic->CreateTask(NewMessage("y"), {});
  // This strategy ignores the id: any confirmation empties the queue, even one that names no task.
  automatic->ConfirmDelivery("neither");
  EXPECT_TRUE(automatic->GetUndelivered().empty());

  // A number outside the enumeration is refused when the manager is made, not at the first
  // receipt.
  EXPECT_THROW(DefaultDeliveryManagerFactory::Create(static_cast<DeliveryStrategyType>(3), observer,
                                                     LogContext("Messaging")),
               std::out_of_range);
}

TEST(Delivery, CallersTokenEndsOnlyTheWait) {
  auto manager = DefaultDeliveryManagerFactory::Create(
      DeliveryStrategyType::Multiple, std::make_shared<NullDeliveryObserver>(), LogContext("M"));
  CancellationSource caller;
  auto task = manager->CreateTask(NewMessage("a"), caller.Token());
  // Cancels the task but leaves it in the queue, so the message still counts as undelivered and a
  // receipt can remove it later.
  caller.Cancel();
  EXPECT_EQ(task->Status(), DeliveryTaskStatus::Canceled);
  EXPECT_EQ(manager->GetUndelivered().size(), 1u);
  // The task is already settled as canceled, and the first outcome stands.
  EXPECT_FALSE(task->Complete());
}

// ---- sender ----

/// A connection that writes frames into a list; it can refuse sends until told otherwise.
class FakeConnection : public IConnection {
 public:
  // Atomic because the test switches it while the sender's loop may be reading it.
  std::atomic<bool> connected = true;
  std::mutex mutex;
  std::vector<std::string> sent;  // message ids in order

  bool IsConnected() const override { return connected; }
  std::string ConnectionId() const override { return "fake"; }
  void Start(const ConnectionRequest&, const CancellationToken&) override {}
  void Stop(bool) override {}
  // Both refusals come before anything is recorded, so a failed send leaves no entry. The two
  // lists grow under one lock, which keeps an index valid for both.
  void Send(const TextMessage& message, const CancellationToken& token) override {
    token.ThrowIfCancellationRequested();
    if (!connected) throw InvalidOperationException("not connected");
    std::lock_guard lock(mutex);
    sent.push_back(message.Id().value_or(""));
    ackIds.push_back(message.AcknowledgeId().value_or(""));
  }
  std::vector<std::string> Sent() {
    std::lock_guard lock(mutex);
    return sent;
  }
  std::string AckIdOf(size_t index) {
    std::lock_guard lock(mutex);
    return ackIds.at(index);
  }

 private:
  std::vector<std::string> ackIds;
};

struct SenderFixture {
  // Members are built in the order they are declared, so the log, observer and connection exist
  // before the manager and sender use them. The sender comes last and is therefore destroyed
  // first, while its connection is still there.
  explicit SenderFixture(DeliveryStrategyType type = DeliveryStrategyType::Multiple)
      : manager(DefaultDeliveryManagerFactory::Create(type, observer, LogContext("Messaging"))),
        sender(
            manager, [this](const CancellationToken&) { return connection; }, observer,
            LogContext("Messaging")) {}
  CapturedLog log;
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
  std::shared_ptr<IDeliveryManager> manager;
  MessageSender sender;

  // Waits for at least this many sends. The tests compare the exact list afterwards, where an
  // extra send would show.
  bool SentCount(size_t count) {
    return Eventually([&] { return connection->Sent().size() >= count; });
  }
};

TEST(MessageSender, SendsInOrderAndSettlesOnCumulativeReceipts) {
  SenderFixture f;
  f.sender.Start();
  auto a = f.sender.Send(NewMessage("a"));
  auto b = f.sender.Send(NewMessage("b"));
  ASSERT_TRUE(f.SentCount(2));
  EXPECT_EQ(f.connection->Sent(), (std::vector<std::string>{"a", "b"}));
  // Under this strategy, writing the frame is not enough; the caller's task stays open until a
  // receipt comes.
  EXPECT_FALSE(a.IsCompleted());
  // Confirms just the second message, at index 1; the first has to complete along with it.
  f.sender.ConfirmDelivery(f.connection->AckIdOf(1));
  EXPECT_TRUE(a.Wait());
  EXPECT_TRUE(b.Wait());
}

TEST(MessageSender, AutoStrategyConfirmsOnceWritten) {
  SenderFixture f(DeliveryStrategyType::Auto);
  f.sender.Start();
  auto a = f.sender.Send(NewMessage("a"));
  // No receipt is given in this test, so the write alone must complete the task. The time limit
  // keeps a failure from hanging the run.
  EXPECT_TRUE(a.WaitFor(2s));
  EXPECT_TRUE(a.Wait());
}

TEST(MessageSender, SuspendedQueuesButPassesThrough) {
  SenderFixture f;
  f.sender.Suspend();
  // Suspending twice is the same as once, and the line is logged a single time.
  f.sender.Suspend();
  EXPECT_EQ(f.log.capture->Count("Sending of messages was suspended"), 1);
  // The loop may run while suspended, but queued messages have to wait for Resume.
  f.sender.Start();
  auto queued = f.sender.Send(NewMessage("q"));
  // A second thread raises the receipt, so it can arrive while the test thread is still inside
  // SendPassThrough.
  std::thread answer([&] {
    // The node's receipt for the pass-through message.
    Eventually([&] { return f.connection->Sent().size() == 1; });
    f.connection->MessageDelivered.Raise(*f.connection, "passThrough0");
  });
  EXPECT_TRUE(f.sender.SendPassThrough(f.connection, NewMessage("p"), {}));
  answer.join();
  // The message "p" goes out under an id of the sender's own, numbered from 0, while "q" is still
  // held back.
  EXPECT_EQ(f.connection->Sent(), std::vector<std::string>{"passThrough0"});
  // The receipt clears the pass-through id and leaves the suspended queue alone.
  f.sender.ConfirmDelivery("passThrough0");
  EXPECT_TRUE(f.sender.PassThroughIds().empty());
  EXPECT_FALSE(queued.IsCompleted());
  f.sender.Resume();
  ASSERT_TRUE(f.SentCount(2));
  EXPECT_EQ(f.connection->Sent()[1], "q");
}

TEST(MessageSender, FailedSendEndsTheLoopAndIsSentAgainAfterRestart) {
  SenderFixture f;
  // Makes the fake refuse the first send. The loop then ends instead of trying again, and the
  // message remains queued.
  f.connection->connected = false;
  f.sender.Start();
  auto first = f.sender.Send(NewMessage("first"));
  ASSERT_TRUE(Eventually([&] { return f.log.capture->Count("Send loop stopped") == 1; }));
  EXPECT_EQ(f.log.capture->Count("Message [id='first] send failed. Connection not established",
                                 LogWarning),
            1);
  // No loop is running now, so this call does no more than add to the queue.
  f.sender.Send(NewMessage("later"));
  f.connection->connected = true;
  f.sender.Start();
  ASSERT_TRUE(f.SentCount(2));
  // A second Start takes up the old queue: the message that failed goes first and the newer one
  // follows.
  EXPECT_EQ(f.connection->Sent(), (std::vector<std::string>{"first", "later"}));
  EXPECT_FALSE(first.IsCompleted());
}

TEST(MessageSender, StopCancelsOpenTasks) {
  SenderFixture f;
  f.sender.Start();
  auto a = f.sender.Send(NewMessage("a"));
  auto b = f.sender.Send(NewMessage("b"));
  ASSERT_TRUE(f.SentCount(2));
  // Both messages were written but have no receipt yet, and Stop cancels such tasks as well.
  f.sender.Stop();
  EXPECT_TRUE(a.IsCanceled());
  EXPECT_TRUE(b.IsCanceled());
  EXPECT_TRUE(f.sender.QueuedIds().empty());
  // Starting again begins with an empty queue; canceled messages are not sent a second time.
  f.sender.Start();
  EXPECT_TRUE(f.sender.QueuedIds().empty());
}

TEST(MessageSender, RejectedMessagesGoFirstOnResume) {
  SenderFixture f;
  // The loop was never started, so there is nothing to end and nothing is logged. It stays stopped
  // throughout, which lets the test read the queue while it is full.
  f.sender.HandleConnectionChange();
  EXPECT_EQ(f.log.capture->Count("Connection changed"), 0);
  f.sender.Resume();
  EXPECT_EQ(f.log.capture->Count("resumed"), 0);
  f.sender.Suspend();
  f.sender.Send(NewMessage("q1"));
  f.sender.HandleReject(NewMessage("r1"));
  f.sender.HandleReject(NewMessage("r2"));
  f.sender.HandleReject(NewMessage("q1"));  // still queued: nothing to do
  f.sender.Resume();
  EXPECT_EQ(f.log.capture->Count("Count: 2"), 1);
  // Rejected messages keep their own order and go ahead of what was queued. The logged count is 2
  // because q1 was still in the queue and was not added again.
  EXPECT_EQ(f.sender.QueuedIds(), (std::vector<std::string>{"r1", "r2", "q1"}));
}

TEST(MessageSender, ConnectionChangeEndsTheLoopWithoutLosingMessages) {
  SenderFixture f;
  f.sender.Start();
  // The loop is idle at this point, with no message to work on, and the change has to wake it so
  // that it can end.
  f.sender.HandleConnectionChange();
  ASSERT_TRUE(Eventually([&] { return f.log.capture->Count("Send loop stopped") == 1; }));
  auto a = f.sender.Send(NewMessage("a"));
  // Gives a loop that wrongly kept running time to send, so the empty list below means something.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(f.connection->Sent().empty());
  f.sender.Start();
  ASSERT_TRUE(f.SentCount(1));
  f.sender.ConfirmDelivery(f.connection->AckIdOf(0));
  EXPECT_TRUE(a.Wait());
}

TEST(MessageSender, AWaitForTheConnectionEndedByItsLossIsReportedAsTheLoss) {
  // The client cancels the slot a send waits on just before it reports the connection change.
  CapturedLog log;
  auto observer = std::make_shared<RecordingObserver>();
  std::shared_ptr<IDeliveryManager> manager = DefaultDeliveryManagerFactory::Create(
      DeliveryStrategyType::Multiple, observer, LogContext("Messaging"));
  MessageSender sender(
      manager,
      [](const CancellationToken&) -> std::shared_ptr<IConnection> {
        throw OperationCanceledException();
      },
      observer, LogContext("Messaging"));
  sender.Start();
  auto a = sender.Send(NewMessage("a"));
  ASSERT_TRUE(Eventually([&] { return log.capture->Count("Send loop stopped") == 1; }));
  // A canceled wait for the connection counts as a connection loss: logged as information, with
  // the task left open for the next loop.
  EXPECT_EQ(log.capture->Count("Message [id='a] send cancelled because of network connection loss",
                               LogInfo),
            1);
  EXPECT_EQ(log.capture->Count("Unhandled behavior"), 0);
  EXPECT_FALSE(a.IsCompleted());
}

// ---- connection ----

class FakeTransport : public ITransport {
 public:
  std::atomic<int> starts = 0, stops = 0;
  bool failStart = false;
  TransportType Type() const override { return TransportType::WebSocket; }
  TransferMode Mode() const override { return TransferMode::Binary; }
  void Start(const TransportRequest& request, ChannelConnection, TransferMode, const std::string&,
             const CancellationToken&) override {
    // Counts the attempt and notes the sub-protocols before a refusal, so both can be read after a
    // failed start too.
    ++starts;
    subProtocols = request.SubProtocols();
    if (failStart) throw TransportConnectException(TransportType::WebSocket, "refused");
  }
  void Stop(bool) override { ++stops; }
  std::vector<std::string> subProtocols;
};

class FakeProtocol : public IProtocol<TextMessage> {
 public:
  // Null lets Start succeed; otherwise Start throws exactly this exception.
  std::exception_ptr startFailure;
  std::atomic<int> stops = 0;
  // Keeps the argument of each Stop, which tells an orderly end (true) from one forced by a
  // failure (false).
  std::vector<bool> stopFlags;
  void Start(const std::string&) override {
    if (startFailure) std::rethrow_exception(startFailure);
  }
  void Send(const TextMessage&, const CancellationToken&) override {}
  void Stop(bool graceful) override {
    ++stops;
    stopFlags.push_back(graceful);
  }
  void TriggerReceiveHeartbeat() override {}
};

// One object plays both factories and hands out the same two fakes each time, so a test can reach
// the objects that the connection is using.
struct FakeFactories : ITransportFactory, IProtocolFactory<TextMessage> {
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
  std::shared_ptr<FakeProtocol> protocol = std::make_shared<FakeProtocol>();
  std::shared_ptr<ITransport> CreateTransport(TransportType) override { return transport; }
  std::shared_ptr<IProtocol<TextMessage>> Create(ChannelConnection,
                                                 const ConnectionRequest&) override {
    return protocol;
  }
};

struct ConnectionFixture {
  CapturedLog log;
  std::shared_ptr<FakeFactories> factories = std::make_shared<FakeFactories>();
  // Both pointers share ownership of the one factories object and point at its two base classes.
  // The factories are declared above because they must exist first.
  std::shared_ptr<Connection> connection = std::make_shared<Connection>(
      std::shared_ptr<ITransportFactory>(factories, factories.get()),
      std::shared_ptr<IProtocolFactory<TextMessage>>(factories, factories.get()),
      LogContext("Messaging"));
  ConnectionRequest Request() {
    return ConnectionRequest(
        DefaultConnectionEndpoint::Create("node.test", "t", std::nullopt, "/q", "/auth"),
        CompressionSettings(), TransportType::WebSocket, TransferMode::Binary, std::nullopt);
  }
};

// Returns the text of the refusal, or an empty string if the send went through. Exceptions of
// other types pass on to the test.
std::string SendFailure(IConnection& connection) {
  try {
    connection.Send(TextMessage("x"), {});
  } catch (const InvalidOperationException& e) {
    return e.what();
  }
  return "";
}

TEST(Connection, StartsOnceAndRefusesSendsOutsideConnected) {
  ConnectionFixture f;
  // The text carries the state as a number: 0 before Start and, further down, 3 after Stop.
  EXPECT_NE(SendFailure(*f.connection).find("actual state value 0."), std::string::npos);
  f.connection->Start(f.Request(), {});
  EXPECT_TRUE(f.connection->IsConnected());
  // The request names no sub-protocol, so the connection must have added this one itself.
  EXPECT_EQ(f.factories->transport->subProtocols, std::vector<std::string>{"v12.stomp"});
  EXPECT_NO_THROW(f.connection->Send(TextMessage("x"), {}));
  try {
    f.connection->Start(f.Request(), {});
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_NE(std::string(e.what()).find(": Cannot start a connection that is not in the Initial "
                                         "state."),
              std::string::npos);
  }
  f.connection->Stop(true);
  EXPECT_EQ(f.factories->protocol->stopFlags, std::vector<bool>{true});
  EXPECT_EQ(f.factories->transport->stops, 1);
  EXPECT_NE(SendFailure(*f.connection).find("actual state value 3."), std::string::npos);
  // Stopping twice is allowed: the second call finds the clean-up done and writes a line saying
  // so.
  f.connection->Stop(true);
  EXPECT_EQ(f.log.capture->Count("State value is 3. No need to clean up"), 1);
}

TEST(Connection, StopBeforeStartLeavesItUnusable) {
  ConnectionFixture f;
  f.connection->Stop(false);
  EXPECT_EQ(f.log.capture->Count("State value is 0. No need to clean up"), 1);
  // Stop found nothing to clean up, yet it used the connection up. A connection runs once, and a
  // new one is needed after any Stop.
  EXPECT_THROW(f.connection->Start(f.Request(), {}), InvalidOperationException);
}

TEST(Connection, TransportStoppingByItselfIsRaisedOnce) {
  ConnectionFixture f;
  f.connection->Start(f.Request(), {});
  std::atomic<int> raised = 0;
  // The counter is atomic and the check below waits, so the event may also come from another
  // thread.
  f.connection->TransportStopped.Subscribe([&](IConnection&, std::exception_ptr) { ++raised; });
  f.factories->transport->Stopped.Raise(
      std::make_exception_ptr(TransportException("Communication failed")));
  // Holds as soon as Raise returns: the state changes within the transport's event, before the
  // connection's own event is awaited.
  EXPECT_FALSE(f.connection->IsConnected());
  ASSERT_TRUE(Eventually([&] { return raised == 1; }));
  EXPECT_EQ(f.factories->protocol->stopFlags, std::vector<bool>{false});
  // The connection has already cleaned up after the loss, so this Stop must neither repeat the
  // work nor raise the event again.
  f.connection->Stop(true);
  EXPECT_EQ(f.log.capture->Count("State value is 3. No need to clean up"), 1);
  EXPECT_EQ(raised, 1);
}

TEST(Connection, ProtocolFailureStopsTheTransport) {
  ConnectionFixture f;
  // The transport starts normally and the protocol then fails, so the connection has to undo a
  // half-finished start.
  f.factories->protocol->startFailure =
      std::make_exception_ptr(ProtocolException("handshake failed"));
  EXPECT_THROW(f.connection->Start(f.Request(), {}), ProtocolException);
  // The transport is told to stop twice on this path, so its Stop has to bear a repeated call.
  EXPECT_EQ(f.factories->transport->stops, 2);
  EXPECT_EQ(f.log.capture->Count(": Failed to start protocol", LogError), 1);

  // Creating this fixture redirects the library's log to its own capture, so from here on lines
  // are counted there and not in the first one.
  ConnectionFixture refused;
  refused.factories->transport->failStart = true;
  EXPECT_THROW(refused.connection->Start(refused.Request(), {}), TransportConnectException);
  EXPECT_FALSE(refused.connection->IsConnected());
  EXPECT_EQ(refused.log.capture->Count(": Failed to start transport", LogError), 1);
}

TEST(Connection, ReceivedMessagesReachHandlersInTurnWhileConnected) {
  ConnectionFixture f;
  f.connection->Start(f.Request(), {});
  std::vector<std::string> calls;
  f.connection->MessageReceived.Subscribe([&](IConnection&, const TextMessage&) {
    calls.push_back("first");
    throw std::runtime_error("handler failed");
  });
  f.connection->MessageReceived.Subscribe(
      [&](IConnection&, const TextMessage&) { calls.push_back("second"); });
  // The first handler's exception ends the round and reaches whoever raised the event, so the
  // second handler is not called.
  EXPECT_THROW(f.factories->protocol->Received.Raise(TextMessage("m")), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  f.connection->Stop(false);
  // A message that arrives after Stop is dropped. The throwing handler is still subscribed, so
  // passing it on would fail the test here.
  f.factories->protocol->Received.Raise(TextMessage("late"));
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace net::messaging

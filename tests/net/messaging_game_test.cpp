// The game's messaging service, its controller gate and its observers; the service against the
// real backend's node, with the main loop that the game runs.
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <boost/describe.hpp>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/scheduler.h"
#include "net/backend_process.h"
#include "net/main_loop.h"
#include "net/messaging/common/uri.h"
#include "net/messaging/game/messaging_observers.h"
#include "net/messaging/game/messaging_service_io.h"
#include "net/messaging/transport/polling_http_handler.h"

namespace net::messaging {
namespace {

// Drives the game's messaging classes from the login gate down to a live node. The controller runs
// over a fake service that records its calls, the observers are called from a worker thread, and
// the formatter and the client factory are checked as plain values. The last test joins the parts:
// service, observer, event bus and a backend process. What the observers report from other threads
// surfaces when the main loop is pumped, so tests create the loop first and pump it before they
// check logs or status events.
struct ActionDto {
  int move = 0;
};
BOOST_DESCRIBE_STRUCT(ActionDto, (), (move))

struct RelayDto {
  std::string gameId;
  std::string data;
  std::string count;
  // Starts with text so that a JSON null which empties the member can be told from a member that
  // was skipped.
  std::string none = "was set";
  std::vector<std::string> list;
  std::optional<ActionDto> action;
};
BOOST_DESCRIBE_STRUCT(RelayDto, (), (gameId, data, count, none, list, action))

using S = MessagingClientState;

using net::testing::LogLines;
using net::testing::MainLoop;

// Records each call in order and never runs a callback. Disconnect returns a finished task, so
// nothing in the controller has to wait for it.
struct FakeService : IMessagingService {
  std::vector<std::string> calls;
  void Connect(ConnectSuccess, Failure) override { calls.push_back("Connect"); }
  engine::Task<> Disconnect(Success, Failure) override {
    calls.push_back("Disconnect");
    return engine::CompletedTask();
  }
  void Subscribe(std::shared_ptr<IMessagingSubscription> s) override {
    calls.push_back("Subscribe " + s->Type());
  }
  void Unsubscribe(const std::string& key) override { calls.push_back("Unsubscribe " + key); }
  bool IsConnected() const override { return false; }
};

TEST(MessagingController, PassesCallsOnlyWhileTheSwitchIsOnAndConnectsOnlyALoggedInPlayer) {
  struct Case {
    const char* name;
    bool feature, loggedIn;
    std::vector<std::string> calls;
  };
  // The feature switch gates every call, while the login gates Connect alone: a player who is
  // logged out still gets Disconnect, Subscribe and Unsubscribe through. The fifth call of the
  // last case comes from Dispose.
  const Case kCases[] = {
      {"switch off", false, true, {}},
      {"not logged in", true, false, {"Disconnect", "Subscribe ACTION", "Unsubscribe ACTION"}},
      {"both",
       true,
       true,
       {"Connect", "Disconnect", "Subscribe ACTION", "Unsubscribe ACTION", "Disconnect"}},
  };
  MainLoop loop;
  for (const Case& c : kCases) {
    FakeService service;
    std::string asked;
    {
      // The controller's scope closes before the expectations, so a call made while it is
      // destroyed would also show up in the list.
      MessagingController controller([&] { return c.loggedIn; },
                                     [&](std::string_view id) {
                                       asked = id;
                                       return c.feature;
                                     },
                                     service);
      controller.Connect();
      controller.Disconnect();
      controller.Subscribe<ActionDto>("ACTION", [](const ActionDto&, const ConfirmAction&) {});
      controller.Unsubscribe("ACTION");
      if (c.feature && c.loggedIn) controller.Dispose();  // disposing disconnects
    }
    // Holds for the switched-off case too: the controller must ask for the feature by this id even
    // when it then passes nothing on.
    EXPECT_EQ(asked, core::FeatureUtils::MessagingService) << c.name;
    EXPECT_EQ(service.calls, c.calls) << c.name;
  }
}

TEST(TarnwickMessagingObservers, LogOnTheMainThreadInOrderAndSendTheState) {
  MainLoop loop;
  LogLines log;
  core::EventAggregator bus;
  std::vector<S> states;
  engine::Owner listening;
  bus.Add<PVPMessagingServiceStatusChanged>(
      listening, std::function<void(PVPMessagingServiceStatusChanged&)>(
                     [&](PVPMessagingServiceStatusChanged& e) { states.push_back(e.Status); }));
  TarnwickMessagingClientObserver observer(bus);
  // The observer is called off the main thread here. Joining the worker first means that all four
  // reports were made before the check that no state has arrived yet.
  std::thread worker([&] {
    observer.StateChanged(S::Connected, S::ConnectionInterrupted);
    observer.StateChanged(S::ConnectionInterrupted, S::Reconnecting);
    observer.MessageEnvelopeValidationOnReceiveFailed("{}", {"a", "b", "c"});
    // The message carries a token in its JSON part. The log may keep the leading "Invalid
    // response", but the token's value must not reach it.
    observer.ConnectFailed(std::make_exception_ptr(
        std::runtime_error("Invalid response {\"token\":\"secret\",\"address\":\"\"}")));
  });
  worker.join();
  EXPECT_TRUE(states.empty());  // nothing before the main loop runs
  loop.scheduler.Pump();
  // The event carries the new state of each change, not the old one, and the two failure reports
  // publish no state.
  EXPECT_EQ(states, (std::vector<S>{S::ConnectionInterrupted, S::Reconnecting}));
  const std::string lines = log.All();
  // One search over three joined lines checks their order and that nothing is logged between them.
  // The final 3 is the number of validation errors passed in, not their text.
  EXPECT_NE(lines.find("info [MSG] State changes from : Connected to ConnectionInterrupted\n"
                       "info [MSG] State changes from : ConnectionInterrupted to Reconnecting\n"
                       "info [MSG] MessageEnvelopeValidationOnReceiveFailed :  {}  3\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("error [MSG] ConnectFailed : Invalid response"), std::string::npos);
  EXPECT_EQ(lines.find("secret"), std::string::npos) << lines;

  TarnwickMessagingMatchingApiObserver matching;
  // No pump comes between this call and the check, so the line has to be written during the call.
  // The null exception adds nothing after the text, which leaves a space before the line end.
  matching.Error(MessagingMatchingApiError::InvalidResponse, "Invalid response", nullptr);
  EXPECT_NE(log.All().find(
                "info [MSG API] MessagingMatchingApiObserverOnErrorReceived : InvalidResponse  "
                "Invalid response \n"),
            std::string::npos);
}

TEST(MessagingServiceDtoFormatter, TextMembersTakeAnyJsonValue) {
  const MessagingServiceDtoFormatter formatter;
  // Spells one key "GameId" although the member is gameId, so names must match without regard to
  // that capital. The other keys give text members an object, a number, a null and a mixed list.
  const std::string payload =
      R"({"GameId":"g","data":{"a": [1, 2],  "b":"c"},"count":42,"none":null,)"
      R"("list":[{"x":1},"y",true],"action":{"move":3}})";
  // The formatter returns a std::any, and the cast throws unless it holds exactly a RelayDto.
  const auto dto = std::any_cast<RelayDto>(Deserialize(formatter, DtoTypeOf<RelayDto>(), payload));
  EXPECT_EQ(dto.gameId, "g");
  EXPECT_EQ(dto.data, R"({"a":[1,2],"b":"c"})");  // compact, in the document's order
  EXPECT_EQ(dto.count, "42");
  EXPECT_EQ(dto.none, "");
  // List elements follow the same rule one by one: an object becomes compact JSON, a string loses
  // its quotes and true becomes the word.
  EXPECT_EQ(dto.list, (std::vector<std::string>{R"({"x":1})", "y", "true"}));
  EXPECT_EQ(dto.action->move, 3);  // a number member stays a number
  EXPECT_EQ(std::any_cast<std::string>(
                Deserialize(formatter, DtoTypeOf<std::string>(), R"([1, {"a":null}])")),
            R"([1,{"a":null}])");
  // The plain JSON formatter refuses an object for a text member.
  EXPECT_THROW(Deserialize(JsonDtoFormatter(), DtoTypeOf<RelayDto>(), payload),
               DtoFormatterException);
  try {
    Deserialize(formatter, DtoTypeOf<RelayDto>(), "[not json");
    ADD_FAILURE() << "broken JSON";
  } catch (const DtoFormatterException& error) {
    // The text holds the whole input and the full C++ type name, so renaming RelayDto or moving it
    // to another namespace changes the expected message.
    EXPECT_EQ(std::string(error.what()),
              "Failed to deserialize string '[not json' to type "
              "net::messaging::(anonymous namespace)::RelayDto");
  }
}

TEST(MessagingServiceDtoFormatter, RefusesAPayloadNestedTooDeeply) {
  const MessagingServiceDtoFormatter formatter;
  // Builds a record whose data member is a nest of arrays. For example, nested(2) gives
  // {"gameId":"g","data":[[]]}, which is three levels deep with the record's own object.
  const auto nested = [](size_t depth, std::string_view inside = "") {
    return R"({"gameId":"g","data":)" + std::string(depth, '[') + std::string(inside) +
           std::string(depth, ']') + "}";
  };
  // Deep enough to overflow the stack when re-written as text; refused before it is read.
  const std::string deep = nested(2'000'000);
  EXPECT_THROW(Deserialize(formatter, DtoTypeOf<RelayDto>(), deep), DtoFormatterException);
  EXPECT_THROW(Deserialize(JsonDtoFormatter(), DtoTypeOf<RelayDto>(), deep), DtoFormatterException);
  // The limit counts levels, not brackets inside strings.
  const auto shallow = std::any_cast<RelayDto>(
      Deserialize(formatter, DtoTypeOf<RelayDto>(), nested(200, R"("[[[[{{{{\"[[")")));
  // The 200 opening and 200 closing brackets make 400 characters. The inner string adds 14: two
  // outer quotes, ten brackets and braces, and the escaped quote, which keeps its backslash.
  EXPECT_EQ(shallow.data.size(), 400 + 14u);
  // The record's own object is the first level.
  EXPECT_NO_THROW(Deserialize(formatter, DtoTypeOf<RelayDto>(), nested(kMaxPayloadNesting - 1)));
  // With the object counted, this nest is one level over the limit, while the one above lands
  // exactly on it.
  EXPECT_THROW(Deserialize(formatter, DtoTypeOf<RelayDto>(), nested(kMaxPayloadNesting)),
               DtoFormatterException);
}

TEST(DefaultHttpClientFactory, SharesOneHandlerUntilTheProxyChanges) {
  DefaultHttpClientFactory factory;
  // Keeping this pointer alive also keeps its address taken, so a later handler cannot compare
  // equal by reusing the memory.
  auto first = factory.Create();
  EXPECT_EQ(factory.Create(), first);
  factory.SetProxy("", 8080);  // no proxy before and after: nothing changes
  // A host with port 0 counts as no proxy, just as an empty host with a port does, so the shared
  // handler survives both calls.
  factory.SetProxy("proxy.test", 0);
  EXPECT_EQ(factory.Create(), first);
  factory.SetProxy("proxy.test", 3128);
  auto proxied = factory.Create();
  EXPECT_NE(proxied, first);
  factory.SetProxy("proxy.test", 3128);  // the same again drops it too
  EXPECT_NE(factory.Create(), proxied);
  auto last = factory.Create();
  factory.SetProxy("", 0);  // clearing a proxy drops it
  EXPECT_NE(factory.Create(), last);
}

TEST(MessagingService, WarnsOnDoubleSubscriptionsAndDisconnectsWithoutAClient) {
  MainLoop loop;
  LogLines log;
  // Connect is never called here, so the service has no client and the host's address and token go
  // unused.
  MessagingService service({[] { return std::string("http://127.0.0.1:1/"); },
                            [] { return std::optional<std::string>("t"); }, ClientInfo{}},
                           std::make_shared<NullMessagingMatchingApiObserver>(),
                           std::make_shared<NullMessagingClientObserver>());
  EXPECT_FALSE(service.IsConnected());
  // An unknown key is reported in the log and does not throw.
  service.Unsubscribe("NONE");
  EXPECT_NE(log.All().find("Cannot Unsubscribe to MessagingService with key NONE: Not subscribed."),
            std::string::npos);
  bool called = false;
  auto done =
      service.Disconnect([&] { called = true; }, [&](std::exception_ptr) { called = true; });
  // The task is finished on return, without a turn of the main loop, so a caller may wait on it
  // even if it never connected.
  EXPECT_TRUE(done.IsDone());
  EXPECT_FALSE(called);  // no client: neither callback

  // The game's settings.
  EXPECT_EQ(service.Settings().ReconnectRetryDelay, std::chrono::milliseconds(500));
  EXPECT_EQ(service.Settings().SendHeartbeatInterval, std::chrono::milliseconds(10000));
  EXPECT_EQ(service.Settings().PreferredTransportType, TransportType::WebSocket);
}

TEST(MessagingService, ConnectsToTheNodeAndHandsPublishedMessagesToTheSubscription) {
  MainLoop loop;
  LogLines log;
  net::testing::BackendProcess backend;
  long long userId = 0;
  // Also fills in the user id, which the publish requests below need to address this player's
  // messages.
  const std::string token = backend.NewSession(&userId);
  core::EventAggregator bus;
  std::vector<S> states;
  engine::Owner listening;
  bus.Add<PVPMessagingServiceStatusChanged>(
      listening, std::function<void(PVPMessagingServiceStatusChanged&)>(
                     [&](PVPMessagingServiceStatusChanged& e) { states.push_back(e.Status); }));
  auto observer = std::make_shared<TarnwickMessagingClientObserver>(bus);
  ClientInfo info{"1.2.3", "Desktop", "Android", "Android OS 4.4", std::nullopt};
  auto service = std::make_unique<MessagingService>(
      MessagingServiceHost{[&] { return backend.BaseUrl(); },
                           [&] { return std::optional<std::string>(token); }, info},
      std::make_shared<TarnwickMessagingMatchingApiObserver>(), observer);

  std::string matched;
  service->Connect([&](const std::string& address) { matched = address; }, nullptr);
  // Checked straight after Connect with no pump between, so the success callback must have run
  // before Connect returned.
  EXPECT_EQ(matched, backend.Url("messaging-cordane/public/match"));
  std::mutex mutex;
  std::vector<int> moves;
  // Subscribing waits for this. The loop has to be pumped meanwhile, as the service does its work
  // with the main loop's help.
  ASSERT_TRUE(loop.RunUntil([&] { return service->IsConnected(); }));
  // The handler and the wait below share the list under a mutex, so the test does not depend on
  // which thread delivers the message.
  service->Subscribe<ActionDto>("PLAYER_ACTION", [&](const ActionDto& dto, const ConfirmAction&) {
    std::lock_guard lock(mutex);
    moves.push_back(dto.move);
  });
  // The refused call must leave the first handler in place: if this one replaced it, the published
  // message would end in the failure below.
  service->Subscribe<ActionDto>("PLAYER_ACTION", [&](const ActionDto&, const ConfirmAction&) {
    ADD_FAILURE() << "the second subscription of a key must not be made";
  });
  EXPECT_NE(log.All().find("Cannot Subscribe to MessagingService with key PLAYER_ACTION: Already "
                           "subscribed."),
            std::string::npos);

  PollingHttpHandler http;
  const std::string body = "{\"move\":5}";
  const std::vector<uint8_t> bytes(body.begin(), body.end());
  // Sends one type with a subscription and one without, to cover both the delivery and the log
  // line for unsubscribed messages.
  for (const std::string type : {"PLAYER_ACTION", "GAME_STARTED"}) {
    http.Send("POST",
              Uri::Parse(backend.Url("_test/messaging/publish?userId=" + std::to_string(userId) +
                                     "&type=" + type)),
              &bytes, "application/json", {});
  }
  // Waits for both results at once, as they may come in either order. The list must equal {5}, so
  // a message delivered twice would not pass.
  ASSERT_TRUE(loop.RunUntil([&] {
    std::lock_guard lock(mutex);
    return moves == std::vector<int>{5} &&
           log.All().find("[MSG] Received Unsubscribed key:GAME_STARTED  payload:{\"move\":5}") !=
               std::string::npos;
  }));

  bool stopped = false;
  auto done = service->Disconnect([&] { stopped = true; }, nullptr);
  // With a live client the disconnect takes time and needs the loop, unlike the case without a
  // client, where the task is finished on return.
  ASSERT_TRUE(loop.RunUntil([&] { return done.IsDone(); }));
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(service->IsConnected());
  // State changes travel through the main loop and may trail the finished task, so the loop runs
  // on until four have arrived.
  ASSERT_TRUE(loop.RunUntil([&] { return states.size() >= 4; }));
  EXPECT_EQ(states,
            (std::vector<S>{S::Connecting, S::Connected, S::Disconnecting, S::Disconnected}));
  const std::string lines = log.All();
  EXPECT_NE(lines.find("[MSG] Connected : /user/queue/events"), std::string::npos);
  EXPECT_EQ(lines.find(token), std::string::npos);  // no credential in the log
  // The subscription's handler refers to the mutex and the list, which are declared after the
  // service and would be destroyed before it. Ending the service here keeps them alive for as long
  // as it may call back.
  service.reset();
}

}  // namespace
}  // namespace net::messaging

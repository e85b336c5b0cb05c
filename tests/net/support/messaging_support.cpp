/*
 * Helpers that let messaging tests wait for conditions, capture log lines, build transports and
 * query the backend. Waiting is done by polling, and captured lines are guarded by a mutex so that
 * they can be read while logging goes on. The transports are put together from the library's own
 * parts. The two backend helpers send blocking HTTP requests, and one of them turns the matching
 * answer into a connection endpoint.
 */
#include "net/support/messaging_support.h"

#include <thread>

#include "engine/json.h"
#include "net/messaging/client/library/connection_endpoint.h"
#include "net/messaging/transport/long_polling_transport.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "net/messaging/transport/websocket/client_websocket.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"

namespace testing_support {

using namespace net::messaging;

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last check catches a condition that came true during the final sleep, and it means a limit
  // of zero still checks once.
  return condition();
}

// The level and the exception are dropped, so a test can search by scope, tag and message alone.
void LogCapture::Log(int, const LogContext& context, const std::string& tag,
                     const std::string& message, std::exception_ptr) {
  std::lock_guard lock(_mutex);
  _lines.push_back("[" + context.Scope() + "] " + tag + ": " + message);
}

// Returns copies, so the result stays valid while more lines are being added.
std::vector<std::string> LogCapture::With(const std::string& text) {
  std::lock_guard lock(_mutex);
  std::vector<std::string> found;
  for (const auto& line : _lines) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

// The old handler is saved before the capture replaces it. Nested instances have to end in reverse
// order, or an outer capture gets reinstalled after its owner has gone.
ScopedLog::ScopedLog() : previous(LogManager::Handler()) { LogManager::SetHandler(capture); }
ScopedLog::~ScopedLog() { LogManager::SetHandler(previous); }

std::shared_ptr<ITransport> TestTransportFactory::CreateTransport(TransportType type) {
  // Polling transports from one factory share its context. Other types get a WebSocket transport
  // with a communicator, connector and socket of its own.
  if (type == TransportType::HttpLongPolling) {
    return std::make_shared<LongPollingTransport>(context, LogContext("Messaging"));
  }
  auto communicator =
      std::make_shared<websocket::HttpCommunicator>(nullptr, LogContext("Messaging"));
  auto connector = std::make_shared<websocket::DefaultWebSocketConnector>(
      communicator, nullptr, 15000, websocket::TlsSettings{});
  return std::make_shared<WebSocketTransport>(
      std::make_shared<websocket::CustomClientWebSocket>(connector), LogContext("Messaging"),
      std::chrono::milliseconds(500));
}

std::shared_ptr<const IConnectionEndpoint> MatchEndpoint(net::testing::BackendProcess& backend,
                                                         const std::string& sessionToken) {
  PollingHttpHandler http;
  auto answer = http.Send("POST", Uri::Parse(backend.Url("messaging-cordane/public/match")),
                          nullptr, "", {}, {{"sessionToken", sessionToken}});
  // Stops here so that an error page is not parsed as a match.
  if (answer.Status != 200) throw std::runtime_error("matching failed");
  auto json = engine::json::Value::parse(std::string(answer.Body.begin(), answer.Body.end()));
  auto extra = std::make_shared<ExtraParams>(ExtraParams{{"protocol-version", "2"}});
  return DefaultConnectionEndpoint::Create(json["address"].get<std::string>(),
                                           json["token"].get<std::string>(), std::nullopt,
                                           json["destination"].get<std::string>(), "/auth")
      ->WithClientInfo(DefaultClientInfoFactory::Create())
      ->WithExtraParams(extra);
}

// Unlike MatchEndpoint, this returns the body whatever the status. `what` is put into the path
// unescaped: "sent" with user 42 requests _test/messaging/sent?userId=42.
std::string MessagingHook(net::testing::BackendProcess& backend, const std::string& what,
                          long long userId) {
  PollingHttpHandler http;
  auto answer = http.Send(
      "GET",
      Uri::Parse(backend.Url("_test/messaging/" + what + "?userId=" + std::to_string(userId))),
      nullptr, "", {});
  return std::string(answer.Body.begin(), answer.Body.end());
}

}  // namespace testing_support

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/backend_process.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/cordane_context.h"
#include "net/messaging/common/log.h"
#include "net/messaging/transport/transport.h"

namespace testing_support {

/// Checks `condition` every few milliseconds until it holds or `limit` passes.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(5));

/// Keeps the library's log lines as "[scope] tag: message".
struct LogCapture : net::messaging::ILogHandler {
  void Log(int level, const net::messaging::LogContext& context, const std::string& tag,
           const std::string& message, std::exception_ptr error) override;
  /// The lines that hold `text`.
  std::vector<std::string> With(const std::string& text);

 private:
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

/// Sends the library's log to a capture while alive.
struct ScopedLog {
  ScopedLog();
  ~ScopedLog();
  std::shared_ptr<LogCapture> capture = std::make_shared<LogCapture>();
  std::shared_ptr<net::messaging::ILogHandler> previous;
};

/// Makes the transports the way the client's factory does: one shared context for polling, TLS
/// against the system's authorities.
struct TestTransportFactory : net::messaging::ITransportFactory {
  std::shared_ptr<net::messaging::CordaneContext> context =
      std::make_shared<net::messaging::CordaneContext>();
  std::shared_ptr<net::messaging::ITransport> CreateTransport(
      net::messaging::TransportType type) override;
};

/// The backend's matching answer for the session, as the messaging client turns it into an
/// endpoint (auth path "/auth").
std::shared_ptr<const net::messaging::IConnectionEndpoint> MatchEndpoint(
    net::testing::BackendProcess& backend, const std::string& sessionToken);

/// What the node's hook tells of the user: what was sent ("sent") and how many messages wait.
std::string MessagingHook(net::testing::BackendProcess& backend, const std::string& what,
                          long long userId);

}  // namespace testing_support

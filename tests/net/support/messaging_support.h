#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/backend_process.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/cordane_context.h"
#include "net/messaging/transport/transport.h"

namespace testing_support {

/// Checks `condition` every few milliseconds until it holds or `limit` passes.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(5));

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

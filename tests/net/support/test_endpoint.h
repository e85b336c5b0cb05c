#pragma once

#include <optional>
#include <string>
#include <utility>

#include "net/messaging/common/connection_settings.h"

namespace testing_support {

/// A messaging endpoint for tests: the address, session id and destination given, no proxy;
/// secure when the address is https.
struct TestEndpoint : net::messaging::IConnectionEndpoint {
  TestEndpoint(const std::string& url, std::string sessionId, std::string destination = "/queue")
      : uri(net::messaging::Uri::Parse(url)),
        session(std::move(sessionId)),
        destination(std::move(destination)) {}
  net::messaging::Uri uri;
  std::string session;
  std::string destination;

  std::string Host() const override { return uri.Host; }
  std::string Destination() const override { return destination; }
  const net::messaging::Uri& Uri() const override { return uri; }
  bool Secure() const override { return uri.Scheme == "https"; }
  std::optional<std::string> SessionId() const override { return session; }
  bool HasProxy() const override { return false; }
  std::string ProxyHost() const override { return ""; }
  int ProxyPort() const override { return 0; }
};

}  // namespace testing_support

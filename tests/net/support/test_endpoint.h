#pragma once

#include <memory>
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
  int Port() const override { return uri.EffectivePort(); }
  std::string Destination() const override { return destination; }
  const net::messaging::Uri& Uri() const override { return uri; }
  const net::messaging::Uri& AuthUri() const override { return uri; }
  bool Secure() const override { return uri.Scheme == "https"; }
  std::optional<std::string> SessionId() const override { return session; }
  std::optional<std::string> AccessToken() const override { return std::nullopt; }
  std::optional<net::messaging::ClientInfo> ClientInfo() const override { return std::nullopt; }
  std::shared_ptr<const net::messaging::ExtraParams> ExtraParams() const override {
    return nullptr;
  }
  bool HasProxy() const override { return false; }
  std::string ProxyHost() const override { return ""; }
  int ProxyPort() const override { return 0; }

  // The transports never derive endpoints: every With gives this one.
  using Ptr = std::shared_ptr<const net::messaging::IConnectionEndpoint>;
  Ptr WithSession(const std::optional<std::string>&) const override { return shared_from_this(); }
  Ptr WithAddress(const std::string&, const std::optional<std::string>&) const override {
    return shared_from_this();
  }
  Ptr WithExtraParams(std::shared_ptr<const net::messaging::ExtraParams>) const override {
    return shared_from_this();
  }
  Ptr WithClientInfo(std::optional<net::messaging::ClientInfo>) const override {
    return shared_from_this();
  }
  Ptr WithProxy(const std::string&, int) const override { return shared_from_this(); }
};

}  // namespace testing_support

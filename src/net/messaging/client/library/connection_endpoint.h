#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/messaging/common/connection_settings.h"
#include "net/messaging/transport/web_proxy.h"

namespace net::messaging {

/// The library's version, sent in the default client info.
struct CordaneVersion {
  struct Number {
    int Major;
    int Minor;
    int Build;
  };
  static constexpr const char* Text = "3.6.3";
  static constexpr Number Value{3, 6, 3};
};

/// The client info used when the host gives none.
struct DefaultClientInfoFactory {
  static constexpr const char* Unknown = "Unknown";
  static ClientInfo Create();
};

/// The endpoint built from a node address: the address is lower-cased and given a scheme, and the
/// auth URI is the node's path followed by the auth path.
class DefaultConnectionEndpoint final : public IConnectionEndpoint {
 public:
  static constexpr int SecurePort = 443;

  /// Exactly one of `accessToken` and `sessionId` is given. Throws std::invalid_argument for a
  /// missing argument, both or neither credential, or an address that is not an http(s) URI.
  static std::shared_ptr<const DefaultConnectionEndpoint> Create(
      const std::optional<std::string>& address, std::optional<std::string> accessToken,
      std::optional<std::string> sessionId, const std::optional<std::string>& destination,
      const std::optional<std::string>& authPath,
      std::shared_ptr<const messaging::ExtraParams> extraParams = nullptr);

  std::string Host() const override { return _uri.Host; }
  int Port() const override { return _uri.EffectivePort(); }
  bool Secure() const override { return _uri.Scheme == "https"; }
  std::string Destination() const override { return _destination; }
  std::optional<std::string> SessionId() const override { return _sessionId; }
  std::optional<std::string> AccessToken() const override { return _accessToken; }
  const messaging::Uri& AuthUri() const override { return _authUri; }
  const messaging::Uri& Uri() const override { return _uri; }
  std::optional<messaging::ClientInfo> ClientInfo() const override { return _clientInfo; }
  std::shared_ptr<const messaging::ExtraParams> ExtraParams() const override {
    return _extraParams;
  }
  std::string ProxyHost() const override { return _proxyHost.value_or(""); }
  int ProxyPort() const override { return _proxyPort; }
  bool HasProxy() const override { return _proxyHost && !_proxyHost->empty() && _proxyPort != -1; }
  /// The proxy when there is one.
  std::optional<WebProxy> Proxy() const;

  std::shared_ptr<const IConnectionEndpoint> WithSession(
      const std::optional<std::string>& sessionId) const override;
  std::shared_ptr<const IConnectionEndpoint> WithAddress(
      const std::string& address, const std::optional<std::string>& sessionId) const override;
  std::shared_ptr<const IConnectionEndpoint> WithExtraParams(
      std::shared_ptr<const messaging::ExtraParams> extraParams) const override;
  std::shared_ptr<const IConnectionEndpoint> WithClientInfo(
      std::optional<messaging::ClientInfo> clientInfo) const override;
  std::shared_ptr<const IConnectionEndpoint> WithProxy(const std::string& host,
                                                       int port) const override;

  /// For diagnostics: every field but the access token; the session id is masked.
  std::string ToString() const;

  /// The node URI of an address (see the class comment).
  static messaging::Uri ParseAddress(const std::string& address);
  /// The node URI with its path replaced by its normalised path, "/" and the auth path.
  static messaging::Uri BuildAuthUri(const messaging::Uri& uri, const std::string& authPath);

  DefaultConnectionEndpoint() = default;

 private:
  messaging::Uri _uri;
  messaging::Uri _authUri;
  std::string _authPath;
  std::string _destination;
  std::optional<std::string> _sessionId;
  std::optional<std::string> _accessToken;
  std::shared_ptr<const messaging::ExtraParams> _extraParams;
  std::optional<messaging::ClientInfo> _clientInfo;
  std::optional<std::string> _proxyHost;
  int _proxyPort = 0;
};

}  // namespace net::messaging

#include "net/messaging/client/library/connection_endpoint.h"

#include <stdexcept>

namespace net::messaging {

namespace {

std::string ToLowerInvariant(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::invalid_argument MissingArgument(const char* name) {
  return std::invalid_argument("Value cannot be null. (Parameter '" + std::string(name) + "')");
}

constexpr const char* kNoCredential =
    "Only one of the arguments \"accessToken\" or \"sessionId\" must be null, not both";
constexpr const char* kBothCredentials =
    "Expected only of the parameters specified: accessToken or sessionId";

}  // namespace

ClientInfo DefaultClientInfoFactory::Create() {
  return ClientInfo{CordaneVersion::Text, "Tarnwick C++", Unknown, Unknown, std::nullopt};
}

messaging::Uri DefaultConnectionEndpoint::ParseAddress(const std::string& address) {
  const std::string lower = ToLowerInvariant(address);
  size_t separators = 0;
  for (size_t at = lower.find("://"); at != std::string::npos; at = lower.find("://", at + 3)) {
    ++separators;
  }
  if (separators > 1) throw std::invalid_argument("Invalid address");
  if (separators == 1) {
    const std::string scheme = lower.substr(0, lower.find("://"));
    if (scheme != "http" && scheme != "https") {
      throw std::invalid_argument("Invalid scheme: " + scheme);
    }
    return messaging::Uri::Parse(lower);
  }
  messaging::Uri uri = messaging::Uri::Parse("http://" + lower);
  if (uri.Port == SecurePort) uri = messaging::Uri::Parse("https://" + lower);
  return uri;
}

messaging::Uri DefaultConnectionEndpoint::BuildAuthUri(const messaging::Uri& uri,
                                                       const std::string& authPath) {
  std::string joined = uri.Path + "/" + authPath;
  std::string normalised;
  for (char c : joined) {
    if (c == '/' && !normalised.empty() && normalised.back() == '/') continue;
    normalised += c;
  }
  messaging::Uri auth = uri;
  auth.Path = normalised;
  return auth;
}

std::shared_ptr<const DefaultConnectionEndpoint> DefaultConnectionEndpoint::Create(
    const std::optional<std::string>& address, std::optional<std::string> accessToken,
    std::optional<std::string> sessionId, const std::optional<std::string>& destination,
    const std::optional<std::string>& authPath,
    std::shared_ptr<const messaging::ExtraParams> extraParams) {
  if (!address) throw MissingArgument("address");
  if (!accessToken && !sessionId) throw std::invalid_argument(kNoCredential);
  if (accessToken && sessionId) throw std::invalid_argument(kBothCredentials);
  if (!destination) throw MissingArgument("destination");
  if (!authPath) throw MissingArgument("authPath");
  auto endpoint = std::make_shared<DefaultConnectionEndpoint>();
  endpoint->_uri = ParseAddress(*address);
  endpoint->_authUri = BuildAuthUri(endpoint->_uri, *authPath);
  endpoint->_authPath = *authPath;
  endpoint->_destination = *destination;
  endpoint->_accessToken = std::move(accessToken);
  endpoint->_sessionId = std::move(sessionId);
  endpoint->_extraParams = std::move(extraParams);
  return endpoint;
}

std::optional<WebProxy> DefaultConnectionEndpoint::Proxy() const {
  if (!HasProxy()) return std::nullopt;
  return WebProxy(*_proxyHost, _proxyPort);
}

std::shared_ptr<const IConnectionEndpoint> DefaultConnectionEndpoint::WithSession(
    const std::optional<std::string>& sessionId) const {
  if (!sessionId || sessionId == _sessionId) return shared_from_this();
  auto copy = std::make_shared<DefaultConnectionEndpoint>(*this);
  copy->_sessionId = sessionId;
  copy->_accessToken.reset();
  return copy;
}

std::shared_ptr<const IConnectionEndpoint> DefaultConnectionEndpoint::WithAddress(
    const std::string& address, const std::optional<std::string>& sessionId) const {
  if (!sessionId) throw std::invalid_argument(kNoCredential);
  auto created = Create(address, std::nullopt, sessionId, _destination, _authPath, _extraParams);
  auto copy = std::make_shared<DefaultConnectionEndpoint>(*created);
  copy->_clientInfo = _clientInfo;
  copy->_proxyHost = _proxyHost;
  copy->_proxyPort = _proxyPort;
  return copy;
}

std::shared_ptr<const IConnectionEndpoint> DefaultConnectionEndpoint::WithExtraParams(
    std::shared_ptr<const messaging::ExtraParams> extraParams) const {
  auto copy = std::make_shared<DefaultConnectionEndpoint>(*this);
  copy->_extraParams = std::move(extraParams);
  return copy;
}

std::shared_ptr<const IConnectionEndpoint> DefaultConnectionEndpoint::WithClientInfo(
    std::optional<messaging::ClientInfo> clientInfo) const {
  auto copy = std::make_shared<DefaultConnectionEndpoint>(*this);
  copy->_clientInfo = std::move(clientInfo);
  return copy;
}

std::shared_ptr<const IConnectionEndpoint> DefaultConnectionEndpoint::WithProxy(
    const std::string& host, int port) const {
  auto copy = std::make_shared<DefaultConnectionEndpoint>(*this);
  copy->_proxyHost = host;
  copy->_proxyPort = port;
  return copy;
}

std::string DefaultConnectionEndpoint::ToString() const {
  std::string params;
  if (_extraParams) {
    for (const auto& [key, value] : *_extraParams) {
      params += (params.empty() ? "" : ", ") + key + "=" + value;
    }
  }
  // The session id opens the node to whoever holds it: it is never written out.
  return "DefaultConnectionEndpoint[Uri=" + _uri.ToString() + ", AuthUri=" + _authUri.ToString() +
         ", SessionId=" + (_sessionId ? "***" : "") + ", Destination=" + _destination +
         ", ExtraParams={" + params +
         "}, ClientInfo=" + (_clientInfo ? _clientInfo->ToString() : "") +
         ", Proxy=" + ProxyHost() + ":" + std::to_string(_proxyPort) + "]";
}

}  // namespace net::messaging

/*
 * Collects what a transport needs to connect, turns it into the node's URL, and gives transports a
 * shared start path and failure conversion. The With methods change the request in place and
 * return it for chaining. GetUri feeds the stored values to a fresh builder, which sets the scheme
 * and gathers query pairs until Build joins them. TransportBase keeps a copy of the request, from
 * which the settings lookup later reads.
 */
#include "net/messaging/transport/transport.h"

namespace net::messaging {

TransportRequest::TransportRequest(std::shared_ptr<const IConnectionEndpoint> endpoint,
                                   CompressionSettings compressionSettings)
    : _endpoint(std::move(endpoint)), _compressionSettings(std::move(compressionSettings)) {}

TransportRequest& TransportRequest::WithSubProtocol(const std::string& name) {
  _subProtocols.push_back(name);
  return *this;
}

TransportRequest& TransportRequest::WithTransportType(TransportType type) {
  _transportType = type;
  return *this;
}

TransportRequest& TransportRequest::WithTransportsSettings(
    std::optional<std::vector<TransportSettings>> settings) {
  // Both no list and an empty list make GetTransportSettings return nothing.
  _transportsSettings = std::move(settings);
  return *this;
}

TransportRequest& TransportRequest::WithProxy(const std::string& host, int port) {
  Proxy.emplace(host, port);
  return *this;
}

TransportRequest& TransportRequest::WithoutProxy() {
  Proxy.reset();
  return *this;
}

// Dereferences the endpoint, which must not be null. The order of the calls fixes the order of the
// query parameters. Without a session id, socket_session is still sent, with an empty value.
Uri TransportRequest::GetUri() const {
  return TransportRequestUriBuilder(*_endpoint)
      .WithTransportType(_transportType)
      .WithProtocols(_subProtocols)
      .WithSession(_endpoint->SessionId().value_or(""))
      .Build();
}

TransportRequestUriBuilder::TransportRequestUriBuilder(const IConnectionEndpoint& endpoint)
    : _uri(endpoint.Uri()), _secure(endpoint.Secure()) {}

// Replaces the endpoint's scheme and appends a parameter, so a second call would add a second
// transport_type. Values other than the two cases reach the throw.
TransportRequestUriBuilder& TransportRequestUriBuilder::WithTransportType(TransportType type) {
  switch (type) {
    case TransportType::WebSocket:
      _uri.Scheme = _secure ? "wss" : "ws";
      _queryParameters.emplace_back("transport_type", "websocket");
      return *this;
    case TransportType::HttpLongPolling:
      _uri.Scheme = _secure ? "https" : "http";
      _queryParameters.emplace_back("transport_type", "long-polling");
      return *this;
  }
  throw std::out_of_range(
      "Specified argument was out of the range of valid values. (Parameter "
      "'transportType')");
}

TransportRequestUriBuilder& TransportRequestUriBuilder::WithProtocols(
    const std::vector<std::string>& protocols) {
  std::string joined;
  for (const auto& protocol : protocols) {
    if (!joined.empty()) joined += ",";
    joined += protocol;
  }
  // The names travel as one parameter: "a" and "b" give the single value "a,b", which is escaped
  // as a whole later.
  _queryParameters.emplace_back("transport_sub_protocol", joined);
  return *this;
}

TransportRequestUriBuilder& TransportRequestUriBuilder::WithSession(const std::string& sessionId) {
  _queryParameters.emplace_back("socket_session", sessionId);
  return *this;
}

std::string TransportRequestUriBuilder::BuildQueryString() const {
  std::string query;
  for (const auto& [key, value] : _queryParameters) {
    // Each pair adds at least "=", so the query is empty only before the first pair.
    if (!query.empty()) query += "&";
    query += EscapeDataString(key) + "=" + EscapeDataString(value);
  }
  return query;
}

Uri TransportRequestUriBuilder::Build() const {
  // Works on a copy, so the builder stays unchanged and Build can be called again.
  Uri uri = _uri;
  uri.Query = BuildQueryString();
  uri.Fragment.clear();
  return uri;
}

void TransportBase::Start(const TransportRequest& request, ChannelConnection channel,
                          TransferMode requestedMode, const std::string& connectionId,
                          const CancellationToken& token) {
  // Stored before InternalStart, so that GetTransportSettings already sees this request while the
  // transport is starting.
  _request = request;
  InternalStart(request, std::move(channel), requestedMode, connectionId, token);
}

std::optional<TransportSettings> TransportBase::GetTransportSettings() const {
  if (!_request || !_request->TransportsSettings()) return std::nullopt;
  for (const auto& settings : *_request->TransportsSettings()) {
    // The first entry with this name wins; later duplicates are ignored.
    if (settings.type == GetName()) return settings;
  }
  return std::nullopt;
}

// Rethrows the failure to learn its type, so it must not be null. Returning the same pointer keeps
// a derived type such as TransportConnectException intact.
std::exception_ptr AsTransportFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const TransportException&) {
    return failure;
  } catch (...) {
    return std::make_exception_ptr(TransportException("Communication failed", failure));
  }
}

}  // namespace net::messaging

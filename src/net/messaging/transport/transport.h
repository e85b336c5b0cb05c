#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/connection_settings.h"
#include "net/messaging/common/event.h"
#include "net/messaging/common/exceptions.h"
#include "net/messaging/common/job.h"
#include "net/messaging/transport/web_proxy.h"

namespace net::messaging {

/// A failure of a transport.
class TransportException : public CommunicationException {
 public:
  using CommunicationException::CommunicationException;
};

/// A transport failure of a known transport type.
class TransportTypedException : public TransportException {
 public:
  TransportTypedException(TransportType type, const std::string& message,
                          std::exception_ptr inner = nullptr)
      : TransportException(message, std::move(inner)), _type(type) {}
  TransportType Type() const { return _type; }

 private:
  TransportType _type;
};

class TransportConnectException : public TransportTypedException {
  using TransportTypedException::TransportTypedException;
};
class TransportConnectTimeoutException : public TransportTypedException {
  using TransportTypedException::TransportTypedException;
};
class TransportNotAvailableException : public TransportTypedException {
  using TransportTypedException::TransportTypedException;
};

/// What a transport needs to connect, and the URL it builds from it.
class TransportRequest {
 public:
  TransportRequest(std::shared_ptr<const IConnectionEndpoint> endpoint,
                   CompressionSettings compressionSettings);

  TransportRequest& WithSubProtocol(const std::string& name);
  TransportRequest& WithTransportType(TransportType type);
  TransportRequest& WithTransportsSettings(std::optional<std::vector<TransportSettings>> settings);
  TransportRequest& WithProxy(const std::string& host, int port);
  TransportRequest& WithoutProxy();

  TransportType Type() const { return _transportType; }
  const std::optional<std::vector<TransportSettings>>& TransportsSettings() const {
    return _transportsSettings;
  }
  const std::vector<std::string>& SubProtocols() const { return _subProtocols; }
  const CompressionSettings& Compression() const { return _compressionSettings; }
  const IConnectionEndpoint& Endpoint() const { return *_endpoint; }
  std::optional<WebProxy> Proxy;

  /// The node's URL for this transport: ws/wss or http/https, and the query transport_type,
  /// transport_sub_protocol and socket_session (the endpoint's own query is not kept).
  Uri GetUri() const;

 private:
  std::shared_ptr<const IConnectionEndpoint> _endpoint;
  std::vector<std::string> _subProtocols;
  TransportType _transportType = TransportType::WebSocket;
  std::optional<std::vector<TransportSettings>> _transportsSettings;
  CompressionSettings _compressionSettings;
};

/// Builds a transport URL: scheme by transport type and security, then the query parameters in
/// the order given, each escaped as URI data.
class TransportRequestUriBuilder {
 public:
  explicit TransportRequestUriBuilder(const IConnectionEndpoint& endpoint);
  TransportRequestUriBuilder& WithTransportType(TransportType type);
  TransportRequestUriBuilder& WithProtocols(const std::vector<std::string>& protocols);
  TransportRequestUriBuilder& WithSession(const std::string& sessionId);
  Uri Build() const;
  std::string BuildQueryString() const;

 private:
  Uri _uri;
  bool _secure;
  std::vector<std::pair<std::string, std::string>> _queryParameters;
};

/// Carries the byte payloads of one messaging connection. Start returns once connected; the
/// loops then run on threads of their own until the transport stops.
class ITransport {
 public:
  virtual ~ITransport() = default;
  /// At most once per start, when the loops have ended: a TransportException, or none for a clean
  /// end.
  Event<std::exception_ptr> Stopped;
  /// Data arrived from the server.
  Event<> Receiving;

  virtual TransportType Type() const = 0;
  virtual TransferMode Mode() const = 0;
  /// Throws a TransportException when connecting fails.
  virtual void Start(const TransportRequest& request, ChannelConnection channel,
                     TransferMode requestedMode, const std::string& connectionId,
                     const CancellationToken& token) = 0;
  /// Returns when both loops have ended.
  virtual void Stop(bool graceful) = 0;
};

/// Makes a new, unstarted transport of the kind asked for.
class ITransportFactory {
 public:
  virtual ~ITransportFactory() = default;
  virtual std::shared_ptr<ITransport> CreateTransport(TransportType transportType) = 0;
};

/// What the transports share: the request of the last start and their settings lookup.
class TransportBase : public ITransport {
 public:
  void Start(const TransportRequest& request, ChannelConnection channel, TransferMode requestedMode,
             const std::string& connectionId, const CancellationToken& token) final;
  /// "websocket" or "long-polling".
  virtual std::string GetName() const = 0;
  /// The server's settings entry for this transport, if any.
  std::optional<TransportSettings> GetTransportSettings() const;

 protected:
  virtual void InternalStart(const TransportRequest& request, ChannelConnection channel,
                             TransferMode requestedMode, const std::string& connectionId,
                             const CancellationToken& token) = 0;
  void InvokeStopped(std::exception_ptr error) { Stopped.Raise(std::move(error)); }
  void InvokeReceiving() { Receiving.Raise(); }

  std::optional<TransportRequest> _request;
};

/// The error to report for a failed loop: a TransportException as it is, anything else wrapped
/// as "Communication failed".
std::exception_ptr AsTransportFailure(std::exception_ptr failure);

}  // namespace net::messaging

#include "net/messaging/transport/websocket_transport.h"

#include <algorithm>

#include <fmt/format.h>

#include "net/messaging/transport/websocket/byte_stream.h"
#include "net/messaging/transport/websocket/managed_websocket.h"

namespace net::messaging {

using websocket::WebSocketCloseStatus;
using websocket::WebSocketError;
using websocket::WebSocketException;
using websocket::WebSocketMessageType;
using websocket::WebSocketState;

namespace {

const Logger kWebSocketTransportLog("WebSocketTransport");

bool Contains(const std::vector<std::string>& tokens, const char* token) {
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

}  // namespace

WebSocketTransport::WebSocketTransport(std::shared_ptr<websocket::CustomClientWebSocket> webSocket,
                                       LogContext logContext,
                                       std::chrono::milliseconds receiveCancellationDelay)
    : _webSocket(std::move(webSocket)),
      _receiveCancellationDelay(receiveCancellationDelay),
      _logContext(std::move(logContext)) {
  _webSocket->Options().SetCookies(std::make_shared<websocket::CookieContainer>());
  _webSocket->Options().SetKeepAliveInterval(std::chrono::milliseconds(0));
}

WebSocketTransport::~WebSocketTransport() {
  _transportCts.Cancel();
  _receiveCts.Cancel();
  _webSocket->Abort();
  JoinRunning();
}

void WebSocketTransport::JoinRunning() {
  std::lock_guard lock(_runningMutex);
  if (!_running.joinable()) return;
  if (_running.get_id() == std::this_thread::get_id()) {
    _running.detach();  // stopped from inside its own Stopped event
  } else {
    _running.join();
  }
}

void WebSocketTransport::InternalStart(const TransportRequest& request, ChannelConnection channel,
                                       TransferMode requestedMode, const std::string& connectionId,
                                       const CancellationToken& token) {
  _channel = std::move(channel);
  _mode = requestedMode;
  _connectionId = connectionId;
  kWebSocketTransportLog.Info(
      _logContext, fmt::format("ConnectionId {0}: Starting transport. Transfer mode: {1}",
                               _connectionId, TransferModeName(_mode)));
  Connect(request, token);
  _sendThread = std::thread([this] { SendLoop(); });
  _receiveThread = std::thread([this] { ReceiveLoop(); });
  std::lock_guard lock(_runningMutex);
  _running = std::thread([this] {
    _runningId = std::this_thread::get_id();
    _sendThread.join();
    _receiveThread.join();
    StopHandling();
  });
}

void WebSocketTransport::Connect(const TransportRequest& request, const CancellationToken& token) {
  Uri uri = request.GetUri();
  auto& options = _webSocket->Options();
  for (const auto& subProtocol : request.SubProtocols()) options.AddSubProtocol(subProtocol);
  if (request.Proxy) options.SetProxy(request.Proxy);
  if (request.Compression().Enabled) {
    options.AddExtension(CompressionExtensionConstants::PerMessageDeflate);
    options.AddExtension(CompressionExtensionConstants::ClientNoContextTakeover);
  }
  // The URL carries the socket session: it is never logged or quoted whole.
  const std::string masked = MaskUrl(uri.ToString());
  kWebSocketTransportLog.Info(
      _logContext, fmt::format("ConnectionId {0}: Connecting to {1}", _connectionId, masked));
  try {
    _webSocket->Connect(uri.ToString(), token);
    bool compression =
        _webSocket->CompressionMode() == websocket::WebSocketCompressionMode::PerMessageDeflate;
    auto negotiated = options.NegotiatedExtensions();
    bool incomingTakeover =
        compression &&
        !Contains(negotiated, CompressionExtensionConstants::ServerNoContextTakeover);
    bool outgoingTakeover =
        compression &&
        !Contains(negotiated, CompressionExtensionConstants::ClientNoContextTakeover);
    _incomingDataDeflateSettings = {compression, incomingTakeover, nullptr};
    _outgoingDataDeflateSettings = {compression, outgoingTakeover,
                                    request.Compression().CompressionPolicy};
    if (_outgoingDataDeflateSettings.Enabled && _outgoingDataDeflateSettings.ContextTakeover) {
      kWebSocketTransportLog.Info(
          _logContext, Prefix() +
                           ": Deflate compression with context takeover not supported for "
                           "outgoing data. Server must negotiate \"client_no_context_takeover\" "
                           "web-socket extensions. Outgoing data compression will be disabled.");
      _outgoingDataDeflateSettings = {};
    }
    kWebSocketTransportLog.Info(
        _logContext, fmt::format("ConnectionId {0}: Connected to {1}. Compression [incoming: {2}, "
                                 "outgoing: {3}]",
                                 _connectionId, masked, _incomingDataDeflateSettings.ToString(),
                                 _outgoingDataDeflateSettings.ToString()));
  } catch (const websocket::WebSocketNotAvailableException&) {
    kWebSocketTransportLog.Error(
        _logContext,
        fmt::format("ConnectionId {0}: Connect to {1} failed. Web socket connection not "
                    "available.",
                    _connectionId, masked),
        std::current_exception());
    _webSocket->Dispose();
    throw TransportNotAvailableException(
        TransportType::WebSocket, "Web socket connection not available", std::current_exception());
  } catch (const websocket::WebSocketConnectTimeoutException&) {
    kWebSocketTransportLog.Error(
        _logContext,
        fmt::format("ConnectionId {0}: Connect to {1} failed. Web socket handshake timed "
                    "out.",
                    _connectionId, masked),
        std::current_exception());
    _webSocket->Dispose();
    throw TransportConnectTimeoutException(
        TransportType::WebSocket, "Web socket handshake timed out", std::current_exception());
  } catch (const WebSocketException&) {
    kWebSocketTransportLog.Error(
        _logContext, fmt::format("ConnectionId {0}: Connect to {1} failed", _connectionId, masked),
        std::current_exception());
    _webSocket->Dispose();
    throw TransportConnectException(TransportType::WebSocket, "Connect to web socket failed",
                                    std::current_exception());
  } catch (...) {
    kWebSocketTransportLog.Error(
        _logContext, fmt::format("ConnectionId {0}: Connect to {1} failed", _connectionId, masked),
        std::current_exception());
    _webSocket->Dispose();
    throw TransportException("Connect to web socket failed", std::current_exception());
  }
}

void WebSocketTransport::ReceiveLoop() {
  kWebSocketTransportLog.Info(_logContext, Prefix() + ": Receive loop started");
  SelectiveDeflateMessageAccumulator accumulator(_incomingDataDeflateSettings.ContextTakeover,
                                                 kMaxMessageSize);
  std::vector<uint8_t> buffer(kReceiveBufferSize);
  try {
    while (!_receiveCts.IsCancellationRequested()) {
      bool compressed = false;
      bool first = true;
      WebSocketMessageType type = WebSocketMessageType::Binary;
      for (;;) {
        auto result = _webSocket->ExtReceive(buffer.data(), buffer.size(), _receiveCts.Token());
        if (Logger::IsEnabled(LogDebug)) {
          kWebSocketTransportLog.Debug(
              _logContext, fmt::format("ConnectionId {0}: Frame received. Type: {1}, size: {2}, "
                                       "compressed: {3}, EndOfMessage: {4}.",
                                       _connectionId, MessageTypeName(result.MessageType),
                                       result.Count, result.IsCompressed ? "True" : "False",
                                       result.EndOfMessage ? "True" : "False"));
        }
        if (result.MessageType == WebSocketMessageType::Close) {
          std::string status =
              result.CloseStatus ? websocket::CloseStatusName(*result.CloseStatus) : "";
          kWebSocketTransportLog.Info(
              _logContext,
              fmt::format("ConnectionId {0}: Websocket closed by the server. Close status {1}",
                          _connectionId, status));
          if (result.CloseStatus != static_cast<int>(WebSocketCloseStatus::NormalClosure)) {
            _closeError = std::make_exception_ptr(
                TransportException("Websocket closed with error: " + status + "."));
          }
          _channel.Received->TryComplete(_closeError);
          goto loopEnd;
        }
        InvokeReceiving();
        if (first) {
          compressed = result.IsCompressed;  // RSV1 marks the first frame of a message only
          type = result.MessageType;
          first = false;
        }
        try {
          accumulator.Accumulate(buffer.data(), result.Count, compressed);
        } catch (const MessageTooBigException& e) {
          CloseAndFail(WebSocketCloseStatus::MessageTooBig, "Message too big", e);
        }
        if (result.EndOfMessage) break;
      }
      std::vector<uint8_t> message;
      try {
        message = accumulator.GetNextMessage(compressed);
      } catch (const MessageTooBigException& e) {
        CloseAndFail(WebSocketCloseStatus::MessageTooBig, "Message too big", e);
      } catch (const InvalidCompressedDataException& e) {
        // RFC 7692: data that does not inflate fails the connection, as invalid payload data.
        CloseAndFail(WebSocketCloseStatus::InvalidPayloadData, "Corrupt compressed message", e);
      }
      // The framing layer checks the text of uncompressed frames only; an inflated text is
      // checked here, and invalid UTF-8 fails the connection as it would uncompressed.
      if (compressed && type == WebSocketMessageType::Text &&
          !websocket::ManagedWebSocket::IsValidUtf8(message.data(), message.size())) {
        CloseAndFail(WebSocketCloseStatus::InvalidPayloadData,
                     "Invalid UTF-8 in a compressed text message");
      }
      if (!_transportCts.IsCancellationRequested()) {
        kWebSocketTransportLog.Debug(
            _logContext,
            fmt::format("ConnectionId {0}: Writing message to channel, Message size: {1}",
                        _connectionId, message.size()));
        try {
          WritePayload(*_channel.Received, std::move(message), _transportCts.Token());
        } catch (const OperationCanceledException&) {
          kWebSocketTransportLog.Info(_logContext,
                                      Prefix() + ": Canceled writing message to channel");
        }
      }
    }
  loopEnd:;
  } catch (const OperationCanceledException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Receive loop cancelled");
  } catch (const WebSocketException&) {
    kWebSocketTransportLog.Error(_logContext, Prefix() + ": Receive loop failed",
                                 std::current_exception());
    std::lock_guard lock(_failureMutex);
    if (!_firstFailure) {
      _firstFailure = std::make_exception_ptr(
          TransportException(Prefix() + ": Receive failed", std::current_exception()));
    }
  } catch (...) {
    kWebSocketTransportLog.Error(_logContext,
                                 Prefix() + ": Receive loop failed !!!UWP SPECIFIC BUG!!!",
                                 std::current_exception());
    std::lock_guard lock(_failureMutex);
    if (!_firstFailure) {
      _firstFailure = std::make_exception_ptr(
          TransportException(Prefix() + ": Receive failed", std::current_exception()));
    }
  }
  kWebSocketTransportLog.Info(_logContext, Prefix() + ": Receive loop stopped");
  _transportCts.Cancel();
}

void WebSocketTransport::SendLoop() {
  kWebSocketTransportLog.Info(_logContext, Prefix() + ": Send loop started");
  auto type =
      _mode == TransferMode::Binary ? WebSocketMessageType::Binary : WebSocketMessageType::Text;
  std::unique_ptr<IMessageEncoder> encoder;
  if (_outgoingDataDeflateSettings.Enabled) {
    encoder = std::make_unique<DeflateMessageEncoder>(
        _outgoingDataDeflateSettings.CompressionSettingsPolicy);
  } else {
    encoder = std::make_unique<NoOpMessageEncoder>();
  }
  auto fail = [&](const char* text, bool closeFirst) {
    kWebSocketTransportLog.Error(_logContext, Prefix() + text, std::current_exception());
    auto failure =
        std::make_exception_ptr(TransportException("Send failed", std::current_exception()));
    if (closeFirst) CloseSocket(false);
    std::lock_guard lock(_failureMutex);
    if (!_firstFailure) _firstFailure = failure;
    return failure;
  };
  try {
    bool ended = false;
    while (!ended && _channel.Jobs->WaitToRead(_transportCts.Token())) {
      JobPtr job;
      while (!ended && _channel.Jobs->TryRead(job)) {
        kWebSocketTransportLog.Debug(
            _logContext,
            fmt::format("ConnectionId {0}: Read message from channel, Payload size: {1}",
                        _connectionId, job->Payload().size()));
        try {
          auto compressed = encoder->Encode(job->Payload());
          const auto& bytes = compressed ? *compressed : job->Payload();
          _webSocket->Send(bytes.data(), bytes.size(), type, true, compressed.has_value(),
                           _transportCts.Token());
          job->TryComplete();
        } catch (const OperationCanceledException&) {
          kWebSocketTransportLog.Info(_logContext, Prefix() + ": Send cancelled");
          job->TryCancel();
          CloseSocket(true);
          ended = true;
        } catch (const websocket::InvalidOperationException&) {
          job->TryFail(fail(": Send failed", false));
          ended = true;
        } catch (const websocket::ObjectDisposedException&) {
          job->TryFail(fail(": Send failed", false));
          ended = true;
        } catch (const WebSocketException&) {
          job->TryFail(fail(": Send failed", true));
          ended = true;
        } catch (...) {
          job->TryFail(fail(": Send failed !!!UWP SPECIFIC BUG!!!", true));
          ended = true;
        }
      }
    }
    if (!ended) {
      // The protocol side has completed the job channel.
      try {
        _channel.Jobs->ReaderCompletion().Wait();
      } catch (...) {
        std::lock_guard lock(_failureMutex);
        if (!_firstFailure) _firstFailure = std::current_exception();
      }
      CloseSocket(true);
    }
  } catch (const OperationCanceledException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Send loop cancelled");
  }
  kWebSocketTransportLog.Info(_logContext, Prefix() + ": Send loop stopped");
  TriggerCancellation(true);
}

void WebSocketTransport::CloseAndFail(WebSocketCloseStatus status, const char* what) {
  const int code = static_cast<int>(status);
  CloseSocket(false, code);
  throw WebSocketException(
      WebSocketError::Faulted,
      fmt::format("{0}; closed with {1} ({2})", what, code, websocket::CloseStatusName(code)));
}

void WebSocketTransport::CloseAndFail(WebSocketCloseStatus status, const char* what,
                                      const std::exception& cause) {
  const int code = static_cast<int>(status);
  CloseSocket(false, code);
  throw WebSocketException(WebSocketError::Faulted,
                           fmt::format("{0} ({1}); closed with {2} ({3})", what, cause.what(), code,
                                       websocket::CloseStatusName(code)),
                           std::current_exception());
}

void WebSocketTransport::TriggerCancellation(bool graceful) {
  if (graceful) {
    _receiveCts.CancelAfter(_receiveCancellationDelay);
  } else {
    _receiveCts.Cancel();
  }
  _transportCts.Cancel();
}

void WebSocketTransport::CloseSocket(bool graceful, int status) {
  try {
    WebSocketState state = _webSocket->State();
    kWebSocketTransportLog.Debug(
        _logContext, fmt::format("ConnectionId {0}: Closing WebSocket. State: {1}", _connectionId,
                                 StateName(state)));
    if (state == WebSocketState::Closed || state == WebSocketState::Aborted) {
      kWebSocketTransportLog.Debug(_logContext, Prefix() + ": Closed already");
    } else {
      int expected = 0;
      if (!_closeOutputCalled.compare_exchange_strong(expected, 1)) {
        kWebSocketTransportLog.Info(
            _logContext, Prefix() + ": WebSocket.CloseOutputAsync already called. Skipping...");
      } else {
        kWebSocketTransportLog.Info(
            _logContext, fmt::format("ConnectionId {0}: Closing WebSocket. Current state {1}",
                                     _connectionId, StateName(state)));
        _webSocket->CloseOutput(status, "", {});
      }
    }
  } catch (const websocket::InvalidOperationException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Socket already closed");
  } catch (const websocket::ObjectDisposedException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Socket already closed");
  } catch (const websocket::IoException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Socket already closed");
  } catch (const OperationCanceledException&) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Socket already closed");
  } catch (const WebSocketException&) {
    kWebSocketTransportLog.Error(_logContext, Prefix() + ": Closing webSocket failed",
                                 std::current_exception());
  }
  TriggerCancellation(graceful);
}

void WebSocketTransport::StopHandling() {
  _stopped = true;
  _webSocket->Dispose();
  // Jobs that nobody will send any more fail now, instead of leaving their senders waiting.
  for (auto& job : _channel.Jobs->Abandon()) {
    job->TryFail(std::make_exception_ptr(TransportException("Send failed")));
  }
  std::exception_ptr failure;
  {
    std::lock_guard lock(_failureMutex);
    failure = _firstFailure;
  }
  // A server's Close with an error status is a failure too: the owner hears it as that error
  // (and recovers) instead of as an orderly end.
  if (failure) {
    kWebSocketTransportLog.Error(_logContext, Prefix() + ": Transport stopped.", failure);
    auto reported = AsTransportFailure(failure);
    // The channel's reader learns the cause too, so that a pending answer fails with it inside.
    // A channel that a server's Close completed first (often the answer to the close that this
    // failure made) still ends with Stopped: with the Close's error, or else with the failure.
    if (_channel.Received->TryComplete(reported)) {
      InvokeStopped(reported);
    } else {
      InvokeStopped(_closeError ? _closeError : reported);
    }
  } else {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Transport stopped.");
    _channel.Received->TryComplete();
    InvokeStopped(_closeError);
  }
}

void WebSocketTransport::Stop(bool graceful) {
  if (_stopped) {
    kWebSocketTransportLog.Info(_logContext, Prefix() + ": Transport already stopped");
    // The stop handling may still be raising Stopped; a caller leaves only after it.
    if (std::this_thread::get_id() != _runningId.load()) JoinRunning();
    return;
  }
  kWebSocketTransportLog.Info(
      _logContext, fmt::format("ConnectionId {0}: Transport stopping (graceful={1})", _connectionId,
                               graceful ? "True" : "False"));
  CloseSocket(graceful);
  if (std::this_thread::get_id() != _runningId.load()) JoinRunning();
}

}  // namespace net::messaging

#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "net/messaging/common/log.h"
#include "net/messaging/transport/deflate.h"
#include "net/messaging/transport/transport.h"
#include "net/messaging/transport/websocket/client_websocket.h"

namespace net::messaging {

/// Carries each payload as one WebSocket message, with per-message deflate decided for each
/// direction at connect time. A receive loop writes complete (inflated) messages into the channel;
/// a send loop takes jobs from it. When both have ended the socket is disposed, the channel
/// completed and Stopped raised.
class WebSocketTransport : public TransportBase {
 public:
  static constexpr std::chrono::milliseconds DefaultReceiveCancellationDelay{5000};
  static constexpr size_t kReceiveBufferSize = 4096;
  /// The largest message accepted, inflated; a bigger one closes the connection (1009).
  static constexpr size_t kMaxMessageSize = 16 * 1024 * 1024;

  WebSocketTransport(
      std::shared_ptr<websocket::CustomClientWebSocket> webSocket, LogContext logContext,
      std::chrono::milliseconds receiveCancellationDelay = DefaultReceiveCancellationDelay);
  ~WebSocketTransport() override;

  TransportType Type() const override { return TransportType::WebSocket; }
  TransferMode Mode() const override { return _mode; }
  std::string GetName() const override { return "websocket"; }
  void Stop(bool graceful) override;

  const DeflateSettings& IncomingDeflateSettings() const { return _incomingDataDeflateSettings; }
  const DeflateSettings& OutgoingDeflateSettings() const { return _outgoingDataDeflateSettings; }

 protected:
  void InternalStart(const TransportRequest& request, ChannelConnection channel,
                     TransferMode requestedMode, const std::string& connectionId,
                     const CancellationToken& token) override;

 private:
  void Connect(const TransportRequest& request, const CancellationToken& token);
  void ReceiveLoop();
  void SendLoop();
  /// Sends the close frame (NormalClosure unless told otherwise) once.
  void CloseSocket(bool graceful, int status = 1000);
  /// Closes at once with `status` for a received message that cannot be taken, and fails the
  /// receive with an error that says what and the status sent; called while handling `cause`.
  [[noreturn]] void CloseAndFail(websocket::WebSocketCloseStatus status, const char* what,
                                 const std::exception& cause);
  [[noreturn]] void CloseAndFail(websocket::WebSocketCloseStatus status, const char* what);
  void TriggerCancellation(bool graceful);
  void StopHandling();
  std::string Prefix() const { return "ConnectionId " + _connectionId; }

  std::shared_ptr<websocket::CustomClientWebSocket> _webSocket;
  CancellationSource _transportCts;
  CancellationSource _receiveCts;
  std::chrono::milliseconds _receiveCancellationDelay;
  LogContext _logContext;
  std::atomic<int> _closeOutputCalled = 0;
  ChannelConnection _channel;
  std::string _connectionId;
  std::atomic<bool> _stopped = false;
  DeflateSettings _incomingDataDeflateSettings;
  DeflateSettings _outgoingDataDeflateSettings;
  TransferMode _mode = TransferMode::Binary;

  std::mutex _failureMutex;
  std::exception_ptr _firstFailure;
  // The error of a server Close with a status other than NormalClosure; written by the receive
  // loop before it ends, read by the stop handling after both loops.
  std::exception_ptr _closeError;
  std::thread _receiveThread;
  std::thread _sendThread;
  std::mutex _runningMutex;
  std::thread _running;  // joins both loops, then runs the stop handling
  // The running thread's id, read without the lock by a Stop that may come from its own
  // Stopped event while another thread holds the lock to join it.
  std::atomic<std::thread::id> _runningId;
  void JoinRunning();
};

}  // namespace net::messaging

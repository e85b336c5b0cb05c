#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "net/messaging/common/completion.h"
#include "net/messaging/common/cordane_context.h"
#include "net/messaging/common/log.h"
#include "net/messaging/transport/payload_frame.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "net/messaging/transport/transport.h"

namespace net::messaging {

/// The fallback transport over plain HTTP: a poll loop keeps one GET open at a time and turns
/// each answer into received messages; a send loop gathers waiting jobs into one POST. Polls are
/// numbered ("rid"); the number lives in the shared context, so it goes on across reconnects.
class LongPollingTransport : public TransportBase {
 public:
  static constexpr const char* Name = "long-polling";
  static constexpr const char* PollingTimeoutMsKey = "getPollingTimeoutMs";
  static constexpr const char* RequestIdKey = "requestId";
  static constexpr int DefaultPollingTimeoutMs = 10000;
  static constexpr int InitialRequestId = 1;

  /// With no handlers given, one handler (one cookie store) serves both loops.
  LongPollingTransport(std::shared_ptr<CordaneContext> context, LogContext logContext,
                       std::shared_ptr<PollingHttpHandler> pollHandler = nullptr,
                       std::shared_ptr<PollingHttpHandler> sendHandler = nullptr);
  ~LongPollingTransport() override;

  TransportType Type() const override { return TransportType::HttpLongPolling; }
  TransferMode Mode() const override { return _mode; }
  std::string GetName() const override { return Name; }
  void Stop(bool graceful) override;

  /// The poll time-out: the server's "getPollingTimeoutMs" when it is a positive 32-bit number,
  /// else 10000 ms.
  std::chrono::milliseconds ReceiverTimeout();

 protected:
  /// Returns at the first HTTP answer on either loop. When no answer comes, the loops have ended
  /// (and Stopped has been raised) before the TransportConnectException leaves; a cancelled token
  /// stops them the same way and throws OperationCanceledException.
  void InternalStart(const TransportRequest& request, ChannelConnection channel,
                     TransferMode requestedMode, const std::string& connectionId,
                     const CancellationToken& token) override;

 private:
  void PollLoop(Uri pollUri);
  void SendLoop(Uri sendUri);
  void StopHandling();
  void IncrementRequestId();
  void RecordFailure();
  void JoinRunning();
  std::string Prefix() const { return "ConnectionId " + _connectionId; }

  std::shared_ptr<CordaneContext> _context;
  std::shared_ptr<PollingHttpHandler> _pollHandler;
  std::shared_ptr<PollingHttpHandler> _sendHandler;
  CancellationSource _transportCts;
  CancellationSource _nonGracefulStopCts;
  LogContext _logContext;
  ChannelConnection _channel;
  std::string _connectionId;
  std::atomic<int32_t> _receiverTimeout = 0;
  Completion<bool> _pingCompletionSource;
  std::atomic<int32_t> _requestId;
  TransferMode _mode = TransferMode::Binary;

  std::mutex _failureMutex;
  std::exception_ptr _firstFailure;
  // The error of a server Close whose reason is a close status other than NormalClosure; written
  // by the poll loop, read by the stop handling after both loops.
  std::exception_ptr _closeError;
  std::thread _pollThread;
  std::thread _sendThread;
  std::mutex _runningMutex;
  std::thread _running;
  // The running thread's id, read without the lock by a Stop that may come from its own
  // Stopped event while another thread holds the lock to join it.
  std::atomic<std::thread::id> _runningId;
};

}  // namespace net::messaging

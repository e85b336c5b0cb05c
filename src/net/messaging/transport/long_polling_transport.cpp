#include "net/messaging/transport/long_polling_transport.h"

#include <fmt/format.h>

#include <charconv>

#include "net/messaging/transport/websocket/websocket.h"

namespace net::messaging {

namespace {

const Logger kLongPollingTransportLog("LongPollingTransport");
constexpr const char* kContentType = "application/octet-stream";

/// The error of a Close frame whose reason is a WebSocket close status other than NormalClosure
/// (the server ended the session on a failure); none for 1000 or a reason in words.
std::exception_ptr CloseError(const std::string& reason) {
  int status = 0;
  const char* end = reason.data() + reason.size();
  auto [rest, failure] = std::from_chars(reason.data(), end, status);
  if (failure != std::errc() || rest != end || status <= 1000 || status > 4999) return nullptr;
  return std::make_exception_ptr(
      TransportException("Polling closed with error: " + websocket::CloseStatusName(status) + "."));
}

}  // namespace

LongPollingTransport::LongPollingTransport(std::shared_ptr<CordaneContext> context,
                                           LogContext logContext,
                                           std::shared_ptr<PollingHttpHandler> pollHandler,
                                           std::shared_ptr<PollingHttpHandler> sendHandler)
    : _context(std::move(context)),
      _pollHandler(pollHandler ? std::move(pollHandler) : std::make_shared<PollingHttpHandler>()),
      _sendHandler(sendHandler ? std::move(sendHandler) : _pollHandler),
      _logContext(std::move(logContext)),
      _requestId(_context->GetValueOrDefault<int32_t>(RequestIdKey, InitialRequestId)) {}

LongPollingTransport::~LongPollingTransport() {
  _nonGracefulStopCts.Cancel();
  _transportCts.Cancel();
  JoinRunning();
}

std::chrono::milliseconds LongPollingTransport::ReceiverTimeout() {
  if (_receiverTimeout <= 0) {
    int32_t timeout = DefaultPollingTimeoutMs;
    if (auto settings = GetTransportSettings()) {
      auto found = settings->parameters.find(PollingTimeoutMsKey);
      if (found != settings->parameters.end()) {
        // A time-out of zero or less would poll in a tight loop; such a value is ignored.
        auto value = ToInt32(found->second);
        if (value && *value > 0) timeout = *value;
      }
    }
    _receiverTimeout = timeout;
  }
  return std::chrono::milliseconds(_receiverTimeout.load());
}

void LongPollingTransport::IncrementRequestId() {
  int32_t next = ++_requestId;
  _context->SetValue<int32_t>(RequestIdKey, next);
}

void LongPollingTransport::RecordFailure() {
  std::lock_guard lock(_failureMutex);
  if (!_firstFailure) _firstFailure = std::current_exception();
}

void LongPollingTransport::InternalStart(const TransportRequest& request, ChannelConnection channel,
                                         TransferMode requestedMode,
                                         const std::string& connectionId,
                                         const CancellationToken& token) {
  _channel = std::move(channel);
  _mode = requestedMode;
  _connectionId = connectionId;
  kLongPollingTransportLog.Debug(
      _logContext, fmt::format("ConnectionId {0}: Starting transport. Transfer mode: {1}",
                               _connectionId, TransferModeName(_mode)));
  if (request.Proxy) {
    Uri proxy = request.Proxy->GetProxy(request.GetUri());
    _pollHandler->SetProxy(proxy);
    if (_sendHandler != _pollHandler) _sendHandler->SetProxy(proxy);
  }
  Uri sendUri = request.GetUri();
  Uri pollUri = request.GetUri();
  _sendThread = std::thread([this, sendUri] { SendLoop(sendUri); });
  _pollThread = std::thread([this, pollUri] { PollLoop(pollUri); });
  {
    std::lock_guard lock(_runningMutex);
    _running = std::thread([this] {
      _runningId = std::this_thread::get_id();
      _pollThread.join();
      _sendThread.join();
      StopHandling();
    });
  }
  try {
    _pingCompletionSource.Wait(token);
  } catch (const OperationCanceledException&) {
    // A peer that never answers must not hold the start for ever.
    _nonGracefulStopCts.Cancel();
    _transportCts.Cancel();
    JoinRunning();
    throw;
  } catch (...) {
    JoinRunning();  // no loop outlives a failed start
    throw;
  }
}

void LongPollingTransport::PollLoop(Uri pollUri) {
  kLongPollingTransportLog.Debug(
      _logContext, fmt::format("ConnectionId {0}: Poll loop started. Url: {1}", _connectionId,
                               MaskUrl(pollUri.ToString())));
  const std::string baseQuery = pollUri.Query;
  try {
    while (!_transportCts.IsCancellationRequested()) {
      CancellationSource timeoutCts;
      timeoutCts.CancelAfter(ReceiverTimeout());
      Uri uri = pollUri;
      uri.Query = baseQuery + (baseQuery.empty() ? "" : "&") +
                  fmt::format("{0}={1}", "rid", _requestId.load());
      kLongPollingTransportLog.Debug(
          _logContext, fmt::format("ConnectionId {0}: Poll request {1}", _connectionId,
                                   MaskUrl(uri.ToString())));
      CancellationSource linked = CancellationSource::Linked(
          {_transportCts.Token(), timeoutCts.Token(), _nonGracefulStopCts.Token()});
      PollingHttpResponse response;
      try {
        response = _pollHandler->Send("GET", uri, nullptr, "", linked.Token());
      } catch (const OperationCanceledException&) {
        if (timeoutCts.IsCancellationRequested() && !_transportCts.IsCancellationRequested()) {
          kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Polling cancelled by timeout");
          continue;  // the same rid again
        }
        throw;
      }
      _pingCompletionSource.TrySetResult(true);
      if (!response.IsSuccess()) {
        throw HttpRequestException("Response status code does not indicate success: " +
                                   std::to_string(response.Status));
      }
      InvokeReceiving();
      kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Successful poll response");
      if (response.DeclaredLength == 0) {
        IncrementRequestId();
        continue;
      }
      bool closed = false;
      ReadPayloadFrames(response.Body, [&](PayloadFrame&& frame) {
        if (frame.FrameType == PayloadFrameType::Close) {
          kLongPollingTransportLog.Info(
              _logContext,
              Prefix() + ": Polling closed by the server. Close status " + frame.Reason);
          _closeError = CloseError(frame.Reason);
          _channel.Received->TryComplete(_closeError);
          closed = true;
          return false;
        }
        if (_transportCts.IsCancellationRequested()) return true;
        kLongPollingTransportLog.Debug(
            _logContext,
            fmt::format("ConnectionId {0}: Writing message to channel, Payload size: {1}",
                        _connectionId, frame.Payload.size()));
        try {
          WritePayload(*_channel.Received, std::move(frame.Payload), _transportCts.Token());
        } catch (const OperationCanceledException&) {
          kLongPollingTransportLog.Debug(_logContext,
                                         Prefix() + ": Canceled writing message to channel");
        }
        return true;
      });
      if (closed) break;
      IncrementRequestId();
    }
  } catch (const OperationCanceledException&) {
    kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Poll loop cancelled");
  } catch (...) {
    RecordFailure();
  }
  kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Poll loop stopped");
  _pingCompletionSource.TrySetException(std::make_exception_ptr(TransportConnectException(
      TransportType::HttpLongPolling, "Connection failed on poll loop ping")));
  _transportCts.Cancel();
}

void LongPollingTransport::SendLoop(Uri sendUri) {
  kLongPollingTransportLog.Debug(
      _logContext, fmt::format("ConnectionId {0}: Send loop started. Url: {1}", _connectionId,
                               MaskUrl(sendUri.ToString())));
  std::vector<JobPtr> batch;
  bool normal = true;
  try {
    while (_channel.Jobs->WaitToRead(_transportCts.Token())) {
      // The wait answers true while a job is queued, even once the transport is cancelled: a
      // send queued as the poll loop ended would spin here and the transport never stop.
      if (_transportCts.IsCancellationRequested()) throw OperationCanceledException();
      JobPtr job;
      while (!_transportCts.IsCancellationRequested() && _channel.Jobs->TryRead(job)) {
        batch.push_back(job);
      }
      if (batch.empty()) {
        kLongPollingTransportLog.Debug(_logContext, Prefix() + ": No messages in batch to send");
        continue;
      }
      kLongPollingTransportLog.Debug(
          _logContext, fmt::format("ConnectionId {0}: Sending {1} message(s) to the server",
                                   _connectionId, batch.size()));
      std::vector<const std::vector<uint8_t>*> payloads;
      for (const auto& queued : batch) payloads.push_back(&queued->Payload());
      std::vector<uint8_t> body = MessagesToPayload(payloads);
      PollingHttpResponse response =
          _sendHandler->Send("POST", sendUri, &body, kContentType, _nonGracefulStopCts.Token());
      _pingCompletionSource.TrySetResult(true);
      if (!response.IsSuccess()) {
        throw HttpRequestException("Response status code does not indicate success: " +
                                   std::to_string(response.Status));
      }
      kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Message(s) sent successfully");
      for (const auto& sent : batch) sent->TryComplete();
      batch.clear();
    }
    // The protocol side has completed the jobs; a completion with its failure fails the loop.
    _channel.Jobs->ReaderCompletion().Wait();
  } catch (const OperationCanceledException&) {
    for (const auto& queued : batch) queued->TryCancel();
    kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Send loop canceled");
  } catch (...) {
    normal = false;
    RecordFailure();
    // The senders of a failed batch learn of it instead of waiting for ever.
    auto failure = AsTransportFailure(std::current_exception());
    for (const auto& queued : batch) queued->TryFail(failure);
  }
  _pingCompletionSource.TrySetException(std::make_exception_ptr(TransportConnectException(
      TransportType::HttpLongPolling, "Connection failed on send loop ping")));
  _transportCts.Cancel();
  if (normal) kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Send loop stopped");
}

void LongPollingTransport::StopHandling() {
  for (auto& job : _channel.Jobs->Abandon()) {
    job->TryFail(std::make_exception_ptr(TransportException("Send failed")));
  }
  std::exception_ptr failure;
  {
    std::lock_guard lock(_failureMutex);
    failure = _firstFailure;
  }
  std::exception_ptr reported;
  if (failure) {
    reported = AsTransportFailure(failure);
    kLongPollingTransportLog.Error(_logContext, Prefix() + ": Transport stopped.", failure);
  } else {
    kLongPollingTransportLog.Debug(_logContext, Prefix() + ": Transport stopped.");
  }
  // A server's Close has completed the channel already; then nothing is raised, unless the Close
  // told of a failure: the owner hears that error (and recovers) instead of nothing at all. The
  // channel's reader learns a loop's failure too, so that a pending answer fails with it inside.
  if (_channel.Received->TryComplete(reported)) {
    InvokeStopped(reported);
  } else if (_closeError) {
    InvokeStopped(_closeError);
  }
}

void LongPollingTransport::JoinRunning() {
  std::lock_guard lock(_runningMutex);
  if (!_running.joinable()) return;
  if (_running.get_id() == std::this_thread::get_id()) {
    _running.detach();
  } else {
    _running.join();
  }
}

void LongPollingTransport::Stop(bool graceful) {
  kLongPollingTransportLog.Debug(
      _logContext, fmt::format("ConnectionId {0}: Transport stopping (graceful = {1})",
                               _connectionId, graceful ? "True" : "False"));
  if (graceful) {
    // A POST in flight may finish, but for no longer than a poll may take: a server that never
    // answers it must not hold the stop for ever.
    _nonGracefulStopCts.CancelAfter(ReceiverTimeout());
  } else {
    _nonGracefulStopCts.Cancel();
  }
  _transportCts.Cancel();
  if (std::this_thread::get_id() != _runningId.load()) JoinRunning();
}

}  // namespace net::messaging

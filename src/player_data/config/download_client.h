#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/owner.h"
#include "engine/task.h"

namespace net {
class CurlTransport;
}

namespace player_data {

/// The answer to one download: its status, declared length and (unless the body went to a sink)
/// its body.
struct DownloadAnswer {
  int Status = 0;
  /// The "Content-Length", or 0 when the server gave none.
  std::int64_t ContentLength = 0;
  std::string Body;
};

/// The failure of a download: no answer (unreachable, timed out, stalled, cut off) or an answer
/// that is not a success.
class DownloadError : public std::runtime_error {
 public:
  /// `status`: the answer's HTTP status, or 0 when no answer came.
  explicit DownloadError(const std::string& message, int status = 0)
      : std::runtime_error(message), _status(status) {}
  int Status() const { return _status; }
  /// Whether the same request may succeed later: no answer at all, or a server error (5xx).
  bool IsTransient() const { return _status == 0 || (_status >= 500 && _status < 600); }

 private:
  int _status;
};

/// An HTTP client for direct file downloads (content, manifests, configuration files): one
/// request at a time over its own connection pool, optionally through a proxy.
class DownloadClient : public engine::Owner {
 public:
  /// Receives the body of a success as it arrives, on a worker thread, with the declared length
  /// (0 when unknown); false stops the transfer.
  using BodySink = std::function<bool(std::string_view chunk, std::int64_t contentLength)>;

  DownloadClient(std::string proxy, double timeoutSeconds);
  ~DownloadClient() override;

  /// How long a request may take; 0 leaves the whole transfer unbounded (the stall limit still
  /// holds).
  void SetTimeout(double seconds) { _timeoutSeconds = seconds; }
  double Timeout() const { return _timeoutSeconds; }

  /// GETs `url`. Without a sink the whole body lands in the answer. Fails with DownloadError when
  /// no answer came, the transfer broke off, nothing arrived for `stallSeconds` (0: the client's
  /// timeout) or the status is not 2xx; a sink's own exception is passed on unchanged.
  engine::Task<DownloadAnswer> Get(std::string url, BodySink sink = nullptr,
                                   double stallSeconds = 0);

  /// Makes the sink of one try; called again before every retry, so that it can drop what the
  /// failed try delivered and start the body afresh. Null gives no sink (the body in the answer).
  using SinkMaker = std::function<BodySink()>;

  /// `Get` that tries again after a transient failure (no answer, or a 5xx status) up to
  /// kDownloadRetries more times, pausing 1, 2 and 4 s as the server calls do. Other failures, a
  /// sink's own exception and a cancelled `token` end it at once with their error. Files are
  /// fetched at start-up, where one dropped connection would otherwise fail the whole check and
  /// keep the old files until the next start; a failure that a retry cannot mend is not repeated.
  engine::Task<DownloadAnswer> GetRetrying(std::string url, SinkMaker makeSink, double stallSeconds,
                                           engine::CancellationToken token);

  static constexpr int kDownloadRetries = 3;
  static constexpr int kFirstRetryDelayMs = 1000;

 private:
  std::shared_ptr<net::CurlTransport> _transport;
  double _timeoutSeconds;
};

}  // namespace player_data

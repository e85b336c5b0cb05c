#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  using std::runtime_error::runtime_error;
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

 private:
  std::shared_ptr<net::CurlTransport> _transport;
  double _timeoutSeconds;
};

}  // namespace player_data

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_headers.h"

namespace net {

/// What the transport needs to send one request; filled by the HTTP service.
struct TransportRequest {
  std::string Method;  ///< "GET", "POST", ...
  std::string Url;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::optional<std::vector<std::uint8_t>> Body;
  long TimeoutMs = 0;  ///< 0: the transport's default; negative: no limit on the whole transfer
  /// When set, the body of a 2xx answer goes here, chunk by chunk on the worker thread, instead of
  /// into the result, with the declared length (0 when unknown); a false answer aborts the
  /// transfer as Failed (a full disk, say).
  std::function<bool(std::string_view chunk, std::int64_t contentLength)> BodySink;
  /// A transfer that connects or receives nothing for this long ends as TimedOut; 0: no such
  /// limit. Counted in whole seconds, at least one.
  long StallTimeoutMs = 0;
};

/// How a transfer ended.
struct TransportResult {
  enum class Outcome { Answered, TimedOut, Failed, Cancelled };
  Outcome Result = Outcome::Failed;
  std::string Error;  ///< why it failed
  int StatusCode = 0;
  HttpHeaders Headers;
  std::string Body;
};

/// Settings of the connection handler, fixed when it is made.
struct TransportSettings {
  bool FollowRedirects = true;
  bool AcceptGzip = true;
  bool AcceptDeflate = true;
  std::string Proxy;  ///< empty: none
  /// Headers that carry a credential: dropped when a redirect leads to another host.
  std::vector<std::string> CredentialHeaders = {"sessionToken"};
  long DefaultTimeoutMs = 30'000;
  /// Trusted certificate authorities in a PEM file; empty: the system's store.
  std::string CaFile;
};

/// libcurl's multi interface on a worker thread of its own: any number of transfers at once, no
/// frame ever waits on the network. Only http and https are spoken; server certificates are always
/// verified. Redirects are followed here rather than by libcurl, so that a credential header never
/// travels on to another host.
class CurlTransport {
 public:
  explicit CurlTransport(TransportSettings settings = {});
  /// Aborts what is still in flight (their callbacks are dropped, not called) and joins the thread.
  ~CurlTransport();
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  /// Starts a transfer; `done` runs once, on the worker thread, unless the transport ends first.
  /// Safe from any thread. Returns an id for Cancel.
  std::uint64_t Start(TransportRequest request, std::function<void(TransportResult)> done);
  /// Ends a transfer early; its callback then reports Cancelled. Safe from any thread.
  void Cancel(std::uint64_t id);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace net

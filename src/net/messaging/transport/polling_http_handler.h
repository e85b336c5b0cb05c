#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/uri.h"

namespace net::messaging {

/// An HTTP answer; any status counts as an answer.
struct PollingHttpResponse {
  long Status = 0;
  /// The Content-Length the answer declared, if it declared one.
  std::optional<int64_t> DeclaredLength;
  std::vector<uint8_t> Body;
  bool IsSuccess() const { return Status >= 200 && Status <= 299; }
};

/// A request that got no answer (refused, unresolved, broken).
class HttpRequestException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The HTTP client behind a long-polling transport: one cookie store for every request made
/// through it, and an optional proxy. Any thread may send; each call blocks until answered.
class PollingHttpHandler {
 public:
  /// The largest body accepted; a longer answer fails the request. It holds a message as large as
  /// the WebSocket transport takes (16 MiB) with its frame's 8-byte header.
  static constexpr size_t kMaxBodySize = 16 * 1024 * 1024 + 8;

  PollingHttpHandler();
  ~PollingHttpHandler();
  PollingHttpHandler(const PollingHttpHandler&) = delete;
  PollingHttpHandler& operator=(const PollingHttpHandler&) = delete;

  using HeaderList = std::vector<std::pair<std::string, std::string>>;

  void SetProxy(const Uri& proxy);
  /// Throws OperationCanceledException when the token fires first, HttpRequestException when no
  /// answer came. `extraHeaders` are added as they are.
  PollingHttpResponse Send(const std::string& method, const Uri& uri,
                           const std::vector<uint8_t>* body, const std::string& contentType,
                           const CancellationToken& token, const HeaderList& extraHeaders = {});

 private:
  struct Share;
  std::unique_ptr<Share> _share;
  std::mutex _proxyMutex;
  std::string _proxy;
};

}  // namespace net::messaging

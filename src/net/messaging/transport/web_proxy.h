#pragma once

#include <string>

#include "net/messaging/common/uri.h"

namespace net::messaging {

/// An HTTP proxy that every destination goes through.
class WebProxy {
 public:
  /// "http://host:port", or "http://host" when the port is -1.
  WebProxy(const std::string& host, int port)
      : _proxyUri(Uri::Parse(port == -1 ? "http://" + host
                                        : "http://" + host + ":" + std::to_string(port))) {}
  const Uri& GetProxy(const Uri&) const { return _proxyUri; }
  bool IsBypassed(const Uri&) const { return false; }

 private:
  Uri _proxyUri;
};

}  // namespace net::messaging

#pragma once

#include <string>

namespace net::messaging {

/// An absolute URI split into its parts: scheme://[userinfo@]host[:port]path[?query][#fragment].
struct Uri {
  std::string Scheme;  ///< lower case
  std::string UserInfo;
  std::string Host;   ///< without brackets for IPv6
  int Port = -1;      ///< -1 when the text names none
  std::string Path;   ///< "" or starting with "/"
  std::string Query;  ///< without "?"
  std::string Fragment;

  /// Throws std::invalid_argument for a text that is not an absolute URI with a host.
  static Uri Parse(const std::string& text);
  /// 80 for http and ws, 443 for https and wss, -1 otherwise.
  static int DefaultPortOf(const std::string& scheme);
  /// The port, or the scheme's default one.
  int EffectivePort() const { return Port >= 0 ? Port : DefaultPortOf(Scheme); }
  /// The path ("/" when empty) and the query.
  std::string PathAndQuery() const;
  /// The host as written in a URL (brackets around IPv6).
  std::string HostText() const;
  std::string ToString() const;
};

/// RFC 3986 percent-encoding of the UTF-8 bytes of every character but the unreserved ones.
std::string EscapeDataString(const std::string& text);

}  // namespace net::messaging

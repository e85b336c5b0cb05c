#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/http/curl_transport.h"
#include "net/http/http_service.h"

namespace net {

/// Content codings that the transport asks for and decodes; flags.
enum DecompressionMethods : int { DecompressionNone = 0, GZip = 1, Deflate = 2 };

/// How a builder makes its service. Defaults: caching allowed, redirects followed, no user agent,
/// the transport's own time-out, no proxy, gzip and deflate, no extra headers.
struct BuildConfiguration {
  /// Every request carries "Cache-Control: no-cache, no-store".
  bool CachingDisabled = false;
  /// Passed to the plug-in transport; server certificates are verified in every case.
  bool UntrustedHosts = false;
  bool FollowRedirects = true;
  std::optional<std::string> UserAgentValue;
  std::optional<std::chrono::milliseconds> TimeoutDuration;
  /// An absolute address, for example "http://127.0.0.1:3128".
  std::optional<std::string> Proxy;
  int Decompression = GZip | Deflate;
  std::vector<std::pair<std::string, std::string>> DefaultHeaders;
};

/// Makes an HTTP service from a configuration, then wraps it in the builder's decorators: sorted
/// by order (stable), the one with the highest order outermost.
class HttpServiceBuilder {
 public:
  using Decorator = std::function<HttpServicePtr(HttpServicePtr)>;

  virtual ~HttpServiceBuilder() = default;
  BuildConfiguration& Configuration() { return _configuration; }
  HttpServiceBuilder& AddDecorator(Decorator factory, int order);
  HttpServicePtr Build();

 protected:
  virtual HttpServicePtr BuildInternal(const BuildConfiguration& configuration) = 0;

 private:
  std::vector<std::pair<Decorator, int>> _decorators;
  BuildConfiguration _configuration;
};

/// What each request takes from the configuration when it is made (the "client object").
struct ClientSettings {
  std::optional<std::chrono::milliseconds> Timeout;
  std::vector<std::pair<std::string, std::string>> DefaultHeaders;
};
using ConfigureClient = std::function<void(ClientSettings&)>;

/// Builds the service over the platform client; subclasses make the connection handler.
class MessageHandlerBasedHttpServiceBuilder : public HttpServiceBuilder {
 protected:
  HttpServicePtr BuildInternal(const BuildConfiguration& configuration) override;
  virtual std::shared_ptr<CurlTransport> CreateMessageHandler(
      const std::optional<std::string>& proxy, int decompression, bool allowUntrustedHosts,
      bool followRedirects) = 0;
};

/// The builder over libcurl. A handler factory may supply the transport (tests give one that
/// trusts their own certificate authority); without one, or when it yields none, a standard one.
/// Either way the transport follows the configuration's redirects, codings and proxy: the factory
/// is handed those settings to make its transport with.
class NetHttpServiceBuilder : public MessageHandlerBasedHttpServiceBuilder {
 public:
  using HandlerFactory = std::function<std::shared_ptr<CurlTransport>(TransportSettings)>;
  NetHttpServiceBuilder() = default;
  explicit NetHttpServiceBuilder(HandlerFactory factory) : _factory(std::move(factory)) {}

 protected:
  std::shared_ptr<CurlTransport> CreateMessageHandler(const std::optional<std::string>& proxy,
                                                      int decompression, bool allowUntrustedHosts,
                                                      bool followRedirects) override;

 private:
  HandlerFactory _factory;
};

}  // namespace net

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using JavaString = std::optional<std::string>;  ///< a Java string: null or a text

/// One answer of the HTTP plug-in. Close it once.
class HttpPluginResponse {
 public:
  virtual ~HttpPluginResponse() = default;
  virtual int GetStatusCode() = 0;
  /// Names and values of equal length, a name repeated for each of its values.
  virtual std::vector<JavaString> GetHeaderKeys() = 0;
  virtual std::vector<JavaString> GetHeaderValues() = 0;
  virtual JavaString ReadContentAsString() = 0;
  virtual void Close() = 0;
};

/// The plug-in's service object: one blocking call per request, from any thread.
class HttpPluginService {
 public:
  virtual ~HttpPluginService() = default;
  /// The answer once it has arrived, whatever its status; throws std::runtime_error when no
  /// answer was obtained.
  virtual std::unique_ptr<HttpPluginResponse> GetResponse(
      const std::string& url, const std::string& method,
      const std::vector<std::string>& headerNames, const std::vector<std::string>& headerValues,
      int timeoutMs, const JavaString& mediaType, const JavaString& charset,
      const std::optional<std::vector<std::uint8_t>>& body) = 0;
};

/// "com.vornadel.http.HttpServiceBuilder".build: the plug-in's service from its eleven settings.
/// The desktop stand-in speaks HTTP through libcurl and always verifies certificates.
struct HttpPluginBuilder {
  static std::shared_ptr<HttpPluginService> Build(
      bool cachingDisabled, bool untrustedHosts, bool followRedirects, const JavaString& userAgent,
      int timeoutMs, const JavaString& proxyHost, int proxyPort, bool deflate, bool gzip,
      const std::vector<std::string>& defaultHeaderNames,
      const std::vector<std::string>& defaultHeaderValues);
};

}  // namespace platform

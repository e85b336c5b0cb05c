#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>

#include "net/http/http_service.h"
#include "net/http/http_service_builder.h"

namespace platform {
class HttpPluginService;
class HttpPluginResponse;
}  // namespace platform

namespace net {

class PluginThreads;

/// The plug-in returned headers that cannot be used. Not a missing answer: never retried.
class HttpPluginException : public std::runtime_error {
 public:
  explicit HttpPluginException(const std::string& message) : std::runtime_error(message) {}
};

/// Chooses the transport: the HTTP plug-in on Android 5.0 and later (API level above 19),
/// otherwise the platform client.
struct EngineHttpServiceBuilderFactory {
  static std::unique_ptr<HttpServiceBuilder> NewBuilder();
  /// "android.os.Build$VERSION".SDK_INT, through the bridge to Android.
  static int GetAndroidSdkNumber();
};

/// Passes the configuration to the plug-in's builder.
class EngineAndroidHttpServiceBuilder : public HttpServiceBuilder {
 protected:
  HttpServicePtr BuildInternal(const BuildConfiguration& configuration) override;
};

/// The plug-in's answer, owned by its content response and closed once.
class NativeAndroidHttpResponse {
 public:
  explicit NativeAndroidHttpResponse(std::unique_ptr<platform::HttpPluginResponse> response);
  ~NativeAndroidHttpResponse();
  int GetStatusCode();
  std::string ReadContentAsString();
  /// Throws HttpPluginException for arrays of different length or a null name.
  HttpHeaders GetHeaders();
  void Dispose();

 private:
  // The body is read on a worker thread; a disposal meanwhile waits for that read.
  std::mutex _mutex;
  std::unique_ptr<platform::HttpPluginResponse> _response;
};

/// One plug-in call per request, on a worker thread; the answer comes back on the main loop, and
/// its body is read on a worker thread too. A cancellation after the call has started does not
/// interrupt it: its answer is returned.
class EngineAndroidHttpService : public HttpService {
 public:
  explicit EngineAndroidHttpService(std::shared_ptr<platform::HttpPluginService> nativeInstance);
  ~EngineAndroidHttpService() override;

 protected:
  engine::Task<HttpContentResponsePtr> SendRequestInternalAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;
  void DisposeCore() override { _nativeInstance.reset(); }

 private:
  std::shared_ptr<platform::HttpPluginService> _nativeInstance;
  /// Shared with the answers, whose bodies are read on these threads too.
  std::shared_ptr<PluginThreads> _threads;
};

}  // namespace net

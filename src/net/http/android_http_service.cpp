#include "net/http/android_http_service.h"

#include <algorithm>

#include "net/http/http_errors.h"
#include "platform/device_facts.h"
#include "platform/http_plugin.h"

namespace net {
namespace {

constexpr int kFirstPluginSdk = 20;

/// Every answer has content: the plug-in reads it when asked.
class EngineAndroidContentResponse final : public HttpContentResponse {
 public:
  EngineAndroidContentResponse(std::shared_ptr<NativeAndroidHttpResponse> response,
                               HttpRequestPtr request, int status, HttpHeaders headers)
      : HttpContentResponse(status, std::move(request), std::move(headers)),
        _response(std::move(response)) {}
  bool HasContent() const override { return true; }

 protected:
  engine::Task<std::string> ReadContentAsStringInternalAsync() override {
    return engine::FromResult(_response->ReadContentAsString());
  }
  void DisposeCore() override { _response->Dispose(); }

 private:
  std::shared_ptr<NativeAndroidHttpResponse> _response;
};

struct Sent {
  std::unique_ptr<platform::HttpPluginResponse> Response;
  std::exception_ptr Failure;
};

}  // namespace

std::unique_ptr<HttpServiceBuilder> EngineHttpServiceBuilderFactory::NewBuilder() {
  if (GetAndroidSdkNumber() >= kFirstPluginSdk)
    return std::make_unique<EngineAndroidHttpServiceBuilder>();
  return std::make_unique<NetHttpServiceBuilder>();
}

int EngineHttpServiceBuilderFactory::GetAndroidSdkNumber() {
  return platform::AndroidBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT");
}

HttpServicePtr EngineAndroidHttpServiceBuilder::BuildInternal(
    const BuildConfiguration& configuration) {
  std::optional<std::string> proxyHost;
  int proxyPort = 0;
  if (configuration.Proxy) {
    // "http://host:port": the host, and the port (the scheme's own when none is given).
    std::string address = *configuration.Proxy;
    const bool secure = address.rfind("https://", 0) == 0;
    if (const auto scheme = address.find("://"); scheme != std::string::npos)
      address = address.substr(scheme + 3);
    address = address.substr(0, address.find('/'));
    const auto colon = address.rfind(':');
    proxyHost = address.substr(0, colon);
    proxyPort =
        colon == std::string::npos ? (secure ? 443 : 80) : std::stoi(address.substr(colon + 1));
  }
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const auto& [name, value] : configuration.DefaultHeaders) {
    names.push_back(name);
    values.push_back(value);
  }
  const int timeout =
      configuration.TimeoutDuration ? static_cast<int>(configuration.TimeoutDuration->count()) : 0;
  return std::make_shared<EngineAndroidHttpService>(platform::HttpPluginBuilder::Build(
      configuration.CachingDisabled, configuration.UntrustedHosts, configuration.FollowRedirects,
      configuration.UserAgentValue, timeout, proxyHost, proxyPort,
      (configuration.Decompression & Deflate) != 0, (configuration.Decompression & GZip) != 0,
      names, values));
}

NativeAndroidHttpResponse::NativeAndroidHttpResponse(
    std::unique_ptr<platform::HttpPluginResponse> response)
    : _response(std::move(response)) {}

NativeAndroidHttpResponse::~NativeAndroidHttpResponse() { Dispose(); }

int NativeAndroidHttpResponse::GetStatusCode() { return _response->GetStatusCode(); }

std::string NativeAndroidHttpResponse::ReadContentAsString() {
  if (!_response) throw ObjectDisposedError();
  return _response->ReadContentAsString().value_or("");
}

HttpHeaders NativeAndroidHttpResponse::GetHeaders() {
  const std::vector<platform::JavaString> keys = _response->GetHeaderKeys();
  const std::vector<platform::JavaString> values = _response->GetHeaderValues();
  if (keys.size() != values.size()) {
    throw HttpPluginException(
        "Inconsistent headers returned from Android plugin. GetHeaderKeys().Length != "
        "GetHeaderValues().Length");
  }
  HttpHeaders headers;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]) throw HttpPluginException("Header key is null.");
    headers.Add(*keys[i], values[i].value_or(""));
  }
  return headers;
}

void NativeAndroidHttpResponse::Dispose() {
  if (!_response) return;
  _response->Close();
  _response.reset();
}

EngineAndroidHttpService::EngineAndroidHttpService(
    std::shared_ptr<platform::HttpPluginService> nativeInstance)
    : _nativeInstance(std::move(nativeInstance)) {}

EngineAndroidHttpService::~EngineAndroidHttpService() {
  EndOwned();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(_workersMutex);
    workers.swap(_workers);
  }
  for (Worker& worker : workers) worker.Thread.join();
}

engine::Task<HttpContentResponsePtr> EngineAndroidHttpService::SendRequestInternalAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  token.ThrowIfCancelled();
  if (!_nativeInstance) throw ObjectDisposedError();
  // One (name, value) pair per value, in the header map's order.
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const auto& [name, list] : request->Headers()) {
    for (const std::string& value : list) {
      names.push_back(name);
      values.push_back(value);
    }
  }
  std::optional<std::string> mediaType;
  std::optional<std::string> charset;
  std::optional<std::vector<std::uint8_t>> body;
  if (const auto& content = request->Content()) {
    mediaType = content->MediaType;
    charset = content->Charset;
    body = content->Content;
  }
  const int timeout = static_cast<int>(request->Timeout().count());
  engine::Scheduler& scheduler = engine::Scheduler::Current();
  engine::TaskSource<std::shared_ptr<Sent>> finished;
  auto hold = std::make_shared<engine::Scheduler::Hold>(scheduler.HoldTime());
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread worker([&scheduler, finished, hold, done, service = _nativeInstance,
                      url = request->Url(),
                      method = std::string(HttpMethodToken(request->Method())), names, values,
                      timeout, mediaType, charset, body]() mutable {
    auto sent = std::make_shared<Sent>();
    try {
      sent->Response =
          service->GetResponse(url, method, names, values, timeout, mediaType, charset, body);
    } catch (...) {
      sent->Failure = std::current_exception();
    }
    scheduler.Post([finished, hold, sent]() mutable { finished.SetResult(sent); });
    *done = true;
  });
  {
    std::lock_guard lock(_workersMutex);
    // Threads that have finished are joined as new ones start.
    std::erase_if(_workers, [](Worker& old) {
      if (!*old.Done) return false;
      old.Thread.join();
      return true;
    });
    _workers.push_back(Worker{std::move(worker), done});
  }
  const std::shared_ptr<Sent> sent = co_await finished.GetTask();
  if (sent->Failure) throw NoResponseException("Failed to get response.", sent->Failure);
  auto native = std::make_shared<NativeAndroidHttpResponse>(std::move(sent->Response));
  const int status = native->GetStatusCode();
  HttpHeaders headers = native->GetHeaders();
  co_return std::make_shared<EngineAndroidContentResponse>(native, request, status,
                                                           std::move(headers));
}

}  // namespace net

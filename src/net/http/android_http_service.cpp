/*
 * Sends HTTP requests through the Android plug-in by giving each call a thread of its own and
 * bringing its result back to the main loop. A builder turns the configuration into plug-in
 * arguments, the service copies a request into plain values for the worker, and the answer is
 * wrapped in a content response that reads its body later in the same way. Service and answers
 * share one PluginThreads, so a body can still be read after the service has gone.
 */
#include "net/http/android_http_service.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "net/http/http_errors.h"
#include "platform/device_facts.h"
#include "platform/http_plugin.h"

namespace net {

/// The threads that call into the plug-in, each attached to the Android runtime for its call. One
/// that has ended is joined as the next starts, the rest when the service and every answer it gave
/// have gone, so that none posts to a main loop that has ended.
class PluginThreads {
 public:
  // Waits for calls still running, so it can take as long as the slowest of them. The list is
  // swapped out under the lock and joined outside it, so the mutex is not held during that wait.
  ~PluginThreads() {
    std::vector<Worker> workers;
    {
      std::lock_guard lock(_mutex);
      workers.swap(_workers);
    }
    for (Worker& worker : workers) worker.Thread.join();
  }

  /// Runs `job` on a thread of its own and completes on the main loop with its result or its
  /// failure. Virtual time stands still meanwhile.
  template <class T>
  engine::Task<T> Run(std::function<T()> job) {
    engine::Scheduler& scheduler = engine::Scheduler::Current();
    engine::TaskSource<T> finished;
    // Both lambdas below share the hold, and the queued completion keeps its copy until it has
    // run, so virtual time cannot resume before the task has its result.
    auto hold = std::make_shared<engine::Scheduler::Hold>(scheduler.HoldTime());
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([&scheduler, finished, hold, done, job = std::move(job)]() mutable {
      auto result = std::make_shared<std::optional<T>>();
      std::exception_ptr failure;
      // An exception that left the thread function would end the process, so it is carried to the
      // main loop and set on the task there.
      try {
        result->emplace(job());
      } catch (...) {
        failure = std::current_exception();
      }
      scheduler.Post([finished, hold, result, failure]() mutable {
        if (failure) {
          finished.SetException(failure);
        } else {
          finished.SetResult(std::move(**result));
        }
      });
      *done = true;
    });
    std::lock_guard lock(_mutex);
    // A finished worker is joined before its entry is dropped, because destroying or overwriting a
    // joinable std::thread ends the process. Done is set as the thread's last step, so this join
    // hardly waits.
    std::erase_if(_workers, [](Worker& old) {
      if (!*old.Done) return false;
      old.Thread.join();
      return true;
    });
    _workers.push_back(Worker{std::move(thread), done});
    return finished.GetTask();
  }

 private:
  struct Worker {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::mutex _mutex;
  std::vector<Worker> _workers;
};

namespace {

constexpr int kFirstPluginSdk = 20;

/// Every answer has content: the plug-in reads it when asked.
class EngineAndroidContentResponse final : public HttpContentResponse {
 public:
  EngineAndroidContentResponse(std::shared_ptr<NativeAndroidHttpResponse> response,
                               std::shared_ptr<PluginThreads> threads, HttpRequestPtr request,
                               int status, HttpHeaders headers)
      : HttpContentResponse(status, std::move(request), std::move(headers)),
        _response(std::move(response)),
        _threads(std::move(threads)) {}
  bool HasContent() const override { return true; }

 protected:
  // On a worker thread, bound to no token: the body may still be arriving.
  engine::Task<std::string> ReadContentAsStringInternalAsync() override {
    // The lambda holds its own reference to the native answer, which therefore outlives this
    // object if the read is still running.
    return _threads->Run<std::string>(
        [response = _response] { return response->ReadContentAsString(); });
  }
  void DisposeCore() override { _response->Dispose(); }

 private:
  std::shared_ptr<NativeAndroidHttpResponse> _response;
  std::shared_ptr<PluginThreads> _threads;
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
  // Held for the whole read, so Dispose cannot close the answer under it. After a disposal this
  // throws, and a missing body reads as an empty string.
  std::lock_guard lock(_mutex);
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
  // A null value is kept as an empty string, but a null name rejects the whole answer.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]) throw HttpPluginException("Header key is null.");
    headers.Add(*keys[i], values[i].value_or(""));
  }
  return headers;
}

void NativeAndroidHttpResponse::Dispose() {
  std::lock_guard lock(_mutex);
  if (!_response) return;
  _response->Close();
  _response.reset();
}

EngineAndroidHttpService::EngineAndroidHttpService(
    std::shared_ptr<platform::HttpPluginService> nativeInstance)
    : _nativeInstance(std::move(nativeInstance)), _threads(std::make_shared<PluginThreads>()) {}

EngineAndroidHttpService::~EngineAndroidHttpService() { EndOwned(); }

engine::Task<HttpContentResponsePtr> EngineAndroidHttpService::SendRequestInternalAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  token.ThrowIfCancelled();
  // DisposeCore empties the pointer, so a request sent after disposal fails here, before a thread
  // is started.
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
  // These stay unset without content, which keeps a request with no body distinct from one with an
  // empty body.
  std::optional<std::string> mediaType;
  std::optional<std::string> charset;
  std::optional<std::vector<std::uint8_t>> body;
  if (const auto& content = request->Content()) {
    mediaType = content->MediaType;
    charset = content->Charset;
    body = content->Content;
  }
  const int timeout = static_cast<int>(request->Timeout().count());
  std::unique_ptr<platform::HttpPluginResponse> answer;
  std::exception_ptr failure;
  try {
    // The worker gets copies of the request's data, not references, and its copy of the service
    // pointer keeps the plug-in alive if this service is disposed during the call.
    answer = co_await _threads->Run<std::unique_ptr<platform::HttpPluginResponse>>(
        [service = _nativeInstance, url = request->Url(),
         method = std::string(HttpMethodToken(request->Method())), names, values, timeout,
         mediaType, charset, body] {
          return service->GetResponse(url, method, names, values, timeout, mediaType, charset,
                                      body);
        });
  } catch (const engine::Cancelled&) {
    // Cancellation passes through as itself; another failure of the call is wrapped in
    // NoResponseException together with the original.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw NoResponseException("Failed to get response.", failure);
  auto native = std::make_shared<NativeAndroidHttpResponse>(std::move(answer));
  // Status and headers are read before the answer is handed out, while nobody else can dispose it.
  // This lies outside the try above, so unusable headers surface as HttpPluginException and not as
  // a missing answer.
  const int status = native->GetStatusCode();
  HttpHeaders headers = native->GetHeaders();
  co_return std::make_shared<EngineAndroidContentResponse>(native, _threads, request, status,
                                                           std::move(headers));
}

}  // namespace net

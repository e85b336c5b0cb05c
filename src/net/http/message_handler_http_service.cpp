/*
 * Sends requests through a CurlTransport and builds the services that do so. A call is described
 * as a TransportRequest, started on the transport and awaited through a TaskSource, which the
 * completion callback or a cancelled token settles. The outcome then becomes an in-memory response
 * or an exception. The builders at the end choose the transport, copy the configuration and wrap
 * the service in its decorators.
 */
#include "net/http/message_handler_http_service.h"

#include <fmt/format.h>

#include <algorithm>

#include "net/http/curl_transport.h"
#include "net/http/http_errors.h"

namespace net {
namespace {

/// An answer already in memory: libcurl hands over the whole body with the transfer.
class MessageHandlerContentResponse final : public HttpContentResponse {
 public:
  MessageHandlerContentResponse(TransportResult result, HttpRequestPtr request)
      : HttpContentResponse(result.StatusCode, std::move(request), std::move(result.Headers)),
        _body(std::move(result.Body)) {}

  // An empty body counts as no body, so reading it yields no text instead of an empty one.
  bool HasContent() const override { return !_body.empty(); }

 protected:
  engine::Task<std::string> ReadContentAsStringInternalAsync() override {
    return engine::FromResult(DecodeBody());
  }
  // Assigning a fresh string lets the buffer go, where clear() would usually keep its capacity.
  void DisposeCore() override { _body = std::string(); }

 private:
  /// The body as UTF-8: ISO-8859-1 when the answer says so, UTF-8 otherwise.
  std::string DecodeBody() const {
    const std::vector<std::string>* type = TryGetHeader("Content-Type");
    if (!type) return _body;
    const std::string lower = ToLowerAscii(type->front());
    if (lower.find("charset=iso-8859-1") == std::string::npos &&
        lower.find("charset=latin1") == std::string::npos) {
      return _body;
    }
    std::string text;
    // unsigned char matters: as signed char, bytes from 0x80 up would be negative and take the
    // ASCII branch.
    for (unsigned char c : _body) {
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else {
        // An ISO-8859-1 byte equals its code point, so the upper half needs two UTF-8 bytes: 0xE9
        // gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return text;
  }

  std::string _body;
};

/// Runs an action on the main loop when a token is cancelled; unlinks when destroyed.
struct OnCancelled final : engine::Wakeup {
  std::function<void()> Action;
  void Fire() override {
    if (Action) Action();
  }
};

TransportRequest Describe(const HttpRequest& request, const ClientSettings& client) {
  TransportRequest wire;
  switch (request.Method()) {
    case HttpMethod::Get:
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
    case HttpMethod::Options:
    case HttpMethod::Patch:
      wire.Method = std::string(HttpMethodToken(request.Method()));
      break;
    default:
      throw std::invalid_argument(
          fmt::format("Http method {} not supported.", static_cast<int>(request.Method())));
  }
  wire.Url = request.Url();
  // The request's own time-out beats the client's; with neither, TimeoutMs keeps its default.
  if (request.Timeout().count() != 0) {
    wire.TimeoutMs = static_cast<long>(request.Timeout().count());
  } else if (client.Timeout) {
    wire.TimeoutMs = static_cast<long>(client.Timeout->count());
  }
  // The request's headers are appended to the defaults and replace none, so a name set in both
  // places is listed twice.
  wire.Headers = client.DefaultHeaders;
  bool codingTaken = false;
  for (const auto& [name, values] : request.Headers()) {
    // The body's coding travels with the body, not as one of the request's own headers.
    if (request.Content() && !codingTaken && ToLowerAscii(name) == "content-encoding" &&
        !values.empty()) {
      // Only the first value of the first such header is taken; its other values are dropped.
      // Without a body the header is copied like the others.
      wire.Headers.emplace_back("Content-Encoding", values.front());
      codingTaken = true;
      continue;
    }
    for (const std::string& value : values) wire.Headers.emplace_back(name, value);
  }
  if (const auto& content = request.Content()) {
    std::string type = content->MediaType;
    if (!content->Charset.empty()) type += "; charset=" + content->Charset;
    wire.Headers.emplace_back("Content-Type", std::move(type));
    wire.Body = content->Content;
  }
  return wire;
}

}  // namespace

MessageHandlerBasedHttpService::MessageHandlerBasedHttpService(
    std::shared_ptr<CurlTransport> handler, ConfigureClient configureClient)
    : _handler(std::move(handler)), _configureClient(std::move(configureClient)) {}

// Runs while _handler and _configureClient still exist, as members are destroyed after the
// destructor's body.
MessageHandlerBasedHttpService::~MessageHandlerBasedHttpService() { EndOwned(); }

engine::Task<HttpContentResponsePtr> MessageHandlerBasedHttpService::SendRequestInternalAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  if (!_handler) throw ObjectDisposedError();
  ClientSettings client;
  if (_configureClient) _configureClient(client);
  TransportRequest wire = Describe(*request, client);

  engine::Scheduler& scheduler = engine::Scheduler::Current();
  engine::TaskSource<TransportResult> finished;
  // The callback and this coroutine share the hold, so time stays held until the last of them lets
  // go.
  auto hold = std::make_shared<engine::Scheduler::Hold>(scheduler.HoldTime());
  // A separate owner: DisposeCore resets _handler, while this call and its cancel action still
  // need the transport.
  const std::shared_ptr<CurlTransport> handler = _handler;
  const std::uint64_t id =
      handler->Start(std::move(wire), [&scheduler, finished, hold](TransportResult result) mutable {
        // The transport works on its own thread, so the result is posted and the waiting coroutine
        // is completed from the scheduler. The scheduler is captured by reference and must outlive
        // the transfer.
        scheduler.Post([finished, hold, result = std::move(result)]() mutable {
          finished.SetResult(std::move(result));
        });
      });

  // Declared before cancelLink: locals are destroyed in reverse, so the link goes before the
  // action it would fire.
  OnCancelled onCancelled;
  onCancelled.Action = [handler, id, finished]() mutable {
    handler->Cancel(id);
    finished.SetCancelled();
  };
  engine::CancelLink cancelLink;
  cancelLink.Watch(token, onCancelled);

  TransportResult result = co_await finished.GetTask();
  switch (result.Result) {
    case TransportResult::Outcome::Answered:
      break;
    case TransportResult::Outcome::Cancelled:
      throw engine::Cancelled();
    case TransportResult::Outcome::TimedOut:
      throw NoResponseException("Http response timeout.",
                                std::make_exception_ptr(std::runtime_error(result.Error)));
    case TransportResult::Outcome::Failed:
      throw NoResponseException("Failed to send http request.",
                                std::make_exception_ptr(std::runtime_error(result.Error)));
  }
  // Even an answered transfer counts as no response when it brought no headers, whatever its
  // status code.
  if (result.Headers.IsEmpty()) {
    throw NoResponseException(
        "Incomplete and invalid response (Possibly due to connection interruption).");
  }
  co_return std::make_shared<MessageHandlerContentResponse>(std::move(result), request);
}

void MessageHandlerBasedHttpService::DisposeCore() { _handler.reset(); }

// ---------------------------------------------------------------------------------------------
// Builders

HttpServiceBuilder& HttpServiceBuilder::AddDecorator(Decorator factory, int order) {
  _decorators.emplace_back(std::move(factory), order);
  return *this;
}

HttpServicePtr HttpServiceBuilder::Build() {
  HttpServicePtr inner = BuildInternal(_configuration);
  // An insertion sort: stable, and the list is short.
  std::vector<std::pair<Decorator, int>> sorted;
  for (const auto& decorator : _decorators) {
    // Stopping only at a strictly greater order keeps equal orders as added: 5, 1, 5 sorts to 1,
    // first 5, second 5, and the second 5 ends up outermost.
    auto place = std::find_if(sorted.begin(), sorted.end(),
                              [&](const auto& other) { return other.second > decorator.second; });
    sorted.insert(place, decorator);
  }
  for (const auto& [factory, order] : sorted) inner = factory(inner);
  return inner;
}

HttpServicePtr MessageHandlerBasedHttpServiceBuilder::BuildInternal(
    const BuildConfiguration& configuration) {
  std::shared_ptr<CurlTransport> handler =
      CreateMessageHandler(configuration.Proxy, configuration.Decompression,
                           configuration.UntrustedHosts, configuration.FollowRedirects);
  // Read when each request is made, as a new client object would read it.
  ConfigureClient configure = [settings = configuration](ClientSettings& client) {
    // settings is a copy taken at build time, so later changes to the builder's Configuration() do
    // not reach this service.
    if (settings.TimeoutDuration) client.Timeout = settings.TimeoutDuration;
    if (settings.CachingDisabled)
      client.DefaultHeaders.emplace_back("Cache-Control", "no-cache, no-store");
    if (settings.UserAgentValue)
      client.DefaultHeaders.emplace_back("User-Agent", *settings.UserAgentValue);
    for (const auto& header : settings.DefaultHeaders) client.DefaultHeaders.push_back(header);
  };
  return std::make_shared<MessageHandlerBasedHttpService>(std::move(handler), std::move(configure));
}

std::shared_ptr<CurlTransport> NetHttpServiceBuilder::CreateMessageHandler(
    const std::optional<std::string>& proxy, int decompression, bool /*allowUntrustedHosts*/,
    bool followRedirects) {
  TransportSettings settings;
  settings.FollowRedirects = followRedirects;
  // Each coding is one bit: GZip | Deflate is 3, which passes both tests, while 1 accepts gzip
  // alone.
  settings.AcceptGzip = (decompression & GZip) != 0;
  settings.AcceptDeflate = (decompression & Deflate) != 0;
  if (proxy) settings.Proxy = *proxy;
  if (_factory) {
    // The factory gets a copy, so settings is still whole for the fallback below.
    if (std::shared_ptr<CurlTransport> handler = _factory(settings)) return handler;
  }
  return std::make_shared<CurlTransport>(std::move(settings));
}

}  // namespace net

/*
 * Runs the checks shared by the transports and builds the string call on top of the content call.
 * Both public calls check first, then lead to SendRequestInternalAsync. The string call goes by
 * way of ReadStringResponse, which reads the body and disposes the content response.
 */
#include "net/http/http_service.h"

#include "net/http/http_errors.h"

namespace net {

void HttpService::Check(const HttpRequestPtr& request,
                        const engine::CancellationToken& token) const {
  if (!request) throw NullArgumentError("request");
  if (_disposed) throw ObjectDisposedError();
  token.ThrowIfCancelled();
}

engine::Task<HttpContentResponsePtr> HttpService::SendRequestAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  // This is a plain function, not a coroutine, so Check throws at the call itself and not when the
  // task is awaited.
  Check(request, token);
  return SendRequestInternalAsync(std::move(request), std::move(token));
}

engine::Task<HttpStringResponsePtr> HttpService::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  Check(request, token);
  return ReadStringResponse(std::move(request), std::move(token));
}

engine::Task<HttpStringResponsePtr> HttpService::ReadStringResponse(
    HttpRequestPtr request, engine::CancellationToken token) {
  // Goes straight to the internal call because Check has already run; request is copied, as the
  // result needs it later.
  const HttpContentResponsePtr response = co_await SendRequestInternalAsync(request, token);
  // Disposed however this ends: read, failed, or torn down with the owner.
  struct DisposeOnExit {
    HttpContentResponse& response;
    ~DisposeOnExit() { response.Dispose(); }
  } disposeOnExit{*response};

  std::string text;
  if (response->HasContent()) {
    token.ThrowIfCancelled();
    std::exception_ptr unreadable;
    try {
      text = (co_await response->ReadContentAsStringAsync()).value_or("");
    } catch (const ResponseContentReadException&) {
      // Only an unreadable body is turned into a missing answer; cancellation and other errors
      // pass through unchanged.
      unreadable = std::current_exception();
    }
    if (unreadable) throw NoResponseException("Failed to get response content.", unreadable);
  }
  co_return std::make_shared<HttpResponseWithStringContent>(response->StatusCode(), request,
                                                            response->Headers(), std::move(text));
}

void HttpService::Dispose() {
  if (_disposed) return;
  DisposeCore();
  // Set last, so a DisposeCore that throws leaves the next call free to try again.
  _disposed = true;
}

}  // namespace net

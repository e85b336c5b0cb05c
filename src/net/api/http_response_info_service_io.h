#pragma once

// The sends of HttpResponseInfoUserService. This includes the JSON library: .cpp files only.

#include "net/api/http_response_info_service.h"
#include "net/api/user_service_api_base_io.h"

namespace net {

template <class T>
engine::Task<HttpResponseInfo<T>> HttpResponseInfoUserService::SendRequest(HttpRequestPtr request,
                                                                           bool catchException) {
  HttpResponseInfo<T> info;
  std::exception_ptr failure;
  try {
    const HttpStringResponsePtr response =
        co_await HttpService()->GetStringResponseAsync(request, {});
    info.Data = ValidateAndParseResponse<T>(response, request ? request->Url() : std::string());
  } catch (...) {
    // A cancelled request too: this frame still runs, so its caller still waits and learns of
    // the cancellation from the record (or the error action) like any other failure.
    failure = std::current_exception();
  }
  if (failure) {
    if (!catchException) std::rethrow_exception(failure);
    info.OnException(failure);
  }
  co_return info;
}

template <class T>
engine::Task<> HttpResponseInfoUserService::SendRequest(
    HttpRequestPtr request, std::function<void(T)> onSuccess,
    std::function<void(std::exception_ptr)> onError) {
  std::exception_ptr failure;
  try {
    const HttpStringResponsePtr response =
        co_await HttpService()->GetStringResponseAsync(request, {});
    if (onSuccess) onSuccess(ValidateAndParseResponse<T>(response, "SendRequest"));
  } catch (...) {
    // A cancelled request too: this frame still runs, so its caller still waits and learns of
    // the cancellation from the record (or the error action) like any other failure.
    failure = std::current_exception();
  }
  if (failure && onError) onError(failure);
}

}  // namespace net

#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/task.h"
#include "net/api/api_errors.h"
#include "net/api/user_service_api_base.h"

namespace net {

class IHttpResponseInfo {
 public:
  virtual ~IHttpResponseInfo() = default;
  virtual bool IsError() const = 0;
  virtual const std::optional<std::string>& HttpStatusCode() const = 0;
  virtual const std::exception_ptr& Exception() const = 0;
  virtual void SetException(std::exception_ptr value) = 0;
};

/// The outcome of a request as a record rather than an exception.
template <class T>
class HttpResponseInfo : public IHttpResponseInfo {
 public:
  bool IsError() const override { return _isError; }
  const std::optional<std::string>& HttpStatusCode() const override { return _httpStatusCode; }
  const std::exception_ptr& Exception() const override { return _exception; }
  void SetException(std::exception_ptr value) override { _exception = std::move(value); }

  bool IsHttpSuccess = false;
  bool IsNetworkError = false;  ///< an account-service error with a server code
  bool IsHttpError = false;     ///< an API error without a server code
  std::optional<T> Data;

  void OnSuccess(const HttpResponse& response) {
    IsHttpSuccess = true;
    IsNetworkError = false;
    _isError = false;
    _httpStatusCode = std::to_string(response.StatusCode());
  }
  /// An answer taken as failed: the HTTP success flag still tells whether its status was 2xx.
  void OnError(const HttpResponse& response) {
    IsHttpSuccess = IsSuccessStatusCode(response);
    IsNetworkError = false;
    _isError = true;
    _httpStatusCode = std::to_string(response.StatusCode());
  }
  /// First match wins: an account-service error, another API status error, anything else.
  void OnException(std::exception_ptr error) {
    IsHttpSuccess = false;
    _isError = true;
    _exception = error;
    try {
      std::rethrow_exception(error);
    } catch (const UserServiceApiException& failure) {
      IsNetworkError = true;
      _httpStatusCode = failure.ErrorCode;
    } catch (const ApiResponseException& failure) {
      IsHttpError = true;
      IsNetworkError = false;
      if (failure.Response()) _httpStatusCode = std::to_string(failure.Response()->StatusCode());
    } catch (...) {
      IsNetworkError = false;
    }
  }

 private:
  bool _isError = false;
  std::optional<std::string> _httpStatusCode;
  std::exception_ptr _exception;
};

/// An account-services client whose requests answer an outcome record, or report through a
/// success and an error action. Missing answers arrive as NoResponseException (not wrapped).
/// The two sends are defined in net/api/http_response_info_service_io.h.
class HttpResponseInfoUserService : public UserServiceApiBase {
 public:
  using UserServiceApiBase::UserServiceApiBase;

  /// With `catchException`, no failure leaves: the record tells them apart.
  template <class T>
  engine::Task<HttpResponseInfo<T>> SendRequest(HttpRequestPtr request, bool catchException);
  /// Never fails: a failure (a failing success action too) goes to `onError`, or is dropped.
  /// Without a success action the answer is not read.
  template <class T>
  engine::Task<> SendRequest(HttpRequestPtr request, std::function<void(T)> onSuccess,
                             std::function<void(std::exception_ptr)> onError);
};

}  // namespace net

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/task.h"
#include "net/api/api_errors.h"
#include "net/api/dto_formatter.h"
#include "net/http/http_service.h"

namespace net {

/// Base of the server API clients: the service's address, the HTTP service and the formatter.
///
/// A client operation builds a request for CompleteUrl(path), sends it with
/// GetStringResponseAsync, passes the task through WrapWithApiExceptionsAsync (a missing answer
/// becomes NoApiResponseException) and reads the answer with ParseStringResponse.
class ApiServiceBase : public engine::Owner {
 public:
  /// Throws std::invalid_argument "Service url cannot be empty." for a blank address, and
  /// NullArgumentError for a missing service or formatter. Trailing "/" are removed.
  ApiServiceBase(std::string serviceUrl, HttpServicePtr httpService,
                 std::shared_ptr<const IDtoFormatter> dtoFormatter);

  const std::string& ServiceUrl() const { return _serviceUrl; }
  const HttpServicePtr& HttpService() const { return _httpService; }
  const IDtoFormatter& DtoFormatter() const { return *_dtoFormatter; }

  /// ServiceUrl, "/", then `path` without its leading "/".
  std::string CompleteUrl(std::string_view path) const;

 protected:
  /// Throws unless the answer may be parsed: ApiResponseException for any status but 200.
  virtual void CheckParsable(const HttpStringResponsePtr& response) const;
  /// Checks the status, then reads the body as a T; an unreadable body is
  /// InvalidApiResponseException "Failed to parse result.". Defined in api_service_base_io.h.
  template <class T>
  T ParseStringResponse(const HttpStringResponsePtr& response) const;

 private:
  std::string _serviceUrl;
  HttpServicePtr _httpService;
  std::shared_ptr<const IDtoFormatter> _dtoFormatter;
};

/// Passes the answer of `task` through unchanged; a NoResponseException becomes
/// NoApiResponseException "Failed to get response. Url: " + the address (credential arguments
/// masked). Every other failure, cancellation included, passes unchanged.
engine::Task<HttpStringResponsePtr> WrapWithApiExceptionsAsync(
    engine::Owner& owner, engine::Task<HttpStringResponsePtr> task, std::string url);

// Status helpers of answers.
inline bool IsSuccessStatusCode(const HttpResponse& response) {
  return response.StatusCode() >= 200 && response.StatusCode() <= 299;
}
inline bool IsError(const HttpResponse& response) { return !IsSuccessStatusCode(response); }
inline bool IsRedirect(const HttpResponse& r) {
  return r.StatusCode() >= 300 && r.StatusCode() <= 399;
}
inline bool IsClientError(const HttpResponse& r) {
  return r.StatusCode() >= 400 && r.StatusCode() <= 499;
}
inline bool IsServerError(const HttpResponse& r) {
  return r.StatusCode() >= 500 && r.StatusCode() <= 599;
}
inline bool IsSuccessAndContentNotNull(const HttpResponseWithStringContent& response) {
  return IsSuccessStatusCode(response) && !response.Content().empty();
}
/// Sets the JSON body only when `json` is not empty.
HttpRequest& AddJsonContentIfNotNull(HttpRequest& request, std::string_view json);
/// "Request: type Get url ..." (credential arguments masked).
std::string Log(const HttpRequest& request);

/// Turns an answer's text into a record, or none for an error status.
class IHttpResponseStringContentConverter {
 public:
  virtual ~IHttpResponseStringContentConverter() = default;
  virtual const IDtoFormatter& Formatter() const = 0;
  /// Serialize<T> through the formatter.
  template <class T>
  std::string Serialize(const T& value) const {
    return Formatter().Serialize(value);
  }
  /// Defined in api_service_base_io.h.
  template <class T>
  std::optional<T> Convert(const HttpResponseWithStringContent& response) const;
};

/// The converter over a formatter: no record for a status outside 200 to 299 (the body is not
/// read); otherwise the body read as a T, a failure being logged and raised again.
class JsonDtoFormatterConvert : public IHttpResponseStringContentConverter {
 public:
  explicit JsonDtoFormatterConvert(std::shared_ptr<const IDtoFormatter> formatter)
      : _formatter(std::move(formatter)) {}
  const IDtoFormatter& Formatter() const override { return *_formatter; }

 private:
  std::shared_ptr<const IDtoFormatter> _formatter;
};

/// Logs the failure of a conversion to the engine's error log.
void LogConversionFailure(const std::exception& error);

}  // namespace net

#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "net/http/http_errors.h"
#include "net/http/http_response.h"
#include "net/http/http_status_names.h"

namespace net {

/// The answer's status was not the expected one. Base of the services' typed errors.
class ApiResponseException : public std::runtime_error {
 public:
  /// The message follows the status ("Not Found", "Unauthorized", "BadRequest", "429", ...).
  explicit ApiResponseException(std::shared_ptr<const HttpResponse> response);
  ApiResponseException(std::shared_ptr<const HttpResponse> response, const std::string& message);
  const std::shared_ptr<const HttpResponse>& Response() const { return _response; }

 private:
  std::shared_ptr<const HttpResponse> _response;
};

/// The answer had the expected status, but its body could not be turned into the record.
class InvalidApiResponseException : public ChainedError {
 public:
  InvalidApiResponseException(std::shared_ptr<const HttpResponse> response,
                              const std::string& message, std::exception_ptr cause)
      : ChainedError(message, std::move(cause)), _response(std::move(response)) {}
  const std::shared_ptr<const HttpResponse>& Response() const { return _response; }

 private:
  std::shared_ptr<const HttpResponse> _response;
};

/// No HTTP answer was obtained.
class NoApiResponseException : public ChainedError {
 public:
  NoApiResponseException(const std::string& message, std::exception_ptr cause)
      : ChainedError(message, std::move(cause)) {}
};

/// The message that ApiResponseException gives a status.
std::string StatusMessage(int statusCode);

/// `url` with the values of its credential arguments (any name holding "token", "secret",
/// "password", "credential" or "signedrequest") replaced by "***", for messages and logs.
std::string MaskCredentials(std::string_view url);

}  // namespace net

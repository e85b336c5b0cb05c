#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/json_fwd.h"
#include "net/api/api_service_base.h"

namespace net {

/// The error body of a failed account-service call. Each member reads from a JSON text or
/// number ("code": 10101 and "code": "10101" are the same code).
struct UserServiceErrorResponse {
  std::string code;
  std::string message;
  std::string incidentId;
};

/// A refusal of an account service, with what its error body said.
class UserServiceApiException : public ApiResponseException {
 public:
  UserServiceApiException(std::string methodName, std::string errorCode,
                          std::string errorDescription, std::string incidentId,
                          std::shared_ptr<const HttpResponse> response);
  const std::string MethodName;
  const std::string ErrorCode;
  const std::string ErrorDescription;
  const std::string IncidentId;
};

#define TW_USER_SERVICE_EXCEPTION(Name, Base) \
  class Name : public Base {                  \
   public:                                    \
    using Base::Base;                         \
  };

/// Catches every token error of the account services.
TW_USER_SERVICE_EXCEPTION(TokenException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(TokenExpiredException, TokenException)
TW_USER_SERVICE_EXCEPTION(InvalidTokenException, TokenException)
TW_USER_SERVICE_EXCEPTION(TokenUntrustedClientException, TokenException)
TW_USER_SERVICE_EXCEPTION(TokenDoesNotContainRequiredClaimsException, TokenException)
TW_USER_SERVICE_EXCEPTION(UserIsBannedException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(RestrictedLoginException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(DataCenterMismatchException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(LastLoginDataNotFoundException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UnknownClientTypeException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UnsupportedClientVersionException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UnhandledException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(InternalErrorException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(InvalidRequestParametersException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UnknownApplicationException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UserBlockedException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UserDoesNotExistException, UserServiceApiException)
TW_USER_SERVICE_EXCEPTION(UserReachedConnectLimitException, UserServiceApiException)
#undef TW_USER_SERVICE_EXCEPTION

/// Base of the account services' clients: a non-2xx answer with a readable error body becomes a
/// typed error (a service with its own codes overrides CreateUserServiceApiException), one
/// without a plain ApiResponseException. A record is read only from status 200.
class UserServiceApiBase : public ApiServiceBase {
 public:
  using ApiServiceBase::ApiServiceBase;

 protected:
  void ValidateResponse(const HttpStringResponsePtr& response, const std::string& methodName) const;
  /// Defined in net/api/user_service_api_base_io.h.
  template <class T>
  T ValidateAndParseResponse(const HttpStringResponsePtr& response,
                             const std::string& methodName) const;
  /// Sends one request to CompleteUrl(path), with `body` as its JSON content unless it is empty,
  /// and reads the answer by ValidateAndParseResponse under `methodName`. Every failure reaches
  /// the caller. Defined in net/api/user_service_api_base_io.h.
  template <class T>
  engine::Task<T> SendAndParse(HttpMethod method, std::string path, std::string body,
                               std::string methodName);
  virtual UserServiceApiException CreateUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const HttpResponse>& response) const;
  /// Throws the exception that CreateUserServiceApiException chose, as its own type.
  [[noreturn]] virtual void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const HttpResponse>& response) const;
};

}  // namespace net

template <>
struct engine::json::Converter<net::UserServiceErrorResponse> {
  static void Read(const nlohmann::ordered_json& json, net::UserServiceErrorResponse& out);
  static nlohmann::ordered_json Write(const net::UserServiceErrorResponse& value);
};

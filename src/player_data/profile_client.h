#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "player_data/profile_document.h"

namespace player_data {

/// Where the document service lives: the services base address of the environment and the
/// service's path.
class DocumentServiceGatewayConfigProvider {
 public:
  static constexpr const char* BaseService = "/tarnwick-document-service";
  /// `baseUrl` answers the services base address when asked (the environment may change it
  /// during start-up).
  explicit DocumentServiceGatewayConfigProvider(std::function<std::string()> baseUrl)
      : _baseUrl(std::move(baseUrl)) {}
  std::string GetBaseUrl() const { return _baseUrl ? _baseUrl() : std::string(); }
  std::string GetBaseService() const { return BaseService; }
  /// The service's path followed directly by the two parts.
  std::string GetServiceURL(const std::string& part1, const std::string& part2) const {
    return BaseService + part1 + part2;
  }

 private:
  std::function<std::string()> _baseUrl;
};

/// An answer of the document service, or what kept it from coming.
template <class T>
struct ProfileResponse {
  std::optional<T> Data;
  int StatusCode = 0;
  /// Set when the call failed; then Data is empty.
  std::exception_ptr Exception;
  bool IsError() const { return Exception != nullptr; }
};

/// GET and PUT of the player's profile at /tarnwick-document-service/public/document/profile,
/// through the authorised HTTP service (which adds the session token). A 409 becomes a
/// ResourceConflictException with the server's version; a 204 an API error with that status.
class UserProfileRequest : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/public/document";
  static constexpr const char* EndPoint = "/profile";

  UserProfileRequest(const DocumentServiceGatewayConfigProvider& config,
                     net::HttpServicePtr authorisedHttpService,
                     std::shared_ptr<const net::IDtoFormatter> formatter);

  std::string GetUrl() const;
  /// With `catchException`, failures come back in the response instead of being thrown.
  engine::Task<ProfileResponse<DocumentServiceJsonDto>> Get(bool catchException);
  engine::Task<ProfileResponse<DocumentServiceVersionData>> Put(DocumentServiceJsonDto document,
                                                                bool catchException);

 private:
  void ThrowUserServiceApiException(const std::string& methodName, const std::string& errorCode,
                                    const std::string& errorDescription,
                                    const std::string& incidentId,
                                    const std::shared_ptr<const net::HttpResponse>& response)
      const override;
  std::string _path;
};

/// The profile as the server knows it: each call turns the answer into a result and never throws
/// for an HTTP or transport failure.
class UserProfileServiceData : public engine::Owner {
 public:
  /// Setup builds the request over the authorised HTTP service; it must run before the first
  /// call, and running it again replaces the request.
  explicit UserProfileServiceData(DocumentServiceGatewayConfigProvider config);
  void Setup(net::HttpServicePtr authorisedHttpService,
             std::shared_ptr<const net::IDtoFormatter> formatter);

  engine::Task<std::shared_ptr<UserProfileTypedGetResult>> Get();
  engine::Task<std::shared_ptr<UserProfileJsonGetResult>> GetJToken();
  engine::Task<std::shared_ptr<UserProfilePutResult>> Put(std::uint64_t version,
                                                          engine::json::Json profile);

 private:
  DocumentServiceGatewayConfigProvider _config;
  std::shared_ptr<UserProfileRequest> _request;
};

/// Turns the outcome of a call into a result (Success, or the error kind of the exception).
class DocumentServiceProtocolUtils {
 public:
  static constexpr int SuccessNoResourceHttpCode = 204;
  static void AnalyseResult(std::exception_ptr exception, DocumentServiceSyncResult& result);
};

/// The typed profile read from a JSON tree of the document's content (the player record through
/// its reader, so booster items are made from their types). Throws engine::json::JsonError.
std::shared_ptr<UserProfileDto> ReadProfile(const engine::json::Json& content);
/// The profile as the document holds it: the player record without booster tags.
engine::json::Json WriteProfile(const UserProfileDto& profile);

}  // namespace player_data

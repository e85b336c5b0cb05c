#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/task.h"
#include "net/api/http_response_info_service.h"
#include "player_data/profile_document.h"

namespace player_data {

/// Where the document service lives, in the order its operations are asked.
class IDocumentServiceConfigProvider {
 public:
  virtual ~IDocumentServiceConfigProvider() = default;
  virtual std::string GetBaseUrl() const = 0;
  virtual std::string GetProxy() const = 0;
  virtual std::string GetServiceURL(const std::string& part1, const std::string& part2) const = 0;
  virtual net::HttpRequestPtr AddHeader(net::HttpRequestPtr request) const = 0;
};

/// The services base address and proxy of the server platform's configuration, and the
/// document service's path.
class DocumentServiceGatewayConfigProvider : public IDocumentServiceConfigProvider {
 public:
  static constexpr const char* BaseService = "/tarnwick-document-service";
  /// `baseUrl` and `proxy` answer the server platform's current values when asked.
  explicit DocumentServiceGatewayConfigProvider(std::function<std::string()> baseUrl,
                                                std::function<std::string()> proxy = {})
      : _baseUrl(std::move(baseUrl)), _proxy(std::move(proxy)) {}
  std::string GetBaseUrl() const override { return _baseUrl ? _baseUrl() : std::string(); }
  std::string GetProxy() const override { return _proxy ? _proxy() : std::string(); }
  /// The service's path followed directly by the two parts.
  std::string GetServiceURL(const std::string& part1, const std::string& part2) const override {
    return BaseService + part1 + part2;
  }
  /// The request unchanged.
  net::HttpRequestPtr AddHeader(net::HttpRequestPtr request) const override { return request; }

 private:
  std::function<std::string()> _baseUrl;
  std::function<std::string()> _proxy;
};

/// The document service's clients: the address from the configuration, and a 409 answer turned
/// into a ResourceConflictException with the server's version ({"content":{"version":N}}); a
/// 409 without it stays a plain API error.
class DocumentServiceApiServiceBase : public net::HttpResponseInfoUserService {
 public:
  DocumentServiceApiServiceBase(const IDocumentServiceConfigProvider& config,
                                net::HttpServicePtr httpService,
                                std::shared_ptr<const net::IDtoFormatter> formatter)
      : HttpResponseInfoUserService(config.GetBaseUrl(), std::move(httpService),
                                    std::move(formatter)) {}

 protected:
  void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;
};

/// GET and PUT of the player's profile at /tarnwick-document-service/public/document/profile,
/// through the authorised HTTP service (which adds the session token). A 204 reaches the caller
/// as an API error with that status: only a 200 is read as data.
class UserProfileRequest : public DocumentServiceApiServiceBase {
 public:
  static constexpr const char* ServiceRoot = "/public/document";
  static constexpr const char* EndPoint = "/profile";

  UserProfileRequest(const IDocumentServiceConfigProvider& config,
                     net::HttpServicePtr authorisedHttpService,
                     std::shared_ptr<const net::IDtoFormatter> formatter);

  std::string GetUrl() const;
  net::HttpRequestPtr CreateRequest(net::HttpMethod method) const;
  /// With `catchException`, failures come back in the response instead of being thrown.
  engine::Task<net::HttpResponseInfo<DocumentServiceJsonDto>> Get(bool catchException);
  engine::Task<net::HttpResponseInfo<DocumentServiceVersionData>> Put(
      DocumentServiceJsonDto document, bool catchException);

 private:
  const IDocumentServiceConfigProvider& _config;
  std::string _path;
};

/// The server platform's side of the profile: Setup builds the request over the authorised HTTP
/// service (once the server platform's container is built; again replaces it); the calls catch
/// every failure into the response.
class UserProfileSyncKIVService {
 public:
  explicit UserProfileSyncKIVService(std::shared_ptr<const IDocumentServiceConfigProvider> config)
      : _config(std::move(config)) {}
  void Setup(net::HttpServicePtr authorisedHttpService,
             std::shared_ptr<const net::IDtoFormatter> formatter);
  engine::Task<net::HttpResponseInfo<DocumentServiceJsonDto>> GetProfile();
  engine::Task<net::HttpResponseInfo<DocumentServiceVersionData>> PutProfile(
      DocumentServiceJsonDto document);

 private:
  std::shared_ptr<const IDocumentServiceConfigProvider> _config;
  std::shared_ptr<UserProfileRequest> _request;
};

/// The profile as the server knows it, in the order Put, Get, GetJToken.
class IUserProfileServiceData {
 public:
  virtual ~IUserProfileServiceData() = default;
  virtual engine::Task<std::shared_ptr<UserProfilePutResult>> Put(std::uint64_t version,
                                                                  engine::json::Json profile) = 0;
  virtual engine::Task<std::shared_ptr<UserProfileTypedGetResult>> Get() = 0;
  virtual engine::Task<std::shared_ptr<UserProfileJsonGetResult>> GetJToken() = 0;
};

/// Each call turns the answer into a result and never throws for an HTTP or transport failure.
class UserProfileServiceData : public engine::Owner, public IUserProfileServiceData {
 public:
  explicit UserProfileServiceData(std::shared_ptr<UserProfileSyncKIVService> service)
      : _service(std::move(service)) {}
  /// A service over the gateway configuration.
  explicit UserProfileServiceData(DocumentServiceGatewayConfigProvider config);
  /// Sets the service up (see UserProfileSyncKIVService::Setup).
  void Setup(net::HttpServicePtr authorisedHttpService,
             std::shared_ptr<const net::IDtoFormatter> formatter);

  engine::Task<std::shared_ptr<UserProfilePutResult>> Put(std::uint64_t version,
                                                          engine::json::Json profile) override;
  engine::Task<std::shared_ptr<UserProfileTypedGetResult>> Get() override;
  engine::Task<std::shared_ptr<UserProfileJsonGetResult>> GetJToken() override;

 private:
  std::shared_ptr<UserProfileSyncKIVService> _service;
};

/// Turns the outcome of a call into a result (Success, or the error kind of the exception).
class DocumentServiceProtocolUtils {
 public:
  static constexpr int SuccessNoResourceHttpCode = 204;
  static void AnalyseResult(std::exception_ptr exception, DocumentServiceSyncResult& result);
  /// Also takes the received document and its version.
  static std::shared_ptr<UserProfileJsonGetResult> AnalyseGetResult(
      const net::HttpResponseInfo<DocumentServiceJsonDto>& response);
  /// Also takes the new version of the answer.
  static std::shared_ptr<UserProfilePutResult> AnalysePutResult(
      const net::HttpResponseInfo<DocumentServiceVersionData>& response);
};

/// The typed profile read from a JSON tree of the document's content (the player record through
/// its reader, so booster items are made from their types). Throws engine::json::JsonError.
std::shared_ptr<UserProfileDto> ReadProfile(const engine::json::Json& content);
/// The profile as the document holds it: the player record without booster tags.
engine::json::Json WriteProfile(const UserProfileDto& profile);

}  // namespace player_data

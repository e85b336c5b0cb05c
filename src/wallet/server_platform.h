#pragma once

#include <memory>
#include <string>

#include "net/api/dto_formatter.h"
#include "net/http/http_service.h"

namespace wallet {

/// What the game's server clients take from the server platform: the HTTP service that carries
/// the session token, the formatter of bodies and answers, and the services' base URL.
class IServerPlatform {
 public:
  virtual ~IServerPlatform() = default;
  virtual net::HttpServicePtr HttpServiceWithAuth() const = 0;
  virtual std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const = 0;
  virtual std::string GetBaseUrl() const = 0;
};

/// The server platform as fixed values.
class ServerPlatform : public IServerPlatform {
 public:
  ServerPlatform(net::HttpServicePtr httpWithAuth, std::shared_ptr<const net::IDtoFormatter> dto,
                 std::string baseUrl)
      : _http(std::move(httpWithAuth)), _dto(std::move(dto)), _baseUrl(std::move(baseUrl)) {}
  net::HttpServicePtr HttpServiceWithAuth() const override { return _http; }
  std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override { return _dto; }
  std::string GetBaseUrl() const override { return _baseUrl; }

 private:
  net::HttpServicePtr _http;
  std::shared_ptr<const net::IDtoFormatter> _dto;
  std::string _baseUrl;
};

}  // namespace wallet

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts/authenticators.h"
#include "engine/task.h"
#include "net/api/text_or_number.h"
#include "net/api/user_service_api_base.h"

namespace accounts {

/// The description of the client sent with every login and refresh.
struct ClientInformationRequestParameters {
  std::string clientType;
  std::string clientVersion;
  std::string clientLanguage;
  std::string timeZone;
  std::string platformType;
  std::string containerType;
  std::string marketType;

  /// False with the JSON name of the first empty field, in the order above.
  bool Validate(std::string& missing) const;
};

struct LoginRequestBody : ClientInformationRequestParameters {
  std::string loginToken;
};
struct RefreshRequestBody : ClientInformationRequestParameters {
  std::string refreshToken;
};
/// The answer of login and refresh.
struct ResponseBody {
  std::optional<std::string> sessionToken;
  std::optional<std::string> refreshToken;
};

struct LoginResponse {
  Token SessionToken;
  Token RefreshToken;
};

/// Who the current user is; handed to the game unchanged.
struct UserResponse {
  /// Decimal text that fits 64 bits; read from a number too.
  std::optional<net::TextOrNumber> userId;
  std::optional<std::string> sessionId;
  std::optional<std::string> credentialType;
  std::optional<std::string> credentialValue;
  std::vector<std::string> activeCredentialTypes;
};

class ILoginService {
 public:
  virtual ~ILoginService() = default;
  /// Exchanges a one-time login token for a session.
  virtual engine::Task<LoginResponse> LoginAsync(
      std::string loginToken, ClientInformationRequestParameters clientInformation,
      engine::CancellationToken token) = 0;
  virtual engine::Task<LoginResponse> RefreshAsync(
      std::string refreshToken, ClientInformationRequestParameters clientInformation,
      engine::CancellationToken token) = 0;
};

/// The login service; sent without a session token. Its error codes ("10101" expired token,
/// "10102" banned user, ...) become typed errors.
class LoginServiceApi final : public net::UserServiceApiBase, public ILoginService {
 public:
  using UserServiceApiBase::UserServiceApiBase;
  engine::Task<LoginResponse> LoginAsync(std::string loginToken,
                                         ClientInformationRequestParameters clientInformation,
                                         engine::CancellationToken token) override;
  engine::Task<LoginResponse> RefreshAsync(std::string refreshToken,
                                           ClientInformationRequestParameters clientInformation,
                                           engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  engine::Task<LoginResponse> Send(std::string path, std::string methodName, std::string body,
                                   engine::CancellationToken token);
};

/// Expiry from a lifetime header in seconds (fractions allowed); a missing or unreadable one
/// never expires.
UtcTime ExpirationFromHeader(const net::HttpResponse& response, const std::string& header,
                             UtcTime now);

class IUserInfoService {
 public:
  virtual ~IUserInfoService() = default;
  virtual engine::Task<UserResponse> GetUserInfoAsync(engine::CancellationToken token) = 0;
};

/// The current user, over the authorised service.
class UserInfoServiceApi final : public net::UserServiceApiBase, public IUserInfoService {
 public:
  using UserServiceApiBase::UserServiceApiBase;
  engine::Task<UserResponse> GetUserInfoAsync(engine::CancellationToken token) override;
};

}  // namespace accounts

template <>
struct net::HoldsCredentials<accounts::ResponseBody> {
  static constexpr bool value = true;
};
template <>
struct net::HoldsCredentials<accounts::UserResponse> {
  static constexpr bool value = true;
};

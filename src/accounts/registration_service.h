#pragma once

#include <optional>
#include <string>

#include "accounts/settings.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"

namespace accounts {

/// The answer of every registration: a one-time login token, whether the account is new, and
/// the installation token to keep from now on.
struct RegistrationResponse {
  std::optional<std::string> loginToken;
  bool firstRegistration = false;
  std::optional<std::string> installationToken;
};

/// The answer of a connect evaluation.
struct ConnectEvaluationResponse {
  bool connectAvailable = false;
  ConnectType connectType = ConnectType::Merge;
};

struct AndroidRegistrationRequestBody {
  std::optional<std::string> clientTypeName, guid, androidId, serialNumber, idForAdvertiser,
      installationToken;
};
struct AppleUserRegistrationRequestBody {
  std::optional<std::string> clientTypeName, guid, idForVendor, idForAdvertiser, installationToken;
};
struct WindowsRegistrationRequestBody {
  std::optional<std::string> clientTypeName, guid, idForAdvertiser, installationToken;
};
struct InstallationTokenRefreshBody {
  std::optional<std::string> installationToken;
};

// The device registration service's own errors.
#define TW_REGISTRATION_EXCEPTION(Name)                          \
  class Name : public net::UserServiceApiException {             \
   public:                                                       \
    using net::UserServiceApiException::UserServiceApiException; \
  };
TW_REGISTRATION_EXCEPTION(CouldNotGenerateDeviceIdException)
TW_REGISTRATION_EXCEPTION(UserStatusInactiveException)
TW_REGISTRATION_EXCEPTION(UserCredentialDoesNotExist)
#undef TW_REGISTRATION_EXCEPTION

using OptionalText = std::optional<std::string>;

/// Registers a device by its identifiers and the installation token; deletes a device credential.
class IMobileUserRegistrationService {
 public:
  virtual ~IMobileUserRegistrationService() = default;
  virtual engine::Task<RegistrationResponse> RegistrationAppleAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText idForVendor,
      OptionalText idForAdvertiser, OptionalText installationToken,
      engine::CancellationToken token) = 0;
  virtual engine::Task<RegistrationResponse> RegistrationAndroidAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText androidId,
      OptionalText serialNumber, OptionalText idForAdvertiser, OptionalText installationToken,
      engine::CancellationToken token) = 0;
  virtual engine::Task<RegistrationResponse> RegistrationWindowsAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText idForAdvertiser,
      OptionalText installationToken, engine::CancellationToken token) = 0;
  virtual engine::Task<> DeleteAppleCredentialAsync(OptionalText clientTypeName, OptionalText guid,
                                                    OptionalText idForVendor,
                                                    OptionalText idForAdvertiser,
                                                    engine::CancellationToken token) = 0;
  virtual engine::Task<> DeleteAndroidCredentialAsync(OptionalText clientTypeName,
                                                      OptionalText guid, OptionalText androidId,
                                                      OptionalText idForAdvertiser,
                                                      engine::CancellationToken token) = 0;
  virtual engine::Task<> DeleteWindowsCredentialAsync(OptionalText clientTypeName,
                                                      OptionalText udid, OptionalText guid,
                                                      OptionalText idForAdvertiser,
                                                      engine::CancellationToken token) = 0;
};

/// Registrations go through the plain service, deletions through the authorised one.
class MobileUserRegistrationServiceApi final : public net::UserServiceApiBase,
                                               public IMobileUserRegistrationService {
 public:
  static constexpr const char* ServiceName = "mobile-user-registration-service";
  MobileUserRegistrationServiceApi(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                   net::HttpServicePtr unauthorizedHttpService,
                                   std::shared_ptr<const net::IDtoFormatter> dtoFormatter);

  engine::Task<RegistrationResponse> RegistrationAppleAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText idForVendor,
      OptionalText idForAdvertiser, OptionalText installationToken,
      engine::CancellationToken token) override;
  engine::Task<RegistrationResponse> RegistrationAndroidAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText androidId,
      OptionalText serialNumber, OptionalText idForAdvertiser, OptionalText installationToken,
      engine::CancellationToken token) override;
  engine::Task<RegistrationResponse> RegistrationWindowsAsync(
      OptionalText clientTypeName, OptionalText guid, OptionalText idForAdvertiser,
      OptionalText installationToken, engine::CancellationToken token) override;
  engine::Task<> DeleteAppleCredentialAsync(OptionalText clientTypeName, OptionalText guid,
                                            OptionalText idForVendor, OptionalText idForAdvertiser,
                                            engine::CancellationToken token) override;
  engine::Task<> DeleteAndroidCredentialAsync(OptionalText clientTypeName, OptionalText guid,
                                              OptionalText androidId, OptionalText idForAdvertiser,
                                              engine::CancellationToken token) override;
  engine::Task<> DeleteWindowsCredentialAsync(OptionalText clientTypeName, OptionalText udid,
                                              OptionalText guid, OptionalText idForAdvertiser,
                                              engine::CancellationToken token) override;

 protected:
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  engine::Task<RegistrationResponse> Register(std::string path, std::string methodName,
                                              std::string body, engine::CancellationToken token);
  engine::Task<> Delete(std::string pathAndQuery, std::string methodName,
                        engine::CancellationToken token);

  net::HttpServicePtr _unauthorizedHttpService;
};

/// Registers a bare installation and refreshes an installation token; plain service only.
class IInstallationTokenUserRegistrationServiceApi {
 public:
  virtual ~IInstallationTokenUserRegistrationServiceApi() = default;
  virtual engine::Task<RegistrationResponse> RegisterAsync(engine::CancellationToken token) = 0;
  virtual engine::Task<RegistrationResponse> RefreshInstallationTokenAsync(
      std::string installationToken, engine::CancellationToken token) = 0;
};

class InstallationTokenUserRegistrationServiceApi final
    : public net::UserServiceApiBase,
      public IInstallationTokenUserRegistrationServiceApi {
 public:
  static constexpr const char* ServiceName = "installation-id-user-registration-service";
  using UserServiceApiBase::UserServiceApiBase;
  engine::Task<RegistrationResponse> RegisterAsync(engine::CancellationToken token) override;
  engine::Task<RegistrationResponse> RefreshInstallationTokenAsync(
      std::string installationToken, engine::CancellationToken token) override;
};

}  // namespace accounts

template <>
struct net::HoldsCredentials<accounts::RegistrationResponse> {
  static constexpr bool value = true;
};

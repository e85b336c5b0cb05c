#pragma once

#include <memory>
#include <string>

#include "accounts/authentication_context.h"
#include "accounts/social/registration_api_base.h"

namespace accounts {

/// Registers with a token issued by an outside system, and links an outside id to the signed-in
/// account. Uses the common error handling; a missing answer stays NoResponseException.
class IExternalUserRegistrationApiService {
 public:
  virtual ~IExternalUserRegistrationApiService() = default;
  virtual engine::Task<RegistrationResponse> RegisterWithExternalTokenAsync(
      std::string externalToken, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectAsync(std::string externalId, engine::CancellationToken token) = 0;
};

class ExternalUserRegistrationApiService final : public CredentialRegistrationApiBase,
                                                 public IExternalUserRegistrationApiService {
 public:
  static constexpr const char* ServiceName = "external-user-registration-service";
  ExternalUserRegistrationApiService(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                     net::HttpServicePtr unauthorizedHttpService,
                                     std::shared_ptr<const net::IDtoFormatter> dtoFormatter);
  engine::Task<RegistrationResponse> RegisterWithExternalTokenAsync(
      std::string externalToken, engine::CancellationToken token) override;
  engine::Task<> ConnectAsync(std::string externalId, engine::CancellationToken token) override;
};

/// Keeps the answer's installation token; never reports a first registration.
class ExternalRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  ExternalRegistrationStrategy(std::shared_ptr<IExternalUserRegistrationApiService> service,
                               std::shared_ptr<IInstallationTokenProvider> installationTokens)
      : _service(std::move(service)), _installationTokens(std::move(installationTokens)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IExternalUserRegistrationApiService> _service;
  std::shared_ptr<IInstallationTokenProvider> _installationTokens;
};

/// The authenticator's token is the outside id. There is no evaluation.
class ExternalConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  explicit ExternalConnectStrategy(std::shared_ptr<IExternalUserRegistrationApiService> service)
      : _service(std::move(service)) {}
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  /// Throws NotSupportedError at once.
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IExternalUserRegistrationApiService> _service;
};

}  // namespace accounts

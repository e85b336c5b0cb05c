#include "accounts/device_registration.h"

namespace accounts {

template <>
struct DevicePlatform<IAndroidAuthenticationContext> {
  static engine::Task<RegistrationResponse> Register(IMobileUserRegistrationService& service,
                                                     OptionalText clientType,
                                                     const IAndroidAuthenticationContext& context,
                                                     OptionalText installationToken,
                                                     engine::CancellationToken token) {
    return service.RegistrationAndroidAsync(clientType, context.Guid, context.AndroidId,
                                            context.SerialNumber, context.IdForAdvertiser,
                                            installationToken, token);
  }
  static engine::Task<> Delete(IMobileUserRegistrationService& service, OptionalText clientType,
                               const IAndroidAuthenticationContext& context,
                               engine::CancellationToken token) {
    return service.DeleteAndroidCredentialAsync(clientType, context.Guid, context.AndroidId,
                                                context.IdForAdvertiser, token);
  }
};

template <>
struct DevicePlatform<IIosAuthenticationContext> {
  static engine::Task<RegistrationResponse> Register(IMobileUserRegistrationService& service,
                                                     OptionalText clientType,
                                                     const IIosAuthenticationContext& context,
                                                     OptionalText installationToken,
                                                     engine::CancellationToken token) {
    return service.RegistrationAppleAsync(clientType, context.Guid, context.IdForVendor,
                                          context.IdForAdvertiser, installationToken, token);
  }
  static engine::Task<> Delete(IMobileUserRegistrationService& service, OptionalText clientType,
                               const IIosAuthenticationContext& context,
                               engine::CancellationToken token) {
    return service.DeleteAppleCredentialAsync(clientType, context.Guid, context.IdForVendor,
                                              context.IdForAdvertiser, token);
  }
};

template <>
struct DevicePlatform<IWindowsAuthenticationContext> {
  static engine::Task<RegistrationResponse> Register(IMobileUserRegistrationService& service,
                                                     OptionalText clientType,
                                                     const IWindowsAuthenticationContext& context,
                                                     OptionalText installationToken,
                                                     engine::CancellationToken token) {
    return service.RegistrationWindowsAsync(clientType, context.Guid, context.IdForAdvertiser,
                                            installationToken, token);
  }
  static engine::Task<> Delete(IMobileUserRegistrationService& service, OptionalText clientType,
                               const IWindowsAuthenticationContext& context,
                               engine::CancellationToken token) {
    return service.DeleteWindowsCredentialAsync(clientType, context.Udid, context.Guid,
                                                context.IdForAdvertiser, token);
  }
};

namespace {
RegistrationResult Keep(IInstallationTokenProvider& tokens, const RegistrationResponse& response) {
  tokens.StoreInstallationToken(response.installationToken);
  return RegistrationResult{.LoginToken = response.loginToken.value_or(""),
                            .IsFirstRegistration = response.firstRegistration};
}

bool IsSet(const std::optional<std::string>& token) { return token && !token->empty(); }
}  // namespace

template <class Context>
engine::Task<RegistrationResult> UserRegistrationStrategy<Context>::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const std::shared_ptr<Context> context =
      co_await _contextProvider->GetAuthenticationContextAsync();
  const OptionalText installationToken = _installationTokenProvider->GetInstallationToken();
  const RegistrationResponse response = co_await DevicePlatform<Context>::Register(
      *_registrationService, authenticator->ClientType(), *context, installationToken, token);
  co_return Keep(*_installationTokenProvider, response);
}

template <class Context>
engine::Task<RegistrationResult>
InstallationTokenOrDeviceIdRegistrationStrategy<Context>::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  // Always first, though only a device registration needs it.
  const std::shared_ptr<Context> context =
      co_await _contextProvider->GetAuthenticationContextAsync();
  const OptionalText installationToken = _installationTokenProvider->GetInstallationToken();
  RegistrationResponse response;
  if (IsSet(installationToken)) {
    response = co_await _installationTokenUserRegistrationService->RefreshInstallationTokenAsync(
        *installationToken, token);
  } else {
    response = co_await DevicePlatform<Context>::Register(
        *_registrationService, authenticator->ClientType(), *context, std::nullopt, token);
  }
  co_return Keep(*_installationTokenProvider, response);
}

InstallationTokenRegistrationStrategy::InstallationTokenRegistrationStrategy(
    std::shared_ptr<IInstallationTokenUserRegistrationServiceApi>
        installationIdUserRegistrationService,
    std::shared_ptr<IInstallationTokenProvider> installationTokenProvider)
    : _installationIdUserRegistrationService(std::move(installationIdUserRegistrationService)),
      _installationTokenProvider(std::move(installationTokenProvider)) {}

engine::Task<RegistrationResult> InstallationTokenRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr, engine::CancellationToken token) {
  const OptionalText installationToken = _installationTokenProvider->GetInstallationToken();
  RegistrationResponse response;
  if (IsSet(installationToken)) {
    response = co_await _installationIdUserRegistrationService->RefreshInstallationTokenAsync(
        *installationToken, token);
  } else {
    response = co_await _installationIdUserRegistrationService->RegisterAsync(token);
  }
  co_return Keep(*_installationTokenProvider, response);
}

template <class Context>
engine::Task<> DeleteAccountStrategy<Context>::DeleteAsync(AuthenticatorPtr authenticator,
                                                           engine::CancellationToken token) {
  const std::shared_ptr<Context> context =
      co_await _contextProvider->GetAuthenticationContextAsync();
  co_await DevicePlatform<Context>::Delete(*_registrationService, authenticator->ClientType(),
                                           *context, token);
}

template class UserRegistrationStrategy<IAndroidAuthenticationContext>;
template class UserRegistrationStrategy<IIosAuthenticationContext>;
template class UserRegistrationStrategy<IWindowsAuthenticationContext>;
template class InstallationTokenOrDeviceIdRegistrationStrategy<IAndroidAuthenticationContext>;
template class InstallationTokenOrDeviceIdRegistrationStrategy<IIosAuthenticationContext>;
template class InstallationTokenOrDeviceIdRegistrationStrategy<IWindowsAuthenticationContext>;
template class DeleteAccountStrategy<IAndroidAuthenticationContext>;
template class DeleteAccountStrategy<IIosAuthenticationContext>;
template class DeleteAccountStrategy<IWindowsAuthenticationContext>;

}  // namespace accounts

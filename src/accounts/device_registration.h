#pragma once

#include <memory>

#include "accounts/authentication_context.h"
#include "accounts/login_contracts.h"
#include "accounts/registration_service.h"
#include "engine/owner.h"

namespace accounts {

/// Per platform: how a device registers and deletes itself, from its context.
template <class Context>
struct DevicePlatform;

/// Registers the device by its context, sending the stored installation token along; keeps the
/// token of the answer (an answer without one clears it).
template <class Context>
class UserRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  UserRegistrationStrategy(std::shared_ptr<IMobileUserRegistrationService> registrationService,
                           std::shared_ptr<IAuthenticationContextProvider<Context>> contextProvider,
                           std::shared_ptr<IInstallationTokenProvider> installationTokenProvider)
      : _registrationService(std::move(registrationService)),
        _contextProvider(std::move(contextProvider)),
        _installationTokenProvider(std::move(installationTokenProvider)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IMobileUserRegistrationService> _registrationService;
  std::shared_ptr<IAuthenticationContextProvider<Context>> _contextProvider;
  std::shared_ptr<IInstallationTokenProvider> _installationTokenProvider;
};

/// Refreshes the stored installation token when there is one, else registers the device.
template <class Context>
class InstallationTokenOrDeviceIdRegistrationStrategy final : public IRegistrationStrategy,
                                                              public engine::Owner {
 public:
  InstallationTokenOrDeviceIdRegistrationStrategy(
      std::shared_ptr<IMobileUserRegistrationService> registrationService,
      std::shared_ptr<IInstallationTokenUserRegistrationServiceApi>
          installationTokenUserRegistrationService,
      std::shared_ptr<IAuthenticationContextProvider<Context>> contextProvider,
      std::shared_ptr<IInstallationTokenProvider> installationTokenProvider)
      : _registrationService(std::move(registrationService)),
        _installationTokenUserRegistrationService(
            std::move(installationTokenUserRegistrationService)),
        _contextProvider(std::move(contextProvider)),
        _installationTokenProvider(std::move(installationTokenProvider)) {}
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IMobileUserRegistrationService> _registrationService;
  std::shared_ptr<IInstallationTokenUserRegistrationServiceApi>
      _installationTokenUserRegistrationService;
  std::shared_ptr<IAuthenticationContextProvider<Context>> _contextProvider;
  std::shared_ptr<IInstallationTokenProvider> _installationTokenProvider;
};

/// Refreshes the stored installation token, or registers a bare installation; no device data.
class InstallationTokenRegistrationStrategy final : public IRegistrationStrategy,
                                                    public engine::Owner {
 public:
  InstallationTokenRegistrationStrategy(
      std::shared_ptr<IInstallationTokenUserRegistrationServiceApi>
          installationIdUserRegistrationService,
      std::shared_ptr<IInstallationTokenProvider> installationTokenProvider);
  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override;

 private:
  std::shared_ptr<IInstallationTokenUserRegistrationServiceApi>
      _installationIdUserRegistrationService;
  std::shared_ptr<IInstallationTokenProvider> _installationTokenProvider;
};

/// Deletes the device credential on the server; the token and GUID stay.
template <class Context>
class DeleteAccountStrategy final : public IDeleteAccountStrategy, public engine::Owner {
 public:
  DeleteAccountStrategy(std::shared_ptr<IMobileUserRegistrationService> registrationService,
                        std::shared_ptr<IAuthenticationContextProvider<Context>> contextProvider)
      : _registrationService(std::move(registrationService)),
        _contextProvider(std::move(contextProvider)) {}
  engine::Task<> DeleteAsync(AuthenticatorPtr authenticator,
                             engine::CancellationToken token) override;

 private:
  std::shared_ptr<IMobileUserRegistrationService> _registrationService;
  std::shared_ptr<IAuthenticationContextProvider<Context>> _contextProvider;
};

using AndroidUserRegistrationStrategy = UserRegistrationStrategy<IAndroidAuthenticationContext>;
using IosUserRegistrationStrategy = UserRegistrationStrategy<IIosAuthenticationContext>;
using WindowsUserRegistrationStrategy = UserRegistrationStrategy<IWindowsAuthenticationContext>;
using AndroidInstallationTokenOrDeviceIdRegistrationStrategy =
    InstallationTokenOrDeviceIdRegistrationStrategy<IAndroidAuthenticationContext>;
using IosInstallationTokenOrDeviceIdRegistrationStrategy =
    InstallationTokenOrDeviceIdRegistrationStrategy<IIosAuthenticationContext>;
using WindowsInstallationTokenOrDeviceIdRegistrationStrategy =
    InstallationTokenOrDeviceIdRegistrationStrategy<IWindowsAuthenticationContext>;
using AndroidDeleteAccountStrategy = DeleteAccountStrategy<IAndroidAuthenticationContext>;
using IosDeleteAccountStrategy = DeleteAccountStrategy<IIosAuthenticationContext>;
using WindowsDeleteAccountStrategy = DeleteAccountStrategy<IWindowsAuthenticationContext>;

}  // namespace accounts

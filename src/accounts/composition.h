#pragma once

#include <memory>
#include <string>

#include "accounts/installation_tracking.h"
#include "accounts/login_contracts.h"
#include "accounts/settings.h"
#include "net/api/dto_formatter.h"
#include "net/http/http_service.h"
#include "net/support/container_builder.h"

namespace accounts {

/// The client platforms the library knows. The game composes it for Android.
enum class Platform { Ios = 0, Android = 1, Uwp = 2 };
const char* PlatformName(Platform platform);

struct LoginSettings {
  std::string BaseUrl;
};
/// The folder in which the library keeps its files.
struct InternalSettings {
  std::string PersistentDataPath;
};

/// Makes a builder that holds every binding of the account library; the caller adds its own
/// credential modules, overrides and HTTP decorators, then builds.
class UserServiceContainerBuilderFactory {
 public:
  virtual ~UserServiceContainerBuilderFactory() = default;
  virtual Platform GetPlatform() const = 0;
  std::unique_ptr<net::ContainerBuilder> CreateContainerBuilder(
      std::string baseUrl, std::shared_ptr<const IClientInfo> clientInfo,
      net::HttpServicePtr httpService, std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
      std::shared_ptr<IInstallationTrackingObserver> installationTrackingObserver);

 protected:
  UserServiceContainerBuilderFactory() = default;
  virtual void RegisterPlatformModules(net::ContainerBuilder& builder) = 0;
};

/// Composes over the engine: its storage folder, secure store and device information.
class EngineUserServiceContainerBuilderFactory final : public UserServiceContainerBuilderFactory {
 public:
  explicit EngineUserServiceContainerBuilderFactory(Platform platform) : _platform(platform) {}
  Platform GetPlatform() const override { return _platform; }

 protected:
  void RegisterPlatformModules(net::ContainerBuilder& builder) override;

 private:
  Platform _platform;
};

/// The settings, the token store and facade, the flows, the service clients and the device-side
/// providers; then the device and installation credential modules.
class CommonModule final : public net::IModule {
 public:
  CommonModule(std::string baseUrl, Platform platform,
               std::shared_ptr<const IClientInfo> clientInfo, net::HttpServicePtr httpService,
               std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
               std::shared_ptr<IInstallationTrackingObserver> installationTrackingObserver);
  void Load(net::ContainerBuilder& builder) override;

 private:
  std::string _baseUrl;
  Platform _platform;
  std::shared_ptr<const IClientInfo> _clientInfo;
  net::HttpServicePtr _httpService;
  std::shared_ptr<const net::IDtoFormatter> _dtoFormatter;
  std::shared_ptr<IInstallationTrackingObserver> _installationTrackingObserver;
};

/// The platform's storage folder (made private to the player), secure store and device facts.
/// Only Android and Uwp can be composed.
class EngineModule final : public net::IModule {
 public:
  explicit EngineModule(Platform platform) : _platform(platform) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  Platform _platform;
};

/// Device registration by the device's identifiers (StandaloneUserAuthenticator).
class StandaloneRegistrationModule final : public net::IModule {
 public:
  explicit StandaloneRegistrationModule(Platform platform) : _platform(platform) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  Platform _platform;
};

class InstallationTokenOrDeviceIdRegistrationModule final : public net::IModule {
 public:
  explicit InstallationTokenOrDeviceIdRegistrationModule(Platform platform) : _platform(platform) {}
  void Load(net::ContainerBuilder& builder) override;

 private:
  Platform _platform;
};

class InstallationTokenRegistrationModule final : public net::IModule {
 public:
  void Load(net::ContainerBuilder& builder) override;
};

/// Makes `path` (and its parents) and gives it mode 0700: the library's files hold tokens.
void MakePrivateFolder(const std::string& path);

}  // namespace accounts

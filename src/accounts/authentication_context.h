#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/settings.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/support/logging.h"
#include "net/support/storage.h"

namespace accounts {

/// The device as registrations, deletions and tracking describe it. Any field may be absent.
struct IAuthenticationContext {
  virtual ~IAuthenticationContext() = default;
  std::optional<std::string> IdForAdvertiser;
  /// The device GUID of this installation.
  std::optional<std::string> Guid;
  std::optional<std::string> DeviceManufacturerName;
  std::optional<std::string> DeviceModelName;
  std::optional<std::string> DeviceName;
  std::optional<std::string> OsName;
  std::optional<std::string> OsVersion;
  std::optional<std::string> Carrier;
  std::optional<std::string> OpenUdid;
  /// On a local-area network; the providers always set it.
  std::optional<bool> Wifi;
};

struct IAndroidAuthenticationContext : IAuthenticationContext {
  std::optional<std::string> AndroidId;
  std::optional<std::string> Imei;
  std::optional<std::string> SerialNumber;
};
struct IIosAuthenticationContext : IAuthenticationContext {
  std::optional<std::string> IdForVendor;
};
struct IWindowsAuthenticationContext : IAuthenticationContext {
  std::optional<std::string> Udid;
};
using AndroidAuthenticationContext = IAndroidAuthenticationContext;
using IosAuthenticationContext = IIosAuthenticationContext;
using WindowsAuthenticationContext = IWindowsAuthenticationContext;

/// What the device says about itself; each read may fail.
class IDeviceInfoProvider {
 public:
  virtual ~IDeviceInfoProvider() = default;
  virtual std::optional<std::string> GetManufacturer() = 0;
  virtual std::optional<std::string> GetModel() = 0;
  virtual std::optional<std::string> GetName() = 0;
  virtual std::optional<std::string> GetOsName() = 0;
  virtual std::optional<std::string> GetOsVersion() = 0;
  virtual std::optional<std::string> GetCarrier() = 0;
  virtual std::optional<std::string> GetOpenUdid() = 0;
  virtual bool IsWifiNetwork() = 0;
};
class IAndroidDeviceInfoProvider : public IDeviceInfoProvider {
 public:
  virtual std::optional<std::string> GetAndroidId() = 0;
  virtual std::optional<std::string> GetImei() = 0;
  virtual std::optional<std::string> GetSerialNumber() = 0;
};
class IIosDeviceInfoProvider : public IDeviceInfoProvider {
 public:
  virtual std::optional<std::string> GetVendorIdentifier() = 0;
};
class IWindowsDeviceInfoProvider : public IDeviceInfoProvider {
 public:
  virtual std::optional<std::string> GetUdid() = 0;
};

class IAdvertisingIdProvider {
 public:
  virtual ~IAdvertisingIdProvider() = default;
  /// May fail at once or through the task.
  virtual engine::Task<std::string> GetAdvertisingIdAsync() = 0;
};

/// The GUID of this installation, made on first need and kept for good.
class IDeviceGuidProvider {
 public:
  virtual ~IDeviceGuidProvider() = default;
  virtual std::string GetDeviceGuid() = 0;
};

class DeviceGuidProvider final : public IDeviceGuidProvider {
 public:
  DeviceGuidProvider(std::shared_ptr<net::IPersistentStorage> persistentStorage,
                     std::shared_ptr<const UserServiceConfig> userServiceConfig,
                     std::shared_ptr<net::ILogger> logger);
  /// Reads the stored GUID on every call; storage failures never fail it.
  std::string GetDeviceGuid() override;

 private:
  std::shared_ptr<net::IPersistentStorage> _persistentStorage;
  std::shared_ptr<const UserServiceConfig> _userServiceConfig;
  std::shared_ptr<net::ILogger> _logger;
};

/// The stored record of the GUID: {"Value": ...}.
struct DeviceGuid {
  std::string Value;
};

/// A random RFC 4122 version-4 UUID, 36 lower-case characters.
std::string NewGuid();

/// The installation token that registrations issue, kept in the secure store. Never logged.
class IInstallationTokenProvider {
 public:
  virtual ~IInstallationTokenProvider() = default;
  virtual std::optional<std::string> GetInstallationToken() = 0;
  virtual void StoreInstallationToken(std::optional<std::string> token) = 0;
  virtual void RemoveInstallationToken() = 0;
};

class InstallationTokenProvider final : public IInstallationTokenProvider {
 public:
  static constexpr const char* InstallationTokenStorageKey = "UserService.InstallationToken";
  InstallationTokenProvider(std::shared_ptr<net::ISecureStorage> secureStorage,
                            std::shared_ptr<net::ILogger> logger);
  std::optional<std::string> GetInstallationToken() override;
  /// An absent token clears the stored one.
  void StoreInstallationToken(std::optional<std::string> token) override;
  void RemoveInstallationToken() override;

 private:
  std::shared_ptr<net::ISecureStorage> _secureStorage;
  std::shared_ptr<net::ILogger> _logger;
  std::optional<std::string> _installationToken;
};

/// The platform's device description, built once and then answered from memory.
template <class Context>
class IAuthenticationContextProvider {
 public:
  virtual ~IAuthenticationContextProvider() = default;
  virtual engine::Task<std::shared_ptr<Context>> GetAuthenticationContextAsync() = 0;
};

/// Builds the context from the device; a failed read of a common field is a warning and an
/// absent field, a failed read of the platform's primary id fails the build.
template <class Info, class Context>
class AuthenticationContextProvider : public IAuthenticationContextProvider<Context>,
                                      public engine::Owner {
 public:
  AuthenticationContextProvider(std::shared_ptr<IDeviceGuidProvider> deviceGuidProvider,
                                std::shared_ptr<IAdvertisingIdProvider> advertisingIdProvider,
                                std::shared_ptr<Info> deviceInfoProvider,
                                std::shared_ptr<net::ILogger> logger)
      : _deviceGuidProvider(std::move(deviceGuidProvider)),
        _advertisingIdProvider(std::move(advertisingIdProvider)),
        _logger(std::move(logger)),
        _deviceInfoProvider(std::move(deviceInfoProvider)) {}

  engine::Task<std::shared_ptr<Context>> GetAuthenticationContextAsync() override;

 protected:
  /// A new context with only the platform's identifiers.
  virtual std::shared_ptr<Context> CreatePlatformAuthenticationContext() = 0;

  /// The read's value, or absent (and a warning) when it fails.
  template <class Read>
  auto GetSafe(Read read, const char* fieldName) -> decltype(read()) {
    try {
      return read();
    } catch (const std::exception& error) {
      _logger->Log(net::LogLevel::Warn,
                   std::string("Failed to get ") + fieldName + ". Reason: " + error.what());
      return {};
    }
  }

  std::shared_ptr<IDeviceGuidProvider> _deviceGuidProvider;
  std::shared_ptr<IAdvertisingIdProvider> _advertisingIdProvider;
  std::shared_ptr<net::ILogger> _logger;
  std::shared_ptr<Info> _deviceInfoProvider;
  std::shared_ptr<Context> _authenticationContext;

 private:
  engine::Task<std::shared_ptr<Context>> CreateAuthenticationContext();
  engine::Task<std::optional<std::string>> GetAdvertisingId();
};

class AndroidAuthenticationContextProvider final
    : public AuthenticationContextProvider<IAndroidDeviceInfoProvider,
                                           IAndroidAuthenticationContext> {
 public:
  using AuthenticationContextProvider::AuthenticationContextProvider;

 protected:
  std::shared_ptr<IAndroidAuthenticationContext> CreatePlatformAuthenticationContext() override;
};

class IosAuthenticationContextProvider final
    : public AuthenticationContextProvider<IIosDeviceInfoProvider, IIosAuthenticationContext> {
 public:
  using AuthenticationContextProvider::AuthenticationContextProvider;

 protected:
  std::shared_ptr<IIosAuthenticationContext> CreatePlatformAuthenticationContext() override;
};

class WindowsAuthenticationContextProvider final
    : public AuthenticationContextProvider<IWindowsDeviceInfoProvider,
                                           IWindowsAuthenticationContext> {
 public:
  using AuthenticationContextProvider::AuthenticationContextProvider;

 protected:
  std::shared_ptr<IWindowsAuthenticationContext> CreatePlatformAuthenticationContext() override;
};

/// Builds the context on the engine's main thread and keeps it. The account library's tasks all
/// resume on the main loop already, so the build runs where it is asked for.
template <class Context>
class AuthenticationContextProviderUIThreadDecorator final
    : public IAuthenticationContextProvider<Context>,
      public engine::Owner {
 public:
  explicit AuthenticationContextProviderUIThreadDecorator(
      std::shared_ptr<IAuthenticationContextProvider<Context>> authenticationContextProvider)
      : _authenticationContextProvider(std::move(authenticationContextProvider)) {}

  engine::Task<std::shared_ptr<Context>> GetAuthenticationContextAsync() override {
    if (!_context)
      _context = co_await _authenticationContextProvider->GetAuthenticationContextAsync();
    co_return _context;
  }

 private:
  std::shared_ptr<IAuthenticationContextProvider<Context>> _authenticationContextProvider;
  std::shared_ptr<Context> _context;
};

// --- what the context is read from ---------------------------------------------------------

/// Reads Android's settings and build properties through the bridge to Android objects.
class AndroidDeviceInfoProvider final : public IAndroidDeviceInfoProvider {
 public:
  std::optional<std::string> GetManufacturer() override;
  /// The model without a leading manufacturer name and its separator.
  std::optional<std::string> GetModel() override;
  std::optional<std::string> GetName() override;
  std::optional<std::string> GetOsName() override { return "Android"; }
  std::optional<std::string> GetOsVersion() override;
  std::optional<std::string> GetCarrier() override;
  std::optional<std::string> GetOpenUdid() override { return std::nullopt; }
  bool IsWifiNetwork() override;
  std::optional<std::string> GetAndroidId() override;
  std::optional<std::string> GetImei() override;
  std::optional<std::string> GetSerialNumber() override;
};

/// Reads the engine's device information.
class WindowsDeviceInfoProvider final : public IWindowsDeviceInfoProvider {
 public:
  std::optional<std::string> GetManufacturer() override { return std::nullopt; }
  std::optional<std::string> GetModel() override;
  std::optional<std::string> GetName() override;
  std::optional<std::string> GetOsName() override { return "Windows"; }
  std::optional<std::string> GetOsVersion() override;
  std::optional<std::string> GetCarrier() override { return std::nullopt; }
  std::optional<std::string> GetOpenUdid() override { return std::nullopt; }
  bool IsWifiNetwork() override;
  std::optional<std::string> GetUdid() override;
};

/// Drops `manufacturer` and the one separator after it from the front of `model`, ignoring
/// case; a model that is only the manufacturer's name is refused (std::out_of_range).
std::string ShortenModel(const std::string& model, const std::string& manufacturer);

/// The engine's advertising-identifier request as a task.
class EngineAdvertisingIdProvider final : public IAdvertisingIdProvider {
 public:
  /// NotSupportedError at once where the platform offers none.
  engine::Task<std::string> GetAdvertisingIdAsync() override;
};

}  // namespace accounts

template <>
struct net::HoldsCredentials<accounts::DeviceGuid> {
  static constexpr bool value = true;
};

#include "accounts/authentication_context.h"

#include <openssl/rand.h>
#include <boost/describe.hpp>

#include <cctype>
#include <stdexcept>

#include "accounts/login_contracts.h"
#include "engine/main_thread_dispatcher.h"
#include "net/http/http_errors.h"
#include "net/support/storage_io.h"
#include "platform/device_facts.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(DeviceGuid, (), (Value))

// --- building the context ---------------------------------------------------------------------

template <class Info, class Context>
engine::Task<std::shared_ptr<Context>>
AuthenticationContextProvider<Info, Context>::GetAuthenticationContextAsync() {
  if (!_authenticationContext) _authenticationContext = co_await CreateAuthenticationContext();
  co_return _authenticationContext;
}

template <class Info, class Context>
engine::Task<std::optional<std::string>>
AuthenticationContextProvider<Info, Context>::GetAdvertisingId() {
  std::string failure;
  try {
    co_return co_await _advertisingIdProvider->GetAdvertisingIdAsync();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  _logger->Log(net::LogLevel::Warn, "Failed to get advertisingId. Reason: " + failure);
  co_return std::nullopt;
}

template <class Info, class Context>
engine::Task<std::shared_ptr<Context>>
AuthenticationContextProvider<Info, Context>::CreateAuthenticationContext() {
  std::shared_ptr<Context> context = CreatePlatformAuthenticationContext();
  context->IdForAdvertiser = co_await GetAdvertisingId();
  Info& info = *_deviceInfoProvider;
  context->Carrier = GetSafe([&] { return info.GetCarrier(); }, "carrier");
  context->DeviceManufacturerName =
      GetSafe([&] { return info.GetManufacturer(); }, "deviceManufacturerName");
  context->DeviceModelName = GetSafe([&] { return info.GetModel(); }, "deviceModelName");
  context->DeviceName = GetSafe([&] { return info.GetName(); }, "deviceName");
  context->OsName = GetSafe([&] { return info.GetOsName(); }, "osName");
  context->OsVersion = GetSafe([&] { return info.GetOsVersion(); }, "osVersion");
  context->OpenUdid = GetSafe([&] { return info.GetOpenUdid(); }, "openUdid");
  context->Wifi = GetSafe([&] { return info.IsWifiNetwork(); }, "wifi");
  context->Guid = _deviceGuidProvider->GetDeviceGuid();
  co_return context;
}

template class AuthenticationContextProvider<IAndroidDeviceInfoProvider,
                                             IAndroidAuthenticationContext>;
template class AuthenticationContextProvider<IIosDeviceInfoProvider, IIosAuthenticationContext>;
template class AuthenticationContextProvider<IWindowsDeviceInfoProvider,
                                             IWindowsAuthenticationContext>;

std::shared_ptr<IAndroidAuthenticationContext>
AndroidAuthenticationContextProvider::CreatePlatformAuthenticationContext() {
  auto context = std::make_shared<IAndroidAuthenticationContext>();
  context->Imei = GetSafe([this] { return _deviceInfoProvider->GetImei(); }, "imei");
  context->SerialNumber =
      GetSafe([this] { return _deviceInfoProvider->GetSerialNumber(); }, "serialNumber");
  context->AndroidId = _deviceInfoProvider->GetAndroidId();
  return context;
}

std::shared_ptr<IIosAuthenticationContext>
IosAuthenticationContextProvider::CreatePlatformAuthenticationContext() {
  auto context = std::make_shared<IIosAuthenticationContext>();
  context->IdForVendor = _deviceInfoProvider->GetVendorIdentifier();
  return context;
}

std::shared_ptr<IWindowsAuthenticationContext>
WindowsAuthenticationContextProvider::CreatePlatformAuthenticationContext() {
  auto context = std::make_shared<IWindowsAuthenticationContext>();
  context->Udid = _deviceInfoProvider->GetUdid();
  return context;
}

// --- device GUID ------------------------------------------------------------------------------

std::string NewGuid() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes");
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

DeviceGuidProvider::DeviceGuidProvider(std::shared_ptr<net::IPersistentStorage> persistentStorage,
                                       std::shared_ptr<const UserServiceConfig> userServiceConfig,
                                       std::shared_ptr<net::ILogger> logger)
    : _persistentStorage(std::move(persistentStorage)),
      _userServiceConfig(std::move(userServiceConfig)),
      _logger(std::move(logger)) {}

std::string DeviceGuidProvider::GetDeviceGuid() {
  const std::string& key = _userServiceConfig->DeviceGuidPersistentStorageKey;
  std::optional<DeviceGuid> stored;
  try {
    _persistentStorage->RestoreData(key, stored);
  } catch (const std::exception& error) {
    _logger->Log(net::LogLevel::Warn,
                 "IPersistentStorage.RestoreData() failed trying to restore data from file '" +
                     key + "'. Error: " + error.what());
    stored.reset();
  }
  if (stored) return stored->Value;
  DeviceGuid guid{NewGuid()};
  // The GUID is the guest's credential: its value is never logged.
  _logger->Log(net::LogLevel::Trace, "New device guid generated");
  try {
    _persistentStorage->StoreData(key, guid);
  } catch (const std::exception& error) {
    _logger->Log(net::LogLevel::Warn,
                 "IPersistentStorage.StoreData() failed trying to store data to file '" + key +
                     "'. Error: " + error.what());
  }
  return guid.Value;
}

// --- installation token -----------------------------------------------------------------------

InstallationTokenProvider::InstallationTokenProvider(
    std::shared_ptr<net::ISecureStorage> secureStorage, std::shared_ptr<net::ILogger> logger)
    : _secureStorage(std::move(secureStorage)), _logger(std::move(logger)) {}

std::optional<std::string> InstallationTokenProvider::GetInstallationToken() {
  if (_installationToken && !_installationToken->empty()) return _installationToken;
  try {
    std::optional<std::string> stored = _secureStorage->Get(InstallationTokenStorageKey);
    if (stored && stored->empty()) stored.reset();
    _installationToken = std::move(stored);
  } catch (const std::exception& error) {
    _logger->Log(
        net::LogLevel::Warn,
        std::string("Failed to get InstallationToken from SecureStorage. Error: ") + error.what());
  }
  return _installationToken;
}

void InstallationTokenProvider::StoreInstallationToken(std::optional<std::string> token) {
  try {
    _secureStorage->Set(InstallationTokenStorageKey, token);
    _installationToken = std::move(token);
  } catch (const std::exception& error) {
    _logger->Log(
        net::LogLevel::Warn,
        std::string("Failed to set InstallationToken to SecureStorage. Error: ") + error.what());
  }
}

void InstallationTokenProvider::RemoveInstallationToken() {
  try {
    _secureStorage->Remove(InstallationTokenStorageKey);
    _installationToken.reset();
    _logger->Log(net::LogLevel::Warn, "InstallationToken has been cleared.");
  } catch (const std::exception& error) {
    _logger->Log(net::LogLevel::Warn,
                 std::string("Failed to remove InstallationToken from SecureStorage. Error: ") +
                     error.what());
  }
}

// --- device information -----------------------------------------------------------------------

namespace {
constexpr const char* kBuild = "android/os/Build";
constexpr const char* kBuildVersion = "android/os/Build$VERSION";
constexpr int kSdkWithNewIdentifiers = 26;
using platform::AndroidBridge;
}  // namespace

std::string ShortenModel(const std::string& model, const std::string& manufacturer) {
  if (model.size() < manufacturer.size()) return model;
  for (std::size_t i = 0; i < manufacturer.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(model[i])) !=
        std::tolower(static_cast<unsigned char>(manufacturer[i]))) {
      return model;
    }
  }
  // The manufacturer's name and one separator go; nothing after them is no model.
  return model.substr(manufacturer.size() + 1);
}

std::optional<std::string> AndroidDeviceInfoProvider::GetManufacturer() {
  return AndroidBridge::GetStaticString(kBuild, "MANUFACTURER");
}

std::optional<std::string> AndroidDeviceInfoProvider::GetModel() {
  const std::string model = AndroidBridge::GetStaticString(kBuild, "MODEL");
  return ShortenModel(model, AndroidBridge::GetStaticString(kBuild, "MANUFACTURER"));
}

std::optional<std::string> AndroidDeviceInfoProvider::GetName() {
  std::string name = AndroidBridge::CallStaticString("android/provider/Settings$System",
                                                     "getString", {"bluetooth_name"});
  if (!name.empty()) return name;
  name = AndroidBridge::CallStaticString("android/provider/Settings$Secure", "getString",
                                         {"bluetooth_name"});
  if (!name.empty()) return name;
  return AndroidBridge::CallStaticString("android/provider/Settings$Secure", "getString",
                                         {"device_name"});
}

std::optional<std::string> AndroidDeviceInfoProvider::GetOsVersion() {
  return AndroidBridge::GetStaticString(kBuildVersion, "RELEASE");
}

std::optional<std::string> AndroidDeviceInfoProvider::GetCarrier() {
  return AndroidBridge::CallTelephony("getNetworkOperatorName");
}

bool AndroidDeviceInfoProvider::IsWifiNetwork() {
  return platform::CurrentReachability() == platform::NetworkReachability::ViaLocalAreaNetwork;
}

std::optional<std::string> AndroidDeviceInfoProvider::GetAndroidId() {
  return AndroidBridge::CallStaticString("android.provider.Settings$Secure", "getString",
                                         {"android_id"});
}

std::optional<std::string> AndroidDeviceInfoProvider::GetImei() {
  if (AndroidBridge::GetStaticInt(kBuildVersion, "SDK_INT") < kSdkWithNewIdentifiers) {
    return AndroidBridge::CallTelephony("getDeviceId");
  }
  return AndroidBridge::CallTelephony("getImei");
}

std::optional<std::string> AndroidDeviceInfoProvider::GetSerialNumber() {
  if (AndroidBridge::GetStaticInt(kBuildVersion, "SDK_INT") < kSdkWithNewIdentifiers) {
    return AndroidBridge::GetStaticString(kBuild, "SERIAL");
  }
  return AndroidBridge::CallStaticString(kBuild, "getSerial");
}

std::optional<std::string> WindowsDeviceInfoProvider::GetModel() {
  return AndroidBridge::Facts().Model;
}
std::optional<std::string> WindowsDeviceInfoProvider::GetName() {
  return AndroidBridge::Facts().DeviceName;
}
std::optional<std::string> WindowsDeviceInfoProvider::GetOsVersion() {
  return AndroidBridge::Facts().OperatingSystem;
}
bool WindowsDeviceInfoProvider::IsWifiNetwork() {
  return platform::CurrentReachability() == platform::NetworkReachability::ViaLocalAreaNetwork;
}
// The machine's own id stands for the engine's unique device identifier.
std::optional<std::string> WindowsDeviceInfoProvider::GetUdid() {
  return AndroidBridge::Facts().AndroidId;
}

engine::Task<std::string> EngineAdvertisingIdProvider::GetAdvertisingIdAsync() {
  engine::TaskSource<std::string> source;
  const bool supported = platform::RequestAdvertisingIdentifierAsync(
      [source](std::string identifier, bool trackingEnabled, std::string error) mutable {
        if (!error.empty()) {
          source.SetException(std::make_exception_ptr(net::InvalidOperationError(error)));
        } else if (!trackingEnabled) {
          source.SetException(std::make_exception_ptr(
              net::InvalidOperationError("User has disabled advertising tracking")));
        } else {
          source.SetResult(std::move(identifier));
        }
      });
  if (!supported) throw NotSupportedError("Advertising is not supported on current platform");
  return source.GetTask();
}

}  // namespace accounts

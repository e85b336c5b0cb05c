#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/authentication_context.h"

namespace accounts {

/// Name-based UUIDs (RFC 4122, section 4.3) and their no-dash text.
class GuidUtils {
 public:
  using Guid = std::array<std::uint8_t, 16>;
  static const Guid DnsNamespace;
  static const Guid UrlNamespace;
  static const Guid IsoOidNamespace;

  /// Version 5 (SHA-1) of the name's UTF-8 bytes.
  static Guid Create(const Guid& namespaceId, const std::string& name);
  /// Version 3 (MD5) or 5 (SHA-1); another version is an argument error.
  static Guid Create(const Guid& namespaceId, const std::string& name, int version);
  /// 36 lower-case digits in groups of 8, 4, 4, 4 and 12 joined by "-".
  static std::string ToString(const Guid& guid);
  static std::string ToLowerNoDashString(const Guid& guid);
  /// Only a text that parses as a GUID and equals its own 32-digit lower-case form.
  static std::optional<Guid> TryFromLowerNoDashString(const std::optional<std::string>& text);
  /// As the try, but a refused text is a format error.
  static Guid FromLowerNoDashString(const std::optional<std::string>& text);
};

/// A developer's override of the player's client id, kept in the stored preferences.
class IClientIdProvider {
 public:
  virtual ~IClientIdProvider() = default;
  virtual std::optional<std::string> GetClientId() const = 0;
  /// Null or empty clears the override.
  virtual void SetClientId(std::optional<std::string> clientId) = 0;
};

class ClientIdProvider : public IClientIdProvider {
 public:
  static constexpr const char* SaveKeyUserKIVId = "Setup_UserKIVId";
  /// Reads the stored override; a stored empty one is deleted.
  ClientIdProvider();
  std::optional<std::string> GetClientId() const override { return _clientId; }
  void SetClientId(std::optional<std::string> clientId) override;

 private:
  std::optional<std::string> _clientId;
};

// Wrappers that let a configured client id stand for the device's identifiers. While no
// override is set each forwards everything unchanged; a null argument is refused.

class ClientIdAsDeviceGuidProvider : public IDeviceGuidProvider {
 public:
  ClientIdAsDeviceGuidProvider(std::shared_ptr<IDeviceGuidProvider> decorated,
                               std::shared_ptr<const IClientIdProvider> clientIdProvider);
  std::string GetDeviceGuid() override;

 private:
  std::shared_ptr<IDeviceGuidProvider> _decorated;
  std::shared_ptr<const IClientIdProvider> _clientIdProvider;
};

/// Forwards every device fact of an inner provider.
template <class Contract>
class ForwardingDeviceInfo : public Contract {
 public:
  ForwardingDeviceInfo(std::shared_ptr<Contract> decorated,
                       std::shared_ptr<const IClientIdProvider> clientIdProvider);
  std::optional<std::string> GetManufacturer() override { return _decorated->GetManufacturer(); }
  std::optional<std::string> GetModel() override { return _decorated->GetModel(); }
  std::optional<std::string> GetName() override { return _decorated->GetName(); }
  std::optional<std::string> GetOsName() override { return _decorated->GetOsName(); }
  std::optional<std::string> GetOsVersion() override { return _decorated->GetOsVersion(); }
  std::optional<std::string> GetCarrier() override { return _decorated->GetCarrier(); }
  std::optional<std::string> GetOpenUdid() override { return _decorated->GetOpenUdid(); }
  bool IsWifiNetwork() override { return _decorated->IsWifiNetwork(); }

 protected:
  std::optional<std::string> Override() const { return _clientIdProvider->GetClientId(); }
  std::shared_ptr<Contract> _decorated;
  std::shared_ptr<const IClientIdProvider> _clientIdProvider;
};

class ClientIdAndroidDeviceInfoProvider : public ForwardingDeviceInfo<IAndroidDeviceInfoProvider> {
 public:
  using ForwardingDeviceInfo::ForwardingDeviceInfo;
  std::optional<std::string> GetAndroidId() override;
  std::optional<std::string> GetImei() override { return _decorated->GetImei(); }
  std::optional<std::string> GetSerialNumber() override { return _decorated->GetSerialNumber(); }
  /// Empty while the override is set.
  std::optional<std::string> GetOpenUdid() override;
};

class ClientIdIosDeviceInfoProvider : public ForwardingDeviceInfo<IIosDeviceInfoProvider> {
 public:
  using ForwardingDeviceInfo::ForwardingDeviceInfo;
  std::optional<std::string> GetVendorIdentifier() override;
};

class ClientIdAsWindowsDeviceInfoProvider
    : public ForwardingDeviceInfo<IWindowsDeviceInfoProvider> {
 public:
  using ForwardingDeviceInfo::ForwardingDeviceInfo;
  std::optional<std::string> GetUdid() override;
};

class AdvertisingIdProviderClientIdOverride : public engine::Owner, public IAdvertisingIdProvider {
 public:
  AdvertisingIdProviderClientIdOverride(std::shared_ptr<IAdvertisingIdProvider> decorated,
                                        std::shared_ptr<const IClientIdProvider> clientIdProvider);
  engine::Task<std::string> GetAdvertisingIdAsync() override;

 private:
  std::shared_ptr<IAdvertisingIdProvider> _decorated;
  std::shared_ptr<const IClientIdProvider> _clientIdProvider;
};

}  // namespace accounts

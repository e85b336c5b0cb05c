#include "accounts/game/client_id.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/preferences.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

using Guid = GuidUtils::Guid;

template <class T>
std::shared_ptr<T> Required(std::shared_ptr<T> value, const char* name) {
  if (!value) throw net::NullArgumentError(name);
  return value;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(const Guid& guid) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : guid) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace

const Guid GuidUtils::DnsNamespace = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                      0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
const Guid GuidUtils::UrlNamespace = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                      0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
const Guid GuidUtils::IsoOidNamespace = {0x6b, 0xa7, 0xb8, 0x12, 0x9d, 0xad, 0x11, 0xd1,
                                         0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

Guid GuidUtils::Create(const Guid& namespaceId, const std::string& name) {
  return Create(namespaceId, name, 5);
}

Guid GuidUtils::Create(const Guid& namespaceId, const std::string& name, int version) {
  if (version != 3 && version != 5) {
    throw std::invalid_argument("version must be either 3 or 5.");
  }
  std::string bytes(namespaceId.begin(), namespaceId.end());
  bytes += name;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, version == 3 ? EVP_md5() : EVP_sha1(),
             nullptr);
  Guid guid{};
  std::copy(digest, digest + guid.size(), guid.begin());
  guid[6] = static_cast<std::uint8_t>((guid[6] & 0x0F) | (version << 4));
  guid[8] = static_cast<std::uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}

std::string GuidUtils::ToString(const Guid& guid) {
  const std::string hex = Hex(guid);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string GuidUtils::ToLowerNoDashString(const Guid& guid) { return Hex(guid); }

std::optional<Guid> GuidUtils::TryFromLowerNoDashString(const std::optional<std::string>& text) {
  if (!text || text->size() != 32) return std::nullopt;
  Guid guid{};
  for (std::size_t i = 0; i < guid.size(); ++i) {
    const int high = HexValue((*text)[2 * i]);
    const int low = HexValue((*text)[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    guid[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  // Upper-case digits parse, but only the canonical form is accepted.
  if (ToLowerNoDashString(guid) != *text) return std::nullopt;
  return guid;
}

Guid GuidUtils::FromLowerNoDashString(const std::optional<std::string>& text) {
  if (auto guid = TryFromLowerNoDashString(text)) return *guid;
  throw std::invalid_argument("The string '" + text.value_or("(null)") +
                              "' is not a no-dash lowercase GUID.");
}

// The chosen id lives under its bare key, outside the save-key prefix.
ClientIdProvider::ClientIdProvider() {
  engine::Preferences& prefs = engine::Preferences::Current();
  if (!prefs.HasKey(SaveKeyUserKIVId)) return;
  std::string stored = prefs.GetString(SaveKeyUserKIVId);
  if (stored.empty()) {
    prefs.DeleteKey(SaveKeyUserKIVId);
    return;
  }
  _clientId = std::move(stored);
}

void ClientIdProvider::SetClientId(std::optional<std::string> clientId) {
  engine::Preferences& prefs = engine::Preferences::Current();
  if (!clientId || clientId->empty()) {
    _clientId.reset();
    prefs.DeleteKey(SaveKeyUserKIVId);
    return;
  }
  _clientId = std::move(clientId);
  prefs.SetString(SaveKeyUserKIVId, *_clientId);
}

ClientIdAsDeviceGuidProvider::ClientIdAsDeviceGuidProvider(
    std::shared_ptr<IDeviceGuidProvider> decorated,
    std::shared_ptr<const IClientIdProvider> clientIdProvider)
    : _decorated(Required(std::move(decorated), "decorated")),
      _clientIdProvider(Required(std::move(clientIdProvider), "clientIdProvider")) {}

std::string ClientIdAsDeviceGuidProvider::GetDeviceGuid() {
  const std::optional<std::string> clientId = _clientIdProvider->GetClientId();
  if (!clientId) return _decorated->GetDeviceGuid();
  return GuidUtils::ToString(GuidUtils::Create(GuidUtils::UrlNamespace, *clientId));
}

template <class Contract>
ForwardingDeviceInfo<Contract>::ForwardingDeviceInfo(
    std::shared_ptr<Contract> decorated, std::shared_ptr<const IClientIdProvider> clientIdProvider)
    : _decorated(Required(std::move(decorated), "decorated")),
      _clientIdProvider(Required(std::move(clientIdProvider), "clientIdProvider")) {}

template class ForwardingDeviceInfo<IAndroidDeviceInfoProvider>;
template class ForwardingDeviceInfo<IIosDeviceInfoProvider>;
template class ForwardingDeviceInfo<IWindowsDeviceInfoProvider>;

std::optional<std::string> ClientIdAndroidDeviceInfoProvider::GetAndroidId() {
  if (auto clientId = Override()) return clientId;
  return _decorated->GetAndroidId();
}

std::optional<std::string> ClientIdAndroidDeviceInfoProvider::GetOpenUdid() {
  if (Override()) return std::string();
  return _decorated->GetOpenUdid();
}

std::optional<std::string> ClientIdIosDeviceInfoProvider::GetVendorIdentifier() {
  if (Override()) return std::string();
  return _decorated->GetVendorIdentifier();
}

std::optional<std::string> ClientIdAsWindowsDeviceInfoProvider::GetUdid() {
  if (auto clientId = Override()) {
    return GuidUtils::ToString(GuidUtils::Create(GuidUtils::UrlNamespace, *clientId));
  }
  return _decorated->GetUdid();
}

AdvertisingIdProviderClientIdOverride::AdvertisingIdProviderClientIdOverride(
    std::shared_ptr<IAdvertisingIdProvider> decorated,
    std::shared_ptr<const IClientIdProvider> clientIdProvider)
    : _decorated(Required(std::move(decorated), "decorated")),
      _clientIdProvider(Required(std::move(clientIdProvider), "clientIdProvider")) {}

engine::Task<std::string> AdvertisingIdProviderClientIdOverride::GetAdvertisingIdAsync() {
  if (_clientIdProvider->GetClientId()) co_return std::string();
  co_return co_await _decorated->GetAdvertisingIdAsync();
}

}  // namespace accounts

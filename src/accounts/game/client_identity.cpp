#include "accounts/game/client_identity.h"

#include <openssl/evp.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/save_utils.h"
#include "platform/device_facts.h"

namespace accounts {
namespace {

constexpr const char* kWifiAddressFile = "/sys/class/net/wlan0/address";
constexpr const char* kNoAddress = "00000000000000000000000000000000";
constexpr const char* kSecureSettings = "android.provider.Settings$Secure";

std::string WifiAddress() {
  std::ifstream file(kWifiAddressFile);
  std::string line;
  if (!file || !std::getline(file, line)) return kNoAddress;
  line.erase(std::remove(line.begin(), line.end(), ':'), line.end());
  return line;
}

std::string AndroidId() {
  const std::string name = platform::AndroidBridge::GetStaticString(kSecureSettings, "ANDROID_ID");
  return platform::AndroidBridge::CallStaticString(kSecureSettings, "getString", {name});
}

}  // namespace

std::string DeviceIDUtil::UDID() {
  if (!_udid || _udid->empty()) _udid = GenerateDeviceUniqueIdentifier(false);
  return *_udid;
}

std::string DeviceIDUtil::GenerateDeviceUniqueIdentifier(bool oldBehaviour) {
  try {
    std::string id;
    bool refused = false;
    try {
      platform::AndroidBridge::GetStaticString("android.content.Context", "TELEPHONY_SERVICE");
      id = platform::AndroidBridge::CallTelephony("getDeviceId");
    } catch (const std::exception&) {
      refused = true;
    }
    if ((oldBehaviour && !refused && id.empty()) || (!oldBehaviour && refused)) id = AndroidId();
    if (id.empty()) id = WifiAddress();
    return getMd5Hash(id);
  } catch (const std::exception&) {
    // The engine's own identifier of the device, as it is.
    return platform::AndroidBridge::Facts().AndroidId;
  }
}

std::string DeviceIDUtil::getMd5Hash(const std::string& text) {
  if (text.empty()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

ABGroupManager::ABGroupManager() {
  if (!_group.empty()) return;
  using Prefs = core::SaveUtils::PlayerPrefs;
  if (Prefs::HasKey(kPreferenceKey)) {
    _group = Prefs::GetString(kPreferenceKey, "");
    if (!_group.empty()) return;
  }
  std::mt19937 random(std::random_device{}());
  const int draw = std::uniform_int_distribution<int>(0, 99)(random);
  SetGroup(draw % 2 == 0 ? "A" : "B");
}

void ABGroupManager::SetGroup(std::string group) {
  _group = std::move(group);
  core::SaveUtils::PlayerPrefs::SetString(kPreferenceKey, _group);
}

void Deeplink::OnDeepLinkActivated(const std::string& url) {
  // The query can hold a coupon token: only what comes before it is logged.
  spdlog::info("TARNWICK DEEPLINK  {}", url.substr(0, url.find('?')));
  const std::optional<std::string> parameters = ExtractParameters(url);
  if (!parameters || parameters->empty()) return;
  core::EventAggregator* bus = _bus ? _bus() : nullptr;
  if (!bus) return;
  core::DeeplinkReceivedEvent event;
  event.Parameters = *parameters;
  bus->SendEvent(event);
}

std::optional<std::string> Deeplink::ExtractParameters(const std::string& url) {
  if (url.empty()) return std::nullopt;
  const std::size_t first = url.find('?');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = url.find('?', first + 1);
  return url.substr(first + 1,
                    second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace accounts

// The environments, the services endpoint, the fixed links and the platform strings of ApiUtils.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "engine/enum_names.h"
#include "player_data/config/api_utils.h"

namespace player_data {
namespace {

// The settings of the addresses. The game's own backend stands in for every environment's
// services; the composition points the endpoints at it at start.
constexpr const char* kCdnHost = "http://127.0.0.1:8780/";
// No trailing slash here, whereas kCdnHost ends in one because folder names such as "Prod/" are
// appended straight to it.
constexpr const char* kServicesHost = "http://127.0.0.1:8780";
constexpr const char* kPreProdServicesHost = "http://127.0.0.1:8781";
constexpr const char* kStageServicesHost = "http://127.0.0.1:8782";
constexpr const char* kQaServicesHost = "http://127.0.0.1:8783";
constexpr const char* kSupportPage = "http://127.0.0.1:8780/support";
// Goes into both the market link and the browser store link, so the two lead to the same app.
constexpr const char* kPackageId = "com.tarnwick.game";
constexpr const char* kBrowserStorePage = "https://play.google.com/store/apps/details";
constexpr const char* kShareImage = "http://127.0.0.1:8780/Static/icon.png";

// The setting lives in a function-local static, so it is built on first use and is ready even when
// other static initialisers ask for it. The reference is writable: SetServicesEndpoint assigns
// through it, and a later assignment replaces the starting value for the rest of the run.
std::string& ServicesEndpoint() {
  static std::string endpoint = kServicesHost;
  return endpoint;
}

std::string& BrowserStoreLinkSetting() {
  static std::string link = std::string(kBrowserStorePage) + "?id=" + kPackageId;
  return link;
}

std::string& SupportLinkSetting() {
  static std::string page = kSupportPage;
  return page;
}

}  // namespace

// A check of form only: a scheme that starts with a letter and goes on with letters, digits, '+',
// '-' or '.', then a colon with at least one character after it. "http:" is refused, because the
// colon is at 4 and 5 < 5 is false, while "a:b" passes. Neither the host nor the rest of the text
// is looked at, and an empty text is refused.
bool ApiUtils::IsAbsoluteUri(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // The cast matters: std::isalpha is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return colon + 1 < text.size();
}

// The list is shared and writable, so a change made through the reference is seen by every later
// caller. QA3 has services of its own but reads its content from the PreProd folder. An empty last
// field means no proxy, which ApplyEnvironment accepts.
std::vector<Environment>& ApiUtils::Environments() {
  static std::vector<player_data::Environment> environments = {
      {"Prod", std::string(kCdnHost) + "Prod/", kServicesHost, ""},
      {"PreProd", std::string(kCdnHost) + "PreProd/", kPreProdServicesHost, ""},
      {"Stage", std::string(kCdnHost) + "Stage/", kStageServicesHost, ""},
      {"QA3", std::string(kCdnHost) + "PreProd/", kQaServicesHost, ""},
  };
  return environments;
}

const std::string& ApiUtils::CdnUrl() {
  static const std::string url = kCdnHost;
  return url;
}
const std::string& ApiUtils::ServicesBaseUrl() {
  static const std::string url = kServicesHost;
  return url;
}
const std::string& ApiUtils::SupportLink() { return SupportLinkSetting(); }

void ApiUtils::SetSupportLink(const std::string& url) {
  if (!IsAbsoluteUri(url)) throw std::invalid_argument("Invalid URI: the address is not absolute");
  SupportLinkSetting() = url;
}
// The market scheme is handled by the store app on Android; BrowserStoreLink is the counterpart
// that a browser can open.
const std::string& ApiUtils::StoreLink() {
  static const std::string url = std::string("market://details?id=") + kPackageId;
  return url;
}
const std::string& ApiUtils::BrowserStoreLink() { return BrowserStoreLinkSetting(); }

// The page must come without a query of its own, since "?id=" and the package id are added to
// whatever is given. A refused page leaves the earlier link in place.
void ApiUtils::SetBrowserStorePage(const std::string& page) {
  if (!IsAbsoluteUri(page)) throw std::invalid_argument("Invalid URI: the address is not absolute");
  BrowserStoreLinkSetting() = page + "?id=" + kPackageId;
}

// Changes the caller's record as well: a content address without a final slash gets one, so that
// relative paths can be appended to it. That slash stays in the record even when a check below
// then throws.
void ApiUtils::ApplyEnvironment(player_data::Environment& environment) {
  if (!environment.CdnUrl.empty() && environment.CdnUrl.back() != '/') environment.CdnUrl += "/";
  // Every address is checked before any is taken: a refused one leaves them all as they were.
  const std::pair<const std::string*, const char*> addresses[] = {
      {&environment.CdnUrl, "content"},
      {&environment.ServicesBaseUrl, "services"},
      {&environment.Proxy, "proxy"}};
  for (const auto& [address, what] : addresses) {
    // Told apart by the identity of the field, not by its text. An empty proxy is let through,
    // while an empty content or services address fails IsAbsoluteUri and throws.
    const bool mayBeEmpty = address == &environment.Proxy;
    if ((!mayBeEmpty || !address->empty()) && !IsAbsoluteUri(*address)) {
      throw std::invalid_argument(std::string("Invalid URI: the ") + what +
                                  " address is not absolute");
    }
  }
  SetCdnEndpoint(environment.CdnUrl);
  SetServicesEndpoint(environment.ServicesBaseUrl);
  SetProxyEndpoint(environment.Proxy);
}

// Hands out a copy, so a text obtained earlier does not follow a later SetServicesEndpoint.
std::string ApiUtils::GetServicesEndPoint() { return ServicesEndpoint(); }

void ApiUtils::SetServicesEndpoint(const std::string& url) {
  if (!IsAbsoluteUri(url)) throw std::invalid_argument("Invalid URI: the address is not absolute");
  ServicesEndpoint() = url;
}

// The page links are built on CdnUrl(), which is the fixed host and not the content address of the
// applied environment.
std::string ApiUtils::GetShareLink(CDNShareType type) {
  switch (type) {
    case CDNShareType::Image:
      return kShareImage;
    case CDNShareType::Normal:
      return CdnUrl() + "Static/Facebook_shares/Share_LevelAchievement.html";
    case CDNShareType::Boss:
      return CdnUrl() + "Static/Facebook_shares/Share_DefeatBoss.html";
    case CDNShareType::Upgrade:
      return CdnUrl() + "Static/Facebook_shares/Share_CatUpgraded.html";
  }
  // Reached only by a value outside the four cases above. A value without a name is reported by
  // its number, so the message still tells which one it was.
  const std::string_view name = engine::EnumName(type);
  throw std::invalid_argument(
      "Can't find such share type: " +
      (name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name)));
}

bool ApiUtils::TryGetClientType(std::string& clientType) {
  return TryGetClientType(CurrentPlatform(), clientType);
}

bool ApiUtils::TryGetClientType(RuntimePlatform platform, std::string& clientType) {
  switch (platform) {
    case RuntimePlatform::Android:
      clientType = "static-android-google";
      return true;
    case RuntimePlatform::IPhonePlayer:
      clientType = "static-ios";
      return true;
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
    case RuntimePlatform::WSAPlayerARM:
      clientType = "static-windows10-desktop";
      return true;
    case RuntimePlatform::WebGLPlayer:
      clientType = "static-browser";
      return true;
    default:
      // Emptied so that a caller who ignores the result does not go on with a text left from an
      // earlier call.
      clientType.clear();
      spdlog::warn("Cannot convert runtime platform [{}] to ClientType.",
                   engine::EnumName(platform));
      return false;
  }
}

bool ApiUtils::TryGetPlatformType(std::string& platformType) {
  return TryGetPlatformType(CurrentPlatform(), platformType);
}

// Desktop platforms are mapped onto the two mobile ones: the macOS ones count as "ios", the
// Windows ones as "android". On failure the text is emptied and the answer is false.
bool ApiUtils::TryGetPlatformType(RuntimePlatform platform, std::string& platformType) {
  switch (platform) {
    case RuntimePlatform::IPhonePlayer:
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer:
      platformType = "ios";
      return true;
    case RuntimePlatform::Android:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
    case RuntimePlatform::WSAPlayerARM:
    case RuntimePlatform::WindowsPlayer:
      platformType = "android";
      return true;
    default:
      platformType.clear();
      spdlog::warn(
          "Cannot convert runtime platform [{}] to UserService platform. No existing conversion "
          "exists.",
          engine::EnumName(platform));
      return false;
  }
}

// Groups the platforms as TryGetPlatformType does, but has no failure result: an unknown platform
// is logged and still gets "googleplay".
std::string ApiUtils::GetMarketType(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::IPhonePlayer:
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer:
      return "appstore";
    case RuntimePlatform::Android:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::WSAPlayerX86:
    case RuntimePlatform::WSAPlayerX64:
    case RuntimePlatform::WSAPlayerARM:
    case RuntimePlatform::WindowsPlayer:
      return "googleplay";
    default:
      spdlog::warn(
          "Cannot convert runtime platform [{}] to UserService platform. No existing conversion "
          "exists.",
          engine::EnumName(platform));
      return "googleplay";
  }
}

// Packs a dotted version into one number that can be compared: "1.23.4" gives 100,000,000 +
// 23,000,000 + 400 = 123,000,400. The minor part must stay below 100, or it runs into the digits
// of the major one. A fourth part must be a valid number too, but it does not change the result.
std::int64_t ApiUtils::ConvertVersionToLong(const std::string& version) {
  std::vector<std::int64_t> parts;
  std::size_t start = 0;
  // The bound is inclusive so that an empty last portion is still parsed and refused: for "1.2."
  // the start reaches 4, the size, and the empty range throws. After the final portion the start
  // is size + 1, which ends the loop.
  while (start <= version.size()) {
    const std::size_t dot = std::min(version.find('.', start), version.size());
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(version.data() + start, version.data() + dot, value);
    // The end must be the dot itself, otherwise "3b" would pass as 3. Overflow is refused through
    // the error code, and a minus sign through the value.
    if (error != std::errc() || end != version.data() + dot || value < 0) {
      throw std::invalid_argument("Version string portion was not a number");
    }
    parts.push_back(value);
    start = dot + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) {
    throw std::invalid_argument("Version string portion was too short or too long");
  }
  const std::int64_t build = parts.size() >= 3 ? parts[2] : -1;
  return parts[0] * 100'000'000 + parts[1] * 1'000'000 + build * 100;
}

}  // namespace player_data

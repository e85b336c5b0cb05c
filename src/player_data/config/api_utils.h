#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "player_data/config/download_client.h"
#include "player_data/content/content_types.h"

namespace player_data {

/// A back-end environment: its content (CDN) base, services base and proxy.
struct Environment {
  std::string Name;
  std::string CdnUrl;
  std::string ServicesBaseUrl;
  std::string Proxy;
};

enum class CDNShareType : std::int32_t { Image = 0, Normal = 1, Boss = 2, Upgrade = 3 };
BOOST_DESCRIBE_ENUM(CDNShareType, Image, Normal, Boss, Upgrade)

/// Where an app can run, as the engine reports it.
enum class RuntimePlatform {
  Android,
  IPhonePlayer,
  OSXEditor,
  OSXPlayer,
  WindowsEditor,
  WSAPlayerX86,
  WSAPlayerX64,
  WSAPlayerARM,
  WindowsPlayer,
  WebGLPlayer,
  LinuxPlayer,
};
BOOST_DESCRIBE_ENUM(RuntimePlatform, Android, IPhonePlayer, OSXEditor, OSXPlayer, WindowsEditor,
                    WSAPlayerX86, WSAPlayerX64, WSAPlayerARM, WindowsPlayer, WebGLPlayer,
                    LinuxPlayer)

/// Where the client finds its content: the content delivery base address, the copy of the
/// content packed with the app, and how every content address is formed. Process-wide; set at
/// start, before the services are built.
class ApiUtils {
 public:
  /// The seconds a direct download may wait for its answer (and, once the body flows, without a
  /// byte).
  static constexpr double kDownloadTimeoutSeconds = 10;

  /// The content delivery base; a "/" is added when it does not end in one. An address that is
  /// not absolute throws std::invalid_argument and keeps the old one.
  static void SetCdnEndpoint(std::string url);
  /// An empty text clears the proxy; an address that is not absolute throws
  /// std::invalid_argument and keeps the old one.
  static void SetProxyEndpoint(std::string url);
  static std::string GetProxy();
  /// The folder of the files packed with the app; its "Preloaded/" holds the packed content.
  static void SetStreamingAssetsPath(std::filesystem::path folder);
  static const std::filesystem::path& StreamingAssetsPath();
  /// The running app's version, as the content manifests are named by it.
  static void SetAppVersion(std::string version);
  static const std::string& AppVersion();

  /// The packed copy's base ("file://.../Preloaded/") when local, else the content delivery base.
  static std::string GetEndPoint(bool local);
  /// "Manifests/<app version>/Android/Manifest.json" under that base.
  static std::string GetManifestUri(bool local);
  /// "Chapters/Chapter<n>/" under that base.
  static std::string GetChapterRootUri(std::int32_t chapter, bool local);
  /// "<platform>/<type>/<version>/<type><chapter>.<ext>", relative to the chapter root.
  static std::string GetContentPath(const std::string& platformName, std::int32_t chapter,
                                    CDNContentType contentType, std::int32_t version);
  /// The address of one content item; std::invalid_argument "Can't generate a request url for
  /// <type>" for a type that is never downloaded.
  static std::string GetContentUri(std::int32_t chapter, CDNContentType contentType,
                                   std::int32_t version, bool local);
  /// A new client for direct downloads, with the proxy when one is set and a 10 s time-out.
  static std::unique_ptr<DownloadClient> CreateHttpClient();

  // --- environments, services and platform strings ---------------------------------------------

  static constexpr const char* Environment = "Prod";
  static constexpr const char* LocalEnvironment = "Preloaded";

  /// "Prod", "PreProd", "Stage" and "QA3"; their hosts are settings, and "QA3" shares the content
  /// of "PreProd". The setup stage applies one; a normal start keeps "Prod".
  static std::vector<player_data::Environment>& Environments();
  /// Appends "/" to the record's CDN base when missing, then makes its addresses current; when
  /// one of them is not absolute it throws std::invalid_argument and changes none.
  static void ApplyEnvironment(player_data::Environment& environment);
  /// A scheme, ":" and more.
  static bool IsAbsoluteUri(const std::string& text);
  /// The content delivery host's root and the production services host.
  static const std::string& CdnUrl();
  static const std::string& ServicesBaseUrl();
  /// The customer-support page; the composition points it at the backend's own page.
  static const std::string& SupportLink();
  /// An address that is not absolute throws std::invalid_argument and keeps the old one.
  static void SetSupportLink(const std::string& url);
  /// The app's store page as an in-store link (also the one to rate the app).
  static const std::string& StoreLink();
  /// The same page as a web address: the store page's address, "?id=" and the package id.
  static const std::string& BrowserStoreLink();
  /// Makes `page` the web store page, keeping the package id; the composition points it at the
  /// backend's download page. An address that is not absolute throws std::invalid_argument and
  /// keeps the old one.
  static void SetBrowserStorePage(const std::string& page);
  static std::string GetServicesEndPoint();
  /// An address that is not absolute throws std::invalid_argument and keeps the old one.
  static void SetServicesEndpoint(const std::string& url);
  /// Fixed links on the production host; std::invalid_argument "Can't find such share type:
  /// NAME" for another value.
  static std::string GetShareLink(CDNShareType type);

  /// Where the engine says the app runs: the desktop build presents itself as an Android phone.
  static RuntimePlatform CurrentPlatform() { return RuntimePlatform::Android; }
  /// False, with a warning and an empty text, for a platform without one.
  static bool TryGetClientType(std::string& clientType);
  static bool TryGetClientType(RuntimePlatform platform, std::string& clientType);
  static bool TryGetPlatformType(std::string& platformType);
  static bool TryGetPlatformType(RuntimePlatform platform, std::string& platformType);
  static std::string GetMarketType(RuntimePlatform platform);
  /// Major x 100,000,000 + Minor x 1,000,000 + Build x 100 (the revision unused; a missing build
  /// counts as -1). std::invalid_argument for a text that is not a version.
  static std::int64_t ConvertVersionToLong(const std::string& version);
};

}  // namespace player_data

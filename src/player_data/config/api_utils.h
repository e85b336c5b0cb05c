#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "player_data/config/download_client.h"
#include "player_data/content/content_types.h"

namespace player_data {

/// Where the client finds its content: the content delivery base address, the copy of the
/// content packed with the app, and how every content address is formed. Process-wide; set at
/// start, before the services are built.
class ApiUtils {
 public:
  /// The seconds a direct download may wait for its answer (and, once the body flows, without a
  /// byte).
  static constexpr double kDownloadTimeoutSeconds = 10;

  /// The content delivery base; a "/" is added when it does not end in one.
  static void SetCdnEndpoint(std::string url);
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
};

}  // namespace player_data

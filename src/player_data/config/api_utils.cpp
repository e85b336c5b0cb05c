/*
 * Forms content addresses from one process-wide record of endpoints, packed folder and app
 * version. The setters change that record, and the address builders read it on each call, so a
 * change affects only addresses formed afterwards. GetEndPoint picks the base, and the other
 * builders append to it.
 */
#include "player_data/config/api_utils.h"

#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include <stdexcept>

#include "player_data/content/cdn_utils.h"

namespace player_data {
namespace {

/// The content platform's name, part of the download addresses.
const std::string& PlatformName() {
  // Computed once, as the platform is fixed for the run; a value without a described name would
  // give an empty path segment.
  static const std::string name =
      boost::describe::enum_to_string(CDNUtils::GetCurrentPlatform(), "");
  return name;
}

struct Endpoints {
  std::string Cdn;
  std::string Proxy;
  std::filesystem::path StreamingAssets;
  std::string AppVersion = TARNWICK_APP_VERSION;
};

// Created on first use, copying the first environment's base. That copy bypasses SetCdnEndpoint,
// so the list must not be empty and its first base must already end in "/".
Endpoints& Current() {
  // A start that chooses no environment downloads from "Prod".
  static Endpoints endpoints{.Cdn = ApiUtils::Environments().front().CdnUrl};
  return endpoints;
}

}  // namespace

void ApiUtils::SetCdnEndpoint(std::string url) {
  if (!IsAbsoluteUri(url)) {
    throw std::invalid_argument("Invalid URI: the content address is not absolute");
  }
  // Builders append straight to the base: without the slash, "host/a" would become
  // "host/aManifests/".
  if (!url.ends_with('/')) url += '/';
  Current().Cdn = std::move(url);
}

void ApiUtils::SetProxyEndpoint(std::string url) {
  if (!url.empty() && !IsAbsoluteUri(url)) {
    throw std::invalid_argument("Invalid URI: the proxy address is not absolute");
  }
  Current().Proxy = std::move(url);
}

std::string ApiUtils::GetProxy() { return Current().Proxy; }

void ApiUtils::SetStreamingAssetsPath(std::filesystem::path folder) {
  Current().StreamingAssets = std::move(folder);
}

const std::filesystem::path& ApiUtils::StreamingAssetsPath() { return Current().StreamingAssets; }

void ApiUtils::SetAppVersion(std::string version) { Current().AppVersion = std::move(version); }

// The reference points into the shared record, so a holder sees later SetAppVersion calls.
const std::string& ApiUtils::AppVersion() { return Current().AppVersion; }

std::string ApiUtils::GetEndPoint(bool local) {
  if (!local) return Current().Cdn;
  const auto folder = std::filesystem::absolute(Current().StreamingAssets) /
                      std::string(CDNUtils::PreloadedArchiveName);
  return "file://" + folder.generic_string() + "/";
}

std::string ApiUtils::GetManifestUri(bool local) {
  return GetEndPoint(local) + "Manifests/" + AppVersion() + "/" + PlatformName() + "/Manifest.json";
}

std::string ApiUtils::GetChapterRootUri(std::int32_t chapter, bool local) {
  return GetEndPoint(local) + "Chapters/Chapter" + std::to_string(chapter) + "/";
}

// With T as the type's name, chapter 3 at version 7 on "Android" gives "Android/T/7/T3.json" for
// ChapterEconomy; other types take the bundle extension.
std::string ApiUtils::GetContentPath(const std::string& platformName, std::int32_t chapter,
                                     CDNContentType contentType, std::int32_t version) {
  const std::string type = ContentTypeName(contentType);
  const std::string extension =
      contentType == CDNContentType::ChapterEconomy ? "json" : std::string(kBundleExtension);
  return platformName + "/" + type + "/" + std::to_string(version) + "/" + type +
         std::to_string(chapter) + "." + extension;
}

std::string ApiUtils::GetContentUri(std::int32_t chapter, CDNContentType contentType,
                                    std::int32_t version, bool local) {
  const std::string base = GetEndPoint(local);
  const std::string type = ContentTypeName(contentType);
  spdlog::debug("{}   content: {}", base, type);
  switch (contentType) {
    // These economies are shared by all chapters, so the chapter argument is ignored.
    case CDNContentType::GlobalEconomy:
    case CDNContentType::QuestEconomy:
    case CDNContentType::SlotsEconomy:
    case CDNContentType::EnergyEconomy:
    case CDNContentType::UnitUpgradeEconomy:
    case CDNContentType::BoosterUpgradeEconomy:
    case CDNContentType::LevelEconomy:
      return base + type + "/" + PlatformName() + "/" + std::to_string(version) + "/" + type +
             ".json";
    case CDNContentType::ChapterPage:
    case CDNContentType::Background:
    case CDNContentType::ChapterEconomy:
    case CDNContentType::ChapterComics:
      return GetChapterRootUri(chapter, local) +
             GetContentPath(PlatformName(), chapter, contentType, version);
    // Level archives have no platform segment: chapter 2 at version 5 ends in
    // "Chapter2/Levels/5/Levels2.zip".
    case CDNContentType::Levels:
      return GetChapterRootUri(chapter, local) + "Levels/" + std::to_string(version) + "/Levels" +
             std::to_string(chapter) + ".zip";
    // A new content type throws here until it joins one of the groups above.
    default:
      throw std::invalid_argument("Can't generate a request url for " + type);
  }
}

// The client gets a copy of the proxy text, so later proxy changes reach only clients created
// afterwards.
std::unique_ptr<DownloadClient> ApiUtils::CreateHttpClient() {
  return std::make_unique<DownloadClient>(GetProxy(), kDownloadTimeoutSeconds);
}

}  // namespace player_data

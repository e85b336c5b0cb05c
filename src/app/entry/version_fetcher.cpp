/*
 * Reads the build signature from a text resource and joins its commit count to the compiled-in
 * version. The string getters are static and need no live fetcher.
 */
#include "app/entry/version_fetcher.h"

#include <spdlog/spdlog.h>

#include "engine/resources.h"

namespace app {
namespace {

VersionFetcher* gVersionFetcherInstance = nullptr;

}  // namespace

VersionFetcher::VersionFetcher() : engine::Node("VersionFetcher") {}

VersionFetcher::~VersionFetcher() {
  // If a later fetcher has taken the place, its pointer stays.
  if (gVersionFetcherInstance == this) gVersionFetcherInstance = nullptr;
}

VersionFetcher* VersionFetcher::Instance() { return gVersionFetcherInstance; }

void VersionFetcher::Start() {
  gVersionFetcherInstance = this;
  GetBuildSignatureFromFile();
}

std::string VersionFetcher::GetBuildSignatureFromFile(bool full) {
  const char* name = full ? "fullGitVersion" : "gitVersion";
  const auto text = engine::Resources::Current().TryLoadBytes(name, {".txt"});
  if (!text) {
    spdlog::error(
        "Could not load \"{}\" from resources! Run the following from root of repo: "
        "\"{}\".",
        name, kWriteCommand);
    return {};
  }
  spdlog::info("Build Version: {}", *text);
  return *text;
}

std::string VersionFetcher::GetVersion() { return TARNWICK_VERSION; }

std::string VersionFetcher::GetCommitCount() {
  // A signature of "1.4.27" gives "27"; one without a dot is returned whole, and a missing
  // resource gives an empty string.
  const std::string signature = GetBuildSignatureFromFile();
  const auto dot = signature.rfind('.');
  return dot == std::string::npos ? signature : signature.substr(dot + 1);
}

std::string VersionFetcher::GetFullVersion() { return GetVersion() + "." + GetCommitCount(); }

}  // namespace app

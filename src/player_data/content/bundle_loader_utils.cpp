/*
 * Reads bundle files as JSON and shares their assets through one process-wide map keyed by bundle
 * name. Loading asks the map first and fills it after a successful parse; unloading erases the
 * entry.
 */
#include "player_data/content/bundle_loader_utils.h"

#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "engine/json.h"

namespace player_data {
namespace {

std::map<std::string, std::shared_ptr<const engine::json::Json>>& LoadedComponents() {
  // Built on first use and kept until the process ends.
  static std::map<std::string, std::shared_ptr<const engine::json::Json>> loaded;
  return loaded;
}

}  // namespace

std::shared_ptr<const engine::json::Json> BundleLoaderUtils::GetObjectBundle(
    const std::filesystem::path& path, const std::string& bundleName) {
  // The name alone is the key, so a changed file or another path takes effect only after an
  // unload.
  if (auto loaded = GetLoadedBundle(bundleName)) return loaded;
  try {
    const auto text = engine::files::Read(path);
    if (!text) return nullptr;
    const engine::json::Json bundle = engine::json::Parse(*text);
    if (!bundle.is_object() || !bundle.contains(bundleName)) return nullptr;
    // Copies the asset out, so the rest of the parsed document is freed on return.
    auto asset = std::make_shared<const engine::json::Json>(bundle.at(bundleName));
    LoadedComponents()[bundleName] = asset;
    return asset;
  } catch (const std::exception& error) {
    spdlog::error("Bundle {} cannot be opened: {}", bundleName, error.what());
    return nullptr;
  }
}

std::shared_ptr<const engine::json::Json> BundleLoaderUtils::GetLoadedBundle(
    const std::string& bundleName) {
  const auto found = LoadedComponents().find(bundleName);
  return found == LoadedComponents().end() ? nullptr : found->second;
}

void BundleLoaderUtils::UnloadMapBundle(const std::string& bundleName) {
  // Callers that still hold the shared pointer keep their asset alive.
  LoadedComponents().erase(bundleName);
}

}  // namespace player_data

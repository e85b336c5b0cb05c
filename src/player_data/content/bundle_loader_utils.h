#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/json_fwd.h"

namespace player_data {

/// Opens the bundle files of installed chapters (page, background, comics) and keeps each asset
/// under its bundle's name until the bundle is unloaded. A bundle file is a JSON object that holds
/// its one asset under the bundle's name.
class BundleLoaderUtils {
 public:
  /// The asset named `bundleName` of the bundle at `path`, from the cache when it was loaded
  /// before; null when the file cannot be opened or holds no such asset (nothing is cached then).
  static std::shared_ptr<const engine::json::Json> GetObjectBundle(
      const std::filesystem::path& path, const std::string& bundleName);
  /// The cached asset of that name, or null.
  static std::shared_ptr<const engine::json::Json> GetLoadedBundle(const std::string& bundleName);
  /// Forgets the bundle and its asset; nothing when it is not loaded.
  static void UnloadMapBundle(const std::string& bundleName);
};

}  // namespace player_data

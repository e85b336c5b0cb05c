/*
 * Records missing assets under a lock and logs each new one after letting the lock go.
 */
#include "engine/missing_assets.h"

#include <mutex>
#include <set>

#include <spdlog/spdlog.h>

namespace engine {
namespace {
std::mutex gMissingMutex;
// Decides whether an entry is new; being sorted, it cannot give the order of the reports, which
// gOrder keeps.
std::set<std::string, std::less<>> gSeen;
std::vector<std::string> gOrder;
}  // namespace

void ReportMissingAsset(std::string_view kind, std::string_view name) {
  std::string entry = std::string(kind) + " " + std::string(name);
  {
    std::lock_guard lock(gMissingMutex);
    if (!gSeen.insert(entry).second) return;
    gOrder.push_back(entry);
  }
  spdlog::error("Missing {} \"{}\"", kind, name);
}

std::vector<std::string> MissingAssets() {
  std::lock_guard lock(gMissingMutex);
  return gOrder;
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Reports a picture, clip, sound or text key that is not there: once per kind and name, as an
/// error in the log (which fails a playtest). Safe from any thread.
void ReportMissingAsset(std::string_view kind, std::string_view name);

/// What has been reported so far, as "kind name", in order.
std::vector<std::string> MissingAssets();

}  // namespace engine

// The content delivery network: the static files of the content build's delivery tree.
#include <fstream>
#include <sstream>

#include "backend/services.h"

namespace backend {
namespace {

// Serves files below CdnDir and builds the list of client configs that points at them. A download
// passes through FileOf, which turns the requested path into a real file or a 404, and its content
// type then follows from the extension. ClientConfigsFromCdn reads ClientConfigs.json from the
// same directory and forms links under /cdn/, the prefix that the route here answers.
std::string ContentTypeOf(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension == ".json") return "application/json";
  if (extension == ".zip") return "application/zip";
  return "application/octet-stream";
}

/// The file that a request names, or a 404: every segment must be a plain name, and the file must
/// lie inside the tree.
std::filesystem::path FileOf(const Services& services, const std::string& rawPath) {
  if (services.CdnDir.empty()) throw ApiError(404, 404, "No content is served here");
  std::filesystem::path path = services.CdnDir;
  // Splitting comes before decoding, so an encoded slash such as %2F ends up inside a segment and
  // is refused below instead of making a new level.
  for (const std::string& raw : SplitPath(rawPath)) {
    const std::string segment = PercentDecode(raw, false);
    if (segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      throw ApiError(404, 404, "Not found");
    }
    path /= segment;
  }
  std::error_code error;
  // Canonical paths have their symbolic links resolved, so the comparison below sees where a file
  // really lies. With root /srv/cdn, /srv/cdn/a/b.json gives a/b.json, while a link to
  // /srv/other/x gives ../other/x and is refused.
  const auto root = std::filesystem::canonical(services.CdnDir, error);
  const auto file = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_regular_file(file)) throw ApiError(404, 404, "Not found");
  const auto relative = file.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") throw ApiError(404, 404, "Not found");
  return file;
}

}  // namespace

std::string BaseUrlOf(const ApiRequest& request) {
  const std::string host = request.Header("host");
  const bool plain = !host.empty() && host.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789.-:[]") == std::string::npos;
  return "http://" + (plain ? host : std::string("127.0.0.1")) + "/";
}

// Returns JSON null when there is no content directory or the file cannot be opened, which differs
// from the empty array for a file that lists nothing. The fields are read with at(), so an entry
// that lacks one throws instead of being skipped.
Json ClientConfigsFromCdn(const Services& services, const ApiRequest& request) {
  const std::string baseUrl = BaseUrlOf(request);
  if (services.CdnDir.empty()) return nullptr;
  std::ifstream in(std::filesystem::path(services.CdnDir) / "ClientConfigs.json");
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  const Json files = ParseJson(text.str(), "ClientConfigs.json");
  Json items = Json::array();
  for (const Json& file : files) {
    items.push_back(Json{{"name", file.at("name")},
                         {"type", 5},
                         {"data",
                          {{"url", baseUrl + "cdn/" + file.at("path").get<std::string>()},
                           {"fileSize", file.at("fileSize")},
                           {"checkSum", file.at("checkSum")}}},
                         {"meta", Json::object()}});
  }
  return items;
}

void AddCdnRoutes(Router& router, Services& services) {
  router.Add("GET", "/cdn/{*path}", [&services](ApiRequest& request) {
    const std::filesystem::path file = FileOf(services, request.Params.at("path"));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ApiResponse response = ApiResponse::Text(bytes.str());
    response.ContentType = ContentTypeOf(file);
    return response;
  });
}

}  // namespace backend

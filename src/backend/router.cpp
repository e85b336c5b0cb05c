/*
 * Splits paths into segments and hands a request to the first added route whose pattern and method
 * both match. Add splits the pattern once; Dispatch splits the request's path the same way,
 * compares the two segment by segment, and fills the request's Params just before it runs the
 * handler.
 */
#include "backend/router.h"

namespace backend {

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> segments;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (!segment.empty()) segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

void Router::Add(std::string method, std::string pattern, Handler handler) {
  _routes.push_back(Route{std::move(method), SplitPath(pattern), std::move(handler)});
}

ApiResponse Router::Dispatch(ApiRequest& request) const {
  const std::vector<std::string> segments = SplitPath(request.Path);
  bool pathKnown = false;
  for (const Route& route : _routes) {
    // A last segment "{*name}" takes one or more segments, kept raw (undecoded) under its name.
    const bool rest = !route.Segments.empty() && route.Segments.back().starts_with("{*");
    const std::size_t fixed = rest ? route.Segments.size() - 1 : route.Segments.size();
    // With "{*name}" the path needs at least one segment beyond the fixed ones: "/a/{*rest}" skips
    // "/a" and takes "/a/b/c" with "b/c" as rest.
    if (rest ? segments.size() <= fixed : segments.size() != fixed) continue;
    std::map<std::string, std::string> params;
    bool matches = true;
    if (rest) {
      const std::string& want = route.Segments.back();
      std::string raw;
      for (std::size_t i = fixed; i < segments.size(); ++i)
        raw += (raw.empty() ? "" : "/") + segments[i];
      // Drops the leading "{*" and the closing brace, three characters in all.
      params[want.substr(2, want.size() - 3)] = raw;
    }
    for (std::size_t i = 0; i < fixed && matches; ++i) {
      const std::string& want = route.Segments[i];
      // Segments are compared decoded, so "%2F" inside one stays inside it.
      const std::string have = PercentDecode(segments[i], false);
      if (want.size() > 2 && want.front() == '{' && want.back() == '}') {
        params[want.substr(1, want.size() - 2)] = have;
      } else {
        matches = want == have;
      }
    }
    if (!matches) continue;
    // Remembered across routes: a later route may have the same path with the right method, and if
    // none does, the answer is 405 instead of 404.
    pathKnown = true;
    if (route.Method != request.Method) continue;
    request.Params = std::move(params);
    return route.Run(request);
  }
  if (pathKnown) throw ApiError(405, 405, "Method not allowed");
  throw ApiError(404, 404, "Not found: " + request.Path);
}

}  // namespace backend

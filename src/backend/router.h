#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/api.h"

namespace backend {

/// Routes by method and path pattern. A pattern's "{name}" segment matches one decoded segment
/// and lands in ApiRequest::Params; a last "{*name}" matches the rest of the path (one segment or
/// more), kept undecoded; a trailing "/" on either side is ignored.
class Router {
 public:
  using Handler = std::function<ApiResponse(ApiRequest&)>;

  void Add(std::string method, std::string pattern, Handler handler);
  /// The answer of the matching route; 404 (or 405) with the error body when none matches.
  ApiResponse Dispatch(ApiRequest& request) const;

 private:
  struct Route {
    std::string Method;
    std::vector<std::string> Segments;
    Handler Run;
  };
  std::vector<Route> _routes;
};

/// The raw segments of a path ("/a/b%2Fc/" gives "a", "b%2Fc"), not yet decoded.
std::vector<std::string> SplitPath(std::string_view path);

}  // namespace backend

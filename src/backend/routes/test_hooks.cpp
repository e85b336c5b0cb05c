// Hooks for tests: faults, sessions and the clock. Registered only with test hooks on.
#include <limits>

#include "backend/services.h"

namespace backend {
namespace {
/// Statuses are three digits: anything else would end the connection's writing with an error.
constexpr int kLowestStatus = 100;
constexpr int kHighestStatus = 999;

// Reads a whole number from the query. A missing argument gives `fallback`, which is not checked
// against the range; a present one is parsed as 64 bits and compared before it is narrowed, so
// 2147483648 is a 400 instead of wrapping to a negative int.
int IntArgument(const ApiRequest& request, const std::string& name, int fallback,
                int low = std::numeric_limits<int>::min(),
                int high = std::numeric_limits<int>::max()) {
  const std::string* value = request.QueryValue(name);
  if (!value) return fallback;
  const std::int64_t number = ParseInt(*value, name);
  if (number < low || number > high) throw ApiError(400, 400, name + " is out of range");
  return static_cast<int>(number);
}
// Refuses a bad status while the hook is being called: status=1000 or status=99 is a 400 here, so
// the value never reaches a response.
int StatusArgument(const ApiRequest& request, int fallback) {
  return IntArgument(request, "status", fallback, kLowestStatus, kHighestStatus);
}
// Treats an argument that is present but empty like a missing one, for hooks that have no sensible
// default.
std::string RequireText(const ApiRequest& request, const std::string& name) {
  const std::string* value = request.QueryValue(name);
  if (!value || value->empty()) throw ApiError(400, 400, name + " is missing");
  return *value;
}
}  // namespace

// Most handlers capture `services` by reference and run long after this function has returned, so
// the Services object must outlive the router.
void AddTestHookRoutes(Router& router, Services& services) {
  const std::string prefix = kTestHookPrefix;
  router.Add("POST", prefix + "drop", [&services](ApiRequest& request) {
    // "ms" wins over "count": with ms=500&count=3 only DropFor is called and the count is never
    // read. With neither, the next one is dropped.
    if (const std::string* ms = request.QueryValue("ms")) {
      services.Fault.DropFor(std::chrono::milliseconds(ParseInt(*ms, "ms")));
    } else {
      services.Fault.DropNext(IntArgument(request, "count", 1));
    }
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "delay", [&services](ApiRequest& request) {
    services.Fault.DelayNext(IntArgument(request, "count", 1), IntArgument(request, "ms", 1000));
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "fail", [&services](ApiRequest& request) {
    const std::string* path = request.QueryValue("path");
    // Without a "path" an empty string is handed on, here and in "truncate"; "seen" below insists
    // on one.
    services.Fault.FailNext(IntArgument(request, "count", 1), StatusArgument(request, 500),
                            path ? *path : std::string());
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "truncate", [&services](ApiRequest& request) {
    const std::string* path = request.QueryValue("path");
    services.Fault.TruncateNext(IntArgument(request, "count", 1), path ? *path : std::string());
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "lose", [&services](ApiRequest& request) {
    services.Fault.LoseNext(IntArgument(request, "count", 1));
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "reset", [&services](ApiRequest&) {
    services.Fault.Reset();
    return ApiResponse::Empty(204);
  });
  router.Add("GET", prefix + "seen", [&services](ApiRequest& request) {
    return ApiResponse::FromJson(
        Json{{"count", services.Fault.Seen(RequireText(request, "path"))}});
  });
  // A session for a new user (or a given one), before the account routes sign anybody in.
  router.Add("POST", prefix + "session", [&services](ApiRequest& request) {
    // A given "userId" is used as it stands and creates no account. Without one CreateUser makes
    // it, so this hook can answer 507 once the accounts are full.
    const std::string* user = request.QueryValue("userId");
    const std::int64_t userId = user ? ParseInt(*user, "userId") : services.Auth.CreateUser();
    // The ttl may be zero or negative: Issue stores now + ttl and Require refuses any expiry that
    // is not later than now, so ttl=0 yields a token that is already expired.
    const std::string token = services.Auth.Issue(userId, IntArgument(request, "ttl", 3600));
    return ApiResponse::FromJson(Json{{"userId", userId}, {"sessionToken", token}});
  });
  router.Add("POST", prefix + "expire-session", [&services](ApiRequest& request) {
    // The token comes from the same header that Require reads, so a test sends the hook what it
    // would send to a normal route. False means that no stored session has this token.
    if (!services.Auth.Expire(request.Header("sessionToken")))
      throw ApiError(404, 404, "No such session");
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "revoke-session", [&services](ApiRequest& request) {
    // Later requests with this token get a 401 carrying this code, so a test can pass
    // kSessionBannedCode to play a banned account instead of the default.
    const int code = IntArgument(request, "code", kSessionRevokedCode);
    if (!services.Auth.Revoke(request.Header("sessionToken"), code)) {
      throw ApiError(404, 404, "No such session");
    }
    return ApiResponse::Empty(204);
  });
  // Answers what it was sent, with the status asked for (no body for 204).
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
    // The handler captures nothing, so one body serves all six methods; the method in the answer
    // is taken from the request.
    router.Add(method, prefix + "echo", [](ApiRequest& request) {
      const int status = StatusArgument(request, 200);
      // Checked before "raw", so status=204 gives an empty answer even when a raw text was sent
      // along.
      if (status == 204) return ApiResponse::Empty(204);
      if (const std::string* raw = request.QueryValue("raw"))
        return ApiResponse::Text(*raw, status);
      Json headers = Json::object();
      // Each value is appended to an array, even a lone one, so a name that occurs twice keeps
      // both values and readers always find a list.
      for (const auto& [name, value] : request.Headers) headers[name].push_back(value);
      return ApiResponse::FromJson(Json{{"method", request.Method},
                                        {"target", request.Target},
                                        {"headers", headers},
                                        {"body", request.Body}},
                                   status);
    });
  }
  // Sends the client on to `to`, to show what follows a redirect.
  for (const char* method : {"GET", "POST"}) {
    router.Add(method, prefix + "redirect", [](ApiRequest& request) {
      // Any three-digit status is accepted, not just the 3xx ones, so a test can also see what a
      // client does with a Location header on another status.
      ApiResponse response = ApiResponse::Empty(StatusArgument(request, 302));
      response.Headers.emplace_back("Location", RequireText(request, "to"));
      return response;
    });
  }
  router.Add("POST", prefix + "clock", [&services](ApiRequest& request) {
    // No range is given, so negative shifts are accepted; the answer is read after the shift and
    // shows its effect.
    services.Time.Shift(IntArgument(request, "shiftSeconds", 0));
    return ApiResponse::FromJson(Json{{"now", services.Time.NowSeconds()}});
  });
}

}  // namespace backend

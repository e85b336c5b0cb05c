/*
 * Passes log lines to one process-wide handler and turns exceptions, URLs and cookie headers into
 * loggable text. A line must pass the level mask before the handler is looked up. Masking is the
 * caller's step: LogMessage forwards the text exactly as it gets it.
 */
#include "net/messaging/common/log.h"

#include <mutex>

namespace net::messaging {

namespace {
std::mutex handlerMutex;
std::shared_ptr<ILogHandler> handler;
}  // namespace

void LogManager::SetHandler(std::shared_ptr<ILogHandler> newHandler) {
  std::lock_guard lock(handlerMutex);
  handler = std::move(newHandler);
}

std::shared_ptr<ILogHandler> LogManager::Handler() {
  std::lock_guard lock(handlerMutex);
  return handler;
}

void LogManager::LogMessage(int level, const LogContext& context, const std::string& tag,
                            const std::string& message, std::exception_ptr error) {
  // Levels are bit flags: under the default mask 14, a debug line (1) gives 0 and is dropped,
  // while a warning (4) passes.
  if ((level & _level.load()) == 0) return;
  // The copied pointer keeps the handler alive during the call even if SetHandler replaces it
  // meanwhile. The mutex is free again by then, so a handler may itself log without a deadlock.
  auto sink = Handler();
  if (sink) sink->Log(level, context, tag, message, std::move(error));
}

std::string DescribeError(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string MaskUrl(const std::string& url) {
  std::string result = url;
  // User information ("user:password@") before the host.
  auto schemeEnd = result.find("://");
  if (schemeEnd != std::string::npos) {
    auto hostStart = schemeEnd + 3;
    auto hostEnd = result.find_first_of("/?#", hostStart);
    auto at = result.rfind('@', hostEnd == std::string::npos ? result.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) {
      result.replace(hostStart, at - hostStart, "***");
    }
  }
  auto query = result.find('?');
  if (query == std::string::npos) return result;
  auto fragment = result.find('#', query);
  std::string tail = fragment == std::string::npos ? "" : result.substr(fragment);
  std::string params = result.substr(
      query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
  std::string masked;
  size_t start = 0;
  while (start <= params.size()) {
    size_t end = params.find('&', start);
    std::string pair =
        params.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The separator is added back for every pair but the first, and a bare name is masked like a
    // pair: "?a=1&b#f" becomes "?a=***&b=***#f".
    if (!masked.empty() || start > 0) masked += '&';
    auto equals = pair.find('=');
    masked += (equals == std::string::npos ? pair : pair.substr(0, equals)) + "=***";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result.substr(0, query + 1) + masked + tail;
}

std::string MaskCookies(const std::string& value) {
  std::string result;
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find(';', start);
    std::string piece =
        value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto equals = piece.find('=');
    if (!result.empty()) result += ';';
    // A piece without "=" is kept, so "a=1; Path=/; Secure" becomes "a=***; Path=***; Secure".
    result += equals == std::string::npos ? piece : piece.substr(0, equals) + "=***";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

}  // namespace net::messaging

/*
 * Wraps an HTTP service in layers that each add one concern to a call: a session token with one
 * refresh on 401, a forced sign-out, the server's clock from the Date header, or a wait for the
 * connection or the login. Each holds an inner service and forwards the request to it, so the
 * nesting matters: a layer sees only what the layers inside it let through. The authorisation
 * layer handles string and content calls alike, while the others do their work on the string call.
 */
#include "net/http/auth_decorators.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstring>

#include "engine/json.h"
#include "engine/json_parse.h"
#include "net/http/http_errors.h"

namespace net {
namespace {
constexpr int kUnauthorized = 401;
constexpr std::array<const char*, 2> kRevokedCodes = {"-1101", "-1105"};
}  // namespace

template <class Contract>
engine::Task<HttpContentResponsePtr> StringCallDecorator<Contract>::SendRequestAsync(
    HttpRequestPtr, engine::CancellationToken) {
  // Not a coroutine, so this throws at the call itself and not when a task is awaited.
  throw NotImplementedError();
}

template <class Contract>
void StringCallDecorator<Contract>::Dispose() {
  throw NotImplementedError();
}

// The member bodies are in this source file, so other sources can link only against the contracts
// instantiated here; a further contract needs its own line.
template class StringCallDecorator<IHttpService>;
template class StringCallDecorator<IHttpServiceWithAuth>;

// --- authorisation ----------------------------------------------------------------------------

AuthorizedHttpServiceDecorator::AuthorizedHttpServiceDecorator(
    HttpServicePtr inner, std::shared_ptr<IAuthorizationFacade> authorizationFacade)
    : _httpService(std::move(inner)), _authorizationFacade(std::move(authorizationFacade)) {}

// On a 401 the path is token, send, refresh, send again, so there are at most two sends. The send
// callback holds the same request object, which is why a header set here goes out with the next
// send. Cancellation is checked after each wait for a session token, so a call cancelled meanwhile
// is not sent.
template <class T>
engine::Task<T> AuthorizedHttpServiceDecorator::Authorise(HttpRequestPtr request,
                                                          engine::CancellationToken token,
                                                          std::function<engine::Task<T>()> send,
                                                          std::function<int(const T&)> status) {
  std::string session = co_await _authorizationFacade->GetSessionTokenAsync();
  token.ThrowIfCancelled();
  request->SetHeader(SessionTokenHeader, session);
  T answer = co_await send();
  if (status(answer) != kUnauthorized) co_return answer;
  // One refresh, one resend: a second 401 goes back to the caller as it is.
  session = co_await _authorizationFacade->RefreshSessionTokenAsync();
  token.ThrowIfCancelled();
  request->SetHeader(SessionTokenHeader, session);
  co_return co_await send();
}

engine::Task<HttpStringResponsePtr> AuthorizedHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpServicePtr inner = _httpService;
  return Authorise<HttpStringResponsePtr>(
      request, token,
      [inner, request, token] { return inner->GetStringResponseAsync(request, token); },
      [](const HttpStringResponsePtr& answer) { return answer->StatusCode(); });
}

engine::Task<HttpContentResponsePtr> AuthorizedHttpServiceDecorator::SendRequestAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpServicePtr inner = _httpService;
  // The status function runs on the first answer only, so a 401 to the resend reaches the caller
  // undisposed.
  return Authorise<HttpContentResponsePtr>(
      request, token, [inner, request, token] { return inner->SendRequestAsync(request, token); },
      [](const HttpContentResponsePtr& answer) {
        // A 401 answered to the content call is read no further before the resend.
        if (answer->StatusCode() == kUnauthorized) answer->Dispose();
        return answer->StatusCode();
      });
}

// --- forced sign-out --------------------------------------------------------------------------

KickOutHttpServiceDecorator::KickOutHttpServiceDecorator(HttpServicePtr inner,
                                                         std::function<void()> onSessionRevoked)
    : StringCallDecorator(std::move(inner)), _onSessionRevoked(std::move(onSessionRevoked)) {}

// Another status, an unreadable body, a body that is no object, or a code that is neither text nor
// an integer counts as not revoked, so a plain 401 passes on as an answer.
bool KickOutHttpServiceDecorator::IsSessionRevoked(const HttpResponseWithStringContent& response) {
  if (response.StatusCode() != kUnauthorized) return false;
  // The body is parsed: a search of the text would miss "code":"-1101" and take -11012.
  const std::optional<engine::json::Json> parsed = engine::json::TryParse(response.Content());
  if (!parsed || !parsed->is_object()) return false;
  const engine::json::Json& body = *parsed;
  const auto code = body.find("code");
  if (code == body.end()) return false;
  std::string text;
  if (code->is_string()) {
    text = code->get<std::string>();
  } else if (code->is_number_integer()) {
    text = std::to_string(code->get<std::int64_t>());
  } else {
    return false;
  }
  for (const char* revoked : kRevokedCodes) {
    if (text == revoked) return true;
  }
  return false;
}

engine::Task<HttpStringResponsePtr> KickOutHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpStringResponsePtr answer;
  try {
    answer = co_await _httpService->GetStringResponseAsync(request, token);
    // Thrown inside the try, so the handler below runs the callback for this error as well.
    if (IsSessionRevoked(*answer)) throw AuthenticationRequiredError();
  } catch (const InvalidOperationError&) {
    // The revoked session's error and every invalid-operation error from below end the session
    // alike, and reach the caller as they are.
    if (_onSessionRevoked) _onSessionRevoked();
    throw;
  }
  co_return answer;
}

// --- server clock -----------------------------------------------------------------------------

std::chrono::sys_seconds ParseHttpDate(const std::string& text) {
  // The order matters: an index here is compared with weekday::c_encoding below, which counts from
  // Sunday as 0.
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "ddd, dd MMM yyyy HH:mm:ss GMT": exactly 29 characters.
  auto fail = [&text]() -> std::chrono::sys_seconds {
    throw std::invalid_argument("String '" + text + "' was not recognized as a valid DateTime.");
  };
  // The length and separators are checked first, so the fixed offsets read below are in range:
  // weekday at 0, day at 5, month at 8, year at 12, then the time at 17, 20 and 23.
  if (text.size() != 29 || text.compare(3, 2, ", ") != 0 || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.compare(25, 4, " GMT") != 0) {
    return fail();
  }
  // Signs and blanks are refused, which std::stoi would accept. "08" gives 0, then 0 * 10 + 8 = 8.
  auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (text[i] < '0' || text[i] > '9') fail();
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // -1 marks a name not found; the match is case-sensitive. Months count from 1, so "Mar" at index
  // 2 gives 3.
  int weekday = -1;
  for (int i = 0; i < 7; ++i) {
    if (text.compare(0, 3, kDays[i]) == 0) weekday = i;
  }
  int month = -1;
  for (int i = 0; i < 12; ++i) {
    if (text.compare(8, 3, kMonths[i]) == 0) month = i + 1;
  }
  const int day = number(5, 2);
  const int year = number(12, 4);
  const int hour = number(17, 2);
  const int minute = number(20, 2);
  const int second = number(23, 2);
  // The day is not checked here: date.ok() below refuses day 0 or a 31st of April. Second 60 is
  // refused, so a leap second does not parse.
  if (weekday < 0 || month < 0 || hour > 23 || minute > 59 || second > 59) return fail();
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return fail();
  const sys_days days(date);
  if (std::chrono::weekday(days).c_encoding() != static_cast<unsigned>(weekday)) return fail();
  // A time of 08:49:37 adds 28800 + 2940 + 37 = 31777 seconds to midnight UTC.
  return sys_seconds(days) + hours(hour) + minutes(minute) + seconds(second);
}

SyncTimeHttpServiceDecorator::SyncTimeHttpServiceDecorator(HttpServicePtr inner,
                                                           std::shared_ptr<IServerTimeSink> clock)
    : StringCallDecorator(std::move(inner)), _clock(std::move(clock)) {}

engine::Task<HttpStringResponsePtr> SyncTimeHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpStringResponsePtr answer = co_await _httpService->GetStringResponseAsync(request, token);
  // Without a Date header the clock is left alone; with several values the first counts.
  if (const std::vector<std::string>* date = answer->TryGetHeader("Date")) {
    const std::string& value = date->front();
    try {
      _clock->OnServerTimeReceived(ParseHttpDate(value));
    } catch (const std::invalid_argument& error) {
      spdlog::error("Time Format invalid cant convert {} to a proper time. Exception {}", value,
                    error.what());
      // An unreadable date gives the clock the device's own time, cut to whole seconds, and the
      // answer still goes to the caller.
      _clock->OnServerTimeReceived(
          std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    }
  }
  co_return answer;
}

// --- connection and session waits -------------------------------------------------------------

ValidateConnectionHttpServiceDecorator::ValidateConnectionHttpServiceDecorator(
    HttpServicePtr inner, std::shared_ptr<IConnectionValidator> connection)
    : StringCallDecorator(std::move(inner)), _connection(std::move(connection)) {}

engine::Task<HttpStringResponsePtr> ValidateConnectionHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  // Awaited first, so if the validation throws, the request is not sent.
  co_await _connection->ValidateConnection();
  co_return co_await _httpService->GetStringResponseAsync(request, token);
}

ValidateAuthContextHttpServiceDecorator::ValidateAuthContextHttpServiceDecorator(
    HttpServicePtr inner, std::shared_ptr<IAuthorizationContextProvider> context,
    std::function<bool()> isGameLoggedIn)
    : StringCallDecorator(std::move(inner)),
      _context(std::move(context)),
      _isGameLoggedIn(std::move(isGameLoggedIn)) {}

engine::Task<HttpStringResponsePtr> ValidateAuthContextHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  int wait = 0;
  // Without the callback, or when it returns false, the request goes out at once.
  while (_isGameLoggedIn && _isGameLoggedIn() && !_context->IsLoggedIn(false)) {
    // The limit is compared with the latest delay, not with the sum, and each delay is one step
    // longer than the last. With a step of 100 and a limit of 250 the delays are 100, 200 and 300,
    // so 600 ms in all. After that the request is sent even without a login.
    if (wait > _maxDelay) break;
    wait += kDelayStepMs;
    co_await engine::DelayMs(wait);
  }
  co_return co_await _httpService->GetStringResponseAsync(request, token);
}

}  // namespace net

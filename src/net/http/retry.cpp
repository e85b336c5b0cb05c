/*
 * Runs work again after a failure, in two loops of one shape: try, keep the failure, ask whether
 * it may be retried, pause as the policy says, try again. RetryHttpServiceDecorator wraps an HTTP
 * service and judges failures with IsRetryableHttpFailure, while Retrier takes any operation and
 * asks its own predicate through MayRetry. When no retry is left or allowed, the last failure is
 * rethrown as it was caught.
 */
#include "net/http/retry.h"

#include <cstdint>

#include "net/api/api_errors.h"
#include "net/http/http_errors.h"

namespace net {

int ProgressiveDelayRetryPolicy::GetNextRetryDelayMs(int retryIndex) const {
  // The remainder keeps the shift below the width of the type, where a shift would be undefined:
  // index 33 shifts by 1, as index 1 does.
  const unsigned shift = static_cast<unsigned>(retryIndex) % 32;
  return static_cast<int>(static_cast<std::uint32_t>(_baselineDelayMs) << shift);
}

bool IsRetryableHttpFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const NoResponseException&) {
    return true;
  } catch (const ApiResponseException& failure) {
    // An exception without a response counts as status 0 and so is not retried; 503 is, 404 is
    // not.
    const int status = failure.Response() ? failure.Response()->StatusCode() : 0;
    return status >= 500 && status < 600;
  } catch (...) {
    return false;
  }
}

RetryHttpServiceDecorator::RetryHttpServiceDecorator(HttpServicePtr inner,
                                                     std::shared_ptr<const IRetryPolicy> policy)
    : _inner(std::move(inner)), _policy(std::move(policy)) {}

template <class T>
engine::Task<T> RetryHttpServiceDecorator::Retry(std::function<engine::Task<T>()> send) {
  for (int retry = 0;; ++retry) {
    std::exception_ptr failure;
    try {
      co_return co_await send();
    } catch (...) {
      // Kept for use after the handler, since co_await may not stand in a catch block.
      failure = std::current_exception();
    }
    if (!IsRetryableHttpFailure(failure) || retry >= _policy->MaxRetriesCount()) {
      std::rethrow_exception(failure);
    }
    co_await engine::DelayMs(_policy->GetNextRetryDelayMs(retry));
  }
}

engine::Task<HttpStringResponsePtr> RetryHttpServiceDecorator::GetStringResponseAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpServicePtr inner = _inner;
  return Retry<HttpStringResponsePtr>(
      [inner, request, token] { return inner->GetStringResponseAsync(request, token); });
}

engine::Task<HttpContentResponsePtr> RetryHttpServiceDecorator::SendRequestAsync(
    HttpRequestPtr request, engine::CancellationToken token) {
  HttpServicePtr inner = _inner;
  return Retry<HttpContentResponsePtr>(
      [inner, request, token] { return inner->SendRequestAsync(request, token); });
}

// The limit is checked first, so the predicate is not asked after the last try. An empty predicate
// refuses, and so does one that throws, which lets the caller see the operation's failure instead
// of the predicate's.
bool Retrier::MayRetry(int retry, const std::exception_ptr& error) const {
  if (retry >= _policy->MaxRetriesCount()) return false;
  try {
    return _canRetry && _canRetry(error);
  } catch (...) {
    return false;
  }
}

engine::Task<> Retrier::ExecuteAsync(std::function<engine::Task<>()> operation,
                                     engine::CancellationToken token) {
  for (int retry = 0;; ++retry) {
    std::exception_ptr failure;
    try {
      co_await operation();
      co_return;
    } catch (const engine::Cancelled&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!MayRetry(retry, failure)) std::rethrow_exception(failure);
    co_await engine::DelayMs(_policy->GetNextRetryDelayMs(retry), token);
  }
}

}  // namespace net

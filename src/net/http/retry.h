#pragma once

#include <functional>
#include <memory>

#include "engine/task.h"
#include "net/http/http_service.h"

namespace net {

/// How many retries follow the first try, and the pause before each.
class IRetryPolicy {
 public:
  virtual ~IRetryPolicy() = default;
  virtual int MaxRetriesCount() const = 0;
  /// The pause before retry `retryIndex` (from 0), in milliseconds.
  virtual int GetNextRetryDelayMs(int retryIndex) const = 0;
};

/// Pauses of baseline × 2^n: (3, 1000) pauses 1000, 2000 and 4000 ms.
class ProgressiveDelayRetryPolicy : public IRetryPolicy {
 public:
  ProgressiveDelayRetryPolicy(int maxRetriesCount, int baselineDelayMs)
      : _maxRetriesCount(maxRetriesCount), _baselineDelayMs(baselineDelayMs) {}
  int MaxRetriesCount() const override { return _maxRetriesCount; }
  /// The baseline shifted left by `retryIndex` mod 32 bits, in 32-bit arithmetic.
  int GetNextRetryDelayMs(int retryIndex) const override;

 private:
  int _maxRetriesCount;
  int _baselineDelayMs;
};

/// True for the failures that a retry may mend: no answer at all, or an ApiResponseException
/// with a status from 500 to 599. An answer of any status is never retried.
bool IsRetryableHttpFailure(const std::exception_ptr& error);

/// Sends the same request again after a missing answer, with the policy's pauses (unscaled
/// time, which runs while no request is in flight). The pauses do not watch the caller's token:
/// a cancelled call ends at its next try. After the last try its failure reaches the caller.
class RetryHttpServiceDecorator : public IHttpService {
 public:
  RetryHttpServiceDecorator(HttpServicePtr inner, std::shared_ptr<const IRetryPolicy> policy);

  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr request,
                                                        engine::CancellationToken token) override;
  void Dispose() override { _inner->Dispose(); }

 private:
  template <class T>
  engine::Task<T> Retry(std::function<engine::Task<T>()> send);

  HttpServicePtr _inner;
  std::shared_ptr<const IRetryPolicy> _policy;
};

/// Repeats asynchronous work; an operation starts the work and is called once per try.
class IRetrier {
 public:
  virtual ~IRetrier() = default;
  virtual engine::Task<> ExecuteAsync(std::function<engine::Task<>()> operation,
                                      engine::CancellationToken token) = 0;
};

/// Repeats any asynchronous operation whose failure the predicate accepts, with the policy's
/// pauses; a cancellation during a pause ends the loop with Cancelled.
class Retrier : public engine::Owner, public IRetrier {
 public:
  using Predicate = std::function<bool(const std::exception_ptr&)>;
  Retrier(std::shared_ptr<const IRetryPolicy> policy, Predicate canRetry)
      : _policy(std::move(policy)), _canRetry(std::move(canRetry)) {}

  engine::Task<> ExecuteAsync(std::function<engine::Task<>()> operation,
                              engine::CancellationToken token) override;
  /// The form with a result (not virtual: a template).
  template <class T>
  engine::Task<T> ExecuteAsync(std::function<engine::Task<T>()> operation,
                               engine::CancellationToken token);

 private:
  /// Whether to try again after `error` at retry number `retry`; a failing predicate refuses.
  bool MayRetry(int retry, const std::exception_ptr& error) const;

  std::shared_ptr<const IRetryPolicy> _policy;
  Predicate _canRetry;
};

template <class T>
engine::Task<T> Retrier::ExecuteAsync(std::function<engine::Task<T>()> operation,
                                      engine::CancellationToken token) {
  for (int retry = 0;; ++retry) {
    std::exception_ptr failure;
    try {
      co_return co_await operation();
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

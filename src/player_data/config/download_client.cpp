/*
 * Runs file downloads over curl and hands their outcome to a coroutine on the scheduler. A single
 * try builds the request, starts the transport and waits; the completion callback posts the result
 * to the scheduler, where the outcome is sorted into an answer or an exception. The retry loop
 * wraps that single try and repeats it for transient failures. What a sink throws on the way is
 * parked in shared state and rethrown once the transfer has ended.
 */
#include "player_data/config/download_client.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <exception>
#include <mutex>

#include "engine/scheduler.h"
#include "net/http/curl_transport.h"
#include "net/http/retry.h"

namespace player_data {
namespace {

// Header names are compared in lower case, and the last value counts when the header repeats. A
// value that is not positive, overflows or does not start with a number gives 0, the same as a
// missing header.
std::int64_t ContentLengthOf(const net::HttpHeaders& headers) {
  for (const auto& [name, values] : headers) {
    if (net::ToLowerAscii(name) != "content-length" || values.empty()) continue;
    std::int64_t length = 0;
    const std::string& text = values.back();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error == std::errc() && length > 0) return length;
  }
  return 0;
}

/// What the sink threw, kept until the transfer ends.
struct SinkFailure {
  // Needed because the sink runs on a worker thread while the coroutine reads the error elsewhere.
  std::mutex Mutex;
  std::exception_ptr Error;
};

}  // namespace

DownloadClient::DownloadClient(std::string proxy, double timeoutSeconds)
    : _transport(std::make_shared<net::CurlTransport>(net::TransportSettings{
          .AcceptGzip = false, .AcceptDeflate = false, .Proxy = std::move(proxy)})),
      _timeoutSeconds(timeoutSeconds) {}

DownloadClient::~DownloadClient() { EndOwned(); }

engine::Task<DownloadAnswer> DownloadClient::Get(std::string url, BodySink sink,
                                                 double stallSeconds) {
  net::TransportRequest request;
  request.Method = "GET";
  request.Url = url;
  // A timeout of 0 turns into -1, which leaves the whole transfer unbounded; 2.5 s becomes 2500
  // ms.
  request.TimeoutMs = _timeoutSeconds > 0 ? static_cast<long>(_timeoutSeconds * 1000) : -1;
  // With `stallSeconds` 0 and a client timeout of 30, the stall limit is 30000 ms.
  const double stall = stallSeconds > 0 ? stallSeconds : _timeoutSeconds;
  request.StallTimeoutMs = static_cast<long>(stall * 1000);
  auto failure = std::make_shared<SinkFailure>();
  if (sink) {
    request.BodySink = [sink = std::move(sink), failure](std::string_view chunk,
                                                         std::int64_t length) {
      try {
        return sink(chunk, length);
      } catch (...) {
        // An exception must not unwind through curl's C frames, so it is stored here and false
        // stops the transfer.
        std::lock_guard lock(failure->Mutex);
        failure->Error = std::current_exception();
        return false;
      }
    };
  }

  engine::Scheduler& scheduler = engine::Scheduler::Current();
  engine::TaskSource<net::TransportResult> finished;
  // The callbacks share the hold, so it lasts until the result is delivered even if this frame
  // goes first.
  auto hold = std::make_shared<engine::Scheduler::Hold>(scheduler.HoldTime());
  const std::shared_ptr<net::CurlTransport> transport = _transport;
  transport->Start(std::move(request),
                   [&scheduler, finished, hold](net::TransportResult result) mutable {
                     scheduler.Post([finished, hold, result = std::move(result)]() mutable {
                       finished.SetResult(std::move(result));
                     });
                   });
  net::TransportResult result = co_await finished.GetTask();
  {
    // Comes before the outcome checks so that the caller gets the sink's own exception; a
    // DownloadError for the stopped transfer could count as transient and be retried.
    std::lock_guard lock(failure->Mutex);
    if (failure->Error) std::rethrow_exception(failure->Error);
  }
  using Outcome = net::TransportResult::Outcome;
  if (result.Result == Outcome::TimedOut) {
    throw DownloadError("Download timed out: " + url);
  }
  if (result.Result != Outcome::Answered) {
    throw DownloadError("Download failed: " + url + ": " + result.Error);
  }
  // The status travels with the error and decides about a retry: 503 is tried again, 404 is not.
  if (result.StatusCode < 200 || result.StatusCode > 299) {
    throw DownloadError("Response status code does not indicate success: " +
                            std::to_string(result.StatusCode) + " (" + url + ")",
                        result.StatusCode);
  }
  co_return DownloadAnswer{.Status = result.StatusCode,
                           .ContentLength = ContentLengthOf(result.Headers),
                           .Body = std::move(result.Body)};
}

engine::Task<DownloadAnswer> DownloadClient::GetRetrying(std::string url, SinkMaker makeSink,
                                                         double stallSeconds,
                                                         engine::CancellationToken token) {
  const net::ProgressiveDelayRetryPolicy policy(kDownloadRetries, kFirstRetryDelayMs);
  // `retry` counts the failures so far: 0, 1 and 2 lead to a pause and another try, 3 rethrows,
  // which makes four tries at most.
  for (int retry = 0;; ++retry) {
    if (token.IsCancelled()) throw engine::Cancelled();
    std::string reason;
    try {
      co_return co_await Get(url, makeSink ? makeSink() : nullptr, stallSeconds);
    } catch (const DownloadError& error) {
      if (!error.IsTransient() || retry >= policy.MaxRetriesCount()) throw;
      // `co_await` is not allowed inside a catch handler, so the text is carried out and the pause
      // taken below.
      reason = error.what();
    }
    const int pauseMs = policy.GetNextRetryDelayMs(retry);
    spdlog::warn("Download failed, trying again in {} ms: {}", pauseMs, reason);
    co_await engine::DelayMs(pauseMs, token);
  }
}

}  // namespace player_data

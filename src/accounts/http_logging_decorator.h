#pragma once

#include <atomic>
#include <memory>

#include "net/http/http_service.h"
#include "net/support/logging.h"

namespace accounts {

/// Writes every string call to a logger: the request, then the answer or the error. Tokens and
/// credentials never reach the log: credential headers and query values are masked, and the
/// bodies of the account calls that carry them are shown by their length only.
class HttpServiceLoggingDecorator final : public net::IHttpService {
 public:
  static constexpr const char* kMask = "***";
  HttpServiceLoggingDecorator(net::HttpServicePtr httpService,
                              std::shared_ptr<net::ILogger> logger);

  engine::Task<net::HttpStringResponsePtr> GetStringResponseAsync(
      net::HttpRequestPtr request, engine::CancellationToken token) override;
  /// Not offered: NotImplementedError.
  engine::Task<net::HttpContentResponsePtr> SendRequestAsync(
      net::HttpRequestPtr request, engine::CancellationToken token) override;
  void Dispose() override;

  /// The request as logged for call `number`.
  static std::string RequestText(int number, const net::HttpRequest& request);
  static std::string ResponseText(int number, const net::HttpResponseWithStringContent& response);

 private:
  net::HttpServicePtr _httpService;
  std::shared_ptr<net::ILogger> _logger;
  std::atomic<int> _requestCounter = 0;
};

/// Whether a call to `url` sends or answers a token or credential in its body.
bool CarriesCredentials(const std::string& url);
/// `url` with the values of credential arguments (tokens, the device GUID and device ids) masked.
std::string MaskCredentialQuery(const std::string& url);

}  // namespace accounts

#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/dto_formatter.h"
#include "net/messaging/common/cancellation.h"
#include "net/messaging/common/exceptions.h"
#include "net/messaging/transport/polling_http_handler.h"

namespace net::messaging {

/// The matching service's answer: which node to connect to, with what, and where to subscribe.
struct MessagingMatchResponse {
  std::string token;        ///< access token for the node's session authorisation
  std::string address;      ///< the node's address (host, optional scheme and port)
  std::string destination;  ///< the queue or topic to subscribe to on that node
};
BOOST_DESCRIBE_STRUCT(MessagingMatchResponse, (), (token, address, destination))

/// Why a match failed, as the observer hears it.
enum class MessagingMatchingApiError {
  RequestFailed = 0,         ///< no answer (cancelled included)
  NonSuccessStatusCode = 1,  ///< a status outside 200 to 299
  ReadResponseFailed = 2,    ///< the body could not be read as text
  DeserializeFailed = 3,     ///< the body is not an answer
  NonSuccessResponse = 4,    ///< never reported here
  InvalidResponse = 5,       ///< no answer, or one of its three fields blank
};

/// A failed match: "Invalid response" (with the body, its token masked, and the answer) or
/// "Match node failed" (with the cause).
class MessagingMatchingException : public CommunicationException {
 public:
  MessagingMatchingException(const std::string& message, std::string responseString,
                             std::optional<MessagingMatchResponse> response,
                             std::exception_ptr cause = nullptr)
      : CommunicationException(message, std::move(cause)),
        _responseString(std::move(responseString)),
        _response(std::move(response)) {}
  const std::string& ResponseString() const { return _responseString; }
  const std::optional<MessagingMatchResponse>& Response() const { return _response; }

 private:
  std::string _responseString;
  std::optional<MessagingMatchResponse> _response;
};

/// Hears every failure of a match with its reason.
class IMessagingMatchingApiObserver {
 public:
  virtual ~IMessagingMatchingApiObserver() = default;
  virtual void Error(MessagingMatchingApiError error, const std::string& message,
                     std::exception_ptr e) = 0;
};

class NullMessagingMatchingApiObserver : public IMessagingMatchingApiObserver {
 public:
  void Error(MessagingMatchingApiError, const std::string&, std::exception_ptr) override {}
};

/// Asks the matching service for a node before each connection attempt.
class IMessagingMatchingApi {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  virtual ~IMessagingMatchingApi() = default;
  /// One POST to `matchingUrl` with `parameters` as its headers, in order, and no body. Blocks
  /// until answered; fails with OperationCanceledException or MessagingMatchingException only.
  virtual MessagingMatchResponse Match(const std::string& matchingUrl, const Parameters& parameters,
                                       const CancellationToken& token) = 0;
};

/// The matching exchange over a fresh HTTP client per call. Usable from any thread.
class MessagingMatchingApi : public IMessagingMatchingApi {
 public:
  using HttpClientFactory = std::function<std::shared_ptr<PollingHttpHandler>()>;
  MessagingMatchingApi(HttpClientFactory createClient,
                       std::shared_ptr<const IDtoFormatter> dtoFormatter,
                       std::shared_ptr<IMessagingMatchingApiObserver> observer);

  MessagingMatchResponse Match(const std::string& matchingUrl, const Parameters& parameters,
                               const CancellationToken& token) override;

 private:
  MessagingMatchResponse Exchange(const std::string& matchingUrl, const Parameters& parameters,
                                  const CancellationToken& token);

  HttpClientFactory _createClient;
  std::shared_ptr<const IDtoFormatter> _formatter;
  std::shared_ptr<IMessagingMatchingApiObserver> _observer;
};

/// `text` with the value of every "token" member replaced, for logs, errors and observers.
std::string MaskMatchToken(const std::string& text);

}  // namespace net::messaging

namespace net {
template <>
struct HoldsCredentials<messaging::MessagingMatchResponse> {
  static constexpr bool value = true;
};
}  // namespace net

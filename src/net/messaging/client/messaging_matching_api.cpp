#include "net/messaging/client/messaging_matching_api.h"

#include <regex>

#include "net/api/dto_formatter_io.h"
#include "net/messaging/client/library/authorization_service.h"

namespace net::messaging {

namespace {

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

std::string MaskMatchToken(const std::string& text) {
  // The answer grants access to the node: its token never reaches a log or an error.
  static const std::regex kToken(R"re(("token"\s*:\s*)"(?:[^"\\]|\\.)*")re");
  return std::regex_replace(text, kToken, "$1\"***\"");
}

MessagingMatchingApi::MessagingMatchingApi(HttpClientFactory createClient,
                                           std::shared_ptr<const IDtoFormatter> dtoFormatter,
                                           std::shared_ptr<IMessagingMatchingApiObserver> observer)
    : _createClient(std::move(createClient)),
      _formatter(std::move(dtoFormatter)),
      _observer(observer ? std::move(observer)
                         : std::make_shared<NullMessagingMatchingApiObserver>()) {}

MessagingMatchResponse MessagingMatchingApi::Match(const std::string& matchingUrl,
                                                   const Parameters& parameters,
                                                   const CancellationToken& token) {
  try {
    return Exchange(matchingUrl, parameters, token);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const MessagingMatchingException&) {
    throw;
  } catch (...) {
    throw MessagingMatchingException("Match node failed", "", std::nullopt,
                                     std::current_exception());
  }
}

MessagingMatchResponse MessagingMatchingApi::Exchange(const std::string& matchingUrl,
                                                      const Parameters& parameters,
                                                      const CancellationToken& token) {
  const Uri uri = Uri::Parse(matchingUrl);
  const PollingHttpHandler::HeaderList headers(parameters.begin(), parameters.end());
  const std::shared_ptr<PollingHttpHandler> client = _createClient();

  PollingHttpResponse response;
  try {
    response = client->Send("POST", uri, nullptr, "", token, headers);
  } catch (...) {
    _observer->Error(MessagingMatchingApiError::RequestFailed, "", std::current_exception());
    throw;
  }
  if (!response.IsSuccess()) {
    const std::string name = HttpStatusName(response.Status);
    auto error = std::make_exception_ptr(HttpRequestException(
        "Response status code does not indicate success: " + std::to_string(response.Status) +
        " (" + name + ")."));
    _observer->Error(MessagingMatchingApiError::NonSuccessStatusCode, name, error);
    std::rethrow_exception(error);
  }
  const std::string body(response.Body.begin(), response.Body.end());
  const std::string shown = MaskMatchToken(body);

  std::optional<MessagingMatchResponse> answer;
  try {
    answer = _formatter->Deserialize<std::optional<MessagingMatchResponse>>(body);
  } catch (const DtoFormatterException&) {
    _observer->Error(MessagingMatchingApiError::DeserializeFailed, shown, std::current_exception());
    throw;
  }
  if (!answer || IsBlank(answer->address) || IsBlank(answer->destination) ||
      IsBlank(answer->token)) {
    _observer->Error(MessagingMatchingApiError::InvalidResponse, shown, nullptr);
    throw MessagingMatchingException("Invalid response", shown, answer);
  }
  return *answer;
}

}  // namespace net::messaging

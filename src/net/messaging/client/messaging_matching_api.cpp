/*
 * Asks the matching service for a node with a single POST and accepts the answer only when its
 * three fields are filled. Match is the outer layer that narrows what can be thrown, while
 * Exchange does the work and tells the observer about a failed request, status, parse or check
 * before throwing. Body text passes through the token masking before it goes to the observer or
 * into the invalid-response exception.
 */
#include "net/messaging/client/messaging_matching_api.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "net/api/dto_formatter_io.h"
#include "net/http/http_status_names.h"
#include "net/messaging/client/library/authorization_service.h"

namespace net::messaging {

namespace {

// Empty text counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

// Copies the text in pieces and puts "***" in place of the token strings. For
// {"token":"abc","x":1} the value's opening quote is at 9 and its closing quote at 13, so the
// first 9 characters are copied, the mask is appended and copying resumes at 14.
std::string MaskMatchToken(const std::string& text) {
  // The answer grants access to the node: its token never reaches a log or an error. A plain
  // scan, since the text comes from outside and a regular expression's matcher recurses once
  // per character (a long token overflowed the stack).
  static constexpr std::string_view kName = "\"token\"";
  const auto blank = [&](size_t at) {
    return at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0;
  };
  std::string masked;
  // Everything before this index has already been written to `masked` or replaced there.
  size_t copied = 0;
  for (size_t found = text.find(kName); found != std::string::npos;
       found = text.find(kName, found + 1)) {
    // Skips a hit inside a value already replaced: in {"token":"token"} the second hit is the
    // value itself.
    if (found < copied) continue;
    size_t at = found + kName.size();
    while (blank(at)) ++at;
    // Without a colon the word is not a member name, as in {"kind":"token"}, and stays as it is.
    if (at >= text.size() || text[at] != ':') continue;
    ++at;
    while (blank(at)) ++at;
    if (at >= text.size() || text[at] != '"') continue;
    // A backslash skips the character after it, so an escaped quote does not end the value. If the
    // closing quote is missing, the rest of the text is masked.
    size_t end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    masked.append(text, copied, at - copied).append("\"***\"");
    // `end` can reach or pass the end of the text when the value is cut off. The limit keeps the
    // final append from throwing std::out_of_range.
    copied = std::min(end + 1, text.size());
  }
  masked.append(text, copied, std::string::npos);
  return masked;
}

// A null observer is replaced by the silent one, so Exchange can call it without checking.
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
    // Other exceptions, such as a failed request, a bad status or a DtoFormatterException, are
    // wrapped here with the original kept as the cause.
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
    // Cancellation passes through here as well: it is reported as a failed request, then rethrown
    // and let through by Match unchanged.
    _observer->Error(MessagingMatchingApiError::RequestFailed, "", std::current_exception());
    throw;
  }
  if (!response.IsSuccess()) {
    const std::string name = StatusNameOrNumber(response.Status);
    // Built as an exception_ptr first, so that the observer and the caller receive the same error.
    auto error = std::make_exception_ptr(HttpRequestException(
        "Response status code does not indicate success: " + std::to_string(response.Status) +
        " (" + name + ")."));
    _observer->Error(MessagingMatchingApiError::NonSuccessStatusCode, name, error);
    std::rethrow_exception(error);
  }
  const std::string body(response.Body.begin(), response.Body.end());
  // What the observer and the error carry is the body with its token masked: both end in the
  // log, and the token opens the match's node to whoever reads it.
  const std::string shown = MaskMatchToken(body);

  std::optional<MessagingMatchResponse> answer;
  try {
    answer = _formatter->Deserialize<std::optional<MessagingMatchResponse>>(body);
  } catch (const DtoFormatterException&) {
    _observer->Error(MessagingMatchingApiError::DeserializeFailed, shown, std::current_exception());
    throw;
  }
  // The test for a missing answer must come first, as the others dereference it.
  if (!answer || IsBlank(answer->address) || IsBlank(answer->destination) ||
      IsBlank(answer->token)) {
    // No exception exists at this point, so an observer must be ready for a null pointer.
    _observer->Error(MessagingMatchingApiError::InvalidResponse, shown, nullptr);
    throw MessagingMatchingException("Invalid response", shown, answer);
  }
  return *answer;
}

}  // namespace net::messaging

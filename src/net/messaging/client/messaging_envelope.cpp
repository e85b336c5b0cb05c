/*
 * Reads the envelope of a received text message: the validator reports what is wrong with its two
 * headers, and the conversion copies a message into MessageData. Validation belongs first, because
 * the conversion reports nothing and silently falls back to an empty text or false.
 */
#include "net/messaging/client/messaging_envelope.h"

#include <cctype>

namespace net::messaging {

namespace {

/// How the boolean type is named in the validator's texts.
constexpr const char* kBooleanTypeName = "Boolean";

// The cast matters: std::isspace is undefined for negative values, which bytes above 127 become
// where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Lower-cases `a` alone, so `b` must already be in lower case: "TRUE" matches "true", but not the
// other way round.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<bool> ParseBoolean(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // " True " has been trimmed to "True" and matches. "1", "yes" or blank text give nullopt instead
  // of false, which lets Validate tell a malformed value from a valid false.
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

bool TransportMessageValidator::Validate(const TextMessage& transportMessage,
                                         std::vector<std::string>& validationErrors) {
  // Drops what an earlier call left in the caller's vector, since the result is judged by whether
  // it is empty at the end.
  validationErrors.clear();
  const MessageHeaders& headers = transportMessage.Headers();
  const std::string* confirmation = headers.Find(MessagingKnownHeaders::ExplicitConfirmation);
  if (!confirmation) {
    validationErrors.push_back("Missing required header \"explicit-confirmation\"");
  } else if (!ParseBoolean(*confirmation)) {
    validationErrors.push_back(
        std::string("Unexpected header value type for \"explicit-confirmation\". Expected ") +
        kBooleanTypeName);
  }
  const std::string* type = headers.Find(MessagingKnownHeaders::MessageType);
  if (!type) {
    validationErrors.push_back("Missing required header \"message-type\"");
  } else if (type->empty()) {
    validationErrors.push_back("Empty header value type for \"message-type\"");
  }
  return validationErrors.empty();
}

MessageData MessageData::FromMessage(const TextMessage& sourceMessage) {
  const MessageHeaders& headers = sourceMessage.Headers();
  const std::string* type = headers.Find(MessagingKnownHeaders::MessageType);
  const std::string* confirmation = headers.Find(MessagingKnownHeaders::ExplicitConfirmation);
  MessageData data;
  data.Id = sourceMessage.Id().value_or("");
  data.PayloadType = type ? *type : "";
  // A missing or unreadable header counts as no confirmation wanted.
  data.RequireConfirmation = confirmation && ParseBoolean(*confirmation).value_or(false);
  data.Payload = sourceMessage.Payload();
  return data;
}

}  // namespace net::messaging

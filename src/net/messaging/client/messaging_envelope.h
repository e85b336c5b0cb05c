#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/json_depth.h"

#include "net/messaging/common/message.h"

namespace net::messaging {

/// The two headers that every application message carries.
struct MessagingKnownHeaders {
  /// Names the payload type; subscriptions are keyed by it.
  static constexpr const char* MessageType = "message-type";
  /// "true" when the receiver must confirm the message.
  static constexpr const char* ExplicitConfirmation = "explicit-confirmation";
};

struct MessagingKnownHeadersValues {
  /// The "message-type" of the confirmation that the client sends back.
  static constexpr const char* ExplicitConfirmation = "explicit-confirmation";
};

struct MessagingProtocolConstants {
  /// The extra session parameter sent at authorisation, and its value.
  static constexpr const char* ProtocolVersionParameterName = "protocol-version";
  static constexpr const char* ProtocolVersion2ParameterValue = "2";
};

/// How deeply a received payload may nest arrays and objects. Reading, copying and re-writing
/// JSON recurse once per level, so a payload from outside that nests deeper is refused.
inline constexpr size_t kMaxPayloadNesting = engine::kMaxJsonNesting;

/// The words true or false in any letter case, white space around them allowed.
std::optional<bool> ParseBoolean(std::string_view text);

/// Checks the envelope of a received message.
struct TransportMessageValidator {
  /// Fills `validationErrors` afresh; true when it stays empty.
  static bool Validate(const TextMessage& transportMessage,
                       std::vector<std::string>& validationErrors);
};

/// One received message after its envelope was read.
struct MessageData {
  std::string Id;
  bool RequireConfirmation = false;
  std::string PayloadType;
  std::string Payload;
  bool ConfirmationActivated = false;  ///< set once its confirmation has been started

  /// From a message that passed validation.
  static MessageData FromMessage(const TextMessage& sourceMessage);
};

/// The payload of a confirmation: which message is confirmed.
struct ConfirmationDto {
  struct MessageToConfirmDto {
    std::string messageId;
    std::string messageType;
  };
  ConfirmationDto() = default;
  ConfirmationDto(std::string messageId, std::string messageType)
      : messageToConfirm{std::move(messageId), std::move(messageType)} {}

  MessageToConfirmDto messageToConfirm;
};
BOOST_DESCRIBE_STRUCT(ConfirmationDto::MessageToConfirmDto, (), (messageId, messageType))
BOOST_DESCRIBE_STRUCT(ConfirmationDto, (), (messageToConfirm))

}  // namespace net::messaging

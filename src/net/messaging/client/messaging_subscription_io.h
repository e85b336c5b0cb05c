/*
 * Ties a payload type T to its runtime description and to a typed subscription. Subscribe stores
 * the handler next to DtoTypeOf of the same type, so the std::any that Read produces holds the
 * type the subscription later casts back to.
 */
#pragma once

// The runtime type of a payload record. This includes the JSON library: .cpp files only.

#include <stdexcept>
#include <string>

#include "engine/json_depth.h"
#include "net/api/dto_formatter_io.h"
#include "net/messaging/client/json_object_to_string_converter.h"
#include "net/messaging/client/messaging_client.h"
#include "net/messaging/client/messaging_subscription.h"

namespace net::messaging {

/// Reads `text` as a T with every text member taking any JSON value.
template <class T>
T DeserializeWithTextFromAnyValue(const IDtoFormatter& formatter, std::string_view text) {
  constexpr bool kMasked = HoldsCredentials<T>::value;
  // Parsing stays outside the try block, so its exceptions leave as thrown; the handler below
  // covers conversion and reading.
  engine::json::Json tree = formatter.Parse(text, TypeName(typeid(T)), kMasked);
  try {
    // Rewrites the tree in place and must precede ReadAs, so that an object meant for a text
    // member is already a string by then.
    JsonObjectToStringConverter::Apply<T>(tree);
    return engine::json::ReadAs<T>(tree);
  } catch (const std::exception&) {
    throw DtoFormatterException(DeserializeErrorMessage(text, TypeName(typeid(T)), kMasked),
                                std::current_exception());
  }
}

template <class T>
const DtoType& DtoTypeOf() {
  // One instance per T, initialised once even with concurrent callers. The lambda captures
  // nothing, which lets it convert to the plain function pointer in DtoType.
  static const DtoType type{
      TypeName(typeid(T)), &typeid(T),
      [](const IDtoFormatter& formatter, std::string_view text) -> std::any {
        // Runs before either reading path parses the text; a depth equal to the limit still
        // passes.
        if (engine::JsonNestingDepth(text) > kMaxPayloadNesting) {
          throw DtoFormatterException(
              DeserializeErrorMessage(text, TypeName(typeid(T)), HoldsCredentials<T>::value),
              std::make_exception_ptr(std::length_error("The payload nests deeper than " +
                                                        std::to_string(kMaxPayloadNesting) +
                                                        " levels")));
        }
        if (dynamic_cast<const ITextFromAnyJsonValue*>(&formatter)) {
          return DeserializeWithTextFromAnyValue<T>(formatter, text);
        }
        return formatter.Deserialize<T>(text);
      }};
  return type;
}

template <class TDto>
MessagingSubscriptionToken MessagingClient::Subscribe(
    const std::string& type, typename MessagingSubscription<TDto>::Handler handler) {
  // `type` is the message-type text to match and is independent of the C++ type's name.
  return Subscribe(
      std::make_shared<MessagingSubscription<TDto>>(type, DtoTypeOf<TDto>(), std::move(handler)));
}

}  // namespace net::messaging

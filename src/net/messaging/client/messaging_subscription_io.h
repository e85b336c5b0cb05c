#pragma once

// The runtime type of a payload record. This includes the JSON library: .cpp files only.

#include "net/api/dto_formatter_io.h"
#include "net/messaging/client/messaging_client.h"
#include "net/messaging/client/messaging_subscription.h"

namespace net::messaging {

template <class T>
const DtoType& DtoTypeOf() {
  static const DtoType type{
      TypeName(typeid(T)), &typeid(T),
      [](const IDtoFormatter& formatter, std::string_view text) -> std::any {
        return formatter.Deserialize<T>(text);
      }};
  return type;
}

template <class TDto>
MessagingSubscriptionToken MessagingClient::Subscribe(
    const std::string& type, typename MessagingSubscription<TDto>::Handler handler) {
  return Subscribe(
      std::make_shared<MessagingSubscription<TDto>>(type, DtoTypeOf<TDto>(), std::move(handler)));
}

}  // namespace net::messaging

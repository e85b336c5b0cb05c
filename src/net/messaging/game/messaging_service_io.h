#pragma once

// The typed subscriptions of the game's messaging service. This includes the JSON library: .cpp
// files only.

#include "net/messaging/client/messaging_subscription_io.h"
#include "net/messaging/game/messaging_service.h"

namespace net::messaging {

template <class T>
void IMessagingService::Subscribe(const std::string& key,
                                  typename MessagingSubscription<T>::Handler handler) {
  Subscribe(std::make_shared<MessagingSubscription<T>>(key, DtoTypeOf<T>(), std::move(handler)));
}

template <class T>
void IMessagingController::Subscribe(const std::string& key,
                                     typename MessagingSubscription<T>::Handler handler) {
  Subscribe(std::make_shared<MessagingSubscription<T>>(key, DtoTypeOf<T>(), std::move(handler)));
}

}  // namespace net::messaging

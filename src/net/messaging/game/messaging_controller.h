#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/container.h"
#include "net/messaging/client/messaging_subscription.h"

namespace net::messaging {

class IMessagingService;

/// The game's entry to messaging: lets every call through only while the remote switch
/// "messaging-service.feature-available" is on, and connects only a logged-in player.
class IMessagingController {
 public:
  virtual ~IMessagingController() = default;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void Subscribe(std::shared_ptr<IMessagingSubscription> subscription) = 0;
  virtual void Unsubscribe(const std::string& key) = 0;

  /// The typed form: messaging_service_io.h.
  template <class T>
  void Subscribe(const std::string& key, typename MessagingSubscription<T>::Handler handler);
};

class MessagingController final : public IMessagingController, public engine::IDisposable {
 public:
  /// `isFeatureActive` answers for a remote switch; `isLoggedIn` is the account's flag.
  MessagingController(std::function<bool()> isLoggedIn,
                      std::function<bool(std::string_view)> isFeatureActive,
                      IMessagingService& messagingService);

  using IMessagingController::Subscribe;
  bool IsActive() const;
  void Connect() override;
  void Disconnect() override;
  void Subscribe(std::shared_ptr<IMessagingSubscription> subscription) override;
  void Unsubscribe(const std::string& key) override;
  void Dispose() override { Disconnect(); }

 private:
  std::function<bool()> _isLoggedIn;
  std::function<bool(std::string_view)> _isFeatureActive;
  IMessagingService& _messagingService;
};

}  // namespace net::messaging

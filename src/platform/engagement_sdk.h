#pragma once

#include <functional>
#include <string>

namespace platform {

/// The engagement and push-message SDK. The desktop receives no push messages: this stand-in keeps
/// the current user and lets tests and the developer tools deliver a message, which reaches the
/// game's receiver on the main thread, as the SDK's do.
class EngagementSdk {
 public:
  struct Receiver {
    std::function<void(const std::string&)> NotificationReceived;
    std::function<void(const std::string&)> PushNotificationReceived;
    std::function<void(const std::string&)> PushNotificationOpened;
  };

  static void SetCurrentUser(const std::string& userId);
  static std::string CurrentUser();
  static void SetReceiver(Receiver receiver);
  /// Delivers a push message (opened: the player tapped it), from any thread.
  static void DeliverPush(const std::string& message, bool opened);
};

}  // namespace platform

/*
 * Keeps one current user and one receiver for the whole process behind a single mutex, and
 * forwards push messages to that receiver through the main-thread dispatcher.
 */
#include "platform/engagement_sdk.h"

#include <mutex>

#include "engine/main_thread_dispatcher.h"

namespace platform {
namespace {

struct EngagementState {
  std::mutex mutex;
  std::string user;
  EngagementSdk::Receiver receiver;
};

EngagementState& Engagement() {
  static EngagementState state;
  return state;
}

}  // namespace

void EngagementSdk::SetCurrentUser(const std::string& userId) {
  std::lock_guard lock(Engagement().mutex);
  Engagement().user = userId;
}

std::string EngagementSdk::CurrentUser() {
  std::lock_guard lock(Engagement().mutex);
  return Engagement().user;
}

void EngagementSdk::SetReceiver(Receiver receiver) {
  std::lock_guard lock(Engagement().mutex);
  Engagement().receiver = std::move(receiver);
}

void EngagementSdk::DeliverPush(const std::string& message, bool opened) {
  engine::EngineMainThreadDispatcher::Post([message, opened] {
    Receiver receiver;
    {
      // The receiver is looked up when the task runs, so one set after the post still gets the
      // message. It is copied and the lock released before the hook runs, because a hook that
      // calls SetReceiver or CurrentUser would otherwise lock the same mutex twice.
      std::lock_guard lock(Engagement().mutex);
      receiver = Engagement().receiver;
    }
    const auto& hook = opened ? receiver.PushNotificationOpened : receiver.PushNotificationReceived;
    if (hook) hook(message);
  });
}

}  // namespace platform

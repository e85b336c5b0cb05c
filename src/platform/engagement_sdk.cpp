#include "platform/engagement_sdk.h"

#include <mutex>

#include "engine/main_thread_dispatcher.h"

namespace platform {
namespace {

struct SdkState {
  std::mutex mutex;
  std::string user;
  EngagementSdk::Receiver receiver;
};

SdkState& State() {
  static SdkState state;
  return state;
}

}  // namespace

void EngagementSdk::SetCurrentUser(const std::string& userId) {
  std::lock_guard lock(State().mutex);
  State().user = userId;
}

std::string EngagementSdk::CurrentUser() {
  std::lock_guard lock(State().mutex);
  return State().user;
}

void EngagementSdk::SetReceiver(Receiver receiver) {
  std::lock_guard lock(State().mutex);
  State().receiver = std::move(receiver);
}

void EngagementSdk::DeliverPush(const std::string& message, bool opened) {
  engine::EngineMainThreadDispatcher::Post([message, opened] {
    Receiver receiver;
    {
      std::lock_guard lock(State().mutex);
      receiver = State().receiver;
    }
    const auto& hook = opened ? receiver.PushNotificationOpened : receiver.PushNotificationReceived;
    if (hook) hook(message);
  });
}

}  // namespace platform

/*
 * Suspends the caller while the device is offline and lets it go on once a check finds a network
 * route. The check and the retry call each other: the check shows the message and waits on an
 * awaiter, and the message's callback starts the retry, which pauses, checks again and then
 * releases that awaiter.
 */
#include "player_data/connection_validator.h"

#include "core/popups/popup_manager.h"
#include "core/popups/popup_type.h"
#include "platform/device_facts.h"
#include "player_data/error_popups.h"

namespace player_data {

// --- the connection check ------------------------------------------------------------------------

engine::Task<> ConnectionValidator::ValidateConnection() {
  auto done = std::make_shared<core::Awaiter<>>();
  done->AddRef();
  bool online = true;
  try {
    online = _isOnline
                 ? _isOnline()
                 : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
  } catch (const std::exception&) {
    online = true;  // a failed question counts as online
  }
  if (online) {
    done->Release();
    co_return;
  }
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                 ErrorPopupUtils::NoInternetArgs([this, done] { Retry(done); }));
  co_await done->GetTask();
  _popups.HidePopupByType(core::PopupType::Wait);
}

engine::Task<> ConnectionValidator::Retry(std::shared_ptr<core::Awaiter<>> done) {
  _popups.ShowPopupByType(core::PopupType::Wait);
  co_await engine::DelayMs(kRetryDelayMs);
  // If the device is still offline, this shows the message again and waits on an awaiter of its
  // own, so the outer one is released only after a later check succeeds.
  co_await ValidateConnection();
  _popups.HidePopupByType(core::PopupType::Wait);
  done->Release();
}

}  // namespace player_data

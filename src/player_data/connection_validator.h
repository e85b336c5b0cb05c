#pragma once

#include <functional>
#include <memory>

#include "core/awaiter.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/http/auth_decorators.h"

namespace core {
class PopupManager;
}

namespace player_data {

/// Holds a flow behind the no-internet message until the device is online again; no time limit
/// and no cancel. Each Reconnect shows the wait indicator for 1.5 s and checks again.
class ConnectionValidator : public engine::Owner, public net::IConnectionValidator {
 public:
  static constexpr int kRetryDelayMs = 1500;
  /// `isOnline` answers whether the device has a network route; the platform's when unset.
  explicit ConnectionValidator(core::PopupManager& popups, std::function<bool()> isOnline = {})
      : _popups(popups), _isOnline(std::move(isOnline)) {}
  engine::Task<> ValidateConnection() override;

 private:
  engine::Task<> Retry(std::shared_ptr<core::Awaiter<>> done);
  core::PopupManager& _popups;
  std::function<bool()> _isOnline;
};

}  // namespace player_data

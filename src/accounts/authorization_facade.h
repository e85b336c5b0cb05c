#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "accounts/authorization_context.h"
#include "accounts/login_contracts.h"
#include "engine/owner.h"

namespace accounts {

/// Hands the current session token to the HTTP layer; runs at most one refresh at a time, which
/// every caller in the meantime shares.
class AuthorizationFacade final : public net::IAuthorizationFacade, public engine::Owner {
 public:
  AuthorizationFacade(std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                      std::shared_ptr<IRefreshLastSessionStrategy> refreshStrategy);
  // The refresh clears its pending mark as it unwinds.
  ~AuthorizationFacade() override { EndOwned(); }

  /// Both fail at once with AuthenticationRequiredError when no session token is held.
  engine::Task<std::string> GetSessionTokenAsync() override;
  engine::Task<std::string> RefreshSessionTokenAsync() override;

 private:
  void CheckAuthentication() const;
  engine::Task<std::string> CurrentOrRefreshed();
  engine::Task<std::string> Refresh();

  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
  std::shared_ptr<IRefreshLastSessionStrategy> _refreshStrategy;
  std::mutex _lock;
  std::optional<engine::Task<std::string>> _pendingRefresh;
};

}  // namespace accounts

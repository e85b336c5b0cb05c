#include "accounts/authorization_facade.h"

#include "net/http/http_errors.h"

namespace accounts {

AuthorizationFacade::AuthorizationFacade(
    std::shared_ptr<IAuthorizationContextProvider> contextProvider,
    std::shared_ptr<IRefreshLastSessionStrategy> refreshStrategy)
    : _contextProvider(std::move(contextProvider)), _refreshStrategy(std::move(refreshStrategy)) {}

void AuthorizationFacade::CheckAuthentication() const {
  if (!_contextProvider->IsLoggedIn(false)) throw net::AuthenticationRequiredError();
}

engine::Task<std::string> AuthorizationFacade::GetSessionTokenAsync() {
  CheckAuthentication();
  if (_pendingRefresh) return *_pendingRefresh;
  return CurrentOrRefreshed();
}

engine::Task<std::string> AuthorizationFacade::CurrentOrRefreshed() {
  const auto context = _contextProvider->GetAuthorizationContext();
  const std::optional<Token>& session = context->SessionToken();
  if (session && session->IsValid()) co_return session->Value().value_or("");
  co_return co_await RefreshSessionTokenAsync();
}

engine::Task<std::string> AuthorizationFacade::RefreshSessionTokenAsync() {
  CheckAuthentication();
  if (_pendingRefresh) return *_pendingRefresh;
  std::lock_guard guard(_lock);
  if (!_pendingRefresh) {
    engine::Task<std::string> refresh = Refresh();
    // A refresh that ended before it was recorded is pending no longer.
    if (!refresh.IsDone()) _pendingRefresh = refresh;
    return refresh;
  }
  return *_pendingRefresh;
}

engine::Task<std::string> AuthorizationFacade::Refresh() {
  struct ClearPending {
    AuthorizationFacade& facade;
    ~ClearPending() { facade._pendingRefresh.reset(); }
  } clear{*this};
  try {
    co_await _refreshStrategy->RefreshAsync(engine::CancellationToken());
  } catch (const LoginFailedException&) {
    throw UnauthorizedException("Refresh session token is unavailable. Please authenticate again.");
  }
  const std::optional<Token>& session = _contextProvider->GetAuthorizationContext()->SessionToken();
  co_return session && session->Value() ? *session->Value() : std::string();
}

}  // namespace accounts

/*
 * Puts a login check in front of the account operations that need a session and forwards each
 * operation to the flow or service that does the work. Login and relogin go straight to the login
 * flow; the other five operations pass CheckLoggedIn first, which asks the context provider. The
 * facade keeps no state beyond its collaborators, so results and exceptions of the inner tasks
 * reach the awaiting caller unchanged.
 */
#include "accounts/user_service_facade.h"

#include "net/http/http_errors.h"

namespace accounts {

UserServiceFacade::UserServiceFacade(std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                                     std::shared_ptr<IUserInfoService> userInfoService,
                                     std::shared_ptr<ILoginFlow> loginFlow,
                                     std::shared_ptr<IConnectFlow> connectFlow,
                                     std::shared_ptr<ILogoutFlow> logoutFlow,
                                     std::shared_ptr<IConnectStrategy> externalConnectStrategy)
    : _contextProvider(std::move(contextProvider)),
      _userInfoService(std::move(userInfoService)),
      _loginFlow(std::move(loginFlow)),
      _connectFlow(std::move(connectFlow)),
      _logoutFlow(std::move(logoutFlow)),
      _externalConnectStrategy(std::move(externalConnectStrategy)) {}

// Throws rather than answering a flag, so the statements after the call run only when the provider
// reports a login.
void UserServiceFacade::CheckLoggedIn() const {
  if (!_contextProvider->IsLoggedIn(false)) {
    throw net::InvalidOperationError("You should be logged in to perform this operation");
  }
}

// Each operation is a coroutine, so that the check fails the returned task.
engine::Task<bool> UserServiceFacade::LoginAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) {
  co_return co_await _loginFlow->LoginAsync(authenticator, token);
}

// Has no check, like LoginAsync: the flow is reached even while the provider reports no login.
engine::Task<> UserServiceFacade::ReloginAsync(engine::CancellationToken token) {
  co_await _loginFlow->ReloginAsync(token);
}

engine::Task<UserResponse> UserServiceFacade::GetUserInfoAsync(engine::CancellationToken token) {
  CheckLoggedIn();
  co_return co_await _userInfoService->GetUserInfoAsync(token);
}

engine::Task<ConnectEvaluationResult> UserServiceFacade::EvaluateConnectAsync(
    AuthenticatorPtr connecting, engine::CancellationToken token) {
  CheckLoggedIn();
  co_return co_await _connectFlow->EvaluateConnectAsync(connecting, token);
}

engine::Task<> UserServiceFacade::ConnectAsync(AuthenticatorPtr connecting,
                                               engine::CancellationToken token) {
  CheckLoggedIn();
  co_await _connectFlow->ConnectAsync(connecting, token);
}

// The id is taken by value so that the coroutine frame owns it; a reference could dangle once the
// coroutine suspends.
engine::Task<> UserServiceFacade::ConnectExternalUserAsync(std::string externalId,
                                                           engine::CancellationToken token) {
  CheckLoggedIn();
  // Tested after the login check, so a logged-out caller gets InvalidOperationError even where no
  // strategy is installed.
  if (!_externalConnectStrategy)
    throw NotSupportedError("External accounts cannot be connected here");
  co_await _externalConnectStrategy->ConnectAsync(
      std::make_shared<ExternalToken>(std::nullopt, externalId), token);
}

engine::Task<> UserServiceFacade::DeleteAccountAsync(AuthenticatorPtr deleting,
                                                     engine::CancellationToken token) {
  // Deletion goes through the logout flow, which receives the credential to delete, not through
  // the connect flow that adds one.
  CheckLoggedIn();
  co_await _logoutFlow->LogoutAsync(deleting, token);
}

}  // namespace accounts

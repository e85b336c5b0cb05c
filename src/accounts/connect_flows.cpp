#include "accounts/connect_flows.h"

#include <fmt/format.h>

#include "net/api/user_service_api_base.h"

namespace accounts {

AccountConnectUnavailableException::AccountConnectUnavailableException(AuthenticatorPtr target,
                                                                       std::exception_ptr inner)
    : std::runtime_error("Connect unavailable for specified accounts pair. Target user " +
                         target->ToString()),
      TargetUserAuthenticator(std::move(target)),
      Inner(std::move(inner)) {}

AccountEvaluateConnectFailedException::AccountEvaluateConnectFailedException(
    AuthenticatorPtr target, std::exception_ptr inner)
    : std::runtime_error("Failed to evaluate connect. Target user " + target->ToString()),
      TargetUserAuthenticator(std::move(target)),
      Inner(std::move(inner)) {}

MissingFacebookPermissionsException::MissingFacebookPermissionsException(
    std::vector<std::string> permissions)
    : std::runtime_error("Missing facebook permissions: " +
                         fmt::format("{}", fmt::join(permissions, ", "))),
      Permissions(std::move(permissions)) {}

UnsupportedClientVersionException::UnsupportedClientVersionException(std::string clientVersion)
    : std::runtime_error("Client version " + clientVersion +
                         " is marked as deprecated. Update client to a newer version"),
      ClientVersion(std::move(clientVersion)) {}

DefaultConnectFlow::DefaultConnectFlow(
    std::shared_ptr<IRegistrationFacade> registrationFacade, std::shared_ptr<ILoginFlow> loginFlow,
    std::shared_ptr<IAuthorizationContextProvider> contextProvider)
    : _registrationFacade(std::move(registrationFacade)),
      _loginFlow(std::move(loginFlow)),
      _contextProvider(std::move(contextProvider)) {}

engine::Task<ConnectEvaluationResult> DefaultConnectFlow::EvaluateConnectAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  std::exception_ptr refused;
  bool unsupported = false;
  try {
    co_return co_await _registrationFacade->EvaluateConnectAsync(authenticator, token);
  } catch (const NotSupportedError&) {
    unsupported = true;
    refused = std::current_exception();
  } catch (const net::UserServiceApiException&) {
    refused = std::current_exception();
  }
  if (unsupported) {
    throw InvalidOperationWithCause(
        "Evaluate connect is not available for authenticator " + authenticator->ToString(),
        refused);
  }
  throw AccountEvaluateConnectFailedException(authenticator, refused);
}

engine::Task<> DefaultConnectFlow::ConnectAsync(AuthenticatorPtr authenticator,
                                                engine::CancellationToken token) {
  std::exception_ptr refused;
  bool unsupported = false;
  try {
    co_await _registrationFacade->ConnectAsync(authenticator, token);
  } catch (const NotSupportedError&) {
    unsupported = true;
    refused = std::current_exception();
  } catch (const net::UserServiceApiException&) {
    refused = std::current_exception();
  }
  if (unsupported) {
    throw InvalidOperationWithCause(
        "Connect is not available for authenticator " + authenticator->ToString(), refused);
  }
  if (refused) throw AccountConnectUnavailableException(authenticator, refused);
  // The session now belongs to the linked credential, on the same account.
  _contextProvider->RemoveContext();
  co_await _loginFlow->LoginAsync(authenticator, token);
}

DefaultLogoutFlow::DefaultLogoutFlow(std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                                     std::shared_ptr<IRegistrationFacade> registrationFacade)
    : _contextProvider(std::move(contextProvider)),
      _registrationFacade(std::move(registrationFacade)) {}

engine::Task<> DefaultLogoutFlow::LogoutAsync(AuthenticatorPtr authenticator,
                                              engine::CancellationToken token) {
  co_await _registrationFacade->DeleteAccountAsync(authenticator, token);
  if (_contextProvider->IsLoggedIn(*authenticator, false)) _contextProvider->RemoveContext();
}

}  // namespace accounts

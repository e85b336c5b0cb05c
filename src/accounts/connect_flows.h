#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/authorization_context.h"
#include "accounts/login_contracts.h"
#include "engine/owner.h"

namespace accounts {

/// The server refused to link the credential (it may belong to another account).
class AccountConnectUnavailableException : public std::runtime_error {
 public:
  AccountConnectUnavailableException(AuthenticatorPtr targetUserAuthenticator,
                                     std::exception_ptr inner);
  const AuthenticatorPtr TargetUserAuthenticator;
  const std::exception_ptr Inner;
};

class AccountEvaluateConnectFailedException : public std::runtime_error {
 public:
  AccountEvaluateConnectFailedException(AuthenticatorPtr targetUserAuthenticator,
                                        std::exception_ptr inner);
  const AuthenticatorPtr TargetUserAuthenticator;
  const std::exception_ptr Inner;
};

class MissingFacebookPermissionsException : public std::runtime_error {
 public:
  explicit MissingFacebookPermissionsException(std::vector<std::string> permissions);
  const std::vector<std::string> Permissions;
};

/// The client's version is no longer served (a flow error; the API error of the same short name
/// is net::UnsupportedClientVersionException).
class UnsupportedClientVersionException : public std::runtime_error {
 public:
  explicit UnsupportedClientVersionException(std::string clientVersion);
  const std::string ClientVersion;
};

/// An operation refused before anything was sent; the cause is kept.
class InvalidOperationWithCause : public std::logic_error {
 public:
  InvalidOperationWithCause(const std::string& message, std::exception_ptr inner)
      : std::logic_error(message), Inner(std::move(inner)) {}
  const std::exception_ptr Inner;
};

/// Links a further credential to the signed-in account, then logs in with it.
class DefaultConnectFlow final : public IConnectFlow, public engine::Owner {
 public:
  DefaultConnectFlow(std::shared_ptr<IRegistrationFacade> registrationFacade,
                     std::shared_ptr<ILoginFlow> loginFlow,
                     std::shared_ptr<IAuthorizationContextProvider> contextProvider);
  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override;

 private:
  std::shared_ptr<IRegistrationFacade> _registrationFacade;
  std::shared_ptr<ILoginFlow> _loginFlow;
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
};

/// Deletes a credential's registration; forgets the session when it was that credential's.
class DefaultLogoutFlow final : public ILogoutFlow, public engine::Owner {
 public:
  DefaultLogoutFlow(std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                    std::shared_ptr<IRegistrationFacade> registrationFacade);
  engine::Task<> LogoutAsync(AuthenticatorPtr authenticator,
                             engine::CancellationToken token) override;

 private:
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
  std::shared_ptr<IRegistrationFacade> _registrationFacade;
};

}  // namespace accounts

/*
 * Declares the account operations as an abstract interface and the one class that implements them
 * by delegation. Callers hand in an authenticator or an external id and await the returned task,
 * through which failures arrive as well. The implementation shares ownership of its collaborators
 * and consults the context provider before each operation that needs a session. A login or relogin
 * therefore comes first in the usual order of calls.
 */
#pragma once

#include <memory>

#include "accounts/authorization_context.h"
#include "accounts/login_contracts.h"
#include "accounts/login_service.h"
#include "engine/owner.h"

namespace accounts {

/// The account library's one entry point for the game.
class IUserServiceFacade {
 public:
  virtual ~IUserServiceFacade() = default;
  /// Answers true when a new account was registered.
  virtual engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                        engine::CancellationToken token) = 0;
  // Takes no authenticator, so the login flow has to find the credential by itself.
  virtual engine::Task<> ReloginAsync(engine::CancellationToken token) = 0;
  // The operations below need a session token held in this process.
  virtual engine::Task<UserResponse> GetUserInfoAsync(engine::CancellationToken token) = 0;
  // Takes the same authenticator as ConnectAsync and goes to the same flow, but hands back a
  // result to look at; ConnectAsync has no result and can report trouble only by throwing.
  virtual engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr connecting, engine::CancellationToken token) = 0;
  virtual engine::Task<> ConnectAsync(AuthenticatorPtr connecting,
                                      engine::CancellationToken token) = 0;
  // Takes a bare id where ConnectAsync takes an authenticator; the implementation wraps it in an
  // ExternalToken for the separate external strategy.
  virtual engine::Task<> ConnectExternalUserAsync(std::string externalId,
                                                  engine::CancellationToken token) = 0;
  /// Deletes the credential's registration (the session goes when it was that credential's).
  virtual engine::Task<> DeleteAccountAsync(AuthenticatorPtr deleting,
                                            engine::CancellationToken token) = 0;
};

class UserServiceFacade final : public IUserServiceFacade, public engine::Owner {
 public:
  /// `externalConnectStrategy` may be null while no external-account module is installed; its
  /// operation then fails with NotSupportedError.
  UserServiceFacade(std::shared_ptr<IAuthorizationContextProvider> contextProvider,
                    std::shared_ptr<IUserInfoService> userInfoService,
                    std::shared_ptr<ILoginFlow> loginFlow,
                    std::shared_ptr<IConnectFlow> connectFlow,
                    std::shared_ptr<ILogoutFlow> logoutFlow,
                    std::shared_ptr<IConnectStrategy> externalConnectStrategy);

  engine::Task<bool> LoginAsync(AuthenticatorPtr authenticator,
                                engine::CancellationToken token) override;
  engine::Task<> ReloginAsync(engine::CancellationToken token) override;
  engine::Task<UserResponse> GetUserInfoAsync(engine::CancellationToken token) override;
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr connecting, engine::CancellationToken token) override;
  engine::Task<> ConnectAsync(AuthenticatorPtr connecting,
                              engine::CancellationToken token) override;
  engine::Task<> ConnectExternalUserAsync(std::string externalId,
                                          engine::CancellationToken token) override;
  engine::Task<> DeleteAccountAsync(AuthenticatorPtr deleting,
                                    engine::CancellationToken token) override;

 private:
  // Must be the first statement of an operation that needs a session, before any collaborator is
  // touched.
  void CheckLoggedIn() const;

  // Asked anew on each checked operation, so a login or logout between two calls takes effect at
  // once.
  std::shared_ptr<IAuthorizationContextProvider> _contextProvider;
  std::shared_ptr<IUserInfoService> _userInfoService;
  std::shared_ptr<ILoginFlow> _loginFlow;
  std::shared_ptr<IConnectFlow> _connectFlow;
  std::shared_ptr<ILogoutFlow> _logoutFlow;
  // The one collaborator that is tested for null before use; the others are dereferenced directly
  // and must be given.
  std::shared_ptr<IConnectStrategy> _externalConnectStrategy;
};

}  // namespace accounts

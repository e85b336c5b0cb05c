#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/authenticators.h"
#include "accounts/authorization_context.h"
#include "accounts/game/account_facade.h"
#include "accounts/login_service.h"
#include "accounts/user_service_facade.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace accounts {

class IClientInfoProvider;
class TarnwickKIVModule;

/// The only layer that touches the account library. Each asynchronous operation is started and
/// not awaited; its callbacks run on the main thread, and a failing success callback is reported
/// to the same operation's error callback. Nothing here retries, logs or shows anything.
class IUserService {
 public:
  virtual ~IUserService() = default;
  virtual std::optional<std::string> GetSessionToken() = 0;
  virtual AuthenticatorPtr StandaloneAuthenticator() = 0;
  virtual AuthenticatorPtr FacebookAuthenticator(std::string token) = 0;
  virtual AuthenticatorPtr GoogleIdAuthenticator(std::string token) = 0;
  virtual AuthenticatorPtr AppleIdAuthenticator(std::string token) = 0;
  virtual AuthenticatorPtr TavroConnectAuthenticator(std::string token) = 0;
  /// No callbacks: every failure is swallowed.
  virtual void DeleteAccount(AuthenticatorPtr authenticator) = 0;
  virtual void LoginWith(AuthenticatorPtr authenticator, SuccessAction success,
                         ErrorAction error) = 0;
  virtual void ConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                           ErrorAction error) = 0;
  /// Success means only that the evaluation call completed.
  virtual void EvaluateConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                                   ErrorAction error) = 0;
  virtual void GetUserInfo(std::function<void(const UserResponse&)> success, ErrorAction error) = 0;
  /// A local logout: forgets the stored authorization context, sends nothing.
  virtual void Logout(SuccessAction success, ErrorAction error) = 0;
  /// Renews the stored session.
  virtual void ReLogin(SuccessAction success, ErrorAction error) = 0;
};

/// Over the library facade of the module's account container, obtained on the first operation
/// (which sets the module up).
class KIVUserService : public engine::Owner, public IUserService {
 public:
  KIVUserService(TarnwickKIVModule& module, const IClientInfoProvider& clientInfo);

  /// Sets the module up and takes the facade and the context provider of its new container.
  void Setup();
  /// The library facade, setting the module up first while none is held.
  std::shared_ptr<IUserServiceFacade> GetUserServiceFacade();

  std::optional<std::string> GetSessionToken() override;
  AuthenticatorPtr StandaloneAuthenticator() override;
  AuthenticatorPtr FacebookAuthenticator(std::string token) override;
  AuthenticatorPtr GoogleIdAuthenticator(std::string token) override;
  AuthenticatorPtr AppleIdAuthenticator(std::string token) override;
  AuthenticatorPtr TavroConnectAuthenticator(std::string token) override;
  void DeleteAccount(AuthenticatorPtr authenticator) override;
  void LoginWith(AuthenticatorPtr authenticator, SuccessAction success, ErrorAction error) override;
  void ConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                   ErrorAction error) override;
  void EvaluateConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                           ErrorAction error) override;
  void GetUserInfo(std::function<void(const UserResponse&)> success, ErrorAction error) override;
  void Logout(SuccessAction success, ErrorAction error) override;
  void ReLogin(SuccessAction success, ErrorAction error) override;

 private:
  enum class Call { Login, Connect, EvaluateConnect, Relogin };
  engine::Task<> Run(Call call, AuthenticatorPtr authenticator, SuccessAction success,
                     ErrorAction error);
  engine::Task<> RunGetUserInfo(std::function<void(const UserResponse&)> success,
                                ErrorAction error);
  engine::Task<> RunDelete(AuthenticatorPtr authenticator);
  /// The cached authenticator of a kind while the token stays the same.
  template <class Kind>
  AuthenticatorPtr Reuse(std::shared_ptr<Kind>& cached, std::string token);

  TarnwickKIVModule& _module;
  std::string _clientType;
  std::shared_ptr<IUserServiceFacade> _facade;
  std::shared_ptr<IAuthorizationContextProvider> _contexts;
  std::shared_ptr<StandaloneUserAuthenticator> _standalone;
  std::shared_ptr<FacebookAccessToken> _facebook;
  std::shared_ptr<FacebookLimitedLoginToken> _facebookLimited;
  std::shared_ptr<GoogleIdToken> _google;
  std::shared_ptr<AppleIdToken> _apple;
  std::shared_ptr<TavroConnectAccessToken> _tavroConnect;
};

/// Where the server's session id is kept: the player record.
class ISessionIdStore {
 public:
  virtual ~ISessionIdStore() = default;
  /// Stores it in the record in memory, without saving.
  virtual void SetSessionId(std::string sessionId) = 0;
};

/// One operation per vendor over the user service; turns the user answer into a UserSession and
/// keeps its session id in the player record.
class KIVUserDataSource : public IUserDataSource {
 public:
  KIVUserDataSource(IUserService& service, ISessionIdStore& user)
      : _service(service), _user(user) {}

  void Logout(SuccessAction success, ErrorAction error) override;
  void ReLogin(SuccessAction success, ErrorAction error) override;
  void GetUserInfo(UserSessionAction success, ErrorAction error) override;
  void LoginStandalone(SuccessAction success, ErrorAction error) override;
  void LoginWithApple(std::string token, SuccessAction success, ErrorAction error) override;
  void LoginWithFacebook(std::string token, SuccessAction success, ErrorAction error) override;
  void LoginWithGoogle(std::string token, SuccessAction success, ErrorAction error) override;
  void LoginWithTavroConnect(std::string token, SuccessAction success, ErrorAction error) override;
  void ConnectWithApple(std::string token, SuccessAction success, ErrorAction error) override;
  void ConnectWithFacebook(std::string token, SuccessAction success, ErrorAction error) override;
  void ConnectWithGoogle(std::string token, SuccessAction success, ErrorAction error) override;
  void ConnectWithTavroConnect(std::string token, SuccessAction success,
                               ErrorAction error) override;
  void EvaluateConnectWithApple(std::string token, SuccessAction success,
                                ErrorAction error) override;
  void EvaluateConnectWithFacebook(std::string token, SuccessAction success,
                                   ErrorAction error) override;
  void EvaluateConnectWithGoogle(std::string token, SuccessAction success,
                                 ErrorAction error) override;
  void EvaluateConnectWithTavroConnect(std::string token, SuccessAction success,
                                       ErrorAction error) override;
  void DeleteStandaloneAccount() override;
  std::optional<std::string> GetSessionToken() override { return _service.GetSessionToken(); }

  UserSession Parse(const UserResponse& response);

 private:
  IUserService& _service;
  ISessionIdStore& _user;
};

}  // namespace accounts

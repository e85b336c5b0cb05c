/*
 * Turns sign-in requests into calls on the account library and reports their outcome through
 * callbacks. A data source call asks the service for a vendor's authenticator, then hands it with
 * the callbacks to a login, connect or evaluate operation, which runs as a coroutine over the
 * library facade. Setup takes the facade and the context provider from the module's container, and
 * the operations run it while no facade is held, so a session token can be read only after that.
 * Fetching the user info also writes the session id to the player record.
 */
#include "accounts/game/user_service.h"

#include "accounts/game/kiv_module.h"
#include "accounts/login_flow.h"

namespace accounts {
namespace {

// An empty callback is allowed; the failure is then dropped.
void Report(const ErrorAction& error, std::exception_ptr failure) {
  if (error) error(std::move(failure));
}

}  // namespace

// The client type is read once here, and authenticators built later carry this copy.
KIVUserService::KIVUserService(TarnwickKIVModule& module, const IClientInfoProvider& clientInfo)
    : _module(module), _clientType(clientInfo.GetClientType()) {}

// Can run again: both members are then replaced by what the current container resolves. Without a
// container they keep their earlier values, so they stay null if nothing was resolved before.
void KIVUserService::Setup() {
  _module.Setup();
  if (const auto& container = _module.GetContext()) {
    _facade = container->Resolve<IUserServiceFacade>();
    _contexts = container->Resolve<IAuthorizationContextProvider>();
  }
}

std::shared_ptr<IUserServiceFacade> KIVUserService::GetUserServiceFacade() {
  if (!_facade) Setup();
  return _facade;
}

// Does not set the module up, unlike the operations. The result is null until a Setup has found a
// container, and also while there is no stored context or the context holds no token.
std::optional<std::string> KIVUserService::GetSessionToken() {
  if (!_contexts) return std::nullopt;
  const std::shared_ptr<IAuthorizationContext> context = _contexts->GetAuthorizationContext();
  if (!context || !context->SessionToken()) return std::nullopt;
  return context->SessionToken()->Value();
}

AuthenticatorPtr KIVUserService::StandaloneAuthenticator() {
  // This kind takes no token, so one object is enough: standalone login and account deletion
  // receive the same authenticator.
  if (!_standalone) _standalone = std::make_shared<StandaloneUserAuthenticator>(_clientType);
  return _standalone;
}

// One slot per kind holds the authenticator of the last token. For tokens A, A, B, A the second
// call returns the first object, while the third and fourth build new ones, because B displaced A.
// An operation still holding a displaced object keeps it alive through its own shared pointer.
template <class Kind>
AuthenticatorPtr KIVUserService::Reuse(std::shared_ptr<Kind>& cached, std::string token) {
  if (!cached || cached->Token() != token) {
    cached = std::make_shared<Kind>(_clientType, std::move(token));
  }
  return cached;
}

AuthenticatorPtr KIVUserService::FacebookAuthenticator(std::string token) {
  // The login mode is asked again on each call. The two modes have separate slots because their
  // authenticators are different types, so a change of mode leaves the other slot's object in
  // place.
  if (LimitedLoginManager::IsLimited()) return Reuse(_facebookLimited, std::move(token));
  return Reuse(_facebook, std::move(token));
}

AuthenticatorPtr KIVUserService::GoogleIdAuthenticator(std::string token) {
  return Reuse(_google, std::move(token));
}

AuthenticatorPtr KIVUserService::AppleIdAuthenticator(std::string token) {
  return Reuse(_apple, std::move(token));
}

AuthenticatorPtr KIVUserService::TavroConnectAuthenticator(std::string token) {
  return Reuse(_tavroConnect, std::move(token));
}

// Shared body of the four operations that answer without data. The parameters are taken by value
// because the caller may return while the library call is pending; the coroutine keeps its own
// callbacks and authenticator until then.
engine::Task<> KIVUserService::Run(Call call, AuthenticatorPtr authenticator, SuccessAction success,
                                   ErrorAction error) {
  try {
    if (!_facade) Setup();
    // The local copy keeps the facade alive across the await even if Setup replaces the member
    // meanwhile.
    std::shared_ptr<IUserServiceFacade> facade = _facade;
    switch (call) {
      case Call::Login:
        co_await facade->LoginAsync(authenticator, {});
        break;
      case Call::Connect:
        co_await facade->ConnectAsync(authenticator, {});
        break;
      case Call::EvaluateConnect:
        co_await facade->EvaluateConnectAsync(authenticator, {});
        break;
      case Call::Relogin:
        // The stored session is what gets renewed, so the authenticator, null when ReLogin starts
        // this, is not read.
        co_await facade->ReloginAsync({});
        break;
    }
    // Still inside the try, so an exception from this callback goes to the error callback although
    // the library call succeeded. Both callbacks can therefore run for one operation.
    if (success) success();
  } catch (const engine::Cancelled&) {
    // Cancellation is caught ahead of the general handler and passed on; otherwise it would be
    // reported to the error callback as a failure.
    throw;
  } catch (...) {
    Report(error, std::current_exception());
  }
}

// Separate from Run because its success callback receives the answer; failures and cancellation
// are treated the same way. The answer lives in the coroutine, so a callback that needs it later
// has to copy it.
engine::Task<> KIVUserService::RunGetUserInfo(std::function<void(const UserResponse&)> success,
                                              ErrorAction error) {
  try {
    if (!_facade) Setup();
    std::shared_ptr<IUserServiceFacade> facade = _facade;
    const UserResponse response = co_await facade->GetUserInfoAsync({});
    if (success) success(response);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    Report(error, std::current_exception());
  }
}

// Cancellation still leaves through the task, while other failures let it end normally.
engine::Task<> KIVUserService::RunDelete(AuthenticatorPtr authenticator) {
  try {
    if (!_facade) Setup();
    std::shared_ptr<IUserServiceFacade> facade = _facade;
    co_await facade->DeleteAccountAsync(authenticator, {});
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    // Deleting is best effort: nobody is told.
  }
}

void KIVUserService::DeleteAccount(AuthenticatorPtr authenticator) {
  RunDelete(std::move(authenticator));
}

void KIVUserService::LoginWith(AuthenticatorPtr authenticator, SuccessAction success,
                               ErrorAction error) {
  Run(Call::Login, std::move(authenticator), std::move(success), std::move(error));
}

void KIVUserService::ConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                                 ErrorAction error) {
  Run(Call::Connect, std::move(authenticator), std::move(success), std::move(error));
}

void KIVUserService::EvaluateConnectWith(AuthenticatorPtr authenticator, SuccessAction success,
                                         ErrorAction error) {
  Run(Call::EvaluateConnect, std::move(authenticator), std::move(success), std::move(error));
}

void KIVUserService::GetUserInfo(std::function<void(const UserResponse&)> success,
                                 ErrorAction error) {
  RunGetUserInfo(std::move(success), std::move(error));
}

void KIVUserService::ReLogin(SuccessAction success, ErrorAction error) {
  Run(Call::Relogin, nullptr, std::move(success), std::move(error));
}

// Not a coroutine: the callbacks run before this returns. Setup comes first because it supplies
// the provider whose context is removed, and a logout may be the first operation of the run.
void KIVUserService::Logout(SuccessAction success, ErrorAction error) {
  try {
    if (!_facade) Setup();
    // With no provider there is no context to forget, and success is still reported.
    if (_contexts) _contexts->RemoveContext();
    if (success) success();
  } catch (...) {
    Report(error, std::current_exception());
  }
}

void KIVUserDataSource::Logout(SuccessAction success, ErrorAction error) {
  _service.Logout(std::move(success), std::move(error));
}

void KIVUserDataSource::ReLogin(SuccessAction success, ErrorAction error) {
  _service.ReLogin(std::move(success), std::move(error));
}

void KIVUserDataSource::GetUserInfo(UserSessionAction success, ErrorAction error) {
  // The lambda captures this, so the data source must outlive the operation.
  _service.GetUserInfo(
      [this, success = std::move(success)](const UserResponse& response) {
        // Parsing comes before the check of the callback, so the session id is stored even when
        // nobody listens. An exception thrown here reaches the error callback by way of the
        // service.
        const UserSession session = Parse(response);
        if (success) success(session);
      },
      std::move(error));
}

// Missing text fields become empty. An answer with session id s1 and no credential type stores s1
// and gives an empty CredentialType; an answer without a session id overwrites the stored one with
// empty text.
UserSession KIVUserDataSource::Parse(const UserResponse& response) {
  _user.SetSessionId(response.sessionId.value_or(""));
  UserSession session;
  session.UserId = response.userId.value_or(net::TextOrNumber());
  session.SessionId = response.sessionId.value_or("");
  session.CredentialType = response.credentialType.value_or("");
  session.CredentialValue = response.credentialValue.value_or("");
  session.ActiveCredentialTypes = response.activeCredentialTypes;
  // The token is not taken from the answer but from the authorization context, as it stands when
  // the answer is parsed.
  session.SessionToken = _service.GetSessionToken().value_or("");
  return session;
}

void KIVUserDataSource::LoginStandalone(SuccessAction success, ErrorAction error) {
  _service.LoginWith(_service.StandaloneAuthenticator(), std::move(success), std::move(error));
}

void KIVUserDataSource::LoginWithApple(std::string token, SuccessAction success,
                                       ErrorAction error) {
  _service.LoginWith(_service.AppleIdAuthenticator(std::move(token)), std::move(success),
                     std::move(error));
}

void KIVUserDataSource::LoginWithFacebook(std::string token, SuccessAction success,
                                          ErrorAction error) {
  // The service picks the authenticator kind from the current login mode, so the caller passes
  // just the token.
  _service.LoginWith(_service.FacebookAuthenticator(std::move(token)), std::move(success),
                     std::move(error));
}

void KIVUserDataSource::LoginWithGoogle(std::string token, SuccessAction success,
                                        ErrorAction error) {
  _service.LoginWith(_service.GoogleIdAuthenticator(std::move(token)), std::move(success),
                     std::move(error));
}

void KIVUserDataSource::LoginWithTavroConnect(std::string token, SuccessAction success,
                                              ErrorAction error) {
  _service.LoginWith(_service.TavroConnectAuthenticator(std::move(token)), std::move(success),
                     std::move(error));
}

void KIVUserDataSource::ConnectWithApple(std::string token, SuccessAction success,
                                         ErrorAction error) {
  _service.ConnectWith(_service.AppleIdAuthenticator(std::move(token)), std::move(success),
                       std::move(error));
}

void KIVUserDataSource::ConnectWithFacebook(std::string token, SuccessAction success,
                                            ErrorAction error) {
  _service.ConnectWith(_service.FacebookAuthenticator(std::move(token)), std::move(success),
                       std::move(error));
}

void KIVUserDataSource::ConnectWithGoogle(std::string token, SuccessAction success,
                                          ErrorAction error) {
  _service.ConnectWith(_service.GoogleIdAuthenticator(std::move(token)), std::move(success),
                       std::move(error));
}

void KIVUserDataSource::ConnectWithTavroConnect(std::string token, SuccessAction success,
                                                ErrorAction error) {
  _service.ConnectWith(_service.TavroConnectAuthenticator(std::move(token)), std::move(success),
                       std::move(error));
}

// Evaluation uses the same token slot as login and connect, so a connect that follows with the
// same token gets the object used here.
void KIVUserDataSource::EvaluateConnectWithApple(std::string token, SuccessAction success,
                                                 ErrorAction error) {
  _service.EvaluateConnectWith(_service.AppleIdAuthenticator(std::move(token)), std::move(success),
                               std::move(error));
}

void KIVUserDataSource::EvaluateConnectWithFacebook(std::string token, SuccessAction success,
                                                    ErrorAction error) {
  _service.EvaluateConnectWith(_service.FacebookAuthenticator(std::move(token)), std::move(success),
                               std::move(error));
}

void KIVUserDataSource::EvaluateConnectWithGoogle(std::string token, SuccessAction success,
                                                  ErrorAction error) {
  _service.EvaluateConnectWith(_service.GoogleIdAuthenticator(std::move(token)), std::move(success),
                               std::move(error));
}

void KIVUserDataSource::EvaluateConnectWithTavroConnect(std::string token, SuccessAction success,
                                                        ErrorAction error) {
  _service.EvaluateConnectWith(_service.TavroConnectAuthenticator(std::move(token)),
                               std::move(success), std::move(error));
}

// Passes no callbacks, so the caller cannot learn how the deletion ended. The authenticator is
// created here if no standalone login came before.
void KIVUserDataSource::DeleteStandaloneAccount() {
  _service.DeleteAccount(_service.StandaloneAuthenticator());
}

}  // namespace accounts

#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/account_events.h"

namespace accounts {

using core::AuthVendor;

/// The signed-in user, built once per user-info answer; not stored.
struct UserSession {
  std::string UserId;
  std::string SessionId;
  /// The credential kind the session was created with, and its value.
  std::string CredentialType;
  std::string CredentialValue;
  /// Every credential kind linked to the account.
  std::vector<std::string> ActiveCredentialTypes;
  /// The session token at the moment the record was built.
  std::string SessionToken;
};

using SuccessAction = std::function<void()>;
using ErrorAction = std::function<void(std::exception_ptr)>;
using UserSessionAction = std::function<void(const UserSession&)>;

/// The account operations per vendor. Every callback may be empty; errors arrive unchanged.
class IUserDataSource {
 public:
  virtual ~IUserDataSource() = default;
  virtual void Logout(SuccessAction success, ErrorAction error) = 0;
  virtual void ReLogin(SuccessAction success, ErrorAction error) = 0;
  virtual void GetUserInfo(UserSessionAction success, ErrorAction error) = 0;
  virtual void LoginStandalone(SuccessAction success, ErrorAction error) = 0;
  virtual void LoginWithApple(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void LoginWithFacebook(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void LoginWithGoogle(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void LoginWithTavroConnect(std::string token, SuccessAction success,
                                     ErrorAction error) = 0;
  virtual void ConnectWithApple(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void ConnectWithFacebook(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void ConnectWithGoogle(std::string token, SuccessAction success, ErrorAction error) = 0;
  virtual void ConnectWithTavroConnect(std::string token, SuccessAction success,
                                       ErrorAction error) = 0;
  virtual void EvaluateConnectWithApple(std::string token, SuccessAction success,
                                        ErrorAction error) = 0;
  virtual void EvaluateConnectWithFacebook(std::string token, SuccessAction success,
                                           ErrorAction error) = 0;
  virtual void EvaluateConnectWithGoogle(std::string token, SuccessAction success,
                                         ErrorAction error) = 0;
  virtual void EvaluateConnectWithTavroConnect(std::string token, SuccessAction success,
                                               ErrorAction error) = 0;
  virtual void DeleteStandaloneAccount() = 0;
  /// Null while no authorization context with a session token is held.
  virtual std::optional<std::string> GetSessionToken() = 0;
};

/// What the game calls for its server account: the start-up login, the user id, the session
/// token and the logged-in flag, connect, logout and delete. Called on the main thread; the
/// callbacks arrive there.
///
/// The game counts as logged in only once the user info has been read: the flag is one for the
/// whole process, cleared by every new facade (a soft relaunch starts logged out), set by a
/// successful GetUserInfo and cleared by a successful Logout.
class KIVAccountFacade {
 public:
  explicit KIVAccountFacade(IUserDataSource& dataSource);

  static bool IsLoggedIn() { return _isLoggedIn; }
  /// Empty until the first user info of this facade; a logout keeps it.
  const std::optional<std::string>& GetUserId() const { return _userId; }
  std::optional<std::string> GetToken() { return _dataSource.GetSessionToken(); }

  /// Renews the stored session.
  void ReLogin(SuccessAction success, ErrorAction error);
  /// Apple, Facebook, Google and TavroConnect log in with `token`; every other value logs in
  /// with the device's guest credential and ignores the token.
  void LoginKIVWith(AuthVendor vendor, std::string token, SuccessAction success, ErrorAction error);
  /// Links the vendor's identity; for Standalone or an unknown vendor nothing happens and no
  /// callback runs.
  void ConnectKIVWith(AuthVendor vendor, std::string token, SuccessAction success,
                      ErrorAction error);
  /// Asks whether the vendor's identity can be linked; Standalone as for ConnectKIVWith.
  void EvaluateConnectKIVWith(AuthVendor vendor, std::string token, SuccessAction success,
                              ErrorAction error);
  void GetUserInfo(UserSessionAction success, ErrorAction error);
  /// A local logout while logged in; otherwise success at once, touching nothing.
  void Logout(SuccessAction success, ErrorAction error);
  /// Only while logged in; no result.
  void DeleteStandaloneAccount();

 private:
  IUserDataSource& _dataSource;
  std::optional<std::string> _userId;
  static inline bool _isLoggedIn = false;
};

}  // namespace accounts

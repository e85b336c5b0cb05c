#include "accounts/game/account_facade.h"

namespace accounts {

KIVAccountFacade::KIVAccountFacade(IUserDataSource& dataSource) : _dataSource(dataSource) {
  _isLoggedIn = false;
}

void KIVAccountFacade::ReLogin(SuccessAction success, ErrorAction error) {
  _dataSource.ReLogin(std::move(success), std::move(error));
}

void KIVAccountFacade::LoginKIVWith(AuthVendor vendor, std::string token, SuccessAction success,
                                    ErrorAction error) {
  switch (vendor) {
    case AuthVendor::Apple:
      return _dataSource.LoginWithApple(std::move(token), std::move(success), std::move(error));
    case AuthVendor::Facebook:
      return _dataSource.LoginWithFacebook(std::move(token), std::move(success), std::move(error));
    case AuthVendor::Google:
      return _dataSource.LoginWithGoogle(std::move(token), std::move(success), std::move(error));
    case AuthVendor::TavroConnect:
      return _dataSource.LoginWithTavroConnect(std::move(token), std::move(success),
                                               std::move(error));
    default:
      return _dataSource.LoginStandalone(std::move(success), std::move(error));
  }
}

void KIVAccountFacade::ConnectKIVWith(AuthVendor vendor, std::string token, SuccessAction success,
                                      ErrorAction error) {
  switch (vendor) {
    case AuthVendor::Apple:
      return _dataSource.ConnectWithApple(std::move(token), std::move(success), std::move(error));
    case AuthVendor::Facebook:
      return _dataSource.ConnectWithFacebook(std::move(token), std::move(success),
                                             std::move(error));
    case AuthVendor::Google:
      return _dataSource.ConnectWithGoogle(std::move(token), std::move(success), std::move(error));
    case AuthVendor::TavroConnect:
      return _dataSource.ConnectWithTavroConnect(std::move(token), std::move(success),
                                                 std::move(error));
    default:
      return;
  }
}

void KIVAccountFacade::EvaluateConnectKIVWith(AuthVendor vendor, std::string token,
                                              SuccessAction success, ErrorAction error) {
  switch (vendor) {
    case AuthVendor::Apple:
      return _dataSource.EvaluateConnectWithApple(std::move(token), std::move(success),
                                                  std::move(error));
    case AuthVendor::Facebook:
      return _dataSource.EvaluateConnectWithFacebook(std::move(token), std::move(success),
                                                     std::move(error));
    case AuthVendor::Google:
      return _dataSource.EvaluateConnectWithGoogle(std::move(token), std::move(success),
                                                   std::move(error));
    case AuthVendor::TavroConnect:
      return _dataSource.EvaluateConnectWithTavroConnect(std::move(token), std::move(success),
                                                         std::move(error));
    default:
      return;
  }
}

void KIVAccountFacade::GetUserInfo(UserSessionAction success, ErrorAction error) {
  _dataSource.GetUserInfo(
      [this, success = std::move(success)](const UserSession& session) {
        _userId = session.UserId;
        _isLoggedIn = true;
        if (success) success(session);
      },
      std::move(error));
}

void KIVAccountFacade::Logout(SuccessAction success, ErrorAction error) {
  if (!_isLoggedIn) {
    if (success) success();
    return;
  }
  _dataSource.Logout(
      [success = std::move(success)] {
        _isLoggedIn = false;
        if (success) success();
      },
      std::move(error));
}

void KIVAccountFacade::DeleteStandaloneAccount() {
  if (_isLoggedIn) _dataSource.DeleteStandaloneAccount();
}

}  // namespace accounts

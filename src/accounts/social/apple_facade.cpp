#include "accounts/social/apple_facade.h"

#include <spdlog/spdlog.h>
#include <boost/describe.hpp>

#include "engine/json.h"
#include "platform/social_sdk.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(AppleCredentials, (),
                      (Id, Token, AuthorizationCode, NamePrefix, GivenName, MiddleName, FamilyName,
                       NameSuffix, Nickname, Email))

namespace {
using Service = platform::AppleSignInService;

/// The service's messages are read once a second.
constexpr int kUpdatePeriodMs = 1000;

std::string Utf8(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

AppleCredentials RecordOf(const Service::Credential& credential) {
  AppleCredentials record;
  record.Id = credential.User;
  record.Token = Utf8(credential.IdentityToken);
  record.AuthorizationCode = Utf8(credential.AuthorizationCode);
  if (credential.Name) {
    record.NamePrefix = credential.Name->NamePrefix;
    record.GivenName = credential.Name->GivenName;
    record.MiddleName = credential.Name->MiddleName;
    record.FamilyName = credential.Name->FamilyName;
    record.NameSuffix = credential.Name->NameSuffix;
    record.Nickname = credential.Name->Nickname;
  }
  record.Email = credential.Email;
  return record;
}
}  // namespace

AppleFacade::AppleFacade(std::shared_ptr<net::ISecureStorage> secureStorage)
    : _secureStorage(std::move(secureStorage)) {}

void AppleFacade::Initialize() {
  if (!Service::IsCurrentPlatformSupported()) return;
  _hasClient = true;
  std::weak_ptr<bool> alive = _alive;
  Service::SetCredentialsRevokedCallback([this, alive](const std::string& text) {
    if (alive.expired()) return;
    spdlog::info("Received revoked callback {}", text);
    Logout(false);
  });
  // A record that cannot be read is no sign-in: the player signs in again.
  try {
    const std::optional<std::string> stored = _secureStorage->Get(kCredentialsKey);
    if (stored && !stored->empty()) {
      _appleCredentials = engine::json::FromText<AppleCredentials>(*stored);
    }
  } catch (const std::exception& error) {
    spdlog::warn("The kept Apple sign-in cannot be read: {}", error.what());
    _appleCredentials.reset();
  }
  if (IsLoggedIn()) CheckCredentialStatusForUserId(*_appleCredentials->Id);
  if (!_updateMessagesTask) _updateMessagesTask = UpdateMessages();
}

void AppleFacade::Dispose() {
  _updateMessagesTask.reset();
  *_alive = false;
  _alive = std::make_shared<bool>(true);
  if (_hasClient) Service::SetCredentialsRevokedCallback(nullptr);
  OnLoggedOut.Clear();
}

engine::Task<> AppleFacade::UpdateMessages() {
  std::weak_ptr<bool> alive = _alive;
  while (true) {
    co_await engine::DelayMs(kUpdatePeriodMs);
    if (alive.expired() || !_updateMessagesTask) co_return;
    // One failing answer must not end the pump for the others.
    try {
      if (_hasClient) Service::Update();
    } catch (const std::exception& error) {
      spdlog::warn("An answer of the Apple sign-in failed: {}", error.what());
    }
  }
}

bool AppleFacade::IsLoggedIn() const { return _appleCredentials && _appleCredentials->Id; }

std::string AppleFacade::GetToken() const {
  return _appleCredentials ? _appleCredentials->Token.value_or("") : std::string();
}

std::optional<std::string> AppleFacade::GetAppleId() const {
  return _appleCredentials ? _appleCredentials->Id : std::nullopt;
}

void AppleFacade::Login(Callback onSucceed, Callback onFailed) {
  StartLogin(false, std::move(onSucceed), std::move(onFailed));
}

void AppleFacade::AttemptQuickLogin(Callback onSucceed, Callback onFailed) {
  StartLogin(true, std::move(onSucceed), std::move(onFailed));
}

void AppleFacade::StartLogin(bool quick, Callback onSucceed, Callback onFailed) {
  // Without the service there is nothing to sign in with.
  if (!_hasClient) {
    if (onFailed) onFailed();
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  auto succeeded = [this, alive, onSucceed](const Service::Credential& credential) {
    if (alive.expired()) return;
    _appleCredentials = RecordOf(credential);
    _secureStorage->Set(kCredentialsKey, engine::json::ToText(*_appleCredentials));
    spdlog::info("APPLE CREDENTIAL:{}", credential.User);
    if (onSucceed) onSucceed();
  };
  auto failed = [alive, quick, onFailed](const Service::Error& error) {
    if (alive.expired()) return;
    spdlog::warn(fmt::runtime(quick ? "Quick login failed {}, {}" : "Login failed {}, {}"),
                 error.Code, error.Text);
    if (onFailed) onFailed();
  };
  if (quick) {
    Service::QuickLogin(std::move(succeeded), std::move(failed));
  } else {
    Service::LoginWithAppleId(std::move(succeeded), std::move(failed));
  }
}

void AppleFacade::Logout(bool showKickOutMessage) {
  if (!IsLoggedIn() && !showKickOutMessage) return;
  _secureStorage->Remove(kCredentialsKey);
  _appleCredentials.reset();
  OnLoggedOut.Invoke(showKickOutMessage);
}

void AppleFacade::CheckCredentialStatusForUserId(const std::string& userId) {
  if (!_hasClient) return;
  std::weak_ptr<bool> alive = _alive;
  Service::GetCredentialState(
      userId,
      [this, alive](Service::CredentialState state) {
        if (alive.expired()) return;
        switch (state) {
          case Service::CredentialState::Revoked:
            spdlog::warn("Check credential revoked");
            Logout(true);
            return;
          case Service::CredentialState::Authorized:
            if (!IsLoggedIn()) AttemptQuickLogin();
            return;
          case Service::CredentialState::NotFound:
            spdlog::warn("Check credential not found");
            Logout(false);
            return;
          case Service::CredentialState::Transferred:
            return;
        }
      },
      [this, alive](const Service::Error& error) {
        if (alive.expired()) return;
        spdlog::warn("Check credential failed {}, {}", error.Code, error.Text);
        Logout(false);
      });
}

void AppleFacade::OnApplicationFocus(bool hasFocus) {
  if (hasFocus && IsLoggedIn()) CheckCredentialStatusForUserId(*_appleCredentials->Id);
}

}  // namespace accounts

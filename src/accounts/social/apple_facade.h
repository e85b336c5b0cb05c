#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "net/support/storage.h"

namespace accounts {

/// The kept Apple credential; only ever in the secure store.
struct AppleCredentials {
  std::optional<std::string> Id;
  std::optional<std::string> Token;
  std::optional<std::string> AuthorizationCode;
  std::optional<std::string> NamePrefix;
  std::optional<std::string> GivenName;
  std::optional<std::string> MiddleName;
  std::optional<std::string> FamilyName;
  std::optional<std::string> NameSuffix;
  std::optional<std::string> Nickname;
  std::optional<std::string> Email;
};

/// Signs the player in with Apple where the phone offers it, keeps the credential across runs
/// and checks its state at start and on every return to the app; every logout is announced.
/// Where the service is missing (the game's Android build) it stays idle. Main thread.
class AppleFacade : public engine::Owner,
                    public engine::IInitializable,
                    public engine::IDisposable {
 public:
  static constexpr const char* kCredentialsKey = "AppleUserCredentialsKey";
  using Callback = std::function<void()>;

  explicit AppleFacade(std::shared_ptr<net::ISecureStorage> secureStorage);

  void Initialize() override;
  void Dispose() override;

  bool IsLoggedIn() const;
  /// The identity token, or the empty text.
  std::string GetToken() const;
  std::optional<std::string> GetAppleId() const;
  void Login(Callback onSucceed = nullptr, Callback onFailed = nullptr);
  void AttemptQuickLogin(Callback onSucceed = nullptr, Callback onFailed = nullptr);
  void Logout(bool showKickOutMessage);
  void CheckCredentialStatusForUserId(const std::string& userId);
  void OnApplicationFocus(bool hasFocus);

  /// Raised with whether the player must be told that the sign-in was revoked.
  engine::Signal<bool> OnLoggedOut;

 private:
  engine::Task<> UpdateMessages();
  /// A full login (asking for the name and the e-mail) or a quick one; both keep the credential
  /// they get and report it the same way.
  void StartLogin(bool quick, Callback onSucceed, Callback onFailed);

  std::shared_ptr<net::ISecureStorage> _secureStorage;
  std::optional<AppleCredentials> _appleCredentials;
  bool _hasClient = false;
  std::optional<engine::Task<>> _updateMessagesTask;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace accounts

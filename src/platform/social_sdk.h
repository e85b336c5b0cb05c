#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The social sign-in services of a phone. The desktop has none: these are local stand-ins that
// sign the player in as one of a few made-up personas, chosen in a dialog that says plainly that
// it is a stand-in. Their tokens are what the local backend's registration services accept.

/// A made-up social account.
struct SocialPersona {
  std::string Id;
  std::string Name;
  std::string Email;
  /// The picture's resource path.
  std::string Picture;
  std::vector<std::string> FriendIds;
};

/// The personas every stand-in offers, in the dialog's order.
const std::vector<SocialPersona>& SocialPersonas();
/// The persona with that id, or none.
const SocialPersona* FindSocialPersona(std::string_view id);

/// The token a stand-in issues for a persona of `service` ("facebook", "apple", "google",
/// "tavro", "external"): the id, ".", and the hexadecimal SHA-256 of the secret, "|", the
/// service, "|" and the id.
std::string SocialPersonaToken(std::string_view service, std::string_view personaId);

/// The environment setting of the secret that the tokens are signed with. The local backend
/// checks them with the same setting, so a game and its backend agree when both run in one
/// environment. Unset or empty, both take the same default. The secret is never logged.
inline constexpr const char* kSocialTokenSecretVariable = "TARNWICK_SOCIAL_SECRET";

/// What draws the stand-ins' dialogs; set by the app. Called on the main thread; the dialog
/// answers once, through AnswerSocialDialog or CancelSocialDialog.
class ISocialDialogSurface {
 public:
  virtual ~ISocialDialogSurface() = default;
  /// Offers the personas of `service`'s stand-in, and a cancel.
  virtual void PresentLogin(const std::string& service) = 0;
  /// Shows what would be shared or sent, with Share and Cancel: a title, a message (empty for a
  /// shared link) and the shared page's address (empty for a request to friends).
  virtual void PresentShare(const std::string& service, const std::string& title,
                            const std::string& text, const std::string& link) = 0;
  virtual void Dismiss() = 0;
};

/// The surface of every stand-in's dialogs; none: a dialog waits for the answers below.
void SetSocialDialogSurface(ISocialDialogSurface* surface);
/// Drops `surface` when it is the one set, so that a surface going after its successor was set
/// leaves the successor in place.
void ReleaseSocialDialogSurface(ISocialDialogSurface* surface);
/// The open dialog's answers: a login signs in as persona `index`, a share is sent (the index
/// does not matter). Nothing when no dialog is open.
void AnswerSocialDialog(std::size_t index);
void CancelSocialDialog();
/// Whether a dialog waits for its answer.
bool IsSocialDialogOpen();

/// The Facebook SDK's stand-in. Its login is kept across runs (by persona id, in the
/// preferences); answers come on a later step of the main loop, as the SDK's do.
class FacebookSdk {
 public:
  struct AccessToken {
    std::string TokenString;
    std::string UserId;
    std::chrono::system_clock::time_point ExpirationTime;
    std::vector<std::string> Permissions;
    /// The SDK's description: expiry, permissions and user id, never the token string.
    std::string ToString() const;
  };
  /// An answer of a login, Graph, share or app request.
  struct Result {
    std::string Error;
    bool Cancelled = false;
    std::string RawResult;
    std::optional<AccessToken> Token;
    /// A picture answer's texture: its resource path.
    std::optional<std::string> Texture;
    std::string ToString() const;
  };
  using Callback = std::function<void(const Result&)>;
  /// The stored preference that keeps the login: the persona's id.
  static constexpr const char* kLoginPreference = "SocialStandIn.facebook.persona";

  static bool IsInitialized();
  static void Init(std::function<void()> onInitComplete);
  static void ActivateApp();
  static int ActivationCount();
  static bool IsLoggedIn();
  static std::optional<AccessToken> CurrentAccessToken();
  /// Shows the login dialog; the answer comes when the player picks a persona or cancels.
  static void LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback);
  static void LogOut();
  /// A Graph GET: "/me?fields=id,name,email", "/me/picture?...", "/me/friends", "/ID/".
  static void API(std::string query, Callback callback);
  static void ShareLink(std::string url, std::string title, std::string photoUrl,
                        Callback callback);
  /// `to` empty: the player picks the friends in the dialog.
  static void AppRequest(std::string message, std::vector<std::string> to, std::string data,
                         std::string title, Callback callback);
  /// Forgets the login and the state (tests).
  static void Reset();
};

/// The Sign in with Apple service's stand-in. It works only where the phone has it, and the game
/// presents as Android: it reports no support unless a test turns it on.
class AppleSignInService {
 public:
  enum class CredentialState { Revoked, Authorized, NotFound, Transferred };
  struct FullName {
    std::optional<std::string> Nickname, FamilyName, GivenName, MiddleName, NamePrefix, NameSuffix;
  };
  struct Credential {
    std::string User;
    std::vector<unsigned char> IdentityToken;
    std::vector<unsigned char> AuthorizationCode;
    std::optional<FullName> Name;
    std::optional<std::string> Email;
  };
  struct Error {
    int Code = 1000;  ///< 1000 unknown, 1001 canceled, 1002 invalid response, 1003, 1004 failed
    std::string Text;
  };
  using LoginSuccess = std::function<void(const Credential&)>;
  using Failure = std::function<void(const Error&)>;

  static bool IsCurrentPlatformSupported();
  static void SetSupportedForTests(bool supported);
  static void LoginWithAppleId(LoginSuccess onSuccess, Failure onFailure);
  static void QuickLogin(LoginSuccess onSuccess, Failure onFailure);
  static void GetCredentialState(std::string userId, std::function<void(CredentialState)> onState,
                                 Failure onFailure);
  static void SetCredentialsRevokedCallback(std::function<void(const std::string&)> handler);
  /// Runs the answers that are due (the service's messages).
  static void Update();
  /// Revokes the persona's credential, as the player can in the phone's settings (tests).
  static void RevokeForTests(const std::string& userId);
  static void Reset();
};

}  // namespace platform

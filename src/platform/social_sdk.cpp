/*
 * Simulates Facebook and Apple sign-in with a fixed list of personas and one shared dialog slot. A
 * request stores its answer function in the slot and asks the surface, if there is one, to draw
 * the dialog; AnswerSocialDialog or CancelSocialDialog then empties the slot and runs that
 * function. Facebook results go to the caller through the scheduler, while Apple results wait in a
 * queue until AppleSignInService::Update runs them. The state is in plain globals without locks,
 * so calls belong on one thread.
 */
#include "platform/social_sdk.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <deque>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/preferences.h"
#include "engine/scheduler.h"

namespace platform {
namespace {

/// The secret when its setting is not given; the local backend's rules have the same.
constexpr const char* kDefaultSocialTokenSecret = "tarnwick-local-social";

// The environment is read on each call, so a changed setting affects the next token made.
std::string SocialTokenSecret() {
  const char* secret = std::getenv(kSocialTokenSecretVariable);
  return secret && *secret ? std::string(secret) : std::string(kDefaultSocialTokenSecret);
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  // Two lowercase digits for each byte, with a leading zero where needed: the 32 bytes of SHA-256
  // give 64 characters.
  for (unsigned int i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

/// Answers come on a later step, as a real SDK's do; at once when no loop runs (tests of parts).
void Later(std::function<void()> action) {
  if (engine::Scheduler* scheduler = engine::Scheduler::CurrentOrNull()) {
    scheduler->Post(std::move(action));
  } else {
    action();
  }
}

/// The one dialog that may be open: a login (answered with a persona) or a share.
struct Dialog {
  // Receives the chosen index, or nullopt for a cancel. It is not checked against the persona list
  // here; each login does that itself.
  std::function<void(std::optional<std::size_t>)> Answer;
};
// Borrowed, not owned: the surface must be released before it is destroyed. While it is null,
// dialogs still open and can be answered, but nothing draws them.
ISocialDialogSurface* g_surface = nullptr;
std::optional<Dialog> g_dialog;

void OpenDialog(std::function<void(std::optional<std::size_t>)> answer) {
  // A second dialog replaces the first, which counts as cancelled.
  if (g_dialog) {
    auto previous = std::move(g_dialog->Answer);
    g_dialog.reset();
    previous(std::nullopt);
  }
  g_dialog = Dialog{std::move(answer)};
}

// The slot is emptied and the surface dismissed before the answer runs, because the answer may
// open another dialog, which must not be closed along with this one. A second answer to the same
// dialog finds the slot empty and does nothing.
void CloseDialog(std::optional<std::size_t> choice) {
  if (!g_dialog) return;
  auto answer = std::move(g_dialog->Answer);
  g_dialog.reset();
  if (g_surface) g_surface->Dismiss();
  answer(choice);
}

// Facebook.
constexpr const char* kFacebookLoginKey = FacebookSdk::kLoginPreference;
constexpr const char* kFacebook = "facebook";
bool g_facebookInitialized = false;
int g_activations = 0;

/// Logins of the stand-in last a long while, as the SDK's do.
constexpr auto kTokenLifetime = std::chrono::hours(24 * 60);

// An id that matches no persona gives no token, which is how a missing or outdated login reads as
// logged out. The expiry is counted from this call, not from the login: 24 * 60 hours is 60 days
// ahead each time, so a kept login does not run out.
std::optional<FacebookSdk::AccessToken> TokenOf(const std::string& personaId) {
  if (!FindSocialPersona(personaId)) return std::nullopt;
  return FacebookSdk::AccessToken{SocialPersonaToken(kFacebook, personaId),
                                  personaId,
                                  std::chrono::system_clock::now() + kTokenLifetime,
                                  {"public_profile", "email"}};
}

// The preference is the only record of the login. Nothing is cached, so deleting the key logs the
// player out at once.
std::string LoggedInPersona() {
  return engine::Preferences::Current().GetString(kFacebookLoginKey);
}

nlohmann::json InfoOf(const SocialPersona& persona) {
  return {{"id", persona.Id}, {"name", persona.Name}, {"email", persona.Email}};
}

FacebookSdk::Result Success(std::string raw) {
  FacebookSdk::Result result;
  result.RawResult = std::move(raw);
  return result;
}
FacebookSdk::Result Failure(std::string error) {
  FacebookSdk::Result result;
  result.Error = std::move(error);
  return result;
}

// Apple.
bool g_appleSupported = false;
std::deque<std::function<void()>> g_appleMessages;
std::function<void(const std::string&)> g_appleRevoked;
std::vector<std::string> g_appleRevokedUsers;
constexpr const char* kApple = "apple";

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

AppleSignInService::Credential AppleCredentialOf(const SocialPersona& persona) {
  AppleSignInService::Credential credential;
  credential.User = persona.Id;
  credential.IdentityToken = Bytes(SocialPersonaToken(kApple, persona.Id));
  // Made from the id alone, so a persona gets the same 16 characters at each login, whatever the
  // secret is.
  credential.AuthorizationCode = Bytes(Sha256Hex(persona.Id).substr(0, 16));
  // Splits at the first blank: "Mira Softpaw" has it at 4, giving "Mira" and "Softpaw". Without a
  // blank the whole name becomes the given name and the family name stays unset.
  const auto blank = persona.Name.find(' ');
  AppleSignInService::FullName name;
  name.GivenName = persona.Name.substr(0, blank);
  if (blank != std::string::npos) name.FamilyName = persona.Name.substr(blank + 1);
  credential.Name = name;
  credential.Email = persona.Email;
  return credential;
}

}  // namespace

const std::vector<SocialPersona>& SocialPersonas() {
  // The position in this list is the index that AnswerSocialDialog takes, so 1 means Oskar
  // Quickclaw. Reordering it changes who a given index signs in, and changing an id orphans logins
  // stored under the old one.
  static const std::vector<SocialPersona> personas{
      {"100001", "Mira Softpaw", "mira.softpaw@example.com", "units/red_01", {"100002", "100003"}},
      {"100002", "Oskar Quickclaw", "oskar.quickclaw@example.com", "units/blue_03", {"100001"}},
      {"100003", "Tilda Whiskerton", "tilda.whiskerton@example.com", "units/green_04", {"100001"}},
  };
  return personas;
}

// The pointer leads into the static list, which is never changed, so it stays valid after the
// call.
const SocialPersona* FindSocialPersona(std::string_view id) {
  for (const SocialPersona& persona : SocialPersonas()) {
    if (persona.Id == id) return &persona;
  }
  return nullptr;
}

// The service is part of the hashed text, so a token for one service does not match another. For
// "apple" and "100001" the text is the secret, then "|apple|100001"; the result is "100001." and
// 64 hexadecimal digits, 71 characters in all.
std::string SocialPersonaToken(std::string_view service, std::string_view personaId) {
  return fmt::format("{}.{}", personaId,
                     Sha256Hex(fmt::format("{}|{}|{}", SocialTokenSecret(), service, personaId)));
}

void SetSocialDialogSurface(ISocialDialogSurface* surface) { g_surface = surface; }

void ReleaseSocialDialogSurface(ISocialDialogSurface* surface) {
  if (g_surface == surface) g_surface = nullptr;
}

void AnswerSocialDialog(std::size_t index) { CloseDialog(index); }
void CancelSocialDialog() { CloseDialog(std::nullopt); }
bool IsSocialDialogOpen() { return g_dialog.has_value(); }

std::string FacebookSdk::AccessToken::ToString() const {
  std::string permissions;
  for (const std::string& permission : Permissions) {
    // The separator goes in front of each permission but the first, giving "public_profile,
    // email".
    permissions += (permissions.empty() ? "" : ", ") + permission;
  }
  const auto expiry =
      std::chrono::duration_cast<std::chrono::seconds>(ExpirationTime.time_since_epoch()).count();
  return fmt::format("ExpirationTime: {}, Permissions: [{}], UserId: {}, GraphDomain: facebook",
                     expiry, permissions, UserId);
}

std::string FacebookSdk::Result::ToString() const {
  return fmt::format("Result(error: {}, cancelled: {}, raw: {})", Error,
                     Cancelled ? "True" : "False", RawResult);
}

bool FacebookSdk::IsInitialized() { return g_facebookInitialized; }

void FacebookSdk::Init(std::function<void()> onInitComplete) {
  // With a scheduler running, IsInitialized is still false when Init returns and turns true just
  // before the callback. Without one, both have happened by the time Init returns.
  Later([onInitComplete = std::move(onInitComplete)] {
    g_facebookInitialized = true;
    if (onInitComplete) onInitComplete();
  });
}

void FacebookSdk::ActivateApp() { ++g_activations; }
int FacebookSdk::ActivationCount() { return g_activations; }

bool FacebookSdk::IsLoggedIn() { return CurrentAccessToken().has_value(); }

std::optional<FacebookSdk::AccessToken> FacebookSdk::CurrentAccessToken() {
  return TokenOf(LoggedInPersona());
}

// The requested permissions are ignored: the token lists the same two whatever was asked for.
void FacebookSdk::LogInWithReadPermissions(std::vector<std::string>, Callback callback) {
  OpenDialog([callback](std::optional<std::size_t> choice) {
    Result result;
    // An index past the end counts as a cancel; with three personas that is 3 or more.
    if (!choice || *choice >= SocialPersonas().size()) {
      result.Cancelled = true;
    } else {
      const SocialPersona& persona = SocialPersonas()[*choice];
      // Stored before the callback is posted, so code that runs between the two already sees the
      // player as logged in.
      engine::Preferences::Current().SetString(kFacebookLoginKey, persona.Id);
      result.Token = TokenOf(persona.Id);
      result.RawResult = nlohmann::json{{"user_id", persona.Id}}.dump();
    }
    Later([callback, result] { callback(result); });
  });
  // Presented only after the slot is filled, so a surface that answers from inside this call finds
  // the dialog open.
  if (g_surface) g_surface->PresentLogin(kFacebook);
}

void FacebookSdk::LogOut() { engine::Preferences::Current().DeleteKey(kFacebookLoginKey); }

// The answer is worked out now and only its delivery waits, so a logout in between does not change
// it.
void FacebookSdk::API(std::string query, Callback callback) {
  Result result;
  const SocialPersona* me = FindSocialPersona(LoggedInPersona());
  // Cuts off the query, so "/me?fields=id,name" is matched as "/me". Without a "?" the whole text
  // is the path. The requested fields are not looked at.
  const std::string path = query.substr(0, query.find('?'));
  if (path == "/me/picture") {
    if (me) {
      result = Success("picture");
      result.Texture = me->Picture;
    } else {
      result = Failure("An active access token must be used to query this endpoint.");
    }
  } else if (path == "/me/friends") {
    if (me) {
      nlohmann::json data = nlohmann::json::array();
      for (const std::string& id : me->FriendIds) {
        // Ids in the friend list that match no persona are left out without an error.
        if (const SocialPersona* friendPersona = FindSocialPersona(id)) {
          data.push_back({{"name", friendPersona->Name}, {"id", friendPersona->Id}});
        }
      }
      result = Success(nlohmann::json{{"data", data}}.dump());
    } else {
      result = Failure("An active access token must be used to query this endpoint.");
    }
  } else if (path == "/me") {
    result = me ? Success(InfoOf(*me).dump())
                : Failure("An active access token must be used to query this endpoint.");
  } else {
    // "/ID/": another persona's public profile.
    std::string id = path;
    while (!id.empty() && id.front() == '/') id.erase(0, 1);
    while (!id.empty() && id.back() == '/') id.pop_back();
    // "/100002/" has become "100002" here. Unlike the "/me" paths, this lookup needs no login.
    const SocialPersona* persona = FindSocialPersona(id);
    result = persona ? Success(InfoOf(*persona).dump())
                     : Failure("Unsupported get request. Object does not exist.");
  }
  Later([callback, result] { callback(result); });
}

void FacebookSdk::ShareLink(std::string url, std::string title, std::string, Callback callback) {
  OpenDialog([callback](std::optional<std::size_t> choice) {
    Result result;
    if (choice) {
      result.RawResult = R"({"postId":"local"})";
    } else {
      result.Cancelled = true;
    }
    Later([callback, result] { callback(result); });
  });
  if (g_surface) g_surface->PresentShare(kFacebook, title, {}, url);
}

void FacebookSdk::AppRequest(std::string message, std::vector<std::string> to, std::string,
                             std::string title, Callback callback) {
  // `to` is captured by value because the answer runs long after AppRequest has returned.
  OpenDialog([callback, to](std::optional<std::size_t> choice) {
    Result result;
    if (choice) {
      nlohmann::json sent = nlohmann::json::array();
      for (const std::string& id : to) sent.push_back(id);
      result.RawResult = nlohmann::json{{"request", "local"}, {"to", sent}}.dump();
    } else {
      result.Cancelled = true;
    }
    Later([callback, result] { callback(result); });
  });
  if (g_surface) g_surface->PresentShare(kFacebook, title, message, {});
}

// An open dialog is dropped, not answered, so its callback never runs. The slot is shared, so this
// also drops a dialog that Apple sign-in opened.
void FacebookSdk::Reset() {
  g_facebookInitialized = false;
  g_activations = 0;
  g_dialog.reset();
  engine::Preferences::Current().DeleteKey(kFacebookLoginKey);
}

bool AppleSignInService::IsCurrentPlatformSupported() { return g_appleSupported; }
void AppleSignInService::SetSupportedForTests(bool supported) { g_appleSupported = supported; }

// Choosing a persona only queues the outcome. Neither callback runs until Update is called, so the
// game has to call it regularly.
void AppleSignInService::LoginWithAppleId(LoginSuccess onSuccess, Failure onFailure) {
  OpenDialog([onSuccess, onFailure](std::optional<std::size_t> choice) {
    if (!choice || *choice >= SocialPersonas().size()) {
      g_appleMessages.push_back([onFailure] { onFailure({1001, "The user canceled."}); });
      return;
    }
    const Credential credential = AppleCredentialOf(SocialPersonas()[*choice]);
    g_appleMessages.push_back([onSuccess, credential] { onSuccess(credential); });
  });
  if (g_surface) g_surface->PresentLogin(kApple);
}

void AppleSignInService::QuickLogin(LoginSuccess onSuccess, Failure onFailure) {
  // A quick login works only while the phone holds a credential the game had; the stand-in has
  // none to offer without the dialog.
  (void)onSuccess;
  g_appleMessages.push_back([onFailure] { onFailure({1001, "No credentials available."}); });
}

void AppleSignInService::GetCredentialState(std::string userId,
                                            std::function<void(CredentialState)> onState, Failure) {
  // The order decides: an unknown id starts as NotFound, a persona's id becomes Authorized, and a
  // revocation is applied last so that it overrides both. The state is fixed now, and a revocation
  // made before the next Update does not alter this answer.
  CredentialState state = CredentialState::NotFound;
  if (FindSocialPersona(userId)) state = CredentialState::Authorized;
  for (const std::string& revoked : g_appleRevokedUsers) {
    if (revoked == userId) state = CredentialState::Revoked;
  }
  g_appleMessages.push_back([onState, state] { onState(state); });
}

void AppleSignInService::SetCredentialsRevokedCallback(
    std::function<void(const std::string&)> handler) {
  g_appleRevoked = std::move(handler);
}

void AppleSignInService::Update() {
  while (!g_appleMessages.empty()) {
    // Taken off the queue before it runs, because a message may add more messages or clear the
    // queue through Reset. Messages added meanwhile run in the same Update.
    auto message = std::move(g_appleMessages.front());
    g_appleMessages.pop_front();
    message();
  }
}

void AppleSignInService::RevokeForTests(const std::string& userId) {
  g_appleRevokedUsers.push_back(userId);
  if (g_appleRevoked) {
    // The queued message keeps its own copy, so replacing or clearing the handler before the next
    // Update does not affect it. The handler gets a fixed text, not the user's id.
    auto handler = g_appleRevoked;
    g_appleMessages.push_back([handler] { handler("Credentials revoked"); });
  }
}

void AppleSignInService::Reset() {
  g_appleSupported = false;
  g_appleMessages.clear();
  g_appleRevoked = nullptr;
  g_appleRevokedUsers.clear();
  g_dialog.reset();
}

}  // namespace platform

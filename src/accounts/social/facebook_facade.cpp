#include "accounts/social/facebook_facade.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>
#include "engine/json.h"
#include "engine/json_parse.h"
#include "platform/social_sdk.h"

namespace accounts {
namespace {

using Sdk = platform::FacebookSdk;

const std::vector<std::string> kReadPermissions{"public_profile", "email"};

std::optional<std::string> ErrorOf(const Sdk::Result& answer) {
  if (answer.Error.empty()) return std::nullopt;
  return answer.Error;
}

/// The diagnostic report of an SDK answer.
std::string OutputLogOf(const Sdk::Result* answer) {
  if (!answer) return "Null Response\n";
  std::string log;
  if (!answer->Error.empty()) {
    log = "Error - Check log for details" + std::string("Error Response:\n") + answer->Error;
  } else if (answer->Cancelled) {
    log = "Cancelled - Check log for details" + std::string("Cancelled Response:\n") +
          answer->RawResult;
  } else if (answer->RawResult.empty()) {
    log = "Empty Response\n";
  } else {
    log =
        "Success - Check log for details" + std::string("Success Response:\n") + answer->RawResult;
  }
  return log + answer->ToString();
}

std::optional<std::string> StringMember(const nlohmann::json& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

/// The answer's raw text as a JSON object; an empty object when it is none.
nlohmann::json ObjectOf(const std::string& raw) {
  try {
    nlohmann::json parsed = engine::json::ParseUnordered(raw);
    if (parsed.is_object()) return parsed;
  } catch (const engine::json::JsonError&) {
  }
  return nlohmann::json::object();
}

bool IsAbsoluteAddress(const std::string& url) {
  const auto scheme = url.find("://");
  return scheme != std::string::npos && scheme > 0 && scheme + 3 < url.size();
}

/// Calls the listener if the facade still lives and has one.
template <class Action>
auto Guarded(std::weak_ptr<FacebookFacade*> alive, Action action) {
  return [alive = std::move(alive), action = std::move(action)](const Sdk::Result& answer) {
    const auto facade = alive.lock();
    if (!facade || !*facade || !(*facade)->listener) return;
    action(*(*facade)->listener, answer);
  };
}

}  // namespace

std::string Friend::ToString() const { return fmt::format("Friend : name[{}], id [{}]", Name, Id); }

std::string FacebookShareLink::ToString() const {
  return fmt::format("FacebookShareLink : url[{}], title [{}], urlPhoto[{}]", url, title, urlPhoto);
}

std::string FacebookInvite::ToString() const {
  return fmt::format("FacebookInvite : title[{}], message [{}], data[{}]", title, message, data);
}

std::optional<std::vector<std::string>> FacebookMessage::GetFriendsIds() const {
  if (!ToFriend) return std::nullopt;
  std::vector<std::string> ids;
  for (const Friend& person : *ToFriend) ids.push_back(person.Id);
  return ids;
}

FacebookFacade::FacebookFacade() : _alive(std::make_shared<FacebookFacade*>(this)) {}

FacebookFacade::~FacebookFacade() { *_alive = nullptr; }

void FacebookFacade::Initialize() {
  if (Sdk::IsInitialized()) {
    _isReady = true;
    return;
  }
  std::weak_ptr<FacebookFacade*> alive = _alive;
  Sdk::Init([alive] {
    if (const auto facade = alive.lock(); facade && *facade) (*facade)->OnInitComplete();
  });
}

void FacebookFacade::OnInitComplete() {
  Sdk::ActivateApp();
  std::string log =
      fmt::format("OnInitCompleteCalled IsLoggedIn='{}' IsInitialized='{}'",
                  Sdk::IsLoggedIn() ? "True" : "False", Sdk::IsInitialized() ? "True" : "False");
  if (const auto token = Sdk::CurrentAccessToken()) log += fmt::format("\n {}", token->ToString());
  if (listener) listener->OnInitCompleted(FacebookResultImpl(std::string(), log));
  _isReady = true;
}

void FacebookFacade::Dispose() { listener = nullptr; }

void FacebookFacade::Login() {
  Sdk::LogInWithReadPermissions(
      kReadPermissions, Guarded(_alive, [](IFacebookListener& to, const Sdk::Result& answer) {
        const std::string log = OutputLogOf(&answer);
        if (!answer.Token) {
          spdlog::error("accessToken is null ! login has failed with error: {}", answer.Error);
          to.OnLoginCompleted(
              FacebookLoginResultImpl(ErrorOf(answer), log, std::nullopt, std::nullopt,
                                      std::chrono::system_clock::now(), std::nullopt));
          return;
        }
        to.OnLoginCompleted(FacebookLoginResultImpl(
            ErrorOf(answer), log, answer.Token->TokenString, answer.Token->UserId,
            answer.Token->ExpirationTime, answer.Token->Permissions));
      }));
}

void FacebookFacade::Logout() { Sdk::LogOut(); }

std::string FacebookFacade::GetToken() const {
  const auto token = Sdk::CurrentAccessToken();
  return token ? token->TokenString : std::string();
}

bool FacebookFacade::IsLoggedIn() const {
  const auto token = Sdk::CurrentAccessToken();
  return token && token->ExpirationTime > std::chrono::system_clock::now() && Sdk::IsLoggedIn();
}

namespace {
void HandUserInfo(IFacebookListener& to, const Sdk::Result& answer) {
  const std::string log = OutputLogOf(&answer);
  if (!answer.Error.empty()) {
    to.OnGetUserInfoCompleted(
        FacebookGetInfoImpl(ErrorOf(answer), log, std::nullopt, std::nullopt, std::nullopt));
    return;
  }
  const nlohmann::json info = ObjectOf(answer.RawResult);
  to.OnGetUserInfoCompleted(FacebookGetInfoImpl(std::nullopt, log, StringMember(info, "id"),
                                                StringMember(info, "name"),
                                                StringMember(info, "email")));
}
}  // namespace

void FacebookFacade::GetName(const std::string& userId) {
  Sdk::API("/" + userId + "/", Guarded(_alive, HandUserInfo));
}

void FacebookFacade::GetConnectedFBUserInfo() {
  Sdk::API("/me?fields=id,name,email", Guarded(_alive, HandUserInfo));
}

void FacebookFacade::GetProfilePicture() {
  Sdk::API("/me/picture?height=620&width=620",
           Guarded(_alive, [](IFacebookListener& to, const Sdk::Result& answer) {
             std::optional<std::string> picture;
             if (answer.Error.empty() && answer.Texture) picture = answer.Texture;
             to.OnGetProfilePictureReceived(
                 FacebookGetProfilePictureImpl(ErrorOf(answer), OutputLogOf(&answer), picture));
           }));
}

void FacebookFacade::GetFriends() {
  Sdk::API("/me/friends", Guarded(_alive, [](IFacebookListener& to, const Sdk::Result& answer) {
             std::vector<Friend> friends;
             if (answer.Error.empty()) {
               const nlohmann::json data =
                   ObjectOf(answer.RawResult).value("data", nlohmann::json());
               if (data.is_array()) {
                 for (const nlohmann::json& entry : data) {
                   if (!entry.is_object()) continue;
                   friends.emplace_back(StringMember(entry, "name").value_or(""),
                                        StringMember(entry, "id").value_or(""));
                 }
               }
             }
             to.OnFriendsReceived(
                 FacebookGetFriendsImpl(ErrorOf(answer), OutputLogOf(&answer), friends));
           }));
}

void FacebookFacade::PostShare(const std::optional<FacebookShareLink>& link) {
  if (!link) {
    if (listener) {
      listener->OnPostShareCompleted(
          FacebookResultImpl("Can not share if the share link is null !",
                             "the shareLink given has parameter is null."));
    }
    return;
  }
  if (!IsAbsoluteAddress(link->url) || !IsAbsoluteAddress(link->urlPhoto)) {
    throw std::invalid_argument("The share link needs absolute page and picture addresses.");
  }
  Sdk::ShareLink(
      link->url, link->title, link->urlPhoto,
      Guarded(_alive, [](IFacebookListener& to, const Sdk::Result& answer) {
        to.OnPostShareCompleted(FacebookResultImpl(ErrorOf(answer), OutputLogOf(&answer)));
      }));
}

void FacebookFacade::SendInvitationToMyFriends(const std::optional<FacebookInvite>& invite) {
  if (!invite) {
    if (listener) {
      listener->OnPostShareCompleted(FacebookResultImpl("SendInvitation: invite is null aborting !",
                                                        "the invite given has parameter is null."));
    }
    return;
  }
  SendInvitation(FacebookMessage{invite, std::nullopt});
}

void FacebookFacade::SendInvitation(const std::optional<FacebookMessage>& message) {
  if (!message || !message->Invite) {
    if (listener) {
      listener->OnPostShareCompleted(FacebookResultImpl("SendInvitation: invite is null aborting !",
                                                        "the invite given has parameter is null."));
    }
    return;
  }
  AppRequest(*message, false);
}

void FacebookFacade::SendNotification(const std::optional<FacebookMessage>& message) {
  if (!message || !message->Invite) {
    if (listener) {
      listener->OnSendNotificationCompleted(
          FacebookResultImpl("SendNotification: invitation is null aborting !",
                             "the notification given has parameter is null."));
    }
    return;
  }
  AppRequest(*message, true);
}

void FacebookFacade::AppRequest(const FacebookMessage& message, bool notification) {
  Sdk::AppRequest(message.Invite->message,
                  message.GetFriendsIds().value_or(std::vector<std::string>()),
                  message.Invite->data, message.Invite->title,
                  Guarded(_alive, [notification](IFacebookListener& to, const Sdk::Result& answer) {
                    const FacebookResultImpl result(ErrorOf(answer), OutputLogOf(&answer));
                    if (notification) {
                      to.OnSendNotificationCompleted(result);
                    } else {
                      to.OnPostShareCompleted(result);
                    }
                  }));
}

void FacebookFacade::OnApplicationFocus(bool hasFocus) {
  if (hasFocus && Sdk::IsInitialized()) Sdk::ActivateApp();
}

}  // namespace accounts

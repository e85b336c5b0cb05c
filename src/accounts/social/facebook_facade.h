#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"

namespace accounts {

// What the Facebook facade hands its listener. Texts that the SDK left out are none.

class IFacebookResult {
 public:
  virtual ~IFacebookResult() = default;
  virtual const std::optional<std::string>& Error() const = 0;
  /// A diagnostic report of the SDK's answer; never written to a log.
  virtual const std::string& OutputLog() const = 0;
};

class FacebookResultImpl : public virtual IFacebookResult {
 public:
  FacebookResultImpl(std::optional<std::string> error, std::string outputLog)
      : _error(std::move(error)), _outputLog(std::move(outputLog)) {}
  const std::optional<std::string>& Error() const override { return _error; }
  const std::string& OutputLog() const override { return _outputLog; }

 private:
  std::optional<std::string> _error;
  std::string _outputLog;
};

class IFacebookLoginResult : public virtual IFacebookResult {
 public:
  /// None after a failed or cancelled login.
  virtual const std::optional<std::string>& TokenString() const = 0;
  virtual const std::optional<std::string>& UserId() const = 0;
  virtual std::chrono::system_clock::time_point ExpirationTime() const = 0;
  virtual const std::optional<std::vector<std::string>>& Permissions() const = 0;
};

class FacebookLoginResultImpl final : public FacebookResultImpl, public IFacebookLoginResult {
 public:
  FacebookLoginResultImpl(std::optional<std::string> error, std::string outputLog,
                          std::optional<std::string> tokenString, std::optional<std::string> userId,
                          std::chrono::system_clock::time_point expirationTime,
                          std::optional<std::vector<std::string>> permissions)
      : FacebookResultImpl(std::move(error), std::move(outputLog)),
        _tokenString(std::move(tokenString)),
        _userId(std::move(userId)),
        _expirationTime(expirationTime),
        _permissions(std::move(permissions)) {}
  const std::optional<std::string>& TokenString() const override { return _tokenString; }
  const std::optional<std::string>& UserId() const override { return _userId; }
  std::chrono::system_clock::time_point ExpirationTime() const override { return _expirationTime; }
  const std::optional<std::vector<std::string>>& Permissions() const override {
    return _permissions;
  }

 private:
  std::optional<std::string> _tokenString;
  std::optional<std::string> _userId;
  std::chrono::system_clock::time_point _expirationTime;
  std::optional<std::vector<std::string>> _permissions;
};

class IFacebookGetInfoResult : public virtual IFacebookResult {
 public:
  virtual const std::optional<std::string>& UserId() const = 0;
  virtual const std::optional<std::string>& Name() const = 0;
  virtual const std::optional<std::string>& Email() const = 0;
};

class FacebookGetInfoImpl final : public FacebookResultImpl, public IFacebookGetInfoResult {
 public:
  FacebookGetInfoImpl(std::optional<std::string> error, std::string outputLog,
                      std::optional<std::string> userId, std::optional<std::string> name,
                      std::optional<std::string> email)
      : FacebookResultImpl(std::move(error), std::move(outputLog)),
        _userId(std::move(userId)),
        _name(std::move(name)),
        _email(std::move(email)) {}
  const std::optional<std::string>& UserId() const override { return _userId; }
  const std::optional<std::string>& Name() const override { return _name; }
  const std::optional<std::string>& Email() const override { return _email; }

 private:
  std::optional<std::string> _userId, _name, _email;
};

class IFacebookGetProfilePicture : public virtual IFacebookResult {
 public:
  /// The picture's resource path, or none.
  virtual const std::optional<std::string>& ProfilePicture() const = 0;
};

class FacebookGetProfilePictureImpl final : public FacebookResultImpl,
                                            public IFacebookGetProfilePicture {
 public:
  FacebookGetProfilePictureImpl(std::optional<std::string> error, std::string outputLog,
                                std::optional<std::string> picture)
      : FacebookResultImpl(std::move(error), std::move(outputLog)), _picture(std::move(picture)) {}
  const std::optional<std::string>& ProfilePicture() const override { return _picture; }

 private:
  std::optional<std::string> _picture;
};

struct Friend {
  Friend(std::string name, std::string id) : Name(std::move(name)), Id(std::move(id)) {}
  std::string Name;
  std::string Id;
  std::string ToString() const;
};

class IFacebookGetFriendsResult : public virtual IFacebookResult {
 public:
  virtual const std::vector<Friend>& FriendsList() const = 0;
};

class FacebookGetFriendsImpl final : public FacebookResultImpl, public IFacebookGetFriendsResult {
 public:
  FacebookGetFriendsImpl(std::optional<std::string> error, std::string outputLog,
                         std::vector<Friend> friends)
      : FacebookResultImpl(std::move(error), std::move(outputLog)), _friends(std::move(friends)) {}
  const std::vector<Friend>& FriendsList() const override { return _friends; }

 private:
  std::vector<Friend> _friends;
};

/// A link to share: the page, its title and its picture.
struct FacebookShareLink {
  FacebookShareLink(std::string url, std::string title, std::string urlPhoto)
      : url(std::move(url)), title(std::move(title)), urlPhoto(std::move(urlPhoto)) {}
  std::string url;
  std::string title;
  std::string urlPhoto;
  std::string ToString() const;
};

struct FacebookInvite {
  std::string message;
  std::string data;
  std::string title;
  std::string ToString() const;
};

struct FacebookMessage {
  std::optional<FacebookInvite> Invite;
  std::optional<std::vector<Friend>> ToFriend;
  /// None when no friends are named.
  std::optional<std::vector<std::string>> GetFriendsIds() const;
};

/// Hears every answer of the Facebook facade.
class IFacebookListener {
 public:
  virtual ~IFacebookListener() = default;
  virtual void OnInitCompleted(const IFacebookResult& result) = 0;
  virtual void OnLoginCompleted(const IFacebookLoginResult& result) = 0;
  virtual void OnFriendsReceived(const IFacebookGetFriendsResult& result) = 0;
  virtual void OnGetProfilePictureReceived(const IFacebookGetProfilePicture& result) = 0;
  virtual void OnPostShareCompleted(const IFacebookResult& result) = 0;
  virtual void OnSendNotificationCompleted(const IFacebookResult& result) = 0;
  virtual void OnGetUserInfoCompleted(const IFacebookGetInfoResult& result) = 0;
};

/// The game's door to the Facebook SDK: login, the player's token, profile, picture and friends,
/// sharing and app requests. Every operation starts an SDK call and returns at once; the answer
/// reaches the one listener (none: dropped). Main thread.
class FacebookFacade : public engine::IInitializable, public engine::IDisposable {
 public:
  FacebookFacade();
  ~FacebookFacade() override;

  /// Set and cleared by the listener's owner.
  IFacebookListener* listener = nullptr;
  /// True once the SDK has been initialised.
  bool IsReady() const { return _isReady; }

  void Initialize() override;
  void Dispose() override;
  void Login();
  void Logout();
  /// The current token, or the empty text.
  std::string GetToken() const;
  bool IsLoggedIn() const;
  void GetName(const std::string& userId);
  void GetConnectedFBUserInfo();
  void GetProfilePicture();
  void GetFriends();
  /// A link without an absolute page or picture address throws std::invalid_argument.
  void PostShare(const std::optional<FacebookShareLink>& link);
  void SendInvitationToMyFriends(const std::optional<FacebookInvite>& invite);
  void SendInvitation(const std::optional<FacebookMessage>& message);
  void SendNotification(const std::optional<FacebookMessage>& message);
  void OnApplicationFocus(bool hasFocus);

 private:
  void OnInitComplete();
  void AppRequest(const FacebookMessage& message, bool notification);

  bool _isReady = false;
  /// Answers that arrive after the facade has gone are dropped.
  std::shared_ptr<FacebookFacade*> _alive;
};

}  // namespace accounts

#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/task.h"
#include "player_data/content/web_pictures.h"

namespace accounts {
class UPSController;
}
namespace core {
class EventAggregator;
}
namespace engine {
class Image;
}
namespace rewards {

class AuthenticationManager;

/// Players' downloaded profile pictures, kept in their own folder as the sprites
/// "profile/<digest>".
class ProfilePictures : public player_data::WebPictures {
 public:
  explicit ProfilePictures(std::filesystem::path folder)
      : player_data::WebPictures(std::move(folder), "profile/") {}
};

/// Where the local player's picture comes from; a missing piece leaves the default picture.
struct AvatarPictureSources {
  AuthenticationManager* Authentication = nullptr;
  core::EventAggregator* Bus = nullptr;
  const accounts::UPSController* Profile = nullptr;
  player_data::IWebPictures* Pictures = nullptr;
};

/// The small view of a player's avatar: the profile picture when there is one, else the default
/// picture. Used for the local player (settings, the map) and, from an address, for a rival.
/// While a picture loads the icon is hidden (alpha 0); a failed download leaves it as it was.
class PlayerAvatarIcon : public engine::Node {
 public:
  /// `defaultSprite` is the picture shown when there is no profile picture; `frameSprite` frames
  /// a downloaded one.
  PlayerAvatarIcon(std::string name, glm::vec2 size, std::string defaultSprite,
                   std::string frameSprite = "ui/card");

  /// Shows the local player's picture: the profile's address, asking the social network for its
  /// picture first when signed in there without one.
  void Init(AuthenticationManager& authentication, core::EventAggregator& bus,
            const accounts::UPSController& profile, player_data::IWebPictures& pictures);
  /// The same, from the sources when they are all there.
  void Init(const AvatarPictureSources& sources);
  /// Shows the picture at `url`: now when enabled (hidden until it arrives), else when next
  /// enabled.
  void Init(std::string url, player_data::IWebPictures& pictures);
  /// Changes the default picture (the player's chosen avatar, say).
  void SetDefaultPicture(std::string_view sprite);

  engine::Image& DefaultImage() { return *_avatarDefault; }
  engine::Image& SocialFrame() { return *_avatarSocial; }
  engine::Image& SocialImage() { return *_avatarSocialImage; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task<> Download(std::string url);
  void ShowPicture(const engine::SpriteFrame* picture);
  void Hide() { SetAlpha(0); }

  engine::Image* _avatarDefault = nullptr;
  engine::Image* _avatarSocial = nullptr;
  engine::Image* _avatarSocialImage = nullptr;
  AuthenticationManager* _authenticationManager = nullptr;
  core::EventAggregator* _eventAggregator = nullptr;
  const accounts::UPSController* _upsController = nullptr;
  player_data::IWebPictures* _pictures = nullptr;
  bool _enabled = false;
  /// An address whose download waits until the icon is enabled.
  std::string _requestedUrl;
};

}  // namespace rewards

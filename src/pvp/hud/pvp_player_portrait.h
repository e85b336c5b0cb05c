#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/node.h"

namespace engine {
class Image;
}
namespace player_data {
class IWebPictures;
}
namespace rewards {
class PlayerAvatarIcon;
struct AvatarPictureSources;
}  // namespace rewards

namespace pvp {

/// A player's picture on the match screens: the default picture, and over it the player's own
/// picture once it has arrived from the web. While it loads, when the download fails and when
/// the address is not a web address (the server's placeholders are paths of its own), the
/// default shows.
class PVPPlayerPortrait : public engine::Node {
 public:
  /// `pictures` downloads the pictures; without it only the default shows.
  PVPPlayerPortrait(std::string name, glm::vec2 size, std::string defaultSprite,
                    std::string frameSprite, player_data::IWebPictures* pictures);

  /// The picture of the avatar the player chose, as the map shows it; the first avatar's when
  /// there is no such picture.
  static std::string ChosenAvatarSprite(int avatarId);

  /// The picture shown while the player has none of their own.
  void SetDefaultPicture(const std::string& sprite);
  /// The picture at `url`: now when shown, else when next shown.
  void ShowPicture(const std::string& url);
  /// The local player's own picture, as the profile gives it.
  void ShowLocalPlayer(const rewards::AvatarPictureSources& sources);

  engine::Image& DefaultImage() const { return *_default; }
  /// The icon of the picture asked for last; null before the first.
  rewards::PlayerAvatarIcon* Icon() const { return _icon; }

 private:
  rewards::PlayerAvatarIcon& NewIcon();

  glm::vec2 _size;
  std::string _defaultSprite;
  std::string _frameSprite;
  player_data::IWebPictures* _pictures;
  engine::Image* _default = nullptr;
  rewards::PlayerAvatarIcon* _icon = nullptr;
  /// What `_icon` was made for: an address, or the local player's profile (none).
  std::optional<std::string> _shown;
};

}  // namespace pvp

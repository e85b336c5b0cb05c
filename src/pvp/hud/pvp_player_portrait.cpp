/*
 * Shows a default image with a replaceable icon above it. Each new picture request discards the
 * old icon and builds one from the sprites kept here; the last address is remembered so that a
 * repeated request does no work.
 */
#include "pvp/hud/pvp_player_portrait.h"

#include <algorithm>

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "player_data/content/web_pictures.h"
#include "rewards/player_avatar_icon.h"

namespace pvp {

std::string PVPPlayerPortrait::ChosenAvatarSprite(int avatarId) {
  // Negative ids count as 0: -3 gives map/avatar_0, while 7 gives map/avatar_7 if the library has
  // it.
  const std::string chosen = "map/avatar_" + std::to_string(std::max(avatarId, 0));
  engine::SpriteLibrary* library = engine::SpriteLibrary::Current();
  return library && library->Has(chosen) ? chosen : "map/avatar_0";
}

PVPPlayerPortrait::PVPPlayerPortrait(std::string name, glm::vec2 size, std::string defaultSprite,
                                     std::string frameSprite, player_data::IWebPictures* pictures)
    : engine::Node(std::move(name)),
      _size(size),
      _defaultSprite(std::move(defaultSprite)),
      _frameSprite(std::move(frameSprite)),
      _pictures(pictures) {
  SetSize(size);
  // Reads the member, because the parameter was moved from above.
  _default = &core::widgets::AddImage(*this, "DefaultPicture", _defaultSprite, size);
}

void PVPPlayerPortrait::SetDefaultPicture(const std::string& sprite) {
  _defaultSprite = sprite;
  _default->SetSprite(sprite);
  if (_icon) _icon->SetDefaultPicture(sprite);
}

rewards::PlayerAvatarIcon& PVPPlayerPortrait::NewIcon() {
  // Each picture gets an icon of its own: the one before may still show another player's.
  if (_icon) _icon->Destroy();
  _icon = &AddChild<rewards::PlayerAvatarIcon>("Picture", _size, _defaultSprite, _frameSprite);
  return *_icon;
}

void PVPPlayerPortrait::ShowPicture(const std::string& url) {
  // An unset _shown equals no address, so even an empty first url builds an icon, one without a
  // download.
  if (_icon && _shown == url) return;
  _shown = url;
  rewards::PlayerAvatarIcon& icon = NewIcon();
  if (_pictures && player_data::WebPictures::IsWebAddress(url)) icon.Init(url, *_pictures);
}

void PVPPlayerPortrait::ShowLocalPlayer(const rewards::AvatarPictureSources& sources) {
  // Forgets the address, so that a later ShowPicture with the same url is not skipped.
  _shown.reset();
  NewIcon().Init(sources);
}

}  // namespace pvp

/*
 * Keeps two pictures, a default one and a framed downloaded one, and shows one of them at a time.
 * The Init calls store their sources and, for an enabled icon, start Download at once; otherwise
 * they leave the address in _requestedUrl, where OnEnable picks it up. Download hands a fetched
 * sprite to ShowPicture, which also makes a hidden icon visible again.
 */
#include "rewards/player_avatar_icon.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "accounts/game/user_profile_service.h"
#include "accounts/social/facebook_facade.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "player_data/content/web_pictures.h"
#include "rewards/authentication_manager.h"

namespace rewards {
namespace {

// An empty address counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for the negative values a plain char may have.
bool PlayerAvatarIconIsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

PlayerAvatarIcon::PlayerAvatarIcon(std::string name, glm::vec2 size, std::string defaultSprite,
                                   std::string frameSprite)
    : engine::Node(std::move(name)) {
  namespace widgets = core::widgets;
  _avatarDefault = &widgets::AddImage(*this, "AvatarDefault", defaultSprite, size);
  _avatarSocial = &widgets::AddImage(*this, "AvatarSocial", frameSprite, size, true);
  // At 0.92 of the size the picture leaves a rim of the frame in sight: 92 within 100.
  _avatarSocialImage = &widgets::AddImage(*_avatarSocial, "AvatarSocialImage", "", size * 0.92f);
  _avatarSocial->SetActive(false);
}

void PlayerAvatarIcon::SetDefaultPicture(std::string_view sprite) {
  _avatarDefault->SetSprite(sprite);
}

void PlayerAvatarIcon::Init(AuthenticationManager& authentication, core::EventAggregator& bus,
                            const accounts::UPSController& profile,
                            player_data::IWebPictures& pictures) {
  _authenticationManager = &authentication;
  _eventAggregator = &bus;
  _upsController = &profile;
  _pictures = &pictures;
  // The address below is read from the profile whether or not this call brings a social picture.
  if (!authentication.AvatarSocialSprite && authentication.IsLoginWithFacebook()) {
    authentication.OnInitCompleted(accounts::FacebookResultImpl(std::nullopt, ""));
  }
  const std::string url = profile.GetProfileItem().AvatarUrl.value_or("");
  // Shown as it is while the player's own picture loads; a disabled icon loads it when enabled.
  if (_enabled) {
    Download(url);
  } else {
    _requestedUrl = url;
  }
}

void PlayerAvatarIcon::Init(const AvatarPictureSources& sources) {
  if (sources.Authentication && sources.Bus && sources.Profile && sources.Pictures) {
    Init(*sources.Authentication, *sources.Bus, *sources.Profile, *sources.Pictures);
  }
}

void PlayerAvatarIcon::Init(std::string url, player_data::IWebPictures& pictures) {
  _pictures = &pictures;
  if (_enabled) {
    Hide();
    Download(std::move(url));
  } else {
    _requestedUrl = std::move(url);
  }
}

void PlayerAvatarIcon::OnEnable() {
  _enabled = true;
  // A waiting address goes before the profile's, and the default picture comes last. The exchange
  // empties the request, so it serves one enabling only.
  if (!PlayerAvatarIconIsBlank(_requestedUrl)) {
    Hide();
    Download(std::exchange(_requestedUrl, {}));
  } else if (_upsController && _upsController->GetProfileItem().AvatarUrl &&
             !PlayerAvatarIconIsBlank(*_upsController->GetProfileItem().AvatarUrl)) {
    Hide();
    Download(*_upsController->GetProfileItem().AvatarUrl);
  } else {
    ShowPicture(nullptr);
  }
}

void PlayerAvatarIcon::OnDisable() { _enabled = false; }

engine::Task<> PlayerAvatarIcon::Download(std::string url) {
  if (PlayerAvatarIconIsBlank(url) || !_pictures) co_return;
  const player_data::WebPicture picture = co_await _pictures->Fetch(url);
  if (!picture.Error.empty()) {
    spdlog::warn("Get Texture Error for Profile: {}", picture.Error);
    co_return;
  }
  ShowPicture(picture.Sprite);
}

// A null picture selects the default one. The alpha goes back to 1 in both cases, which ends the
// Hide done before a download.
void PlayerAvatarIcon::ShowPicture(const engine::SpriteFrame* picture) {
  _avatarDefault->SetActive(picture == nullptr);
  _avatarSocial->SetActive(picture != nullptr);
  if (picture) _avatarSocialImage->SetSprite(picture);
  SetAlpha(1);
}

}  // namespace rewards

#include "map/world/player_avatar.h"

#include <spdlog/spdlog.h>

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "map/world/level_button.h"
#include "map/world/view_utils.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"

namespace map {
namespace {

/// The frame, a ring on a pin, drawn in its own proportions: the picture shows through the ring,
/// whose centre lies 20 above the frame's. The picture stands 4 above the avatar's centre, so the
/// pin's tip falls 116 below it.
constexpr glm::vec2 kFrameSize{170, 200};
/// The map's avatar stands this far above its level: the pin's tip rests on the top of the level's
/// button, so the level's number and stars stay in sight under it (the default offset put the tip
/// on the number itself).
constexpr glm::vec2 kTemplateOffset{0, 166};
constexpr float kFrameDrop = 20 - 4;
constexpr float kPictureSize = 128;
/// Over the page's buttons while it stands on the page.
constexpr int kHighLayerOrder = 50;

}  // namespace

PlayerAvatarView::PlayerAvatarView() : engine::Node("PlayerAvatar") {
  SetSize({kFrameSize.x, kFrameSize.x});
  AddMapImage(*this, "Frame", MapSprite("map/avatar_frame", "ui/card"), {0, kFrameDrop},
              kFrameSize);
  _picture = &AddChild<rewards::PlayerAvatarIcon>("Picture", glm::vec2(kPictureSize, kPictureSize),
                                                  "", MapSprite("map/avatar_frame", "ui/card"));
  _picture->SetPosition(glm::vec2(0, -4));
  SetAvatarPicture(0);
}

void PlayerAvatarView::SetAvatarPicture(int avatarId) {
  const std::string wanted = "map/avatar_" + std::to_string(std::max(avatarId, 0));
  engine::Image& picture = _picture->DefaultImage();
  SetMapSprite(picture, MapSprite(wanted, MapSprite("map/avatar_0", "ui/icons/star")));
  if (!picture.Sprite()) picture.SetColor(core::widgets::palette::Gold);
}

void PlayerAvatarView::SetIsActive(bool active) {
  _isActive = active;
  // A new state ends a walk under way.
  ++_moveRun;
  _moving = false;
  SetActive(active);
}

void PlayerAvatarView::Place(glm::vec2 pagePosition) {
  _pagePosition = pagePosition;
  engine::Node::SetPosition(glm::vec2(pagePosition.x, _pageHeight - pagePosition.y));
}

void PlayerAvatarView::SetPosition(glm::vec3 position) {
  Place(glm::vec2(position.x + Offset.x, position.y + Offset.y));
}

engine::Task<> PlayerAvatarView::Move(glm::vec3 from, glm::vec3 to) {
  const int run = ++_moveRun;
  ++_moveTriggers;
  _moving = true;
  SetPosition(from);
  co_await engine::Delay(kMovePause);
  double t = 0;
  // The walk's last step lands on the level itself rather than a frame short of it: the avatar
  // then stands where it would be placed afresh, and a later placement shows no jump.
  while (run == _moveRun) {
    const float factor = static_cast<float>(std::min(2 * t, 1.0));
    SetPosition(from + (to - from) * factor);
    if (t >= kMoveSeconds) break;
    co_await engine::NextFrame();
    t += engine::kStepSeconds;
  }
  if (run == _moveRun) _moving = false;
}

void PlayerAvatarView::SetHighLayerActive(bool active) {
  if (active) {
    OverrideSorting("Default", kHighLayerOrder);
  } else {
    RemoveSortingOverride();
  }
}

// --- PlayerAvatarController --------------------------------------------------------------------

PlayerAvatarController::PlayerAvatarController(LevelController& levels,
                                               player_data::LevelsProgressController& progress,
                                               player_data::UserModel& user,
                                               rewards::AvatarPictureSources pictures)
    : _levels(levels), _progress(progress), _user(user), _pictures(pictures) {}

void PlayerAvatarController::LoadAvatarView() {
  if (!_holder) return;
  if (!AdvancedResourceLoader::TryLoadObject(kTemplatePath)) return;
  auto& view = AdvancedResourceLoader::Instantiate<PlayerAvatarView>(kTemplatePath, *_holder);
  view.SetIsActive(false);
  view.SetAvatarPicture(_user.GetSelectedAvatarId());
  view.Init(_pictures);
  _view = &view;
}

void PlayerAvatarController::SetupAvatar(engine::Node& holder, float pageHeight) {
  _holder = &holder;
  if (!_view) LoadAvatarView();
  if (!_view) return;
  _view->SetPageHeight(pageHeight);
  const int highest = _progress.LastPassedLevel();
  const int played = _progress.LastPlayedLevel();
  const bool grinding = _progress.IsLastLevelGrinding();
  _view->SetHighLayerActive(true);
  const auto highestAt = _levels.TryGetLevelPosition(highest);
  const auto playedAt = _levels.TryGetLevelPosition(played);
  if (!highestAt) return;
  _view->SetPosition(*highestAt);
  _view->SetIsActive(true);
  if (highest - played == 1 && !grinding && playedAt) {
    _animationAction = PendingMove{*playedAt, *highestAt};
  }
}

void PlayerAvatarController::SetupAvatarPortals(engine::Node& holder, glm::vec3 position,
                                                float size, float pageHeight) {
  _holder = &holder;
  if (!_view) {
    LoadAvatarView();
  } else {
    _view->SetParent(holder, false);
  }
  if (!_view) return;
  _view->SetPageHeight(pageHeight);
  _view->SetIsActive(true);
  _view->SetHighLayerActive(false);
  _view->SetScale(size);
  // At a door the avatar stands on the holder itself.
  const glm::vec2 offset = _view->Offset;
  _view->Offset = {0, 0};
  _view->SetPosition(position);
  _view->Offset = offset;
}

void PlayerAvatarController::StartAvatarAnimation() {
  if (!_animationAction || !_view) return;
  const PendingMove move = *_animationAction;
  _animationAction.reset();
  _view->Move(move.From, move.To);
}

void PlayerAvatarController::UnloadAvatar() {
  if (_view) _view->Destroy();
  _view.Reset();
  _animationAction.reset();
}

bool PlayerAvatarController::IsAvatarActive() const { return _view && _view->IsShown(); }

void RegisterPlayerAvatarTemplate() {
  AdvancedResourceLoader::Register(PlayerAvatarController::kTemplatePath, [] {
    auto view = std::make_unique<PlayerAvatarView>();
    view->Offset = kTemplateOffset;
    return view;
  });
}

}  // namespace map

#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "rewards/player_avatar_icon.h"

namespace engine {
class Image;
}
namespace player_data {
class LevelsProgressController;
class UserModel;
}  // namespace player_data

namespace map {

class LevelController;

/// The player's picture in a frame, standing on the map. It walks from one level to the next
/// after a win.
class PlayerAvatarView : public engine::Node {
 public:
  static constexpr glm::vec2 kDefaultOffset{0, 110};
  static constexpr double kMovePause = 0.3;
  static constexpr double kMoveSeconds = 0.5;

  PlayerAvatarView();

  /// Added to every position (page coordinates, y up).
  glm::vec2 Offset = kDefaultOffset;

  bool IsShown() const { return _isActive; }
  /// Keeps the value, stops a running move and shows or hides the avatar.
  void SetIsActive(bool active);
  /// Places the avatar at a page position (y up) plus the offset.
  void SetPosition(glm::vec3 position);
  /// Where the avatar stands, in page coordinates without the offset.
  glm::vec2 PagePosition() const { return _pagePosition - Offset; }
  /// Walks from `from` to `to`: a short pause, then a straight line in half a second.
  engine::Task<> Move(glm::vec3 from, glm::vec3 to);
  /// Lifts the avatar over the page's buttons.
  void SetHighLayerActive(bool active);
  /// Shows the picture of the avatar `avatarId` when the player has no profile picture.
  void SetAvatarPicture(int avatarId);
  /// Binds the picture to the player's profile picture.
  void Init(const rewards::AvatarPictureSources& sources) { _picture->Init(sources); }
  rewards::PlayerAvatarIcon& Picture() { return *_picture; }
  /// The height of the page it stands on, for turning y up into the screen's y down.
  void SetPageHeight(float height) { _pageHeight = height; }
  bool IsMoving() const { return _moving; }

 private:
  void Place(glm::vec2 pagePosition);

  rewards::PlayerAvatarIcon* _picture = nullptr;
  bool _isActive = false;
  bool _moving = false;
  int _moveTriggers = 0;
  int _moveRun = 0;
  float _pageHeight = 0;
  glm::vec2 _pagePosition{0, 0};
};

/// Creates and places the avatar: at the highest unlocked level of the page, or at the door to
/// the next chapter once the player has left the chapter; keeps the pending walk after a win.
class PlayerAvatarController : public engine::Owner {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/Map/PlayerAvatar";

  PlayerAvatarController(LevelController& levels, player_data::LevelsProgressController& progress,
                         player_data::UserModel& user, rewards::AvatarPictureSources pictures = {});

  /// Places the avatar under `holder` at the highest unlocked level and prepares the walk.
  void SetupAvatar(engine::Node& holder, float pageHeight);
  /// Places the avatar at a door (`position` in page coordinates), scaled by `size`.
  void SetupAvatarPortals(engine::Node& holder, glm::vec3 position, float size, float pageHeight);
  /// Runs the pending walk once.
  void StartAvatarAnimation();
  void UnloadAvatar();
  bool IsAvatarActive() const;
  PlayerAvatarView* GetAvatarView() const { return _view.Get(); }
  bool HasPendingMove() const { return _animationAction.has_value(); }
  void Deinit() {}

 private:
  struct PendingMove {
    glm::vec3 From;
    glm::vec3 To;
  };
  void LoadAvatarView();

  LevelController& _levels;
  player_data::LevelsProgressController& _progress;
  player_data::UserModel& _user;
  rewards::AvatarPictureSources _pictures;
  engine::NodeHandle<> _holder;
  engine::NodeHandle<PlayerAvatarView> _view;
  std::optional<PendingMove> _animationAction;
};

/// Makes the avatar's template known by its path.
void RegisterPlayerAvatarTemplate();

}  // namespace map

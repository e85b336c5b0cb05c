#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/task.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Camera;
class ScrollView;
}  // namespace engine
namespace player_data {
class LevelsProgressController;
}

namespace map {

class BonusBoxController;
class LevelController;
class PlayerAvatarController;

/// Where a chapter move lands: a level or a building of the new page.
struct ChapterTransitionData {
  bool IsChapterTransition = false;
  int TargetLevel = 0;
  /// A bonus box id, or -1 for none.
  int TargetBuilding = -1;
};

/// What the scroll content reads to choose where to centre; `bonusBoxes` may be null.
struct MapContentServices {
  player_data::LevelsProgressController* progress = nullptr;
  PlayerAvatarController* avatar = nullptr;
  LevelController* levels = nullptr;
  BonusBoxController* bonusBoxes = nullptr;
  core::EventAggregator* bus = nullptr;
};

/// The vertically scrolling content that holds the chapter page. It moves so that the spot the
/// player cares about (the avatar's level, the level just played, a bonus box that has just filled
/// up, a chapter move's target) lies at a fixed height of the screen.
class MapContentView : public engine::Node {
 public:
  MapContentView(MapContentServices services, glm::vec2 screenSize);

  /// Half the screen's height, or half its width when the screen is not tall (height / 1.5 not
  /// above the width).
  static int CentringPositionFor(glm::vec2 screenSize);

  ChapterTransitionData TransitionData;
  engine::Camera* MapRenderCamera = nullptr;

  /// The node the page goes under.
  engine::Node& Content() const;
  engine::ScrollView& Scroll() const { return *_scroll; }
  int CentringPosition() const { return _centringPosition; }
  /// The content's position as a page offset: 0 at the bottom, negative as it scrolls up.
  float AnchoredY() const { return _anchoredY; }
  /// Back to the bottom of the page.
  void ResetPosition();
  /// The page's height, for the scroll range.
  void SetPageHeight(float height);

  /// Centres at the end of the frame, once the page's layout is final.
  engine::Task<> TryCenterMap();
  void CenterOnBuilding(int boxId);
  /// Centres at once.
  void Center();
  /// The height (y up) that the centring aims at, from the progress and the transition.
  float GetCentringTarget() const;

 protected:
  void Awake() override;

 private:
  void ApplyAnchoredY(float y);

  MapContentServices _services;
  glm::vec2 _screenSize;
  int _centringPosition = 0;
  float _anchoredY = 0;
  float _pageHeight = 0;
  engine::ScrollView* _scroll = nullptr;
};

}  // namespace map

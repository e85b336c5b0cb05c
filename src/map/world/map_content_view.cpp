/*
 * Holds the scrolling map page and moves it so that one chosen spot lies at a set height of the
 * screen. On waking, the view announces itself on the bus so that a listener can fill and steer
 * it. Centring picks a target height from the building, the transition or the progress, turns it
 * into an offset of zero or below, and maps that to the scroll view's 0 to 1 range. The page
 * height has to be set before centring, because these steps use it.
 */
#include "map/world/map_content_view.h"

#include <algorithm>

#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "engine/ui/scroll_view.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_view.h"
#include "map/world/level_button.h"
#include "map/world/player_avatar.h"
#include "player_data/level_progress.h"

namespace map {

MapContentView::MapContentView(MapContentServices services, glm::vec2 screenSize)
    : engine::Node("MapContent"), _services(services), _screenSize(screenSize) {
  SetSize(screenSize);
  _scroll = &AddChild<engine::ScrollView>("MapScroll");
  _scroll->SetPivot({0, 0});
  _scroll->SetSize(screenSize);
  _scroll->Horizontal = false;
  _scroll->Vertical = true;
}

// A screen of 1080 by 1920 counts as tall (1920 / 1.5 = 1280 > 1080) and gives 960; one of 1920 by
// 1080 gives 720, which is not above 1920, so half the width is used, again 960.
int MapContentView::CentringPositionFor(glm::vec2 screenSize) {
  const int height = static_cast<int>(screenSize.y);
  const int width = static_cast<int>(screenSize.x);
  return screenSize.y / 1.5f > screenSize.x ? height / 2 : width / 2;
}

void MapContentView::Awake() {
  _centringPosition = CentringPositionFor(_screenSize);
  // A desktop window has no notch: the safe area is the whole screen, so no padding is added.
  if (_services.bus) {
    core::InitMapContentEvent event;
    event.MapContentView = this;
    _services.bus->SendEvent(event);
  }
}

engine::Node& MapContentView::Content() const { return _scroll->Content(); }

void MapContentView::ResetPosition() { ApplyAnchoredY(0); }

void MapContentView::SetPageHeight(float height) {
  _pageHeight = height;
  Content().SetSize({_screenSize.x, height});
  // The stored offset is applied again because the same offset is another fraction of the new
  // scroll range.
  ApplyAnchoredY(_anchoredY);
}

// The offset is stored unclamped; only the normalized value is limited. With a page of 3000 on a
// screen of 1000 the range is 2000, so y = -500 becomes 0.25. A page no taller than the screen has
// no range to divide by and stays at 0.
void MapContentView::ApplyAnchoredY(float y) {
  _anchoredY = y;
  const float range = _pageHeight - _screenSize.y;
  if (range <= 0) {
    _scroll->SetNormalizedPosition({0, 0});
    return;
  }
  // Scrolled up by -y from the page's bottom; the view's 0 is the bottom, 1 the top.
  _scroll->SetNormalizedPosition({0, std::clamp(-y / range, 0.f, 1.f)});
}

// Because of the wait, TransitionData written later in the same frame still decides where the map
// lands.
engine::Task<> MapContentView::TryCenterMap() {
  co_await engine::EndOfFrame();
  Center();
}

void MapContentView::CenterOnBuilding(int boxId) {
  TransitionData.TargetBuilding = boxId;
  TryCenterMap();
}

float MapContentView::GetCentringTarget() const {
  auto position = [&](int levelId) {
    if (!_services.levels) return glm::vec3(0, 0, 0);
    return _services.levels->TryGetLevelPosition(levelId).value_or(glm::vec3(0, 0, 0));
  };
  const int highest = _services.progress ? _services.progress->LastPassedLevel() : 0;
  const int played = _services.progress ? _services.progress->LastPlayedLevel() : 0;
  const glm::vec3 highestAt = position(highest);
  const glm::vec3 playedAt = position(played);
  const glm::vec3 targetAt = position(TransitionData.TargetLevel);
  std::optional<glm::vec3> boxAt;
  glm::vec3 box{0, 0, 0};
  // The building's place on the page counts down from the top; the centring counts up.
  if (_services.bonusBoxes && _services.bonusBoxes->TryGetBonusBoxPosition(played, box)) {
    boxAt = glm::vec3(box.x, _pageHeight - box.y, 0);
  }
  const bool avatarShown = _services.avatar && _services.avatar->IsAvatarActive();
  glm::vec3 chosen = playedAt;
  if (TransitionData.IsChapterTransition) {
    chosen = avatarShown ? highestAt : targetAt;
  } else if (highest == played + 1) {
    // The newest level was just opened, say played 11 and highest 12: the played level's bonus box
    // comes first, then the active avatar's level. In other cases outside a transition the played
    // level is kept.
    chosen = boxAt ? *boxAt : avatarShown ? highestAt : playedAt;
  }
  return chosen.y;
}

void MapContentView::Center() {
  float target = 0;
  std::optional<glm::vec3> building;
  // A requested building beats progress and transition; if its view is not found, the usual target
  // is used.
  if (TransitionData.TargetBuilding != -1 && _services.bonusBoxes) {
    if (const BonusBoxView* view =
            _services.bonusBoxes->GetBoxRectTransform(TransitionData.TargetBuilding)) {
      building = glm::vec3(view->AnchoredPosition().x, _pageHeight - view->AnchoredPosition().y, 0);
    }
  }
  target = building ? building->y : GetCentringTarget();
  const float centre = static_cast<float>(_centringPosition);
  // With the centre at 960, a target of 2500 gives -1540, while a target of 700 gives 0, since the
  // page cannot move below its bottom.
  ApplyAnchoredY(target > centre ? -(target - centre) : 0);
}

}  // namespace map

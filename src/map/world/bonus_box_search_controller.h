#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/owner.h"
#include "engine/signal.h"

namespace core {
class BonusBoxStatusEventData;
class EventAggregator;
class PopupManager;
}  // namespace core
namespace player_data {
class UserModel;
}

namespace map {

/// What the search needs of the map: scroll to a building of the shown chapter, or move to
/// another chapter and centre on a building there.
class IBonusBoxMapNavigator {
 public:
  virtual ~IBonusBoxMapNavigator() = default;
  virtual void SetCameraPositionOnBox(int boxId) = 0;
  virtual void TransitionToChapter(int chapterId, int targetBuilding) = 0;
};

/// Keeps the buildings whose reward waits, tells the map HUD whether there is any (its search
/// button) and brings the player to the nearest: on the shown chapter by scrolling, in another
/// through a question and a chapter transition. One per container.
class BonusBoxSearchController : public engine::Owner {
 public:
  static constexpr const char* SearchConfirmTextKey = "searchingBonusBoxTransitionKey";

  BonusBoxSearchController(player_data::UserModel& userModel, core::EventAggregator& bus,
                           IBonusBoxMapNavigator& mapController, core::PopupManager& popupManager);
  ~BonusBoxSearchController() override;

  /// At every map set-up; works once: reads the waiting buildings from the save and follows the
  /// bus from then on.
  void Initialize();
  bool IsAnyBonusReached() const;
  void Search();
  void MapTransition(int ID);

  /// Raised after every status event with IsAnyBonusReached.
  engine::Signal<bool> OnBonusBoxChangedStatus;

  /// The nearest chapter around `chapter` that holds a waiting building, the lower one first at
  /// equal distance; none once both directions have run out.
  std::optional<int> DeepSearch(int chapter, int distance) const;

 private:
  void OnBoxStatusChanged(core::BonusBoxStatusEventData& event);
  bool HasChapter(int chapter) const;
  /// The first waiting building of the chapter, in insertion order.
  std::optional<int> FirstBoxOf(int chapter) const;

  player_data::UserModel& _userModel;
  core::EventAggregator& _bus;
  IBonusBoxMapNavigator& _mapController;
  core::PopupManager& _popupManager;
  /// Building id and chapter id, in insertion order; absent until Initialize.
  std::optional<std::vector<std::pair<int, int>>> _bonusBoxesChapters;
};

}  // namespace map

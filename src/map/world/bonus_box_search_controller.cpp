/*
 * Tracks which buildings have a reward waiting and takes the player to one of them. Initialize
 * loads the reached boxes from the save and then follows status events on the bus, so the list
 * stays current without reading the save again. Search looks in the current chapter first and
 * moves the camera there directly; for another chapter it asks in a popup before travelling. Until
 * Initialize has run the list is absent, which the queries treat as nothing reached.
 */
#include "map/world/bonus_box_search_controller.h"

#include <algorithm>

#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "player_data/save/user_model.h"

namespace map {

BonusBoxSearchController::BonusBoxSearchController(player_data::UserModel& userModel,
                                                   core::EventAggregator& bus,
                                                   IBonusBoxMapNavigator& mapController,
                                                   core::PopupManager& popupManager)
    : _userModel(userModel),
      _bus(bus),
      _mapController(mapController),
      _popupManager(popupManager) {}

BonusBoxSearchController::~BonusBoxSearchController() {
  // The list exists only once Initialize has run, so it also tells whether there is a bus
  // subscription to remove.
  if (_bonusBoxesChapters) _bus.Remove(*this, &BonusBoxSearchController::OnBoxStatusChanged);
}

void BonusBoxSearchController::Initialize() {
  if (_bonusBoxesChapters) return;
  _bonusBoxesChapters.emplace();
  for (const auto& status : _userModel.GetBonusBoxesStatuses()) {
    if (status.State != player_data::BonusBoxState::Reached) continue;
    const bool known = std::any_of(_bonusBoxesChapters->begin(), _bonusBoxesChapters->end(),
                                   [&](const auto& entry) { return entry.first == status.BoxID; });
    // If the save lists a box twice, its first chapter is kept.
    if (!known) _bonusBoxesChapters->emplace_back(status.BoxID, status.ChapterID);
  }
  _bus.Add(*this, &BonusBoxSearchController::OnBoxStatusChanged);
}

bool BonusBoxSearchController::IsAnyBonusReached() const {
  return _bonusBoxesChapters && !_bonusBoxesChapters->empty();
}

void BonusBoxSearchController::OnBoxStatusChanged(core::BonusBoxStatusEventData& event) {
  // The handler is added to the bus only after the list was created, so the list is there to
  // dereference.
  auto& boxes = *_bonusBoxesChapters;
  const auto found = std::find_if(boxes.begin(), boxes.end(),
                                  [&](const auto& entry) { return entry.first == event.BoxID; });
  if (event.State == core::BonusBoxState::Collected) {
    if (found != boxes.end()) boxes.erase(found);
  } else if (event.State == core::BonusBoxState::Reached && event.BoxID != -1) {
    // A box reported as reached again updates its chapter in place, which keeps one entry per box
    // however often the event comes.
    if (found != boxes.end()) {
      found->second = event.ChapterId;
    } else {
      boxes.emplace_back(event.BoxID, event.ChapterId);
    }
  }
  // Raised after every event, also when the list did not change, so listeners get the current
  // answer and not a change.
  OnBonusBoxChangedStatus.Invoke(IsAnyBonusReached());
}

bool BonusBoxSearchController::HasChapter(int chapter) const {
  return FirstBoxOf(chapter).has_value();
}

std::optional<int> BonusBoxSearchController::FirstBoxOf(int chapter) const {
  if (!_bonusBoxesChapters) return std::nullopt;
  for (const auto& [box, boxChapter] : *_bonusBoxesChapters) {
    if (boxChapter == chapter) return box;
  }
  return std::nullopt;
}

// Finds the nearest chapter with a waiting reward, and the lower one on a tie. From chapter 3 with
// 6 as the last opened and rewards in 1 and 5, distance 1 tries 2 and 4 in vain, then distance 2
// finds 1 before it looks at 5.
std::optional<int> BonusBoxSearchController::DeepSearch(int chapter, int distance) const {
  const int last = _userModel.GetLastOpennedChapter();
  // Each distance looks below, then above; the search ends once neither side is in range.
  for (int d = distance;; ++d) {
    const int below = chapter - d;
    const int above = chapter + d;
    const bool belowInRange = below >= 0;
    const bool aboveInRange = above <= last;
    if (!belowInRange && !aboveInRange) return std::nullopt;
    if (belowInRange && HasChapter(below)) return below;
    if (aboveInRange && HasChapter(above)) return above;
  }
}

void BonusBoxSearchController::Search() {
  const int current = _userModel.GetCurrentOpenedChapter();
  if (const auto box = FirstBoxOf(current)) {
    _mapController.SetCameraPositionOnBox(*box);
    return;
  }
  // Starts at distance 1 because the current chapter was just ruled out.
  const auto chapter = DeepSearch(current, 1);
  if (!chapter) return;
  // DeepSearch returns only chapters that hold a box, so this lookup has a value.
  const int box = *FirstBoxOf(*chapter);
  core::SimplePopupArgs args;
  args.IsOneButtonPopup = false;
  // Chapters count from 0 here, and the text shows them from 1: chapter 4 reads as 5.
  args.MessageText = engine::Localization::Current().Format(SearchConfirmTextKey, {*chapter + 1});
  // Chapter and box are copied when the popup is built, so a status change while it is open does
  // not alter where confirming leads.
  args.ConfirmAction = [this, target = *chapter, box] {
    _mapController.TransitionToChapter(target, box);
  };
  _popupManager.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

void BonusBoxSearchController::MapTransition(int ID) { _mapController.SetCameraPositionOnBox(ID); }

}  // namespace map

#pragma once

#include "battle/outcome/outcome_events.h"
#include "engine/owner.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core

namespace level_ui {

class PreLoosePopup;

/// Opens the out-of-moves offer and turns its answer into the bus messages the battle waits for:
/// the bought moves, then whether the level goes on. One for the app's life.
class PreLooseController : public engine::Owner {
 public:
  PreLooseController(core::PopupManager& popups, core::EventAggregator& bus);

  /// Shows the offer; its first answer ends the wait.
  void Init(const battle::PreLooseStageEntered& data);
  void OnContinueAfterLoose(int moves);
  void OnCancelContinue();

 private:
  void Unsubscribe();

  core::PopupManager& _popupManager;
  core::EventAggregator& _eventAggregator;
  battle::PreLooseStageEntered _preLoseData;
};

}  // namespace level_ui

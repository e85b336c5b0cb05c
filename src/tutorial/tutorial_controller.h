#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/tutorial_events.h"
#include "core/launchables.h"
#include "core/tutorials/tutorial_controller.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "tutorial/tutorial_stage.h"

namespace core {
class PopupManager;
}
namespace level_ui {
class BoostersController;
class PausePopupController;
}  // namespace level_ui
namespace map {
class MapController;
}
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace tutorial {

class TutorialScreen;

/// What the engine reaches beyond the bus, the popups and the save; each may be absent (null),
/// and then the special action or camera step that needs it does nothing.
struct TutorialServices {
  map::MapController* Map = nullptr;
  level_ui::BoostersController* Boosters = nullptr;
  level_ui::PausePopupController* Pause = nullptr;
  wallet::CurrenciesController* Currencies = nullptr;
};

/// Owns every tutorial stage and runs them.
///
/// At launch it builds the stages in their fixed order and registers those the player has not
/// passed. Then it queues the mentor messages of the running stage and shows them one at a time
/// in the overlay (fetched when the map is set up), performs each message's special action and
/// highlight, handles the OK button and the back key, advances the stage as its points complete,
/// and stores the stage as passed when it ends. A stage that is cleared before it ended is not
/// passed: it runs again after the next launch.
///
/// A save that skips the tutorials makes the engine inert; showing the map still publishes
/// `MapShownEvent`.
class TutorialController : public engine::Owner,
                           public core::ITutorialController,
                           public core::ILaunchable {
 public:
  using StageBuilder = std::function<std::vector<TutorialStagePtr>()>;

  static constexpr int kCompletionCheckMilliseconds = 100;
  /// How often `WaitForLessons` looks again.
  static constexpr int kLessonPollMilliseconds = 100;
  static constexpr int kFreeCoinsPerTutorial = 150;

  TutorialController(core::PopupManager& popupManager, core::EventAggregator& eventAggregator,
                     player_data::UserModel& userModel, TutorialServices services,
                     StageBuilder buildStages);

  engine::Task<> OnLaunch() override;
  void MapInit() override;
  void MapShown() override;

  TutorialStage* CurrentStage() const { return _currentTutorialStage.get(); }
  /// The current stage's awaiter; none when no stage is current.
  std::shared_ptr<core::Awaiter<>> TutorialAwaiter() const override;
  bool IsMetaStageCurrent() const override;
  engine::Task<> WaitForLessons() override;
  /// Whether the overlay shows a line of the mentor, or lines wait to be shown.
  bool IsMentorSpeaking() const;
  /// The awaiter of a current stage that explains a spin's result (the wild or the jackpot);
  /// the slot machine shows the reward only once it completes. None for any other stage.
  std::shared_ptr<core::Awaiter<>> SlotRewardTutorialAwaiter() const;
  void ResetTutorialStage(int stageId);
  /// Whether a registered stage will teach on the board of `levelId` when it starts. A level
  /// whose lesson was left unfinished in this run has none until the next launch: its groups
  /// then have nobody to open them, so the battle plays it without blocking the board.
  bool HasBoardLessonFor(int levelId) const;
  /// The back key while the overlay is shown.
  void OkClicked() { OkClicked(false); }
  void OkClicked(bool isForced);
  virtual void PointCompleted(TutorialPoint& point);
  void ShowMentorBubble(MentorBubblePtr bubble);
  void StageCompleted();
  void HandlePointerClicked(bool isClickedToGoal);
  void Highlight(TutorialHighlightType type, bool isPawPointer);

  static int FreeEnergyGiftPerTutorial(int stageId) { return stageId == 4013 ? 3 : 0; }

  /// Raised with the text of every message shown.
  static inline engine::Signal<const std::string&> OnNextMessageShown;

  const std::vector<TutorialStagePtr>& Stages() const { return _stages; }
  const std::vector<TutorialStagePtr>& RegisteredStages() const { return _allStages; }
  std::size_t QueuedMessages() const { return _bubbleMessages.size(); }
  TutorialScreen* Screen() const;

 private:
  bool IsSkipped() const;
  void InitStage(const TutorialStagePtr& stage);
  void TutorialStateChanged(core::TutorialStateEvent& event);
  void BlockFieldChanged(core::BlockFieldEvent& event);
  void Restarted(core::RestartMessage& message);
  void ResetTutorialScreen();
  void Clear();
  void ClearStage();
  void EndTutorial();
  void EnableOkButton(bool flag);
  void ListenToOverlay(bool on);
  engine::Task<> ShowNextMessage();
  engine::Task<> CheckForCompletion();
  engine::Task<> PerformSpecialAction(TutorialSpecialAction action);
  engine::Task<> AddCurrency(int type, int amount);

  core::PopupManager& _popupManager;
  core::EventAggregator& _eventAggregator;
  player_data::UserModel& _userModel;
  TutorialServices _services;
  StageBuilder _buildStages;

  std::vector<TutorialStagePtr> _stages;
  std::vector<TutorialStagePtr> _allStages;
  TutorialStagePtr _currentTutorialStage;
  /// One line not yet shown, with the bubble it came in.
  struct QueuedMessage {
    MentorMessage Message;
    const MentorBubble* From = nullptr;
  };
  std::deque<QueuedMessage> _bubbleMessages;
  /// Counts the lines taken out of the queue to be shown.
  int _shownMessages = 0;
  core::TutorialState _currentTutorialState = core::TutorialState::Disabled;
  int _currentHighlightType = 0;
  bool _wasNextMessageShown = false;
  engine::NodeHandle<TutorialScreen> _tutorialScreen;
  bool _listeningToOverlay = false;
  bool _listeningToBus = false;
};

}  // namespace tutorial

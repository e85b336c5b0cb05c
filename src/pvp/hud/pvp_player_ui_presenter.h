#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/events/pvp_events.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "pvp/hud/pvp_notification_group.h"

namespace battle {
class GameStateChangedEvent;
}
namespace core {
class EventAggregator;
}
namespace level {
class IPVPGameSource;
class PVPGameFinishedMessagePayload;
class PVPLevelModel;
struct PVPPlayerData;
class PVPTurnSwitchedEvent;
}  // namespace level

namespace pvp {

class GameHUDSlotsPopupPVP;
class PVPActionCountChanged;
class PVPExtraMoveMessageEvent;
class PVPPlayerUIView;
class PVPRoundCounterItem;
class PVPScoreCountChanged;

/// What the banner says at a match's end; the numbers of the game-finished message's outcome.
enum class PVPMatchOutcome { Tie = 0, Win = 1, Loss = 2, Cancel = 3 };

/// Drives both player panels from the match engine's events: scores, moves, the turn timer, the
/// round pips, and the queue of turn notices that slide across the match. While a notice waits
/// or shows, the turn machine holds its timer. One for the app's life; the HUD binds it to each
/// match (Init) and lets go when hidden (Deinit).
class PVPPlayerUIPresenter : public engine::Owner {
 public:
  static constexpr float kBannerOffscreenX = 2000;
  static constexpr double kSlideSeconds = 0.25;
  static constexpr double kHoldSeconds = 0.5;

  /// `games` may be null while no match can run.
  explicit PVPPlayerUIPresenter(level::IPVPGameSource* games);

  void Init(PVPPlayerUIView& playerUIView, PVPPlayerUIView& opponentUIView,
            NotificationGroup notification, core::EventAggregator& eventAggregator,
            level::PVPLevelModel& levelModel, GameHUDSlotsPopupPVP* gameHud,
            std::vector<PVPRoundCounterItem*> roundCounterItems);
  void Deinit();

  bool IsTurnNotificationMessageQueueEmpty() const { return _messageQueue.size() < 1; }
  void MoveCounterGlow(int currentActionInTurn, bool enabled);
  void InactiveAllRoundCounters();
  /// Every pip small and unmarked: no round has been played yet.
  void RevertAllRoundCounters();
  /// The match ended with this outcome: the result banner shows once the notices are done,
  /// none for a cancelled game. `isLocalEvent` as the message's.
  void OnGameOver(PVPMatchOutcome outcome, bool isLocalEvent = true);

  bool IsInitialized() const { return _isInitialized; }

 private:
  void UpdateScoreHud(PVPScoreCountChanged& event);
  void OnActionCountChanged(PVPActionCountChanged& event);
  void SwitchTurn(level::PVPTurnSwitchedEvent& event);
  void OnTurnSwitching(core::PVPTurnSwitchingEvent& event);
  void OnTimerUpdated(core::PVPTimerUpdated& event);
  void UpdateScore(battle::GameStateChangedEvent& event);
  void OnPVPTurnNotificationReceived(core::PVPTurnNotificationMessageEvent& event);
  void OnPVPExtraMoveMessageEventReceived(PVPExtraMoveMessageEvent& event);
  void OnGameFinished(level::PVPGameFinishedMessagePayload& event);
  engine::Task<> ApplyActionCount(std::shared_ptr<level::PVPPlayerData> player, int current,
                                  int max);
  engine::Task<> StartMessagesQueue();
  engine::Task<> ShowGameOverBanner();
  engine::Task<> PlayExtraMove(PVPExtraMoveMessageEvent event);
  PVPPlayerUIView* ViewOf(const std::shared_ptr<level::PVPPlayerData>& player) const;
  void BlockInput(bool blocked);

  level::IPVPGameSource* _games;
  PVPPlayerUIView* _playerUIView = nullptr;
  PVPPlayerUIView* _opponentUIView = nullptr;
  NotificationGroup _notifications;
  GameHUDSlotsPopupPVP* _gameHud = nullptr;
  core::EventAggregator* _eventAggregator = nullptr;
  level::PVPLevelModel* _levelModel = nullptr;
  std::vector<PVPRoundCounterItem*> _roundCounterItems;
  bool _isInitialized = false;
  /// Kept across turns and matches, as the texts are.
  int timerTextSecondsLastUpdated = 0;
  bool _isWaitingForTurnSwitched = false;
  bool _isGameOver = false;
  bool _isInMessageQueue = false;
  bool _isLocalPlayerTurn = false;
  bool _isWaitingForEndOfExtraMoveAnim = false;
  std::optional<PVPMatchOutcome> _pvpGameFinishedEvent;
  bool _gameFinishedIsLocal = true;
  std::deque<core::PVPTurnNotificationMessageEvent> _messageQueue;
  /// Rises at each Init: a loop of an earlier match stops at its next check.
  int _loopGeneration = 0;
};

}  // namespace pvp

#pragma once

#include <optional>
#include <vector>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {
class EventAggregator;
class PageLoaded;
class PopupManager;
}  // namespace core
namespace map {
class EnergyCounter;
class LevelButton;
class MapController;
}  // namespace map
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace devtools {

/// The bot's steps.
enum class BotState {
  Idle = 0,
  UpdateInfo = 1,
  StartPopupHandlingRoutine = 2,
  UpdateChapterLevelsData = 3,
  PlayChapterLevel = 4,
  ProgressToNextChapter = 5,
  Stopped = 6,
};

/// What the bot drives.
struct LevelValidatorBotServices {
  map::MapController& Map;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  core::EventAggregator& Bus;
  wallet::CurrenciesController& Wallet;
  map::EnergyCounter* Energy = nullptr;
};

/// Walks the campaign by itself to check that every level loads and can be finished: on the map
/// it presses each level button of the current chapter in turn, starts the level from the level
/// popup, wins it at once through the pause menu's developer win button, leaves through the win
/// popup, and when the chapter is done goes through the chapter door. It never plays a move: it
/// calls what the screens' buttons call. It reports only through the log and retries nothing.
/// Switched on and off by the map HUD's developer switch.
class LevelValidatorBot : public engine::Owner {
 public:
  /// The waits of the popup-handling routine, in seconds of game time.
  static constexpr double kPassSeconds = 1;
  static constexpr double kBeforePlaySeconds = 2;
  static constexpr double kBeforeSettingsSeconds = 3;
  static constexpr double kBeforeWinSeconds = 2;
  static constexpr double kBeforeNextSeconds = 4;
  static constexpr double kAfterEnergySeconds = 1;
  /// After a page has loaded, before its next button is pressed.
  static constexpr double kPageSettleSeconds = 1;
  /// After the chapter door, on the battle pause gate.
  static constexpr int kDoorWaitMilliseconds = 2000;

  explicit LevelValidatorBot(LevelValidatorBotServices services);
  ~LevelValidatorBot() override;

  /// Raised with every change of IsActive.
  engine::Signal<bool> ValueChanged;
  /// Raised with every change of the state.
  engine::Signal<BotState> BotStateChanged;

  bool IsActive() const { return _isActive; }
  /// The first switch-on attaches the bot's own handlers; every setting raises ValueChanged.
  void IsActive(bool active);
  BotState botState() const { return _botState; }
  /// Stores the state and runs its action at once (which may set the next state).
  void botState(BotState state);

 private:
  void Initialize();
  void GoRobot(bool active);
  void HandleBotBehavior(BotState state);
  void OnPageLoaded(core::PageLoaded& event);
  engine::Task<> AfterPageLoaded(engine::CancellationToken token);
  void PerformChapterRoutine();
  void PlayChapterLevels();
  engine::Task<> GoToPortal(engine::CancellationToken token);
  void RelocateToNextChapter();
  engine::Task<> PopupHandlerRoutine(engine::CancellationToken token);
  void HandleNoEnergyPopup();
  /// Sets the energy to its most.
  void RefillEnergy();
  void StopRoutines();

  LevelValidatorBotServices _s;
  BotState _botState = BotState::Stopped;
  bool _isActive = false;
  bool _init = false;
  bool _popupsHandled = false;
  bool _listeningToPages = false;
  /// Cancels every timed step of the bot when it is switched off.
  std::optional<engine::CancellationSource> _routines;
  /// The popup-handling routine, when started.
  engine::Task<> _popupHandlerCoroutine;
  std::vector<engine::NodeHandle<map::LevelButton>> levelButtonList;
  int _currentLevelIndex = 0;
  int _maxChapterLevelIndex = 0;
};

}  // namespace devtools

#pragma once

#include <memory>

#include "app/stages/stage.h"
#include "app/stages/stage_controller.h"
#include "engine/task.h"

namespace battle {
class DifficultySystemController;
class GameEnded;
class GameStateMachine;
class LooseLevelDataController;
class ScoreCountChanged;
class StartThiefEvent;
class ThiefStrikesLeftEvent;
class ThiefOfferManager;
}  // namespace battle
namespace battle_view {}
namespace core {
class EventAggregator;
class PopupManager;
class SkipThiefEvent;
class StartGameMessage;
}  // namespace core
namespace engine {
class Container;
}  // namespace engine
namespace level {
class LevelData;
class LevelModel;
}  // namespace level
namespace player_data {
class ChapterLoader;
class LevelsProgressController;
class UserModel;
}  // namespace player_data

namespace quests {
class QuestController;
}

namespace app {

/// The single-player level: builds the level model from the installed chapter, overrides its
/// moves and stars from the economy row, starts the battle after a one-second start delay, shows
/// the end popup and applies the result (progress, loss counters, the map's building), and
/// restarts or leaves for the map when the level screens ask.
class APStage : public AbstractStageBase, public ILevelModelHolder {
 public:
  APStage(engine::Container& services);
  ~APStage() override;

  std::string TriggerBy() const override { return "in game"; }
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  void Deinit() override;

  level::LevelModel* GetLevelModel() const override { return _levelModel.get(); }

  /// Leaves for the map; `startNextLevel` asks the map to offer the next level.
  void ExitToMap(bool startNextLevel);
  /// Restarts the level, paying its energy again.
  void OnRestartLevel();

  /// A `turnCount` above 0 replaces the level's moves; each star score above 0 replaces the
  /// level's threshold.
  static void OverrideTurnsCountAndStarsFromEconomy(level::LevelModel& levelModel,
                                                    const level::LevelData& levelData);
  /// The map building opened by reaching `levelNumber` (the sequential number of the highest
  /// level won): one per five levels, from index 0; none below 5.
  static std::optional<int> BuildingForLevelNumber(int levelNumber);

 private:
  engine::Task<> StartLevel();
  engine::Task<> WaitAndStartLevel();
  /// A restart pays the level's energy again; without enough, the energy shop is offered.
  engine::Task<> RestartOrOfferEnergy();
  int RestartEnergyCost() const;
  bool HasEnergyForRestart() const;
  engine::Task<> DoRestartLevel();
  engine::Task<> ShowEndGamePopup(battle::GameEnded record);
  engine::Task<> ApplyLevelProgress(battle::GameEnded record);
  engine::Task<> LeaveForMap();
  /// A level that cannot be built: logged, the player is told, and the map comes back.
  engine::Task<> ReturnToMapAfterFailure(std::string what);
  void OnShowEndGamePopup(battle::GameEnded& record);
  /// The goal is met: from now on the level counts as won, whatever stops the game.
  void OnGoalMet(battle::StartThiefEvent& event);
  /// The end of a won level goes on: what the kept win is worth follows it.
  void OnThiefStrikesLeft(battle::ThiefStrikesLeftEvent& event);
  void OnScoreChanged(battle::ScoreCountChanged& event);
  void OnSkipThief(core::SkipThiefEvent& event);
  /// Keeps the win as the end of the level would pay it from here on.
  void KeepForecastWin(bool skipped);
  void ForgetKeptWin();
  void OnFillColorBombStartValue(core::StartGameMessage& message);
  void EndBattle();

  engine::Container& _services;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  StageCallback _callback;
  std::shared_ptr<APStageArgs> _args;
  std::unique_ptr<level::LevelModel> _levelModel;
  std::unique_ptr<battle::GameStateMachine> _battle;
  int _showCounter = 0;
  bool _startNextLevel = false;
  bool _transitNextChapter = false;
  bool _subscribed = false;
  bool _requestsBound = false;
  /// The level's goal is met and its result not completed yet: the win is kept through a stop.
  bool _keepingWin = false;
  /// What ThiefStrikesLeftEvent said last; -1 before the thief's run counted its attacks.
  int _thiefStrikesLeft = -1;
};

}  // namespace app

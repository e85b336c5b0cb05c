#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core {
class PopupManager;
}

namespace level {
class BoosterItem;
class LevelModel;
}  // namespace level

namespace battle {

/// What the battle reads and writes of the player record.
class IBattleUserModel {
 public:
  virtual ~IBattleUserModel() = default;
  /// The player chose to skip the tutorials.
  virtual bool IsTutorialSkipped() const = 0;
  virtual bool IsTutorialLevelPassed(int levelId) const = 0;
  /// Whether a lesson is there to open the blocked groups of `levelId` in this run; a level
  /// without one is played without the board block, which nothing would lift.
  virtual bool HasBoardLesson(int levelId) const {
    (void)levelId;
    return true;
  }
  virtual int LastLevelUnlocked() const = 0;
  /// The ids of the boosters selected for the level, in selection order.
  virtual std::vector<int> GetSelectedBoosters() const = 0;
  /// The number of the attempt in progress at a level; 0 when never started.
  virtual int GetUserLooseCountForLevel(int levelId) const = 0;
  /// Stores the attempt number and saves the record.
  virtual void SetUserLooseCountForLevel(int levelId, int count) = 0;
};

/// The in-level UI glue: moves counter, score, continue offer and the start signal.
class IGameUiController {
 public:
  virtual ~IGameUiController() = default;
  virtual void Initialize(level::LevelModel& levelModel) = 0;
  virtual void Unsubscribe() = 0;
};

/// The level's telemetry as the battle writes it.
class IBattleTelemetry {
 public:
  virtual ~IBattleTelemetry() = default;
  /// Both called, in this order, at every entry to the player's turn.
  virtual void TurnEnds() = 0;
  virtual void TurnStarts() = 0;
  virtual void StartLevel(int levelId, const std::string& levelVersion, int startingTurnCount,
                          const std::vector<int>& selectedBoosters,
                          level::LevelModel& levelModel) = 0;
  /// Appends "[context]" and the event to the client log, when client logs are on.
  virtual void AddClientLog(const std::string& context, const std::string& text) = 0;
  /// Counts one figure that holds a unit the player swapped (manual) or none (automatic).
  virtual void CountMatchedFigure(bool manual) = 0;
  /// The level's score after each change.
  virtual void LevelScore(int score) { (void)score; }
  /// Adds targets that a combo's splash struck.
  virtual void AddEnemiesSplashedCount(int count) { (void)count; }
};

/// The booster bar as the battle uses it.
class IBoostersController {
 public:
  virtual ~IBoostersController() = default;
  /// Confirms the use of the selected booster: reports it, spends a paid one and starts its
  /// effect.
  virtual void ConfirmBoosterUse(std::shared_ptr<level::BoosterItem> boosterItem) = 0;
};

/// The services a battle reaches outside its level. The composition binds one set for the run; a
/// test binds its own with a BattleServicesScope. A service left null is absent: the battle then
/// acts as for a new player with no UI, telemetry or popups.
struct BattleServices {
  IBattleUserModel* User = nullptr;
  IGameUiController* Ui = nullptr;
  IBattleTelemetry* Telemetry = nullptr;
  core::PopupManager* Popups = nullptr;
  IBoostersController* Boosters = nullptr;

  static const BattleServices& Current();
  static void Bind(const BattleServices& services);
};

/// Binds a set of battle services for its lifetime, then restores the one before.
class BattleServicesScope {
 public:
  explicit BattleServicesScope(const BattleServices& services);
  ~BattleServicesScope();
  BattleServicesScope(const BattleServicesScope&) = delete;
  BattleServicesScope& operator=(const BattleServicesScope&) = delete;

 private:
  BattleServices _previous;
};

}  // namespace battle

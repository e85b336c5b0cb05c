#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/loop/battle_events.h"
#include "battle/loop/game_state_machine_interface.h"
#include "battle/loop/game_states.h"
#include "core/awaiter.h"
#include "core/pause.h"
#include "engine/ordered_map.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace level {
class LevelModel;
}

namespace battle {

class IGameUiController;

/// The turn engine of one single-player level. The level stage makes one machine per attempt,
/// calls Start with the loaded level, and calls UnSubscribe when it leaves or restarts the level
/// (then destroys the machine at the end of the frame).
///
/// Start prepares the board, builds every state with every component in catalogue order, drops
/// the components whose feature the level lacks, switches the rest on or off for the current
/// stage, starts the in-level UI and runs the loop: announce the state, run its start, run and
/// end phases, move to the state its components chose, wait 1 ms at the pause gate, until a
/// component chooses Exit.
///
/// Tear-down may come from a bus handler while the loop is suspended anywhere: it cancels the
/// loop's waits, hands the states and components to the end of the frame, and the loop ends with
/// the "stopped" log line.
class GameStateMachine : public IGameStateMachine, public engine::Owner {
 public:
  static constexpr int kStateStepMilliseconds = 1;

  GameStateMachine();
  ~GameStateMachine() override;

  /// Fire-and-forget: returns at the loop's first real wait. Without a seed, the local time's
  /// tick count seeds the board; a test or the playtest bot gives one. The level must outlive
  /// the machine.
  engine::Task<> Start(level::LevelModel* levelModel, int levelId,
                       std::optional<int32_t> seed = std::nullopt);
  /// The state loop; completes when a state's result is Exit.
  engine::Task<> Run();
  /// Tear-down: every state and component unsubscribes, the level goals end, the UI lets go, the
  /// loop's waits are cancelled. Safe to call from a bus handler, and twice.
  void UnSubscribe();

  float UnitMoveDurationMultiplier() const override { return 1.0f; }
  IGameState* CurrentGameStage() const override { return _currentGameStage; }

  /// The state registered under `state`; throws std::out_of_range for one without a state.
  IGameState& GetState(GameState state) const;
  bool IsStopped() const { return _cts.IsCancelled(); }
  /// Held by the components whose offers must close before the battle goes on.
  core::Awaiter<>& Awaiter() { return _awaiter; }

  /// Low 32 bits of the local time in 100 ns ticks since the year 1, as a signed number.
  static int32_t LocalTimeSeed();

 protected:
  /// Fills the catalogue; a variant of the machine adds or changes states here.
  virtual void BuildGameStages(level::LevelModel& levelModel);
  /// The in-level UI the machine starts and lets go of; the single-player one by default.
  virtual IGameUiController* Ui() const;
  /// The rest of Start once `_levelModel` holds the prepared board: builds and filters the
  /// states, starts the UI and runs the loop until Exit or the tear-down.
  engine::Task<> BuildAndRun();

  /// Constructs a component of the machine; it lives until the tear-down.
  template <class T, class... Args>
  T& Make(std::vector<IStateComponent*>& list, Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *component;
    _components.push_back(std::move(component));
    list.push_back(&made);
    return made;
  }
  /// A boss's turn: constructed, then set up with its first scan of the stage.
  template <class T, class... Args>
  T& MakeBoss(std::vector<IStateComponent*>& list, Args&&... args) {
    T& made = Make<T>(list, std::forward<Args>(args)...);
    made.Setup();
    return made;
  }
  /// Registers a state made from `args` (a variant's own states take the machine) and the list.
  template <class S, class... Args>
  void AddState(std::vector<IStateComponent*> list, Args&&... args) {
    auto state = std::make_unique<S>(std::forward<Args>(args)..., std::move(list));
    _gameStages.Insert(state->StateName(), state.get());
    _states.push_back(std::move(state));
  }

  void FilterGeneralComponents();
  void FilterComponents(StageChangeEvent* event);

  level::LevelModel* _levelModel = nullptr;
  core::EventAggregator& _eventAggregator;

 private:
  void OnStageChange(StageChangeEvent& event) { FilterComponents(&event); }
  void StopIfRequested(core::NeedToCheckGsmShouldStopEvent& event);
  void LogStopped(const char* reason);

  /// The catalogue, in insertion order: Start, Fall, Match, BotAction, PlayerAction,
  /// LevelAnalyze, Transition, Win, Loose.
  engine::OrderedMap<GameState, IGameState*> _gameStages;
  std::vector<std::unique_ptr<AbstractGameState>> _states;
  std::vector<std::unique_ptr<BaseComponent>> _components;
  /// Dropped by the level-wide filter: never run, but unsubscribed at the tear-down.
  std::vector<IStateComponent*> _removedComponents;
  core::Awaiter<> _awaiter;
  engine::CancellationSource _cts;
  IGameState* _currentGameStage = nullptr;
  bool _subscribedToStages = false;
  bool _torn = false;
  bool _running = false;
  bool _stoppedLogged = false;
};

}  // namespace battle

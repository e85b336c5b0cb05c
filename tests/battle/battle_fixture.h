#pragma once
// A headless battle: a drawn level, the bus bound for board and pause gate, a main loop to step,
// and a machine whose states can be given scripted components.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/loop/game_state_machine.h"
#include "core/app_events.h"
#include "core/pause.h"
#include "engine/scheduler.h"
#include "level/drawn_level.h"

namespace battle::testing {

/// A component whose phases and tile test are given as functions.
class ScriptedComponent : public BaseComponent {
 public:
  std::function<void(ScriptedComponent&)> OnRun;
  std::function<bool(level::Tile&)> UsesTile;
  int Runs = 0;
  int Enables = 0;
  int Disables = 0;
  int Unsubscribes = 0;

  engine::Task<> Run() override {
    ++Runs;
    if (OnRun) OnRun(*this);
    return engine::CompletedTask();
  }
  bool IsUsingOnTile(level::Tile& tile) override { return UsesTile ? UsesTile(tile) : true; }
  void EnableComponent() override {
    ++Enables;
    BaseComponent::EnableComponent();
  }
  void DisableComponent() override {
    ++Disables;
    BaseComponent::DisableComponent();
  }
  void UnSubscribe() override { ++Unsubscribes; }
  void Choose(GameState state) { SetResult(state); }
};

/// The machine with scripted components appended to chosen states, after the real ones.
class TestMachine : public GameStateMachine {
 public:
  std::vector<std::pair<GameState, ScriptedComponent*>> Extra;
  std::vector<std::pair<GameState, std::function<bool(level::Tile&)>>> Requests;

  /// Asks for a scripted component in `state`; it exists once the machine has started.
  void Add(GameState state, std::function<bool(level::Tile&)> usesTile = {}) {
    Requests.emplace_back(state, std::move(usesTile));
  }
  ScriptedComponent& Scripted(size_t index) { return *Extra.at(index).second; }

 protected:
  void BuildGameStages(level::LevelModel& levelModel) override {
    GameStateMachine::BuildGameStages(levelModel);
    for (auto& [state, usesTile] : Requests) {
      std::vector<IStateComponent*> list;
      auto& made = Make<ScriptedComponent>(list);
      made.UsesTile = usesTile;
      GetState(state).Components().push_back(&made);
      made.TrySetResult = [this, state = state](GameState result) {
        GetState(state).SetStateResult(result);
      };
      Extra.emplace_back(state, &made);
    }
  }
};

/// The bus, board services and a main loop for one test.
class BattleWorld : public level::testing::BoardWorld {
 public:
  BattleWorld() { core::Pause::SetAggregator(&Bus); }
  ~BattleWorld() {
    core::Pause::Set(false);
    core::Pause::SetAggregator(nullptr);
  }

  /// Advances the game clock by `seconds`, frame by frame.
  void Advance(double seconds) {
    const int steps = static_cast<int>(seconds * engine::kStepsPerSecond + 0.5);
    for (int i = 0; i < steps; ++i) {
      Scheduler.Step();
      Scheduler.EndFrame();
    }
  }
  void Frame() { Advance(1.0 / engine::kStepsPerSecond); }

  /// The names of the states entered, in order, from now on.
  std::shared_ptr<std::vector<std::string>> RecordStates() {
    auto states = std::make_shared<std::vector<std::string>>();
    Bus.Add<GameStateChangedEvent>(_listener, [states](GameStateChangedEvent& event) {
      states->emplace_back(GameStateName(event.State));
    });
    return states;
  }

  /// Copies of every T sent from now on, in order.
  template <class T>
  std::shared_ptr<std::vector<T>> Record() {
    auto sent = std::make_shared<std::vector<T>>();
    Bus.Add<T>(_listener, [sent](T& event) { sent->push_back(event); });
    return sent;
  }

  void SendStart() { Bus.SendEvent(core::StartGameMessage{}); }

  engine::Scheduler Scheduler;

 private:
  engine::Owner _listener;
};

}  // namespace battle::testing

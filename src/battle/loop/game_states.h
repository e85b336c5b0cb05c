#pragma once

#include <memory>
#include <vector>

#include "battle/loop/game_state.h"
#include "battle/loop/state_component.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace battle {

/// One state of the battle loop: an ordered list of components and the state that comes next.
class IGameState {
 public:
  virtual ~IGameState() = default;
  virtual GameState StateName() const = 0;
  virtual GameState StateResult() const = 0;
  virtual void SetStateResult(GameState result) = 0;
  virtual engine::Task<> StartRun() = 0;
  virtual engine::Task<> Run() = 0;
  virtual engine::Task<> EndRun() = 0;
  /// Publishes GameStateChangedEvent for this state.
  virtual void SendStateEvent() = 0;
  /// Tear-down: every component unsubscribes, the list is emptied and the state is dead.
  virtual void UnSubscribe() = 0;
  /// The components in running order; the machine owns them, the state only lists them.
  virtual std::vector<IStateComponent*>& Components() = 0;
};

/// The common state. Each phase walks the components in order: it takes the pause gate as it
/// stands (performing the stop check), starts the component's phase at once, and goes on when
/// both the phase and that gate are done. So a pause never delays the start of a phase, only the
/// step to the next component. Run walks only while the state is alive; EndRun walks a copy of
/// the list taken when it begins.
class AbstractGameState : public IGameState, public engine::Owner {
 public:
  /// Hands every component its result callback.
  AbstractGameState(GameState initialResult, std::vector<IStateComponent*> components);

  GameState StateResult() const override { return _stateResult; }
  void SetStateResult(GameState result) override { _stateResult = result; }
  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  engine::Task<> EndRun() override;
  void SendStateEvent() override;
  void UnSubscribe() override;
  std::vector<IStateComponent*>& Components() override { return _components; }

 protected:
  enum class Phase { Start, Run, End };
  engine::Task<> Walk(Phase phase, std::vector<IStateComponent*> components);

  core::EventAggregator& _eventAggregator;
  std::vector<IStateComponent*> _components;
  bool _isStateAlive = true;
  GameState _stateResult;
};

class StartState final : public AbstractGameState {
 public:
  explicit StartState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Fall, std::move(components)) {}
  GameState StateName() const override { return GameState::Start; }
};

/// Repeats its run pass while a component asks for another (result Fall); no gate between the
/// components of a pass. A dead Fall state ends the loop (result Exit).
class FallState final : public AbstractGameState {
 public:
  explicit FallState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::LevelAnalyze, std::move(components)) {}
  GameState StateName() const override { return GameState::Fall; }
  engine::Task<> Run() override;
};

class MatchState final : public AbstractGameState {
 public:
  explicit MatchState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Fall, std::move(components)) {}
  GameState StateName() const override { return GameState::Match; }
};

class LevelAnalyzeState final : public AbstractGameState {
 public:
  explicit LevelAnalyzeState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::BotAction, std::move(components)) {}
  GameState StateName() const override { return GameState::LevelAnalyze; }
};

class BotActionState final : public AbstractGameState {
 public:
  explicit BotActionState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::LevelAnalyze, std::move(components)) {}
  GameState StateName() const override { return GameState::BotAction; }
};

/// Waits for the player: its start resets the result to PlayerAction, then it polls its
/// components every 50 ms (through the pause gate), publishing WaitingForPlayerInputEvent after
/// each cycle, until a component has chosen another state.
class PlayerActionState : public AbstractGameState {
 public:
  explicit PlayerActionState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Match, std::move(components)) {}
  GameState StateName() const override { return GameState::PlayerAction; }
  engine::Task<> StartRun() override;
  engine::Task<> Run() override;

  static constexpr int kPollingMilliseconds = 50;

 protected:
  /// Hooks of the PVP player state around each polling cycle.
  virtual void OnRunningBeforeComponents() {}
  virtual void OnRunningAfterComponents() {}
};

class TransitionState final : public AbstractGameState {
 public:
  explicit TransitionState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Fall, std::move(components)) {}
  GameState StateName() const override { return GameState::Transition; }
};

class WinState final : public AbstractGameState {
 public:
  explicit WinState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Win, std::move(components)) {}
  GameState StateName() const override { return GameState::Win; }
};

class LooseState final : public AbstractGameState {
 public:
  explicit LooseState(std::vector<IStateComponent*> components)
      : AbstractGameState(GameState::Fall, std::move(components)) {}
  GameState StateName() const override { return GameState::Loose; }
};

/// The end of the player's polling cycle with no choice made yet.
class WaitingForPlayerInputEvent : public core::EventData {};

}  // namespace battle

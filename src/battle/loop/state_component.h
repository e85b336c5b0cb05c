#pragma once

#include <functional>

#include "battle/loop/game_state.h"
#include "core/event_aggregator.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace level {
class Tile;
}

namespace battle {

/// One piece of the battle's rules, run by the state it belongs to. Per visit of its state the
/// state calls StartRun, Run and EndRun, each awaited before the next component's phase.
class IStateComponent {
 public:
  virtual ~IStateComponent() = default;

  /// Sets the owning state's next state; given by the state when it is built.
  std::function<void(GameState)> TrySetResult;

  virtual engine::Task<> StartRun() = 0;
  virtual engine::Task<> Run() = 0;
  virtual engine::Task<> EndRun() = 0;
  /// Releases every bus subscription; called once, at the battle's tear-down.
  virtual void UnSubscribe() = 0;
  /// The feature occurs on the current stage.
  virtual void EnableComponent() = 0;
  /// The feature does not occur on the current stage; the phases are still called.
  virtual void DisableComponent() = 0;
  /// Whether the component's feature occurs on `tile`; asked by the component filters.
  virtual bool IsUsingOnTile(level::Tile& tile) = 0;
};

/// Base of every battle component.
///
/// - Collaborators come through the constructor; the machine builds each component once a level.
/// - Bus subscriptions are made in the constructor and released in UnSubscribe (a subscription
///   made with `*this` also ends when the component is destroyed).
/// - Timed waits go through the pause gate: `co_await core::Pause::Delay(*this, ms)`.
/// - The loop is steered only through TrySetResult; the last value set before the state ends
///   wins, and results are not reset between visits.
/// - `_isComponentNeeded` follows the per-stage filter; components whose feature may be absent
///   skip their work while it is false. `_isComponentAlive` is true from the default StartRun to
///   the default EndRun, for components that must ignore input outside their state.
class BaseComponent : public IStateComponent, public engine::Owner {
 public:
  BaseComponent();

  engine::Task<> StartRun() override;
  engine::Task<> Run() override;
  engine::Task<> EndRun() override;
  void UnSubscribe() override {}
  void EnableComponent() override { _isComponentNeeded = true; }
  void DisableComponent() override { _isComponentNeeded = false; }
  bool IsUsingOnTile(level::Tile&) override { return true; }

  bool IsComponentNeeded() const { return _isComponentNeeded; }
  bool IsComponentAlive() const { return _isComponentAlive; }

 protected:
  /// Sets the state's result, when the component has been placed in a state.
  void SetResult(GameState state) {
    if (TrySetResult) TrySetResult(state);
  }

  core::EventAggregator& _eventAggregator;
  bool _isComponentAlive = false;
  bool _isComponentNeeded = false;
};

/// The bus of the battle: the one bound for the board, or a private one that nobody else hears.
core::EventAggregator& BattleBus();

}  // namespace battle

#pragma once

#include "battle/loop/state_component.h"
#include "core/awaiter.h"

namespace core {
class PreLooseMessage;
class RestartMessage;
}  // namespace core

namespace level {
class AddedStepsEvent;
class LevelModel;
class LooseByTurnsData;
}  // namespace level

namespace battle {

class PlayerSwipedEvent;

/// Ends the player's turn with the Loose state once no move is left (a negative count too).
class LooseCheckComponent : public BaseComponent {
 public:
  explicit LooseCheckComponent(level::LooseByTurnsData& looseProvider);
  engine::Task<> Run() override;

 private:
  level::LooseByTurnsData& _looseProvider;
};

/// The continue offer, first in the Loose state: publishes PreLooseStageEntered and waits, looking
/// every 50 ms of real time, until the answer releases the battle's gate. A level the shuffle
/// already lost gets no offer.
class BuyNewStepsComponent : public BaseComponent {
 public:
  static constexpr int kPollMilliseconds = 50;

  /// `awaiter` is the machine's gate, which the gate-fix offer of the rams holds too.
  BuyNewStepsComponent(level::LooseByTurnsData& looseProvider, int levelNumber,
                       core::Awaiter<>& awaiter);
  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnContinue(core::PreLooseMessage& message);

  level::LooseByTurnsData& _looseProvider;
  int _levelNumber;
  core::Awaiter<>& _awaiter;
};

/// Counts the moves for the whole level (from its construction on, whatever the state) and, when
/// the level is lost, clears the gathered experience, publishes GameEnded and waits for the
/// restart before it ends the battle.
class LooseComponent : public BaseComponent {
 public:
  explicit LooseComponent(level::LevelModel& levelModel);
  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  void OnTurnCountChanges(PlayerSwipedEvent& event);
  void OnAddedTurns(level::AddedStepsEvent& event);
  engine::Task<> AddTurns(int count, int animDelayMilliseconds);
  void OnRestart(core::RestartMessage& message);

  level::LevelModel& _levelModel;
  core::Awaiter<> _awaiter;
};

}  // namespace battle

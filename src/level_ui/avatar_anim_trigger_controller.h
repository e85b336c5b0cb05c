#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level_ui/game_hud_popup.h"

namespace battle {
class BoosterUsedEvent;
class GameStateChangedEvent;
class LevelModelUpdatedEvent;
class StartShuffleEvent;
class UnitMatchedEventData;
}  // namespace battle
namespace battle_view {
class CombosEvent;
}
namespace core {
class BossAttackEvent;
class EnemyActionEvent;
class EventAggregator;
class EventData;
class LevelStarsUpdatedEvent;
class TurnsCountChangedEvent;
}  // namespace core
namespace level {
class KillBossEvent;
class KillElementEvent;
class OverlayDestroyedEvent;
struct BarricadeDestroyedEvent;
}  // namespace level

namespace level_ui {

/// The reasons the avatar reacts; a lower number is more important.
enum class TriggerType {
  NoEnemies = 0,
  NoTurns = 1,
  NoMoves = 2,
  Reached3Stars = 3,
  EnemyDeath = 4,
  ChargedBoosterUsage = 5,
  GoalDone = 6,
  BoosterUsage = 7,
  EnemiesAction = 8,
  BossAttack = 9,
  Combo = 10,
  AutomatchesInRow = 11,
  RegularMatch = 12,
  NoAction = 13,
  AvatarTap = 14,
  Idle = 15,
};

/// The reaction of a trigger (any value past the table idles).
AvatarAnimType AnimationOf(TriggerType trigger);

/// Makes the HUD's avatar react to the battle: the triggers of one frame are gathered, the most
/// important plays once the reaction before it has finished, the idle loops in between, and after
/// five quiet seconds the avatar looks about. One for the app; bound to each level's HUD.
class AvatarAnimTriggerController : public engine::Owner {
 public:
  static constexpr double kNeutralDelaySeconds = 5;

  explicit AvatarAnimTriggerController(core::EventAggregator& bus);
  ~AvatarAnimTriggerController() override;

  void Init(GameHUDPopup& hud);
  void DeInit();

  /// Queues a trigger; any but Idle interrupts the neutral wait.
  void AddToAnimQueue(TriggerType trigger);
  bool IsPlaying() const { return _isPlaying; }
  std::size_t Queued() const { return _queueAnim.size(); }

 private:
  template <class E>
  void Resolve(E& event);
  void OnOnAvatarClicked() { AddToAnimQueue(TriggerType::AvatarTap); }
  void OnShuffle(battle::StartShuffleEvent&) { AddToAnimQueue(TriggerType::NoMoves); }
  void OnCombo(battle_view::CombosEvent&) { AddToAnimQueue(TriggerType::Combo); }
  void OnBossAttack(core::BossAttackEvent&) { AddToAnimQueue(TriggerType::BossAttack); }
  void OnEnemyAction(core::EnemyActionEvent&) { AddToAnimQueue(TriggerType::EnemiesAction); }
  void OnBoosterUsed(battle::BoosterUsedEvent&) { AddToAnimQueue(TriggerType::BoosterUsage); }
  void OnLevelModelUpdated(battle::LevelModelUpdatedEvent& event);
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void OnUnitMatched(battle::UnitMatchedEventData& event);
  void OnStarsUpdated(core::LevelStarsUpdatedEvent& event);
  void OnTurnsCountChanged(core::TurnsCountChangedEvent& event);
  void OnEnemyDeath();
  void Subscribe(bool subscribe);
  void TryStart(bool interrupting);
  engine::Task<> StartRoutine();
  engine::Task<> NeutralTimer();
  void StartNeutralTimer();
  void OnAnimFinished();

  core::EventAggregator& _bus;
  engine::NodeHandle<GameHUDPopup> _hud;
  std::vector<TriggerType> _queueAnim;
  bool _isPlaying = false;
  bool _startPending = false;
  bool _subscribed = false;
  /// Each neutral wait has a number; a stopped one finds it changed and does nothing.
  int _neutralTimer = 0;
  bool _neutralRunning = false;
  /// Handed to the goals' callbacks, which may outlive this controller.
  std::shared_ptr<AvatarAnimTriggerController*> _self;
};

}  // namespace level_ui

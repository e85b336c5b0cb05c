/*
 * Turns battle and HUD events into one avatar reaction at a time. The handlers push triggers into
 * _queueAnim, and a routine that wakes at the end of the frame plays the most important one and
 * discards the rest. Triggers arriving during a reaction stay queued until its completion callback
 * starts the routine again. _startPending admits one routine at a time and _isPlaying one
 * reaction, while _neutralTimer retires outdated waits for the neutral look. Init binds a HUD and
 * subscribes to the bus; DeInit undoes both.
 */
#include "level_ui/avatar_anim_trigger_controller.h"

#include <algorithm>

#include "battle/attacks/attack_events.h"
#include "battle/boosters/booster_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle_view/combo_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "level/elements/element_events.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/model/level_model.h"
#include "level/tiles/tile_events.h"

namespace level_ui {

AvatarAnimType AnimationOf(TriggerType trigger) {
  switch (trigger) {
    case TriggerType::NoEnemies:
    case TriggerType::Reached3Stars:
    case TriggerType::EnemyDeath:
      return AvatarAnimType::Excited;
    case TriggerType::NoTurns:
      return AvatarAnimType::Disappointed;
    case TriggerType::NoMoves:
    case TriggerType::EnemiesAction:
      return AvatarAnimType::Angry;
    case TriggerType::ChargedBoosterUsage:
    case TriggerType::GoalDone:
    case TriggerType::BoosterUsage:
    case TriggerType::RegularMatch:
      return AvatarAnimType::Happy;
    case TriggerType::BossAttack:
      return AvatarAnimType::Scared;
    case TriggerType::Combo:
    case TriggerType::AutomatchesInRow:
      return AvatarAnimType::Surprised;
    case TriggerType::NoAction:
      return AvatarAnimType::Neutral;
    case TriggerType::AvatarTap:
      return AvatarAnimType::Response;
    // TriggerType::Idle has no case of its own and is answered here.
    default:
      return AvatarAnimType::Idle;
  }
}

AvatarAnimTriggerController::AvatarAnimTriggerController(core::EventAggregator& bus)
    : _bus(bus), _self(std::make_shared<AvatarAnimTriggerController*>(this)) {
  // Saves the first reallocations only; more than five triggers may queue up.
  _queueAnim.reserve(5);
}

// Mission callbacks reach the controller through _self, so clearing the pointer inside it turns
// any later call into a no-op.
AvatarAnimTriggerController::~AvatarAnimTriggerController() {
  *_self = nullptr;
  Subscribe(false);
}

// The HUD handle is set before the first trigger is queued, because StartRoutine plays on it. Idle
// does not interrupt, so the neutral wait started just before keeps running.
void AvatarAnimTriggerController::Init(GameHUDPopup& hud) {
  _hud = engine::NodeHandle<GameHUDPopup>(&hud);
  hud.OnAvatarClicked.Add(*this, &AvatarAnimTriggerController::OnOnAvatarClicked);
  Subscribe(true);
  StartNeutralTimer();
  AddToAnimQueue(TriggerType::Idle);
}

void AvatarAnimTriggerController::DeInit() {
  if (GameHUDPopup* hud = _hud.Get()) {
    hud->OnAvatarClicked.Remove(*this, &AvatarAnimTriggerController::OnOnAvatarClicked);
  }
  // A reaction cut off here may not report its end, and a flag left true would stop StartRoutine
  // from playing anything on the next HUD.
  _isPlaying = false;
  Subscribe(false);
}

// The event's data is not needed. Each instantiation gives the bus a handler for one event type,
// and all of them queue the same trigger.
template <class E>
void AvatarAnimTriggerController::Resolve(E&) {
  OnEnemyDeath();
}

void AvatarAnimTriggerController::OnEnemyDeath() { AddToAnimQueue(TriggerType::EnemyDeath); }

void AvatarAnimTriggerController::Subscribe(bool subscribe) {
  // Makes repeated calls harmless: DeInit followed by the destructor removes the handlers once.
  // The two lists below must name the same handlers, or one would stay on the bus after
  // unsubscribing.
  if (subscribe == _subscribed) return;
  _subscribed = subscribe;
  using Self = AvatarAnimTriggerController;
  if (subscribe) {
    _bus.Add(*this, &Self::OnLevelModelUpdated);
    _bus.Add(*this, &Self::Resolve<level::KillElementEvent>);
    _bus.Add(*this, &Self::Resolve<level::KillBossEvent>);
    _bus.Add(*this, &Self::Resolve<level::BarricadeDestroyedEvent>);
    _bus.Add(*this, &Self::Resolve<level::OverlayDestroyedEvent>);
    _bus.Add(*this, &Self::OnShuffle);
    _bus.Add(*this, &Self::OnCombo);
    _bus.Add(*this, &Self::OnBossAttack);
    _bus.Add(*this, &Self::OnEnemyAction);
    _bus.Add(*this, &Self::OnBoosterUsed);
    _bus.Add(*this, &Self::OnGameStateChanged);
    _bus.Add(*this, &Self::OnUnitMatched);
    _bus.Add(*this, &Self::OnStarsUpdated);
    _bus.Add(*this, &Self::OnTurnsCountChanged);
  } else {
    _bus.Remove(*this, &Self::OnLevelModelUpdated);
    _bus.Remove(*this, &Self::Resolve<level::KillElementEvent>);
    _bus.Remove(*this, &Self::Resolve<level::KillBossEvent>);
    _bus.Remove(*this, &Self::Resolve<level::BarricadeDestroyedEvent>);
    _bus.Remove(*this, &Self::Resolve<level::OverlayDestroyedEvent>);
    _bus.Remove(*this, &Self::OnShuffle);
    _bus.Remove(*this, &Self::OnCombo);
    _bus.Remove(*this, &Self::OnBossAttack);
    _bus.Remove(*this, &Self::OnEnemyAction);
    _bus.Remove(*this, &Self::OnBoosterUsed);
    _bus.Remove(*this, &Self::OnGameStateChanged);
    _bus.Remove(*this, &Self::OnUnitMatched);
    _bus.Remove(*this, &Self::OnStarsUpdated);
    _bus.Remove(*this, &Self::OnTurnsCountChanged);
  }
}

void AvatarAnimTriggerController::OnLevelModelUpdated(battle::LevelModelUpdatedEvent& event) {
  auto* levelModel = dynamic_cast<level::LevelModel*>(event.LevelModel);
  if (!levelModel) return;
  // The callbacks keep a weak pointer, so a mission neither extends the life of _self nor calls a
  // controller that is gone.
  const std::weak_ptr<AvatarAnimTriggerController*> self = _self;
  auto raise = [self](TriggerType trigger) {
    if (auto alive = self.lock(); alive && *alive) (*alive)->AddToAnimQueue(trigger);
  };
  for (const level::MissionPtr& mission : levelModel->GetMissionsForView()) {
    const level::MissionsType type = mission->Data().GetMissionsType();
    // The callback already on the mission is kept and runs first; plain assignment would drop it.
    auto before = std::move(mission->OnCompleted);
    const bool clearsTheField =
        type == level::MissionsType::DestroyElements || type == level::MissionsType::KillAllEnemies;
    mission->OnCompleted = [before = std::move(before), raise, clearsTheField] {
      if (before) before();
      // Both triggers land in the queue, and NoEnemies (0) outranks GoalDone (6), so such a
      // mission shows Excited instead of Happy.
      if (clearsTheField) raise(TriggerType::NoEnemies);
      raise(TriggerType::GoalDone);
    };
  }
}

void AvatarAnimTriggerController::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  if (event.State == battle::GameState::Fall) AddToAnimQueue(TriggerType::RegularMatch);
  if (event.State == battle::GameState::Win) AddToAnimQueue(TriggerType::NoEnemies);
}

void AvatarAnimTriggerController::OnUnitMatched(battle::UnitMatchedEventData& event) {
  // A match of 3 gives RegularMatch and so Happy; a match of 4 gives AutomatchesInRow and so
  // Surprised.
  AddToAnimQueue(event.Count < 4 ? TriggerType::RegularMatch : TriggerType::AutomatchesInRow);
}

void AvatarAnimTriggerController::OnStarsUpdated(core::LevelStarsUpdatedEvent& event) {
  if (event.Stars == 3) AddToAnimQueue(TriggerType::Reached3Stars);
}

void AvatarAnimTriggerController::OnTurnsCountChanged(core::TurnsCountChangedEvent& event) {
  if (event.Count == 0 && !event.ThiefPhase) AddToAnimQueue(TriggerType::NoTurns);
}

void AvatarAnimTriggerController::AddToAnimQueue(TriggerType trigger) {
  _queueAnim.push_back(trigger);
  TryStart(trigger != TriggerType::Idle);
}

void AvatarAnimTriggerController::TryStart(bool interrupting) {
  // The pending routine reads the queue only when it wakes, so it picks up this trigger too.
  if (_startPending) return;
  if (interrupting) {
    // Changing the number retires the wait in progress, and clearing the flag lets OnAnimFinished
    // begin a new one.
    ++_neutralTimer;
    _neutralRunning = false;
  }
  _startPending = true;
  StartRoutine();
}

engine::Task<> AvatarAnimTriggerController::StartRoutine() {
  // Every trigger of this frame is gathered first.
  co_await engine::EndOfFrame();
  // The queue is left as it is while a reaction plays; OnAnimFinished starts another routine that
  // will look at it.
  if (_isPlaying || _queueAnim.empty()) {
    _startPending = false;
    co_return;
  }
  _isPlaying = true;
  // The enum's numbers are the priorities. With Combo (10), EnemyDeath (4) and RegularMatch (12)
  // queued, EnemyDeath is picked and the other two are dropped by the clear below. Idle (15) wins
  // only when nothing else is waiting.
  const TriggerType picked = *std::min_element(
      _queueAnim.begin(), _queueAnim.end(),
      [](TriggerType a, TriggerType b) { return static_cast<int>(a) < static_cast<int>(b); });
  if (GameHUDPopup* hud = _hud.Get()) {
    hud->SetAnimation(AnimationOf(picked), [this] { OnAnimFinished(); });
  } else {
    // With no HUD the reaction counts as finished at once, so _isPlaying does not stay set.
    OnAnimFinished();
  }
  // After the call: a trigger queued by a completion that ran at once goes too.
  _queueAnim.clear();
  // Lowered last, so that a completion running inside SetAnimation cannot start a second routine
  // while this one still uses the queue.
  _startPending = false;
}

void AvatarAnimTriggerController::OnAnimFinished() {
  _isPlaying = false;
  // Idle serves as a wake-up call: if better triggers were queued during the reaction, the routine
  // picks one of those instead.
  AddToAnimQueue(TriggerType::Idle);
  // A wait that is still running is left alone, so the quiet time goes on counting across idle
  // loops.
  if (!_neutralRunning) StartNeutralTimer();
}

void AvatarAnimTriggerController::StartNeutralTimer() {
  _neutralRunning = true;
  NeutralTimer();
}

engine::Task<> AvatarAnimTriggerController::NeutralTimer() {
  // If this wait takes number 1 and a trigger raises the counter to 2, it wakes after the delay,
  // sees the difference and ends without queueing NoAction.
  const int timer = ++_neutralTimer;
  co_await engine::Delay(kNeutralDelaySeconds);
  if (timer != _neutralTimer || !_neutralRunning) co_return;
  AddToAnimQueue(TriggerType::NoAction);
}

}  // namespace level_ui

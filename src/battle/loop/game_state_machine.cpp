/*
 * Runs a single-player battle as a loop over states, each holding an ordered list of components
 * that do the work and pick the next state. Start prepares the level model and hands over to
 * BuildAndRun, which fills the catalogue, filters it in two passes over the tiles, initializes the
 * UI and awaits Run. The level-wide pass takes components out for good, while the stage pass only
 * switches the remaining ones and repeats when a StageChangeEvent arrives. UnSubscribe ends it
 * all: it cancels the token that Run checks after its waits, and gives up the states and
 * components.
 */
#include "battle/loop/game_state_machine.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <spdlog/spdlog.h>

#include "battle/attacks/advanced_match_attack_component.h"
#include "battle/attacks/calc_score_component.h"
#include "battle/attacks/match_attack_component.h"
#include "battle/attacks/matching_combo_component.h"
#include "battle/attacks/poison_turn_component.h"
#include "battle/attacks/turn_end_components.h"
#include "battle/boosters/booster_component.h"
#include "battle/boosters/color_bomb_components.h"
#include "battle/boosters/leader_boosters.h"
#include "battle/boosters/spell_boosters.h"
#include "battle/boosters/squad_boosters.h"
#include "battle/boosters/weapon_boosters.h"
#include "battle/bosses/boss_component.h"
#include "battle/bosses/dragon_boss_turns.h"
#include "battle/bosses/huge_boss_turns.h"
#include "battle/bosses/mole_component.h"
#include "battle/bosses/reanimator_components.h"
#include "battle/bosses/siege_and_vulture.h"
#include "battle/components/block_field_component.h"
#include "battle/components/camera_components.h"
#include "battle/components/level_analyze_component.h"
#include "battle/components/stage_components.h"
#include "battle/components/start_components.h"
#include "battle/enemies/caster_turns.h"
#include "battle/enemies/walker_turns.h"
#include "battle/loop/battle_services.h"
#include "battle/moves/autoplay_component.h"
#include "battle/moves/click_component.h"
#include "battle/moves/form_build_component.h"
#include "battle/moves/swipe_component.h"
#include "battle/moves/tips_component.h"
#include "battle/outcome/debug_win_component.h"
#include "battle/outcome/loose_components.h"
#include "battle/outcome/piggy_fill_component.h"
#include "battle/outcome/slots_component.h"
#include "battle/outcome/thief_offer_manager.h"
#include "battle/outcome/thief_spawn_component.h"
#include "battle/outcome/win_component.h"
#include "battle/refill/conveyor_component.h"
#include "battle/refill/element_move_component.h"
#include "battle/refill/fall_component.h"
#include "battle/refill/portal_component.h"
#include "battle/refill/predict_spawn_component.h"
#include "battle/refill/scout_components.h"
#include "battle/refill/shuffle_component.h"
#include "battle/refill/spawn_component.h"
#include "battle/refill/special_spawn_components.h"
#include "battle/setup/initialize_controller.h"
#include "core/game_mode_utils.h"
#include "level/elements/damage_calculator.h"
#include "level/model/level_model.h"

namespace battle {

namespace {

/// Ticks of 100 ns from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksToUnixEpoch = 621355968000000000;

}  // namespace

GameStateMachine::GameStateMachine() : _eventAggregator(BattleBus()) {
  // The stop check is answered from construction on, while stage changes are heard only once
  // BuildAndRun has subscribed to them.
  _eventAggregator.Add(*this, &GameStateMachine::StopIfRequested);
}

GameStateMachine::~GameStateMachine() {
  // A loop still suspended ends with the machine; say so as a cancelled loop does.
  if (_running) LogStopped("the battle was destroyed");
  // Has to run here, while the members still exist: the Owner base is destroyed only after them,
  // and a suspended loop refers to the token, the states and the pointer to the current one.
  EndOwned();
  if (!_torn) UnSubscribe();
}

// Counts in local time, so the zone offset is part of the result: two hours east of UTC adds 7200
// * 10,000,000 = 72,000,000,000 ticks. Keeping 32 bits of 100 ns ticks means that the seeds run
// through their whole range in about 429 seconds and then repeat; negative seeds are normal.
int32_t GameStateMachine::LocalTimeSeed() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100 +
      static_cast<int64_t>(local.tm_gmtoff) * 10'000'000 + kTicksToUnixEpoch;
  // The low 32 bits read as a signed number, without a signed overflow.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
}

// The level pointer is dereferenced without a check, so it must not be null. Clearing the previous
// battle's setup has to come before Initialize, which prepares the new one.
engine::Task<> GameStateMachine::Start(level::LevelModel* levelModel, int levelId,
                                       std::optional<int32_t> seed) {
  InitializeController::ResetForBattle();
  // A single-player battle plays by the single-player rules, also after a PVP match.
  core::GameModeUtils::IsPVP = false;
  level::DamageCalculator::InitializeDamageCalculation(false);
  // Later code works on the model that Initialize returns, not on the argument. The test is for
  // the presence of a seed, not its value, so a given seed of 0 is used as it is.
  _levelModel =
      &InitializeController::Initialize(*levelModel, levelId, seed ? *seed : LocalTimeSeed());

  level::TemporaryDataContainer& data = _levelModel->TemporaryDataContainer();
  const BattleServices& services = BattleServices::Current();
  // Without a user service both fields keep what Initialize left in them.
  if (services.User) {
    // One true condition is enough: for a player who has neither skipped the tutorial nor passed
    // this level, a level without a board lesson still gives true.
    data.TutorialTemporaryData.IsSkipped = services.User->IsTutorialSkipped() ||
                                           services.User->IsTutorialLevelPassed(levelId) ||
                                           !services.User->HasBoardLesson(levelId);
    data.UserLastLevelId = services.User->LastLevelUnlocked();
  }

  co_await BuildAndRun();
}

engine::Task<> GameStateMachine::BuildAndRun() {
  _eventAggregator.Add(*this, &GameStateMachine::OnStageChange);
  // Lets UnSubscribe remove this subscription only if it was made, since a machine can be
  // destroyed before it was ever started.
  _subscribedToStages = true;
  // The order matters: building fills the lists that both filters read, and the level-wide filter
  // goes first so that the stage filter asks only the components that stay. Null is accepted below
  // because FilterComponents does not read its event.
  BuildGameStages(*_levelModel);
  FilterGeneralComponents();
  FilterComponents(nullptr);
  if (IGameUiController* ui = Ui()) ui->Initialize(*_levelModel);

  // Tells the destructor that a loop is still suspended, so that it can log the stop which the
  // handler below will then never reach.
  _running = true;
  try {
    // A cancelled loop completes here much like one that reached Exit: the exception goes no
    // further, and the log line is what tells the two apart.
    co_await Run();
  } catch (const engine::Cancelled&) {
    LogStopped("cancelled");
  }
  _running = false;
}

IGameUiController* GameStateMachine::Ui() const { return BattleServices::Current().Ui; }

void GameStateMachine::LogStopped(const char* reason) {
  // Both the cancelled loop and the destructor may report the stop; the first one wins and later
  // calls do nothing.
  if (_stoppedLogged) return;
  _stoppedLogged = true;
  spdlog::info("<b>GameStateMachine stopped</b> \n{}\n", reason);
}

engine::Task<> GameStateMachine::Run() {
  const engine::CancellationToken token = _cts.Token();
  _currentGameStage = &GetState(GameState::Start);
  // Serves the log alone: a state that follows itself, as Win does while its result stays Win, is
  // logged once but still publishes its event and runs its phases on each round.
  const IGameState* previous = nullptr;
  while (true) {
    token.ThrowIfCancelled();
    IGameState& state = *_currentGameStage;
    if (&state != previous) spdlog::debug("Entering State {}", GameStateName(state.StateName()));
    previous = &state;
    state.SendStateEvent();
    co_await state.StartRun();
    // A tear-down during the awaited phase hands the state over for destruction, so the token is
    // checked before the state is touched again. The same holds for the checks after the other two
    // phases.
    token.ThrowIfCancelled();
    co_await state.Run();
    token.ThrowIfCancelled();
    co_await state.EndRun();
    token.ThrowIfCancelled();
    // Read only after EndRun, so a component can still change the choice in its end phase. If no
    // component sets a result, Start leads to Fall, Fall to LevelAnalyze, LevelAnalyze to
    // BotAction, and BotAction back to LevelAnalyze.
    const GameState next = state.StateResult();
    // Exit has no entry in the catalogue, so it must be caught before GetState, which would throw
    // for it.
    if (next == GameState::Exit) break;
    _currentGameStage = &GetState(next);
    // Gives control back between states. Without it, states whose phases complete at once could
    // follow each other without a pause, and the cancellation could not come in between.
    co_await engine::WithCancellation(*this, core::Pause::Delay(*this, kStateStepMilliseconds),
                                      token);
  }
}

IGameState& GameStateMachine::GetState(GameState state) const { return *_gameStages.At(state); }

// The order of the Make calls is the order in which a state runs its components, so moving a line
// changes the rules of play. The model must be fully prepared by now, because MakeBoss runs Setup,
// with its scan of the stage, as soon as the boss component is constructed.
void GameStateMachine::BuildGameStages(level::LevelModel& levelModel) {
  std::vector<IStateComponent*> start;
  Make<ActionPhaseInitializeBackgroundComponent>(start, levelModel);
  Make<BoxViewHiderComponent>(start, levelModel);
  Make<ZoneViewPositionUpdateComponent>(start, levelModel);
  Make<StartGameComponent>(start, levelModel);
  Make<InitialCameraComponent>(start, levelModel);
  Make<ThiefsOfferComponent>(start);
  Make<SlotsComponent>(start, levelModel);

  std::vector<IStateComponent*> fall;
  Make<FallComponent>(fall, levelModel);
  Make<PortalComponent>(fall, levelModel);
  Make<ScoutSpawnComponent>(fall, levelModel);
  Make<FireworksSpawnComponent>(fall, levelModel);
  Make<SpawnComponent>(fall, levelModel);
  Make<PredictSpawnComponent>(fall, levelModel);
  Make<ElementMoveComponent>(fall, this, levelModel);
  Make<ScoutComponent>(fall, levelModel);
  MakeBoss<BossReanimatorRebirthComponent>(fall, levelModel);

  std::vector<IStateComponent*> match;
  Make<FormBuildComponent>(match, levelModel);
  Make<LeaderCrossBoosterComponent>(match, levelModel);
  Make<LeaderGangBoosterComponent>(match, levelModel);
  Make<BarrelBarrageBoosterComponent>(match, levelModel);
  Make<RollingReinforcementsBoosterComponent>(match, levelModel);
  Make<SurpriseSkirmishBoosterComponent>(match, levelModel);
  Make<ManaBoostBoosterComponent>(match, levelModel);
  Make<ArrowsRainBoosterComponent>(match, levelModel);
  Make<ChainLightningBoosterComponent>(match, levelModel);
  Make<CalcMatchingComboComponent>(match, levelModel);
  Make<ColorBombFillComponent>(match, levelModel);
  Make<ColorBombSelectComponent>(match, levelModel);
  Make<AdvancedMatchAttackComponent>(match, levelModel);
  Make<MatchAttackComponent>(match, levelModel);
  Make<MatchingComboComponent>(match, levelModel);
  Make<CalcExperienceComponent>(match, levelModel);
  Make<BigEnemyDeadComponent>(match, levelModel);
  Make<ClearFieldComponent>(match, levelModel, false);
  Make<RamSpawnComponent>(match, levelModel);
  Make<PowerTileSpawnComponent>(match, levelModel);

  std::vector<IStateComponent*> botAction;
  // Shares one awaiter with BuyNewStepsComponent below; it is a member of the machine, which both
  // components rely on for their whole life.
  Make<RamAttackComponent>(botAction, levelModel, levelModel.LooseProvider(), _awaiter);
  Make<VineRiseComponent>(botAction, levelModel);
  Make<ShiederTurnComponent>(botAction, levelModel);
  Make<PatrolTurnComponent>(botAction, levelModel);
  Make<BodySnatcherTurn>(botAction, levelModel);
  Make<BabyDragonAttackComponent>(botAction, levelModel);
  Make<PoisonTurnComponent>(botAction, levelModel);
  MakeBoss<BossHugeGuardianComponent>(botAction, levelModel);
  MakeBoss<BossHugePatrolComponent>(botAction, levelModel);
  MakeBoss<BossHugeShielderComponent>(botAction, levelModel);
  MakeBoss<BossVultureComponent>(botAction, levelModel);
  MakeBoss<BossHugeChameleonComponent>(botAction, levelModel);
  MakeBoss<BossSiegeMasterComponent>(botAction, levelModel);
  MakeBoss<BossReanimatorComponent>(botAction, levelModel);
  MakeBoss<BossMoleComponent>(botAction, levelModel);
  MakeBoss<BossCatadragonNestComponent>(botAction, levelModel);
  MakeBoss<BossCatadragonComponent>(botAction, levelModel);
  Make<HealerTurnComponent>(botAction, levelModel);
  MakeBoss<BossYinComponent>(botAction, levelModel);
  MakeBoss<BossYangComponent>(botAction, levelModel);
  MakeBoss<BossWhitewalkerComponent>(botAction, levelModel);
  MakeBoss<BossSiegeMachineComponent>(botAction, levelModel);
  MakeBoss<BossDragonTamerComponent>(botAction, levelModel);

  // PlayerActionState repeats these on each poll and awaits them one after another, so a Run that
  // does not finish holds back the components listed after it.
  std::vector<IStateComponent*> playerAction;
  Make<BlockFieldComponent>(playerAction, levelModel);
  Make<ShuffleComponent>(playerAction, levelModel, levelModel.LooseProvider());
  Make<LooseCheckComponent>(playerAction, levelModel.LooseProvider());
  Make<TipsComponent>(playerAction, levelModel);
  Make<AutoPlayComponent>(playerAction, levelModel, levelModel.LooseProvider());
  Make<LevelReadyComponent>(playerAction);
  Make<SwipeComponent>(playerAction, levelModel, *this);
  Make<ClickComponent>(playerAction, levelModel);
  Make<BoosterClickComponent>(playerAction, this, levelModel);
  Make<PoisonSwordsBoosterComponent>(playerAction, levelModel);
  Make<PoisonArrowsBoosterComponent>(playerAction, levelModel);
  Make<DebugWinComponent>(playerAction, levelModel);

  std::vector<IStateComponent*> levelAnalyze;
  Make<LevelAnalyzeComponent>(levelAnalyze, levelModel);
  Make<ConveyorComponent>(levelAnalyze, levelModel);
  Make<ThiefSpawnComponent>(levelAnalyze, levelModel.LooseProvider(), levelModel);

  std::vector<IStateComponent*> transition;
  Make<CameraTransitionComponent>(transition, levelModel);
  Make<ClearPassedTargetsComponent>(transition, levelModel);

  // WinState starts with Win as its own result, so the machine comes back to this list until a
  // component sets another state.
  std::vector<IStateComponent*> win;
  Make<CalcScoreComponent>(win, levelModel);
  Make<PiggyFillComponent>(win, levelModel);
  Make<WinComponent>(win, levelModel);

  std::vector<IStateComponent*> loose;
  Make<BuyNewStepsComponent>(loose, levelModel.LooseProvider(),
                             levelModel.TemporaryDataContainer().LevelId, _awaiter);
  Make<LooseComponent>(loose, levelModel);

  // A state hands out TrySetResult in its constructor, to the components in the list at that
  // moment. The lists must therefore be complete here; a component added to a state later would
  // have no callback and could not steer the loop.
  AddState<StartState>(std::move(start));
  AddState<FallState>(std::move(fall));
  AddState<MatchState>(std::move(match));
  AddState<BotActionState>(std::move(botAction));
  AddState<PlayerActionState>(std::move(playerAction));
  AddState<LevelAnalyzeState>(std::move(levelAnalyze));
  AddState<TransitionState>(std::move(transition));
  AddState<WinState>(std::move(win));
  AddState<LooseState>(std::move(loose));
}

// Works on the general tiles of the whole level, not just the current stage, because a component
// dropped here cannot return at a later stage. One matching tile is enough to keep a component.
void GameStateMachine::FilterGeneralComponents() {
  std::vector<IStateComponent*> used;
  const auto isUsed = [&](IStateComponent* c) {
    return std::find(used.begin(), used.end(), c) != used.end();
  };
  for (int row = 0; row < _levelModel->GHeight(); ++row) {
    for (int column = 0; column < _levelModel->GWidth(); ++column) {
      level::Tile* tile = _levelModel->GetGeneralTile(row, column);
      if (!tile) continue;
      for (auto& [name, state] : _gameStages) {
        for (IStateComponent* component : state->Components()) {
          // Testing isUsed first keeps the list free of duplicates and spares a component further
          // questions after its first match.
          if (!isUsed(component) && component->IsUsingOnTile(*tile)) used.push_back(component);
        }
      }
    }
  }
  for (auto& [name, state] : _gameStages) {
    std::vector<IStateComponent*>& list = state->Components();
    std::vector<IStateComponent*> kept;
    // Keeps the running order: of A, B and C with B unused, A and C remain in that order. Dropping
    // B only removes it from the list, as _components still owns it.
    for (IStateComponent* component : list) {
      if (isUsed(component)) {
        kept.push_back(component);
      } else {
        component->DisableComponent();
        // UnSubscribe on a state reaches only its listed components, so the dropped ones are
        // remembered here for the tear-down.
        _removedComponents.push_back(component);
      }
    }
    list = std::move(kept);
  }
}

void GameStateMachine::FilterComponents(StageChangeEvent*) {
  // A stage change that arrives after the tear-down finds no states left to filter.
  if (_torn) return;
  // Candidates are the components with no matching tile so far. Each match moves one to the used
  // list, so whatever remains after the last tile has no place on this stage and is disabled.
  std::vector<IStateComponent*> candidates;
  for (auto& [name, state] : _gameStages) {
    for (IStateComponent* component : state->Components()) candidates.push_back(component);
  }
  std::vector<IStateComponent*> used;
  for (int row = 0; row < _levelModel->Height(); ++row) {
    for (int column = 0; column < _levelModel->Width(); ++column) {
      level::Tile* tile = _levelModel->GetTile(row, column);
      if (!tile) continue;
      for (auto it = candidates.begin(); it != candidates.end();) {
        if ((*it)->IsUsingOnTile(*tile)) {
          used.push_back(*it);
          // Erasing returns the position of the next candidate, so the iterator advances only in
          // the other branch; advancing here as well would skip one.
          it = candidates.erase(it);
        } else {
          ++it;
        }
      }
    }
  }
  for (IStateComponent* component : used) component->EnableComponent();
  for (IStateComponent* component : candidates) component->DisableComponent();
}

void GameStateMachine::StopIfRequested(core::NeedToCheckGsmShouldStopEvent&) {
  if (!_cts.IsCancelled()) return;
  // Must come before the throw, which leaves the handler at once.
  _eventAggregator.Remove(*this, &GameStateMachine::StopIfRequested);
  throw engine::Cancelled{};
}

void GameStateMachine::UnSubscribe() {
  if (_torn) return;
  // Set before anything else, so that a call coming back in from one of the steps below returns at
  // once instead of tearing down twice.
  _torn = true;
  // This empties each state's list and marks the state dead, so a walk that is suspended in it
  // finds no further component when it resumes.
  for (auto& [name, state] : _gameStages) state->UnSubscribe();
  // The components that the level-wide filter dropped let go of the bus too.
  for (IStateComponent* component : _removedComponents) component->UnSubscribe();
  _removedComponents.clear();
  // Null when the machine is torn down before Start has prepared a board.
  if (_levelModel) {
    for (const auto& mission : _levelModel->GetAllGlobalMissions()) mission->DeInitialize();
  }
  if (IGameUiController* ui = Ui()) ui->Unsubscribe();
  if (_subscribedToStages) _eventAggregator.Remove(*this, &GameStateMachine::OnStageChange);
  _cts.Cancel();
  _eventAggregator.Remove(*this, &GameStateMachine::StopIfRequested);

  // The states and components may be inside a call right now (the tear-down often comes from one
  // of their bus handlers); they and their suspended waits end at the end of the frame.
  _currentGameStage = nullptr;
  engine::Scheduler* scheduler = engine::Scheduler::CurrentOrNull();
  for (auto& state : _states) {
    // Moving leaves an empty pointer behind, so the clear below destroys nothing in that case.
    // Without a scheduler the pointers stay filled, and the clear destroys the objects right
    // there.
    if (scheduler) scheduler->DestroyLater(std::move(state));
  }
  for (auto& component : _components) {
    if (scheduler) scheduler->DestroyLater(std::move(component));
  }
  _states.clear();
  _components.clear();
  // The catalogue holds plain pointers into _states, so it must not outlive them.
  _gameStages.Clear();
}

}  // namespace battle

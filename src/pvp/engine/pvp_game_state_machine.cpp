/*
 * Prepares a PVP match and assembles the states its loop runs through. Start checks that a game is
 * running, points the damage calculator at the player on turn, builds the board from the server's
 * seed and hands over to BuildAndRun; BuildGameStages fills one component list per state and
 * registers the states. Turn timers read MatchTime, which follows either the synchronised clock or
 * the scheduler. The HUD, the game source and the current player are looked up at each use, so a
 * new binding or a change of turn takes effect at once.
 */
#include "pvp/engine/pvp_game_state_machine.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "battle/attacks/advanced_match_attack_component.h"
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
#include "battle/components/stage_components.h"
#include "battle/components/start_components.h"
#include "battle/enemies/caster_turns.h"
#include "battle/enemies/walker_turns.h"
#include "battle/loop/battle_services.h"
#include "battle/moves/click_component.h"
#include "battle/moves/form_build_component.h"
#include "battle/moves/swipe_component.h"
#include "battle/moves/tips_component.h"
#include "battle/refill/conveyor_component.h"
#include "battle/refill/element_move_component.h"
#include "battle/refill/fall_component.h"
#include "battle/refill/portal_component.h"
#include "battle/refill/predict_spawn_component.h"
#include "battle/refill/spawn_component.h"
#include "battle/refill/special_spawn_components.h"
#include "battle/setup/initialize_controller.h"
#include "core/game_mode_utils.h"
#include "engine/app.h"
#include "engine/scheduler.h"
#include "level/elements/damage_calculator.h"
#include "level/pvp/pvp_level_model.h"
#include "player_data/time_utils.h"
#include "pvp/engine/pvp_board_components.h"
#include "pvp/engine/pvp_calc_score_component.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_end_component.h"
#include "pvp/engine/pvp_gauge_components.h"
#include "pvp/engine/pvp_replay_components.h"
#include "pvp/engine/pvp_states.h"
#include "pvp/engine/pvp_turn_and_round_component.h"

namespace pvp {

using namespace battle;

namespace {

/// The match HUD behind the battle's UI contract.
class MatchHudUi final : public IGameUiController {
 public:
  // The battle's contract passes the base level model, while the HUD needs the PVP one. With
  // another kind of level, or with no HUD bound, the call does nothing.
  void Initialize(level::LevelModel& levelModel) override {
    auto* hud = PVPEngineServices::Current().Hud;
    auto* pvpLevel = dynamic_cast<level::PVPLevelModel*>(&levelModel);
    if (hud && pvpLevel) hud->Initialize(*pvpLevel);
  }
  void Unsubscribe() override {
    if (auto* hud = PVPEngineServices::Current().Hud) hud->Unsubscribe();
  }
};

/// The damage of the player whose turn it is: that player's units and items.
class CurrentPlayerDamage final : public level::IPvpDamageRules {
 public:
  explicit CurrentPlayerDamage(level::PVPLevelModel& levelModel) : _levelModel(levelModel) {}

  // The player is asked for anew on each call, so one rules object serves both sides as turns
  // change. While no player is current, the damage is 0.
  int GetCatDamage(level::ColorType color) override {
    const auto& player = _levelModel.CurrentPlayer();
    return player ? player->GetCatDamage(color) : 0;
  }

  float GetBoosterPower(level::BoosterType type) override {
    const auto& player = _levelModel.CurrentPlayer();
    if (!player) return 0;
    // A player without the item makes the lookup throw std::out_of_range. Catching it here gives
    // that booster no power and lets the match go on. ColorBomb reads the special booster, every
    // other type the ordinary one.
    try {
      return type == level::BoosterType::ColorBomb ? player->SpecialBooster().MetaData.Attack
                                                   : player->Booster().MetaData.Attack;
    } catch (const std::out_of_range&) {
      spdlog::error("[PVP] Player {} has no item for booster {}", player->UserId,
                    static_cast<int>(type));
      return 0;
    }
  }

 private:
  level::PVPLevelModel& _levelModel;
};

}  // namespace

// Only an app running on the real clock gets synchronised time. Without an app, or with one on a
// virtual clock, the scheduler's steps count as time, so a match can run faster or slower than
// real time and its turn timers keep pace.
MatchClock MatchClockOfThisApp() {
  const engine::App* app = engine::App::CurrentOrNull();
  return app && !app->HasVirtualClock() ? MatchClock::Synchronised : MatchClock::GameSteps;
}

// The wall time and the scheduler's seconds are taken together, because MatchTime adds the
// progress of the second to the first.
PVPGameStateMachine::PVPGameStateMachine(MatchClock clock)
    : _clock(clock),
      _clockStart(player_data::TimeUtils::CurrentTime()),
      _clockStartSeconds(engine::Scheduler::Current().Seconds()),
      _ui(std::make_unique<MatchHudUi>()) {}

// On game steps the result is the start time plus the scheduler's progress: created at 12:00:00
// with the scheduler at 5 s, the machine reads 12:00:10 once the scheduler reaches 15 s.
engine::DateTime PVPGameStateMachine::MatchTime() const {
  if (_clock == MatchClock::Synchronised) return player_data::TimeUtils::CurrentTime();
  const double elapsed = engine::Scheduler::Current().Seconds() - _clockStartSeconds;
  return _clockStart + engine::TimeSpan::FromSeconds(elapsed);
}

// The timer's clock function captures this machine by plain pointer, so a timer made here must not
// be read after the machine is gone.
player_data::Timer PVPGameStateMachine::MakeTurnTimer(engine::TimeSpan rate,
                                                      engine::DateTime lastEvent,
                                                      int maxExceededNum) const {
  return player_data::Timer(rate, lastEvent, maxExceededNum, [this] { return MatchTime(); });
}

// The calculator knows the rules only by address, so they have to be withdrawn before they are
// freed. The comparison leaves the calculator alone when another match has installed its own rules
// in the meantime.
PVPGameStateMachine::~PVPGameStateMachine() {
  if (_damageRules && level::DamageCalculator::PvpRules() == _damageRules.get()) {
    level::DamageCalculator::InitializeDamageCalculation(false);
  }
}

std::shared_ptr<level::PVPGameModel> PVPGameStateMachine::CurrentGameData() const {
  level::IPVPGameSource* games = PVPEngineServices::Current().Games;
  return games ? games->CurrentGameData() : nullptr;
}

IGameUiController* PVPGameStateMachine::Ui() const { return _ui.get(); }

// Without a timer no turn runs out. With one, either sign is enough: no time left, or at least one
// exceeded period.
bool PVPGameStateMachine::IsTurnTimerEnded() {
  if (!TurnTimer) return false;
  return TurnTimer->TimeLeft() <= player_data::Timer::zeroTime ||
         TurnTimer->TimeExceeded(false) >= 1;
}

engine::Task<> PVPGameStateMachine::Start(level::PVPLevelModel* levelModel) {
  const std::shared_ptr<level::PVPGameModel> game = CurrentGameData();
  // Checked before any global state is touched, so a refused start leaves the PVP mode flag and
  // the damage rules as they were.
  if (!game || !levelModel) throw std::logic_error("A PVP match starts without a running game");
  InitializeController::ResetForBattle();
  // The mode and the damage rules are set before the board is prepared, so that whatever
  // Initialize runs already sees a PVP match.
  core::GameModeUtils::IsPVP = true;
  // The member keeps the rules alive; the calculator receives only a raw pointer to them.
  _damageRules = std::make_shared<CurrentPlayerDamage>(*levelModel);
  level::DamageCalculator::InitializeDamageCalculation(true, _damageRules.get());
  // Both clients roll the same board from the server's seed.
  level::LevelModel& prepared =
      InitializeController::Initialize(*levelModel, levelModel->LevelId, game->Game.RandomSeed);
  // Initialize returns the base type, and the cast recovers the PVP model. BuildGameStages
  // dereferences this pointer unchecked, so it must be set before the states are built.
  _pvpLevelModel = dynamic_cast<level::PVPLevelModel*>(&prepared);
  if (!_pvpLevelModel) throw std::logic_error("The prepared PVP board is no PVP level");
  _levelModel = _pvpLevelModel;

  level::TemporaryDataContainer& data = _pvpLevelModel->TemporaryDataContainer();
  data.TutorialTemporaryData.IsSkipped = false;
  // Without a user model the stored last level id stays as it was.
  if (const IBattleUserModel* user = BattleServices::Current().User) {
    data.UserLastLevelId = user->LastLevelUnlocked();
  }
  co_await BuildAndRun();
}

// Each list holds plain pointers in the order of the Make lines, so moving a line changes the
// component's place in its state. A new component belongs in the list of the state it should act
// in, above the AddState calls.
void PVPGameStateMachine::BuildGameStages(level::LevelModel& model) {
  // The member from Start stands in for the parameter because the PVP components need the derived
  // type.
  level::PVPLevelModel& lm = *_pvpLevelModel;
  (void)model;

  std::vector<IStateComponent*> start;
  Make<ActionPhaseInitializeBackgroundComponent>(start, lm);
  Make<BoxViewHiderComponent>(start, lm);
  Make<ZoneViewPositionUpdateComponent>(start, lm);
  Make<StartGameComponent>(start, lm);
  Make<InitialPVPCameraComponent>(start, lm);
  // Scoring declares no Run and works from kill events, so although it is listed under the start
  // state, it also counts kills made in later states.
  Make<PVPCalcScoreComponent>(start, lm, *this);

  std::vector<IStateComponent*> gameLogic;
  // This is the state PVPGameEndComponent returns to when the board was won or stuck before the
  // server's finish message.
  Make<PVPTurnAndRoundComponent>(gameLogic, *this, lm);

  std::vector<IStateComponent*> fall;
  Make<FallComponent>(fall, lm);
  Make<PortalComponent>(fall, lm);
  Make<SpawnComponent>(fall, lm);
  Make<PredictSpawnComponent>(fall, lm);
  Make<ElementMoveComponent>(fall, this, lm);

  std::vector<IStateComponent*> match;
  Make<FormBuildComponent>(match, lm);
  Make<PVPColorBombGaugeComponent>(match, lm, *this);
  Make<PVPBoosterGaugeComponent>(match, lm, *this);
  Make<PVPCaptainVFXComponent>(match, lm, *this);
  Make<LeaderGangBoosterComponent>(match, lm);
  Make<RollingReinforcementsBoosterComponent>(match, lm);
  Make<SurpriseSkirmishBoosterComponent>(match, lm);
  Make<BarrelBarrageBoosterComponent>(match, lm);
  Make<ArrowsRainBoosterComponent>(match, lm);
  Make<ChainLightningBoosterComponent>(match, lm);
  Make<ColorBombSelectComponent>(match, lm);
  Make<AdvancedMatchAttackComponent>(match, lm);
  Make<MatchAttackComponent>(match, lm);
  Make<MatchingComboComponent>(match, lm);
  Make<CalcExperienceComponent>(match, lm);
  Make<BigEnemyDeadComponent>(match, lm);
  Make<ClearFieldComponent>(match, lm, true);
  Make<RamSpawnComponent>(match, lm);
  Make<PowerTileSpawnComponent>(match, lm);

  std::vector<IStateComponent*> botAction;
  Make<RamAttackComponent>(botAction, lm, lm.LooseProvider(), Awaiter());
  Make<VineRiseComponent>(botAction, lm);
  Make<ShiederTurnComponent>(botAction, lm);
  Make<PatrolTurnComponent>(botAction, lm);
  Make<BodySnatcherTurn>(botAction, lm);
  Make<BabyDragonAttackComponent>(botAction, lm);
  Make<PoisonTurnComponent>(botAction, lm);
  MakeBoss<BossHugeGuardianComponent>(botAction, lm);
  MakeBoss<BossHugePatrolComponent>(botAction, lm);
  MakeBoss<BossHugeShielderComponent>(botAction, lm);
  MakeBoss<BossVultureComponent>(botAction, lm);
  MakeBoss<BossHugeChameleonComponent>(botAction, lm);
  MakeBoss<BossSiegeMasterComponent>(botAction, lm);
  MakeBoss<BossReanimatorComponent>(botAction, lm);
  MakeBoss<BossMoleComponent>(botAction, lm);
  MakeBoss<BossCatadragonNestComponent>(botAction, lm);
  MakeBoss<BossCatadragonComponent>(botAction, lm);
  Make<HealerTurnComponent>(botAction, lm);
  MakeBoss<BossYinComponent>(botAction, lm);
  MakeBoss<BossYangComponent>(botAction, lm);
  MakeBoss<BossWhitewalkerComponent>(botAction, lm);
  MakeBoss<BossSiegeMachineComponent>(botAction, lm);
  MakeBoss<BossDragonTamerComponent>(botAction, lm);

  std::vector<IStateComponent*> playerAction;
  Make<BlockFieldComponent>(playerAction, lm);
  Make<PVPShuffleComponent>(playerAction, lm, lm.LooseProvider());
  Make<PVPActionsQueueHandlerComponent>(playerAction, *this);
  Make<TipsComponent>(playerAction, lm);
  Make<PVPAutoPlayComponent>(playerAction, *this, lm);
  Make<LevelReadyComponent>(playerAction);
  Make<SwipeComponent>(playerAction, lm, *this);
  Make<ClickComponent>(playerAction, lm);
  Make<BoosterClickComponent>(playerAction, this, lm);

  std::vector<IStateComponent*> levelAnalyze;
  Make<LevelAnalyzePVPComponent>(levelAnalyze, lm);
  Make<ConveyorComponent>(levelAnalyze, lm);
  // A second shuffle component, besides the one in the player action list; a change to its
  // arguments has to be made in both places.
  Make<PVPShuffleComponent>(levelAnalyze, lm, lm.LooseProvider());

  std::vector<IStateComponent*> transition;
  Make<CameraTransitionPVPComponent>(transition, lm);
  Make<ClearPassedTargetsComponent>(transition, lm);

  std::vector<IStateComponent*> win;
  // Win and Loose get separate instances of one component. Each subscribes for itself and stores
  // its own copy of the finish message, so either state can end the match, while IsNoActions is
  // shared between them.
  Make<PVPGameEndComponent>(win, lm, this);
  std::vector<IStateComponent*> loose;
  Make<PVPGameEndComponent>(loose, lm, this);

  // The lists are moved into their states here, so none may be filled or read afterwards. The turn
  // logic and player action states also take the machine itself.
  AddState<StartState>(std::move(start));
  AddState<PVPGameLogicState>(std::move(gameLogic), *this);
  AddState<FallState>(std::move(fall));
  AddState<MatchState>(std::move(match));
  AddState<BotActionState>(std::move(botAction));
  AddState<PVPPlayerActionState>(std::move(playerAction), *this);
  AddState<LevelAnalyzeState>(std::move(levelAnalyze));
  AddState<TransitionState>(std::move(transition));
  AddState<WinState>(std::move(win));
  AddState<LooseState>(std::move(loose));
}

}  // namespace pvp

/*
 * Makes moves on the board that no touch on this device made. The queue handler stores the rival's
 * swipe and booster events as they arrive, and each Run takes the one whose number is next in the
 * turn and sends it on as an ordinary gesture or click. The autoplay component is switched on and
 * off by turn and pause events, and while on its Run thinks, then fires a full gauge's item or
 * plays the board's hint. Both depend on the state machine: the handler on the game's action
 * count, the autoplay on the turn timer. Both subscribe in their constructors, so UnSubscribe has
 * to be called before they go.
 */
#include "pvp/engine/pvp_replay_components.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "battle/moves/swipe_component.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "engine/looks_random.h"
#include "level/boosters/booster_item.h"
#include "level/pvp/pvp_level_model.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/engine/pvp_game_state_machine.h"

namespace pvp {

using battle::GameState;
using level::GridCell;
using level::Tile;

namespace {

// With less than this left in the turn, MakeAutoPlayMove does not begin a move.
constexpr int kMinimumTurnMilliseconds = 2000;

void PvpReplayComponentsClientLog(const std::string& context, const std::string& text) {
  if (battle::IBattleTelemetry* telemetry = battle::BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(context, text);
  }
}

// Accepts (1,0) or (0,-1), whose sums are 1. Refuses (0,0) with sum 0, the diagonal (1,1) with sum
// 2 and a jump such as (2,0).
bool IsSingleStep(GridCell direction) { return std::abs(direction.X) + std::abs(direction.Y) == 1; }

// Missing settings count as a match without a bot.
bool IsBotGame() {
  const PVPGameSettingsController* settings = PVPEngineServices::Current().Settings;
  return settings && settings->Settings() && settings->Settings()->IsBotGame;
}

}  // namespace

PVPActionsQueueHandlerComponent::PVPActionsQueueHandlerComponent(PVPGameStateMachine& machine)
    : _stateMachine(machine) {
  // The list is static and outlives a match. A move left from the last one could carry the very
  // number this match waits for next and would be replayed here.
  Actions.clear();
  _eventAggregator.Add(*this, &PVPActionsQueueHandlerComponent::OnSwipe);
  _eventAggregator.Add(*this, &PVPActionsQueueHandlerComponent::OnBooster);
  _eventAggregator.Add(*this, &PVPActionsQueueHandlerComponent::ClearQueue);
}

void PVPActionsQueueHandlerComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  _eventAggregator.Remove(*this, &PVPActionsQueueHandlerComponent::OnSwipe);
  _eventAggregator.Remove(*this, &PVPActionsQueueHandlerComponent::OnBooster);
  _eventAggregator.Remove(*this, &PVPActionsQueueHandlerComponent::ClearQueue);
}

void PVPActionsQueueHandlerComponent::OnSwipe(level::ValidSwipeStartEvent& event) {
  // Local moves are already played on this board, so queueing them would play them twice. The
  // event is copied because the queue keeps it beyond this call.
  if (!event.IsLocalEvent) Actions.push_back(std::make_shared<level::ValidSwipeStartEvent>(event));
}

void PVPActionsQueueHandlerComponent::OnBooster(level::PVPBoosterStartedUsingEvent& event) {
  if (!event.IsLocalEvent) {
    Actions.push_back(std::make_shared<level::PVPBoosterStartedUsingEvent>(event));
  }
}

// Moves are matched by their number within a turn, so a leftover number 3 would pass for the third
// move of the new turn.
void PVPActionsQueueHandlerComponent::ClearQueue(PVPTurnSwitchedEvent&) { Actions.clear(); }

// Judges the move against the board and the current player at the moment of replay, not of
// arrival, since the tiles and the turn may have changed while it was queued.
bool PVPActionsQueueHandlerComponent::IsPlayable(const core::EventData& action) const {
  level::PVPLevelModel* levelModel = _stateMachine.LevelModel();
  if (!levelModel) return false;
  if (const auto* swipe = dynamic_cast<const level::ValidSwipeStartEvent*>(&action)) {
    return levelModel->TryGetGeneralTile(swipe->MapIndex) != nullptr &&
           IsSingleStep(swipe->Direction);
  }
  const auto* booster = dynamic_cast<const level::PVPBoosterStartedUsingEvent*>(&action);
  // An event of any other type ends here too, because the cast gives null.
  if (!booster || !booster->BoosterItem) return false;
  // Only the two gauges' items can be fired in a match.
  const level::BoosterType type = booster->BoosterItem->Type();
  if (type != level::BoosterType::ColorBomb &&
      type != levelModel->GetCurrentPlayerModel().EquippedBooster) {
    return false;
  }
  // An item sent with no target cells passes, as all_of is true for an empty list.
  return std::all_of(booster->TilePositions.begin(), booster->TilePositions.end(),
                     [&](GridCell cell) { return levelModel->TryGetGeneralTile(cell) != nullptr; });
}

engine::Task<> PVPActionsQueueHandlerComponent::Run() {
  if (Actions.empty()) co_return;
  const std::shared_ptr<level::PVPGameModel> game = _stateMachine.CurrentGameData();
  if (!game) co_return;
  // Picks by number, not by arrival. With a count of 2 and the queue holding 4 then 3, this pass
  // plays 3 and a later one 4. If 3 has not arrived, 4 stays queued until it does or the turn
  // switches.
  const int32_t next = game->CurrentTurnActionCount + 1;
  const auto found = std::find_if(Actions.begin(), Actions.end(), [&](const auto& action) {
    return action && action->SequentialId == next;
  });
  if (found == Actions.end()) co_return;
  const std::shared_ptr<core::EventData> action = std::move(*found);
  // The count moves on before the move is checked. Otherwise a move that cannot be played would
  // hold up the ones after it. A second copy of the same number never matches again in this turn
  // and waits for ClearQueue.
  game->CurrentTurnActionCount = next;
  Actions.erase(found);

  if (!IsPlayable(*action)) {
    spdlog::error("[PVP] The rival's move {} ({}) cannot be played here; it is skipped", next,
                  action->EventDataType());
    co_return;
  }
  if (const auto* swipe = dynamic_cast<const level::ValidSwipeStartEvent*>(action.get())) {
    level::SwipeGesturedEvent gesture;
    gesture.MapIndex = swipe->MapIndex;
    gesture.Direction = swipe->Direction;
    // OnSwipe queues only moves whose flag is false, so the gesture is passed on as a rival's move
    // and not as one made here.
    gesture.IsLocalEvent = swipe->IsLocalEvent;
    _eventAggregator.SendEvent(gesture);
  } else if (const auto* booster =
                 dynamic_cast<const level::PVPBoosterStartedUsingEvent*>(action.get())) {
    level::BoosterClickEvent click;
    click.TilePositions = booster->TilePositions;
    click.BoosterItem = booster->BoosterItem;
    click.IsLocalEvent = booster->IsLocalEvent;
    _eventAggregator.SendEvent(click);
  }
}

// Whether the rival is a bot is read once, here, so the match settings must be in place before
// this component is made.
PVPAutoPlayComponent::PVPAutoPlayComponent(PVPGameStateMachine& stateMachine,
                                           level::PVPLevelModel& levelModel)
    : _stateMachine(stateMachine), _levelModel(levelModel), _isOpponentABot(IsBotGame()) {
  _eventAggregator.Add(*this, &PVPAutoPlayComponent::OnPVPTurnSwitched);
  _followsTurns = true;
  _eventAggregator.Add(*this, &PVPAutoPlayComponent::OnTimerPausedEventTriggered);
}

void PVPAutoPlayComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  // _followsTurns records whether the turn handler is subscribed at the moment, since a pause may
  // already have removed it.
  if (_followsTurns) _eventAggregator.Remove(*this, &PVPAutoPlayComponent::OnPVPTurnSwitched);
  _followsTurns = false;
  _eventAggregator.Remove(*this, &PVPAutoPlayComponent::OnTimerPausedEventTriggered);
}

void PVPAutoPlayComponent::OnPVPTurnSwitched(PVPTurnSwitchedEvent& event) {
  const bool rivalsTurn = event.Player && !event.Player->IsLocalPlayer;
  const bool ownTurn = event.Player && event.Player->IsLocalPlayer;
  // An event without a player makes both flags false and so stops the autoplay.
  if ((rivalsTurn && _isOpponentABot) || (ownTurn && PlaysOwnTurns)) {
    StartAutoPlaying();
  } else {
    StopAutoPlaying();
  }
}

void PVPAutoPlayComponent::OnTimerPausedEventTriggered(PVPTimerPausedEvent& event) {
  if (!_isOpponentABot) return;
  if (event.IsAutoplayPaused) {
    // While paused, turn switches go unheard, so a new turn cannot start the play again behind the
    // pause.
    if (_followsTurns) _eventAggregator.Remove(*this, &PVPAutoPlayComponent::OnPVPTurnSwitched);
    _followsTurns = false;
    StopAutoPlaying();
  } else {
    // Freed again by a lesson: one subscription however often it frees it.
    if (!_followsTurns) _eventAggregator.Add(*this, &PVPAutoPlayComponent::OnPVPTurnSwitched);
    _followsTurns = true;
    // The switch that opened the turn may have passed unheard during the pause, so play starts at
    // once and does not wait for the next one.
    StartAutoPlaying();
  }
}

void PVPAutoPlayComponent::StartAutoPlaying() {
  // Consecutive starts send one block only, and StopAutoPlaying mirrors this, so the block and
  // unblock events alternate.
  if (_isAutoPlaying) return;
  PvpReplayComponentsClientLog("", "[PVPAutoPlayComponent.StartAutoPlaying]");
  _isAutoPlaying = true;
  battle::InputBlockerEvent blocker;
  blocker.IsBlocked = true;
  _eventAggregator.SendEvent(blocker);
}

void PVPAutoPlayComponent::StopAutoPlaying() {
  if (!_isAutoPlaying) return;
  PvpReplayComponentsClientLog("", "[PVPAutoPlayComponent.StopAutoPlaying]");
  _isAutoPlaying = false;
  battle::InputBlockerEvent blocker;
  blocker.IsBlocked = false;
  _eventAggregator.SendEvent(blocker);
}

engine::Task<> PVPAutoPlayComponent::Run() {
  if (_isAutoPlaying && (_isOpponentABot || PlaysOwnTurns)) co_await MakeAutoPlayMove();
}

// A draw of 2 with 10 seconds left gives min(2000, 9000) * 0.8 = 1600 ms. With 2 seconds left it
// gives min(2000, 1000) * 0.8 = 800 ms, and with 1 second left 0. With 0 seconds the result is
// -800, so callers must expect a negative number.
int PVPAutoPlayComponent::WaitMilliseconds(int seconds, int timeLeftSeconds) {
  const double wanted = std::min(seconds * 1000.0, timeLeftSeconds * 1000.0 - 1000.0);
  return static_cast<int>(std::trunc(0.8 * wanted));
}

engine::Task<> PVPAutoPlayComponent::WaitTime(int minSeconds, int maxSeconds) {
  // Cosmetic timing: the looks' generator, never the board's.
  const int drawn = engine::LooksRandom::Shared().Int(minSeconds, maxSeconds);
  // Without a timer the time left counts as 0, which leads to no wait at all. The fraction is cut
  // off below, so 1.9 seconds count as 1.
  const double left =
      _stateMachine.TurnTimer ? _stateMachine.TurnTimer->TimeLeft().TotalSeconds() : 0;
  const int delay = WaitMilliseconds(drawn, static_cast<int>(std::max(0.0, left)));
  if (delay >= 1) co_await engine::Delay(delay / 1000.0);
}

void PVPAutoPlayComponent::FireItem(std::shared_ptr<level::BoosterItem> item) {
  // The rival's item: confirming it takes nothing from this player's stock.
  item->IsFreeBooster = true;
  battle::SelectingTargetEvent selecting;
  selecting.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  selecting.BoosterItem = item;
  _eventAggregator.SendEvent(selecting);
  if (battle::IBoostersController* boosters = battle::BattleServices::Current().Boosters) {
    boosters->ConfirmBoosterUse(item);
  }
  // Sends the battle on to the Match state. The gauge is not emptied here:
  // PVPAbstractGaugeComponent does that after it hears a BoosterUsedEvent for the item.
  SetResult(GameState::Match);
}

// Never confirms the item, so the same object can be handed to FireItem afterwards. Each of the
// two waits lasts 800 ms with at least two whole seconds of turn left, and is skipped below that.
engine::Task<> PVPAutoPlayComponent::StartAndCancel(std::shared_ptr<level::BoosterItem> item) {
  PvpReplayComponentsClientLog("", "[PVPAutoPlayComponent.StartAndCancel]");
  spdlog::info("[PVP] The colour bomb is started and given up once before it is fired");
  battle::SelectingTargetEvent selecting;
  selecting.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  selecting.BoosterItem = item;
  _eventAggregator.SendEvent(selecting);
  co_await WaitTime(1, 1);
  battle::SelectingTargetEvent cancel;
  cancel.ActionType = battle::SelectingTargetEvent::SelectingActionType::Cancel;
  cancel.BoosterItem = item;
  _eventAggregator.SendEvent(cancel);
  co_await WaitTime(1, 1);
}

engine::Task<> PVPAutoPlayComponent::MakeAutoPlayMove() {
  // No hint means no move at all, not even a full gauge's item. Returning without a result leaves
  // the state as it is, and a later pass can try again.
  if (!_levelModel.TemporaryDataContainer().Tip.ElementMapIndex) co_return;
  if (!_stateMachine.TurnTimer ||
      _stateMachine.TurnTimer->TimeLeft().TotalMilliseconds() < kMinimumTurnMilliseconds) {
    co_return;
  }
  // The waits shrink with the turn. Begun with exactly 2 seconds left, this one takes 800 ms, and
  // the next sees 1.2 seconds, counts 1 and is skipped. With time to spare, a draw of 2 here and
  // the next wait make 1600 + 800 ms.
  co_await WaitTime(1, 2);
  level::PVPPlayerModel& player = _levelModel.GetCurrentPlayerModel();
  // A gauge of maximum 0 (an item without its fill points) reads full from the start; firing
  // it would take every turn of the bot.
  if (player.ColorBombGaugeModel && player.ColorBombGaugeModel->IsFull() &&
      player.ColorBombGaugeModel->MaxPts() > 0) {
    co_await WaitTime(1, 1);
    auto bomb = level::BoosterFactory::Create(level::BoosterType::ColorBomb);
    if (PlaysOwnTurns && !_hasCancelledColorBomb && player.PlayerData &&
        player.PlayerData->IsLocalPlayer) {
      // Set before the first suspension, so the bomb is given up at most once by this component.
      _hasCancelledColorBomb = true;
      co_await StartAndCancel(bomb);
      // The turn may have run out while the bomb was held.
      if (!_isAutoPlaying) co_return;
    }
    FireItem(bomb);
    co_return;
  }
  // Reached only when the colour bomb is not ready, so with both gauges full the bomb goes first
  // and this item has to wait for a later move.
  if (player.BoosterGaugeModel && player.BoosterGaugeModel->IsFull() &&
      player.BoosterGaugeModel->MaxPts() > 0) {
    co_await WaitTime(1, 1);
    FireItem(level::BoosterFactory::Create(player.EquippedBooster));
    co_return;
  }
  co_await WaitTime(1, 1);
  // The hint is read again: the board may have changed while the bot thought.
  const level::TipElement tip = _levelModel.TemporaryDataContainer().Tip;
  if (!tip.ElementMapIndex) co_return;
  const GridCell landingAt = *tip.ElementMapIndex;
  // The hint names the cell the unit lands on and the way it travels, so the start lies one step
  // back: landing at (3,4) with direction (1,0) starts from (2,4).
  const GridCell movingAt{landingAt.X - tip.Direction.X, landingAt.Y - tip.Direction.Y};
  if (player.PlayerData && player.PlayerData->IsLocalPlayer) {
    // This player's own turn: the move is the swipe a touch would make, of the moving unit onto
    // the landing tile, and the swipe component plays it later in this pass, just as it plays
    // the relayed move on the rival's board. So both boards swap the same two cells after the
    // same checks, mark the same units as swiped (a figure's centre, where a combo strikes
    // from), and take back alike a swap that lines nothing up.
    _levelModel.TemporaryDataContainer().Tip = level::TipElement{};
    level::SwipeGesturedEvent swipe;
    swipe.MapIndex = movingAt;
    swipe.Direction = tip.Direction;
    // No result is set on this path, unlike the bot's below, because the swap has not happened yet
    // and may still be taken back.
    _eventAggregator.SendEvent(swipe);
    co_return;
  }
  Tile* landing = _levelModel.TryGetTile(_levelModel.IndexInStageMatrix(landingAt));
  Tile* moving = _levelModel.TryGetTile(_levelModel.IndexInStageMatrix(movingAt));
  if (!landing || !moving) {
    // The hint points off the stage. It is cleared so that the next pass does not think over the
    // same unusable move again.
    _levelModel.TemporaryDataContainer().Tip = level::TipElement{};
    co_return;
  }
  // Both views must start before the items are swapped. MoveTile reads CurrentItem, so after the
  // swap it would send each unit back to the cell it came from.
  MoveTile(*landing, *moving);
  MoveTile(*moving, *landing);
  co_await core::Pause::Delay(*this, 200);

  // Up to here only the views have moved. The board itself changes now, before Match is set as the
  // result, so the matching works on the swapped tiles.
  std::swap(landing->CurrentItem, moving->CurrentItem);
  SetResult(GameState::Match);
  // Relayed as the swipe of the moving unit onto the landing tile, the swap just made, so that
  // the rival's board replays the same pair.
  level::ValidSwipeStartEvent relay;
  relay.MapIndex = movingAt;
  relay.Direction = tip.Direction;
  _eventAggregator.SendEvent(relay);
  battle::PlayerSwipedEvent swiped;
  // After the swap the landing tile holds the unit that was moved, so this is the swiped unit's
  // colour and not that of the one it displaced.
  if (landing->CurrentItem) swiped.CatColor = landing->CurrentItem->ColorType();
  swiped.CatsMatched = tip.MatchCount;
  _eventAggregator.SendEvent(swiped);
  _levelModel.TemporaryDataContainer().Tip = level::TipElement{};
}

// Moves the picture only and leaves the tile's data alone. A tile without an item, or an item
// whose view cannot move, is passed over, and the swap on the board goes ahead without that
// animation.
void PVPAutoPlayComponent::MoveTile(const Tile& tile, const Tile& towards) {
  if (!tile.CurrentItem) return;
  auto* view = dynamic_cast<battle_view::IMoveable*>(
      _levelModel.GetView<battle_view::ISwapable>(tile.CurrentItem->ElementID()));
  if (!view) return;
  const GridCell to = towards.IndexInMatrix;
  view->StartMoveTo({static_cast<float>(to.X), static_cast<float>(to.Y), 0.0f},
                    battle::SwipeComponent::IterationTime, nullptr);
}

}  // namespace pvp

/*
 * Turns a swipe gesture into a swap of two tiles, kept when it makes a line and taken back when it
 * does not. SwipeGestured only stores the gesture and raises _isSwiping; the next Run checks it,
 * CheckSwap swaps the items in the model, and DoSwap looks for lines on the changed board,
 * animates, and ends in Match or a swap back. _isSwiping stays up through the waits unless the
 * turn switches, so further gestures are dropped meanwhile. Remote swipes take the same path but
 * show nothing unless they make a line.
 */
#include "battle/moves/swipe_component.h"

#include <cmath>
#include <set>
#include <utility>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_services.h"
#include "battle/loop/game_states.h"
#include "battle/moves/move_events.h"
#include "battle/rules/match_utils.h"
#include "battle_view/attack_effects.h"
#include "battle_view/base_view.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/view_interfaces.h"
#include "core/audio/audio_manager.h"
#include "core/game_mode_utils.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/standard_element.h"
#include "level/pvp/pvp_game_data.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {

constexpr int kSwipeComponentSwapWaitMilliseconds = 200;
constexpr const char* kLogContext = "SwipeComponent.SwipeGestured";

void ClientLog(const std::string& text) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(kLogContext, text);
  }
}

std::string Describe(const level::SwipeGesturedEvent& event) {
  return fmt::format("{{\"MapIndex\":[{},{}],\"Direction\":[{},{}],\"IsLocalEvent\":{}}}",
                     event.MapIndex.X, event.MapIndex.Y, event.Direction.X, event.Direction.Y,
                     event.IsLocalEvent);
}

void SetSwiped(const Tile& tile, bool value) {
  if (tile.CurrentItem) tile.CurrentItem->SetIsSwiped(value);
}

level::ColorType UnitColor(const Tile& tile) {
  const auto* unit = dynamic_cast<const level::StandardElement*>(tile.CurrentItem.get());
  return unit == nullptr ? level::ColorType::None : unit->ColorType();
}

glm::vec2 SwipeComponentPositionOf(const Tile& tile) {
  return {static_cast<float>(tile.IndexInMatrix.X), static_cast<float>(tile.IndexInMatrix.Y)};
}

}  // namespace

// In PVP the local player starts without the turn and waits for a PVPTurnSwitchedEvent; otherwise
// the turn is theirs from the start.
SwipeComponent::SwipeComponent(level::IStageMap& stageMap, IGameStateMachine& stateMachine)
    : _stageMap(stageMap),
      _stateMachine(stateMachine),
      _isPlayerTurn(!level::DamageCalculator::IsPVP()) {
  // Keyed by the exact class: the relayed ValidSwipeStartEvent never comes back in here.
  _eventAggregator.Add(*this, &SwipeComponent::SwipeGestured);
  _eventAggregator.Add(*this, &SwipeComponent::SelectingTargetChanged);
  _eventAggregator.Add(*this, &SwipeComponent::OnTurnSwitched);
  _eventAggregator.Add(*this, &SwipeComponent::OnStateChanged);
}

void SwipeComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &SwipeComponent::SwipeGestured);
  _eventAggregator.Remove(*this, &SwipeComponent::SelectingTargetChanged);
  _eventAggregator.Remove(*this, &SwipeComponent::OnTurnSwitched);
  _eventAggregator.Remove(*this, &SwipeComponent::OnStateChanged);
}

void SwipeComponent::SwipeGestured(level::SwipeGesturedEvent& event) {
  if (!IsComponentAlive() && !TakesGestureBetweenRuns()) return;
  // Only local gestures depend on whose turn it is; a remote swipe passes this check.
  if (event.IsLocalEvent && !_isPlayerTurn) return;
  // One gesture at a time: later ones are dropped, not queued.
  if (_isSwiping || _isSelectingBooster) return;
  ClientLog(Describe(event));
  _lastSwipeGesture = event;
  _isSwiping = true;
  core::AudioManager::PlayAudio(level::AudioConstants::Swipe, core::AudioPlayMode::Overlay);
}

bool SwipeComponent::TakesGestureBetweenRuns() const {
  const IGameState* current = _stateMachine.CurrentGameStage();
  if (current == nullptr) return false;
  // A match hands the turn machine and the player's state one pass each in turn, so its gestures
  // come between the swipe's runs: it carries them out on its next one.
  if (current->StateName() == GameState::PVPGameLogic) return true;
  if (!core::GameModeUtils::IsPVP || current->StateName() != GameState::PlayerAction) return false;
  // The player's state is chosen but not yet started (the battle steps to it on the next tick),
  // or its other components start or end around the swipe's run: a pass like the turn machine's,
  // unless this pass began a move or a booster, whose play must not take a gesture made meanwhile.
  if (_announcedState != GameState::PlayerAction) return true;
  // A result that still names the player's state or the turn machine means this pass has begun no
  // move; with Match, for one, the gesture is refused.
  const GameState result = current->StateResult();
  return result == GameState::PlayerAction || result == GameState::PVPGameLogic;
}

void SwipeComponent::OnStateChanged(GameStateChangedEvent& event) { _announcedState = event.State; }

void SwipeComponent::SelectingTargetChanged(SelectingTargetEvent& event) {
  ClientLog(fmt::format("{{\"ActionType\":{}}}", static_cast<int>(event.ActionType)));
  // Confirm and Cancel both let swipes in again.
  _isSelectingBooster = event.ActionType == SelectingTargetEvent::SelectingActionType::Select;
}

void SwipeComponent::OnTurnSwitched(level::PVPTurnSwitchedEvent& event) {
  // A gesture stored but not yet run belongs to the old turn and is dropped. An event without a
  // player counts as not the local player's turn.
  _lastSwipeGesture.reset();
  _isPlayerTurn = event.Player && event.Player->IsLocalPlayer;
  _isSwiping = false;
}

engine::Task<> SwipeComponent::Run() {
  if (!_isSwiping || !_lastSwipeGesture) {
    _isSwiping = false;
    co_return;
  }
  if (core::GameModeUtils::IsPVP && !HasMoveLeftInOwnTurn()) {
    _isSwiping = false;
    co_return;
  }
  const level::SwipeGesturedEvent gesture = *_lastSwipeGesture;
  _swipedFrom = _stageMap.TryGetTile(_stageMap.IndexInStageMatrix(gesture.MapIndex));
  if (_swipedFrom == nullptr || !CheckSwap(gesture.Direction, gesture.IsLocalEvent)) {
    _isSwiping = false;
    co_return;
  }
  co_await DoSwap(gesture.Direction);
  _isSwiping = false;
}

// Says no in one case only: the local player's own turn with zero moves left. Without game data,
// or in the opponent's turn, the swipe goes on.
bool SwipeComponent::HasMoveLeftInOwnTurn() const {
  const std::shared_ptr<level::PVPGameModel> game = _stateMachine.CurrentGameData();
  if (!game || !game->LocalPlayer) return true;
  const bool ownTurn = game->GameState.CurrentTurn.ActivePlayerId == game->LocalPlayer->UserId;
  return !ownTurn || game->RemainingMoves != 0;
}

// Reads _swipedFrom, which Run has set and checked for null. An empty target is allowed, so a unit
// can move into a free tile; an empty start tile is not, as moving is null then.
bool SwipeComponent::CanSwipe(const level::MapElement* moving, GridCell direction,
                              const Tile* target, bool isLocal) const {
  if (level::TileResolverUtil::HasBarricadeInDirection(*_swipedFrom, direction,
                                                       _stageMap.Barricades())) {
    return false;
  }
  if (isLocal && !_isPlayerTurn) return false;
  if (target == nullptr || level::TileResolverUtil::HasBlock(*_swipedFrom)) return false;
  if (target->GetTileType() != level::TileType::Tile ||
      level::TileResolverUtil::HasBlock(*target)) {
    return false;
  }
  if (moving == nullptr || !moving->IsSwipeable()) return false;
  return target->Empty() || target->CurrentItem->IsSwipeable();
}

bool SwipeComponent::CheckSwap(GridCell direction, bool isLocal) {
  const GridCell from = _stageMap.IndexInStageMatrix(*_swipedFrom);
  Tile* target = _stageMap.TryGetTile(level::Offset(from, direction));
  if (CanSwipe(_swipedFrom->CurrentItem.get(), direction, target, isLocal)) {
    _swipedTo = target;
    // The model is swapped before any line is looked for, so that DoSwap searches the board as the
    // move leaves it; DoSwap has to swap back when no line comes out.
    std::swap(_swipedFrom->CurrentItem, _swipedTo->CurrentItem);
    return true;
  }
  if (target == nullptr || target->Empty()) return false;
  // Any refused swipe onto a Scout reaches its view, whatever the reason for the refusal; for
  // other elements nothing is shown.
  if (target->CurrentItem->ElementType() == level::ElementType::Scout) {
    if (auto* scout =
            _stageMap.GetView<battle_view::IScoutView>(target->CurrentItem->ElementID())) {
      scout->SwipeReject();
    }
  }
  return false;
}

engine::Task<> SwipeComponent::DoSwap(GridCell direction) {
  Tile& first = *_swipedFrom;
  Tile& second = *_swipedTo;
  // Copied before the waits below, since OnTurnSwitched can reset _lastSwipeGesture during them.
  const level::SwipeGesturedEvent gesture = *_lastSwipeGesture;
  const bool isLocal = gesture.IsLocalEvent;

  // A set, because one tile may lie in two runs: a horizontal and a vertical run of three through
  // the same tile count 5, not 6. Both ends are searched, as either item may complete a line.
  std::set<const Tile*> lined;
  for (const auto& run : {MatchUtils::GetMatchesHorizontally(first, _stageMap),
                          MatchUtils::GetMatchesVertically(first, _stageMap),
                          MatchUtils::GetMatchesHorizontally(second, _stageMap),
                          MatchUtils::GetMatchesVertically(second, _stageMap)}) {
    lined.insert(run.begin(), run.end());
  }
  const int matched = static_cast<int>(lined.size());

  if (isLocal && matched > 0) {
    level::ValidSwipeStartEvent relay;
    relay.MapIndex = gesture.MapIndex;
    relay.Direction = direction;
    _eventAggregator.SendEvent(relay);
  }
  if (isLocal || matched > 0) {
    // The items have already changed places, so each view goes to the tile that now holds its
    // item: after a swipe from (2,3) to (3,3), the view of the item that came from (3,3) travels
    // to (2,3).
    MoveTile(first, SwipeComponentPositionOf(first));
    MoveTile(second, SwipeComponentPositionOf(second));
    // FormBuildComponent makes a tile with this flag the centre of its figure, so after a valid
    // swipe the flags stay set.
    SetSwiped(first, true);
    SetSwiped(second, true);
    const glm::vec2 middle =
        (SwipeComponentPositionOf(first) + SwipeComponentPositionOf(second)) * 0.5f;
    if (battle_view::BaseView* effect = battle_view::AttacksUtils::CreateEffect(
            level::GameFieldConstants::VFX_Swipe, {middle.x, middle.y, 0.0f})) {
      // Turned a quarter for a vertical swipe: up is a quarter anticlockwise, and the engine
      // turns clockwise.
      effect->SetRotation(-90.0f * static_cast<float>(direction.Y));
    }
    spdlog::debug("Swipe Start");
    co_await core::Pause::Delay(*this, kSwipeComponentSwapWaitMilliseconds);
  }
  if (matched > 0) {
    spdlog::debug("Swipe done");
    SetResult(GameState::Match);
    PlayerSwipedEvent swiped;
    swiped.CatsMatched = matched;
    swiped.CatColor = UnitColor(first);
    if (swiped.CatColor == level::ColorType::None) swiped.CatColor = UnitColor(second);
    _eventAggregator.SendEvent(swiped);
    co_return;
  }

  if (isLocal) {
    spdlog::debug("Local Swipe Failed");
    // This runs before the swap back, so the positions are crossed: the item in first came from
    // second, and its view returns there. A remote swipe without a line has moved no view, so only
    // the model is restored.
    MoveTile(first, SwipeComponentPositionOf(second));
    MoveTile(second, SwipeComponentPositionOf(first));
  } else {
    spdlog::error("Remote Swipe Failed");
  }
  std::swap(first.CurrentItem, second.CurrentItem);
  if (isLocal) {
    SetSwiped(first, false);
    SetSwiped(second, false);
    // No result is set and no PlayerSwipedEvent goes out, so a failed swipe costs no move. The
    // wait keeps _isSwiping up while the views are on their way back.
    co_await core::Pause::Delay(*this, kSwipeComponentSwapWaitMilliseconds);
  }
}

void SwipeComponent::MoveTile(const Tile& tile, glm::vec2 position) {
  if (!tile.CurrentItem) return;
  auto* view = dynamic_cast<battle_view::IMoveable*>(
      _stageMap.GetView<battle_view::ISwapable>(tile.CurrentItem->ElementID()));
  // An element whose view is absent or cannot move is passed over, while its item still swaps in
  // the model.
  if (view == nullptr) return;
  view->StartMoveTo({position.x, position.y, 0.0f}, IterationTime, nullptr);
}

// A drag no longer than SWIPE_DISTANCE gives (0,0). Beyond that the longer axis wins and a tie
// goes to the vertical: if long enough, (-3,2) gives (-1,0) and (2,2) gives (0,1).
GridCell SwipeUtils::GetSwipedDirection(glm::vec2 start, glm::vec2 end) {
  const glm::vec2 d = end - start;
  if (std::sqrt(d.x * d.x + d.y * d.y) <= SWIPE_DISTANCE) return {0, 0};
  if (std::fabs(d.x) > std::fabs(d.y)) return d.x < 0 ? GridCell{-1, 0} : GridCell{1, 0};
  return d.y < 0 ? GridCell{0, -1} : GridCell{0, 1};
}

}  // namespace battle

/*
 * Plays a turn for the player from the stage's stored tip. The button handler only flips a flag
 * and sends the input block; Run reads that flag when the turn comes, after checking the turns
 * left, and hands over to MakeAutoPlayMove. That either aims and confirms a bomb booster or swaps
 * the tip's two tiles, and both ways end in GameState::Match. In a swap the views set off first
 * and the items change places after the wait, since MoveTile finds a view through the tile's
 * current item.
 */
#include "battle/moves/autoplay_component.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "battle/loop/battle_services.h"
#include "battle/moves/move_events.h"
#include "battle/moves/swipe_component.h"
#include "battle_view/swipe_view_roles.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/boosters/booster_item.h"

namespace battle {

using level::Tile;

namespace {

constexpr int kBombAimMilliseconds = 500;
constexpr int kSwapWaitMilliseconds = 200;
constexpr float kFullTolerance = 0.000001f;

bool IsFull(const level::ColorBombData& bomb) {
  const float value = bomb.Value();
  const float full = static_cast<float>(bomb.MaxValue);
  // The tolerance grows with the larger of the two values: with a full value of 100 the reading
  // may be off by 0.0001 and still count, which an exact float comparison would miss.
  return std::fabs(value - full) <= kFullTolerance * std::max(std::fabs(value), std::fabs(full));
}

glm::vec2 AutoplayComponentPositionOf(const Tile& tile) {
  return {static_cast<float>(tile.IndexInMatrix.X), static_cast<float>(tile.IndexInMatrix.Y)};
}

}  // namespace

AutoPlayComponent::AutoPlayComponent(level::IStageMap& stageMap,
                                     level::LooseByTurnsData& lossProvider)
    : _stageMap(stageMap), _lossProvider(lossProvider) {
  _eventAggregator.Add(*this, &AutoPlayComponent::OnAutoplayButtonClicked);
}

void AutoPlayComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &AutoPlayComponent::OnAutoplayButtonClicked);
}

void AutoPlayComponent::SendInputBlocker(bool isBlocked) {
  InputBlockerEvent blocker;
  blocker.IsBlocked = isBlocked;
  _eventAggregator.SendEvent(blocker);
}

void AutoPlayComponent::OnAutoplayButtonClicked(AutoplayClickedEvent&) {
  _isAutoPlaying = !_isAutoPlaying;
  SendInputBlocker(_isAutoPlaying);
}

void AutoPlayComponent::StopAutoPlaying() {
  _isAutoPlaying = false;
  SendInputBlocker(false);
}

engine::Task<> AutoPlayComponent::Run() {
  if (_lossProvider.TurnsCount < 1) {
    SetResult(GameState::Loose);
    StopAutoPlaying();
    co_return;
  }
  if (_isAutoPlaying) co_await MakeAutoPlayMove();
}

engine::Task<> AutoPlayComponent::MakeAutoPlayMove() {
  level::TipElement& tip = _stageMap.TemporaryDataContainer().Tip;
  // Without a tip nothing is played on this run, a full bomb included; autoplay stays on and looks
  // again on the next run.
  if (!tip.ElementMapIndex) co_return;

  if (IsFull(_stageMap.ColorBombLevelData())) {
    auto bomb = std::make_shared<level::ColorBombBoosterItem>();
    SelectingTargetEvent selecting;
    selecting.ActionType = SelectingTargetEvent::SelectingActionType::Select;
    selecting.BoosterItem = bomb;
    _eventAggregator.SendEvent(selecting);
    co_await core::Pause::Delay(*this, kBombAimMilliseconds);
    if (IBoostersController* boosters = BattleServices::Current().Boosters) {
      boosters->ConfirmBoosterUse(bomb);
    }
    SetResult(GameState::Match);
    co_return;
  }

  const level::GridCell landingAt = *tip.ElementMapIndex;
  // The tip names the cell where the unit lands, so the start lies one step back: landing (4,2)
  // with direction (1,0) gives (3,2).
  const level::GridCell movingAt{landingAt.X - tip.Direction.X, landingAt.Y - tip.Direction.Y};
  Tile* landing = _stageMap.TryGetTile(_stageMap.IndexInStageMatrix(landingAt));
  Tile* moving = _stageMap.TryGetTile(_stageMap.IndexInStageMatrix(movingAt));
  if (landing == nullptr || moving == nullptr) {
    // A tip left over from another stage: search again next turn.
    tip = level::TipElement{};
    co_return;
  }
  MoveTile(*landing, AutoplayComponentPositionOf(*moving));
  MoveTile(*moving, AutoplayComponentPositionOf(*landing));
  co_await core::Pause::Delay(*this, kSwapWaitMilliseconds);

  // No line is looked for here before the result becomes Match, so the tip has to be a swap that
  // makes one.
  std::swap(landing->CurrentItem, moving->CurrentItem);
  SetResult(GameState::Match);
  _eventAggregator.SendEvent(PlayerSwipedEvent{});
  // The played tip is cleared, as it describes a swap that has already been made.
  _stageMap.TemporaryDataContainer().Tip = level::TipElement{};
}

void AutoPlayComponent::MoveTile(const Tile& tile, glm::vec2 position) {
  if (!tile.CurrentItem) return;
  auto* view = dynamic_cast<battle_view::IMoveable*>(
      _stageMap.GetView<battle_view::ISwapable>(tile.CurrentItem->ElementID()));
  if (view == nullptr) return;
  view->StartMoveTo({position.x, position.y, 0.0f}, SwipeComponent::IterationTime, nullptr);
}

}  // namespace battle

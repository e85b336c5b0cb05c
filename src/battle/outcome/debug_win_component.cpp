/*
 * Turns a debug event into a won level in two steps: the handler just records the request, and the
 * next Run raises the score, sets the stars and requests the Win state. An event that arrives
 * between runs is therefore kept.
 */
#include "battle/outcome/debug_win_component.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "level/model/level_model.h"

namespace battle {

DebugWinComponent::DebugWinComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  _eventAggregator.Add(*this, &DebugWinComponent::OnDebugWin);
}

void DebugWinComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &DebugWinComponent::OnDebugWin);
}

void DebugWinComponent::OnDebugWin(DebugWinEvent&) { _winRequested = true; }

engine::Task<> DebugWinComponent::Run() {
  if (_winRequested) {
    // Cleared first, so one request yields one win.
    _winRequested = false;
    spdlog::info("The level ends as won on a developer's order");
    level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
    const level::StarsData& stars = _levelModel.Stars;
    // The 1 keeps the score positive even if Scores1 is 0.
    data.ScoreCount = std::max({data.ScoreCount, stars.Scores1, 1});
    // Thresholds are inclusive and tested from the top: with 1000, 2000 and 3000, a score of 2000
    // gives two stars.
    data.StarsCollected = data.ScoreCount >= stars.Scores3   ? 3
                          : data.ScoreCount >= stars.Scores2 ? 2
                                                             : 1;
    SetResult(GameState::Win);
  }
  return BaseComponent::Run();
}

}  // namespace battle

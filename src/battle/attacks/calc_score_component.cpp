/*
 * Turns scoring events into points: each handler takes its value from the component's copy of the
 * scoring table, scales it where the event carries a count, and passes the result to
 * IncrementScore. After the reset, that method alone changes the score here, so the stars, the
 * published event and the telemetry stay in step with it. Score and stars live in the level
 * model's temporary data, while the table copy and the third-star flag belong to the component.
 * The constructor resets the score and reads the table before it adds the handlers, and
 * UnSubscribe takes the same handlers off again.
 */
#include "battle/attacks/calc_score_component.h"

#include <spdlog/spdlog.h>

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "core/events/battle_events.h"
#include "level/economy/economy_source.h"
#include "level/elements/board_services.h"
#include "level/elements/element_events.h"
#include "level/missions/mission_events.h"
#include "level/model/level_model.h"
#include "level/tiles/tile_events.h"
#include "level/wrapping_math.h"

namespace battle {

namespace {

level::LevelScoringParams ReadScoringTable() {
  level::IEconomySource* economy = level::BoardServices::Current().Economy;
  // A missing economy source and a missing record both end as a null record, so one check below
  // covers the two cases.
  auto record = economy ? economy->GetEconomy<level::LevelScoringEconomy>() : nullptr;
  if (!record || !record->LevelScoringParams()) {
    // The content pipeline loads the economy before a level opens; without the table the level
    // still plays, scoring nothing.
    spdlog::warn("LevelScoringEconomy is missing: the level scores no points");
    return {};
  }
  // Returned by value: the component scores from its own copy for the whole level.
  return *record->LevelScoringParams();
}

}  // namespace

CalcScoreComponent::CalcScoreComponent(level::LevelModel& levelModel) : _levelModel(levelModel) {
  _levelModel.TemporaryDataContainer().ScoreCount = 0;
  levelScoringParams = ReadScoringTable();
  // Zero points leave the score as it is, but this recomputes the stars in the container and
  // publishes the starting value before an event can add to it.
  IncrementScore(0);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnOverlayDestroyed);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnScoutCollected);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnUnitMatched);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnKillElement);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnTileZoneDestroyed);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnBarricadeDestroyed);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnKillBoss);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnThiefJump);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnBoosterStartUsing);
  _eventAggregator.Add(*this, &CalcScoreComponent::OnThiefScore);
}

// The counterpart of the constructor's list: a handler added there needs its Remove here as well.
void CalcScoreComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnOverlayDestroyed);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnScoutCollected);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnUnitMatched);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnKillElement);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnTileZoneDestroyed);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnBarricadeDestroyed);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnKillBoss);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnThiefJump);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnBoosterStartUsing);
  _eventAggregator.Remove(*this, &CalcScoreComponent::OnThiefScore);
}

// The sum goes through WrapAdd, so an overflowing score wraps instead of being undefined
// behaviour. The container is updated before the events go out, so a listener that reads it finds
// the new score and stars.
int CalcScoreComponent::IncrementScore(int points) {
  level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  data.ScoreCount = level::WrapAdd(data.ScoreCount, points);
  const level::StarsData& stars = _levelModel.Stars;
  // Tested from the highest threshold down, so the first match is the best one: with thresholds
  // 100, 200 and 300, a score of 250 fails the first test, passes the second and gives 2.
  data.StarsCollected = data.ScoreCount >= stars.Scores3   ? 3
                        : data.ScoreCount >= stars.Scores2 ? 2
                        : data.ScoreCount >= stars.Scores1 ? 1
                                                           : 0;
  ScoreCountChanged changed;
  changed.ScoreCount = data.ScoreCount;
  _eventAggregator.SendEvent(changed);
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->LevelScore(data.ScoreCount);
  }
  if (data.ScoreCount >= stars.Scores3 && !_isThreeStarsReached) {
    // Set before sending, so a score change made by a listener of this event cannot announce the
    // third star again.
    _isThreeStarsReached = true;
    core::LevelStarsUpdatedEvent third;
    third.Stars = 3;
    _eventAggregator.SendEvent(third);
  }
  return data.ScoreCount;
}

void CalcScoreComponent::OnOverlayDestroyed(level::OverlayDestroyedEvent&) {
  IncrementScore(levelScoringParams.OverlayDestroyedScore());
}
void CalcScoreComponent::OnScoutCollected(level::ScoutCollectedEvent&) {
  IncrementScore(levelScoringParams.ScoutCollectedScore());
}
void CalcScoreComponent::OnUnitMatched(UnitMatchedEventData& event) {
  // The match attack sends one such event per figure before its first strike, so these points do
  // not depend on a hit. A figure of 4 tiles at 10 points adds 40.
  IncrementScore(level::WrapMul(event.Count, levelScoringParams.UnitMatchedScore()));
}
void CalcScoreComponent::OnKillElement(level::KillElementEvent& event) {
  // The event's ScoreCount is a factor here, not the points themselves: 2 with a table value of 50
  // adds 100.
  IncrementScore(level::WrapMul(event.ScoreCount, levelScoringParams.KillElementScore()));
}
void CalcScoreComponent::OnTileZoneDestroyed(level::TileZoneDestroyedEvent&) {
  IncrementScore(levelScoringParams.TileZoneDestroyedScore());
}
void CalcScoreComponent::OnBarricadeDestroyed(level::BarricadeDestroyedEvent&) {
  IncrementScore(levelScoringParams.BarricadeDestroyedScore());
}
void CalcScoreComponent::OnKillBoss(level::KillBossEvent& event) {
  IncrementScore(level::WrapMul(event.ScoreCount, levelScoringParams.KillBossScoreMultiplier()));
}
void CalcScoreComponent::OnThiefJump(core::ThiefJumpEvent&) {
  IncrementScore(levelScoringParams.ThiefJumpScore());
}
void CalcScoreComponent::OnBoosterStartUsing(BoosterStartUsingEvent&) {
  IncrementScore(levelScoringParams.BoosterStartUsingScore());
}
void CalcScoreComponent::OnThiefScore(level::ThiefScoreEvent&) {
  IncrementScore(levelScoringParams.ThiefScore());
}

}  // namespace battle

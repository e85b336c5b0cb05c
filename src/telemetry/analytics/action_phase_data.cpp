/*
 * Gathers the statistics of one level: running counters, plus a list of finished turns. A turn is
 * opened, receives its action, damage and hits from the battle's events, and is stored when it
 * ends. Events that describe a turn are ignored while none is open. Mission goals are followed
 * separately, through callbacks hooked into the missions.
 */
#include "telemetry/analytics/action_phase_data.h"

#include <algorithm>
#include <cctype>

#include "engine/enum_names.h"
#include "level/boosters/booster_type.h"

namespace telemetry {
namespace {

constexpr int kColorBomb = -1;
constexpr int kBoosterTypeBase = 100;

// True for empty text as well. The unsigned char parameter matters, because std::isspace is
// undefined for negative values other than EOF.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// GoalsLeft, LevelNumber, LevelVersion, LevelScore, LevelEnergyCost and LevelType keep their
// values here. An open turn is discarded without being stored.
void ActionPhaseAnalyticsData::Reset() {
  LevelReplayed = false;
  ThiefScore = 0;
  ReshuffleCount = 0;
  TurnsCount = 0;
  StartingTurnsCount = 0;
  UsedTurnsCount = 0;
  AddedTurnsCount = 0;
  ColorBombUsed = 0;
  BoostersUsed.emplace();
  UnitsXP.clear();
  ManualMatchedCount = 0;
  AutoMatchedCount = 0;
  EnemiesSplashedCount = 0;
  GameActionEntries.clear();
  MissionParameters.clear();
  _currentActionEntry.reset();
}

void ActionPhaseAnalyticsData::UseBooster(int boosterType) {
  if (boosterType == kColorBomb) {
    ++ColorBombUsed;
    return;
  }
  // Covers a use before the first Reset, when the map is still absent. Type 103, for example, is
  // then counted under key 3.
  if (!BoostersUsed) BoostersUsed.emplace();
  ++(*BoostersUsed)[boosterType - kBoosterTypeBase];
}

void ActionPhaseAnalyticsData::TurnStarts() { _currentActionEntry = GameAction_TotalDataEntry{}; }

void ActionPhaseAnalyticsData::TurnEnds() {
  // A turn without an action stays open, so damage and hits already added to it carry on until an
  // action arrives or TurnStarts replaces it.
  if (!_currentActionEntry || IsBlank(_currentActionEntry->ActionType)) return;
  GameActionEntries.push_back(std::move(*_currentActionEntry));
  // Moving the entry out leaves the optional engaged, so it must be emptied explicitly for later
  // events to see no open turn.
  _currentActionEntry.reset();
}

void ActionPhaseAnalyticsData::OnSwipeEvent(int catsMatched) {
  if (_currentActionEntry) _currentActionEntry->ActionType = GetActionType_Swipe(catsMatched);
}

void ActionPhaseAnalyticsData::OnBoosterUsedEvent(int boosterType, const std::string& targetType) {
  if (!_currentActionEntry) return;
  _currentActionEntry->ActionType = GetActionType_Booster(boosterType);
  if (boosterType == kColorBomb) _currentActionEntry->TargetType = targetType;
}

std::string ActionPhaseAnalyticsData::GetActionType_Swipe(int catsMatched) {
  return "Swipe-" + std::to_string(catsMatched);
}

std::string ActionPhaseAnalyticsData::GetActionType_Booster(int booster) {
  const std::string_view name = engine::EnumName(static_cast<level::BoosterType>(booster));
  // A type without an enumerator name falls back to its number, which keeps the text distinct per
  // type.
  return "Booster-" + (name.empty() ? std::to_string(booster) : std::string(name));
}

void ActionPhaseAnalyticsData::AddDamage(int damage) {
  if (_currentActionEntry) _currentActionEntry->Damage += damage;
}

void ActionPhaseAnalyticsData::AddHit() {
  if (_currentActionEntry) ++_currentActionEntry->Hits;
}

void ActionPhaseAnalyticsData::InitMissions(const std::vector<level::MissionPtr>& missions) {
  GoalsLeft.emplace();
  for (size_t index = 0; index < missions.size(); ++index) {
    const level::MissionPtr& mission = missions[index];
    // A null mission is skipped but its index is still used up: with the second of three null, the
    // keys are 0 and 2.
    if (!mission) continue;
    const int number = static_cast<int>(index);
    (*GoalsLeft)[number] = mission->MissionText();
    std::weak_ptr<ActionPhaseAnalyticsData*> self = _self;
    // The handler already set on the mission is kept and called first, so hooking in here doesn't
    // silence it.
    auto previous = std::move(mission->OnCollectedChanged);
    mission->OnCollectedChanged = [self, number, previous](const std::string& goal) {
      if (previous) previous(goal);
      // The mission may outlive this object; the weak pointer then fails to lock and the goal
      // change is ignored.
      if (auto alive = self.lock()) (*alive)->MissionGoalCollected(number, goal);
    };
  }
}

void ActionPhaseAnalyticsData::MissionGoalCollected(int number, const std::string& goal) {
  if (!GoalsLeft) GoalsLeft.emplace();
  (*GoalsLeft)[number] = goal;
}

}  // namespace telemetry

/*
 * Adapts the player record, the active effects, the level progress and the analytics manager to
 * the interfaces the battle code uses. The user and progress adapters mostly forward, converting
 * between enum types and plain ints on the way. The telemetry adapter receives direct calls as
 * well as two bus events, and each of its reports passes the Ready gate first. All adapters hold
 * references, so the objects behind them must outlive them.
 */
#include "app/composition/battle_adapters.h"

#include <algorithm>

#include "battle/boosters/booster_events.h"
#include "battle/moves/move_events.h"
#include "core/event_aggregator.h"
#include "level/boosters/booster_item.h"
#include "level/model/level_model.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effect.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/analytics_manager.h"

namespace app {

std::optional<level::ActiveEffect> BattleActiveEffects::TryGetActiveEffect(
    level::ActiveEffectType type, level::ColorType unitColor) {
  rewards::ActiveEffectPtr found;
  // Both a refusal and a success that leaves the pointer null count as no effect, so the
  // dereference below always has an object.
  if (!_effects.TryGetActiveEffect(type, unitColor, found) || !found) return std::nullopt;
  const auto& entity = *found->RewardConfigObject();
  // Copies the three values out, so the battle's effect does not depend on the shared reward
  // object staying alive.
  return level::ActiveEffect{.UnitColor = entity.UnitColor(),
                             .Type = entity.ActiveEffectType(),
                             .EffectPower = entity.EffectPower()};
}

bool BattleUserModel::IsTutorialSkipped() const {
  return _user.GetTutorialProgressData().IsSkipped;
}

bool BattleUserModel::IsTutorialLevelPassed(int levelId) const {
  return _user.IsTutorialLevelPassed(levelId);
}

bool BattleUserModel::HasBoardLesson(int levelId) const {
  // The empty test must come first: calling an empty std::function throws std::bad_function_call.
  return !_hasBoardLesson || _hasBoardLesson(levelId);
}

// Gives the same value as GetLastLevelPassedId, under the name the other interface asks for.
int BattleUserModel::LastLevelUnlocked() const { return _user.GetLastLevelPassedId(); }

// Gives one int per selected item, in the record's order. StartLevel later matches these ints
// against the items again, so both must use the same cast.
std::vector<int> BattleUserModel::GetSelectedBoosters() const {
  std::vector<int> types;
  for (const auto& item : _user.GetSelectedBoosters())
    types.push_back(static_cast<int>(item->Type()));
  return types;
}

int BattleUserModel::GetUserLooseCountForLevel(int levelId) const {
  return _user.GetUserLooseCountForLevel(levelId);
}

void BattleUserModel::SetUserLooseCountForLevel(int levelId, int count) {
  _user.SetUserLooseCountForLevel(levelId, count);
}

int BattleUserModel::GetBoosterCount(int boosterType) const {
  return _user.GetBoosterCount(static_cast<level::BoosterType>(boosterType));
}

void BattleUserModel::ResetBoosters() { _user.ResetBoosters(); }

void BattleUserModel::AddUnitsExperience(const std::map<level::ColorType, int>& experience) {
  _user.AddUnitsExperience(experience);
}

// Points into the player record instead of copying it, so later changes to that data show through,
// and the pointer is never null.
const level::IReadOnlyUserUnitsData* BattleUserModel::GetUserUnitsData() const {
  return &_user.GetUserUnitsData();
}

int BattleUserModel::GetLastLevelPassedId() const { return _user.GetLastLevelPassedId(); }

int BattleUserModel::LevelCountUntilNextThiefOffer() const {
  return _user.LevelCountUntilNextThiefOffer();
}

// The record uses one name for both directions; passing an argument selects the setter.
void BattleUserModel::SetLevelCountUntilNextThiefOffer(int count) {
  _user.LevelCountUntilNextThiefOffer(count);
}

void BattleUserModel::Save() { _user.Save(); }

int BattleLevelsProgress::LastPlayedLevel() const { return _progress.LastPlayedLevel(); }

// Subscribes at construction, possibly before analytics is ready; events that arrive too early are
// dropped by the handlers' own Ready test.
BattleTelemetry::BattleTelemetry(telemetry::AnalyticsManager& analytics,
                                 const telemetry::IAnalyticsGameState& state,
                                 player_data::UserModel& user, core::EventAggregator& bus)
    : _analytics(analytics), _state(state), _user(user) {
  bus.Add(*this, &BattleTelemetry::OnPlayerSwiped);
  bus.Add(*this, &BattleTelemetry::OnBoosterUsed);
}

void BattleTelemetry::OnPlayerSwiped(battle::PlayerSwipedEvent& swiped) {
  if (Ready()) _analytics.ActionPhaseAnalytics().OnSwipeEvent(swiped.CatsMatched);
}

void BattleTelemetry::OnBoosterUsed(battle::BoosterUsedEvent& used) {
  if (!Ready()) return;
  _analytics.ActionPhaseAnalytics().OnBoosterUsedEvent(static_cast<int>(used.BoosterUsed),
                                                       used.BoosterTargetType);
}

// Asked again on every report, so counting begins by itself once the manager has initialised. What
// came earlier is not replayed.
bool BattleTelemetry::Ready() const { return _analytics.IsInitialized(); }

// Reads the level afresh on each call, so an offer event carries the turns left at that moment, or
// 0 when there is no current level.
int BattleTelemetry::RemainingMoves() const {
  level::LevelModel* levelModel = _state.CurrentLevelModel();
  return levelModel ? levelModel->LooseProvider().TurnsCount : 0;
}

void BattleTelemetry::TurnEnds() {
  if (Ready()) _analytics.ActionPhaseAnalytics().TurnEnds();
}

void BattleTelemetry::TurnStarts() {
  if (Ready()) _analytics.ActionPhaseAnalytics().TurnStarts();
}

void BattleTelemetry::StartLevel(int levelId, const std::string& levelVersion,
                                 int startingTurnCount, const std::vector<int>& selectedBoosters,
                                 level::LevelModel& levelModel) {
  if (!Ready()) return;
  const std::vector<level::BoosterItemPtr> items = _user.GetSelectedBoosters();
  std::vector<telemetry::BoosterCount> boosters;
  // Pairs each selected type with its held count. For types 2 and 5 and a single item of type 2
  // with count 3, the result is {2, 3} and {5, 0}: a type without an item stays in the list with
  // 0. Null items are skipped, and the first match wins.
  for (const int type : selectedBoosters) {
    const auto item = std::find_if(items.begin(), items.end(), [type](const auto& each) {
      return each && static_cast<int>(each->Type()) == type;
    });
    boosters.push_back(
        {static_cast<level::BoosterType>(type), item == items.end() ? 0 : (*item)->Count});
  }
  _analytics.StartLevel(levelId, levelVersion, startingTurnCount, boosters, levelModel);
}

// The manager takes the text first and the context second, the reverse of this method's order.
void BattleTelemetry::AddClientLog(const std::string& context, const std::string& text) {
  if (Ready()) _analytics.AddClientLogsIfNeeded(std::optional<std::string>(text), context);
}

void BattleTelemetry::CountMatchedFigure(bool manual) {
  if (!Ready()) return;
  telemetry::ActionPhaseAnalyticsData& counters = _analytics.ActionPhaseAnalytics();
  // The conditional yields the counter itself, not a copy, so the increment lands in the analytics
  // data.
  ++(manual ? counters.ManualMatchedCount : counters.AutoMatchedCount);
}

// Sets the score, whereas the splash count below adds up: scores of 100 then 250 leave 250, but
// splashes of 2 then 3 make 5.
void BattleTelemetry::LevelScore(int score) {
  if (Ready()) _analytics.ActionPhaseAnalytics().LevelScore = score;
}

void BattleTelemetry::AddEnemiesSplashedCount(int count) {
  if (Ready()) _analytics.ActionPhaseAnalytics().EnemiesSplashedCount += count;
}

// This and the four offer events below take the level id from the caller but the remaining moves
// from the current level.
void BattleTelemetry::AddThiefOfferPresentedEvent(const level::ThiefOfferData& offer, int levelId) {
  if (Ready()) _analytics.AddThiefOfferPresentedEvent(offer, levelId, RemainingMoves());
}

void BattleTelemetry::AddThiefOfferAcceptedEvent(const level::ThiefOfferData& offer, int levelId) {
  if (Ready()) _analytics.AddThiefOfferAcceptedEvent(offer, levelId, RemainingMoves());
}

void BattleTelemetry::AddThiefOfferDeclinedEvent(const level::ThiefOfferData& offer, int levelId) {
  if (Ready()) _analytics.AddThiefOfferDeclinedEvent(offer, levelId, RemainingMoves());
}

// The only offer event with a reason; it follows the remaining moves in the manager's argument
// order.
void BattleTelemetry::AddThiefOfferFailedEvent(const level::ThiefOfferData& offer, int levelId,
                                               const std::string& reason) {
  if (Ready()) _analytics.AddThiefOfferFailedEvent(offer, levelId, RemainingMoves(), reason);
}

void BattleTelemetry::AddThiefOfferSuccessEvent(const level::ThiefOfferData& offer, int levelId) {
  if (Ready()) _analytics.AddThiefOfferSuccessEvent(offer, levelId, RemainingMoves());
}

// Damage and hits are separate reports: this call does not count a hit, and AddHit carries no
// amount.
void BattleTelemetry::AddDamage(int damage) {
  if (Ready()) _analytics.ActionPhaseAnalytics().AddDamage(damage);
}

void BattleTelemetry::AddHit() {
  if (Ready()) _analytics.ActionPhaseAnalytics().AddHit();
}

}  // namespace app

// The events of levels and battles: start and end, turn actions, boosters and in-level purchases,
// rewarded videos, the slot machine, the thief offer and raffle, and the PVP mode.
#include <spdlog/spdlog.h>

#include "engine/enum_names.h"
#include "engine/json.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/level_economy.h"
#include "level/model/tile_grid.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/permanent_data.h"
#include "telemetry/attribution/apps_flyer_service.h"

namespace telemetry {

using engine::json::Json;
using engine::json::Value;

namespace {

// The booster events pass their power through this helper, so a float takes the same conversion in
// each of them. Adding a raw float to a table would skip it.
Value Float(float value) { return engine::json::detail::FloatValue(value); }

}  // namespace

// Builds the table from two sources: the counters, which StartLevel must have filled for this
// level, and the grid, barricades and effects handed in. The counters are dereferenced without a
// check, so Initialize has to have run before this is called.
void AnalyticsManager::AddLevelStartEvent(
    const std::vector<BoosterCount>& selected, const level::TileGrid& grid,
    const std::vector<std::shared_ptr<level::Mountain>>& barricades,
    const std::vector<ActiveEffectInfo>& activeEffects) {
  const ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  Json table(Value::object());
  table["LevelNumber"] = counters.LevelNumber;
  table["LevelVersion"] = counters.LevelVersion;
  table["LevelType"] = counters.LevelType;
  // BoostersUsed is optional. An absent map is replaced by an empty one, so the BoosterUsed key is
  // present in the event either way.
  table["BoosterUsed"] = AnalyticsUtils::GetBoostersHashtableFromDictionary(
      counters.BoostersUsed.value_or(std::map<int, int>{}));
  // The chosen boosters come from the caller's selection, while BoosterUsed above comes from the
  // counters. The two can differ, so one must not be derived from the other.
  table["BoosterChoosed"] = AnalyticsUtils::GetHashtableFromBoostersList(selected);
  table["ScoutsCount"] = AnalyticsUtils::GetScoutCountOnField(grid);
  table["StartingMoves"] = counters.StartingTurnsCount;
  table["EnergyCostToPlay"] = counters.LevelEnergyCost;
  table["ActiveEffects"] = AnalyticsUtils::FormatActiveEffectsForTelemetry(activeEffects);
  table["CatsCountInLevel"] =
      AnalyticsUtils::GetColoredElementCountAnalytics(grid, level::ElementType::Standard);
  table["FireworksCountInLevel"] =
      AnalyticsUtils::GetColoredElementCountAnalytics(grid, level::ElementType::Fireworks);
  table["AdvantagesCountInLevel"] = AnalyticsUtils::GetAdvantagesInformationInLevelPerType(grid);
  table["ObstaclesCountInLevel"] = AnalyticsUtils::FormatElementsAnalytics(
      AnalyticsUtils::GetObstacleCountAnalytics(grid, barricades), true);
  table["EnemiesCountInLevel"] = AnalyticsUtils::FormatElementsAnalytics(
      AnalyticsUtils::GetEnemyInformationInLevelPerType(grid), true);
  table["BossCountInLevel"] = AnalyticsUtils::FormatElementsAnalytics(
      AnalyticsUtils::GetBossEnemyInformationInLevelPerType(grid), false);
  // Mission parameters bring their own keys. They are copied after the fixed fields, so a mission
  // key with the same name as one above replaces that value.
  for (const auto& [key, value] : counters.MissionParameters) table[key] = value;
  // Passing true makes AddPiggy fill in missing keys only. Because it runs after the mission
  // parameters, a key that a mission has set keeps the mission's value.
  AddPiggy(table, true);
  // WithAttempt comes last, so Attempt and IsLevelReplayed hold the computed values even if an
  // earlier step wrote the same keys.
  LogEvent("Level_Start", WithAttempt(table, counters.LevelNumber));
}

// Score, gold and stars come from the finished game's data, the move and match figures from the
// counters. The method hands back the guid that LogEvent returns, so the caller can refer to this
// very event.
std::string AnalyticsManager::AddLevelWonEvent(const LevelWonData& gameEnded) {
  // The won, failed and quit events each clear the stored quit information before they log. The
  // retry event does not, so a new way to end a level has to choose which of the two it follows.
  _permanentDataFacade->ClearInfoAboutQuit();
  const ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  Json table(Value::object());
  table["LevelNumber"] = counters.LevelNumber;
  table["LevelVersion"] = counters.LevelVersion;
  // The score here is the final one from gameEnded. The failed, quit and retry events take
  // LevelScore from the counters instead, which is why this method does not start from
  // LevelEndBase.
  table["LevelScore"] = gameEnded.Score;
  table["LevelReward"] = gameEnded.Gold;
  table["ColorBombUsed"] = counters.ColorBombUsed;
  table["StarsAchieved"] = gameEnded.Stars;
  table["StartingMoves"] = counters.StartingTurnsCount;
  table["MovesUsed"] = counters.UsedTurnsCount;
  // MovesRemaining is the current TurnsCount, not a figure worked out from the starting, used and
  // acquired moves around it. The counters must still hold this level's values when the event is
  // built.
  table["MovesRemaining"] = counters.TurnsCount;
  table["MovesAcquired"] = counters.AddedTurnsCount;
  table["Manual_Match"] = counters.ManualMatchedCount;
  table["Auto_Match"] = counters.AutoMatchedCount;
  table["EnemiesSplashedCount"] = counters.EnemiesSplashedCount;
  table["ThiefScore"] = counters.ThiefScore;
  table["LevelType"] = counters.LevelType;
  table["ReshuffleCount"] = counters.ReshuffleCount;
  table["ActiveEffects"] = ActiveEffectsTable();
  AddPiggy(table, true);
  // From here on the copy is the table that gets sent. Fields added to the original table after
  // this line would not reach the event.
  Json copy = WithAttempt(table, counters.LevelNumber);
  copy["XPGained"] = AnalyticsUtils::GetHashtableFromXpDictionary(counters.UnitsXP);
  copy["BoosterUsed"] = AnalyticsUtils::GetBoostersHashtableFromDictionary(
      counters.BoostersUsed.value_or(std::map<int, int>{}));
  std::string guid = LogEvent("Level_Won", std::move(copy));
  // The end of a level is flushed at once instead of waiting for a later flush. The failed, quit
  // and retry events do the same.
  ForceFlush();
  // Attribution is told separately from the analytics event and gets the id and name from
  // gameEnded, not the level number from the counters.
  AppsFlyerService::LevelComplete(gameEnded.LevelId, gameEnded.LevelName);
  return guid;
}

// Collects the fields that the failed, quit and retry events have in common. Each call builds a
// new table, so a caller may add or erase keys without touching another event. A field added here
// shows up in all three of them.
Json AnalyticsManager::LevelEndBase() {
  const ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  Json table(Value::object());
  table["LevelNumber"] = counters.LevelNumber;
  table["LevelVersion"] = counters.LevelVersion;
  table["LevelScore"] = counters.LevelScore;
  table["ColorBombUsed"] = counters.ColorBombUsed;
  table["Manual_Match"] = counters.ManualMatchedCount;
  table["Auto_Match"] = counters.AutoMatchedCount;
  table["EnemiesSplashedCount"] = counters.EnemiesSplashedCount;
  return table;
}

// Extends the common fields with the full move figures, the goals still open and the mission
// parameters. Unlike the start and won events it carries no piggy fields.
void AnalyticsManager::AddLevelFailedEvent() {
  _permanentDataFacade->ClearInfoAboutQuit();
  const ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  Json table = LevelEndBase();
  table["StartingMoves"] = counters.StartingTurnsCount;
  table["MovesUsed"] = counters.UsedTurnsCount;
  table["MovesRemaining"] = counters.TurnsCount;
  table["MovesAcquired"] = counters.AddedTurnsCount;
  table["LevelType"] = counters.LevelType;
  table["BoosterUsed"] = AnalyticsUtils::GetBoostersHashtableFromDictionary(
      counters.BoostersUsed.value_or(std::map<int, int>{}));
  // The goals helper takes a pointer, so an absent GoalsLeft is passed as this empty map and not
  // as null. The map is a local variable because it has to outlive the call that reads it.
  const std::map<int, std::string> noGoals;
  table["GoalsLeft"] = AnalyticsUtils::GetHashtableArrayFromGoalsDictionary(
      counters.GoalsLeft ? &*counters.GoalsLeft : &noGoals);
  table["ReshuffleCount"] = counters.ReshuffleCount;
  table["ActiveEffects"] = ActiveEffectsTable();
  // As at level start, a mission key can replace a field set above. Attempt and IsLevelReplayed
  // are written afterwards by WithAttempt and therefore win over mission keys.
  for (const auto& [key, value] : counters.MissionParameters) table[key] = value;
  LogEvent("Level_Failed", WithAttempt(table, counters.LevelNumber));
  ForceFlush();
}

// Only builds the parameters and logs nothing. The counters, effects and attempt number are read
// now, so the caller can hold the result and log it later with the values from this moment, even
// if StartLevel has reset the counters in between. Compared with the failed event it leaves out
// StartingMoves, MovesUsed, MovesAcquired and the mission parameters.
Json AnalyticsManager::PrepareLevelQuitEvent() {
  const ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  Json table = LevelEndBase();
  table["MovesRemaining"] = counters.TurnsCount;
  table["LevelType"] = counters.LevelType;
  table["BoosterUsed"] = AnalyticsUtils::GetBoostersHashtableFromDictionary(
      counters.BoostersUsed.value_or(std::map<int, int>{}));
  const std::map<int, std::string> noGoals;
  table["GoalsLeft"] = AnalyticsUtils::GetHashtableArrayFromGoalsDictionary(
      counters.GoalsLeft ? &*counters.GoalsLeft : &noGoals);
  table["ReshuffleCount"] = counters.ReshuffleCount;
  table["ActiveEffects"] = ActiveEffectsTable();
  return WithAttempt(table, counters.LevelNumber);
}

// Expects a table from PrepareLevelQuitEvent and sends it as it is; nothing is read from the
// counters here.
void AnalyticsManager::AddLevelQuitEvent(const Json& parameters) {
  _permanentDataFacade->ClearInfoAboutQuit();
  LogEvent("Level_Quit", parameters);
  ForceFlush();
}

// The retry parameters are the quit parameters without the reshuffle count. A field added to the
// quit event therefore appears in the retry event too, unless it is erased here.
Json AnalyticsManager::PrepareLevelRetryEvent() {
  Json table = PrepareLevelQuitEvent();
  table.erase("ReshuffleCount");
  return table;
}

// Sends the prepared table unchanged and leaves the stored quit information alone, in contrast to
// AddLevelQuitEvent.
void AnalyticsManager::AddLevelRetryEvent(const Json& parameters) {
  LogEvent("Level_Retry", parameters);
  ForceFlush();
}

// Sums the recorded action entries by action and target, then logs one event for each pair. For
// example, two entries with the same action and target, one with count 2 and damage 7, the other
// with count 1 and damage 5, become a single event with TotalCount 3, TotalDamage 12 and
// AverageDamage 4. Without entries nothing is logged or flushed.
void AnalyticsManager::Event_GameAction_Total(bool isWin) {
  ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  // TurnEnds runs before the entries are read, so whatever it changes in them is part of the
  // totals. Moving it below the loop would leave that out.
  counters.TurnEnds();
  // A running total together with the joined text by which later entries find it.
  struct Group {
    std::string Key;
    GameAction_TotalDataEntry Total;
  };
  // A vector keeps the groups in the order in which their first entry appeared, and the events are
  // logged in that order. The search below is linear, which suits a small number of distinct
  // pairs.
  std::vector<Group> groups;
  for (const auto& entry : counters.GameActionEntries) {
    // An entry without a target contributes an empty text, so its key is the action type alone.
    const std::string key = entry.ActionType + entry.TargetType.value_or("");
    Group* group = nullptr;
    for (auto& existing : groups) {
      if (existing.Key == key) group = &existing;
    }
    if (group == nullptr) {
      // A new group starts at zero. The first entry is then added by the same lines as the later
      // ones, so it is not counted twice.
      groups.push_back({key, {entry.ActionType, entry.TargetType, 0, 0, 0}});
      // The pointer is taken after push_back, because growing the vector can move its elements.
      // For the same reason it is looked up anew for each entry and not kept across passes of the
      // loop.
      group = &groups.back();
    }
    group->Total.Count += entry.Count;
    group->Total.Damage += entry.Damage;
    group->Total.Hits += entry.Hits;
  }
  for (const auto& [key, total] : groups) {
    Json table(Value::object());
    table["IsWin"] = isWin;
    table["LevelNumber"] = counters.LevelNumber;
    table["LevelVersion"] = counters.LevelVersion;
    table["ActionType"] = total.ActionType;
    // A missing target is sent as an explicit null, so the TargetType key exists in every event of
    // this kind.
    table["TargetType"] = total.TargetType ? Value(*total.TargetType) : Value(nullptr);
    table["TotalCount"] = total.Count;
    table["TotalDamage"] = total.Damage;
    table["TotalHits"] = total.Hits;
    // A group can add up to a count of zero; its average is then reported as 0 to avoid dividing
    // by zero.
    table["AverageDamage"] = total.Count == 0 ? 0 : total.Damage / total.Count;
    table["ActiveEffects"] = ActiveEffectsTable();
    // Only the attempt number is added here, without the IsLevelReplayed flag that WithAttempt
    // would write as well.
    table["Attempt"] = Attempt(counters.LevelNumber);
    LogEvent("GameAction_Total", std::move(table));
    // The flush is inside the loop, so it happens once per group and not once per level.
    ForceFlush();
  }
}

// --- boosters and in-level purchases

void AnalyticsManager::AddBoosterUsedEvent(const std::string& boosterName, int boosterTier,
                                           float boosterPower) {
  // The level number comes from the counters, not from the caller, so this needs an initialised
  // manager and counters that already belong to the current level.
  Json table(Value::object());
  table["LevelNumber"] = _actionPhaseAnalytics->LevelNumber;
  table["BoosterName"] = boosterName;
  table["BoosterTier"] = boosterTier;
  table["BoosterPower"] = Float(boosterPower);
  table["ActiveEffects"] = ActiveEffectsTable();
  LogEvent("Booster_Used", std::move(table));
}

void AnalyticsManager::AddBoosterPurchaseEvent(const std::string& boosterName, int boosterCost,
                                               int boosterAmount, int boosterTier,
                                               float boosterPower) {
  Json table(Value::object());
  table["LevelNumber"] = _actionPhaseAnalytics->LevelNumber;
  table["BoosterName"] = boosterName;
  table["BoosterCost"] = boosterCost;
  table["BoosterAmount"] = boosterAmount;
  table["BoosterTier"] = boosterTier;
  table["BoosterPower"] = Float(boosterPower);
  table["TriggerBy"] = AnalyticsUtils::GetTriggerByValue();
  // The id is empty when there is no current level or no current offer, so the key is present on
  // purchases made without an offer too.
  table["ThiefOfferId"] = GetThiefOfferId();
  table["ActiveEffects"] = ActiveEffectsTable();
  LogEvent("Booster_Purchase", std::move(table));
}

namespace {

// Shared body of the two continue purchases, which differ in event name and booster name alone. It
// is a free function and has no manager at hand, so the level number and the active effects are
// passed in, while the offer id comes from a static method.
Json ContinuePurchase(int levelNumber, const char* boosterName, int cost, int amount,
                      int countOfBuys, bool isRvEnabled, Value activeEffects) {
  Json table(Value::object());
  table["LevelNumber"] = levelNumber;
  table["BoosterName"] = boosterName;
  table["BoosterCost"] = cost;
  table["BoosterAmount"] = amount;
  table["CountOfBuys"] = countOfBuys;
  table["IsRvEnabled"] = isRvEnabled;
  table["TriggerBy"] = AnalyticsUtils::GetTriggerByValue();
  table["ThiefOfferId"] = AnalyticsManager::GetThiefOfferId();
  table["ActiveEffects"] = std::move(activeEffects);
  return table;
}

}  // namespace

// The booster name is fixed here because the caller buys more moves and not a booster from a list.
// AddRamPurchaseEvent follows the same pattern with its own name.
void AnalyticsManager::AddMovesPurchaseEvent(int cost, int amount, int countOfBuys,
                                             bool isRvEnabled) {
  LogEvent("Moves_Purchase",
           ContinuePurchase(_actionPhaseAnalytics->LevelNumber, "ContinueMoves", cost, amount,
                            countOfBuys, isRvEnabled, ActiveEffectsTable()));
}

void AnalyticsManager::AddRamPurchaseEvent(int cost, int amount, int countOfBuys,
                                           bool isRvEnabled) {
  LogEvent("Ram_Purchase",
           ContinuePurchase(_actionPhaseAnalytics->LevelNumber, "ContinueRam", cost, amount,
                            countOfBuys, isRvEnabled, ActiveEffectsTable()));
}

// --- rewarded videos

void AnalyticsManager::ReportRewardedVideoWatched() { AppsFlyerService::RewardedAdWatched(); }

// The event is logged whatever the state says. Attribution is told only when videoWatched is true,
// and the flag is not compared with the state text, so the caller has to pass two values that
// agree.
void AnalyticsManager::AddRewardedVideoEvent(const std::string& placementName, int viewedCount,
                                             const std::string& state, bool videoWatched) {
  Json table(
      Value{{"RV_Placement", placementName}, {"ViewedCount", viewedCount}, {"RV_State", state}});
  LogEvent("RewardedVideo", std::move(table));
  if (videoWatched) ReportRewardedVideoWatched();
}

// The success variants of the energy, spin, moves and booster videos each log their event and then
// report one watched video. Calling ReportRewardedVideoWatched again for the same video would
// count it twice.
void AnalyticsManager::AddRV_AddEnergy_successEvent(int viewedCount) {
  LogEvent("RV_AddEnergy_success", Json(Value{{"ViewedCount", viewedCount}}));
  ReportRewardedVideoWatched();
}

void AnalyticsManager::AddRV_AddEnergy_failEvent(int viewedCount) {
  // A failed video is no watched video: it does not count for attribution.
  LogEvent("RV_AddEnergy_fail", Json(Value{{"ViewedCount", viewedCount}}));
}

void AnalyticsManager::AddEnergyPurchaseEvent(float, bool isRvEnabled) {
  LogEvent("Energy_Purchase", Json(Value{{"IsRvEnabled", isRvEnabled},
                                         {"TriggerBy", AnalyticsUtils::GetTriggerByValue()}}));
}

// The level number is an argument and the counters are not touched, so this also works before
// Initialize: LogEvent then keeps the event for replay, while the attribution call still goes out
// at once.
void AnalyticsManager::AddRV_AddSpin_successEvent(int levelNumber, int viewedCount) {
  LogEvent("RV_AddSpin_success", Json(Value{{"LevelNumber", levelNumber},
                                            {"ViewedCount", viewedCount},
                                            {"ThiefOfferId", GetThiefOfferId()}}));
  ReportRewardedVideoWatched();
}

void AnalyticsManager::AddRV_AddSpin_failEvent(int levelNumber, int viewedCount) {
  // As for energy: a failed video is no watched video and does not count for attribution.
  LogEvent("RV_AddSpin_fail",
           Json(Value{{"LevelNumber", levelNumber}, {"ViewedCount", viewedCount}}));
}

// The success event carries both the offer id and the active effects. The failed event below has
// the effects but no offer id.
void AnalyticsManager::AddRV_AddMoves_successEvent(int levelNumber, int viewedCount) {
  LogEvent("RV_AddMoves_success", Json(Value{{"LevelNumber", levelNumber},
                                             {"ViewedCount", viewedCount},
                                             {"ThiefOfferId", GetThiefOfferId()},
                                             {"ActiveEffects", ActiveEffectsTable()}}));
  ReportRewardedVideoWatched();
}

void AnalyticsManager::AddRV_AddMoves_failEvent(int levelNumber, int viewedCount) {
  LogEvent("RV_AddMoves_fail", Json(Value{{"LevelNumber", levelNumber},
                                          {"ViewedCount", viewedCount},
                                          {"ActiveEffects", ActiveEffectsTable()}}));
}

// Sends the offer id like the other success events with a level, but no active effects. The tier
// and power describe the booster that was granted for the video.
void AnalyticsManager::AddRV_AddBooster_successEvent(int levelNumber,
                                                     const std::string& boosterName,
                                                     int boosterTier, int viewedCount,
                                                     float boosterPower) {
  LogEvent("RV_AddBooster_success", Json(Value{{"LevelNumber", levelNumber},
                                               {"BoosterName", boosterName},
                                               {"BoosterTier", boosterTier},
                                               {"BoosterPower", Float(boosterPower)},
                                               {"ViewedCount", viewedCount},
                                               {"ThiefOfferId", GetThiefOfferId()}}));
  ReportRewardedVideoWatched();
}

// Same booster fields as on success, without the offer id and without a report to attribution.
void AnalyticsManager::AddRV_AddBooster_failEvent(int levelNumber, const std::string& boosterName,
                                                  int boosterTier, int viewedCount,
                                                  float boosterPower) {
  LogEvent("RV_AddBooster_fail", Json(Value{{"LevelNumber", levelNumber},
                                            {"BoosterName", boosterName},
                                            {"BoosterTier", boosterTier},
                                            {"BoosterPower", Float(boosterPower)},
                                            {"ViewedCount", viewedCount}}));
}

// --- slot machine

void AnalyticsManager::InvokeSlotStartEvent(int levelNumber, int levelConfigSetup) {
  // The slot events name the field AttemptNumber, while the level events use Attempt. Both get
  // their value from Attempt(), which reads the permanent data, so these events need Initialize to
  // have run.
  LogEvent("Slot_Start", Json(Value{{"LevelNumber", levelNumber},
                                    {"AttemptNumber", Attempt(levelNumber)},
                                    {"LevelConfigSetup", levelConfigSetup}}));
}

// The rewards are turned into an array of tables by the same helper in all the spin events and in
// the exit event, so a reward looks alike across them.
void AnalyticsManager::InvokeSpinMadeEvent(int levelNumber, int spinNumber, int slotConfigurationId,
                                           const level::EconomyRewardArray& rewards) {
  LogEvent("Spin_Made",
           Json(Value{{"LevelNumber", levelNumber},
                      {"AttemptNumber", Attempt(levelNumber)},
                      {"SpinNumber", spinNumber},
                      {"SlotConfigurationId", slotConfigurationId},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)}}));
}

// A spin paid for with a video. It differs from Spin_Made in that it names its count SpinCounter,
// adds the offer id and reports a watched video to attribution.
void AnalyticsManager::InvokeRVSpinMadeEvent(int levelNumber, int spinCounter,
                                             int slotConfigurationId,
                                             const level::EconomyRewardArray& rewards) {
  LogEvent("RV_Spin_Made",
           Json(Value{{"LevelNumber", levelNumber},
                      {"AttemptNumber", Attempt(levelNumber)},
                      {"SpinCounter", spinCounter},
                      {"SlotConfigurationId", slotConfigurationId},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)},
                      {"ThiefOfferId", GetThiefOfferId()}}));
  ReportRewardedVideoWatched();
}

// No spin took place, so there are no rewards to send and no watched video is reported.
void AnalyticsManager::InvokeRVSpinNotMadeEvent(int levelNumber) {
  LogEvent("RV_Spin_Not_Made", Json(Value{{"LevelNumber", levelNumber}}));
}

// An extra spin bought before play. There is no offer id and no count of remaining turns here; the
// mid-game variant below sends both.
void AnalyticsManager::InvokeAddSpinMadeBeginningEvent(int levelNumber, int spinCounter,
                                                       int slotConfigurationId,
                                                       const level::EconomyRewardArray& rewards,
                                                       bool withCoins, int spinCost) {
  // The currency text and the amount belong together: withCoins false and a spinCost of 5 give
  // CurrencyForSpin Energy and AmountForSpin 5.
  LogEvent("Add_Spin_Made_Beginning",
           Json(Value{{"LevelNumber", levelNumber},
                      {"AttemptNumber", Attempt(levelNumber)},
                      {"SpinCounter", spinCounter},
                      {"SlotConfigurationId", slotConfigurationId},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)},
                      {"CurrencyForSpin", withCoins ? "Coins" : "Energy"},
                      {"AmountForSpin", spinCost}}));
}

void AnalyticsManager::InvokeAddSpinMadeMidGameEvent(int levelNumber, int spinCounter,
                                                     int slotConfigurationId, int remainingTurns,
                                                     const level::EconomyRewardArray& rewards,
                                                     bool withCoins, int spinCost) {
  LogEvent("Add_Spin_Made_MidGame",
           Json(Value{{"LevelNumber", levelNumber},
                      {"AttemptNumber", Attempt(levelNumber)},
                      {"SpinCounter", spinCounter},
                      {"RemainingTurns", remainingTurns},
                      {"SlotConfigurationId", slotConfigurationId},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)},
                      {"ThiefOfferId", GetThiefOfferId()},
                      {"CurrencyForSpin", withCoins ? "Coins" : "Energy"},
                      {"AmountForSpin", spinCost}}));
}

// Here the rewards are the ones the caller hands over on exit, next to the number of spins. The
// event does not add up the earlier spin events itself.
void AnalyticsManager::InvokeSlotExitEvent(int levelNumber, bool isManualClose, int numberOfSpins,
                                           const level::EconomyRewardArray& rewards) {
  LogEvent("Slot_Exit",
           Json(Value{{"LevelNumber", levelNumber},
                      {"AttemptNumber", Attempt(levelNumber)},
                      {"IsManualClose", isManualClose},
                      {"NumberOfSpins", numberOfSpins},
                      {"Rewards", AnalyticsUtils::GetHashtableArrayFromRewardsArray(rewards)}}));
}

// --- thief offer and raffle

Json AnalyticsManager::ThiefOfferParams(const level::ThiefOfferData& offer, int levelId,
                                        int remainingMoves) const {
  // One set of fields for the presented, accepted, declined, success and failed events, so the
  // steps of an offer can be matched. The id is read from the offer passed in and not through
  // GetThiefOfferId, so it does not depend on the level still having a current offer. Difficulty
  // holds the offer's name, and OriginalNbOfMoves holds the remaining moves given by the caller.
  return Json(Value{{"ThiefOfferId", offer.ThiefOfferId},
                    {"LevelId", levelId},
                    {"Difficulty", offer.ThiefOfferName},
                    {"OriginalNbOfMoves", remainingMoves},
                    {"NbOfMoves", offer.Moves()},
                    {"StarReward", offer.Stars()}});
}

void AnalyticsManager::AddThiefOfferPresentedEvent(const level::ThiefOfferData& offer, int levelId,
                                                   int remainingMoves) {
  LogEvent("ThiefOfferPresented", ThiefOfferParams(offer, levelId, remainingMoves));
}

void AnalyticsManager::AddThiefOfferAcceptedEvent(const level::ThiefOfferData& offer, int levelId,
                                                  int remainingMoves) {
  LogEvent("ThiefOfferAccepted", ThiefOfferParams(offer, levelId, remainingMoves));
}

void AnalyticsManager::AddThiefOfferDeclinedEvent(const level::ThiefOfferData& offer, int levelId,
                                                  int remainingMoves) {
  LogEvent("ThiefOfferDeclined", ThiefOfferParams(offer, levelId, remainingMoves));
}

void AnalyticsManager::AddThiefOfferSuccessEvent(const level::ThiefOfferData& offer, int levelId,
                                                 int remainingMoves) {
  LogEvent("ThiefOfferSuccess", ThiefOfferParams(offer, levelId, remainingMoves));
}

void AnalyticsManager::AddThiefOfferFailedEvent(const level::ThiefOfferData& offer, int levelId,
                                                int remainingMoves, const std::string& reason) {
  // The failed event is the common set plus a reason, which the caller supplies as text and which
  // is sent unchanged.
  Json table = ThiefOfferParams(offer, levelId, remainingMoves);
  table["Reason"] = reason;
  LogEvent("ThiefOfferFailed", std::move(table));
}

void AnalyticsManager::AddThiefRaffleFreemiumOfferEvents(const std::string& eventName,
                                                         const RaffleConfigData& configuration,
                                                         int levelNumber) {
  // The caller picks the event name, so several raffle events can share these fields. Bags_Pick is
  // the number of free picks, and Total_Bags is the number of rewards still left, so the latter
  // depends on the configuration's state at the time of the call.
  LogEvent(eventName, Json(Value{{"LevelNumber", levelNumber},
                                 {"Attempt", Attempt(levelNumber)},
                                 {"Raffle_ID", configuration.RaffleId},
                                 {"Currency_SKUID", configuration.CostItemId},
                                 {"Currency_Wager", configuration.Cost},
                                 {"Bags_Pick", configuration.FreePicks},
                                 {"Total_Bags", configuration.RemainingRewards}}));
}

void AnalyticsManager::AddThiefRafflePickBagEvent(const RafflePickData& pickedBag,
                                                  const RaffleConfigData& configuration,
                                                  int remainingPicks, bool isFreemium,
                                                  int levelNumber) {
  // The event counts the bags picked so far, which needs the number of picks of the mode being
  // played. With 3 free picks and 2 remaining, Count is 1; using the premium number for a free
  // raffle would shift the count.
  const int picks = isFreemium ? configuration.FreePicks : configuration.PremiumPicks;
  // A free raffle reports a multiplier of 1.0 whatever the configuration says, since
  // PremiumMultiplier applies to the premium mode alone.
  Json table(Value{{"LevelNumber", levelNumber},
                   {"Raffle_ID", configuration.RaffleId},
                   {"Count", picks - remainingPicks},
                   {"Multiplier", isFreemium ? 1.0 : configuration.PremiumMultiplier},
                   {"Type", isFreemium ? "FREE" : "PREMIUM"},
                   {"RewardType", pickedBag.RewardType},
                   {"RewardValue", pickedBag.Amount}});
  // The colour is added only if the reward type names an active effect. The name is converted to
  // the enum and back and must come out identical, so a looser match does not count. The first
  // test must stay first, because the second dereferences its result.
  if (engine::EnumFromName<level::ActiveEffectType>(pickedBag.RewardType) &&
      engine::EnumName(*engine::EnumFromName<level::ActiveEffectType>(pickedBag.RewardType)) ==
          pickedBag.RewardType) {
    table["Cat_Color"] = static_cast<double>(pickedBag.UnitColor);
  }
  LogEvent("Bag_Chosen", std::move(table));
}

// --- PVP

void AnalyticsManager::AddPVPClickEvent() {
  spdlog::info("AddPVPClickEvent");
  // Unlike the level events, the PVP and interface events are dropped when there is no handler
  // yet. This return comes before LogEvent, which would otherwise keep them for replay.
  if (!_analyticsHandler) return;
  LogEvent("Click_PvP_Button", Json(Value{{"EventTime", GetTimestamp()},
                                          {"LastLevelNumber", _state.LastLevelNumber()}}));
}

// The level number is the last one known to the game state, not the one in the counters, because a
// click can happen outside a level.
void AnalyticsManager::AddUIElementClickedEvent(const std::string& uiElement) {
  if (!_analyticsHandler) return;
  LogEvent("UI_Element_Clicked", Json(Value{{"EventTime", GetTimestamp()},
                                            {"LastLevelNumber", _state.LastLevelNumber()},
                                            {"UIElement", uiElement}}));
}

void AnalyticsManager::AddPVPFTUEStageChanged(int previousStageIndex, int currentStageIndex,
                                              const std::string& currentStageDescription) {
  if (!_analyticsHandler) return;
  LogEvent("FTUE_Stage_Changed", Json(Value{{"FTUEPreviousStage", previousStageIndex},
                                            {"FTUECurrentStage", currentStageIndex},
                                            {"FTUECurrentDetail", currentStageDescription}}));
}

// The game id is sent straight from the argument. The stored _gameID is neither read nor changed,
// so this does not disturb a running game's end event.
void AnalyticsManager::AddPVPFTUEMatchCompleted(const std::string& gameId, bool didWinMatch) {
  if (!_analyticsHandler) return;
  LogEvent("FTUE_Match_Completed", Json(Value{{"GameID", gameId}, {"WonMatch", didWinMatch}}));
}

void AnalyticsManager::AddPVPGameStarted(const std::string& gameID) {
  if (!_analyticsHandler) return;
  LogEvent("PvP_Game_Started", Json(Value{{"EventTime", GetTimestamp()},
                                          {"LastLevelNumber", _state.LastLevelNumber()},
                                          {"GameID", gameID}}));
  // Remembered for AddPVPGameEnded, which gets no id of its own. The early return above skips this
  // line too, so without a handler the stored id stays as it was.
  _gameID = gameID;
}

void AnalyticsManager::AddPVPGameEnded() {
  if (!_analyticsHandler) return;
  LogEvent("PvP_Game_End", Json(Value{{"EventTime", GetTimestamp()},
                                      {"LastLevelNumber", _state.LastLevelNumber()},
                                      {"GameID", _gameID}}));
  // Cleared after it has been sent, so the id of a finished game cannot leak into a later end
  // event. Clearing it before LogEvent would send an empty id.
  _gameID.clear();
}

}  // namespace telemetry

// The quests screen with a day under way: the bronze chest taken, the silver quest half done, the
// gold one waiting, and the weekly quest at its start; then a claim waiting, and every chest taken.
#include <deque>
#include <vector>

#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "quests/quest.h"
#include "quests/quest_generator.h"
#include "quests/quest_popup.h"

namespace playtest {
namespace {

using level::QuestTaskType;
using player_data::QuestStatus;
using player_data::RewardChestType;

using TL = level::QuestTimelineType;

/// A quest as a screen shows it: its task, its chest, its goal, its count so far and its status.
struct ShownQuest {
  QuestTaskType Task;
  RewardChestType Chest;
  int Goal;
  int Count;
  QuestStatus Status;
};

quests::QuestPtr Quest(Driver& driver, const ShownQuest& shown, TL timeline) {
  level::QuestData definition;
  definition._questTaskType = shown.Task;
  definition._goalCount = shown.Goal;
  auto record = std::make_shared<player_data::UserQuestData>(definition, shown.Chest);
  record->CurrentCount = shown.Count;
  record->Status = shown.Status;
  const engine::DateTime now = player_data::TimeUtils::CurrentTime();
  record->FinishTime = player_data::SaveDateTime(
      timeline == TL::Daily ? quests::QuestUtils::GetDailyQuestFinishTime(now)
                            : quests::QuestUtils::GetWeeklyQuestFinishTime(now));
  auto& user = driver.GetGame().Services().Resolve<player_data::UserModel>();
  return quests::MakeQuest(quests::QuestContext{.User = user}, record, timeline);
}

/// Opens the quests popup with these quests, in this state, on the map, whose quests button opens
/// it, for a player past the level that opens the quests.
void ShowQuests(Driver& driver, const std::vector<ShownQuest>& daily, const ShownQuest& weekly,
                quests::QuestPopupState state) {
  constexpr int kPastTheQuestsLevel = 1010;
  ToTheQuietMap(driver, kPastTheQuestsLevel);
  auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
  auto* popup = popups.GetPopupByType<quests::QuestPopup>(core::PopupType::Quest);
  if (!popup) return;
  // Held for the picture: the popup's rows keep their quests.
  struct Held {
    std::vector<quests::QuestPtr> Daily;
    quests::QuestPtr Weekly;
  };
  static std::deque<Held> held;
  Held& kept = held.emplace_back();
  for (const ShownQuest& shown : daily) kept.Daily.push_back(Quest(driver, shown, TL::Daily));
  kept.Weekly = Quest(driver, weekly, TL::Weekly);
  popup->FillDailyItems(kept.Daily);
  popup->FillWeeklyItem(kept.Weekly);
  popup->SetPopupState(state);
  popup->UpdateDailyCounter(kept.Daily.front(), player_data::TimeUtils::CurrentTime());
  popup->UpdateWeeklyCounter(kept.Weekly, player_data::TimeUtils::CurrentTime());
  popups.ShowPopupByType(core::PopupType::Quest);
}

const GalleryRegistrar kQuests{
    "quests", [](Driver& driver) {
      ShowQuests(
          driver,
          {{QuestTaskType::DefeatEnemies, RewardChestType::Bronze, 20, 20, QuestStatus::Collected},
           {QuestTaskType::MakeCombos, RewardChestType::Silver, 16, 9, QuestStatus::InProgress},
           {QuestTaskType::CollectStars, RewardChestType::Gold, 24, 0, QuestStatus::Hidden}},
          {QuestTaskType::DefeatOneBoss, RewardChestType::Diamond, 10, 3, QuestStatus::InProgress},
          quests::QuestPopupState::Quest2);
    }};

const GalleryRegistrar kQuestsClaim{
    "quests_claim", [](Driver& driver) {
      ShowQuests(
          driver,
          {{QuestTaskType::PassNewLevels, RewardChestType::Bronze, 2, 2, QuestStatus::Completed},
           {QuestTaskType::DestroyBoxes, RewardChestType::Silver, 40, 0, QuestStatus::Hidden}},
          {QuestTaskType::HitThief, RewardChestType::Diamond, 40, 40, QuestStatus::Completed},
          quests::QuestPopupState::Quest1);
    }};

const GalleryRegistrar kQuestsDone{
    "quests_done", [](Driver& driver) {
      ShowQuests(
          driver,
          {{QuestTaskType::DefeatEnemies, RewardChestType::Bronze, 20, 20, QuestStatus::Collected},
           {QuestTaskType::MakeCombos, RewardChestType::Silver, 16, 16, QuestStatus::Collected},
           {QuestTaskType::CollectStars, RewardChestType::Gold, 24, 24, QuestStatus::Collected}},
          {QuestTaskType::DefeatOneBoss, RewardChestType::Diamond, 10, 10, QuestStatus::Collected},
          quests::QuestPopupState::QuestsCompleted);
    }};

}  // namespace
}  // namespace playtest

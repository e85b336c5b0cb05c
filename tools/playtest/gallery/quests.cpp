// The quests screen with a day under way: the bronze chest taken, the silver quest half done, the
// gold one waiting, and the weekly quest at its start.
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

quests::QuestPtr Quest(Driver& driver, QuestTaskType task, RewardChestType chest, int goal,
                       int count, QuestStatus status, level::QuestTimelineType timeline) {
  level::QuestData definition;
  definition._questTaskType = task;
  definition._goalCount = goal;
  auto record = std::make_shared<player_data::UserQuestData>(definition, chest);
  record->CurrentCount = count;
  record->Status = status;
  const engine::DateTime now = player_data::TimeUtils::CurrentTime();
  record->FinishTime =
      player_data::SaveDateTime(timeline == level::QuestTimelineType::Daily
                                    ? quests::QuestUtils::GetDailyQuestFinishTime(now)
                                    : quests::QuestUtils::GetWeeklyQuestFinishTime(now));
  auto& user = driver.GetGame().Services().Resolve<player_data::UserModel>();
  return quests::MakeQuest(quests::QuestContext{.User = user}, record, timeline);
}

const GalleryRegistrar kQuests{
    "quests", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
      auto* popup = popups.GetPopupByType<quests::QuestPopup>(core::PopupType::Quest);
      if (!popup) return;
      using TL = level::QuestTimelineType;
      // Held for the picture: the popup's rows keep their quests.
      static std::vector<quests::QuestPtr> daily;
      static quests::QuestPtr weekly;
      daily = {Quest(driver, QuestTaskType::DefeatEnemies, RewardChestType::Bronze, 20, 20,
                     QuestStatus::Collected, TL::Daily),
               Quest(driver, QuestTaskType::MakeCombos, RewardChestType::Silver, 16, 9,
                     QuestStatus::InProgress, TL::Daily),
               Quest(driver, QuestTaskType::CollectStars, RewardChestType::Gold, 24, 0,
                     QuestStatus::Hidden, TL::Daily)};
      weekly = Quest(driver, QuestTaskType::DefeatOneBoss, RewardChestType::Diamond, 10, 3,
                     QuestStatus::InProgress, TL::Weekly);
      popup->FillDailyItems(daily);
      popup->FillWeeklyItem(weekly);
      popup->SetPopupState(quests::QuestPopupState::Quest2);
      popup->UpdateDailyCounter(daily.front(), player_data::TimeUtils::CurrentTime());
      popup->UpdateWeeklyCounter(weekly, player_data::TimeUtils::CurrentTime());
      popups.ShowPopupByType(core::PopupType::Quest);
    }};

const GalleryRegistrar kQuestsClaim{
    "quests_claim", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
      auto* popup = popups.GetPopupByType<quests::QuestPopup>(core::PopupType::Quest);
      if (!popup) return;
      using TL = level::QuestTimelineType;
      static std::vector<quests::QuestPtr> daily;
      static quests::QuestPtr weekly;
      daily = {Quest(driver, QuestTaskType::PassNewLevels, RewardChestType::Bronze, 2, 2,
                     QuestStatus::Completed, TL::Daily),
               Quest(driver, QuestTaskType::DestroyBoxes, RewardChestType::Silver, 40, 0,
                     QuestStatus::Hidden, TL::Daily)};
      weekly = Quest(driver, QuestTaskType::HitThief, RewardChestType::Diamond, 40, 40,
                     QuestStatus::Completed, TL::Weekly);
      popup->FillDailyItems(daily);
      popup->FillWeeklyItem(weekly);
      popup->SetPopupState(quests::QuestPopupState::Quest1);
      popup->UpdateDailyCounter(daily.front(), player_data::TimeUtils::CurrentTime());
      popup->UpdateWeeklyCounter(weekly, player_data::TimeUtils::CurrentTime());
      popups.ShowPopupByType(core::PopupType::Quest);
    }};

}  // namespace
}  // namespace playtest

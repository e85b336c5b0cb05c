#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/awaiter.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level_ui/win_quest_check.h"
#include "quests/quest.h"
#include "quests/quest_generator.h"

namespace core {
class EventAggregator;
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace rewards {
class QuestRewardHandler;
class RewardController;
}  // namespace rewards

namespace quests {

class QuestPopup;

/// Removes the quests whose end has passed.
class QuestExpireChecker {
 public:
  explicit QuestExpireChecker(player_data::UserModel& user) : _user(user) {}

  /// Removes every daily quest whose end is before `dailyTime` and the weekly quest when its end
  /// is before `weeklyTime` (whatever their state), then saves. Times are compared in whole
  /// seconds, as the ends are written.
  void CheckExpiredQuests(std::vector<QuestPtr>& daily, QuestPtr& weekly,
                          engine::DateTime dailyTime, engine::DateTime weeklyTime);

  engine::Signal<Quest&> OnQuestExpired;
  /// The last check removed a quest.
  bool HasExpiredQuest = false;
  /// A check removed a quest and nobody has offered the quests since.
  bool AfterQuestsExpired = false;

 private:
  void Remove(const QuestPtr& quest);
  player_data::UserModel& _user;
};

/// What the quest controller works with. The popup is looked up by type.
struct QuestControllerServices {
  core::EventAggregator& Bus;
  player_data::UserModel& User;
  core::PopupManager& Popups;
  rewards::RewardController& Rewards;
  rewards::QuestRewardHandler& RewardHandler;
  QuestGenerator& Generator;
  core::FeatureUtils& Features;
  std::function<engine::DateTime()> Now;
};

/// The player's current quests: up to three daily quests played one after the other (one counts
/// at a time, the next opens when the chest before is taken) and a weekly quest that counts all
/// the time. It unlocks them past level 1004, loads or generates them, removes them when they
/// expire at the daily reset (04:00 UTC) or the weekly one, shows the quests popup and pays a
/// completed quest's chest through the reward controller. Main thread.
class QuestController : public engine::Owner, public level_ui::IWinQuestCheck {
 public:
  /// The frontier that must be passed for quests to appear.
  static constexpr int kUnlockFrontier = 1004;

  explicit QuestController(QuestControllerServices services);
  ~QuestController() override;

  void Init();
  void Deinit();

  bool IsQuestsUnlocked();
  bool HasQuestReadyToClaim() const;
  int GetCompletedQuestNumber() const;
  int GetCompletedQuestNumber(level::QuestCheckType check) const;

  /// Offers the quests when something is to be shown; the awaiter is released when nothing is,
  /// or once the popup has done its work.
  std::shared_ptr<core::Awaiter<>> TryShowQuest();
  void ShowPopup(bool isManual, bool isInApp);
  void CheckCompletingOnWinPopup() override;
  /// Generates what is missing; true whenever it tried.
  bool CheckForNewQuests();

  /// Raised when a quest completes (after a short delay) and when a chest is taken.
  engine::Signal<> QuestRewardAvailabilityChanged;

  // Developer operations.
  void CompleteActiveQuest(bool isWeekly, bool almostComplete);
  /// Replaces every quest: the first three task types become the daily quests (bronze, silver,
  /// gold chests), the fourth the weekly one (diamond). Throws std::logic_error while there is
  /// no weekly quest.
  void SetActiveQuestsByID(const std::vector<level::QuestTaskType>& types);

  const std::vector<QuestPtr>& DailyQuests() const { return _currentDailyQuests; }
  const QuestPtr& WeeklyQuest() const { return _currentWeeklyQuest; }
  QuestExpireChecker* ExpireChecker() const { return _questExpireChecker.get(); }

  /// The popup's once-a-second tick: expiry, countdowns, a refill after an expiry.
  void TimerUpdated();
  /// The popup's claim of a quest's chest; only a completed quest pays.
  void CollectPressed(Quest& quest);

 private:
  void TryUnlockQuests();
  void Load();
  void GenerateWeeklyQuest(QuestGenerator::QuestGenerateMode mode);
  void GenerateDailyQuests(QuestGenerator::QuestGenerateMode mode);
  void ActivateQuest(const QuestPtr& quest, bool start);
  void DefineActiveDailyQuest();
  void DefineNextDailyQuest();
  void OnQuestCompleted(Quest& quest);
  engine::Task<> CompletedQuest(QuestPtr quest);
  void ValidateDailyQuests();
  void SetPopupState();
  void UpdateTimeCounter();
  void RewardClaimed();
  void CloseQuestPopup();
  void UnsubscribeExpiredQuest(Quest& quest);
  void CheckExpired(engine::DateTime daily, engine::DateTime weekly);
  QuestPopup* Popup();
  void Release();

  QuestControllerServices _s;
  std::vector<QuestPtr> _currentDailyQuests;
  QuestPtr _currentWeeklyQuest;
  QuestPtr _currentCollectedQuest;
  std::unique_ptr<QuestExpireChecker> _questExpireChecker;
  QuestPopup* _questPopup = nullptr;
  std::shared_ptr<core::Awaiter<>> _awaiter;
  bool _isFirstInit = true;
  bool _isQuestUnlocked = false;
  bool _openedByInApp = false;
  bool _subscribed = false;
  std::vector<engine::SubscriptionId> _popupSubscriptions;
};

}  // namespace quests

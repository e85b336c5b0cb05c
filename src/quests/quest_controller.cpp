/*
 * Keeps the player's daily and weekly quests in step with their saved records, the clock and the
 * quest popup. Init loads the quests once they are unlocked, subscribes to the popup and the
 * rewards, and runs an expiry check; later work is driven by the popup's timer, the win flow and
 * the reward signal. A finished quest passes through CompletedQuest to the popup, from
 * CollectPressed to the reward, and back through RewardClaimed, which starts the next daily quest.
 * The expiry checker edits the controller's own lists, which it gets by reference. The awaiter
 * handed out by TryShowQuest is released when nothing is left to show.
 */
#include "quests/quest_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "player_data/ntp_client.h"
#include "player_data/save/user_model.h"
#include "quests/quest_popup.h"
#include "quests/quest_telemetry.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_handlers.h"

namespace quests {
namespace {

using level::QuestTimelineType;
using Mode = QuestGenerator::QuestGenerateMode;

constexpr double kCompletedDelaySeconds = 0.5;

/// A time cut to whole seconds, as quest ends are written.
engine::DateTime WholeSeconds(engine::DateTime t) {
  // Ticks past the last full second are dropped, so 10.7 seconds becomes 10 and nothing is ever
  // rounded up.
  return {t.Ticks - t.Ticks % engine::TimeSpan::kTicksPerSecond};
}

// A completed quest still counts as active because its chest has not been taken. It therefore
// holds the daily queue: the next quest stays hidden until this one is collected.
bool IsActive(const QuestPtr& quest) {
  return quest->Status() == QuestStatus::InProgress || quest->Status() == QuestStatus::Completed;
}

}  // namespace

// The caller must hold its own pointer to the quest, since listeners and telemetry get a plain
// reference. Listeners run first, while the quest is still subscribed and its record is still in
// the save data.
void QuestExpireChecker::Remove(const QuestPtr& quest) {
  OnQuestExpired.Invoke(*quest);
  ReportExpired(*quest);
  quest->Deinit();
  _user.GetQuestProgressData().RemoveQuest(quest->UserQuestData(), quest->TimelineType());
  HasExpiredQuest = true;
}

void QuestExpireChecker::CheckExpiredQuests(std::vector<QuestPtr>& daily, QuestPtr& weekly,
                                            engine::DateTime dailyTime,
                                            engine::DateTime weeklyTime) {
  // The flag describes this check alone, so it is cleared even when nothing expires.
  // AfterQuestsExpired is only ever set here and stays set until TryShowQuest clears it.
  HasExpiredQuest = false;
  // A tick at 03:59:59.5 must not expire quests that end at 03:59:59 and then make new ones that
  // end at the same second.
  dailyTime = WholeSeconds(dailyTime);
  weeklyTime = WholeSeconds(weeklyTime);
  // The expired quests are gathered first because erasing from the list while walking it would
  // invalidate the loop. The copies also keep each quest alive through Remove.
  std::vector<QuestPtr> expired;
  for (const QuestPtr& quest : daily) {
    // The comparison is strict: a quest that ends at 03:59:59 is still valid during that second
    // and goes at 04:00:00. Each record must have a finish time here, as value() throws on an
    // empty one.
    if (dailyTime > quest->UserQuestData()->FinishTime.value().Value) expired.push_back(quest);
  }
  for (const QuestPtr& quest : expired) {
    Remove(quest);
    std::erase(daily, quest);
  }
  if (!expired.empty()) AfterQuestsExpired = true;
  if (weekly && weeklyTime > weekly->UserQuestData()->FinishTime.value().Value) {
    // A second pointer, so that the quest outlives the reset of the controller's slot, which this
    // parameter refers to.
    const QuestPtr quest = weekly;
    Remove(quest);
    weekly.reset();
    AfterQuestsExpired = true;
  }
  _user.Save();
}

QuestController::QuestController(QuestControllerServices services) : _s(std::move(services)) {}

// The quests listen to the bus and may be held elsewhere, so they are told to stop counting rather
// than left to their own destruction.
QuestController::~QuestController() {
  for (const QuestPtr& quest : _currentDailyQuests) quest->Deinit();
  if (_currentWeeklyQuest) _currentWeeklyQuest->Deinit();
}

// Passing level 1004 itself is not enough; 1005 is the first frontier that unlocks. The answer is
// stored and refreshed only by Init, up to the first successful load.
void QuestController::TryUnlockQuests() {
  _isQuestUnlocked = _s.User.GetLastLevelPassedId() > kUnlockFrontier;
}

// The feature switch is asked on each call, unlike the stored level check, so quests can become
// locked again while the controller lives.
bool QuestController::IsQuestsUnlocked() {
  return _isQuestUnlocked && _s.Features.IsQuestFeatureUnlocked();
}

// Counts chests waiting to be taken: a collected quest no longer counts. The weekly slot may be
// empty.
int QuestController::GetCompletedQuestNumber() const {
  int count = static_cast<int>(std::count_if(
      _currentDailyQuests.begin(), _currentDailyQuests.end(),
      [](const QuestPtr& quest) { return quest->Status() == QuestStatus::Completed; }));
  if (_currentWeeklyQuest && _currentWeeklyQuest->Status() == QuestStatus::Completed) ++count;
  return count;
}

int QuestController::GetCompletedQuestNumber(level::QuestCheckType check) const {
  int count = static_cast<int>(
      std::count_if(_currentDailyQuests.begin(), _currentDailyQuests.end(), [check](const auto& q) {
        return q->Status() == QuestStatus::Completed && q->CheckType() == check;
      }));
  if (_currentWeeklyQuest && _currentWeeklyQuest->Status() == QuestStatus::Completed &&
      _currentWeeklyQuest->CheckType() == check) {
    ++count;
  }
  return count;
}

bool QuestController::HasQuestReadyToClaim() const { return GetCompletedQuestNumber() > 0; }

// The pointer is kept once found; while the popup is not registered, each call looks again, so
// callers must accept null.
QuestPopup* QuestController::Popup() {
  if (!_questPopup) _questPopup = _s.Popups.GetPopupByType<QuestPopup>(core::PopupType::Quest);
  return _questPopup;
}

void QuestController::Init() {
  if (_isFirstInit) {
    TryUnlockQuests();
    // Leaving before _isFirstInit is cleared lets a later Init try again after the player has
    // passed more levels.
    if (!IsQuestsUnlocked()) return;
    Load();
    _isFirstInit = false;
  }
  // The popup may be registered after the first call; it is subscribed once it is there.
  if (QuestPopup* popup = Popup(); popup && _popupSubscriptions.empty()) {
    // The order matters: Deinit removes these by position, 0 for collect, 1 for close and 2 for
    // the timer.
    _popupSubscriptions = {
        popup->OnCollectPressed.Add(*this, [this](Quest& quest) { CollectPressed(quest); }),
        popup->OnClosePopup.Add(*this, [this] { CloseQuestPopup(); }),
        popup->OnTimerUpdated.Add(*this, [this] { TimerUpdated(); })};
  }
  // Guards against a second Init subscribing the same handlers twice. The expiry checker exists by
  // now because Load created it.
  if (!_subscribed) {
    _s.Rewards.OnQuestRewardClaimed.Add(*this, &QuestController::RewardClaimed);
    _questExpireChecker->OnQuestExpired.Add(*this, &QuestController::UnsubscribeExpiredQuest);
    _subscribed = true;
  }
  // The server clock is known from the start here, so the saved check times are compared at once.
  // Nor is its first server time listened for: that report comes on the HTTP layer's thread, and
  // each show, and the quests' timer once a quest runs out, looks for new quests anyway.
  const auto& progress = _s.User.GetQuestProgressData();
  // These are the times stored by the last CheckForNewQuests, not the present. A quest that ended
  // after them stays until TimerUpdated checks with the current time.
  CheckExpired(progress.DailyQuestInitTime.Value, progress.WeeklyQuestInitTime.Value);
}

// Ends only the controller's own subscriptions. The quests stay loaded and keep counting on the
// bus, and the next Init subscribes again without loading.
void QuestController::Deinit() {
  if (!IsQuestsUnlocked() || !_subscribed) return;
  if (QuestPopup* popup = Popup(); popup && !_popupSubscriptions.empty()) {
    popup->OnCollectPressed.Remove(_popupSubscriptions.at(0));
    popup->OnClosePopup.Remove(_popupSubscriptions.at(1));
    popup->OnTimerUpdated.Remove(_popupSubscriptions.at(2));
  }
  _popupSubscriptions.clear();
  _s.Rewards.OnQuestRewardClaimed.Remove(*this, &QuestController::RewardClaimed);
  _questExpireChecker->OnQuestExpired.Remove(*this, &QuestController::UnsubscribeExpiredQuest);
  _subscribed = false;
}

void QuestController::CheckExpired(engine::DateTime daily, engine::DateTime weekly) {
  // Quests expire only by a clock that can be read.
  if (!player_data::NtpClient::isTimeInited()) return;
  if (_questExpireChecker) {
    _questExpireChecker->CheckExpiredQuests(_currentDailyQuests, _currentWeeklyQuest, daily,
                                            weekly);
  }
}

void QuestController::Load() {
  _currentDailyQuests.clear();
  _questExpireChecker = std::make_unique<QuestExpireChecker>(_s.User);
  GenerateWeeklyQuest(Mode::Load);
  GenerateDailyQuests(Mode::Load);
  // The fixed first quests are for a player exactly at level 1005 with no saved daily quest.
  // Anyone further on gets drawn quests from CheckForNewQuests instead.
  if (_s.User.GetLastLevelPassedId() == kUnlockFrontier + 1 && _currentDailyQuests.empty()) {
    GenerateWeeklyQuest(Mode::LoadHardcoded);
    GenerateDailyQuests(Mode::LoadHardcoded);
  }
  // Runs last because it chooses among the daily quests that the steps above have put in the list.
  DefineActiveDailyQuest();
}

void QuestController::GenerateWeeklyQuest(Mode mode) {
  try {
    _currentWeeklyQuest = _s.Generator.LoadOrGenerateWeeklyQuest(mode);
  } catch (const std::exception& error) {
    // A quest economy without a weekly first quest: the week starts without one.
    spdlog::warn("No weekly quest: {}", error.what());
    _currentWeeklyQuest.reset();
  }
  if (_currentWeeklyQuest) {
    // Only a hidden quest is started, since starting sets the count back to 0. A weekly quest
    // loaded at 7 of 20 goes on from 7.
    ActivateQuest(_currentWeeklyQuest, _currentWeeklyQuest->Status() == QuestStatus::Hidden);
  }
}

// The number of quests held tells the generator which positions are left: with one held it fills
// positions 2 and 3. The load modes do not use the number.
void QuestController::GenerateDailyQuests(Mode mode) {
  for (QuestPtr& quest :
       _s.Generator.LoadOrGenerateDailyQuests(static_cast<int>(_currentDailyQuests.size()), mode)) {
    _currentDailyQuests.push_back(std::move(quest));
  }
}

void QuestController::ActivateQuest(const QuestPtr& quest, bool start) {
  // Init subscribes the quest's counters; a quest is never subscribed twice.
  quest->Deinit();
  quest->Init(_s.Bus);
  // Removing before adding keeps a single handler when a quest is activated again; two would
  // report its completion twice.
  quest->OnCompleted.Remove(*this, &QuestController::OnQuestCompleted);
  quest->OnCompleted.Add(*this, &QuestController::OnQuestCompleted);
  if (start) quest->SetActive();
}

void QuestController::DefineActiveDailyQuest() {
  const auto active =
      std::find_if(_currentDailyQuests.begin(), _currentDailyQuests.end(), IsActive);
  if (active != _currentDailyQuests.end()) {
    // The quest is resumed with its count. The first match wins, so a completed quest ahead of the
    // others keeps them waiting.
    ActivateQuest(*active, false);
    return;
  }
  // The first waiting quest: a collected quest is never started (and paid) again.
  const auto hidden =
      std::find_if(_currentDailyQuests.begin(), _currentDailyQuests.end(),
                   [](const QuestPtr& quest) { return quest->Status() == QuestStatus::Hidden; });
  if (hidden != _currentDailyQuests.end()) ActivateQuest(*hidden, true);
}

void QuestController::DefineNextDailyQuest() {
  // Searches from the back for the last finished quest. With collected, collected, hidden it stops
  // at the second, and base() then points at the third, which is started. After the third quest
  // base() is the end and nothing starts.
  auto last = std::find_if(_currentDailyQuests.rbegin(), _currentDailyQuests.rend(),
                           [](const QuestPtr& quest) {
                             return quest->Status() == QuestStatus::Completed ||
                                    quest->Status() == QuestStatus::Collected;
                           });
  if (last == _currentDailyQuests.rend()) return;
  const auto next = last.base();  // the quest after it
  if (next != _currentDailyQuests.end()) ActivateQuest(*next, true);
}

// The signal gives a plain reference, but CompletedQuest needs shared ownership across its wait,
// so the owning pointer is looked up. The lists are copies, and an empty weekly slot simply never
// matches.
void QuestController::OnQuestCompleted(Quest& quest) {
  for (const auto& list : {_currentDailyQuests, std::vector<QuestPtr>{_currentWeeklyQuest}}) {
    for (const QuestPtr& held : list) {
      if (held.get() == &quest) {
        CompletedQuest(held);
        return;
      }
    }
  }
}

// The quest is taken by value so that it stays alive during the delay, even if an expiry removes
// it from the lists meanwhile.
engine::Task<> QuestController::CompletedQuest(QuestPtr quest) {
  ReportCompleted(*quest);
  co_await engine::Delay(kCompletedDelaySeconds);
  QuestRewardAvailabilityChanged.Invoke();
  quest->OnCompleted.Remove(*this, &QuestController::OnQuestCompleted);
  quest->Deinit();
  // Only instant quests open the popup here; the win-popup kind waits for TryShowQuest or
  // CheckCompletingOnWinPopup.
  if (quest->CheckType() == level::QuestCheckType::Instant) ShowPopup(false, false);
}

bool QuestController::CheckForNewQuests() {
  bool result = false;
  if (_currentDailyQuests.size() <= 2) {
    GenerateDailyQuests(Mode::Generate);
    // A quest already in progress is left alone. Otherwise the new quests need one of them to
    // begin counting.
    if (std::none_of(_currentDailyQuests.begin(), _currentDailyQuests.end(),
                     [](const QuestPtr& q) { return q->Status() == QuestStatus::InProgress; })) {
      DefineActiveDailyQuest();
    }
    result = true;
  }
  if (!_currentWeeklyQuest) {
    // A saved weekly record is used before a new one is drawn, so an empty slot does not by itself
    // cost the player a stored quest.
    GenerateWeeklyQuest(Mode::LoadOrGenerate);
    result = true;
  }
  auto& progress = _s.User.GetQuestProgressData();
  // These times are what the next Init compares with the quest ends, and what UpdateTimeCounter
  // counts down from.
  progress.DailyQuestInitTime = _s.Now();
  progress.WeeklyQuestInitTime = _s.Now();
  _s.RewardHandler.Init(-1);
  return result;
}

void QuestController::TimerUpdated() {
  const engine::DateTime now = _s.Now();
  // Expiry comes before the countdowns so that the popup is not given a quest that has just run
  // out.
  CheckExpired(now, now);
  if (QuestPopup* popup = Popup()) {
    popup->UpdateDailyCounter(_currentDailyQuests.empty() ? nullptr : _currentDailyQuests.front(),
                              now);
    popup->UpdateWeeklyCounter(_currentWeeklyQuest, now);
  }
  if (_questExpireChecker && _questExpireChecker->HasExpiredQuest) {
    CheckForNewQuests();
    ShowPopup(false, false);
  }
}

void QuestController::ShowPopup(bool isManual, bool isInApp) {
  _openedByInApp = isInApp;
  // Must precede the filling of the popup, because it can shorten the daily list or replace its
  // quests.
  ValidateDailyQuests();
  QuestPopup* popup = Popup();
  if (!popup) return;
  popup->FillDailyItems(_currentDailyQuests);
  popup->FillWeeklyItem(_currentWeeklyQuest);
  UpdateTimeCounter();
  SetPopupState();
  _s.Popups.ShowPopupByType(core::PopupType::Quest);
  ReportOpening(_currentDailyQuests, _currentWeeklyQuest, isManual);
}

void QuestController::UpdateTimeCounter() {
  QuestPopup* popup = Popup();
  if (!popup) return;
  const auto& progress = _s.User.GetQuestProgressData();
  popup->UpdateDailyCounter(_currentDailyQuests.empty() ? nullptr : _currentDailyQuests.front(),
                            progress.DailyQuestInitTime.Value);
  popup->UpdateWeeklyCounter(_currentWeeklyQuest, progress.WeeklyQuestInitTime.Value);
}

void QuestController::SetPopupState() {
  QuestPopup* popup = Popup();
  if (!popup) return;
  if (_currentDailyQuests.empty()) {
    popup->SetPopupState(QuestPopupState::NoQuests);
    return;
  }
  const int collected = static_cast<int>(
      std::count_if(_currentDailyQuests.begin(), _currentDailyQuests.end(),
                    [](const QuestPtr& q) { return q->Status() == QuestStatus::Collected; }));
  // The state number is one more than the chests taken: none gives 1, two give 3, and three or
  // more give 4.
  popup->SetPopupState(static_cast<QuestPopupState>(std::min(collected + 1, 4)));
}

void QuestController::ValidateDailyQuests() {
  if (_currentDailyQuests.size() < 4) return;
  // Expired quests may explain the surplus, so they are removed first; if exactly three remain,
  // nothing has to be chosen.
  TimerUpdated();
  if (_currentDailyQuests.size() == 3) return;
  std::vector<QuestPtr> sorted = _currentDailyQuests;
  // Orders by chest, then by higher status value, then by share of the goal done: 3 of 10 (0.3)
  // comes before 1 of 5 (0.2). A goal of 0 counts as no progress, which avoids a division by zero.
  std::sort(sorted.begin(), sorted.end(), [](const QuestPtr& a, const QuestPtr& b) {
    const auto& ra = *a->UserQuestData();
    const auto& rb = *b->UserQuestData();
    if (ra.ChestType != rb.ChestType) return ra.ChestType < rb.ChestType;
    if (ra.Status != rb.Status) return ra.Status > rb.Status;
    const float pa = a->GoalCount() ? static_cast<float>(ra.CurrentCount) / a->GoalCount() : 0;
    const float pb = b->GoalCount() ? static_cast<float>(rb.CurrentCount) / b->GoalCount() : 0;
    return pa > pb;
  });
  // One quest per chest: the best bronze stays first, then the best of each higher chest.
  int m = 1;
  // Each higher chest seen for the first time is written to its own slot. Sorted as bronze A,
  // bronze B, silver C, gold D, C overwrites slot 1 and D slot 2, leaving A, C, D in front.
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const int chest = static_cast<int>(sorted[i]->UserQuestData()->ChestType);
    if (chest > m) {
      m = chest;
      sorted[static_cast<std::size_t>(m - 1)] = sorted[i];
    }
  }
  std::vector<QuestPtr> daily(
      sorted.begin(),
      sorted.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, sorted.size())));
  // The quests dropped stop counting.
  for (const QuestPtr& quest : _currentDailyQuests) {
    if (std::find(daily.begin(), daily.end(), quest) == daily.end()) {
      quest->OnCompleted.Remove(*this, &QuestController::OnQuestCompleted);
      quest->Deinit();
    }
  }
  _currentDailyQuests = daily;
  std::vector<UserQuestDataPtr> records;
  for (const QuestPtr& quest : daily) records.push_back(quest->UserQuestData());
  // The save must hold the same quests as the list, or the dropped ones would come back at the
  // next load.
  _s.User.GetQuestProgressData().ReplaceQuests(records);
}

void QuestController::Release() {
  if (_awaiter) _awaiter->Release();
}

std::shared_ptr<core::Awaiter<>> QuestController::TryShowQuest() {
  _awaiter = std::make_shared<core::Awaiter<>>();
  // This reference is what keeps the caller waiting; Release gives it back.
  _awaiter->AddRef();
  // A popup opened from an in-app message has already shown the quests, so this offer is skipped
  // once and the mark is cleared.
  if (_openedByInApp) {
    _openedByInApp = false;
    Release();
    return _awaiter;
  }
  if (!IsQuestsUnlocked() || !_questExpireChecker) {
    Release();
    return _awaiter;
  }
  // CheckForNewQuests stands first so that it runs on every offer. HasExpiredQuest still holds the
  // result of the latest expiry check.
  const bool fresh = CheckForNewQuests() && _questExpireChecker->HasExpiredQuest;
  if (!fresh) {
    // Without fresh quests the popup needs a reason: a completed win-popup quest, or an expiry
    // that has not been offered yet.
    if (GetCompletedQuestNumber(level::QuestCheckType::WinPopup) == 0 &&
        !_questExpireChecker->AfterQuestsExpired) {
      Release();
      return _awaiter;
    }
    _questExpireChecker->AfterQuestsExpired = false;
  }
  auto awaiter = _awaiter;
  ShowPopup(false, false);
  return awaiter;
}

void QuestController::CheckCompletingOnWinPopup() {
  if (IsQuestsUnlocked() && GetCompletedQuestNumber(level::QuestCheckType::WinPopup) > 0) {
    ShowPopup(false, false);
  }
}

void QuestController::CollectPressed(Quest& quest) {
  // Only a completed quest pays, and only once.
  QuestPtr held;
  for (const QuestPtr& q : _currentDailyQuests) {
    if (q.get() == &quest) held = q;
  }
  if (_currentWeeklyQuest.get() == &quest) held = _currentWeeklyQuest;
  if (!held || held->Status() != QuestStatus::Completed) return;
  // Remembered because the reward signal carries no quest; RewardClaimed reads it back.
  _currentCollectedQuest = held;
  _s.Rewards.ShowQuestReward(held->UserQuestData()->QuestSaveId,
                             static_cast<core::RewardChestType>(held->UserQuestData()->ChestType));
}

void QuestController::RewardClaimed() {
  if (!_currentCollectedQuest) return;
  const QuestPtr quest = _currentCollectedQuest;
  // Collect comes before the count below, so that this quest is not taken for another chest still
  // waiting.
  quest->Collect();
  QuestRewardAvailabilityChanged.Invoke();
  ReportCollected(*quest);
  if (quest->TimelineType() == QuestTimelineType::Daily) DefineNextDailyQuest();
  // If, say, the weekly chest is also ready, the popup returns and the caller keeps waiting; the
  // awaiter is released only when no chest is left.
  if (GetCompletedQuestNumber() > 0) {
    ShowPopup(false, false);
  } else {
    Release();
  }
}

void QuestController::CloseQuestPopup() {
  // The popup closed while its chest is still being paid. The wait goes on, and RewardClaimed ends
  // it.
  if (_currentCollectedQuest && _currentCollectedQuest->Status() == QuestStatus::Completed) return;
  Release();
}

void QuestController::UnsubscribeExpiredQuest(Quest& quest) {
  // The checker takes the quest out of the lists it was given, the weekly one too.
  quest.OnCompleted.Remove(*this, &QuestController::OnQuestCompleted);
}

void QuestController::CompleteActiveQuest(bool isWeekly, bool almostComplete) {
  QuestPtr quest;
  if (isWeekly) {
    quest = _currentWeeklyQuest;
  } else {
    const auto found =
        std::find_if(_currentDailyQuests.begin(), _currentDailyQuests.end(), IsActive);
    if (found != _currentDailyQuests.end()) quest = *found;
  }
  if (!quest) return;
  auto& record = *quest->UserQuestData();
  // With a goal of 10 the almost complete form sets 9, so that one more count finishes the quest
  // in the normal way.
  record.CurrentCount = quest->GoalCount() - (almostComplete ? 1 : 0);
  record.Status = almostComplete ? QuestStatus::InProgress : QuestStatus::Completed;
  _s.User.Save();
  // Writing the record directly raises no OnCompleted, so the completion steps are started by
  // hand.
  if (!almostComplete) CompletedQuest(quest);
}

void QuestController::SetActiveQuestsByID(const std::vector<level::QuestTaskType>& types) {
  if (!_currentWeeklyQuest) throw std::logic_error("There is no weekly quest to replace");
  // Every quest ends now: the expiry check removes them all.
  const engine::DateTime ended{};
  _currentWeeklyQuest->UserQuestData()->FinishTime = ended;
  for (const QuestPtr& quest : _currentDailyQuests) quest->UserQuestData()->FinishTime = ended;
  const engine::DateTime now = _s.Now();
  CheckExpired(now, now);
  for (std::size_t i = 0; i < types.size(); ++i) {
    const bool weekly = i > 2;
    QuestPtr quest = _s.Generator.GenerateQuestByTaskType(
        weekly ? level::QuestTimelineType::Weekly : level::QuestTimelineType::Daily,
        static_cast<RewardChestType>(i + 1), types[i]);
    if (!quest) break;
    if (!weekly) {
      _currentDailyQuests.push_back(quest);
      continue;
    }
    _currentWeeklyQuest = quest;
    DefineActiveDailyQuest();
    ActivateQuest(_currentWeeklyQuest, quest->Status() == QuestStatus::Hidden);
    return;
  }
  // Reached with fewer than four types or an unknown one. After two types, for example, the third
  // daily quest and the weekly one are left to the generator.
  CheckForNewQuests();
}

}  // namespace quests

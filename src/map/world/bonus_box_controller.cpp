/*
 * Keeps the buildings of the map in step with the levels won and the saved reward states.
 * RegisterBox makes a box, derives its stage and state in Refresh and binds the page's view; Init
 * then subscribes to the boxes known so far, so it has to follow the registrations. A star update
 * only notes its level. TryUpdateBonusBoxProgress later uses that note to unlock the next building
 * and step the counter, and TryOpenNextBonusBox uses the same level to open the building. Boxes
 * stay in the map once made, while views can go away during a wait and are looked up again after
 * it.
 */
#include "map/world/bonus_box_controller.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "map/world/bonus_box_view.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"

namespace map {

BonusBoxController::BonusBoxController(player_data::LevelsProgressController& levelsProgress,
                                       IBonusBoxRewardPresenter& rewardController,
                                       IBuildingLevelsHighlighter& levelController,
                                       player_data::UserModel& userModel,
                                       core::EventAggregator& bus, level::IEconomySource& economy)
    : _levelsProgress(levelsProgress),
      _rewardController(rewardController),
      _levelController(levelController),
      _userModel(userModel),
      _bus(bus),
      _economy(economy) {
  _levelsProgress.OnLevelStarsUpdated.Add(*this, &BonusBoxController::OnLevelStarsUpdated);
}

BonusBox* BonusBoxController::Find(int id) const {
  const auto found = _bonusBoxes.find(id);
  return found == _bonusBoxes.end() ? nullptr : found->second.get();
}

// A building without a saved entry counts as Locked. The cast goes by number, so the saved enum
// and BonusBoxState must keep the same values.
BonusBoxState BonusBoxController::SavedState(int id) const {
  for (const auto& status : _userModel.GetUser().BonusBoxStatuses) {
    if (status.BoxID == id) return static_cast<BonusBoxState>(status.State);
  }
  return BonusBoxState::Locked;
}

int BonusBoxController::CompletedCount(const BonusBox& box) const {
  return static_cast<int>(std::count_if(box.LevelIds.begin(), box.LevelIds.end(), [this](int id) {
    return _levelsProgress.IsLevelCompleted(id);
  }));
}

// Not a plain query: on success it runs OnReachedGoal, which writes the save and sends events.
bool BonusBoxController::TryReachGoal(BonusBox& box, int completed) {
  if (completed < box.TotalGoal) return false;
  OnReachedGoal(box);
  return true;
}

// Derives the stage from the last passed level and the state from the save first, then from the
// levels won. For levels 11 to 15, a last passed level of 10 gives Inactive, 11 to 15 give Repair
// and 16 gives Normal.
void BonusBoxController::Refresh(BonusBox& box) {
  // A box without levels has a goal of 0, which zero wins would already meet, so it must not get
  // as far as the goal check.
  if (box.LevelIds.empty()) return;
  const int frontier = _levelsProgress.LastPassedLevel();
  if (frontier < box.FirstLevel()) {
    box.Stage(BuildingStage::Inactive);
  } else if (box.LastLevel() < frontier) {
    if (box.Stage() != BuildingStage::Normal) box.Stage(BuildingStage::Normal);
  } else {
    box.Stage(BuildingStage::Repair);
  }
  const BonusBoxState saved = SavedState(box.Id);
  if (saved == BonusBoxState::Collected) {
    box.State(BonusBoxState::Collected);
  } else if (saved == BonusBoxState::Reached || TryReachGoal(box, CompletedCount(box))) {
    // The reached check sets the state itself when it succeeds.
    if (box.State() != BonusBoxState::Reached) box.State(BonusBoxState::Reached);
  } else {
    box.State(frontier >= box.FirstLevel() ? BonusBoxState::Unlocked : BonusBoxState::Locked);
  }
}

void BonusBoxController::RegisterBox(BonusBoxView& bonusBoxView) {
  const int id = bonusBoxView.Id();
  BonusBox* box = Find(id);
  if (!box) {
    auto made = std::make_unique<BonusBox>();
    made->Id = id;
    // Without a level economy the box gets no levels and a goal of 0, and Refresh leaves it
    // Locked.
    if (const auto levels = _economy.GetEconomy<level::LevelEconomy>()) {
      made->LevelIds = levels->GetLevelIdsByBuilding(id);
    }
    made->TotalGoal = static_cast<int>(made->LevelIds.size());
    box = made.get();
    _bonusBoxes.emplace(id, std::move(made));
    _order.push_back(id);
    // State and progress are settled before the view is bound, so Init receives a box that is up
    // to date. The new box has no goal subscription yet, so setting its progress here does not run
    // OnReachedGoal.
    Refresh(*box);
    if (box->State() != BonusBoxState::Locked) box->Progress(CompletedCount(*box));
  }
  bonusBoxView.Init(*box);
  bonusBoxView.BonusBoxClicked.Add(*this, &BonusBoxController::OnBonusBoxClicked);
  _bonusBoxViews[id] = &bonusBoxView;
}

void BonusBoxController::Init() {
  for (const auto& [id, box] : _bonusBoxes) {
    // Init may run again after more boxes were registered; a second subscription would handle each
    // goal twice.
    if (std::find(_goalSubscriptions.begin(), _goalSubscriptions.end(), id) !=
        _goalSubscriptions.end()) {
      continue;
    }
    box->GoalReached.Add(*this, &BonusBoxController::OnReachedGoal);
    _goalSubscriptions.push_back(id);
  }
}

void BonusBoxController::DeInit() {
  for (int id : _goalSubscriptions) {
    if (BonusBox* box = Find(id))
      box->GoalReached.Remove(*this, &BonusBoxController::OnReachedGoal);
  }
  _goalSubscriptions.clear();
}

void BonusBoxController::OnReachedGoal(BonusBox& box) {
  // Meeting the goal again must not turn a paid reward back into a waiting one. A box that is
  // already Reached does pass, and is saved and announced again. CurrentChapterId goes into both
  // the save and the event, so it must be set before a goal is met.
  if (box.State() == BonusBoxState::Collected) return;
  box.State(BonusBoxState::Reached);
  _userModel.SetBonusBoxReached(box.Id, CurrentChapterId);
  _bus.SendEvent(core::BonusBoxReachedEvent{});
  core::BonusBoxStatusEventData status;
  status.BoxID = box.Id;
  status.State = BonusBoxState::Reached;
  status.ChapterId = CurrentChapterId;
  _bus.SendEvent(status);
}

// Only the latest level is kept: two updates before the next TryUpdateBonusBoxProgress leave just
// the second. The id outlives the flag because TryOpenNextBonusBox still needs it.
void BonusBoxController::OnLevelStarsUpdated(player_data::LevelStarsUpdate update) {
  _isLevelCountUpdated = true;
  _countUpdatedLevelId = update.LevelId;
}

BonusBox* BonusBoxController::BoxContaining(int levelId) const {
  for (int id : _order) {
    BonusBox* box = Find(id);
    if (box && box->Contains(levelId)) return box;
  }
  return nullptr;
}

engine::Task<> BonusBoxController::TryUpdateBonusBoxProgress() {
  if (!_isLevelCountUpdated) co_return;
  // Cleared before the first wait, so a call made while the counter is still stepping returns at
  // once.
  _isLevelCountUpdated = false;
  // The level after the won one finds the building to unlock. If buildings hold 11 to 15 and 16 to
  // 20, winning 15 unlocks the second; winning 12 finds the first again, which is left alone
  // unless it is still Locked.
  if (BonusBox* next = BoxContaining(_countUpdatedLevelId + 1);
      next && next->State() == BonusBoxState::Locked) {
    next->State(BonusBoxState::Unlocked);
    next->Stage(BuildingStage::Repair);
    _bus.SendEvent(core::RebuildLocationEvent{});
    core::AudioManager::PlayAudio(level::AudioConstants::BuildingRepair,
                                  core::AudioPlayMode::Overlay);
  }
  if (BonusBox* box = BoxContaining(_countUpdatedLevelId)) {
    co_await UpdateProgressByStep(box, CompletedCount(*box));
  }
}

// Raises the counter one level at a time so that listeners see each number, and the step that
// meets the goal raises GoalReached. Going from 2 to 3 takes 500 ms, then 250 for the step and 250
// at the end. A new progress at or below the current one makes no step, so the counter never goes
// down here.
engine::Task<> BonusBoxController::UpdateProgressByStep(BonusBox* box, int newProgress) {
  Refresh(*box);
  co_await engine::DelayMs(StepDelay);
  BonusBoxView* view = GetBoxRectTransform(box->Id);
  const int delta = newProgress - box->Progress();
  if (view) view->CounterView().Anticipate(true, StepDelay / 2);
  for (int i = 0; i < delta; ++i) {
    co_await engine::DelayMs(StepDelay / 2);
    box->Progress(box->Progress() + 1);
  }
  // The page may have closed during the waits, so the view from before the loop cannot be reused.
  view = GetBoxRectTransform(box->Id);
  if (view) view->CounterView().Anticipate(false, StepDelay / 2);
  co_await engine::DelayMs(StepDelay / 2);
}

engine::Task<> BonusBoxController::TryOpenNextBonusBox() {
  BonusBox* box = BoxContaining(_countUpdatedLevelId);
  // A building of a page that is not shown (the player went back through a door) stays shut:
  // its levels have no buttons here to point at.
  if (!box || !GetBoxRectTransform(box->Id)) co_return;
  const int id = box->Id;
  co_await engine::DelayMs(AutomaticOpenDelay);
  // A level opened meanwhile takes the map, and the building with it: the reward would open over
  // the level, and the level buttons to point at are gone.
  if (!GetBoxRectTransform(id)) co_return;
  co_await HandleClick(id);
}

void BonusBoxController::OnBonusBoxClicked(BonusBox& box) { HandleClick(box.Id); }

engine::Task<> BonusBoxController::HandleClick(int boxId) {
  BonusBox* box = Find(boxId);
  // Collected is read from the save because this controller copies it into a box only in Refresh;
  // the box itself may still say Reached after its reward was paid.
  if (!box || SavedState(boxId) == BonusBoxState::Collected) co_return;
  if (box->State() == BonusBoxState::Reached) {
    // A box saved as reached while some of its levels are unwon does nothing.
    if (box->Progress() == box->TotalGoal) {
      co_await _rewardController.ShowBonusBoxReward(*box, _levelsProgress.GetTotalStars());
    }
    co_return;
  }
  try {
    _levelController.HighlightBuildingsLevels(box->LevelIds);
  } catch (const std::out_of_range& missing) {
    // The page shown lacks some of the building's level buttons (another chapter may be
    // shown): nothing to point at, the tap ends.
    spdlog::warn("Building {} points at no levels: {}", boxId, missing.what());
  }
}

// Matches only a building that ends with this level and has a live view. On failure the position
// is set to zero, so callers must check the result before using it.
bool BonusBoxController::TryGetBonusBoxPosition(int currentLevel, glm::vec3& position) const {
  for (int id : _order) {
    const auto found = _bonusBoxViews.find(id);
    if (found == _bonusBoxViews.end() || !found->second) continue;
    const BonusBox* box = Find(id);
    if (box && box->LastLevel() == currentLevel) {
      position = found->second->AnchoredPosition();
      return true;
    }
  }
  position = glm::vec3(0);
  return false;
}

BonusBoxView* BonusBoxController::GetBoxRectTransform(int id) const {
  const auto found = _bonusBoxViews.find(id);
  return found == _bonusBoxViews.end() ? nullptr : found->second.Get();
}

}  // namespace map

/*
 * Moves the player through the first-time PVP steps and answers the screens' questions from the
 * current step. SaveStep writes a change to both the cached step and the player record, and its
 * callers then recompute _isInFtueStep. OnLaunch fetches the services, settles the starting step
 * and subscribes to level unlocks. After that CurrentStepComplete pushes the sequence on, while a
 * level unlock can move it only from None. Until OnLaunch has run, the done flags are empty and
 * the unlock level is -1.
 */
#include "pvp/ftue/pvp_ftue_manager.h"

#include <stdexcept>

#include "engine/enum_names.h"
#include "level/constants/game_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "tutorial/tutorial_controller.h"

namespace pvp {

namespace {

// Each call makes its own entity, but a slot copied later, as GetNextBoosterList does with whole
// lists, shares that entity with the stored slot.
PVPBoosterSlotItemData FtueSlot(level::BoosterType type, bool unlocked) {
  PVPBoosterSlotItemData slot;
  slot.Entity = std::make_shared<level::BoosterRewardEntity>(type, 1, 0);
  slot.IsUnlocked = unlocked;
  return slot;
}

// A number read from the player record can sit in the enum type without being one of its values,
// so the step is compared with each named entry.
bool IsDefinedStep(PVPFtueStep step) {
  for (const auto& entry : engine::EnumEntries<PVPFtueStep>()) {
    if (entry.value == step) return true;
  }
  return false;
}

}  // namespace

PVPFtueManager::PVPFtueManager(player_data::UserModel& userModel,
                               core::EventAggregator& eventAggregator,
                               core::PopupManager& popupManager,
                               LaunchServicesSource launchServices)
    : _userModel(userModel),
      _eventAggregator(eventAggregator),
      _popupManager(popupManager),
      _launchServices(std::move(launchServices)),
      // Until launch the screens see the saved step.
      _currentStep(userModel.GetCurrentPVPFtueStep()) {
  // Relies on _currentStep, which the initializer list has already read from the save.
  _isInFtueStep = GetInFtueStepState();
  BuildBoosterLists();
  BuildStageMap();
}

// The order matters: the flags and the unlock level must be ready before DecideLaunchStep, which
// may skip the intro and mark steps as done. A second launch rebuilds the lists and flags but does
// not subscribe twice, because _listeningForLevelUps stays set until Dispose.
engine::Task<> PVPFtueManager::OnLaunch() {
  _orderedFtueSteps.clear();
  for (const auto& entry : engine::EnumEntries<PVPFtueStep>()) {
    _orderedFtueSteps[entry.value] = false;
  }
  PVPFtueLaunchServices services = _launchServices ? _launchServices() : PVPFtueLaunchServices{};
  // Stays -1 without an economy. Any last level from 0 up then counts as past the unlock, so a
  // save at None goes straight to PVPMatchA.
  _pvpTeaserUnlockLevel = -1;
  if (services.Economy) {
    if (auto global = services.Economy->GetEconomy<level::GlobalEconomy>()) {
      _pvpTeaserUnlockLevel = global->PVPTeaserUnlockLevel();
    }
  }
  _levelProgressController = services.Progress;
  DecideLaunchStep();
  _isInFtueStep = GetInFtueStepState();
  if (_levelProgressController && !_listeningForLevelUps) {
    _levelProgressController->OnLevelUp.Add(*this, &PVPFtueManager::OnLevelUp);
    _listeningForLevelUps = true;
  }
  BuildBoosterLists();
  BuildStageMap();
  _tutorialController = services.Tutorials;
  UpdateFtueSteps();
  co_return;
}

void PVPFtueManager::Dispose() {
  if (_levelProgressController && _listeningForLevelUps) {
    _levelProgressController->OnLevelUp.Remove(*this, &PVPFtueManager::OnLevelUp);
  }
  _listeningForLevelUps = false;
}

// A saved step other than None is kept whatever the level. With an unlock level of 20, a save at
// None stays there while the last level is 19, but at 20 or more it moves to PVPMatchA without the
// intro.
void PVPFtueManager::DecideLaunchStep() {
  const PVPFtueStep saved = _userModel.GetCurrentPVPFtueStep();
  const int lastLevel = _userModel.GetLastLevelPassedId();
  if (lastLevel < _pvpTeaserUnlockLevel || saved != PVPFtueStep::None) {
    _currentStep = saved;
    return;
  }
  SkipIntro();
}

void PVPFtueManager::SkipIntro() {
  SaveStep(PVPFtueStep::PVPMatchA);
  _isInFtueStep = GetInFtueStepState();
  UpdateFtueSteps();
}

// With an unlock level of 20 and the step at None, level 19 changes nothing, level 20 advances to
// the step after None, and level 21 jumps to PVPMatchA.
void PVPFtueManager::OnLevelUp(int levelId) {
  if (_currentStep != PVPFtueStep::None) return;
  if (levelId > _pvpTeaserUnlockLevel) {
    SkipIntro();
  } else if (levelId == _pvpTeaserUnlockLevel) {
    CurrentStepComplete();
  }
}

void PVPFtueManager::SaveStep(PVPFtueStep step) {
  _currentStep = step;
  _userModel.SetCurrentPVPFtueStep(step);
}

// Names the steps that lie outside, so a step newly added to the enum counts as inside the
// sequence until it is listed here.
bool PVPFtueManager::GetInFtueStepState() const {
  switch (_currentStep) {
    case PVPFtueStep::PVPAwardBooster:
    case PVPFtueStep::PVPOpponentMatch:
    case PVPFtueStep::PVPMedalsIntro:
    case PVPFtueStep::Complete:
      return false;
    default:
      return true;
  }
}

bool PVPFtueManager::IsInScriptedMatchTutorial() const {
  return _currentStep == PVPFtueStep::PVPMatchA || _currentStep == PVPFtueStep::PVPMatchB ||
         _currentStep == PVPFtueStep::PVPMatchC;
}

// By their stage ids these steps directly follow matches A, B and C. The answer is therefore false
// while the match itself is still the current step and turns true once the step has moved on.
bool PVPFtueManager::OverrideEndMatchStats() const {
  return _currentStep == PVPFtueStep::PVPScreenStage ||
         _currentStep == PVPFtueStep::PVPBasicBooster ||
         _currentStep == PVPFtueStep::PVPAwardBooster;
}

bool PVPFtueManager::CanLoadMainScreen() const {
  switch (_currentStep) {
    case PVPFtueStep::PVPScreenStage:
    case PVPFtueStep::PVPBasicBooster:
    case PVPFtueStep::PVPAwardBooster:
    case PVPFtueStep::PVPOpponentMatch:
    case PVPFtueStep::PVPMedalsIntro:
      return false;
    default:
      return true;
  }
}

bool PVPFtueManager::IsStepComplete(PVPFtueStep step) const {
  auto found = _orderedFtueSteps.find(step);
  return found != _orderedFtueSteps.end() && found->second;
}

bool PVPFtueManager::IsFirstPVPMatchComplete() const {
  return _userModel.IsFirstPVPMatchComplete();
}

void PVPFtueManager::SetFirstPVPMatchComplete(bool complete) {
  _userModel.SetFirstPVPMatchComplete(complete);
}

void PVPFtueManager::CurrentStepComplete() { SetNextStep(); }

// Advances by position among the enum entries, not by stored number. With eleven entries, position
// 8 gives next 9, which is below 10, so steps[9] is saved; position 9 gives next 10 and saves
// Complete. A step that is no entry leaves position at 0 and continues as if from the first one.
void PVPFtueManager::SetNextStep() {
  std::vector<PVPFtueStep> steps;
  for (const auto& entry : engine::EnumEntries<PVPFtueStep>()) steps.push_back(entry.value);
  int position = 0;
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    if (steps[i] == _currentStep) position = i;
  }
  const int next = position + 1;
  if (next < static_cast<int>(steps.size()) - 1) {
    SaveStep(steps[next]);
  } else {
    _showInApps = true;
    SaveStep(PVPFtueStep::Complete);
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    // Sent after the save, so the name is that of the new step while position still belongs to the
    // old one.
    analytics->AddPVPFTUEStageChanged(position, next, std::string(engine::EnumName(_currentStep)));
  }
  _isInFtueStep = GetInFtueStepState();
  UpdateFtueSteps();
}

// Flags are only raised here, never lowered. The loop stops before the current step, which is why
// Complete is marked separately. It depends on the map's key order and on the current step being a
// key: with an undefined step it would mark everything done, so CheckStepValidity resets such a
// step first.
void PVPFtueManager::UpdateFtueSteps() {
  if (_currentStep == PVPFtueStep::Complete) {
    auto complete = _orderedFtueSteps.find(PVPFtueStep::Complete);
    if (complete != _orderedFtueSteps.end()) complete->second = true;
  }
  for (auto& [step, done] : _orderedFtueSteps) {
    if (step == _currentStep) break;
    done = true;
  }
}

// The index moves on with each call unless the step fixes it. At PVPScreenStage, starting from -1,
// three calls return lists 0, 1 and 2; the index is then 3, and later calls fall back to list 2.
// PVPMatchB always gets list 1, PVPBasicBooster and PVPMatchC always list 2.
std::vector<PVPBoosterSlotItemData> PVPFtueManager::GetNextBoosterList() {
  if (_ftueBoosterLists.empty()) BuildBoosterLists();
  const int count = static_cast<int>(_ftueBoosterLists.size());
  if (_ftueBoosterListsIndex == -1) _ftueBoosterListsIndex = 0;
  if (_ftueBoosterListsIndex >= count) _ftueBoosterListsIndex = 2;
  if (_currentStep == PVPFtueStep::PVPMatchB) {
    _ftueBoosterListsIndex = 1;
  } else if (_currentStep == PVPFtueStep::PVPBasicBooster ||
             _currentStep == PVPFtueStep::PVPMatchC) {
    _ftueBoosterListsIndex = 2;
  }
  return _ftueBoosterLists[_ftueBoosterListsIndex++];
}

// The reference points into a member that BuildBoosterLists reassigns, so do not keep it across a
// launch.
const std::vector<PVPFtueBoosterData>& PVPFtueManager::GetFtueBoosterDataByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_pvpFtueBoosterData.size())) {
    throw std::out_of_range("No first-time booster layout with index " + std::to_string(index));
  }
  return _pvpFtueBoosterData[index];
}

void PVPFtueManager::ResetPVPConstants() {
  level::PVPConstants::IsFTUEMatchA = false;
  level::PVPConstants::IsFTUEMatchB = false;
  level::PVPConstants::IsFTUEMatchC = false;
}

void PVPFtueManager::SkipAllSteps() {
  if (_currentStep == PVPFtueStep::Complete) return;
  _showInApps = true;
  // A scripted match switched on earlier would otherwise be played at a step that has none.
  ResetPVPConstants();
  _playBlocked = false;
  SaveStep(PVPFtueStep::Complete);
  _isInFtueStep = GetInFtueStepState();
  _userModel.SetFirstPVPMatchComplete(true);
  UpdateFtueSteps();
}

// The map is keyed by stage id, so the step is searched for by value. None and Complete have no
// stage and pass through without effect.
void PVPFtueManager::ResetStep(PVPFtueStep step) {
  for (const auto& [stageId, stageStep] : _pvpTutorialStages) {
    if (stageStep != step) continue;
    if (stageId > 0 && _tutorialController) _tutorialController->ResetTutorialStage(stageId);
    return;
  }
}

void PVPFtueManager::ResetFTUE() {
  if (_pvpTutorialStages.empty()) BuildStageMap();
  for (const auto& entry : engine::EnumEntries<PVPFtueStep>()) {
    if (entry.value == PVPFtueStep::None || entry.value == PVPFtueStep::Complete) continue;
    ResetStep(entry.value);
  }
  SaveStep(PVPFtueStep::None);
  _isInFtueStep = GetInFtueStepState();
  // OnLevelUp acts only at None, so the step has to be saved first. With an unlock level of 20, a
  // last level of 10 leaves None, 20 goes to the step after it, and 35 goes to PVPMatchA.
  OnLevelUp(_userModel.GetLastLevelPassedId());
}

void PVPFtueManager::CheckStepValidity() {
  if (!IsDefinedStep(_currentStep)) ResetFTUE();
  UpdateFtueSteps();
}

void PVPFtueManager::BuildBoosterLists() {
  using level::BoosterType;
  // GetNextBoosterList picks these by position: 0 has every slot locked, 1 opens the first, 2
  // opens all three. It falls back to index 2, so there must be at least three lists.
  _ftueBoosterLists = {
      {FtueSlot(BoosterType::BarrelBarrage, false), FtueSlot(BoosterType::SurpriseSkirmish, false),
       FtueSlot(BoosterType::RollingReinforcements, false)},
      {FtueSlot(BoosterType::SurpriseSkirmish, true),
       FtueSlot(BoosterType::RollingReinforcements, false),
       FtueSlot(BoosterType::BarrelBarrage, false)},
      {FtueSlot(BoosterType::SurpriseSkirmish, true),
       FtueSlot(BoosterType::RollingReinforcements, true),
       FtueSlot(BoosterType::BarrelBarrage, true)},
  };
  const PVPFtueBoosterData hidden{.IsInfoBtnVisible = false, .IsBoosterAmountVisible = false};
  const PVPFtueBoosterData full{.IsInfoBtnVisible = true, .IsBoosterAmountVisible = true};
  const PVPFtueBoosterData infoOnly{.IsInfoBtnVisible = true, .IsBoosterAmountVisible = false};
  _pvpFtueBoosterData = {{hidden, hidden, hidden}, {full, infoOnly, infoOnly}};
}

void PVPFtueManager::BuildStageMap() {
  _pvpTutorialStages = {
      {PVPIntroStageId, PVPFtueStep::PVPIntroStage},
      {PVPMatchAId, PVPFtueStep::PVPMatchA},
      {PVPScreenStageId, PVPFtueStep::PVPScreenStage},
      {PVPMatchBId, PVPFtueStep::PVPMatchB},
      {PVPBasicBoosterId, PVPFtueStep::PVPBasicBooster},
      {PVPMatchCId, PVPFtueStep::PVPMatchC},
      {PVPAwardBoosterId, PVPFtueStep::PVPAwardBooster},
      {PVPOpponentMatchId, PVPFtueStep::PVPOpponentMatch},
      {PVPMedalsIntroId, PVPFtueStep::PVPMedalsIntro},
  };
}

}  // namespace pvp

#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/launchables.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/save/user_record.h"
#include "pvp/lobby/pvp_lobby_records.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace level {
class IEconomySource;
}
namespace player_data {
class LevelsProgressController;
class UserModel;
}  // namespace player_data
namespace tutorial {
class TutorialController;
}

namespace pvp {

/// The steps of the first-time PVP sequence, stored in the player record as their numbers.
using player_data::PVPFtueStep;

/// What the manager finds at launch, when every service is bound; each may be absent.
struct PVPFtueLaunchServices {
  player_data::LevelsProgressController* Progress = nullptr;
  tutorial::TutorialController* Tutorials = nullptr;
  level::IEconomySource* Economy = nullptr;
};

/// Keeps the player's place in the first-time PVP sequence: from the first mention of PVP,
/// through three scripted matches and four lessons on the selection screen, to the first real
/// match and the medal lesson. The step is stored in the player record and moves when a lesson
/// reports its step done; the screens ask here what to show, which level a scripted match plays
/// and which fixed booster slots the selection screen lists meanwhile.
class PVPFtueManager : public engine::Owner, public core::ILaunchable, public engine::IDisposable {
 public:
  /// The tutorial stage of each step between None and Complete.
  static constexpr int PVPIntroStageId = 39000;
  static constexpr int PVPMatchAId = 39001;
  static constexpr int PVPScreenStageId = 39002;
  static constexpr int PVPMatchBId = 39003;
  static constexpr int PVPBasicBoosterId = 39004;
  static constexpr int PVPMatchCId = 39005;
  static constexpr int PVPAwardBoosterId = 39006;
  static constexpr int PVPOpponentMatchId = 39007;
  static constexpr int PVPMedalsIntroId = 39008;

  /// The levels of the three scripted matches.
  static constexpr const char* kMatchALevel = "PvP_FTUE_Level1";
  static constexpr const char* kMatchBLevel = "PvP_FTUE_Level2";
  static constexpr const char* kMatchCLevel = "PvP_Frontline_Bracket0_FTUE";

  using LaunchServicesSource = std::function<PVPFtueLaunchServices()>;

  /// `launchServices` is asked once, at launch; without it the manager runs on the saved step
  /// alone (no level unlocks heard, no lesson resets, the unlock level -1).
  PVPFtueManager(player_data::UserModel& userModel, core::EventAggregator& eventAggregator,
                 core::PopupManager& popupManager, LaunchServicesSource launchServices = {});

  /// Decides the step from the save and the last unlocked level, then listens for level unlocks.
  engine::Task<> OnLaunch() override;
  /// Stops listening for level unlocks.
  void Dispose() override;

  PVPFtueStep CurrentStep() const { return _currentStep; }
  /// True while the selection screen lists the sequence's fixed boosters: every step before the
  /// awarded booster lesson, None included.
  bool IsInFtueStep() const { return _isInFtueStep; }
  /// The same rule computed afresh from the current step.
  bool GetInFtueStepState() const;
  static std::string MatchALevel() { return kMatchALevel; }
  static std::string MatchBLevel() { return kMatchBLevel; }
  static std::string MatchCLevel() { return kMatchCLevel; }
  /// False only during the first scripted match, which shows no clash screen.
  bool ClashScreenVisible() const { return _currentStep != PVPFtueStep::PVPMatchA; }
  bool IsInScriptedMatchTutorial() const;
  /// True right after a scripted match has ended: its end record then carries fixed stars and
  /// coins in place of the server's.
  bool OverrideEndMatchStats() const;
  bool IsFTUEComplete() const { return _currentStep == PVPFtueStep::Complete; }
  bool CanLoadMainScreen() const;
  /// Whether `step` is done; false for every step before launch.
  bool IsStepComplete(PVPFtueStep step) const;
  bool IsFirstPVPMatchComplete() const;
  void SetFirstPVPMatchComplete(bool complete);

  /// Whether the map's popup sequence and the selection screen may offer server messages.
  bool ShowInApps() const { return _showInApps; }
  void SetShowInApps(bool show) { _showInApps = show; }

  /// While a lesson on the selection screen speaks, Play starts no match: a match started then
  /// would be set up at a step that has no scripted match and never be taught. The lesson that
  /// ends with Play frees it once it asks for it.
  bool IsPlayBlocked() const { return _playBlocked; }
  void BlockPlay(bool blocked) { _playBlocked = blocked; }

  /// Moves to the next step; past the medal lesson the sequence is complete.
  void CurrentStepComplete();
  /// One of the three fixed slot lists, chosen by the step and a running index.
  std::vector<PVPBoosterSlotItemData> GetNextBoosterList();
  /// Display list 0 or 1; any other index throws `std::out_of_range`.
  const std::vector<PVPFtueBoosterData>& GetFtueBoosterDataByIndex(int index) const;
  /// Clears the switches that make the next match a scripted one.
  void ResetPVPConstants();
  /// Ends the sequence at once (developer tools); the next match is a real one.
  void SkipAllSteps();
  /// Starts the sequence again: every lesson is forgotten and the step is None.
  void ResetFTUE();
  void ResetStep(PVPFtueStep step);
  /// Starts again when the saved step is no step at all.
  void CheckStepValidity();

 private:
  void DecideLaunchStep();
  void OnLevelUp(int levelId);
  void SkipIntro();
  void SetNextStep();
  void SaveStep(PVPFtueStep step);
  void UpdateFtueSteps();
  void BuildBoosterLists();
  void BuildStageMap();

  player_data::UserModel& _userModel;
  [[maybe_unused]] core::EventAggregator& _eventAggregator;
  [[maybe_unused]] core::PopupManager& _popupManager;
  LaunchServicesSource _launchServices;
  tutorial::TutorialController* _tutorialController = nullptr;
  player_data::LevelsProgressController* _levelProgressController = nullptr;

  bool _showInApps = true;
  bool _playBlocked = false;
  /// The done flags, in the order of the steps.
  std::map<PVPFtueStep, bool> _orderedFtueSteps;
  PVPFtueStep _currentStep = PVPFtueStep::None;
  int _pvpTeaserUnlockLevel = -1;
  std::vector<std::vector<PVPBoosterSlotItemData>> _ftueBoosterLists;
  int _ftueBoosterListsIndex = -1;
  bool _isInFtueStep = true;
  std::vector<std::vector<PVPFtueBoosterData>> _pvpFtueBoosterData;
  /// Tutorial stage id to step.
  std::map<int, PVPFtueStep> _pvpTutorialStages;
  bool _listeningForLevelUps = false;
};

}  // namespace pvp

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/stages/stage.h"
#include "app/stages/stage_controller.h"
#include "engine/task.h"

namespace battle {
class GameEnded;
}
namespace core {
class EventAggregator;
class PopupManager;
class StartGameMessage;
}  // namespace core
namespace engine {
class Container;
}  // namespace engine
namespace level {
class PVPLevelModel;
}
namespace pvp {
class GameHUDSlotsPopupPVP;
class IPVPMatchClock;
class PVPGameStateMachine;
}  // namespace pvp
namespace quests {
class QuestController;
}

namespace app {

/// What the PVP stage needs of the match's server side and the medal track, bound by the
/// composition: leaving PVP's messaging, and the track's refresh before the map shows.
struct PVPStageHooks {
  /// Leaves PVP: local moves are no longer posted, the game's topics are unsubscribed.
  std::function<void()> LeaveMatch;
  /// Fetches the medal track again.
  std::function<engine::Task<>()> RefreshMedalTrack;
};

/// One match in the Level scene: loads the match's level from the built-in PVP levels, starts
/// the PVP battle (seeded by the server), publishes the start after a pausable second, reports
/// the end to telemetry and the profile sync, and goes back to the map on its PVP screen. The
/// end screens are the match HUD's. One instance serves every match.
class PVPStage : public AbstractStageBase, public ILevelModelHolder {
 public:
  /// Every match plays as this level of no chapter, whatever the server names.
  static constexpr int kPVPLevelId = 10000000;
  static constexpr int kPVPChapterId = -1;

  PVPStage(engine::Container& services, PVPStageHooks hooks);
  ~PVPStage() override;

  std::string TriggerBy() const override { return "in game"; }
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  void Deinit() override;

  /// Leaves the match for the map (the result screen's close, or the pause menu's forced exit).
  void ExitToMap(bool fromResult);

  pvp::PVPGameStateMachine* GameStateMachine() const { return _battle.get(); }
  level::PVPLevelModel* LevelModel() const { return _levelModel.get(); }
  level::LevelModel* GetLevelModel() const override;
  /// The running match's clock as the disconnection countdown reads it.
  const pvp::IPVPMatchClock& MatchClock() const { return *_matchClock; }

 private:
  void StartLevel();
  engine::Task<> WaitAndStartLevel();
  void OnShowEndGamePopup(battle::GameEnded& record);
  /// Whether the match is begun and its result not yet shown, kept in a file across a stop.
  static void MarkMatchUnfinished(bool unfinished);
  void OnFillColorBombStartValue(core::StartGameMessage& message);
  engine::Task<> LeaveForMap();
  engine::Task<> OnMapLoaded();
  void EndBattle();

  engine::Container& _services;
  PVPStageHooks _hooks;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  StageCallback _callback;
  std::shared_ptr<PVPStageArgs> _args;
  std::unique_ptr<level::PVPLevelModel> _levelModel;
  std::unique_ptr<pvp::PVPGameStateMachine> _battle;
  std::unique_ptr<pvp::IPVPMatchClock> _matchClock;
  pvp::GameHUDSlotsPopupPVP* _hud = nullptr;
  int _showCounter = 0;
  bool _subscribed = false;
  bool _requestsBound = false;
  bool _leaving = false;
};

}  // namespace app

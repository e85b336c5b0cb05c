#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/stages/stage.h"
#include "core/awaiter.h"
#include "engine/task.h"
#include "level/model/temporary_data_container.h"
#include "map/world/level_button.h"

namespace core {
class DeeplinkReceivedEvent;
class PVPNewGameRequestedEvent;
class EventAggregator;
class PopupManager;
}  // namespace core
namespace battle_view {
class BackgroundView;
}
namespace engine {
class Container;
}  // namespace engine

namespace quests {
class QuestController;
}

namespace app {

/// The world map's stage: starts the map-side services, shows the map HUD, runs the map's popups
/// one at a time, and opens a level when the player presses Play (paying its energy, loading the
/// Level scene and handing the level stage its record). A player who has not passed the first
/// tutorial level goes straight into it.
class MapStage : public AbstractStageBase, public map::ILevelPopupPresenter {
 public:
  MapStage(engine::Container& services);

  std::string TriggerBy() const override { return "on map"; }
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override;
  void Deinit() override;

  /// Until the level screens bring their popup, a level button's tap goes straight to Play.
  void ShowLevelPopup(const map::LevelPopupRequest& request) override;
  /// Play in the level popup: opens the energy shop when the level costs more than the player
  /// has, else opens the level.
  engine::Task<> OnOpenLevel(level::LevelButtonData button);
  /// Pays the level's energy and loads the Level scene.
  engine::Task<> OpenLevel(level::LevelButtonData button);
  /// False while a shop, camp or PVP screen covers the map.
  bool IsUserOnMapScreen() const;

  /// The ordered popups of the map (also after every page change).
  engine::Task<> RunTaskSequence();

 private:
  /// The quests while their feature switch is on.
  quests::QuestController* QuestsIfOn() const;
  /// The level popup's Play: the energy check, then the level.
  void OnLevelPopupPlay(level::LevelButtonData button);
  engine::Task<> MapSequence();
  engine::Task<> TriggerGameLaunchPopups();
  /// The friend-invite flow of a kept "friendshub" deep link; the kept parameter is used up.
  std::shared_ptr<core::Awaiter<>> ProcessDeeplink();
  engine::Task<> TriggerFullScreenPopups();
  engine::Task<> TriggerMapOverlayPopups();
  engine::Task<> SetupMap();
  /// Waits while a tutorial stage runs.
  engine::Task<> WaitForTutorial();
  void SetupNext();
  void OnPageChanged();
  engine::Task<> OnLevelSceneLoaded();
  /// A level or match that cannot be handed over: logs `what`, shows the error message and
  /// brings the map back once the player has read it.
  engine::Task<> ReturnToMapAfterFailure(std::string what);
  /// The scenery of a chapter's levels; throws when the chapter has no background.
  std::unique_ptr<battle_view::BackgroundView> MakeBackground(int chapter);
  void HandleDeepLink(core::DeeplinkReceivedEvent& event);
  /// The match-making screen found a rival: on to the PVP stage.
  void HandleNewPVPGame(core::PVPNewGameRequestedEvent& event);
  engine::Task<> OpenPVPMatch();
  bool IsTutorialLevelPassed() const;
  /// Completes a level won in an earlier run that stopped before its result was completed.
  engine::Task<> CompleteKeptWin();
  /// Tells the player of a match that an earlier run stopped in before its result showed.
  engine::Task<> TellUnfinishedMatch();

  engine::Container& _services;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  StageCallback _callback;
  std::shared_ptr<MapStageArgs> _args;
  level::LevelButtonData _currentLevel;
  int _showCounter = 0;
  bool _sequenceRunning = false;
  bool _gameLaunchDone = false;
  /// The run's first map has offered the page of the level below the frontier.
  bool _frontierComicOffered = false;
  std::optional<std::string> _deepLinkParameter;
  bool _subscribed = false;
  bool _mapInitialized = false;
  /// A level is on its way: the map is being left for it.
  bool _openingLevel = false;
};

}  // namespace app

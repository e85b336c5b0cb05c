#pragma once

#include <optional>

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "engine/node.h"
#include "platform/activity/activity.h"

namespace core {

enum class BackButtonState { ActionPhase = 0, Meta = 1 };

/// What the back key needs of the features above the core; the app binds them.
class IBackButtonFeatures {
 public:
  virtual ~IBackButtonFeatures() = default;
  /// The tutorial's OK, when its screen is shown.
  virtual void TutorialOkClicked() = 0;
  /// Switches the map HUD back to its map tab.
  virtual void SwitchMapHudToMap() = 0;
  /// Opens the pause menu of the running level (or match).
  virtual void OpenPausePopup() = 0;
};

/// Answers the back key (Escape): closes the top dialog, steps back from a side screen to the map,
/// sends the app to the background on a double press on the bare map, and pauses a level, also
/// when the app loses the focus. One lives for the app; it outlives soft relaunches.
class BackButtonManager : public engine::Node {
 public:
  static constexpr float DoubleInputDelay = 0.5f;

  BackButtonManager(platform::IActivity& activity);
  static BackButtonManager* Instance();

  /// Takes the services of a (new) container and listens to its bus.
  void OnGameLaunch(engine::Container& services);
  /// Handles one press of the back key.
  void HandleBackKey();
  void Quit();

  std::optional<BackButtonState> CurrentState() const { return _currentState; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnMapShown(MapShownEvent& event);
  void OnStartGame(StartGameMessage& event);
  void OnMinimize(ApplicationMinimizeEvent& event);
  bool IsSideScreenShown() const;
  bool IsTutorialShown() const;

  /// Ends with the container whose services are held. A relaunch loads the next container's
  /// popups some frames after the old container has gone; a key pressed meanwhile finds none.
  class ServicesLink : public engine::Binding {
   public:
    explicit ServicesLink(BackButtonManager& manager) : _manager(manager) {}
    void End() override;

   private:
    BackButtonManager& _manager;
  };

  platform::IActivity& _activity;
  std::optional<BackButtonState> _currentState;
  EventAggregator* _eventAggregator = nullptr;
  PopupManager* _popupManager = nullptr;
  IBackButtonFeatures* _features = nullptr;
  engine::Owner _subscriptions;
  ServicesLink _servicesLink{*this};
  double _lastTimeInput = 0;
};

}  // namespace core

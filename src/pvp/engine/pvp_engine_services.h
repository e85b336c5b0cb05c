#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "level/pvp/pvp_game_data.h"

namespace core {
class PopupManager;
}
namespace level {
class PVPLevelModel;
}

namespace pvp {

class PVPGameSettingsController;

/// The match HUD as the engine drives it.
class IPVPMatchHud {
 public:
  virtual ~IPVPMatchHud() = default;
  /// Binds the HUD to the match.
  virtual void Initialize(level::PVPLevelModel& levelModel) = 0;
  /// Lets go of the HUD's bus subscriptions.
  virtual void Unsubscribe() = 0;
  /// Leaves the match for the map (the PVP stage's exit).
  virtual void OnExitGame() = 0;
  /// No turn notice waits or shows.
  virtual bool IsTurnNotificationMessageQueueEmpty() const = 0;
  /// The darkening over the board during the rival's turn.
  virtual void SetDarkOverlayVisible(bool visible) = 0;
  /// The world position of the score field of the local player or of the rival, where score
  /// trails fly; none without a HUD on screen.
  virtual std::optional<glm::vec3> ScoreTargetWorldPosition(bool localPlayer) const = 0;
};

/// The first-time steps as the engine reads them.
class IPVPFirstTimeSteps {
 public:
  virtual ~IPVPFirstTimeSteps() = default;
  /// The player is in the first scripted match (its booster gauge does not fill).
  virtual bool IsInMatchA() const = 0;
  /// Right after a scripted match: its end shows fixed stars and gold.
  virtual bool OverrideEndMatchStats() const = 0;
};

/// What the match engine reaches outside itself. The composition binds one set for the run; a
/// test binds its own with a PVPEngineServicesScope. A null service is absent: no HUD, no
/// lessons, no popups; without an observer or settings no match can start.
struct PVPEngineServices {
  /// The running game (GAME_CREATED's record, kept current by the topics).
  level::IPVPGameSource* Games = nullptr;
  /// Ends the game as if GAME_FINISHED had arrived (the observer's handler of that topic).
  std::function<void(const level::PVPGameFinishedMessagePayload&)> FinishGame;
  PVPGameSettingsController* Settings = nullptr;
  IPVPMatchHud* Hud = nullptr;
  IPVPFirstTimeSteps* FirstTime = nullptr;
  core::PopupManager* Popups = nullptr;

  static const PVPEngineServices& Current();
  static void Bind(const PVPEngineServices& services);
};

/// Binds a set of engine services for its lifetime, then restores the one before.
class PVPEngineServicesScope {
 public:
  explicit PVPEngineServicesScope(const PVPEngineServices& services);
  ~PVPEngineServicesScope();
  PVPEngineServicesScope(const PVPEngineServicesScope&) = delete;
  PVPEngineServicesScope& operator=(const PVPEngineServicesScope&) = delete;

 private:
  PVPEngineServices _previous;
};

}  // namespace pvp

/*
 * Hands the match engine one set of pointers and callbacks into the rest of the game, bound when
 * the container initializes and replaced by an empty set on disposal. The two small adapters keep
 * just the container and look their targets up on each call, so an absent controller turns a call
 * into nothing, a fallback or a default answer. The observer and the settings controller are
 * instead looked up once, in Initialize, so their absence at that moment is carried into the bound
 * set.
 */
#include "app/composition/pvp_engine_bindings.h"

#include <memory>

#include "app/stages/pvp_stage.h"
#include "core/popups/popup_manager.h"
#include "engine/scene.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_player_ui_presenter.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace app {
namespace {

/// The match's screens as the engine drives them: the match UI controller (which the PVP stage
/// listens to for the exit).
class StageMatchHud final : public pvp::IPVPMatchHud {
 public:
  explicit StageMatchHud(engine::Container& services) : _services(services) {}

  void Initialize(level::PVPLevelModel& levelModel) override {
    if (auto* ui = _services.TryResolve<pvp::GameUIControllerPVP>()) ui->Initialize(levelModel);
  }
  void Unsubscribe() override {
    if (auto* ui = _services.TryResolve<pvp::GameUIControllerPVP>()) ui->Unsubscribe();
  }
  void OnExitGame() override {
    if (auto* ui = _services.TryResolve<pvp::GameUIControllerPVP>()) {
      // With no match UI controller to run the exit, the stage leaves for the map itself; the two
      // paths never both run.
      ui->OnExitGame();
    } else if (auto* stage = _services.TryResolve<PVPStage>()) {
      stage->ExitToMap(true);
    }
  }
  bool IsTurnNotificationMessageQueueEmpty() const override {
    // Nothing shows notices while the panels are not bound to a match.
    auto* panels = _services.TryResolve<pvp::PVPPlayerUIPresenter>();
    // The order of the tests matters: the queue is asked only of a presenter that exists and is
    // initialized. Otherwise the answer is true, so nothing waits on notices that cannot appear.
    return !panels || !panels->IsInitialized() || panels->IsTurnNotificationMessageQueueEmpty();
  }
  void SetDarkOverlayVisible(bool visible) override {
    if (auto* hud = MatchHud()) hud->SetDarkOverlayVisible(visible);
  }
  std::optional<glm::vec3> ScoreTargetWorldPosition(bool localPlayer) const override {
    auto* hud = MatchHud();
    return hud ? hud->ScoreTrailTarget(localPlayer) : std::nullopt;
  }

 private:
  // The popup is looked up on each call and may be null, so callers check it. The popup manager
  // itself must be bound.
  pvp::GameHUDSlotsPopupPVP* MatchHud() const {
    return _services.Resolve<core::PopupManager>().GetPopupByType<pvp::GameHUDSlotsPopupPVP>(
        core::PopupType::PVP_GameHUD);
  }

  engine::Container& _services;
};

/// The first-time steps as the engine reads them: the player's place in the sequence.
class FirstTimeSteps final : public pvp::IPVPFirstTimeSteps {
 public:
  explicit FirstTimeSteps(engine::Container& services) : _services(services) {}

  bool IsInMatchA() const override {
    const auto* ftue = _services.TryResolve<pvp::PVPFtueManager>();
    return ftue && ftue->CurrentStep() == pvp::PVPFtueStep::PVPMatchA;
  }
  bool OverrideEndMatchStats() const override {
    const auto* ftue = _services.TryResolve<pvp::PVPFtueManager>();
    return ftue && ftue->OverrideEndMatchStats();
  }

 private:
  engine::Container& _services;
};

/// Binds the engine's services for the life of the container.
class PVPEngineBinding final : public engine::IInitializable, public engine::IDisposable {
 public:
  explicit PVPEngineBinding(engine::Container& services)
      : _services(services), _hud(services), _firstTime(services) {}

  void Initialize() override {
    auto* observer = _services.TryResolve<pvp::PVPMessagingObserver>();
    pvp::PVPEngineServices bound{.Games = observer,
                                 .Settings = _services.TryResolve<pvp::PVPGameSettingsController>(),
                                 .Hud = &_hud,
                                 .FirstTime = &_firstTime,
                                 .Popups = &_services.Resolve<core::PopupManager>()};
    if (observer) {
      // Set only when there is an observer, so FinishGame stays unset rather than calling through
      // null.
      bound.FinishGame = [observer](const level::PVPGameFinishedMessagePayload& payload) {
        observer->OnReceivedGameFinished(payload);
      };
    }
    pvp::PVPEngineServices::Bind(bound);
  }
  // The bound set points at _hud and _firstTime, which die with this object, so it has to be
  // cleared here first.
  void Dispose() override { pvp::PVPEngineServices::Bind({}); }

 private:
  engine::Container& _services;
  StageMatchHud _hud;
  FirstTimeSteps _firstTime;
};

}  // namespace

void BindPVPEngineServices(engine::Container& services) {
  services.BindWithInterfaces<PVPEngineBinding, engine::IInitializable, engine::IDisposable>(
      [](engine::Container& container) { return std::make_unique<PVPEngineBinding>(container); });
}

}  // namespace app

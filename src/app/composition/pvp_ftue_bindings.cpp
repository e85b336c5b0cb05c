/*
 * Joins the first-time PVP sequence to the tutorial engine and to the scripted matches. The
 * lessons are built from a bundle of services and added to the caller's list, while the surrender
 * hooks are set on the scripted game source when the container initializes. The hooks and the
 * level getter search the container when they are called, so they see the match of that moment.
 */
#include "app/composition/pvp_ftue_bindings.h"

#include "app/stages/pvp_stage.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/ftue/pvp_match_stages.h"
#include "pvp/ftue/pvp_tutorial_stages.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/server/ftue_game.h"
#include "rewards/score_bonus_progress.h"
#include "tutorial/tutorial_controller.h"

namespace app {
namespace {

/// Sets the scripted matches' surrender hooks once the container is built.
class PvpFtueWiring final : public engine::IInitializable {
 public:
  explicit PvpFtueWiring(engine::Container& services) : _services(services) {}

  void Initialize() override {
    auto* games = _services.TryResolve<pvp::FTUEGamePVPGameDataSource>();
    if (!games) return;
    // The hooks capture the container through this reference and not the wiring object, so they
    // depend on the container's lifetime alone.
    engine::Container& services = _services;
    games->SetSurrenderHooks(pvp::FTUESurrenderHooks{
        .HasBattleScreen = [&services] { return services.TryResolve<pvp::GameUIControllerPVP>(); },
        .SurrenderTriggered =
            [&services](player_data::PVPFtueStep step) {
              pvp::TellMatchLessonOfSurrender(services.TryResolve<tutorial::TutorialController>(),
                                              step);
            },
        .ExitGame =
            [&services] {
              if (auto* ui = services.TryResolve<pvp::GameUIControllerPVP>()) ui->OnExitGame();
            },
    });
  }

 private:
  engine::Container& _services;
};

}  // namespace

void AppendPvpTutorialStages(engine::Container& container,
                             std::vector<tutorial::TutorialStagePtr>& stages) {
  auto* ftue = container.TryResolve<pvp::PVPFtueManager>();
  // The lessons hold the sequence manager by reference, so without one there is nothing to build
  // and the list stays as it was.
  if (!ftue) return;
  // The bus, popups and user model must be bound; the services fetched with TryResolve may be
  // null. CurrentLevel gives null when there is no stage, and the container must outlive the
  // lessons that call it.
  const pvp::PVPStageServices services{
      .Bus = container.Resolve<core::EventAggregator>(),
      .Popups = container.Resolve<core::PopupManager>(),
      .User = container.Resolve<player_data::UserModel>(),
      .Ftue = *ftue,
      .Tutorials = container.TryResolve<tutorial::TutorialController>(),
      .ScoreBonus = container.TryResolve<rewards::ScoreBonusProgressController>(),
      .Features = container.TryResolve<core::FeatureUtils>(),
      .UiUtils = container.TryResolve<core::EngineUIUtils>(),
      .CurrentLevel = [&container]() -> level::PVPLevelModel* {
        auto* stage = container.TryResolve<PVPStage>();
        return stage ? stage->LevelModel() : nullptr;
      },
  };
  for (auto& stage : pvp::BuildPVPTutorialStages(services)) stages.push_back(std::move(stage));
}

void BindPvpFtueServices(engine::Container& services) {
  services.BindWithInterfaces<PvpFtueWiring, engine::IInitializable>(
      [](engine::Container& container) { return std::make_unique<PvpFtueWiring>(container); });
}

}  // namespace app

#include "tutorial/stages/tutorial_stages.h"

#include "tutorial/stages/battle_stages.h"
#include "tutorial/stages/battle_stages_boosters.h"
#include "tutorial/stages/battle_stages_later.h"
#include "tutorial/stages/map_stages.h"

namespace tutorial {

std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& services) {
  core::EventAggregator& bus = services.Bus;
  core::PopupManager& popups = services.Popups;
  // In the order of registration, which is also the order in which the stages of one level arm:
  // the first level's own stage before its thief's.
  return {
      std::make_shared<ZeroLevelTutorialStage>(bus, popups),
      std::make_shared<ThiefTutorialStage>(bus),
      std::make_shared<Match4TutorialStage>(bus, popups),
      std::make_shared<ComboTutorialStage>(bus, popups),
      std::make_shared<TrapsTutorialStage>(bus),
      std::make_shared<GreenUnitTutorialStage>(bus, popups),
      std::make_shared<MiniBossTutorialStage>(bus),
      std::make_shared<ColorBombTutorialStage>(bus, popups),
      std::make_shared<YellowUnitTutorialStage>(bus),
      std::make_shared<Match7TutorialStage>(bus, popups),
      std::make_shared<BossTutorialStage>(bus),
      std::make_shared<MultiscreenTutorialStage>(bus, popups),
      std::make_shared<LeaderGangTutorialStage>(bus, popups),
      std::make_shared<PatrolTutorialStage>(bus, popups),
      std::make_shared<ArrowsRainTutorialStage>(bus, popups),
      std::make_shared<HintTutorialStage>(bus, popups),
      std::make_shared<ChainLightningTutorialStage>(bus, popups),
      std::make_shared<BoxesTutorialStage>(bus, popups),
      std::make_shared<ConveyorTutorialStage>(bus),
      std::make_shared<PrisonersTutorialStage>(bus),
      std::make_shared<BarrierTutorialStage>(bus),
      std::make_shared<ShielderTutorialStage>(bus),
      std::make_shared<FireworksTutorialStages>(bus, popups),
      std::make_shared<ColorBoxesTutorialStage>(bus),
      std::make_shared<PortalTutorialStage>(bus),
      std::make_shared<RamTutorialStage>(bus),
      std::make_shared<LogsTutorialStage>(bus),
      std::make_shared<AdditionalMovesTutorialStage>(bus),
      std::make_shared<BodySnatcherTutorialStage>(bus),
      std::make_shared<BabyCatadragonTutorialStage>(bus),
      std::make_shared<SiegeMasterTutorialStage>(bus),
      std::make_shared<VineTutorialStage>(bus),
      std::make_shared<HealerTutorialStage>(bus),
      std::make_shared<MountainsTutorialStage>(bus),
      std::make_shared<PowerTilesTutorialStage>(bus, popups),
      std::make_shared<IceShaperTutorial>(bus),
      std::make_shared<RamBearerTutorial>(bus),
      std::make_shared<OurVillageTutorialStage>(bus, services.User, services.ScoreBonus),
  };
}

}  // namespace tutorial

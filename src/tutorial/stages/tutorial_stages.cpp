/*
 * Creates the full set of tutorial stages and hands each one the collaborators it works with.
 * Nothing runs here: the stages come back as shared pointers in one list, and the controller that
 * receives it calls Init on those the player has not yet passed, in list order. The event bus goes
 * to each stage, while popups, user data and the optional services go only to the constructors
 * that take them. Position in the list therefore decides behaviour, so a new stage has to be
 * placed with care and not merely appended.
 */
#include "tutorial/stages/tutorial_stages.h"

#include "map/world/comics.h"
#include "rewards/score_bonus_progress.h"
#include "tutorial/stages/battle_stages.h"
#include "tutorial/stages/battle_stages_boosters.h"
#include "tutorial/stages/battle_stages_later.h"
#include "tutorial/stages/effect_stages.h"
#include "tutorial/stages/map_stages.h"
#include "tutorial/stages/slot_stages.h"

namespace tutorial {

// Each call builds a new, independent set of stages, and the entries of the braced list are
// constructed from top to bottom. The bus, the popups and the user model are references and so
// must exist, while the other services are pointers that may be null and are passed on as they
// are. All of them belong to the caller.
std::vector<TutorialStagePtr> BuildTutorialStages(const StageServices& s) {
  // Bundles the three pointers that the boosted, backup and splash attack lessons share. They are
  // copied without a test, so any of them may be null inside. The bundle itself is a local that
  // ends with this call, though what it points to does not.
  const EffectServices effects{.Features = s.Features, .Effects = s.Effects, .Rewards = s.Rewards};
  // Points at a signal that is a member of the score bonus controller, so it is valid only as long
  // as that controller lives. The test comes first because a member's address may not be taken
  // through a null pointer; without the service the stages receive null.
  engine::Signal<>* scoreBonusClosed = s.ScoreBonus ? &s.ScoreBonus->OnHidePopup : nullptr;
  // Same rule for the comics' signal, which only the map chest and after-boss stages take.
  engine::Signal<>* comicsClosed = s.Comics ? &s.Comics->ComicsClosed : nullptr;
  // In the order of registration, which is also the order in which the stages of one level arm:
  // the first level's own stage before its thief's.
  return {
      // The slot machine's.
      std::make_shared<SlotsSpinTutorialStage>(s.Bus, &s.Popups),
      std::make_shared<SlotsSpinAdsTutorialStage>(s.Bus),
      std::make_shared<SlotsSpinAdditionalTutorialStage>(s.Bus, s.Slots),
      std::make_shared<SlotsOnDemandTutorialStage>(s.Bus),
      std::make_shared<SlotWildTutorialStage>(s.Bus),
      std::make_shared<SlotJackpotTutorialStage>(s.Bus),
      std::make_shared<SlotReminderOnDemandTutorialStage>(s.Bus, &s.Popups, s.Slots),
      // The battles'.
      std::make_shared<ZeroLevelTutorialStage>(s.Bus, s.Popups),
      std::make_shared<ThiefTutorialStage>(s.Bus),
      std::make_shared<Match4TutorialStage>(s.Bus, s.Popups),
      std::make_shared<ComboTutorialStage>(s.Bus, s.Popups),
      std::make_shared<TrapsTutorialStage>(s.Bus),
      std::make_shared<GreenUnitTutorialStage>(s.Bus, s.Popups),
      std::make_shared<MiniBossTutorialStage>(s.Bus),
      std::make_shared<ColorBombTutorialStage>(s.Bus, s.Popups),
      std::make_shared<YellowUnitTutorialStage>(s.Bus),
      std::make_shared<Match7TutorialStage>(s.Bus, s.Popups),
      std::make_shared<BossTutorialStage>(s.Bus),
      std::make_shared<MultiscreenTutorialStage>(s.Bus, s.Popups),
      std::make_shared<LeaderGangTutorialStage>(s.Bus, s.Popups),
      std::make_shared<PatrolTutorialStage>(s.Bus, s.Popups),
      std::make_shared<ArrowsRainTutorialStage>(s.Bus, s.Popups),
      std::make_shared<HintTutorialStage>(s.Bus, s.Popups),
      std::make_shared<ChainLightningTutorialStage>(s.Bus, s.Popups),
      std::make_shared<BoxesTutorialStage>(s.Bus, s.Popups),
      std::make_shared<ConveyorTutorialStage>(s.Bus),
      std::make_shared<PrisonersTutorialStage>(s.Bus),
      std::make_shared<BarrierTutorialStage>(s.Bus),
      std::make_shared<ShielderTutorialStage>(s.Bus),
      std::make_shared<FireworksTutorialStages>(s.Bus, s.Popups),
      std::make_shared<ColorBoxesTutorialStage>(s.Bus),
      std::make_shared<PortalTutorialStage>(s.Bus),
      std::make_shared<RamTutorialStage>(s.Bus),
      std::make_shared<LogsTutorialStage>(s.Bus),
      std::make_shared<AdditionalMovesTutorialStage>(s.Bus),
      std::make_shared<BodySnatcherTutorialStage>(s.Bus),
      std::make_shared<BabyCatadragonTutorialStage>(s.Bus),
      std::make_shared<SiegeMasterTutorialStage>(s.Bus),
      std::make_shared<VineTutorialStage>(s.Bus),
      std::make_shared<HealerTutorialStage>(s.Bus),
      std::make_shared<MountainsTutorialStage>(s.Bus),
      std::make_shared<PowerTilesTutorialStage>(s.Bus, s.Popups),
      std::make_shared<IceShaperTutorial>(s.Bus),
      std::make_shared<RamBearerTutorial>(s.Bus),
      // The buffs' lessons.
      std::make_shared<BoostedAttackTutorialStage>(s.Bus, s.Popups, effects),
      std::make_shared<ActiveEffectsMapTutorialStage>(s.Bus, s.User, scoreBonusClosed, s.Popups,
                                                      s.Features),
      std::make_shared<BackupAttackTutorialStage>(s.Bus, s.Popups, effects),
      std::make_shared<SplashAttackTutorialStage>(s.Bus, s.Popups, effects),
      // The map's and the camp's.
      std::make_shared<OurVillageTutorialStage>(s.Bus, s.User, scoreBonusClosed),
      std::make_shared<HourlyRewardTutorialStage>(s.Bus, s.User, scoreBonusClosed, s.MapHud,
                                                  s.Popups),
      std::make_shared<BuildingRestoreTutorialStage>(s.Bus, s.User, scoreBonusClosed),
      std::make_shared<MapChestTutorialStage>(s.Bus, s.User, comicsClosed, s.Popups),
      std::make_shared<CampTutorialStage>(s.Bus, s.Popups, s.User, scoreBonusClosed),
      std::make_shared<CampBoosterTutorialStage>(s.Bus, s.Popups, s.User, scoreBonusClosed),
      std::make_shared<AfterBossTutorialStage>(s.Bus, s.User, comicsClosed),
      std::make_shared<NewWorldTutorialStage>(s.Bus, s.Popups),
      std::make_shared<PiggyTutorialStage>(s.Bus, s.Popups, s.Features, s.Piggy),
      std::make_shared<QuestsTutorialStage>(s.Bus, s.Popups, s.User, scoreBonusClosed, s.Features),
  };
}

}  // namespace tutorial

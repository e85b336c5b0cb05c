#pragma once

#include "tutorial/stages/battle_stages.h"

namespace battle {
class LevelReadyEvent;
}

namespace tutorial {

/// The stages of the later chapters: each names the new thing on the board, lights it and asks
/// for the figure that deals with it.
#define TW_LESSON_STAGE(Class, StageId, Level)            \
  class Class : public FixedBattleStage<StageId, Level> { \
   public:                                                \
    using FixedBattleStage::FixedBattleStage;             \
                                                          \
   protected:                                             \
    void BuildPoints() override;                          \
  };
#define TW_LESSON_STAGE_WITH_PAUSE(Class, StageId, Level)               \
  class Class : public FixedBattleStage<StageId, Level> {               \
   public:                                                              \
    using FixedBattleStage::FixedBattleStage;                           \
                                                                        \
   protected:                                                           \
    void BuildPoints() override;                                        \
    MentorBubblePtr FinalBubble() const override { return Bubble({}); } \
  };

TW_LESSON_STAGE(PrisonersTutorialStage, 136, 2001)
TW_LESSON_STAGE(BarrierTutorialStage, 143, 2008)
TW_LESSON_STAGE(ShielderTutorialStage, 150, 2015)
TW_LESSON_STAGE(ColorBoxesTutorialStage, 166, 3001)
TW_LESSON_STAGE(PortalTutorialStage, 174, 3009)
TW_LESSON_STAGE_WITH_PAUSE(RamTutorialStage, 182, 3017)
TW_LESSON_STAGE(LogsTutorialStage, 190, 3025)
TW_LESSON_STAGE(AdditionalMovesTutorialStage, 4101, 4001)
TW_LESSON_STAGE(BodySnatcherTutorialStage, 1126, 4026)
TW_LESSON_STAGE(BabyCatadragonTutorialStage, 14101, 14001)
TW_LESSON_STAGE(SiegeMasterTutorialStage, 15101, 15001)
TW_LESSON_STAGE_WITH_PAUSE(VineTutorialStage, 1151, 5001)
TW_LESSON_STAGE_WITH_PAUSE(HealerTutorialStage, 1201, 6001)
TW_LESSON_STAGE(MountainsTutorialStage, 1251, 7001)

#undef TW_LESSON_STAGE
#undef TW_LESSON_STAGE_WITH_PAUSE

/// Level 10001: the power tiles. It starts at the level's first turn, board block or not; the
/// settings and the hint wait until it is cleared.
class PowerTilesTutorialStage : public HudBattleStage<10101, 10001> {
 public:
  using HudBattleStage::HudBattleStage;
  void Clear() override;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void OnDisarmed() override;
  bool StartsOnBoardEvent() const override { return false; }

 private:
  void StartTutorial(battle::LevelReadyEvent& event);
  void StopWaitingForLevel();

  TutorialScreen* _tutorialScreen = nullptr;
  bool _waitingForLevel = false;
};

/// A stage that arms at the first start of its level in a run of the game only, and whose id
/// is its level's.
template <int Level>
class OncePerRunStage : public FixedBattleStage<Level, Level> {
 public:
  static constexpr int TutorialLevelId = Level;
  using FixedBattleStage<Level, Level>::FixedBattleStage;

 protected:
  void OnArmed() override { this->StopListeningToStarts(); }
};

/// Level 13001: the ice shaper.
class IceShaperTutorial : public OncePerRunStage<13001> {
 public:
  using OncePerRunStage::OncePerRunStage;

 protected:
  void BuildPoints() override;
};

/// Level 12001: the ram bearer.
class RamBearerTutorial : public OncePerRunStage<12001> {
 public:
  using OncePerRunStage::OncePerRunStage;

 protected:
  void BuildPoints() override;
};

}  // namespace tutorial

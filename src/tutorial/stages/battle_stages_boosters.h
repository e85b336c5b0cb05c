#pragma once

#include <memory>

#include "tutorial/stages/battle_stages.h"

namespace level {
class BoosterItem;
}

namespace tutorial {

class ItemPointerTutorialPoint;

/// Level 1001: a level of several screens; the sign tells how many are left.
class MultiscreenTutorialStage : public HudBattleStage<1101, 1001> {
 public:
  using HudBattleStage::HudBattleStage;
  std::shared_ptr<TutorialStage> MakeFresh() const override;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
};

/// The shared course of the two stages that teach a booster aimed at a tile: pick it from the
/// panel, tap a target, confirm. The item pointer notes every booster pick from launch on.
class AimedBoosterStage : public BoosterBattleStage {
 public:
  using BoosterBattleStage::BoosterBattleStage;

 protected:
  void OnArmed() override;
  void OnTriggered() override;
  void OnCleared() override;
  /// The target was tapped: the stage lets the player confirm.
  virtual void ItemPointerPointCompleted(TutorialPoint& point) = 0;
  void SendMakeBlockField();

  std::shared_ptr<ItemPointerTutorialPoint> _itemPointer;

 private:
  void DetachItemPointer();
};

/// Level 1002: the Leader Gang booster, picked, aimed and confirmed; then it is the player's.
class LeaderGangTutorialStage : public FixedBattleStage<112, 1002, AimedBoosterStage> {
 public:
  LeaderGangTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager);
  std::shared_ptr<level::BoosterItem> _boosterItem() const override;

 protected:
  void BuildPoints() override;
  void BeforeEnd() override;
  void ItemPointerPointCompleted(TutorialPoint& point) override;
};

/// Level 1004: the patrol that walks the board.
class PatrolTutorialStage : public HudBattleStage<114, 1004> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  MentorBubblePtr FinalBubble() const override;

 private:
  void OnMatchCompleated();
};

/// Level 1005: the Arrows Rain booster: picked and confirmed, then it is the player's.
class ArrowsRainTutorialStage : public FixedBattleStage<115, 1005, BoosterBattleStage> {
 public:
  static constexpr int kUseDelayMilliseconds = 200;
  using FixedBattleStage::FixedBattleStage;
  std::shared_ptr<level::BoosterItem> _boosterItem() const override;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void OnCleared() override;
  void BeforeEnd() override;
  MentorBubblePtr FinalBubble() const override;

 private:
  void OnMatchCompleated();
};

/// Level 1006: the purple mages join, and the hint button shows a good move.
class HintTutorialStage : public HudBattleStage<1106, 1006, UnitUnlockBattleStage> {
 public:
  using HudBattleStage::HudBattleStage;
  level::ColorType UnitType() const override;

 protected:
  void BuildPoints() override;
  MentorBubblePtr FinalBubble() const override;
};

/// Level 1010: the Chain Lightning booster; it becomes the player's half a second after the
/// next turn begins (later while the game is paused).
class ChainLightningTutorialStage : public FixedBattleStage<120, 1010, AimedBoosterStage> {
 public:
  static constexpr int kEndDelayMilliseconds = 500;
  ChainLightningTutorialStage(core::EventAggregator& eventAggregator,
                              core::PopupManager& popupManager);
  std::shared_ptr<level::BoosterItem> _boosterItem() const override;
  void End(MentorBubblePtr bubble) override;

 protected:
  void BuildPoints() override;
  void OnCleared() override;
  void ItemPointerPointCompleted(TutorialPoint& point) override;

 private:
  void OnCompleated();
  engine::Task<> EndAfterPause();

  TutorialPointPtr _selection;
  int _clears = 0;
};

/// Level 1008: the boxes; one figure of five breaks them. The hint and the boosters wait.
class BoxesTutorialStage : public HudBattleStage<118, 1008> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnArmed() override;
  void OnCleared() override;

 private:
  void OnMatchCompleated();
  bool _buttonsOff = false;
};

/// Level 1013: the conveyor that carries units along.
class ConveyorTutorialStage : public FixedBattleStage<123, 1013> {
 public:
  using FixedBattleStage::FixedBattleStage;

 protected:
  void BuildPoints() override;
  MentorBubblePtr FinalBubble() const override;
};

/// Level 1007: the fireworks; the hint waits until the player has lit one.
class FireworksTutorialStages : public HudBattleStage<117, 1007> {
 public:
  using HudBattleStage::HudBattleStage;

 protected:
  void BuildPoints() override;
  void OnTriggered() override;
  void OnCleared() override;

 private:
  void OnMatchCompleated();
  bool _buttonsOff = false;
};

}  // namespace tutorial

#pragma once

#include <functional>

#include "core/events/map_events.h"
#include "engine/signal.h"
#include "tutorial/tutorial_stage.h"

namespace core {
class AbstractPopupBase;
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace map {
class MapHudController;
}
namespace player_data {
class UserModel;
}
namespace store {
class PiggyController;
}

namespace tutorial {

/// A map stage that wakes when the score bar's popup closes on the map (the score bonus
/// controller's `OnHidePopup`), once the level after `ShowAfterLevelId` has been unlocked (so,
/// back on the map after winning that level).
class ScoreBonusTutorialStage : public MetaTutorialStage {
 public:
  ScoreBonusTutorialStage(core::EventAggregator& eventAggregator, player_data::UserModel& userModel,
                          engine::Signal<>* scoreBonusClosed)
      : MetaTutorialStage(eventAggregator),
        _userModel(userModel),
        _scoreBonusClosed(scoreBonusClosed) {}

  void Init() override;
  void Clear() override;

 protected:
  virtual int ShowAfterLevelId() const = 0;
  /// Checks what else the stage needs; false leaves it waiting for the next close.
  virtual bool CanStart() { return true; }
  /// Appends the points, in play order.
  virtual void BuildPoints() = 0;

  player_data::UserModel& _userModel;

 private:
  void HidePopup();

  engine::Signal<>* _scoreBonusClosed;
};

/// Back on the map after the first chapter level: the mentor points at the next level's button.
class OurVillageTutorialStage : public ScoreBonusTutorialStage {
 public:
  static constexpr int kId = 1;
  static constexpr int kShowAfterLevelId = 1;
  using ScoreBonusTutorialStage::ScoreBonusTutorialStage;
  int Id() const override { return kId; }

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  void BuildPoints() override;
};

/// After level 3: the shop's free hourly chest, opened and claimed, and back to the map.
class HourlyRewardTutorialStage : public ScoreBonusTutorialStage {
 public:
  static constexpr int kId = 3;
  static constexpr int kShowAfterLevelId = 3;
  HourlyRewardTutorialStage(core::EventAggregator& eventAggregator,
                            player_data::UserModel& userModel, engine::Signal<>* scoreBonusClosed,
                            map::MapHudController* mapHudController,
                            core::PopupManager& popupManager)
      : ScoreBonusTutorialStage(eventAggregator, userModel, scoreBonusClosed),
        _mapHudController(mapHudController),
        _popupManager(popupManager) {}
  int Id() const override { return kId; }
  void End(MentorBubblePtr bubble) override;

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  bool CanStart() override;
  void BuildPoints() override;

 private:
  void OnCompleted();

  map::MapHudController* _mapHudController;
  core::PopupManager& _popupManager;
};

/// After level 4: the building whose counter fills as levels are won.
class BuildingRestoreTutorialStage : public ScoreBonusTutorialStage {
 public:
  static constexpr int kId = 4;
  static constexpr int kShowAfterLevelId = 4;
  using ScoreBonusTutorialStage::ScoreBonusTutorialStage;
  int Id() const override { return kId; }

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  void BuildPoints() override;
};

/// A map stage that wakes when the comics screen closes (the comics controller's
/// `ComicsClosed`), once `UnlockedLevelId` is unlocked.
class ComicsTutorialStage : public MetaTutorialStage {
 public:
  ComicsTutorialStage(core::EventAggregator& eventAggregator, player_data::UserModel& userModel,
                      engine::Signal<>* comicsClosed)
      : MetaTutorialStage(eventAggregator), _userModel(userModel), _comicsClosed(comicsClosed) {}

  void Init() override;
  void Clear() override;
  /// Ends with an empty bubble: nothing more is said.
  void End(MentorBubblePtr bubble) override;

 protected:
  virtual int UnlockedLevelId() const = 0;
  virtual MentorMessage Message() const = 0;

 private:
  void ComicsClosed();

  player_data::UserModel& _userModel;
  engine::Signal<>* _comicsClosed;
};

/// After level 5's comic: the first building's chest is ready to claim.
class MapChestTutorialStage : public ComicsTutorialStage {
 public:
  static constexpr int kId = 5;
  static constexpr int kShowAfterLevelId = 5;
  MapChestTutorialStage(core::EventAggregator& eventAggregator, player_data::UserModel& userModel,
                        engine::Signal<>* comicsClosed, core::PopupManager& popupManager)
      : ComicsTutorialStage(eventAggregator, userModel, comicsClosed) {
    (void)popupManager;
  }
  int Id() const override { return kId; }

 protected:
  int UnlockedLevelId() const override { return kShowAfterLevelId + 1; }
  MentorMessage Message() const override;
};

/// After the chapter's boss: the door to the next chapter.
class AfterBossTutorialStage : public ComicsTutorialStage {
 public:
  static constexpr int kId = 11;
  static inline int LevelId = 1001;
  using ComicsTutorialStage::ComicsTutorialStage;
  int Id() const override { return kId; }

 protected:
  int UnlockedLevelId() const override { return LevelId; }
  MentorMessage Message() const override;
};

/// The camp's stages: the camp tab, one upgrade, the upgrade's show closing.
class CampStageBase : public ScoreBonusTutorialStage {
 public:
  CampStageBase(core::EventAggregator& eventAggregator, core::PopupManager& popupManager,
                player_data::UserModel& userModel, engine::Signal<>* scoreBonusClosed)
      : ScoreBonusTutorialStage(eventAggregator, userModel, scoreBonusClosed),
        _popupManager(popupManager) {}

 protected:
  bool CanStart() override;
  core::PopupManager& _popupManager;
};

/// After level 7: the camp opens, and the player upgrades his second colour.
class CampTutorialStage : public CampStageBase {
 public:
  static constexpr int kId = 7;
  static constexpr int kShowAfterLevelId = 7;
  using CampStageBase::CampStageBase;
  int Id() const override { return kId; }
  void End(MentorBubblePtr bubble) override;

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  void BuildPoints() override;
};

/// After level 1002: the camp's boosters tab, and the first booster's upgrade.
class CampBoosterTutorialStage : public CampStageBase {
 public:
  static constexpr int kId = 4050;
  static constexpr int kShowAfterLevelId = 1002;
  using CampStageBase::CampStageBase;
  int Id() const override { return kId; }
  void End(MentorBubblePtr bubble) override;

 protected:
  int ShowAfterLevelId() const override { return kShowAfterLevelId; }
  void BuildPoints() override;
};

/// A stage that wakes when a chapter's reward is about to be shown on the map.
class ChapterRewardTutorialStage : public MetaTutorialStage {
 public:
  ChapterRewardTutorialStage(core::EventAggregator& eventAggregator,
                             core::PopupManager& popupManager)
      : MetaTutorialStage(eventAggregator), _popupManager(popupManager) {}

  void Init() override;
  void Clear() override;

 protected:
  virtual int ChapterId() const = 0;
  virtual bool CanStart() { return true; }
  /// The first point: the reward's claim, the paw on its button.
  TutorialPointPtr ChapterRewardPoint();
  MentorBubblePtr ChapterRewardBubble();
  core::AbstractPopupBase* ChapterRewardPopup();
  virtual void BuildPoints() = 0;

  core::PopupManager& _popupManager;

 private:
  void ChapterReward(core::ChapterRewardEvent& event);
};

/// The first chapter's reward: a new world opens.
class NewWorldTutorialStage : public ChapterRewardTutorialStage {
 public:
  static constexpr int kId = 12;
  static constexpr int kChapterId = 1;
  using ChapterRewardTutorialStage::ChapterRewardTutorialStage;
  int Id() const override { return kId; }
  void End(MentorBubblePtr bubble) override;

 protected:
  int ChapterId() const override { return kChapterId; }
  void BuildPoints() override;
};

/// The second chapter's reward, then the piggy bank (when it is on and the network is there).
class PiggyTutorialStage : public ChapterRewardTutorialStage {
 public:
  static constexpr int kId = 2001;
  static constexpr int kChapterId = 2;
  PiggyTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager,
                     core::FeatureUtils* featureUtils, store::PiggyController* piggyController,
                     std::function<bool()> hasNetwork = {})
      : ChapterRewardTutorialStage(eventAggregator, popupManager),
        _featureUtils(featureUtils),
        _piggyController(piggyController),
        _hasNetwork(std::move(hasNetwork)) {}
  int Id() const override { return kId; }
  /// The piggy popup's opening, in whole seconds, as milliseconds.
  int SpecialAction_DelayAmount() const override;

 protected:
  int ChapterId() const override { return kChapterId; }
  bool CanStart() override;
  void BuildPoints() override;

 private:
  bool IsPiggyButtonShown() const;
  void DropPiggyPoints();

  core::FeatureUtils* _featureUtils;
  store::PiggyController* _piggyController;
  std::function<bool()> _hasNetwork;
};

/// After level 1005, when the quests are on: the quests popup and its counters.
class QuestsTutorialStage : public ScoreBonusTutorialStage {
 public:
  static constexpr int kId = 13;
  static constexpr int kUnlockedLevelId = 1005;
  QuestsTutorialStage(core::EventAggregator& eventAggregator, core::PopupManager& popupManager,
                      player_data::UserModel& userModel, engine::Signal<>* scoreBonusClosed,
                      core::FeatureUtils* featureUtils)
      : ScoreBonusTutorialStage(eventAggregator, userModel, scoreBonusClosed),
        _popupManager(popupManager),
        _featureUtils(featureUtils) {}
  int Id() const override { return kId; }
  void End(MentorBubblePtr bubble) override;

 protected:
  int ShowAfterLevelId() const override { return kUnlockedLevelId - 1; }
  bool CanStart() override;
  void BuildPoints() override;

 private:
  core::PopupManager& _popupManager;
  core::FeatureUtils* _featureUtils;
};

}  // namespace tutorial

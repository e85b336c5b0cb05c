#pragma once

#include "pvp/ftue/pvp_tutorial_stages.h"

namespace pvp {

class PVPCaptainPopup;
class PVPScreen;

/// On the map, once the score popup closes with PVP switched on: the mentor points at the PVP
/// tab; pressing it moves on to the first scripted match. Never recorded as passed: its trigger
/// cannot fire again once the step has moved on.
class PVPIntroTutorialStage final : public PVPTutorialStage {
 public:
  static constexpr int kId = 39000;
  using PVPTutorialStage::PVPTutorialStage;

  int Id() const override { return kId; }
  void Init() override;
  void Clear() override;

 private:
  void OnScoreProgressHidden();

  bool _subscribed = false;
  /// The mentor points at the tab: a second close of the score popup starts nothing more.
  bool _running = false;
};

/// A lesson on the selection screen, started when the screen shows at the lesson's step. While
/// it speaks, Play starts no match.
class PVPScreenLessonStage : public PVPTutorialStage {
 public:
  using PVPTutorialStage::PVPTutorialStage;

  void Init() override;
  void Clear() override;

 protected:
  virtual player_data::PVPFtueStep Step() const = 0;
  /// Appends the points and returns the last one.
  virtual tutorial::TutorialPointPtr BuildPoints(PVPScreen& screen) = 0;
  /// What the lesson does when its last point completes, before the step moves on.
  virtual void BeforeStepComplete() {}
  /// What the lesson does when its last point completes, after the step moved on.
  virtual void Finish(PVPScreen&) {}

  PVPScreen* SelectionScreen() const;

 private:
  void OnScreenShown();

  bool _subscribed = false;
  bool _running = false;
  tutorial::TutorialPointPtr _lastPoint;
  engine::SubscriptionId _lastPointHandler = 0;
  engine::SubscriptionId _shownSubscription = 0;
};

/// The captain and the first booster: the captain popup is opened and closed, then slot 0 is
/// selected and its Play starts match B.
class PVPScreenTutorialStage final : public PVPScreenLessonStage {
 public:
  static constexpr int kId = 39002;
  using PVPScreenLessonStage::PVPScreenLessonStage;

  int Id() const override { return kId; }
  void End(tutorial::MentorBubblePtr) override { EndWithSilence(); }

 protected:
  player_data::PVPFtueStep Step() const override {
    return player_data::PVPFtueStep::PVPScreenStage;
  }
  tutorial::TutorialPointPtr BuildPoints(PVPScreen& screen) override;
};

/// The basic booster: slot 0 selected and its holder lifted while the mentor explains it.
class PVPBasicBoosterTutorialStage final : public PVPScreenLessonStage {
 public:
  static constexpr int kId = 39004;
  using PVPScreenLessonStage::PVPScreenLessonStage;

  int Id() const override { return kId; }
  void End(tutorial::MentorBubblePtr) override { EndWithSilence(); }

 protected:
  player_data::PVPFtueStep Step() const override {
    return player_data::PVPFtueStep::PVPBasicBooster;
  }
  tutorial::TutorialPointPtr BuildPoints(PVPScreen& screen) override;
};

/// The booster won in match C, its holder lifted while the mentor speaks.
class PVPAwardBoosterTutorialStage final : public PVPScreenLessonStage {
 public:
  static constexpr int kId = 39006;
  using PVPScreenLessonStage::PVPScreenLessonStage;

  int Id() const override { return kId; }

 protected:
  player_data::PVPFtueStep Step() const override {
    return player_data::PVPFtueStep::PVPAwardBooster;
  }
  tutorial::TutorialPointPtr BuildPoints(PVPScreen& screen) override;
};

/// The medals after the first real match; it completes the sequence and shows the counter.
class PVPMedalsIntroTutorialStage final : public PVPScreenLessonStage {
 public:
  static constexpr int kId = 39008;
  using PVPScreenLessonStage::PVPScreenLessonStage;

  int Id() const override { return kId; }
  void End(tutorial::MentorBubblePtr) override { EndWithSilence(); }

 protected:
  player_data::PVPFtueStep Step() const override {
    return player_data::PVPFtueStep::PVPMedalsIntro;
  }
  tutorial::TutorialPointPtr BuildPoints(PVPScreen& screen) override;
  void BeforeStepComplete() override;
  void Finish(PVPScreen& screen) override;
};

}  // namespace pvp

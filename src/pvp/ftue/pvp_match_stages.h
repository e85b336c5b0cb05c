#pragma once

#include "pvp/ftue/pvp_tutorial_stages.h"

namespace core {
class PVPTurnNotificationMessageEvent;
}
namespace level {
class PVPGameStartedMessagePayload;
}

namespace tutorial {
class TutorialController;
}

namespace pvp {

/// Tells the lesson of scripted match A or B, when it is the tutorial engine's current stage at
/// that match's step, that the player surrendered.
void TellMatchLessonOfSurrender(tutorial::TutorialController* tutorials,
                                player_data::PVPFtueStep step);

/// A lesson inside a PVP match: it wakes when a match starts at its step.
class PVPMatchLessonStage : public PVPTutorialStage {
 public:
  using PVPTutorialStage::PVPTutorialStage;

  void Init() override;

 protected:
  virtual player_data::PVPFtueStep Step() const = 0;
  /// Builds and starts the lesson of the match that has just started.
  virtual void Begin() = 0;
  void Unsubscribe();
  /// The signal that completes a waiting figure point.
  void PostFigureDone();
  /// The first dismissed message frees the rival and the timer once.
  void FreeAtFirstDismissal();
  void StopFreeingAtDismissal();
  /// Runs `handler` when `point` completes, until the handlers are detached.
  void Handle(const tutorial::TutorialPointPtr& point, std::function<void()> handler);
  void DetachHandlers();

  std::vector<std::pair<tutorial::TutorialPointPtr, engine::SubscriptionId>> _handlers;

 private:
  void OnGameStarted(level::PVPGameStartedMessagePayload& payload);
  void OnFirstDismissal(core::MentorBubbleHide& event);

  bool _subscribed = false;
  bool _freeingAtDismissal = false;
};

/// The lesson of scripted match A or B: a surrender ends it, and the step moves on once,
/// whether the script ends, the player surrenders, or the engine clears the lesson after that.
class PVPScriptedMatchLessonStage : public PVPMatchLessonStage {
 public:
  using PVPMatchLessonStage::PVPMatchLessonStage;

  /// The player surrendered the match.
  void SurrenderTriggered();

 protected:
  /// The script has run to its end.
  void FinishScript();
  void CompleteStepOnce();

  bool _stageTutorialComplete = false;

 private:
  bool _stepCompleted = false;
};

/// The first scripted match: the rival's figures of three and of four, the score and the
/// gauges, then the player's own turn. Leaving the match before the end, or surrendering it,
/// still moves the step on, once.
class PVPMatchATutorialStage final : public PVPScriptedMatchLessonStage {
 public:
  static constexpr int kId = 39001;
  static constexpr const char* _point2_id = "PVP_FTUE_P2";
  static constexpr const char* _point4_id = "PVP_FTUE_P4";
  static constexpr const char* _point6_id = "PVP_FTUE_P6";
  static constexpr const char* _point7_id = "PVP_FTUE_P7";
  using PVPScriptedMatchLessonStage::PVPScriptedMatchLessonStage;

  int Id() const override { return kId; }
  void Clear() override;

 protected:
  player_data::PVPFtueStep Step() const override { return player_data::PVPFtueStep::PVPMatchA; }
  void Begin() override;
};

/// The second scripted match: the rival's booster, then the player's full gauge and its use.
class PVPMatchBTutorialStage final : public PVPScriptedMatchLessonStage {
 public:
  static constexpr int kId = 39003;
  static constexpr const char* _point2_id = "PVP_FTUE_P2";
  static constexpr const char* _point4_id = "PVP_FTUE_p4";
  static constexpr int _rivalTurnBeforeResumingAutoplay = 1;
  static constexpr int _targetBubbleCount = 2;
  using PVPScriptedMatchLessonStage::PVPScriptedMatchLessonStage;

  int Id() const override { return kId; }
  void Init() override;
  void Clear() override;

 protected:
  player_data::PVPFtueStep Step() const override { return player_data::PVPFtueStep::PVPMatchB; }
  void Begin() override;

 private:
  void OnTurnNotification(core::PVPTurnNotificationMessageEvent& event);
  void StopCountingRivalTurns();
  void OnMessageShown(const std::string& text);
  void StopCountingMessages();
  engine::Node* PlayerMovesContainer() const;

  int _rivalTurnCount = 0;
  int _bubbleCount = 0;
  bool _countingRivalTurns = false;
  bool _countingMessages = false;
  bool _raisedMoves = false;
};

/// The third scripted match: the turn timer, then a win, which ends the scripted matches. A
/// match lost or left leaves the step where it is; the next start plays the lesson afresh.
class PVPMatchCTutorialStage final : public PVPMatchLessonStage {
 public:
  static constexpr int kId = 39005;
  using PVPMatchLessonStage::PVPMatchLessonStage;

  int Id() const override { return kId; }
  void Clear() override;

 protected:
  player_data::PVPFtueStep Step() const override { return player_data::PVPFtueStep::PVPMatchC; }
  void Begin() override;

 private:
  void DropAttempt();
  void RegisterAgain();

  bool _attempted = false;
  bool _won = false;
};

/// The first real match: whatever its end, the step moves on to the medal lesson once the
/// lesson is cleared after it.
class PVPOpponentMatchTutorialStage final : public PVPMatchLessonStage {
 public:
  static constexpr int kId = 39007;
  using PVPMatchLessonStage::PVPMatchLessonStage;

  int Id() const override { return kId; }
  void Clear() override;

 protected:
  player_data::PVPFtueStep Step() const override {
    return player_data::PVPFtueStep::PVPOpponentMatch;
  }
  void Begin() override;

 private:
  bool _begun = false;
};

}  // namespace pvp

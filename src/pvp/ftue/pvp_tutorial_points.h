#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/events/pvp_events.h"
#include "engine/node.h"
#include "engine/task.h"
#include "tutorial/tutorial_points.h"

namespace core {
class EngineUIUtils;
class EventAggregator;
class InputBlockerEvent;
class IPopup;
class PopupManager;
class PVPTabClickedEvent;
}  // namespace core
namespace level {
class PVPGameFinishedMessagePayload;
}

namespace tutorial {
class TutorialScreen;
}  // namespace tutorial

namespace pvp {

class PVPCaptainPopup;
class PVPExtraMoveMessageEvent;
class PVPFtueManager;
class PVPScreen;

/// The sorting order that lifts a screen object above the tutorial overlay.
inline constexpr int kAboveOverlaySortOrder = 6;

/// Asks the match to hold or free the scripted rival's autoplay and the current turn's timer.
void SendTimerPaused(core::EventAggregator& bus, bool autoplayPaused, bool timerPaused);

/// The base of the first-time PVP points: they all report the PVP point id. Kinds that count
/// dismissals call the base's `Enable`; the others listen only for what they wait for.
class PVPTutorialPoint : public tutorial::SpeechBubblesTutorialPoint {
 public:
  PVPTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble)
      : SpeechBubblesTutorialPoint(bus, std::move(bubble)), _bus(bus) {}

  int Id() const override { return tutorial::TutorialPointsConsts::PVPTutorialPointId; }
  /// What the completion does besides completing: stops listening, lowers what it raised.
  virtual void CleanUp() {}

 protected:
  core::EventAggregator& _bus;
};

/// Completes a while after a turn notice of one kind (or an extra move), optionally pausing the
/// match when enabled and freeing it before it completes. Once enabled it keeps listening, also
/// after its stage dropped it, until its notice comes: its stage keeps it alive for that.
class NotificationReceivedTutorialPoint final : public PVPTutorialPoint {
 public:
  NotificationReceivedTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                                    core::NotificationType targetNotification, bool enableAutoplay,
                                    int delayBeforeCompletionMs, bool mustPauseGame = false,
                                    bool botIsPaused = false, bool pvpTimerPaused = false);

  void Enable() override;
  /// Does nothing: the point listens until its notice comes.
  void Disable() override {}
  void CleanUp() override;
  /// The lesson speaks when this point completes: from its notice on the player's input waits
  /// for the words.
  void HoldInputUntilDone() { _holdsInput = true; }

 private:
  void OnTurnNotification(core::PVPTurnNotificationMessageEvent& event);
  void Hold(bool held);
  void OnExtraMove(PVPExtraMoveMessageEvent& event);
  engine::Task<> CompleteAfterDelay();

  core::NotificationType _targetNotification;
  bool _enableAutoplay;
  int _delayBeforeCompletion;
  bool _mustPauseGame;
  bool _botIsPaused;
  bool _pvpTimerPaused;
  bool _listening = false;
  bool _listeningToExtraMoves = false;
  bool _holdsInput = false;
  bool _holding = false;
};

/// Completes when the map HUD's PVP tab is pressed, after calling its action.
class PVPTabClickTutorialPoint final : public PVPTutorialPoint {
 public:
  PVPTabClickTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                           std::function<void()> onComplete);

  void Enable() override;
  void Disable() override { CleanUp(); }
  void CleanUp() override;

 private:
  void OnTabClicked(core::PVPTabClickedEvent& event);

  std::function<void()> _onComplete;
  bool _listening = false;
};

/// Completes when the use button of a PVP gauge is pressed, after calling its action.
class PVPBoosterClickTutorialPoint final : public PVPTutorialPoint {
 public:
  PVPBoosterClickTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                               std::function<void()> onComplete);

  void Enable() override;
  void Disable() override { CleanUp(); }
  void CleanUp() override;

 private:
  void OnBoosterClicked(core::PVPBoosterClickEvent& event);

  std::function<void()> _onComplete;
  bool _listening = false;
};

/// Completes at the first dismissed message; with highlight step 0 or 1 it lifts the match
/// HUD's first-time items above the overlay meanwhile (the last one, the score header, highest)
/// and clears the overlay when done.
class PVPInGameTutorialPoint final : public PVPTutorialPoint {
 public:
  static constexpr int _defaultSortOrder = kAboveOverlaySortOrder;
  static constexpr int _scoreHeaderSortOrder = 7;

  PVPInGameTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                         core::PopupManager& popupManager, core::EngineUIUtils* uiUtils,
                         int highlightStep);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnBubbleHide(core::MentorBubbleHide& event);
  bool Highlights() const { return _highlightStep == 0 || _highlightStep == 1; }

  core::PopupManager& _popupManager;
  core::EngineUIUtils* _uiUtils;
  int _highlightStep;
  std::vector<engine::NodeHandle<>> _raised;
  bool _listening = false;
};

/// Completes when a match is won; another outcome leaves it waiting.
class PVPMatchEndTutorialPoint final : public PVPTutorialPoint {
 public:
  PVPMatchEndTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble)
      : PVPTutorialPoint(bus, std::move(bubble)) {}

  void Enable() override;
  void CleanUp() override;

 private:
  void OnGameFinished(level::PVPGameFinishedMessagePayload& payload);

  bool _listening = false;
};

/// Lifts a screen object above the overlay while its bubble speaks; completes when the last
/// message is dismissed (at once without messages).
class HighlightSceneObjectTutorialPoint final : public PVPTutorialPoint {
 public:
  HighlightSceneObjectTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                                    engine::Node* targetToHighlight, core::EngineUIUtils* uiUtils);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnNextMessage(const std::string& text);
  void OnBubbleHide(core::MentorBubbleHide& event);
  void ListenForDismissal();
  engine::Task<> RaiseSoon();

  engine::NodeHandle<> _targetToHighlight;
  core::EngineUIUtils* _uiUtils;
  int _totalMessages = 0;
  int _currentBubbleCount = 0;
  bool _listeningToHook = false;
  bool _listeningForDismissal = false;
};

/// Completes when the input block is released, optionally pausing the match when enabled.
class InputBlockReleaseTutorialPoint final : public PVPTutorialPoint {
 public:
  InputBlockReleaseTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                                 bool pauseBotGame);

  void Enable() override;
  /// Does nothing: the point listens until the release comes.
  void Disable() override {}
  void CleanUp() override;

 private:
  void OnInputBlocker(core::InputBlockerEvent& event);

  bool _pauseBotGame;
  bool _listening = false;
};

/// The basic booster lesson's point: frees slot 0, lifts the basic booster holder and selects
/// the given slot; completes when the bubble's second message is dismissed.
class PVPBasicBoosterTutorialPoint final : public PVPTutorialPoint {
 public:
  PVPBasicBoosterTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                               PVPScreen& screen, core::EngineUIUtils* uiUtils,
                               int boosterIndexToSelect = -1);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnNextMessage(const std::string& text);
  void OnBubbleHide(core::MentorBubbleHide& event);
  engine::Task<> RaiseSoon();

  PVPScreen& _screen;
  core::EngineUIUtils* _uiUtils;
  int _boosterIndexToSelect;
  int _dismissals = 0;
  bool _listeningToHook = false;
  bool _listeningForDismissal = false;
  bool _raised = false;
};

/// How the booster lesson points at the slots; kept, with no effect of its own.
enum class FTUEPVPScreenBoosterHighlight : int { None = 0, BoosterA = 1, AllBoosters = 2 };

/// The booster lesson's last point: keeps slot 0 unselected during the first message, then
/// selects it and shows its Play button, which it frees then; completes when the player starts
/// matching.
class PVPBoosterIntroTutorialPoint final : public PVPTutorialPoint {
 public:
  static constexpr int _targetCount = 1;
  static constexpr int _boosterDataIndex = 1;

  PVPBoosterIntroTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                               PVPScreen& screen, PVPFtueManager& ftue, bool isSilhouetteOn,
                               FTUEPVPScreenBoosterHighlight highlight,
                               int boosterIndexToSelect = -1);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnNextMessage(const std::string& text);
  void OnStartMatching(core::PVPStartMatchingEvent& event);
  void ApplySelection();

  PVPScreen& _screen;
  PVPFtueManager& _ftue;
  bool _isSilhouetteOn;
  /// Kept as given: no step of the lesson reads it.
  [[maybe_unused]] FTUEPVPScreenBoosterHighlight _highlight;
  int _boosterIndexToSelect;
  int _messageCount = 0;
  bool _listeningToHook = false;
  bool _listeningToStart = false;
};

/// The captain lesson's first point: the captain shows as a silhouette and the slots without
/// amounts; completes when the captain popup opens, then lifts its blue captain.
class PVPCaptainIconTutorialPoint final : public PVPTutorialPoint {
 public:
  static constexpr int _boosterDataIndex = 0;

  PVPCaptainIconTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                              PVPScreen& screen, PVPFtueManager& ftue,
                              PVPCaptainPopup* captainPopup, core::EngineUIUtils* uiUtils,
                              bool isSilhouetteOn, tutorial::TutorialScreen* overlay);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnCaptainPopupShown();
  engine::Task<> RaiseSoon();

  PVPScreen& _screen;
  PVPFtueManager& _ftue;
  PVPCaptainPopup* _captainPopup;
  core::EngineUIUtils* _uiUtils;
  bool _isSilhouetteOn;
  /// The mentor's overlay, whose bubble stands off the raised badge.
  tutorial::TutorialScreen* _overlay;
  engine::SubscriptionId _shownSubscription = 0;
};

/// The captain lesson's second point: completes when the captain popup closes, lowering its
/// blue captain.
class PVPCaptainPopupTutorialPoint final : public PVPTutorialPoint {
 public:
  PVPCaptainPopupTutorialPoint(core::EventAggregator& bus, tutorial::MentorBubblePtr bubble,
                               core::IPopup* popup, core::EngineUIUtils* uiUtils);

  void Enable() override;
  void CleanUp() override;

 private:
  void OnPopupClosed();

  core::IPopup* _popup;
  core::EngineUIUtils* _uiUtils;
  engine::SubscriptionId _closeSubscription = 0;
};

}  // namespace pvp

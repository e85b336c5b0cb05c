#pragma once

#include <functional>

#include "core/event_aggregator.h"
#include "core/events/tutorial_events.h"
#include "tutorial/tutorial_stage.h"

namespace battle {
class GameStateChangedEvent;
class UnitMatchedEventData;
}  // namespace battle

namespace tutorial {

/// Completes when the player has dismissed every message of its bubble. A point without
/// messages never completes this way.
class SpeechBubblesTutorialPoint : public TutorialPoint {
 public:
  SpeechBubblesTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble);

  int Id() const override { return TutorialPointsConsts::SpeechBubblesTutorialPointId; }
  void Enable() override;
  void Disable() override;

 private:
  void OnBubbleHidden(core::MentorBubbleHide& event);

  int _definedSpeechCount = 0;
  int _currentSpeechCount = 0;
  bool _listening = false;
  core::EventAggregator& _eventAggregator;
};

/// Completes at the start of the player's next turn after a match of exactly `matchCount` units;
/// the callback runs at the match (or, when waiting for the animation, as the board falls).
class MatchUnitsTutorialPoint : public TutorialPoint {
 public:
  MatchUnitsTutorialPoint(core::EventAggregator& eventAggregator, MentorBubblePtr bubble,
                          int matchCount, std::function<void()> onMatchCompleated,
                          bool waitForAnimToComplete);

  int Id() const override { return TutorialPointsConsts::MatchUnitsTutorialPointId; }
  int MatchCount() const { return _matchCount; }
  void Enable() override;
  /// Does nothing: the point stops listening only once it has completed.
  void Disable() override {}

 private:
  void OnUnitMatched(battle::UnitMatchedEventData& event);
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void OnBlockField(core::BlockFieldEvent& event);
  void Clear();

  int _matchCount;
  std::function<void()> _onMatchCompleated;
  bool _waitForAnimToComplete;
  bool _isMatched = false;
  core::EventAggregator& _eventAggregator;
};

}  // namespace tutorial

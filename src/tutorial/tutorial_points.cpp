/*
 * Supplies two conditions that end a tutorial step, both fed by the event bus. One counts hidden
 * mentor messages against the size of its bubble; the other remembers a match of the right size
 * and ends the step when the field is next blocked. Both report through the base class's Complete
 * and then return to their starting state, the first in Disable, the second by itself.
 */
#include "tutorial/tutorial_points.h"

#include "battle/attacks/attack_events.h"
#include "battle/loop/game_state.h"

namespace tutorial {

SpeechBubblesTutorialPoint::SpeechBubblesTutorialPoint(core::EventAggregator& eventAggregator,
                                                       MentorBubblePtr bubble)
    : TutorialPoint(std::move(bubble)), _eventAggregator(eventAggregator) {
  _definedSpeechCount = _bubble ? static_cast<int>(_bubble->Messages.size()) : 0;
}

void SpeechBubblesTutorialPoint::Enable() {
  // A repeated Enable must not subscribe again, or a hidden message could count twice.
  if (_listening) return;
  _eventAggregator.Add(*this, &SpeechBubblesTutorialPoint::OnBubbleHidden);
  _listening = true;
}

void SpeechBubblesTutorialPoint::Disable() {
  if (_listening) _eventAggregator.Remove(*this, &SpeechBubblesTutorialPoint::OnBubbleHidden);
  _listening = false;
  _currentSpeechCount = 0;
  Reset();
}

void SpeechBubblesTutorialPoint::OnBubbleHidden(core::MentorBubbleHide&) {
  if (_definedSpeechCount == 0) return;
  ++_currentSpeechCount;
  // With two messages the second hide completes the point; a third does nothing until Disable has
  // set the count back to zero.
  if (_currentSpeechCount == _definedSpeechCount) Complete();
}

MatchUnitsTutorialPoint::MatchUnitsTutorialPoint(core::EventAggregator& eventAggregator,
                                                 MentorBubblePtr bubble, int matchCount,
                                                 std::function<void()> onMatchCompleated,
                                                 bool waitForAnimToComplete)
    : TutorialPoint(std::move(bubble)),
      _matchCount(matchCount),
      _onMatchCompleated(std::move(onMatchCompleated)),
      _waitForAnimToComplete(waitForAnimToComplete),
      _eventAggregator(eventAggregator) {
  // Subscribed before Enable, but without effect until then: _isMatched turns true only in the
  // handler that Enable adds.
  _eventAggregator.Add(*this, &MatchUnitsTutorialPoint::OnBlockField);
}

void MatchUnitsTutorialPoint::Enable() {
  _eventAggregator.Add(*this, &MatchUnitsTutorialPoint::OnUnitMatched);
  if (_waitForAnimToComplete) {
    _eventAggregator.Add(*this, &MatchUnitsTutorialPoint::OnGameStateChanged);
  }
}

void MatchUnitsTutorialPoint::OnUnitMatched(battle::UnitMatchedEventData& event) {
  if (event.Count != _matchCount) return;
  _isMatched = true;
  if (!_waitForAnimToComplete && _onMatchCompleated) _onMatchCompleated();
}

void MatchUnitsTutorialPoint::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  if (event.State == battle::GameState::Fall && _onMatchCompleated) _onMatchCompleated();
}

void MatchUnitsTutorialPoint::OnBlockField(core::BlockFieldEvent& event) {
  if (event.EventType != core::BlockFieldEvent::BlockEventType::FieldBlocked || !_isMatched) {
    return;
  }
  // Complete may let go of the last shared reference to this point; the lock keeps it alive until
  // Clear has finished.
  const auto self = weak_from_this().lock();
  Complete();
  Clear();
}

// Drops the constructor's subscription too, so a point completes at most once.
void MatchUnitsTutorialPoint::Clear() {
  _isMatched = false;
  _eventAggregator.Remove(*this, &MatchUnitsTutorialPoint::OnUnitMatched);
  _eventAggregator.Remove(*this, &MatchUnitsTutorialPoint::OnBlockField);
  _eventAggregator.Remove(*this, &MatchUnitsTutorialPoint::OnGameStateChanged);
  Reset();
}

}  // namespace tutorial

/*
 * Plays engine sequences one after another, each completion starting the next.
 */
#include "pvp/hud/compound_sequence.h"

namespace pvp {

void CompoundSequence::AddSequences(const std::vector<engine::Sequence>& sequences) {
  _sequences.insert(_sequences.end(), sequences.begin(), sequences.end());
}

void CompoundSequence::StartSequences() {
  _currentSequenceIndex = 0;
  if (!_sequences.empty()) PlayNextSequence();
}

// Of three sequences, the first two get a completion handler and the last none. The weak pointer
// keeps a handler from extending the chain's life; once the chain is gone, nothing further starts.
void CompoundSequence::PlayNextSequence() {
  if (_currentSequenceIndex >= _sequences.size()) return;
  engine::Sequence& sequence = _sequences[_currentSequenceIndex];
  if (_currentSequenceIndex + 1 < _sequences.size()) {
    sequence.OnComplete([weak = weak_from_this()] {
      if (auto chain = weak.lock()) chain->PlayNextSequence();
    });
  }
  sequence.Play();
  ++_currentSequenceIndex;
}

}  // namespace pvp

#pragma once

#include <memory>
#include <vector>

#include "engine/tween.h"

namespace pvp {

/// Plays paused sequences strictly one after another: each starts when the one before it has
/// completed. Held by a shared pointer: a chain that its holder has dropped goes no further.
class CompoundSequence : public std::enable_shared_from_this<CompoundSequence> {
 public:
  void AddSequences(const std::vector<engine::Sequence>& sequences);
  void StartSequences();
  std::size_t Count() const { return _sequences.size(); }

 private:
  void PlayNextSequence();

  std::vector<engine::Sequence> _sequences;
  std::size_t _currentSequenceIndex = 0;
};

}  // namespace pvp

#pragma once

#include <memory>

#include "core/event_data.h"

namespace level {
class MovesBuyData;
}

namespace battle {

/// The moves ran out and the continue offer opens: the level screens show it and answer with
/// AddedStepsEvent (a bought continue) and PreLooseMessage.
class PreLooseStageEntered : public core::EventData {
 public:
  /// The offer to show; null when the chapter has none.
  std::shared_ptr<const level::MovesBuyData> MovesBuy;
  /// Continues bought in this level so far.
  int BuyCount = 0;
  int LevelNumber = 0;
};

/// Rams broke through the exit gate: the level screens offer the repair and answer with a
/// PreLooseMessage whose IsGateFixed is set.
class FixGateEvent : public core::EventData {
 public:
  /// The repair's price is its `Cost`.
  std::shared_ptr<const level::MovesBuyData> Cost;
  /// Rams at the exit.
  int Count = 0;
  /// Continues and repairs bought in this level so far.
  int BuyCount = 0;
  int LevelNumber = 0;
};

}  // namespace battle

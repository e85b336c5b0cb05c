#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace level {

class MovesBuyData;

/// The moves of a level and the continues bought.
class LooseByTurnsData {
 public:
  using Offers = std::vector<std::shared_ptr<const MovesBuyData>>;

  /// Moves left.
  int32_t TurnsCount = 0;
  /// The level is lost: the moves ran out or no shuffle is possible, and no continue was taken.
  bool IsLoose = false;
  /// Continues bought in this attempt.
  int32_t CountOfBuys = 0;

  /// The chapter's extra-moves offers, set at level start.
  const Offers& MovesBuy() const { return _movesBuy; }
  void SetMovesBuy(Offers offers) { _movesBuy = std::move(offers); }

  /// The offer of the next continue: the first below level 1010, then one further per continue,
  /// the last one repeating; null when there is none.
  std::shared_ptr<const MovesBuyData> GetMovesBuyData(int32_t levelId) const;

 private:
  Offers _movesBuy;
};

}  // namespace level

#include "level/model/loose_by_turns_data.h"

#include <algorithm>

namespace level {
namespace {
// From this level on, each continue costs the next offer.
constexpr int32_t kFirstLevelWithRisingOffers = 1010;
}  // namespace

std::shared_ptr<const MovesBuyData> LooseByTurnsData::GetMovesBuyData(int32_t levelId) const {
  if (_movesBuy.empty()) return nullptr;
  if (levelId < kFirstLevelWithRisingOffers) return _movesBuy.front();
  const auto last = static_cast<int32_t>(_movesBuy.size()) - 1;
  return _movesBuy[std::clamp(CountOfBuys, 0, last)];
}

}  // namespace level

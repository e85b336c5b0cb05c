/*
 * Derives views of the streak from Gifts and CurrentSequence. The lists are computed on first use
 * and kept, with GetNextGift building on GiftStatus and that on GiftThresholds, so a change to the
 * source fields is sure to show only after PurgeCaches.
 */
#include "bonuses/streak/cumulative_bonus_state.h"

#include <algorithm>

namespace bonuses {

const std::vector<int>& CumulativeBonusState::ClaimableThresholds() {
  if (!_claimableThresholds) {
    std::vector<int> thresholds;
    for (const CumulativeBonusGift& gift : Gifts) {
      // Reaching the threshold exactly counts: at sequence 5, with 3 claimed and 5 and 7 open, the
      // list is {5}.
      if (!gift.Claimed && gift.Threshold <= CurrentSequence) thresholds.push_back(gift.Threshold);
    }
    std::sort(thresholds.begin(), thresholds.end());
    _claimableThresholds = std::move(thresholds);
  }
  return *_claimableThresholds;
}

const std::vector<int>& CumulativeBonusState::GiftThresholds() {
  if (!_giftThresholds) {
    std::vector<int> thresholds;
    for (const CumulativeBonusGift& gift : Gifts) thresholds.push_back(gift.Threshold);
    std::sort(thresholds.begin(), thresholds.end());
    _giftThresholds = std::move(thresholds);
  }
  return *_giftThresholds;
}

const std::vector<std::pair<int, bool>>& CumulativeBonusState::GiftStatus() {
  if (!_giftStatus) {
    std::vector<std::pair<int, bool>> status;
    for (int threshold : GiftThresholds()) {
      // The search finds a gift for each threshold because the thresholds came from Gifts; this
      // relies on Gifts not changing without a purge.
      const auto first = std::find_if(Gifts.begin(), Gifts.end(), [threshold](const auto& gift) {
        return gift.Threshold == threshold;
      });
      status.emplace_back(threshold, first->Claimed);
    }
    _giftStatus = std::move(status);
  }
  return *_giftStatus;
}

CumulativeBonusNextGift CumulativeBonusState::GetNextGift() {
  if (_next) return *_next;
  const auto& status = GiftStatus();
  const auto open =
      std::find_if(status.begin(), status.end(), [](const auto& pair) { return !pair.second; });
  // With every gift claimed there is nothing to point at.
  if (open == status.end()) return CumulativeBonusNextGift{.ChestIndex = -1, .Rewards = {}};
  // The position in the ascending status is the chest slot: 3 claimed, 5 open and 7 open give slot
  // 1 and the rewards of 5.
  CumulativeBonusNextGift next{.ChestIndex = static_cast<int>(open - status.begin()),
                               .Rewards = {}};
  for (const CumulativeBonusGift& gift : Gifts) {
    if (gift.Threshold != open->first) continue;
    for (const level::SkuData& reward : gift.Rewards) {
      next.Rewards.push_back(level::SkuDataUtil::BuildEntityFromSkuData(&reward));
    }
    break;
  }
  if (next.ChestIndex > 0) _next = next;
  return next;
}

void CumulativeBonusState::PurgeCaches() {
  _claimableThresholds.reset();
  _giftThresholds.reset();
  _giftStatus.reset();
  _next.reset();
}

}  // namespace bonuses

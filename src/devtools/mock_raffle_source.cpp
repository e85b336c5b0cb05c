/*
 * Plays the raffle in memory: the reward list and the constants are fixed, and what changes
 * between calls is the list of opened bag indices. CreateGame empties that list, SelectOption
 * appends to it and returns the matching reward, and GetCurrentState rebuilds the whole state from
 * it. A bag index is also a position in the reward list, so the order of the records decides what
 * lies in which bag.
 */
#include "devtools/mock_raffle_source.h"

#include <algorithm>
#include <stdexcept>

namespace devtools {

using namespace bonuses;

namespace {

// additionalData has to be given a value before amount and unitColor can be written through it.
// Record(4500209, 15, 1) gives amount 15 and unitColor 1; the two-argument form leaves unitColor
// at 0.
level::SkuData Record(int skuId, double amount, double unitColor = 0) {
  level::SkuData sku;
  sku.skuId = skuId;
  sku.additionalData = level::SkuAdditionalData{};
  sku.additionalData->amount = amount;
  sku.additionalData->unitColor = unitColor;
  return sku;
}

}  // namespace

// Returns a reference to a function-local static, so callers that push, clear or sort change the
// shared list itself.
std::vector<int>& MockThiefRaffleDataSource::ChosenBags() {
  static std::vector<int> chosen;
  return chosen;
}

std::vector<level::SkuData> MockThiefRaffleDataSource::GetFullRewardList() {
  return {Record(4500001, 225),   Record(4500007, 10),  Record(4500007, 5),  Record(4500007, 3),
          Record(4500007, 1),     Record(4500001, 500), Record(4500002, 10), Record(4500209, 15, 1),
          Record(4500210, 10, 2), Record(4500211, 5, 3)};
}

engine::Task<ThiefRaffleConfig> MockThiefRaffleDataSource::GetConfig() {
  ThiefRaffleConfig config;
  config.GameCost = 3;
  config.GameCostSkuId = 4500002;
  config.FreemiumChoiceCount = 3;
  config.PremiumChoiceCount = 2;
  config.PremiumMultiplier = 2.5;
  config.RemainingRewards = {ThiefRaffleRewardsDetails{GetFullRewardList()}};
  co_return config;
}

engine::Task<ThiefRaffleState> MockThiefRaffleDataSource::CreateGame(
    ThiefRaffleCreateGameRequestBody) {
  // Without this a second game of the process would count the first one's bags.
  ChosenBags().clear();
  ThiefRaffleState state;
  state.Claimable = true;
  state.Multiplier = multiplier;
  state.RemainingChoiceCount = remainingChoiceCount;
  // The new bags are left as default-constructed entries. kBags must match the length of the
  // reward list, because an index accepted by SelectOption is later used to reach into a list of
  // kBags entries.
  state.Options = std::vector<ThiefRaffleOptionsDetails>(kBags);
  state.RemainingRewards = {ThiefRaffleRewardsDetails{GetFullRewardList()}};
  co_return state;
}

engine::Task<ThiefRaffleRewardsDetails> MockThiefRaffleDataSource::SelectOption(
    ThiefRaffleSelectOptionRequestBody body) {
  const std::vector<level::SkuData> all = GetFullRewardList();
  // Checked before the index is recorded, so a rejected pick leaves the shared list unchanged.
  if (body.index < 0 || body.index >= static_cast<int>(all.size())) {
    throw std::out_of_range("No mock raffle bag " + std::to_string(body.index));
  }
  ChosenBags().push_back(body.index);
  co_return ThiefRaffleRewardsDetails{{all[body.index]}};
}

engine::Task<ThiefRaffleState> MockThiefRaffleDataSource::GetCurrentState() {
  std::vector<int>& chosen = ChosenBags();
  // Both binary_search and adjacent_find below need sorted input. The sort works on the shared
  // list, so the order in which bags were picked is lost here.
  std::sort(chosen.begin(), chosen.end());
  const std::vector<level::SkuData> all = GetFullRewardList();
  std::vector<level::SkuData> opened;
  std::vector<level::SkuData> remaining;
  for (int index : chosen) opened.push_back(all.at(index));
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (!std::binary_search(chosen.begin(), chosen.end(), i)) remaining.push_back(all[i]);
  }
  // After sorting, equal indices are neighbours: picks 4, 1, 4 become 1, 4, 4 and fail here.
  if (std::adjacent_find(chosen.begin(), chosen.end()) != chosen.end()) {
    throw std::out_of_range("A mock raffle bag was chosen twice");
  }
  std::vector<ThiefRaffleOptionsDetails> bags(kBags);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    // opened was filled in the order of chosen, so opened[k] is the reward of bag chosen[k]. With
    // chosen {2, 7}, bag 7 gets opened[1], which is record 7.
    ThiefRaffleOptionsDetails& bag = bags.at(static_cast<std::size_t>(chosen[k]));
    bag.Claimed = true;
    bag.ClaimedReward = ThiefRaffleRewardsDetails{{opened.at(k)}};
  }
  ThiefRaffleState state;
  state.Claimable = true;
  state.Multiplier = multiplier;
  state.Options = std::move(bags);
  // Two opened bags leave 3 - 2 = 1 choice.
  state.RemainingChoiceCount = remainingChoiceCount - static_cast<int>(chosen.size());
  state.RemainingRewards = {ThiefRaffleRewardsDetails{remaining}};
  co_return state;
}

}  // namespace devtools

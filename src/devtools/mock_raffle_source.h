#pragma once

#include <vector>

#include "bonuses/raffle/raffle_service.h"
#include "engine/owner.h"

namespace devtools {

/// The thief raffle without a server: one fixed configuration and ten fixed bags, bag i always
/// holding record i of the full reward list. Bound by nothing; a developer binds it in place of
/// the server's data source to play the raffle offline. Every operation completes at once.
class MockThiefRaffleDataSource : public engine::Owner, public bonuses::IThiefRaffleDataSource {
 public:
  static constexpr int remainingChoiceCount = 3;
  static constexpr int multiplier = 2;
  static constexpr int kBags = 10;

  /// The ten reward records, made anew on every call.
  static std::vector<level::SkuData> GetFullRewardList();

  engine::Task<bonuses::ThiefRaffleState> GetCurrentState() override;
  engine::Task<bonuses::ThiefRaffleConfig> GetConfig() override;
  /// Fails with std::out_of_range for an index outside 0 to 9.
  engine::Task<bonuses::ThiefRaffleRewardsDetails> SelectOption(
      bonuses::ThiefRaffleSelectOptionRequestBody body) override;
  /// A new game: the bags opened in an earlier one are forgotten.
  engine::Task<bonuses::ThiefRaffleState> CreateGame(
      bonuses::ThiefRaffleCreateGameRequestBody body) override;

  /// The bags opened so far, shared by every instance for the life of the process.
  static std::vector<int>& ChosenBags();
};

}  // namespace devtools

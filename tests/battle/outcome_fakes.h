/*
 * Keeps the wallet and the player record in memory so that outcome tests can set them up and
 * inspect them. A currency write changes the balance that later reads return and is also logged,
 * so a test can check both the final amount and how often it was paid.
 */
#pragma once
// Stand-ins for the player record and the wallet as the end of a level uses them.

#include <map>
#include <vector>

#include "battle/outcome/outcome_services.h"

namespace battle::testing {

class FakeWallet : public IOutcomeWallet {
 public:
  float Coins = 100;
  float Stars = 0;
  std::vector<int> CoinWrites;
  std::vector<int> StarWrites;
  float GetCurrency(Currency currency) const override {
    return currency == Currency::Coin ? Coins : Stars;
  }
  // The amount is the new balance, not a difference: 7 stars and a reward of 2 arrive as 9.
  engine::Task<> SetCurrency(Currency currency, int amount) override {
    (currency == Currency::Coin ? CoinWrites : StarWrites).push_back(amount);
    (currency == Currency::Coin ? Coins : Stars) = static_cast<float>(amount);
    return engine::CompletedTask();
  }
};

class FakeUser : public IOutcomeUser {
 public:
  int Resets = 0;
  std::vector<int> Selected;
  std::map<int, int> BoosterCounts;
  std::vector<int> GetSelectedBoosters() const override { return Selected; }
  int GetBoosterCount(int type) const override {
    // A type without an entry counts as 0, and the lookup adds none.
    auto found = BoosterCounts.find(type);
    return found == BoosterCounts.end() ? 0 : found->second;
  }
  void ResetBoosters() override { ++Resets; }
  void AddUnitsExperience(const std::map<level::ColorType, int>&) override {}
  const level::IReadOnlyUserUnitsData* GetUserUnitsData() const override { return nullptr; }
  int GetLastLevelPassedId() const override { return 0; }
  int LevelCountUntilNextThiefOffer() const override { return OfferCounter; }
  void SetLevelCountUntilNextThiefOffer(int count) override { OfferCounter = count; }
  void Save() override { ++Saves; }
  int OfferCounter = 0;
  int Saves = 0;
};

}  // namespace battle::testing

/*
 * Builds the data that a match simulated on the device needs in place of a server: the players'
 * equipment, the start message, the course of the turns and the final result. PVPLocalPlayerFacts
 * answers from its optional functions and falls back when one is empty, and SimulatedItems turns
 * those answers into inventory slots. SimulatedTurns keeps the count of turns within a round and
 * changes the caller's game state in place. Its messages go straight to the observer's topic
 * handlers, the same entry points that real messages use.
 */
#include "pvp/server/simulated_players.h"

#include <stdexcept>

#include "engine/random.h"
#include "level/economy/sku_data.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "wallet/inventory_records.h"
#include "wallet/inventory_service_controller.h"

namespace pvp {

using Slots = wallet::InventoryServiceConst::ItemType;

std::string PVPLocalPlayerFacts::RequireUserId() const {
  // An empty function, a missing id and an empty string all end in the same exception, so callers
  // get a usable key or nothing.
  std::optional<std::string> id = UserId ? UserId() : std::nullopt;
  if (!id || id->empty())
    throw std::runtime_error("A simulated PVP match needs a signed-in player");
  return *id;
}

level::ColorType PVPLocalPlayerFacts::Captain() const {
  return EquippedCaptain ? EquippedCaptain()
                         : wallet::InventoryServiceController::GetEquippedCaptainType();
}

level::BoosterType PVPLocalPlayerFacts::Booster() const {
  return EquippedBooster ? EquippedBooster()
                         : wallet::InventoryServiceController::GetEquippedBoosterType();
}

level::BoosterType PVPLocalPlayerFacts::Special() const {
  return SpecialBooster ? SpecialBooster()
                        : wallet::InventoryServiceController::GetSpecialBoosterType();
}

int PVPLocalPlayerFacts::TierOf(level::ColorType colour) const {
  return UnitTier ? UnitTier(colour) : 1;
}

int PVPLocalPlayerFacts::TierOf(level::BoosterType booster) const {
  return BoosterTier ? BoosterTier(booster) : 1;
}

bool PVPLocalPlayerFacts::Upgradable(level::BoosterType booster) const {
  // An empty function short-circuits to false, which makes BoosterItemType choose the basic item.
  return IsBoosterUpgradable && IsBoosterUpgradable(booster);
}

level::MetaData SimulatedItems::BoosterGauge(int amount) {
  level::MetaData data;
  data.Attack = 2.0f;
  data.Amount = amount;
  data.MaxPointsToFill = 6;
  data.MatchPointsTable = {{"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}};
  return data;
}

level::MetaData SimulatedItems::SpecialBoosterGauge(int amount) {
  level::MetaData data;
  data.Attack = 2.0f;
  data.Amount = amount;
  data.MaxPointsToFill = 60;
  // Figures of 6 and 7 have no entry here, unlike in BoosterGauge.
  data.MatchPointsTable = {{"3", 5}, {"4", 6}, {"5", 7}};
  data.ChainCascadeBonusTable =
      engine::OrderedMap<std::string, float>{{"1", 3.0f}, {"2", 2.0f}, {"3", 1.0f}};
  return data;
}

level::InventoryItem SimulatedItems::Item(std::string type, std::int32_t skuId, int level,
                                          level::MetaData metaData) {
  level::InventoryItem item;
  item.Type = std::move(type);
  item.MetaData = std::move(metaData);
  // The SKU is stored as decimal text, so 4500401 becomes "4500401". RawItem fields not set here
  // keep their defaults.
  item.RawItem.SkuId = std::to_string(skuId);
  item.RawItem.SkuData.Level = level;
  return item;
}

std::string SimulatedItems::BoosterItemType(bool upgradable) {
  return upgradable ? Slots::BoosterAdvanced : Slots::BoosterBasic;
}

void SimulatedItems::AddEquipped(level::PVPPlayerInventory& inventory,
                                 const PVPLocalPlayerFacts& player, int amount) {
  using level::SkuDataUtil;
  using SlotType = wallet::InventoryServiceConst::SlotType;
  const level::ColorType captain = player.Captain();
  // The captain gets no gauge: just Amount is set, and the other metadata keeps its defaults.
  level::MetaData captainData;
  captainData.Amount = amount;
  inventory.Slots.Insert(SlotType::Captain, Item(Slots::Cat, SkuDataUtil::GetSkuIdFromType(captain),
                                                 player.TierOf(captain), captainData));
  const level::BoosterType booster = player.Booster();
  inventory.Slots.Insert(SlotType::Booster, Item(BoosterItemType(player.Upgradable(booster)),
                                                 SkuDataUtil::GetSkuIdFromType(booster),
                                                 player.TierOf(booster), BoosterGauge(amount)));
}

std::vector<level::InventoryItem> SimulatedItems::Cats(float attack, int amount, int level) {
  std::vector<level::InventoryItem> cats;
  // Colours run from 1, not 0, because the value is added to the SKU offset: colour 1 gives
  // 4500401 and colour 6 gives 4500406.
  for (int colour = 1; colour <= 6; ++colour) {
    level::MetaData data;
    data.Attack = attack;
    data.Amount = amount;
    cats.push_back(Item(Slots::Cat,
                        level::SkuDataUtil::kSkuBase + level::SkuDataUtil::kColorOffset + colour,
                        level, data));
  }
  return cats;
}

level::PVPGameFinishedMessagePayload SimulatedOutcome(
    const std::string& gameId, const engine::OrderedMap<std::string, std::int32_t>& totals,
    const std::string& userId) {
  // Both totals are looked up before anything is built, so a missing player throws without a
  // half-filled message.
  const std::int32_t mine = totals.At(userId);
  const std::int32_t rivals = totals.At(kBotPlayerId);
  level::PVPGameFinishedMessagePayload finished;
  finished.GameId = gameId;
  finished.Outcome.WinType = level::WinType::Regular;
  // Rewards is present but empty for each outcome, while Deductions is set for a loss alone. With
  // totals of 90 against 120 the result is a Loss with both lists present and empty.
  finished.Outcome.Rewards.emplace();
  if (mine > rivals) {
    finished.Outcome.OutcomeType = level::GameOutcomeType::Win;
  } else if (mine < rivals) {
    finished.Outcome.OutcomeType = level::GameOutcomeType::Loss;
    finished.Outcome.Deductions.emplace();
  } else {
    finished.Outcome.OutcomeType = level::GameOutcomeType::Tie;
  }
  return finished;
}

std::int32_t DrawSimulatedSeed() { return engine::Random::Range(0, 2147483647); }

level::PVPGameStartedMessagePayload SimulatedStart(const std::string& gameId,
                                                   const level::PVPGameState& state,
                                                   const level::PVPPlayers& players,
                                                   const level::PVPGameConfig& config) {
  level::PVPGameStartedMessagePayload started;
  started.GameId = gameId;
  started.GameState = state;
  started.Players = players;
  started.Game.GameId = gameId;
  started.Game.GameConfig = config;
  // The seed is drawn anew on each call, so two start messages for one game would normally carry
  // different boards.
  started.Game.RandomSeed = DrawSimulatedSeed();
  return started;
}

void SimulatedTurns::Submit(PVPMessagingObserver& observer, level::PVPGameState& state,
                            std::int32_t rounds, const std::string& gameId,
                            const engine::OrderedMap<std::string, std::int32_t>& totals,
                            const std::string& userId) {
  // With rounds = 3 and CurrentRound starting at 1, submissions 2, 4 and 6 raise the round to 2, 3
  // and 4; the sixth makes 4 > 3 and ends the match. A match left after an odd number of turns
  // keeps a 1 here, which is why a new one needs Reset first.
  if (++_turnInRound >= 2) {
    _turnInRound = 0;
    ++state.CurrentRound;
  }
  if (state.CurrentRound > rounds) {
    observer.OnReceivedGameFinished(SimulatedOutcome(gameId, totals, userId));
    return;
  }
  // This is a reference into the caller's state. The player must be flipped before the state is
  // copied into the message, or the message would name the player who has just finished.
  auto& active = state.CurrentTurn.ActivePlayerId;
  active = active == userId ? std::string(kBotPlayerId) : userId;
  level::PVPTurnSwitchedMessagePayload switched;
  switched.GameId = gameId;
  switched.GameState = state;
  observer.OnReceivedTurnSwitched(switched);
}

}  // namespace pvp

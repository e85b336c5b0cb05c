#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "level/boosters/booster_type.h"
#include "level/elements/color_type.h"
#include "level/pvp/pvp_game_data.h"

namespace pvp {

class PVPMessagingObserver;

/// What the matches simulated on the device know of the local player. Each function may be left
/// empty: the equipment then falls back to the inventory's stored choice, the tiers to 1 and a
/// booster counts as not upgradable.
struct PVPLocalPlayerFacts {
  /// The signed-in player's id; none before sign-in.
  std::function<std::optional<std::string>()> UserId;
  std::function<level::ColorType()> EquippedCaptain;
  std::function<level::BoosterType()> EquippedBooster;
  std::function<level::BoosterType()> SpecialBooster;
  std::function<int(level::ColorType)> UnitTier;
  std::function<int(level::BoosterType)> BoosterTier;
  std::function<bool(level::BoosterType)> IsBoosterUpgradable;

  /// Throws std::runtime_error without a signed-in player: an empty id would key the local
  /// player's entry as "", and the match's model, which finds the local player by the id,
  /// would fail later and farther from the cause.
  std::string RequireUserId() const;
  level::ColorType Captain() const;
  level::BoosterType Booster() const;
  level::BoosterType Special() const;
  int TierOf(level::ColorType colour) const;
  int TierOf(level::BoosterType booster) const;
  bool Upgradable(level::BoosterType booster) const;
};

/// Where the simulated players' pictures are: the local player's placeholder and the host of the
/// rival's general avatar.
struct PVPAvatarSettings {
  std::string LocalPlaceholderUrl = "/Static/PvP/Avatar_placeholder.png";
  std::string RivalAvatarHost;
  static constexpr const char* GeneralAvatarPath = "/Static/PvP/Avatar_general.png";
  std::string GeneralAvatarUrl() const { return RivalAvatarHost + GeneralAvatarPath; }
};

/// The user id of every simulated rival, and the prefix of every simulated game's id.
inline constexpr const char* kBotPlayerId = "BotPlayer";
inline constexpr const char* kBotGameId = "BotGame";

/// The pieces of a simulated player's record.
struct SimulatedItems {
  /// The "booster" slot's gauge: attack 2, fill 6, 3 to 7 points for figures of 3 to 7.
  static level::MetaData BoosterGauge(int amount = 1);
  /// The "special-booster" slot's gauge: attack 2, fill 60, 5/6/7 points for 3/4/5, chain
  /// bonus 3/2/1 for ranks 1/2/3.
  static level::MetaData SpecialBoosterGauge(int amount = 1);
  static level::InventoryItem Item(std::string type, std::int32_t skuId, int level,
                                   level::MetaData metaData);
  /// "basic-booster" or "advanced-booster" by whether the type is upgradable.
  static std::string BoosterItemType(bool upgradable);
  /// The local player's "captain" and "booster" slots from the equipment: the captain's cat at
  /// its unit tier, the booster at its tier with the booster gauge, each holding `amount`.
  static void AddEquipped(level::PVPPlayerInventory& inventory, const PVPLocalPlayerFacts& player,
                          int amount);
  /// The six cats, SKU 4500401 to 4500406, each with `attack`, `amount` and `level`.
  static std::vector<level::InventoryItem> Cats(float attack, int amount, int level);
};

/// The end of a simulated match by the last submission's totals of the player and the rival:
/// a win, a loss (with an empty list of deductions) or a tie, regular, with no rewards. Throws
/// std::out_of_range when the totals lack either of them.
level::PVPGameFinishedMessagePayload SimulatedOutcome(
    const std::string& gameId, const engine::OrderedMap<std::string, std::int32_t>& totals,
    const std::string& userId);

/// A board seed as the server draws one, 0 to 2147483646, from the engine's global generator.
std::int32_t DrawSimulatedSeed();

/// The game-started message of a simulated match: its id, state and players, and a game record
/// of `config` with a newly drawn seed and no level (the board keeps the game-created one's).
level::PVPGameStartedMessagePayload SimulatedStart(const std::string& gameId,
                                                   const level::PVPGameState& state,
                                                   const level::PVPPlayers& players,
                                                   const level::PVPGameConfig& config);

/// The server's side of one submitted turn of either player (the rival's turns are played and
/// submitted on this device too): after every second one the round goes on; past the last of
/// `rounds` the match ends by the submission's totals, else the turn passes to the other player.
/// The game-finished or turn-switched message goes to `observer`.
class SimulatedTurns {
 public:
  /// A new match: its first round still takes two submissions.
  void Reset() { _turnInRound = 0; }
  void Submit(PVPMessagingObserver& observer, level::PVPGameState& state, std::int32_t rounds,
              const std::string& gameId,
              const engine::OrderedMap<std::string, std::int32_t>& totals,
              const std::string& userId);

 private:
  /// Turns submitted in the current round: 0 or 1.
  std::int32_t _turnInRound = 0;
};

}  // namespace pvp

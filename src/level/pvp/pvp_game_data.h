#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_data.h"
#include "level/boosters/booster_type.h"
#include "level/pvp/pvp_gauge_models.h"

namespace level {

/// What an equipped item of a PVP player says of its gauge.
struct PVPItemMetaData {
  int32_t MaxPointsToFill = 0;
  /// In the order the server sent them: the gauges read the first and last entries.
  PVPMatchPointsTable MatchPointsTable;
  PVPChainPointsTable ChainCascadeBonusTable;
};

/// An item of a PVP player's inventory as the server describes it.
struct PVPInventoryItem {
  struct Raw {
    std::string SkuId;
  };
  Raw RawItem;
  PVPItemMetaData MetaData;
};

/// A player of a PVP game as the server describes it.
struct PVPPlayerData {
  std::string UserId;
  bool IsLocalPlayer = false;
  PVPInventoryItem Captain;
  PVPInventoryItem Booster;
  PVPInventoryItem SpecialBooster;
};

struct PVPTurn {
  std::string Id;
  std::string ActivePlayerId;
};

struct PVPGameState {
  PVPTurn CurrentTurn;
};

struct PVPGame {
  std::string GameId;
  /// The name of the PVP level resource.
  std::string LevelId;
  int32_t RandomSeed = 0;
};

/// The players of a game, in the game's order.
using PVPPlayers = std::vector<std::pair<std::string, std::shared_ptr<PVPPlayerData>>>;

/// The running PVP game.
struct PVPGameModel {
  PVPGame Game;
  PVPGameState GameState;
  PVPPlayers Players;
  std::shared_ptr<PVPPlayerData> LocalPlayer;
  std::shared_ptr<PVPPlayerData> RemotePlayer;
  int32_t CurrentTurnActionCount = 0;
};

/// Where the level model finds the running game: the PVP messaging observer.
class IPVPGameSource {
 public:
  virtual std::shared_ptr<PVPGameModel> CurrentGameData() = 0;

 protected:
  ~IPVPGameSource() = default;
};

/// The game-start message: the players and whose turn it is.
class PVPGameStartedMessagePayload : public core::EventData {
 public:
  PVPPlayers Players;
  PVPGameState GameState;
};

/// The turn passed to `Player`.
class PVPTurnSwitchedEvent : public core::EventData {
 public:
  std::shared_ptr<PVPPlayerData> Player;
  int32_t CurrentTurnNumber = 0;
  int32_t MaxTurnCount = 0;
  int32_t CurrentActionInTurn = 0;
  int32_t MaxActionInTurn = 0;
  bool IsInitializingRound = false;
};

}  // namespace level

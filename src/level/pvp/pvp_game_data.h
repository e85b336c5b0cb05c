#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_data.h"
#include "level/boosters/booster_type.h"

namespace level {

/// What an equipped item of a PVP player says of its gauge.
struct PVPItemMetaData {
  int32_t MaxPointsToFill = 0;
  std::map<std::string, int32_t> MatchPointsTable;
  std::map<std::string, float> ChainCascadeBonusTable;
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

/// The gauge that fires a PVP player's equipped booster.
struct PvpBoosterGaugeModel {
  int32_t InitialPoints = 0;
  int32_t MaxPoints = 0;
  std::map<std::string, int32_t> MatchPointsTable;
  BoosterType Booster = BoosterType::ColorBomb;
};

/// The gauge that fires a PVP player's colour bomb.
struct PvpColorBombGaugeModel {
  int32_t InitialPoints = 0;
  int32_t MaxPoints = 0;
  std::map<std::string, int32_t> MatchPointsTable;
  std::map<std::string, float> ChainBonusTable;
};

}  // namespace level

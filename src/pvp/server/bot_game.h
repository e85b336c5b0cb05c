#pragma once

#include <cstdint>
#include <string>

#include "engine/owner.h"
#include "engine/task.h"
#include "level/pvp/pvp_game_data.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/simulated_players.h"

namespace pvp {

class PVPMessagingObserver;

/// The server of an offline match against a bot, simulated on the device (a developer
/// switch). It builds both players and sends the game's messages to the messaging observer as
/// if they came from the messaging connection; the bot's moves are the battle's autoplay.
class BotGamePVPGameDataSource : public engine::Owner, public IPVPGameDataSource {
 public:
  static constexpr const char* BotPlayerId = kBotPlayerId;
  static constexpr const char* LevelId = "PVP_Flooded_Highlands_Bracket5";

  BotGamePVPGameDataSource(PVPMessagingObserver& observer, PVPLocalPlayerFacts player,
                           PVPAvatarSettings avatars = {});

  /// Fresh players, round 1 and turn counter 0. Throws without a signed-in player.
  void Initialize() override;
  /// Sends the game-created message of a new game with a newly drawn seed.
  void CreateOfflineGame();
  /// After 100 ms: the game starts, whoever the draw names begins.
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) override;
  /// Posted moves go nowhere.
  engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) override;
  /// After 750 ms: the turn switches, or the tenth submission ends the match by the scores.
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                 PVPSubmitTurnParameters parameters) override;
  /// After 100 ms: the match is lost, with 100 coins taken.
  engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) override;

  std::string CurrentGameId = kBotGameId;
  level::PVPGameConfig Config;
  level::PVPGameState CurrentGameState;
  level::PVPGameData CurrentGameData;
  level::PVPPlayers CurrentPlayers;

 private:
  void HandleTurnSubmission(const std::string& gameId, const PVPSubmitTurnParameters& parameters);
  std::shared_ptr<level::PVPPlayerData> LocalPlayer() const;
  std::shared_ptr<level::PVPPlayerData> BotPlayer() const;

  PVPMessagingObserver& _observer;
  PVPLocalPlayerFacts _player;
  PVPAvatarSettings _avatars;
  std::string _userId;
  SimulatedTurns _turns;
};

/// Finds the bot after five checks: pending four times, then the game is created.
class BotGamePVPMatchMakingDataSource : public engine::Owner, public IPVPMatchMakingDataSource {
 public:
  static constexpr std::int32_t kChecksBeforeTheBot = 5;
  static constexpr std::int32_t kCallDelayMs = 800;

  explicit BotGamePVPMatchMakingDataSource(BotGamePVPGameDataSource& games) : _games(games) {}

  engine::Task<PVPMatchingState> StartMatchMaking(std::string token, bool withToken) override;
  engine::Task<PVPMatchingState> CheckMatchMaking(std::string matchmakingSessionId) override;
  void CancelMatchMaking() override { timesStartMatchMakingWasCalled = 0; }

  /// Calls counted since the last start; shared by every instance.
  static inline std::int32_t timesStartMatchMakingWasCalled = 0;
  static inline std::string matchMakingSessionId;

 private:
  BotGamePVPGameDataSource& _games;
};

}  // namespace pvp

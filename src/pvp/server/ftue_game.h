#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/owner.h"
#include "engine/task.h"
#include "level/pvp/pvp_game_data.h"
#include "player_data/save/user_record.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/simulated_players.h"

namespace pvp {

class PVPMessagingObserver;

/// What a scripted match's surrender reaches in the screens above: whether the battle screen
/// is there, the lesson of the match (told that the player surrendered) and the battle
/// screen's exit to the map. Any may be empty: without `HasBattleScreen` there is none.
struct FTUESurrenderHooks {
  std::function<bool()> HasBattleScreen;
  std::function<void(player_data::PVPFtueStep)> SurrenderTriggered;
  std::function<void()> ExitGame;
};

/// The server of the three scripted first-time matches, simulated on the device. The player's
/// first-time step, taken at Initialize, picks the match: A and B last two rounds with the rival
/// beginning and no turn limit worth the name, C three rounds of 60 s with the player
/// beginning; the rival's units hit ten times weaker than the player's.
class FTUEGamePVPGameDataSource : public engine::Owner, public IPVPGameDataSource {
 public:
  static constexpr const char* BotPlayerId = kBotPlayerId;

  /// `currentStep` gives the player's first-time step.
  FTUEGamePVPGameDataSource(PVPMessagingObserver& observer, PVPLocalPlayerFacts player,
                            std::function<player_data::PVPFtueStep()> currentStep,
                            PVPAvatarSettings avatars = {}, FTUESurrenderHooks surrender = {});

  void SetSurrenderHooks(FTUESurrenderHooks hooks) { _surrender = std::move(hooks); }

  /// Takes the player and the step, and builds the state and both players. Throws without a
  /// signed-in player.
  void Initialize() override;
  /// Sends the game-created message of the match, with a newly drawn seed.
  void CreateFTUEGame();
  /// After 700 ms: the game starts, the rival beginning in A and B, the player in C.
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) override;
  engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) override;
  /// After 100 ms: the turn switches, or the match ends after its last round.
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                 PVPSubmitTurnParameters parameters) override;
  /// Tells the match's lesson and leaves for the map; no game-finished message.
  engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) override;

  /// The match's level: "PvP_FTUE_Level1", "PvP_FTUE_Level2" or "PvP_Frontline_Bracket0_FTUE";
  /// empty at any other step.
  std::string GetLevelId() const;
  /// "A", "B", "C", or empty at any other step.
  std::string GetGameIdAppend() const;
  level::PVPGameData GetGameData() const;
  const level::PVPGameConfig& GetGameConfig() const;
  static std::string GetBotCaptain() { return "4500402"; }
  std::string GetBotBooster() const;
  level::PVPPlayerInventory GetPlayerSlots() const;
  level::PVPPlayerInventory GetBotSlots() const;
  static std::vector<level::InventoryItem> GetCats(float multiplier);

  level::PVPGameConfig ConfigA;
  level::PVPGameConfig ConfigB;
  std::string CurrentGameId = kBotGameId;
  level::PVPGameState CurrentGameState;
  level::PVPPlayers CurrentPlayers;

  const std::vector<std::string> boostersSkus = {"4500101", "4500102", "4500104",
                                                 "4500111", "4500112", "4500113"};
  const std::vector<std::string> specialBoostersSkus = {"4500006"};

 private:
  bool IsMatchC() const { return _currentFtueStep == player_data::PVPFtueStep::PVPMatchC; }
  /// 0 in match A, 1 in B and C.
  int SlotAmount() const;

  PVPMessagingObserver& _observer;
  PVPLocalPlayerFacts _player;
  std::function<player_data::PVPFtueStep()> _stepSource;
  PVPAvatarSettings _avatars;
  FTUESurrenderHooks _surrender;
  player_data::PVPFtueStep _currentFtueStep = player_data::PVPFtueStep::None;
  std::string _userId;
  SimulatedTurns _turns;
};

/// Finds the scripted rival at once: every start or check creates the match again.
class FTUEGamePVPMatchMakingDataSource : public engine::Owner, public IPVPMatchMakingDataSource {
 public:
  static constexpr std::int32_t kCallDelayMs = 800;

  explicit FTUEGamePVPMatchMakingDataSource(FTUEGamePVPGameDataSource& games) : _games(games) {}

  engine::Task<PVPMatchingState> StartMatchMaking(std::string token, bool withToken) override;
  engine::Task<PVPMatchingState> CheckMatchMaking(std::string matchmakingSessionId) override;
  void CancelMatchMaking() override {}

 private:
  PVPMatchingState Found();
  FTUEGamePVPGameDataSource& _games;
};

}  // namespace pvp

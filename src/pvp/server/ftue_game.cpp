/*
 * Plays the server's part in three scripted first-time matches. Initialize reads the player's step
 * once, and that stored step then decides the level, game id, rules, rival's booster, slot amounts
 * and who begins. A change of step therefore takes effect only at the next Initialize, which has
 * to run before matchmaking creates the game. Matchmaking sends the created message, SendGameReady
 * the start message, and SubmitTurn passes the scores to the shared turn counter. Surrender sends
 * no message and works through the hooks into the screens instead.
 */
#include "pvp/server/ftue_game.h"

#include <stdexcept>

#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "wallet/inventory_records.h"

namespace pvp {
namespace {

using level::SkuDataUtil;
using player_data::PVPFtueStep;
using ItemType = wallet::InventoryServiceConst::ItemType;
using SlotType = wallet::InventoryServiceConst::SlotType;

constexpr double kFtueGameReadyWait = 0.7;
constexpr double kFtueGameSubmitWait = 0.1;
constexpr std::int32_t kRivalLevel = 2;
constexpr float kFtueGameCatAttack = 10.0f;
constexpr float kPlayerMultiplier = 1.0f;
// Scales the shared base attack of 10: the player's units get 10 * 1.0 = 10 and the rival's 10 *
// 0.1 = 1.
constexpr float kRivalMultiplier = 0.1f;
constexpr const char* kRivalNameKey = "general_rival";

// Only the number of rounds and the turn length differ between the scripted matches; moves, match
// threshold and points are common to both configurations.
level::PVPGameConfig ScriptedConfig(std::int32_t rounds, std::int32_t turnSeconds) {
  level::PVPGameConfig config;
  config.MovesPerTurn = 2;
  config.RoundNumber = rounds;
  config.ExtraMoveMatchThreshold = 4;
  config.TurnDurationSec = turnSeconds;
  config.EnemyTypePointsTable = {{"Guardian", 1},
                                 {"PatrolEnemy", 1},
                                 {"Healer", 1},
                                 {"Shielder", 2},
                                 {"ShielderIceShaper", 2}};
  return config;
}

}  // namespace

// ConfigA's turn length of 86400 seconds is a whole day, so in practice the turn timer does not
// run out in matches A and B. ConfigB allows 60 seconds.
FTUEGamePVPGameDataSource::FTUEGamePVPGameDataSource(
    PVPMessagingObserver& observer, PVPLocalPlayerFacts player,
    std::function<player_data::PVPFtueStep()> currentStep, PVPAvatarSettings avatars,
    FTUESurrenderHooks surrender)
    : ConfigA(ScriptedConfig(2, 86400)),
      ConfigB(ScriptedConfig(3, 60)),
      _observer(observer),
      _player(std::move(player)),
      _stepSource(std::move(currentStep)),
      _avatars(std::move(avatars)),
      _surrender(std::move(surrender)) {}

void FTUEGamePVPGameDataSource::Initialize() {
  _userId = _player.RequireUserId();
  // The step has to be stored before the inventories are built below, because the slot amounts and
  // the rival's booster depend on it. Without a step source it is None, which yields an empty
  // level id and an empty game id suffix.
  _currentFtueStep = _stepSource ? _stepSource() : PVPFtueStep::None;
  _turns.Reset();
  CurrentGameState = {};
  CurrentGameState.Status = level::GameStatus::Created;
  CurrentGameState.CurrentRound = 1;
  CurrentGameState.CurrentTurn.Id = "turn-id";

  auto local = std::make_shared<level::PVPPlayerData>();
  local->UserId = _userId;
  local->Inventory = GetPlayerSlots();
  auto rival = std::make_shared<level::PVPPlayerData>();
  rival->UserId = BotPlayerId;
  rival->Profile.AvatarUrl = _avatars.GeneralAvatarUrl();
  // The name is translated at this moment, so a later change of language shows only after the next
  // Initialize.
  rival->Profile.DisplayName = engine::Localization::Current().Get(kRivalNameKey);
  rival->Inventory = GetBotSlots();
  CurrentPlayers = {};
  CurrentPlayers.Insert(_userId, local);
  CurrentPlayers.Insert(BotPlayerId, rival);
}

int FTUEGamePVPGameDataSource::SlotAmount() const {
  // In match A the rival's captain and booster are still put into their slots, but with an amount
  // of 0. Steps other than A, None included, give 1.
  return _currentFtueStep == PVPFtueStep::PVPMatchA ? 0 : 1;
}

std::string FTUEGamePVPGameDataSource::GetLevelId() const {
  switch (_currentFtueStep) {
    case PVPFtueStep::PVPMatchA:
      return PVPFtueManager::MatchALevel();
    case PVPFtueStep::PVPMatchB:
      return PVPFtueManager::MatchBLevel();
    case PVPFtueStep::PVPMatchC:
      return PVPFtueManager::MatchCLevel();
    default:
      return {};
  }
}

std::string FTUEGamePVPGameDataSource::GetGameIdAppend() const {
  switch (_currentFtueStep) {
    case PVPFtueStep::PVPMatchA:
      return "A";
    case PVPFtueStep::PVPMatchB:
      return "B";
    case PVPFtueStep::PVPMatchC:
      return "C";
    default:
      return {};
  }
}

const level::PVPGameConfig& FTUEGamePVPGameDataSource::GetGameConfig() const {
  // Every step other than match C falls back to ConfigA, including None.
  return IsMatchC() ? ConfigB : ConfigA;
}

// Each call draws a new seed, so two calls do not describe the same game. The id here has no match
// letter yet; CreateFTUEGame adds it.
level::PVPGameData FTUEGamePVPGameDataSource::GetGameData() const {
  level::PVPGameData game;
  game.GameId = CurrentGameId;
  game.LevelId = GetLevelId();
  game.GameConfig = GetGameConfig();
  game.RandomSeed = DrawSimulatedSeed();
  return game;
}

// GetBotSlots turns this text into a number with std::stoi, which throws on text that does not
// start with one, so the ids must stay numeric. Match A takes the default.
std::string FTUEGamePVPGameDataSource::GetBotBooster() const {
  switch (_currentFtueStep) {
    case PVPFtueStep::PVPMatchB:
      return "4500112";
    case PVPFtueStep::PVPMatchC:
      return "4500101";
    default:
      return "4500111";
  }
}

std::vector<level::InventoryItem> FTUEGamePVPGameDataSource::GetCats(float multiplier) {
  return SimulatedItems::Cats(kFtueGameCatAttack * multiplier, 1, 1);
}

level::PVPPlayerInventory FTUEGamePVPGameDataSource::GetPlayerSlots() const {
  level::PVPPlayerInventory inventory;
  SimulatedItems::AddEquipped(inventory, _player, SlotAmount());
  // The special booster is fixed: the player gets the same ColorBomb at level 2 as the rival,
  // whereas the bot match asks the player facts for its type and tier.
  inventory.Slots.Insert(
      SlotType::BoosterSpecial,
      SimulatedItems::Item(ItemType::BoosterSpecial,
                           SkuDataUtil::GetSkuIdFromType(level::BoosterType::ColorBomb),
                           kRivalLevel, SimulatedItems::SpecialBoosterGauge(1)));
  inventory.Cats = GetCats(kPlayerMultiplier);
  return inventory;
}

level::PVPPlayerInventory FTUEGamePVPGameDataSource::GetBotSlots() const {
  level::PVPPlayerInventory inventory;
  level::MetaData captainData;
  // Follows the match like the booster's gauge below: 0 in match A and 1 otherwise.
  captainData.Amount = SlotAmount();
  inventory.Slots.Insert(
      SlotType::Captain,
      SimulatedItems::Item(ItemType::Cat, std::stoi(GetBotCaptain()), kRivalLevel, captainData));
  // The type text follows the upgrade state of the barrage booster in every match, whatever
  // booster the rival holds.
  const auto barrage = SkuDataUtil::GetBoosterFromSkuId(std::int32_t{4500111});
  inventory.Slots.Insert(
      SlotType::Booster,
      SimulatedItems::Item(SimulatedItems::BoosterItemType(barrage && _player.Upgradable(*barrage)),
                           std::stoi(GetBotBooster()), kRivalLevel,
                           SimulatedItems::BoosterGauge(SlotAmount())));
  inventory.Slots.Insert(
      SlotType::BoosterSpecial,
      SimulatedItems::Item(ItemType::BoosterSpecial,
                           SkuDataUtil::GetSkuIdFromType(level::BoosterType::ColorBomb),
                           kRivalLevel, SimulatedItems::SpecialBoosterGauge(1)));
  inventory.Cats = GetCats(kRivalMultiplier);
  return inventory;
}

void FTUEGamePVPGameDataSource::CreateFTUEGame() {
  level::PVPGameData game = GetGameData();
  // The letter tells the matches apart: the base id gets "A", "B" or "C" at its end. SendGameReady
  // puts the same id together again for the start message, so both places must change together.
  game.GameId = CurrentGameId + GetGameIdAppend();
  level::PVPGameCreatedMessagePayload created;
  created.GameId = game.GameId;
  created.Game = game;
  created.GameState = CurrentGameState;
  created.Players = CurrentPlayers;
  _observer.OnReceivedGameCreated(created);
}

engine::Task<PVPGameReadyResponse> FTUEGamePVPGameDataSource::SendGameReady(std::string) {
  co_await engine::Delay(kFtueGameReadyWait);
  CurrentGameState.Status = level::GameStatus::Started;
  // Anything but match C lets the rival begin. The state is updated first because the start
  // message is built from it.
  CurrentGameState.CurrentTurn.ActivePlayerId = IsMatchC() ? _userId : std::string(BotPlayerId);
  _observer.OnReceivedGameStarted(SimulatedStart(
      CurrentGameId + GetGameIdAppend(), CurrentGameState, CurrentPlayers, GetGameConfig()));
  co_return PVPGameReadyResponse{};
}

engine::Task<PVPPostActionResponse> FTUEGamePVPGameDataSource::PostAction(
    std::string, level::PVPPlayerActionMessagePayload) {
  co_return PVPPostActionResponse{};
}

engine::Task<PVPSubmitTurnResponse> FTUEGamePVPGameDataSource::SubmitTurn(
    std::string gameId, PVPSubmitTurnParameters parameters) {
  co_await engine::Delay(kFtueGameSubmitWait);
  // The round count is looked up from the stored step at each submission: 2 in matches A and B, 3
  // in match C.
  _turns.Submit(_observer, CurrentGameState, GetGameConfig().RoundNumber, gameId,
                parameters.TurnSubmission.TotalScores, _userId);
  co_return PVPSubmitTurnResponse{};
}

// Without a battle screen this does nothing but answer. The game id is ignored, since the stored
// step already identifies the match.
engine::Task<PVPSurrenderResponse> FTUEGamePVPGameDataSource::Surrender(std::string) {
  // Only with the battle screen there: the lesson hears of it first, then the match is left.
  if (_surrender.HasBattleScreen && _surrender.HasBattleScreen()) {
    // Only matches A and B report the surrender; match C goes straight to the exit. Each hook is
    // tested first because calling an empty std::function throws.
    if ((_currentFtueStep == PVPFtueStep::PVPMatchA ||
         _currentFtueStep == PVPFtueStep::PVPMatchB) &&
        _surrender.SurrenderTriggered) {
      _surrender.SurrenderTriggered(_currentFtueStep);
    }
    // Leaving comes last, so the surrender hook runs while the battle screen is still there.
    if (_surrender.ExitGame) _surrender.ExitGame();
  }
  co_return PVPSurrenderResponse{};
}

// Shared by start and check, so both behave alike. The created message is sent before the found
// state is returned, and no session id is given, as there is no search to follow up.
PVPMatchingState FTUEGamePVPMatchMakingDataSource::Found() {
  _games.CreateFTUEGame();
  return PVPMatchingState{MatchingStatus::OPPONENT_FOUND, kCallDelayMs, std::nullopt, 0};
}

engine::Task<PVPMatchingState> FTUEGamePVPMatchMakingDataSource::StartMatchMaking(std::string,
                                                                                  bool) {
  co_return Found();
}

// A check after a successful start sends a second created message, with the same game id but a
// newly drawn seed.
engine::Task<PVPMatchingState> FTUEGamePVPMatchMakingDataSource::CheckMatchMaking(std::string) {
  co_return Found();
}

}  // namespace pvp

/*
 * Plays the server's part in an offline match against a bot, holding the game state and answering
 * requests by sending messages to the observer. Initialize builds the state and both players and
 * has to run before CreateOfflineGame, which packs them into the created message. Matchmaking
 * triggers that call after a number of checks, SendGameReady then starts the match, and submitted
 * turns go through the shared turn counter until the match ends. Surrender ends it early with a
 * finished message of its own.
 */
#include "pvp/server/bot_game.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include "engine/random.h"
#include "level/economy/sku_data.h"
#include "net/messaging/common/uuid.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "wallet/inventory_records.h"

namespace pvp {
namespace {

using level::SkuDataUtil;
using ItemType = wallet::InventoryServiceConst::ItemType;
using SlotType = wallet::InventoryServiceConst::SlotType;

// The waits are in seconds: 0.75 is the 750 ms before a submitted turn is handled.
constexpr double kReadyWait = 0.1;
constexpr double kSubmitWait = 0.75;
constexpr double kSurrenderWait = 0.1;
constexpr double kMatchMakingWait = 0.1;
constexpr std::int32_t kCoinsSku = 4500001;
constexpr std::int32_t kSurrenderCoins = 100;
constexpr std::int32_t kBotLevel = 2;
constexpr float kCatAttack = 45.0f;
// The draw in Initialize uses the fixed bounds 0 to 5, so a change in the length of this table
// needs a change there too.
const std::int32_t kBotBoosters[] = {4500101, 4500102, 4500104, 4500111, 4500112, 4500113};

}  // namespace

BotGamePVPGameDataSource::BotGamePVPGameDataSource(PVPMessagingObserver& observer,
                                                   PVPLocalPlayerFacts player,
                                                   PVPAvatarSettings avatars)
    : _observer(observer), _player(std::move(player)), _avatars(std::move(avatars)) {
  // The rules are set once here and Initialize leaves them alone, so a change made to the public
  // Config carries over into later matches.
  Config.MovesPerTurn = 2;
  Config.TurnDurationSec = 15;
  Config.RoundNumber = 5;
  Config.ExtraMoveMatchThreshold = 4;
  Config.EnemyTypePointsTable = {{"Guardian", 5},
                                 {"PatrolEnemy", 5},
                                 {"Healer", 5},
                                 {"Shielder", 10},
                                 {"ShielderIceShaper", 10}};
}

void BotGamePVPGameDataSource::Initialize() {
  // The turn counter lives outside CurrentGameState, so it has to be cleared separately; otherwise
  // a new match would go on counting from the last one.
  _turns.Reset();
  // This throws when nobody is signed in, and it does so before the previous state and players are
  // replaced.
  _userId = _player.RequireUserId();
  CurrentGameState = {};
  CurrentGameState.Status = level::GameStatus::Created;
  CurrentGameState.CurrentRound = 1;
  CurrentGameState.CurrentTurn.Id = "turn-id";
  CurrentGameState.CurrentTurn.DisconnectionGracePeriodMs = 10000;

  // The bot's two draws are its own, seeded from the clock: they decide no board.
  std::mt19937 draws(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  auto local = std::make_shared<level::PVPPlayerData>();
  local->UserId = _userId;
  local->Profile.AvatarUrl = _avatars.LocalPlaceholderUrl;
  // The inventory is optional and starts out empty; emplace creates it, and the lines below fill
  // it in place.
  auto& mine = local->Inventory.emplace();
  SimulatedItems::AddEquipped(mine, _player, 1);
  const level::BoosterType special = _player.Special();
  mine.Slots.Insert(
      SlotType::BoosterSpecial,
      SimulatedItems::Item(ItemType::BoosterSpecial, SkuDataUtil::GetSkuIdFromType(special),
                           _player.TierOf(special), SimulatedItems::SpecialBoosterGauge()));
  // The bot's units get the same attack of 45 further down, so neither side has the stronger
  // units.
  mine.Cats = SimulatedItems::Cats(kCatAttack, 0, 0);

  auto bot = std::make_shared<level::PVPPlayerData>();
  bot->UserId = BotPlayerId;
  bot->Profile.AvatarUrl = _avatars.GeneralAvatarUrl();
  auto& theirs = bot->Inventory.emplace();
  level::MetaData captainData;
  captainData.Amount = 1;
  // Both bounds of the distribution are inclusive, so the captain is one of the six ids 4500401 to
  // 4500406.
  const std::int32_t botCaptain = 4500401 + std::uniform_int_distribution<int>(0, 5)(draws);
  theirs.Slots.Insert(SlotType::Captain,
                      SimulatedItems::Item(ItemType::Cat, botCaptain, kBotLevel, captainData));
  const std::int32_t botBooster = kBotBoosters[std::uniform_int_distribution<int>(0, 5)(draws)];
  // The lookup may find no booster type. The check before the dereference makes an unknown id
  // count as not upgradable.
  const auto botBoosterType = SkuDataUtil::GetBoosterFromSkuId(botBooster);
  theirs.Slots.Insert(
      SlotType::Booster,
      SimulatedItems::Item(
          SimulatedItems::BoosterItemType(botBoosterType && _player.Upgradable(*botBoosterType)),
          botBooster, kBotLevel, SimulatedItems::BoosterGauge()));
  theirs.Slots.Insert(
      SlotType::BoosterSpecial,
      SimulatedItems::Item(ItemType::BoosterSpecial,
                           SkuDataUtil::GetSkuIdFromType(level::BoosterType::ColorBomb), kBotLevel,
                           SimulatedItems::SpecialBoosterGauge()));
  theirs.Cats = SimulatedItems::Cats(kCatAttack, 0, 0);

  // The map is emptied first, so that a player from an earlier sign-in does not stay in it under
  // the old id.
  CurrentPlayers = {};
  CurrentPlayers.Insert(_userId, local);
  CurrentPlayers.Insert(BotPlayerId, bot);
}

std::shared_ptr<level::PVPPlayerData> BotGamePVPGameDataSource::LocalPlayer() const {
  return CurrentPlayers.At(_userId);
}

std::shared_ptr<level::PVPPlayerData> BotGamePVPGameDataSource::BotPlayer() const {
  return CurrentPlayers.At(BotPlayerId);
}

void BotGamePVPGameDataSource::CreateOfflineGame() {
  level::PVPGameData game;
  game.GameId = CurrentGameId;
  game.LevelId = LevelId;
  game.GameConfig = Config;
  game.RandomSeed = DrawSimulatedSeed();

  level::PVPGameCreatedMessagePayload created;
  created.GameId = CurrentGameId;
  created.Game = game;
  created.GameState = CurrentGameState;
  created.Players = CurrentPlayers;
  // The model is built from the payload for the local player, and its game and players become the
  // current ones. SubmitTurn later reads the round count from CurrentGameData, so this has to
  // happen before the first turn. The fields are set before the message goes out, so a handler
  // that looks at them sees the new game.
  const auto model = created.GetPVPGameModel(_userId);
  CurrentGameData = model->Game;
  CurrentPlayers = model->Players;
  _observer.OnReceivedGameCreated(created);
}

engine::Task<PVPGameReadyResponse> BotGamePVPGameDataSource::SendGameReady(std::string) {
  co_await engine::Delay(kReadyWait);
  // Status and active player must be set before SimulatedStart, which builds the start message
  // from this state.
  CurrentGameState.Status = level::GameStatus::Started;
  CurrentGameState.CurrentTurn.ActivePlayerId =
      engine::Random::Range(0, 2) == 0 ? std::string(BotPlayerId) : _userId;

  _observer.OnReceivedGameStarted(
      SimulatedStart(CurrentGameId, CurrentGameState, CurrentPlayers, Config));
  co_return PVPGameReadyResponse{};
}

engine::Task<PVPPostActionResponse> BotGamePVPGameDataSource::PostAction(
    std::string, level::PVPPlayerActionMessagePayload) {
  co_return PVPPostActionResponse{};
}

// The parameters are taken by value because the coroutine suspends in the delay; references could
// outlive the caller's objects.
engine::Task<PVPSubmitTurnResponse> BotGamePVPGameDataSource::SubmitTurn(
    std::string gameId, PVPSubmitTurnParameters parameters) {
  co_await engine::Delay(kSubmitWait);
  HandleTurnSubmission(gameId, parameters);
  co_return PVPSubmitTurnResponse{};
}

void BotGamePVPGameDataSource::HandleTurnSubmission(const std::string& gameId,
                                                    const PVPSubmitTurnParameters& parameters) {
  // Five rounds with a turn for each of the two players make ten submissions, and the tenth ends
  // the match.
  _turns.Submit(_observer, CurrentGameState, CurrentGameData.GameConfig.RoundNumber, gameId,
                parameters.TurnSubmission.TotalScores, _userId);
}

// Only the finished message reports the loss. CurrentGameState and the turn counter are left as
// they were, so Initialize must run before another match.
engine::Task<PVPSurrenderResponse> BotGamePVPGameDataSource::Surrender(std::string gameId) {
  co_await engine::Delay(kSurrenderWait);
  level::PVPGameFinishedMessagePayload finished;
  finished.GameId = gameId;
  finished.Outcome.OutcomeType = level::GameOutcomeType::Loss;
  finished.Outcome.WinType = level::WinType::Regular;
  level::SkuData coins;
  coins.skuId = kCoinsSku;
  coins.additionalData.emplace().amount = kSurrenderCoins;
  finished.Outcome.Deductions = std::vector<level::SkuData>{coins};
  _observer.OnReceivedGameFinished(finished);
  co_return PVPSurrenderResponse{};
}

engine::Task<PVPMatchingState> BotGamePVPMatchMakingDataSource::StartMatchMaking(std::string,
                                                                                 bool) {
  co_await engine::Delay(kMatchMakingWait);
  matchMakingSessionId = net::messaging::NewUuid();
  // The count starts at 1, not 0. The checks that find 1, 2, 3 and 4 raise it and answer pending;
  // the fifth finds 5 and creates the game.
  timesStartMatchMakingWasCalled = 1;
  co_return PVPMatchingState{MatchingStatus::PENDING, kCallDelayMs, matchMakingSessionId, 200};
}

engine::Task<PVPMatchingState> BotGamePVPMatchMakingDataSource::CheckMatchMaking(std::string) {
  co_await engine::Delay(kMatchMakingWait);
  if (timesStartMatchMakingWasCalled < kChecksBeforeTheBot) {
    ++timesStartMatchMakingWasCalled;
    co_return PVPMatchingState{MatchingStatus::PENDING, kCallDelayMs, matchMakingSessionId, 200};
  }
  // The created message reaches the observer before the caller receives the answer that an
  // opponent was found.
  _games.CreateOfflineGame();
  // Checks made after this without a new start count from 0, so five of them are pending before
  // another game is created.
  timesStartMatchMakingWasCalled = 0;
  co_return PVPMatchingState{MatchingStatus::OPPONENT_FOUND, kCallDelayMs, matchMakingSessionId,
                             200};
}

}  // namespace pvp

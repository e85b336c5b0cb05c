#pragma once
// One client of a PVP match, headless: a PVP level read from the shipped PVP levels, the running
// game's model, a test double of the game's back end (ready, submissions) and a hand-driven
// server that starts the game, switches the turns on this client's submissions and finishes it.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/loop/game_states.h"
#include "engine/dates.h"
#include "engine/files.h"
#include "level/economy/economy_reader.h"
#include "level/economy/global_economy.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/pvp/pvp_level_model.h"
#include "player_data/ntp_client.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/engine/pvp_game_state_machine.h"
#include "pvp/server/pvp_game_service.h"

namespace pvp::testing {

/// The back end of the match as the engine calls it: answers every ready with `ReadyStatus` and
/// keeps every submission.
class FakeGameDataSource : public engine::Owner, public IPVPGameDataSource {
 public:
  void Initialize() override { ++Initializations; }
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) override {
    Readies.push_back(gameId);
    co_return PVPGameReadyResponse{.StatusCode = ReadyStatus};
  }
  engine::Task<PVPPostActionResponse> PostAction(std::string,
                                                 level::PVPPlayerActionMessagePayload) override {
    co_return PVPPostActionResponse{};
  }
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string,
                                                 PVPSubmitTurnParameters parameters) override {
    Submissions.push_back(parameters);
    if (OnSubmit) OnSubmit(parameters);
    co_return PVPSubmitTurnResponse{};
  }
  engine::Task<PVPSurrenderResponse> Surrender(std::string) override {
    co_return PVPSurrenderResponse{};
  }

  int Initializations = 0;
  int ReadyStatus = 200;
  std::vector<std::string> Readies;
  std::vector<PVPSubmitTurnParameters> Submissions;
  std::function<void(const PVPSubmitTurnParameters&)> OnSubmit;
};

/// The match HUD as the engine sees it.
class FakeHud : public IPVPMatchHud {
 public:
  void Initialize(level::PVPLevelModel&) override { ++Initializations; }
  void Unsubscribe() override {}
  void OnExitGame() override { ++Exits; }
  bool IsTurnNotificationMessageQueueEmpty() const override { return QueueEmpty; }
  void SetDarkOverlayVisible(bool visible) override { DarkOverlay = visible; }
  std::optional<glm::vec3> ScoreTargetWorldPosition(bool) const override { return std::nullopt; }

  int Initializations = 0;
  int Exits = 0;
  bool QueueEmpty = true;
  bool DarkOverlay = false;
};

/// The player's place in the first-time steps as the engine reads it.
class FakeFirstTime : public IPVPFirstTimeSteps {
 public:
  bool IsInMatchA() const override { return InMatchA; }
  bool OverrideEndMatchStats() const override { return OverrideStats; }

  bool InMatchA = false;
  bool OverrideStats = false;
};

/// An item of a player's inventory.
inline level::InventoryItem Item(std::string skuId, int maxPoints = 0,
                                 engine::OrderedMap<std::string, int> matchPoints = {},
                                 float attack = 0) {
  level::InventoryItem item;
  item.RawItem.SkuId = std::move(skuId);
  item.MetaData.MaxPointsToFill = maxPoints;
  item.MetaData.MatchPointsTable = std::move(matchPoints);
  item.MetaData.Attack = attack;
  return item;
}

/// A player with captain colour 1, the booster `boosterSku` (the arrows' rain unless said), and
/// units of attack `catAttack`.
inline std::shared_ptr<level::PVPPlayerData> Player(std::string userId, bool local,
                                                    float catAttack = 4,
                                                    std::string boosterSku = "4500102") {
  auto player = std::make_shared<level::PVPPlayerData>();
  player->UserId = std::move(userId);
  player->IsLocalPlayer = local;
  level::PVPPlayerInventory inventory;
  inventory.Slots[level::PVPSlots::Captain] = Item("4500401");
  inventory.Slots[level::PVPSlots::Booster] =
      Item(std::move(boosterSku), 12, {{"3", 4}, {"4", 6}}, 8);
  level::InventoryItem bomb = Item("4500006", 20, {{"3", 3}, {"4", 5}, {"5", 8}}, 10);
  bomb.MetaData.ChainCascadeBonusTable =
      engine::OrderedMap<std::string, float>{{"0", 0}, {"1", 1.5f}};
  inventory.Slots[level::PVPSlots::SpecialBooster] = bomb;
  for (int colour = 1; colour <= 6; ++colour) {
    inventory.Cats.push_back(Item(std::to_string(4500400 + colour), 0, {}, catAttack));
  }
  player->Inventory = inventory;
  return player;
}

/// The rules of the test matches.
struct MatchRules {
  int MovesPerTurn = 2;
  int TurnDurationSec = 20;
  int Rounds = 2;
  int ExtraMoveThreshold = 4;
  /// Every enemy's health, whatever its tier: the shipped board's enemies should outlast a short
  /// match.
  int EnemyHealth = 10;
  /// The game's own fighting tables in place of `EnemyHealth`.
  bool ShippedFightingTables = false;
  /// The attack of every unit colour of both players.
  float CatAttack = 4;
  /// Points of each enemy kind; empty: 25 a guardian.
  engine::OrderedMap<std::string, int> EnemyPoints;
  /// The booster of each player ("me", "bot") by its SKU; the arrows' rain for one not named.
  engine::OrderedMap<std::string, std::string> BoosterSkus;
  /// The clock of the match: windowless play's unless said.
  MatchClock Clock = MatchClock::GameSteps;
};

/// The fighting tables of the shipped global economy.
inline level::FightingData ShippedFightingData() {
  const std::string text = engine::files::Read("content/economy/GlobalEconomy.json").value();
  const auto economy = std::dynamic_pointer_cast<level::GlobalEconomy>(
      level::ReadEconomy(level::GlobalEconomy::kTypeName, text));
  return economy->_fightingData;
}

/// One client: `local` is this client's user ("me" or "bot"); "me" has the first turn.
class PVPClient : public level::IPVPGameSource {
 public:
  static constexpr const char* kLevels = "content/levels/pvp.txt";

  PVPClient(std::string local, std::string_view levelName, int32_t seed, MatchRules rules = {})
      : Machine(rules.Clock), _services(Services()) {
    level::FightingData& tables = World.Economy.Global->_fightingData;
    if (rules.ShippedFightingTables) {
      tables = ShippedFightingData();
    } else {
      tables._defaultHealth.assign(30, rules.EnemyHealth);
    }
    player_data::NtpClient::SetDeviceClock([this] {
      return engine::DateTime::FromParts(2026, 1, 1) +
             engine::TimeSpan::FromSeconds(World.Scheduler.Seconds());
    });
    Game = std::make_shared<level::PVPGameModel>();
    Game->Game.GameId = "game-1";
    Game->Game.LevelId = "test";
    Game->Game.RandomSeed = seed;
    Game->Game.GameConfig.MovesPerTurn = rules.MovesPerTurn;
    Game->Game.GameConfig.TurnDurationSec = rules.TurnDurationSec;
    Game->Game.GameConfig.RoundNumber = rules.Rounds;
    Game->Game.GameConfig.ExtraMoveMatchThreshold = rules.ExtraMoveThreshold;
    Game->Game.GameConfig.EnemyTypePointsTable = rules.EnemyPoints;
    if (rules.EnemyPoints.Size() == 0)
      Game->Game.GameConfig.EnemyTypePointsTable = {{"GUARDIAN", 25}};
    for (const char* id : {"me", "bot"}) {
      const auto booster = rules.BoosterSkus.Find(id);
      auto player = Player(id, local == id, rules.CatAttack,
                           booster == rules.BoosterSkus.end() ? "4500102" : booster->second);
      Game->Players[id] = player;
      (local == id ? Game->LocalPlayer : Game->RemotePlayer) = player;
    }
    Game->GameState.CurrentTurn = {.Id = "turn-0", .ActivePlayerId = "me"};

    const auto levels =
        level::LevelTextCompiler::Compile(engine::files::Read(kLevels).value(), "pvp.txt");
    const auto level = std::find_if(levels.begin(), levels.end(),
                                    [&](const auto& made) { return made.PVPName == levelName; });
    if (level == levels.end())
      throw std::invalid_argument("No PVP level " + std::string(levelName));
    Level = std::make_unique<level::PVPLevelModel>();
    level::LevelFileReader::Populate(*Level, level->Json);
    for (int row = 0; row < Level->GHeight(); ++row) {
      for (int column = 0; column < Level->GWidth(); ++column) {
        if (level::Tile* tile = Level->GetGeneralTile(row, column))
          tile->IndexInMatrix = {column, row};
      }
    }
    Level->Init(World.Bus, *this);
    Data.OnSubmit = [this](const PVPSubmitTurnParameters& parameters) { OnSubmitted(parameters); };
  }

  ~PVPClient() {
    Machine.UnSubscribe();
    Level->DeInit();
    player_data::NtpClient::SetDeviceClock({});
  }

  std::shared_ptr<level::PVPGameModel> CurrentGameData() override { return Game; }

  /// Starts the machine and lets the opening play out.
  void Start() {
    Machine.Start(Level.get());
    // The match HUD answers the stage's start with this.
    World.SendStart();
    World.Advance(3);
  }

  /// Starts the match with `firstPlayer` on turn and sends GAME_STARTED; the server then switches
  /// the turns only when the test says so.
  void StartHeldMatch(const std::string& firstPlayer = "me") {
    AutoSwitch = false;
    Game->GameState.CurrentTurn.ActivePlayerId = firstPlayer;
    Start();
    SendGameStarted();
  }

  /// What the server sends once both clients are ready.
  void SendGameStarted() {
    level::PVPGameStartedMessagePayload started;
    started.GameState = Game->GameState;
    started.Players = Game->Players;
    World.Bus.SendEvent(started);
  }

  void SwitchTurnTo(const std::string& userId) {
    Game->GameState.CurrentTurn = {.Id = "turn-" + std::to_string(++_turns),
                                   .ActivePlayerId = userId};
    level::PVPTurnSwitchedMessagePayload switched;
    switched.GameState = Game->GameState;
    World.Bus.SendEvent(switched);
  }

  void Finish(level::GameOutcomeType outcome) {
    level::PVPGameFinishedMessagePayload finished;
    finished.GameId = Game->Game.GameId;
    finished.Outcome.OutcomeType = outcome;
    World.Bus.SendEvent(finished);
  }

  /// The server's answer to a submission: with `AutoSwitch` the turn passes to the other player,
  /// and after the last round the game is won by "me".
  void OnSubmitted(const PVPSubmitTurnParameters&) {
    if (!AutoSwitch) return;
    Hashes.push_back(BoardHash());
    const std::string next = Game->GameState.CurrentTurn.ActivePlayerId == "me" ? "bot" : "me";
    if (next == "me" && ++_roundsPlayed >= Game->Game.GameConfig.RoundNumber) {
      Finish(level::GameOutcomeType::Win);
      return;
    }
    SwitchTurnTo(next);
  }

  /// Board, scores and gauges as text.
  std::string BoardHash() {
    std::string hash;
    for (int row = 0; row < Level->GHeight(); ++row) {
      for (int column = 0; column < Level->GWidth(); ++column) {
        const level::Tile* tile = Level->GetGeneralTile(row, column);
        if (!tile || tile->Empty()) {
          hash += '.';
          continue;
        }
        hash += std::to_string(static_cast<int>(tile->CurrentItem->ElementType())) + ":" +
                std::to_string(static_cast<int>(tile->CurrentItem->ColorType())) + " ";
      }
      hash += '\n';
    }
    for (const char* id : {"me", "bot"}) {
      level::PVPPlayerModel& model = Level->ModelForPlayer(id);
      hash += std::string(id) + " score " +
              std::to_string(model.TemporaryDataContainer.ScoreCount) + " bomb " +
              std::to_string(model.ColorBombGaugeModel->CurrentPts()) + " booster " +
              std::to_string(model.BoosterGaugeModel->CurrentPts()) + "\n";
    }
    return hash;
  }

  bool InPlayerAction() const {
    const battle::IGameState* state = Machine.CurrentGameStage();
    return state && state->StateName() == battle::GameState::PlayerAction;
  }

  battle::testing::BattleWorld World;
  FakeGameDataSource Data;
  FakeHud Hud;
  FakeFirstTime FirstTime;
  PVPGameSettingsController Settings{{nullptr, &Data}, {nullptr, &Data}, {nullptr, &Data}};
  std::shared_ptr<level::PVPGameModel> Game;
  std::unique_ptr<level::PVPLevelModel> Level;
  PVPGameStateMachine Machine;
  bool AutoSwitch = true;
  std::vector<std::string> Hashes;

 private:
  PVPEngineServices Services() {
    Settings.InitializeGameSettings();
    return PVPEngineServices{.Games = this,
                             .FinishGame =
                                 [this](const level::PVPGameFinishedMessagePayload& payload) {
                                   auto copy = payload;
                                   World.Bus.SendEvent(copy);
                                 },
                             .Settings = &Settings,
                             .Hud = &Hud,
                             .FirstTime = &FirstTime};
  }

  PVPEngineServicesScope _services;
  int _turns = 0;
  int _roundsPlayed = 0;
};

}  // namespace pvp::testing

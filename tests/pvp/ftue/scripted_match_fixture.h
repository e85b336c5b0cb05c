#pragma once
// One scripted first-time match, headless and whole below the screens: its shipped board, the
// running game's model, and the scripted server simulated on the device, heard through the real
// messaging observer, as the match-making screen and the PVP stage set them up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/boosters/booster_component.h"
#include "battle/loop/battle_services.h"
#include "engine/files.h"
#include "engine/main_thread_dispatcher.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/pvp/pvp_level_model.h"
#include "player_data/ntp_client.h"
#include "pvp/engine/pvp_match_fixture.h"
#include "pvp/server/ftue_game.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace pvp::testing {

/// The messaging connection of a match nobody plays online.
struct NoMessaging : net::messaging::IMessagingController {
  void Connect() override {}
  void Disconnect() override {}
  void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription>) override {}
  void Unsubscribe(const std::string&) override {}
};

/// The booster bar's confirmation, as the game's: the item's use is announced with the cells
/// picked, and no stock is spent. The rival's autoplay fires its full gauges through it (the
/// colour bomb picks its colour from the board's views, which this match has none of, so only
/// the boosters strike here).
struct ConfirmingBoosters : battle::IBoostersController {
  explicit ConfirmingBoosters(core::EventAggregator& bus) : Bus(bus) {}
  void ConfirmBoosterUse(std::shared_ptr<level::BoosterItem> item) override {
    battle::SendBoosterConfirmation(Bus, Selected ? *Selected : std::vector<level::Tile*>{}, item);
  }
  core::EventAggregator& Bus;
  const std::vector<level::Tile*>* Selected = nullptr;
};

/// The player's facts as the scripted server reads them.
inline PVPLocalPlayerFacts LocalPlayer() {
  PVPLocalPlayerFacts facts;
  facts.UserId = [] { return std::optional<std::string>("me"); };
  facts.EquippedCaptain = [] { return level::ColorType::Color1; };
  facts.UnitTier = [](level::ColorType) { return 1; };
  return facts;
}

/// A first-time match: `Create` has the scripted server create the game of the player's step
/// and reads the board of its level from the shipped first-time boards; `Start` sets the machine
/// going. `frame` advances the clock by one frame (by default the battle world's own).
class ScriptedMatch {
 public:
  static constexpr const char* kLevels = "content/levels/pvp_ftue.txt";

  explicit ScriptedMatch(std::function<void()> frame = {})
      : _frame(std::move(frame)), _services(Services()) {
    if (!_frame) _frame = [this] { World.Frame(); };
    engine::EngineMainThreadDispatcher::Reset();
    engine::EngineMainThreadDispatcher::OnLoaded();
    // The shipped fighting tables (health, unit damage), which the boards are made for.
    World.Economy.Global->_fightingData = ShippedFightingData();
    player_data::NtpClient::SetDeviceClock([] {
      return engine::DateTime::FromParts(2026, 1, 1) +
             engine::TimeSpan::FromSeconds(engine::Scheduler::Current().Seconds());
    });
  }

  ~ScriptedMatch() {
    End();
    PVPConstants::IsFTUEMatchA = PVPConstants::IsFTUEMatchB = PVPConstants::IsFTUEMatchC = false;
    player_data::NtpClient::SetDeviceClock({});
    engine::EngineMainThreadDispatcher::Reset();
  }

  /// The game of the match at `step`, as the match-making screen has it created.
  void Create(player_data::PVPFtueStep step, int32_t seed = 1) {
    StepSource = [step] { return step; };
    Create(seed);
  }
  /// The game of the match at the step that `StepSource` gives.
  void Create(int32_t seed = 1) {
    End();
    const player_data::PVPFtueStep step = StepSource();
    PVPConstants::IsFTUEMatchA = step == player_data::PVPFtueStep::PVPMatchA;
    PVPConstants::IsFTUEMatchB = step == player_data::PVPFtueStep::PVPMatchB;
    PVPConstants::IsFTUEMatchC = step == player_data::PVPFtueStep::PVPMatchC;
    Settings.InitializeGameSettings();
    Games.CreateFTUEGame();
    Advance(0.1);
    const auto game = Observer.CurrentGameData();
    if (!game) throw std::logic_error("the scripted game was not created");
    game->Game.RandomSeed = seed;

    const auto text = engine::files::Read(kLevels).value();
    for (const auto& compiled : level::LevelTextCompiler::Compile(text, "pvp_ftue.txt")) {
      if (compiled.PVPName != game->Game.LevelId) continue;
      Level = std::make_unique<level::PVPLevelModel>();
      level::LevelFileReader::Populate(*Level, compiled.Json);
    }
    if (!Level) throw std::logic_error("no board " + game->Game.LevelId);
    for (int row = 0; row < Level->GHeight(); ++row) {
      for (int column = 0; column < Level->GWidth(); ++column) {
        if (level::Tile* tile = Level->GetGeneralTile(row, column)) {
          tile->IndexInMatrix = {column, row};
        }
      }
    }
    Level->Init(World.Bus, Observer);
    Boosters.Selected = &Level->TemporaryDataContainer().BoosterSelectedTiles;
  }

  void Start() {
    Machine = std::make_unique<PVPGameStateMachine>();
    Machine->Start(Level.get());
    World.SendStart();
  }

  /// Tears the match down, as leaving the PVP stage does.
  void End() {
    if (Machine) Machine->UnSubscribe();
    if (Level) Level->DeInit();
    Machine.reset();
    Level.reset();
  }

  /// Plays the player's turns by the hint, as a player who reads the board well.
  void PlayByHint(bool on) { _playsByHint = on; }

  /// Advances the clock in frames, playing the player's hinted swap whenever the board waits
  /// for the player.
  void Advance(double seconds) {
    const int steps = static_cast<int>(seconds * engine::kStepsPerSecond + 0.5);
    for (int i = 0; i < steps; ++i) {
      _frame();
      if (_playsByHint && IsPlayersTurnWaiting()) SwipeTheHint();
    }
  }

  bool IsPlayersTurnWaiting() {
    const battle::IGameState* state = Machine ? Machine->CurrentGameStage() : nullptr;
    return state && state->StateName() == battle::GameState::PlayerAction &&
           Observer.CurrentGameData()->GameState.CurrentTurn.ActivePlayerId == "me" &&
           Level->TemporaryDataContainer().Tip.ElementMapIndex.has_value();
  }

  void SwipeTheHint() {
    const level::TipElement tip = Level->TemporaryDataContainer().Tip;
    level::SwipeGesturedEvent swipe;
    swipe.MapIndex = {tip.ElementMapIndex->X - tip.Direction.X,
                      tip.ElementMapIndex->Y - tip.Direction.Y};
    swipe.Direction = tip.Direction;
    Level->TemporaryDataContainer().Tip = level::TipElement{};
    World.Bus.SendEvent(swipe);
  }

  battle::testing::BattleWorld World;
  NoMessaging Messaging;
  PVPMessagingObserver Observer{World.Bus, Messaging,
                                [this]() -> IPVPGameDataSource& { return Games; },
                                [] { return std::string("me"); }};
  std::function<player_data::PVPFtueStep()> StepSource = [] {
    return player_data::PVPFtueStep::PVPMatchA;
  };
  FTUEGamePVPGameDataSource Games{Observer, LocalPlayer(), [this] { return StepSource(); }};
  FakeHud Hud;
  ConfirmingBoosters Boosters{World.Bus};
  battle::BattleServicesScope BoosterBar{battle::BattleServices{.Boosters = &Boosters}};
  PVPGameSettingsController Settings{{nullptr, &Games}, {nullptr, &Games}, {nullptr, &Games}};
  std::unique_ptr<level::PVPLevelModel> Level;
  std::unique_ptr<PVPGameStateMachine> Machine;

 private:
  PVPEngineServices Services() {
    return PVPEngineServices{.Games = &Observer,
                             .FinishGame =
                                 [this](const level::PVPGameFinishedMessagePayload& payload) {
                                   Observer.OnReceivedGameFinished(payload);
                                 },
                             .Settings = &Settings,
                             .Hud = &Hud};
  }

  std::function<void()> _frame;
  PVPEngineServicesScope _services;
  bool _playsByHint = false;
};

}  // namespace pvp::testing

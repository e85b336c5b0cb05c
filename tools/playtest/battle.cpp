// `playtest battle`: a bot plays one level on the battle's own autoplay, and the board's hash says
// where it ended. Time runs in the battle's fixed steps whatever the frame rate, and the bot acts
// only from the battle's own events, so the same level, seed and moves end on the same board.

#include "battle.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "battle/boosters/booster_component.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle/loop/game_state_machine.h"
#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle_view/base_view.h"
#include "battle_view/combo_banner.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "built_content.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/enum_names.h"
#include "engine/files.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/visual.h"
#include "legal_swaps.h"
#include "level/boosters/booster_item.h"
#include "level/economy/economy_reader.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/elements/board_services.h"
#include "level/elements/element_overlay.h"
#include "level/elements/targetable.h"
#include "level/file/level_reader.h"
#include "level/model/level_model.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile.h"

namespace playtest {

namespace {

constexpr double kMaxGameSeconds = 1800;
/// The player's turn has come and the bot has not moved for this long: it has no move it can
/// play (a board it cannot read), which no more waiting mends.
constexpr double kIdleTurnSeconds = 120;
/// A turn of the last counted move ends at the next wait for the player, or after this long: long
/// enough for the drawn refills of a long cascade and the end of the level it may bring.
constexpr double kLastTurnSeconds = 60;
/// With pictures asked for, the refill of each turn is caught this long after it begins.
constexpr double kFallShotSeconds = 0.2;
constexpr float kCameraHalfHeight = 7.25f;
// The pause test closes the gate for a while, again and again.
constexpr int kPauseEveryFrames = 97;
constexpr int kPauseForFrames = 23;

/// The player's units: given tiers by colour, or every colour at tier 1 as a new player has.
class PlayerUnits : public level::IUserUnitsDataProvider, public level::IReadOnlyUserUnitsData {
 public:
  explicit PlayerUnits(std::optional<std::array<int, 6>> tiers) : _tiers(tiers) {}
  const level::IReadOnlyUserUnitsData& GetUserUnitsData() override { return *this; }
  int GetUnitTier(level::ColorType color) const override {
    const int index = static_cast<int>(color) - 1;
    if (!_tiers || index < 0 || index >= static_cast<int>(_tiers->size())) return 1;
    return std::max(1, (*_tiers)[index]);
  }

 private:
  std::optional<std::array<int, 6>> _tiers;
};

std::unique_ptr<level::LevelModel> LoadLevel(const std::filesystem::path& content,
                                             const std::string& level, int& levelId) {
  std::filesystem::path file;
  if (!level.empty() && std::all_of(level.begin(), level.end(), ::isdigit)) {
    levelId = std::stoi(level);
    file = level::LevelFileReader::FindLevelFile(
        content / "levels" / std::to_string(levelId / 1000), levelId);
  } else {
    file = level;
  }
  std::ifstream in(file);
  if (!in) throw StepFailure("cannot read the level " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  auto model = level::LevelFileReader::Read(text.str(), file.filename().string());
  if (levelId == 0) levelId = model->LevelId;
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      if (level::Tile* tile = model->GetGeneralTile(row, column))
        tile->IndexInMatrix = {column, row};
    }
  }
  return model;
}

/// FNV-1a over what the rules decide: every tile's item, colour, health and overlays, the zones,
/// the score and the moves left.
class BoardHash {
 public:
  void Add(int64_t value) {
    for (int i = 0; i < 8; ++i) {
      _hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFF;
      _hash *= 1099511628211ull;
    }
  }
  uint64_t Value() const { return _hash; }

 private:
  uint64_t _hash = 1469598103934665603ull;
};

/// Takes the tutorial's board block (its covers and tips) off every unit.
void EndLessons(level::LevelModel& model) {
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      level::Tile* tile = model.GetGeneralTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      std::erase_if(tile->CurrentItem->ElementOverlays(), [](const auto& overlay) {
        return overlay->Type() == level::ElementOverlayType::BlockedOverlay ||
               overlay->Type() == level::ElementOverlayType::BlockedAdditionalOverlay;
      });
    }
  }
}

/// Whether the level opens with a board lesson: units that its tutorial's block covers until the
/// lesson opens them, a group a turn.
bool HasBoardLesson(level::LevelModel& model) {
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      level::Tile* tile = model.GetGeneralTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      for (const auto& overlay : tile->CurrentItem->ElementOverlays()) {
        if (overlay->Type() == level::ElementOverlayType::BlockedOverlay) return true;
      }
    }
  }
  return false;
}

std::string HashOf(level::LevelModel& model) {
  BoardHash hash;
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      const level::Tile* tile = model.GetGeneralTile(row, column);
      if (!tile) {
        hash.Add(-1);
        continue;
      }
      hash.Add(static_cast<int>(tile->GetTileType()));
      hash.Add(static_cast<int64_t>(tile->TileZones.size()));
      const auto& item = tile->CurrentItem;
      if (!item) {
        hash.Add(0);
        continue;
      }
      hash.Add(static_cast<int>(item->ElementType()));
      hash.Add(static_cast<int>(item->ColorType()));
      if (auto target = item->GetTarget()) hash.Add(target->CurrentHealth());
      for (const auto& overlay : item->ElementOverlays())
        hash.Add(static_cast<int>(overlay->Type()));
    }
  }
  const level::TemporaryDataContainer& data = model.TemporaryDataContainer();
  hash.Add(data.ScoreCount);
  hash.Add(model.LooseProvider().TurnsCount);
  std::ostringstream text;
  text << std::hex << hash.Value();
  return text.str();
}

/// True when a tile of the board (not a wall nor a gap) holds nothing.
bool HasEmptyTile(level::LevelModel& model) {
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      const level::Tile* tile = model.GetGeneralTile(row, column);
      if (tile && tile->GetTileType() == level::TileType::Tile && !tile->CurrentItem) return true;
    }
  }
  return false;
}

std::string BoardText(level::LevelModel& model) {
  const auto cellOf = [](const level::Tile* tile) -> char {
    if (!tile) return ' ';
    if (tile->GetTileType() == level::TileType::Wall) return '#';
    if (tile->GetTileType() == level::TileType::Gap) return '_';
    if (!tile->CurrentItem) return '.';
    if (tile->CurrentItem->ElementType() == level::ElementType::Standard) {
      return "?RGBYPO"[std::clamp(static_cast<int>(tile->CurrentItem->ColorType()), 0, 6)];
    }
    return 'e';
  };
  std::string text;
  for (int row = model.GHeight() - 1; row >= 0; --row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      text += cellOf(model.GetGeneralTile(row, column));
    }
    text += '\n';
  }
  return text;
}

/// The bot's booster bar: a confirmation sends what the level's bar sends, on the tiles that the
/// booster engine highlighted, and spends nothing.
class BotBoosterBar : public battle::IBoostersController {
 public:
  BotBoosterBar(core::EventAggregator& bus, level::TemporaryDataContainer& data)
      : _bus(bus), _data(data) {}

  void ConfirmBoosterUse(std::shared_ptr<level::BoosterItem> item) override {
    battle::SendBoosterConfirmation(_bus, _data.BoosterSelectedTiles, item);
    ++Uses;
  }

  int Uses = 0;

 private:
  core::EventAggregator& _bus;
  level::TemporaryDataContainer& _data;
};

/// The bot aims its booster every this many turns of the player, at most this often a level.
constexpr int kBoosterEveryTurns = 3;
constexpr int kMaxBoosterUses = 4;
/// How long the bot looks at the highlight before it confirms.
constexpr double kAimSeconds = 0.6;
/// A player past every unlock, the colour bomb's included.
constexpr int kVeteranLastLevel = 1000000;

/// The bot's hand on the booster bar: on every few of the player's turns it stops the autoplay,
/// picks its booster, looks at the highlight, and confirms it (or drops it when it cannot apply);
/// the autoplay takes over again at the next turn.
class BoosterBot : public engine::Owner {
 public:
  BoosterBot(core::EventAggregator& bus, BotBoosterBar& bar) : _bus(bus), _bar(bar) {
    _bus.Add<core::BoosterHighlightChanged>(*this, [this](core::BoosterHighlightChanged& event) {
      if (!event.IsAdditionalBooster) _canApply = event.CanApplyBooster;
    });
  }

  void SetAutoplay(bool on) {
    if (on == _autoplayOn) return;
    _autoplayOn = on;
    _bus.SendEvent(battle::AutoplayClickedEvent{});
  }

  void OnPlayerTurn(level::BoosterType type) {
    ++_playerTurns;
    if (_resumeAutoplay) {
      _resumeAutoplay = false;
      SetAutoplay(true);
      return;
    }
    // The colour bomb is the autoplay's own: it fires it whenever it is full.
    if (type == level::BoosterType::ColorBomb || Aiming || _bar.Uses >= kMaxBoosterUses) return;
    if (_playerTurns % kBoosterEveryTurns != 1) return;
    SetAutoplay(false);
    Aim(type);
  }

  bool Aiming = false;

 private:
  engine::Task<> Aim(level::BoosterType type) {
    Aiming = true;
    const level::BoosterItemPtr item = level::BoosterFactory::Create(type);
    battle::SelectingTargetEvent select;
    select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
    select.BoosterItem = item;
    _canApply = false;
    _bus.SendEvent(select);
    co_await engine::Delay(kAimSeconds);
    Aiming = false;
    if (_canApply) {
      _bar.ConfirmBoosterUse(item);
      _resumeAutoplay = true;
      co_return;
    }
    battle::SelectingTargetEvent cancel;
    cancel.ActionType = battle::SelectingTargetEvent::SelectingActionType::Cancel;
    cancel.BoosterItem = item;
    _bus.SendEvent(cancel);
    SetAutoplay(true);
  }

  core::EventAggregator& _bus;
  BotBoosterBar& _bar;
  bool _autoplayOn = false;
  bool _resumeAutoplay = false;
  bool _canApply = false;
  int _playerTurns = 0;
};

/// How long the careless player looks at the board before its swap, and how long it waits for
/// the battle to take it before it tries another.
constexpr double kCarelessLookSeconds = 0.3;
constexpr double kCarelessRetrySeconds = 3;
constexpr int kCarelessTries = 5;

/// A careless player: on each of its turns any swap that lines up a figure, drawn at random,
/// sent as a swipe on the board. It never aims a booster, and leaves the colour bomb full.
class CarelessHand : public engine::Owner {
 public:
  CarelessHand(core::EventAggregator& bus, level::LevelModel& model, int seed)
      : _bus(bus), _model(model), _random(static_cast<std::uint32_t>(seed)) {
    _bus.Add<battle::PlayerSwipedEvent>(*this, [this](battle::PlayerSwipedEvent&) { ++_swipes; });
  }

  void OnPlayerTurn() { Play(); }

 private:
  engine::Task<> Play() {
    const int before = _swipes;
    for (int attempt = 0; attempt < kCarelessTries && _swipes == before; ++attempt) {
      co_await engine::Delay(attempt == 0 ? kCarelessLookSeconds : kCarelessRetrySeconds,
                             engine::TimeKind::Unscaled);
      if (_swipes != before) co_return;
      const std::vector<Swap> swaps = LegalSwaps(_model);
      // None: the battle shuffles the board or ends the level by itself.
      if (swaps.empty()) co_return;
      std::uniform_int_distribution<size_t> pick(0, swaps.size() - 1);
      const Swap& swap = swaps[pick(_random)];
      level::SwipeGesturedEvent gesture;
      gesture.MapIndex = swap.From;
      gesture.Direction = swap.Direction;
      _bus.SendEvent(gesture);
    }
  }

  core::EventAggregator& _bus;
  level::LevelModel& _model;
  std::mt19937 _random;
  int _swipes = 0;
};

/// Runs `then` after `seconds` of the fixed clock, inside the step that reaches it.
engine::Task<> AfterSeconds(engine::Owner& owner, double seconds, std::function<void()> then) {
  (void)owner;
  co_await engine::Delay(seconds, engine::TimeKind::Unscaled);
  then();
}

}  // namespace

nlohmann::ordered_json RunBattle(const BattleOptions& options) {
  const auto wallStart = std::chrono::steady_clock::now();
  WatchProcessHealth();
  // The board's chatter would bury the trace; errors still count.
  if (!options.Trace) spdlog::set_level(spdlog::level::err);
  // The pictures' folder is made as the script's shots are: a new one is fine.
  if (!options.Shots.empty()) std::filesystem::create_directories(options.Shots);
  const std::filesystem::path content = BuiltContentDir();
  engine::Resources resources(content);
  engine::App app({.Windowless = !options.Window, .ContentDir = content});
  if (options.Window) {
    const std::string problem = app.Open();
    if (!problem.empty()) throw StepFailure("no window: " + problem);
  }
  battle_view::layers::UseBoardLayers();
  engine::Node& root = app.Scenes().AddLoaded("Board").Root();
  auto& camera = root.AddChild<engine::Camera>("MainCamera");
  camera.SetTag("MainCamera");
  camera.SetYUp(true);
  camera.SetOrthographicSize(kCameraHalfHeight);
  camera.SetClearColor(engine::Color::FromHex(0x7FB6D9));
  engine::Node& board = root.AddChild("Field");
  battle_view::ViewPool pool(board);
  battle_view::RegisterBoardViews(pool);

  core::EventAggregator bus;
  ContentEconomy economy(content / "economy");
  PlayerUnits units(options.UnitTiers);
  level::BoardServicesScope services(
      level::BoardServices{.Bus = &bus, .Economy = &economy, .UserUnits = &units});
  core::Pause::SetAggregator(&bus);

  int levelId = 0;
  std::unique_ptr<level::LevelModel> model = LoadLevel(content, options.Level, levelId);
  if (options.PastLessons) {
    EndLessons(*model);
  } else if (!options.Coach && HasBoardLesson(*model)) {
    // Its units would wait for a tutorial that the bot does not play, for ever.
    throw StepFailure("level " + std::to_string(levelId) +
                      " opens with a board lesson: its units stay blocked until its tutorial "
                      "opens them, and the bot plays no tutorial; play it past its lesson");
  }
  camera.SetPosition(glm::vec2((model->Width() - 1) / 2.0f, (model->Height() - 1) / 2.0f));
  // The combo banner, just above the board.
  battle_view::ComboBannerListener comboBanner(
      bus, board, glm::vec2((model->Width() - 1) / 2.0f, model->Height() + 0.5f));
  level::TemporaryDataContainer& data = model->TemporaryDataContainer();
  data.LevelId = levelId;
  if (auto levels = economy.GetEconomy<level::LevelEconomy>()) {
    data.LevelData = levels->GetLevelData(levelId / 1000, levelId);
  }
  // The economy's moves replace the file's; with neither, the level is lost before a move.
  const int turns = data.LevelData && data.LevelData->TurnCount() > 0
                        ? data.LevelData->TurnCount()
                        : model->LooseProvider().TurnsCount;
  if (turns <= 0) {
    throw StepFailure("level " + options.Level +
                      " gives the player no moves: a match's board is played by two players "
                      "(playtest duel), not by the bot alone");
  }

  // The bot: autoplay from the first turn, no continue, and the end screen left at once.
  engine::Owner bot;
  std::optional<level::BoosterType> booster;
  if (!options.Booster.empty()) {
    booster = engine::EnumFromName<level::BoosterType>(options.Booster);
    if (!booster) throw StepFailure("no booster called " + options.Booster);
    data.UserLastLevelId = kVeteranLastLevel;
  }
  BotBoosterBar boosterBar(bus, data);
  battle::BattleServicesScope battleServices(battle::BattleServices{.Boosters = &boosterBar});
  BoosterBot boosterBot(bus, boosterBar);
  CarelessHand careless(bus, *model, options.Seed);
  int moves = 0;
  // The moves made when the goals were met: the thief's run or the win, whichever comes first.
  std::optional<int> movesToWin;
  bool ended = false;
  bool won = false;
  int score = 0;
  int stars = 0;
  bool lastTurn = false;
  double gameSeconds = 0;
  int turn = 0;
  bool turnEnded = false;
  // The board is read inside the step where the run ends, so that however the steps fall into
  // frames (and whether a window draws them), the same step gives the same board.
  std::optional<std::string> stopHash;
  int64_t stopStep = 0;
  const auto stop = [&] {
    if (stopHash) return;
    stopHash = HashOf(*model);
    stopStep = app.GetScheduler().Steps();
  };
  bus.Add<battle::LevelReadyEvent>(bot, [&](battle::LevelReadyEvent&) {
    if (!options.Coach && !options.Careless && !boosterBot.Aiming) boosterBot.SetAutoplay(true);
  });
  // Since when the player's turn has waited for the bot's move; none while the board moves.
  std::optional<double> waitingSince;
  bus.Add<battle::PlayerSwipedEvent>(bot, [&](battle::PlayerSwipedEvent&) {
    ++moves;
    if (options.Moves >= 0 && moves >= options.Moves && !lastTurn) {
      lastTurn = true;
      AfterSeconds(bot, kLastTurnSeconds, stop);
    }
  });
  int emptyRun = 0;
  int longestEmptyRun = 0;
  // The first refill of each turn, caught mid-fall in a picture.
  std::optional<double> fallShotAt;
  int fallShotTurn = -1;
  // A turn ends when the player's turn comes round again.
  bus.Add<battle::GameStateChangedEvent>(bot, [&](battle::GameStateChangedEvent& event) {
    if (event.State == battle::GameState::Fall && !options.Shots.empty() && fallShotTurn != moves) {
      fallShotTurn = moves;
      fallShotAt = gameSeconds + kFallShotSeconds;
    }
    if (event.State == battle::GameState::PlayerAction && booster && !lastTurn && !ended) {
      boosterBot.OnPlayerTurn(*booster);
    }
    if (event.State == battle::GameState::PlayerAction) {
      if (!waitingSince) waitingSince = gameSeconds;
    } else {
      waitingSince.reset();
    }
    if (event.State == battle::GameState::PlayerAction && options.Careless && !ended) {
      careless.OnPlayerTurn();
    }
    if (event.State == battle::GameState::Win && !movesToWin) movesToWin = moves;
    if (event.State == battle::GameState::PlayerAction && turn != moves) {
      turn = moves;
      turnEnded = true;
      if (lastTurn) stop();
    }
  });
  bus.Add<battle::StartThiefEvent>(bot, [&](battle::StartThiefEvent&) {
    if (!movesToWin) movesToWin = moves;
  });
  bus.Add<battle::PreLooseStageEntered>(
      bot, [&](battle::PreLooseStageEntered&) { bus.SendEvent(core::PreLooseMessage{}); });
  // The broken gate: the bot pays for the first repair and refuses the next, which loses the
  // level. Unanswered, the rams' turn would wait for the answer for ever.
  int gates = 0;
  bus.Add<battle::FixGateEvent>(bot, [&](battle::FixGateEvent&) {
    core::PreLooseMessage answer;
    answer.IsGateFixed = true;
    answer.HasContinue = ++gates == 1;
    bus.SendEvent(answer);
  });
  bus.Add<battle::GameEnded>(bot, [&](battle::GameEnded& event) {
    ended = true;
    won = event.Win;
    score = event.ScoreCount;
    stars = event.Win ? event.StarsCount : 0;
    bus.SendEvent(core::RestartMessage{});
  });

  if (options.Coach) options.Coach(*model, bus);
  auto machine = std::make_unique<battle::GameStateMachine>();
  engine::Task<> running = machine->Start(model.get(), levelId, options.Seed);
  bus.SendEvent(core::StartGameMessage{});
  if (options.StopAfterSeconds > 0) AfterSeconds(bot, options.StopAfterSeconds, stop);

  const int fps = std::max(1, options.Fps);
  long frame = 0;
  long steps = 0;
  bool hung = false;
  while (!running.IsDone()) {
    ++frame;
    if (options.Pauses) {
      const long phase = frame % kPauseEveryFrames;
      if (phase == 1) core::Pause::Set(true);
      if (phase == 1 + kPauseForFrames) core::Pause::Set(false);
    }
    if (options.Window) {
      app.RunFrame();
      steps = static_cast<long>(app.GetScheduler().Steps());
    } else {
      // The frames of the rate asked for, each running the fixed steps now due.
      const long due = frame * engine::kStepsPerSecond / fps;
      for (; steps < due; ++steps) app.Step();
      app.GetScheduler().EndFrame();
    }
    gameSeconds = static_cast<double>(steps) / engine::kStepsPerSecond;
    if (fallShotAt && gameSeconds >= *fallShotAt) {
      fallShotAt.reset();
      app.SaveScreenshot((std::filesystem::path(options.Shots) /
                          ("turn_" + std::to_string(fallShotTurn) + "_fall.png"))
                             .string());
    }
    if (turnEnded) {
      turnEnded = false;
      // Turns in a row that end on a board with a tile left empty: a refill that cannot reach it.
      emptyRun = HasEmptyTile(*model) ? emptyRun + 1 : 0;
      longestEmptyRun = std::max(longestEmptyRun, emptyRun);
      if (options.Trace) {
        std::cout << "turn " << turn << " score " << data.ScoreCount << " draws "
                  << app.LastDrawCalls() << "\n"
                  << BoardText(*model);
      }
      if (!options.Shots.empty()) {
        app.SaveScreenshot(
            (std::filesystem::path(options.Shots) / ("turn_" + std::to_string(turn) + ".png"))
                .string());
      }
    }
    if (stopHash) break;
    // A coach plays the first turns at its own pace; the bot's autoplay moves within seconds.
    if (!options.Coach && !ended && waitingSince && !boosterBot.Aiming &&
        gameSeconds - *waitingSince > kIdleTurnSeconds) {
      throw StepFailure("the bot found no move to play on the board of level " +
                        std::to_string(levelId) + " after " + std::to_string(moves) +
                        " moves: its turn waited " +
                        std::to_string(static_cast<int>(kIdleTurnSeconds)) + " s of game time");
    }
    if (gameSeconds > kMaxGameSeconds) {
      hung = true;
      break;
    }
  }
  core::Pause::Set(false);
  if (!options.Shots.empty()) {
    app.SaveScreenshot((std::filesystem::path(options.Shots) / "final.png").string());
  }
  const int drawCalls = app.LastDrawCalls();
  if (options.OnEnd) options.OnEnd(app);
  const std::string hash = stopHash ? *stopHash : HashOf(*model);
  if (stopHash) gameSeconds = static_cast<double>(stopStep) / engine::kStepsPerSecond;
  machine->UnSubscribe();
  app.GetScheduler().EndFrame();
  machine.reset();
  core::Pause::SetAggregator(nullptr);

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  nlohmann::ordered_json result;
  result["won"] = won;
  result["moves"] = moves;
  if (won) result["moves_to_win"] = movesToWin.value_or(moves);
  result["score"] = ended ? score : data.ScoreCount;
  result["stars"] = stars;
  result["hash"] = hash;
  result["game_seconds"] = gameSeconds;
  if (booster) result["booster_uses"] = boosterBar.Uses;
  if (gates > 0) result["gates"] = gates;
  if (longestEmptyRun > 0) result["empty_turns_in_a_row"] = longestEmptyRun;
  result["wall_seconds"] = wall;
  if (!options.Shots.empty()) result["draw_calls"] = drawCalls;
  if (hung) throw StepFailure("the battle did not end within its time: " + result.dump());
  CheckProcessHealth();
  return result;
}

namespace {

constexpr int kFrameSamples = 40;

template <class F>
double SecondsPerCall(F&& draw) {
  draw();  // warm up: textures load on first use
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrameSamples; ++i) draw();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         kFrameSamples;
}

/// Draws the board's frame through the game's renderer and through bare SDL, both offscreen at
/// the reference size; fills the draw calls and the ratio of their times.
void MeasureFrame(engine::App& app, nlohmann::ordered_json& result) {
  const glm::ivec2 size(engine::kReferenceSize);
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Offscreen(size);
  engine::Screen screen;
  screen.SetWindowSize(size);
  engine::DrawList list;
  int calls = 0;
  const double game = SecondsPerCall([&] {
    list.Clear();
    renderer->BuildFrame(app.Scenes(), list);
    calls = renderer->Draw(list, screen);
  });

  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* bare = SDL_CreateSoftwareRenderer(target);
  std::map<engine::TextureId, SDL_Texture*> textures;
  for (const engine::DrawCommand& command : list.Commands()) {
    if (command.Texture == 0 || textures.count(command.Texture)) continue;
    const glm::ivec2 texSize = glm::max(renderer->TextureSize(command.Texture), glm::ivec2(1));
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormat(0, texSize.x, texSize.y, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 255, 255, 255, 160));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(bare, pixels);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(pixels);
    textures[command.Texture] = texture;
  }
  std::vector<SDL_Vertex> vertices;
  for (const engine::DrawVertex& v : list.Vertices()) {
    vertices.push_back({{v.Position.x * screen.Scale(), v.Position.y * screen.Scale()},
                        {v.R, v.G, v.B, v.A},
                        {v.Uv.x, v.Uv.y}});
  }
  const auto* indices = reinterpret_cast<const int*>(list.Indices().data());
  const double sdl = SecondsPerCall([&] {
    SDL_RenderClear(bare);
    for (const engine::DrawCommand& command : list.Commands()) {
      if (command.Fill) {
        SDL_RenderFillRect(bare, nullptr);
        continue;
      }
      SDL_Texture* texture = command.Texture ? textures[command.Texture] : nullptr;
      SDL_RenderGeometry(bare, texture, vertices.data(), static_cast<int>(vertices.size()),
                         indices + command.FirstIndex, static_cast<int>(command.IndexCount));
    }
  });
  for (auto& [id, texture] : textures) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(bare);
  SDL_FreeSurface(target);

  result["frame_ratio"] = game / std::max(sdl, 1e-9);
  result["draw_calls"] = calls;
}

}  // namespace

nlohmann::ordered_json BenchBattle() {
  constexpr double kBenchGameSeconds = 120;
  // A plain level of the second chapter: the bot cannot play a tutorial's blocked board.
  constexpr const char* kBenchLevel = "1003";
  BattleOptions options;
  options.Level = kBenchLevel;
  options.Seed = 7;
  options.StopAfterSeconds = kBenchGameSeconds;
  const nlohmann::ordered_json played = RunBattle(options);

  nlohmann::ordered_json result;
  const double wall = played["wall_seconds"].get<double>();
  result["battle_speedup"] = played["game_seconds"].get<double>() / std::max(wall, 1e-6);

  // A standing board: the level's opening, once its first turn waits for the player.
  BattleOptions drawn;
  drawn.Level = kBenchLevel;
  drawn.Seed = 7;
  drawn.StopAfterSeconds = 2;
  drawn.OnEnd = [&result](engine::App& app) { MeasureFrame(app, result); };
  RunBattle(drawn);
  return result;
}

}  // namespace playtest

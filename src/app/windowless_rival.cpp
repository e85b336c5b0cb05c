#include "app/windowless_rival.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

#include "app/game.h"
#include "app/stages/ap_stage.h"
#include "app/stages/map_stage.h"
#include "app/stages/stage_controller.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/container.h"
#include "level/pvp/pvp_game_data.h"
#include "level_ui/game_ui_controller.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/engine/pvp_game_settings.h"
#include "pvp/engine/pvp_replay_components.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"

namespace app {
namespace {

/// A rival that is not paired within this time gives up: its lone player has gone.
constexpr double kLongestSearchSeconds = 30;
/// The longest match a rival plays before it leaves.
constexpr double kLongestMatchSeconds = 15 * 60;
/// The rival sees the result a moment, as a player would, before it quits.
constexpr int kAfterTheMatchMs = 3000;
/// The longest wait for the game's start to reach a stage.
constexpr double kLongestStartSeconds = 60;
/// A rival asked to end is killed when it has not ended by then.
constexpr auto kEndGrace = std::chrono::milliseconds(3000);

}  // namespace

// --- starting rivals ----------------------------------------------------------------------------

std::filesystem::path RivalLauncher::ProgramBesideThis() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path() / "tarnwick";
}

void EndChildProcess(pid_t pid, std::chrono::milliseconds grace) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

RivalLauncher::~RivalLauncher() {
  std::lock_guard guard(_lock);
  if (!ReapLocked()) return;
  EndChildProcess(_pid, kEndGrace);
  _pid = -1;
}

bool RivalLauncher::ReapLocked() {
  if (_pid <= 0) return false;
  if (waitpid(_pid, nullptr, WNOHANG) == 0) return true;
  _pid = -1;
  return false;
}

void RivalLauncher::SetBackendUrl(std::string url) {
  std::lock_guard guard(_lock);
  _settings.BackendUrl = std::move(url);
}

bool RivalLauncher::IsRunning() {
  std::lock_guard guard(_lock);
  return ReapLocked();
}

void RivalLauncher::Start(const std::string& matchingToken) {
  std::lock_guard guard(_lock);
  if (ReapLocked()) return;
  std::error_code error;
  if (_settings.Program.empty() || !std::filesystem::exists(_settings.Program, error)) {
    spdlog::warn("No rival can join the lone search: the game program is missing");
    return;
  }
  std::filesystem::create_directories(_settings.DataDir, error);
  // Everything the child needs is made before the fork: after it, only plain system calls.
  std::vector<std::string> words = {_settings.Program.string(),
                                    "--rival",
                                    "--backend",
                                    _settings.BackendUrl,
                                    "--data-dir",
                                    _settings.DataDir.string(),
                                    "--content-dir",
                                    _settings.ContentDir.string()};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (!std::string_view(*entry).starts_with(std::string(kRivalTokenVariable) + "=")) {
      environment.emplace_back(*entry);
    }
  }
  environment.push_back(std::string(kRivalTokenVariable) + "=" + matchingToken);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  // The rival's own lines go to a file of its own, not into the player's log.
  const std::string log = (_settings.DataDir / "rival.log").string();

  const pid_t child = fork();
  if (child == 0) {
    // The rival dies with the game, however the game ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd >= 0) {
      dup2(logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (child < 0) {
    spdlog::warn("No rival can join the lone search: the process cannot start");
    return;
  }
  _pid = child;
  spdlog::info("A windowless rival joins the lone PVP search");
}

// --- a rival's play -----------------------------------------------------------------------------

WindowlessRival::WindowlessRival(Game& game, std::string matchingToken)
    : _game(game), _token(std::move(matchingToken)) {}

engine::Task<> WindowlessRival::ReachTheMap() {
  engine::Container& services = _game.Services();
  auto& stages = services.Resolve<StageController>();
  auto& popups = services.Resolve<core::PopupManager>();
  bool passedTheLesson = false;
  for (double waited = 0; waited < kLongestStartSeconds; waited += 0.5) {
    IStage* stage = stages.Stage();
    if (dynamic_cast<MapStage*>(stage)) co_return;
    // The sign-in offer of the start: a rival plays as a guest.
    if (popups.IsPopupShowed(core::PopupType::Login))
      popups.HidePopupByType(core::PopupType::Login);
    if (dynamic_cast<APStage*>(stage) && !passedTheLesson) {
      // A new account starts in the first lesson's level; a rival needs no lessons: it has
      // won the first level, as a player who came back would have.
      passedTheLesson = true;
      auto& user = services.Resolve<player_data::UserModel>();
      auto& progress = services.Resolve<player_data::LevelsProgressController>();
      user.AddPassedTutorialStage(0, 0);
      progress.SetLevelData(1, 3, 1000);
      user.SetLastPassedLevel(std::max(2, user.GetLastLevelPassedId()));
      progress.Load();
      spdlog::info("The windowless rival leaves the first lesson for the map");
      services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
    }
    co_await engine::DelayMs(500);
  }
  throw std::runtime_error("the game did not reach the map");
}

engine::Task<bool> WindowlessRival::FindTheMatch() {
  engine::Container& services = _game.Services();
  auto& observer = services.Resolve<pvp::PVPMessagingObserver>();
  auto& matchmaking = services.Resolve<pvp::PVPMatchMakingController>();
  // The lone player's search asked for this rival; the first-time lessons are not its business.
  if (auto* ftue = services.TryResolve<pvp::PVPFtueManager>()) ftue->SkipAllSteps();
  observer.OnEnteringPVP();
  if (auto* settings = services.TryResolve<pvp::PVPGameSettingsController>()) {
    settings->InitializeGameSettings();
  }
  pvp::PVPMatchingState state = co_await matchmaking.StartMatchMaking(_token, true);
  const double started = engine::Scheduler::Current().Seconds();
  while (!_created) {
    if (engine::Scheduler::Current().Seconds() - started > kLongestSearchSeconds ||
        state.MatchingStatus == pvp::MatchingStatus::NO_MATCHING_OPPONENTS) {
      matchmaking.CancelMatchMaking();
      observer.OnClear();
      co_return false;
    }
    co_await engine::DelayMs(std::max(200, state.NextMatchCallDelayMs));
    if (_created) break;
    state = co_await matchmaking.CheckMatchMaking(state.MatchmakingSessionId.value_or(""));
  }
  co_return true;
}

engine::Task<> WindowlessRival::Play() {
  engine::App& app = _game.GetApp();
  try {
    co_await ReachTheMap();
    auto& bus = _game.Services().Resolve<core::EventAggregator>();
    bus.Add<level::PVPGameModel>(
        *this, std::function<void(level::PVPGameModel&)>([this](level::PVPGameModel& model) {
          if (model.GameState.Status == level::GameStatus::Created) _created = true;
        }));
    bus.Add<level::PVPGameFinishedMessagePayload>(
        *this, std::function<void(level::PVPGameFinishedMessagePayload&)>(
                   [this](level::PVPGameFinishedMessagePayload&) { _finished = true; }));
    pvp::PVPAutoPlayComponent::PlaysOwnTurns = true;
    if (co_await FindTheMatch()) {
      spdlog::info("The windowless rival plays its match");
      bus.SendEvent(core::PVPNewGameRequestedEvent{});
      const double started = engine::Scheduler::Current().Seconds();
      while (!_finished &&
             engine::Scheduler::Current().Seconds() - started < kLongestMatchSeconds) {
        co_await engine::DelayMs(500);
      }
      co_await engine::DelayMs(kAfterTheMatchMs);
    } else {
      spdlog::info("The windowless rival found no match");
    }
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("The windowless rival stops: {}", failure.what());
  }
  app.Quit(0);
}

}  // namespace app

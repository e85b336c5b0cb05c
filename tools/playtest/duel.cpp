// playtest duel: two game processes play each other through one backend. Each side is a forked
// process with a windowless game of its own (a save, a frame rate and a booster order of its own)
// that tells the parent, one JSON line a report, how its board, scores and gauges stand after
// every turn; the parent compares the two sides' reports turn by turn.
#include "duel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include <curl/curl.h>
#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include "app/stages/pvp_stage.h"
#include "app/windowless_rival.h"
#include "backend/rules.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "engine/owner.h"
#include "gallery/to_the_map.h"
#include "level/elements/overlays.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/pvp_gauge_models.h"
#include "level/pvp/pvp_level_model.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile.h"
#include "net/messaging/game/messaging_observers.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/engine/pvp_replay_components.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "wallet/currencies_controller.h"
#include "wallet/inventory_service_controller.h"

namespace playtest {
namespace {

using Json = nlohmann::ordered_json;

/// The PVP boosters of the selection screen, by their slot: every one is played in turn.
constexpr int kBoosterSlots[] = {112, 113, 111, 101, 102, 104};
/// The matches that the second side gives up in the lobby case: their wins take the first side
/// past the medal track's first reward, which pays these coins.
constexpr int kLobbySurrenders = 2;
constexpr int kFirstTrackCoins = 150;
/// The booster of which the lobby case's backend hands out none at the start.
constexpr int kEmptyBooster = 112;
/// What one match may take on the wall clock before a side gives up.
constexpr double kMatchWallSeconds = 600;
/// The searches a side makes for one match before it gives up.
constexpr int kSearchesPerMatch = 5;
/// The marker of a report line among what else a side may print.
constexpr const char* kReportMarker = "@duel ";

/// Calls one of the backend's test hooks ("messaging/cut?userId=7"); throws when it fails.
void PostHook(const std::string& backendUrl, const std::string& hook) {
  CURL* easy = curl_easy_init();
  if (!easy) throw StepFailure("no HTTP client for the backend's hooks");
  const std::string url = backendUrl + (backendUrl.ends_with('/') ? "" : "/") + "_test/" + hook;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  if (code != CURLE_OK || status >= 300) {
    throw StepFailure("the backend's hook " + hook + " failed (" + std::to_string(status) + ")");
  }
}

struct Side {
  std::string Name;
  int Fps = 60;
  /// The highest level of the side's save: the two saves differ in progress and so in units.
  int Frontier = 2003;
  int BoosterOffset = 0;
};

// --- one side -----------------------------------------------------------------------------------

/// An FNV-1a hash of the board: every tile's kind and zones, and what stands on it.
std::string BoardHash(level::LevelModel& model) {
  std::uint64_t hash = 1469598103934665603ull;
  auto add = [&hash](std::int64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<std::uint8_t>(value >> (8 * i));
      hash *= 1099511628211ull;
    }
  };
  for (int row = 0; row < model.GHeight(); ++row) {
    for (int column = 0; column < model.GWidth(); ++column) {
      const level::Tile* tile = model.GetGeneralTile(row, column);
      if (!tile) {
        add(-1);
        continue;
      }
      add(static_cast<int>(tile->GetTileType()));
      add(static_cast<std::int64_t>(tile->TileZones.size()));
      const auto& item = tile->CurrentItem;
      if (!item) {
        add(0);
        continue;
      }
      add(static_cast<int>(item->ElementType()));
      add(static_cast<int>(item->ColorType()));
      if (auto target = item->GetTarget()) add(target->CurrentHealth());
      for (const auto& overlay : item->ElementOverlays()) add(static_cast<int>(overlay->Type()));
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

/// Plays its matches and reports, on `out`, each turn's end as both players stand.
class DuelSide : public engine::Owner {
 public:
  DuelSide(Driver& driver, const Side& side, const DuelOptions& options, std::string backendUrl,
           std::filesystem::path folder, std::FILE* out)
      : _driver(driver),
        _side(side),
        _options(options),
        _backendUrl(std::move(backendUrl)),
        _folder(std::move(folder)),
        _out(out) {}

  void Play() {
    Prepare();
    if (_options.Lobby) LobbyWaysBack();
    for (int match = 0; match < _options.Matches; ++match) {
      _surrenders = _options.Lobby && _side.Name == "b" && match < kLobbySurrenders;
      // A side that gives the match up makes no move before it does.
      pvp::PVPAutoPlayComponent::PlaysOwnTurns = !_surrenders;
      PlayMatch(match);
      if (_options.Lobby && _side.Name == "a" && match == kLobbySurrenders - 1) ClaimTheTrack();
    }
  }

 private:
  engine::Container& Services() { return _driver.GetGame().Services(); }

  void Report(Json report) {
    report["side"] = _side.Name;
    const std::string line = kReportMarker + report.dump() + "\n";
    std::fputs(line.c_str(), _out);
    std::fflush(_out);
  }

  level::PVPLevelModel* Model() {
    auto* stage = Services().TryResolve<app::PVPStage>();
    return stage ? stage->LevelModel() : nullptr;
  }

  /// The board and each player's score, moves and gauges, as this side sees them.
  Json Standing(const std::string& gameId) {
    Json report{{"game", gameId}, {"turn", _turn}};
    level::PVPLevelModel* model = Model();
    if (!model) {
      report["board"] = "none";
      return report;
    }
    report["board"] = BoardHash(*model);
    Json players = Json::object();
    for (auto* player : {&model->LocalPlayerModel(), &model->RemotePlayerModel()}) {
      Json entry{{"score", player->TemporaryDataContainer.ScoreCount},
                 {"turns", player->LooseProvider.TurnsCount}};
      if (player->BoosterGaugeModel) entry["booster"] = player->BoosterGaugeModel->CurrentPts();
      if (player->ColorBombGaugeModel) entry["bomb"] = player->ColorBombGaugeModel->CurrentPts();
      players[player->PlayerData ? player->PlayerData->UserId : "?"] = std::move(entry);
    }
    // One order on both sides, whoever is local.
    Json sorted = Json::object();
    std::vector<std::string> keys;
    for (const auto& [key, value] : players.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) sorted[key] = players[key];
    report["players"] = std::move(sorted);
    return report;
  }

  void Prepare() {
    ToTheQuietMap(_driver, _side.Frontier);
    if (_driver.CanTap("LoginPopup/Panel/Play")) {
      _driver.Tap("LoginPopup/Panel/Play");
      _driver.Advance(1);
    }
    if (auto* ftue = Services().TryResolve<pvp::PVPFtueManager>()) ftue->SkipAllSteps();
    pvp::PVPAutoPlayComponent::PlaysOwnTurns = true;
    WatchTheNetworkCases();
    // The rival's move that no board can play is skipped, and logged as the fault it is.
    if (_options.IllegalMove) _driver.ExpectError("cannot be played here");

    auto& bus = Services().Resolve<core::EventAggregator>();
    bus.Add<level::PVPGameStartedMessagePayload>(
        *this, std::function<void(level::PVPGameStartedMessagePayload&)>(
                   [this](level::PVPGameStartedMessagePayload& started) {
                     _turn = 0;
                     _gameId = started.GameId;
                     Report(Standing(_gameId));
                     if (_options.CutSocket && _side.Name == "a") WatchTheScreen();
                   }));
    bus.Add<level::PVPTurnSwitchedMessagePayload>(
        *this, std::function<void(level::PVPTurnSwitchedMessagePayload&)>(
                   [this](level::PVPTurnSwitchedMessagePayload& switched) {
                     if (switched.GameId != _gameId) return;
                     ++_turn;
                     Report(Standing(_gameId));
                   }));
    bus.Add<level::PVPGameFinishedMessagePayload>(
        *this,
        std::function<void(level::PVPGameFinishedMessagePayload&)>(
            [this](level::PVPGameFinishedMessagePayload& finished) {
              if (finished.GameId != _gameId || _finished) return;
              _finished = true;
              ++_turn;
              Json report = Standing(_gameId);
              report["final"] = true;
              const auto& outcome = finished.Outcome;
              report["outcome"] =
                  std::string(boost::describe::enum_to_string(outcome.OutcomeType, "?"));
              double medals = 0;
              for (const auto& reward : outcome.Rewards.value_or(std::vector<level::SkuData>{})) {
                if (reward.skuData) medals += reward.skuData->amount;
              }
              for (const auto& deduction :
                   outcome.Deductions.value_or(std::vector<level::SkuData>{})) {
                if (deduction.skuData) medals -= deduction.skuData->amount;
              }
              report["medals"] = medals;
              if (_cut) {
                report["cut"] = Json{{"screen", _sawDisconnection}, {"reconnected", _reconnected}};
                _cut = false;
              }
              if (_illegalSent) report["illegal_sent"] = true;
              if (_options.DropRival) {
                report["countdown"] = Json{{"first", _countdownFirst}, {"last", _countdownLast}};
              }
              Report(std::move(report));
            }));
  }

  /// The network cases: this side's socket is cut in the middle of its rival's turn, or it
  /// sends its rival a move that no board can play at the start of one of its own turns.
  void WatchTheNetworkCases() {
    auto& bus = Services().Resolve<core::EventAggregator>();
    if (_options.CutSocket && _side.Name == "a") {
      bus.Add<level::ValidSwipeStartEvent>(*this,
                                           std::function<void(level::ValidSwipeStartEvent&)>(
                                               [this](level::ValidSwipeStartEvent& move) {
                                                 if (!move.IsLocalEvent && _turn >= 2 && !_cutDone)
                                                   _cutDue = true;
                                               }));
      bus.Add<net::messaging::PVPMessagingServiceStatusChanged>(
          *this, std::function<void(net::messaging::PVPMessagingServiceStatusChanged&)>(
                     [this](net::messaging::PVPMessagingServiceStatusChanged& status) {
                       using State = net::messaging::MessagingClientState;
                       if (_cut && (status.Status == State::Reconnected ||
                                    status.Status == State::Connected)) {
                         _reconnected = true;
                       }
                     }));
    }
    if (_options.Lobby && _side.Name == "b") {
      bus.Add<pvp::PVPTurnSwitchedEvent>(
          *this,
          std::function<void(pvp::PVPTurnSwitchedEvent&)>([this](pvp::PVPTurnSwitchedEvent& turn) {
            if (!_surrenders || !turn.Player || !turn.Player->IsLocalPlayer) return;
            _surrenderDue = true;
          }));
    }
    if (_options.DropRival && _side.Name == "b") {
      bus.Add<pvp::PVPTurnSwitchedEvent>(
          *this,
          std::function<void(pvp::PVPTurnSwitchedEvent&)>([this](pvp::PVPTurnSwitchedEvent& turn) {
            if (turn.Player && !turn.Player->IsLocalPlayer && _turn >= 2) {
              _dropDue = true;
            }
          }));
    }
    if (_options.IllegalMove && _side.Name == "b") {
      bus.Add<pvp::PVPTurnSwitchedEvent>(
          *this, std::function<void(pvp::PVPTurnSwitchedEvent&)>(
                     [this, &bus](pvp::PVPTurnSwitchedEvent& turn) {
                       if (_illegalSent || !turn.Player || !turn.Player->IsLocalPlayer || _turn < 2)
                         return;
                       _illegalSent = true;
                       // A swipe from a cell that no board of the game has: the rival must skip it.
                       level::ValidSwipeStartEvent move;
                       move.MapIndex = {63, 63};
                       move.Direction = {1, 0};
                       bus.SendEvent(move);
                     }));
    }
  }

  /// The match's screen, whose listener comes after the HUD's, sees the connection change as
  /// the player does: the disconnection screen may show and hide within one frame.
  void WatchTheScreen() {
    auto& bus = Services().Resolve<core::EventAggregator>();
    if (_screenWatch) bus.Remove<core::PlayerConnectionChangedEvent>(*_screenWatch);
    _screenWatch = bus.Add<core::PlayerConnectionChangedEvent>(
        *this, std::function<void(core::PlayerConnectionChangedEvent&)>(
                   [this](core::PlayerConnectionChangedEvent&) {
                     auto& popups = Services().Resolve<core::PopupManager>();
                     auto* hud = popups.GetPopupByType<pvp::GameHUDSlotsPopupPVP>(
                         core::PopupType::PVP_GameHUD);
                     if (_cut && hud && hud->DisconnectionScreen().IsShown()) {
                       _sawDisconnection = true;
                     }
                   }));
  }

  /// What the network cases look at after each frame.
  void OnFrame() {
    if (_dropDue) {
      // The game ends as a closed one does: at once, nothing more sent, its socket dropped.
      std::fputs((std::string(kReportMarker) +
                  Json{{"side", _side.Name}, {"done", true}, {"dropped", true}}.dump() + "\n")
                     .c_str(),
                 _out);
      std::fflush(_out);
      _exit(0);
    }
    if (_options.DropRival && _side.Name == "a") WatchTheCountdown();
    if (_surrenders) SurrenderWhenDue();
    if (_cutDue) {
      _cutDue = false;
      _cutDone = true;
      _cut = true;
      level::PVPLevelModel* model = Model();
      const std::string me = model && model->LocalPlayerModel().PlayerData
                                 ? model->LocalPlayerModel().PlayerData->UserId
                                 : "";
      // A cut connection is logged as the error it is.
      _driver.ExpectError("[WebSocketTransport]");
      _driver.ExpectError("Transport stopped");
      // The protocol's receive loop reads the transport's failure from the channel.
      _driver.ExpectError("Error receiving message");
      PostHook(_backendUrl, "messaging/cut?userId=" + me);
    }
    if (_cut && !_sawDisconnection) {
      auto& popups = Services().Resolve<core::PopupManager>();
      auto* hud = popups.GetPopupByType<pvp::GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
      if (hud && hud->DisconnectionScreen().IsShown()) _sawDisconnection = true;
    }
  }

  /// The flag file by which the first side tells the second that its lobby cases are done.
  std::filesystem::path LobbyDoneFlag() const { return _folder / "lobby_done"; }

  /// Opens the selection screen and presses Play of the slot `slot`: the search begins.
  void StartSearch(const std::string& slot) {
    CloseMapPopups();
    auto& popups = Services().Resolve<core::PopupManager>();
    if (!popups.IsPopupShowed(core::PopupType::PVP_SelectionScreen)) {
      popups.ShowPopupByType(core::PopupType::PVP_SelectionScreen);
    }
    ChooseAndPlay(slot);
    _driver.WaitFor("PVPMatchMakingScreen/Panel/Cancel");
  }

  /// Back from the medal track, which the Arena opens after a win that added a reward of it, to
  /// the selection screen.
  void LeaveTheTrack() {
    constexpr const char* kTrackBack = "PVPRewardProgressionPopup/Panel/BackButton";
    constexpr const char* kMainPlay = "PVPMainScreen/Panel/Play";
    if (_driver.CanTap(kTrackBack)) {
      _driver.Tap(kTrackBack);
      _driver.Advance(1);
    }
    // The track's Back leads to the main screen, whose Play opens the selection.
    if (_driver.CanTap(kMainPlay)) {
      _driver.Tap(kMainPlay);
      _driver.Advance(1);
    }
  }

  /// Selects the slot unless it is selected already (its Play shows then), and presses Play.
  /// A booster played out that no single unit of can be bought offers no Play: the next slot
  /// that does is played instead.
  void ChooseAndPlay(const std::string& slot) {
    std::vector<std::string> slots = {slot};
    for (int booster : kBoosterSlots) slots.push_back("BoosterSlot" + std::to_string(booster));
    // The screen has laid out its slots.
    try {
      // The selection screen may offer a message or an offer over itself first.
      RunUntil(
          [&] {
            CloseMapPopups();
            LeaveTheTrack();
            return _driver.CanTap(slot + "/Select") || _driver.CanTap(slot + "/Play");
          },
          60, "the choice of " + slot);
    } catch (const StepFailure&) {
      // What stood on the screen instead, for the log.
      _driver.Shot(_folder / ("side_" + _side.Name + "_choice.png"));
      for (const std::string& entry : _driver.Ui()) spdlog::info("On screen: {}", entry);
      throw;
    }
    for (const std::string& candidate : slots) {
      const std::string select = candidate + "/Select";
      const std::string play = candidate + "/Play";
      if (!_driver.CanTap(play) && _driver.CanTap(select)) {
        _driver.Tap(select);
        _driver.Advance(0.5);
      }
      if (!_driver.CanTap(play)) continue;
      _driver.Tap(play);
      return;
    }
    throw StepFailure(_side.Name + ": no booster can be played");
  }

  /// The first side: a search cancelled, then one that finds nobody, each back on the
  /// selection screen. The second side waits meanwhile, so that nobody is there to pair with.
  void LobbyWaysBack() {
    const std::string slot = "BoosterSlot" + std::to_string(kBoosterSlots[0]);
    if (_side.Name == "b") {
      RunUntil([this] { return std::filesystem::exists(LobbyDoneFlag()); }, 300,
               "the end of the rival's lobby cases");
      return;
    }
    PlayOnAnEmptyBooster();
    Shoot("pvp_matchmaking.png");
    _driver.Tap("PVPMatchMakingScreen/Panel/Cancel");
    _driver.WaitFor(slot + "/Play");
    Shoot("pvp_selection_after_cancel.png");

    StartSearch(slot);
    _driver.Advance(1);
    // The search has waited past its time-out at its next check.
    PostHook(_backendUrl, "clock?shiftSeconds=600");
    _driver.WaitText("PVPMatchMakingScreen/Panel/Texts/Status",
                     engine::Localization::Current().Get("pvp_matchmaking_no_rival_found"));
    Shoot("pvp_no_rival.png");
    _driver.WaitFor(slot + "/Play", 30);
    std::ofstream(LobbyDoneFlag()) << "done\n";
  }

  /// The booster that the lobby case's backend hands out none of: short of coins its Play
  /// opens the shop; with them it buys one unit, equips it and starts the search.
  void PlayOnAnEmptyBooster() {
    const std::string slot = "BoosterSlot" + std::to_string(kEmptyBooster);
    auto& wallet = Services().Resolve<wallet::CurrenciesController>();
    auto& inventory = Services().Resolve<wallet::InventoryServiceController>();
    auto& popups = Services().Resolve<core::PopupManager>();
    const auto coins = [&wallet] {
      return static_cast<int>(wallet.GetCurrency(level::RewardDataEntityTypes::Coin));
    };
    const auto setCoins = [&wallet](int amount) {
      wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                         level::RewardDataEntityTypes::Coin, amount, true);
    };
    const auto stock = [&inventory] {
      const auto* item =
          inventory.GetItemByInternalType(static_cast<level::BoosterType>(kEmptyBooster));
      return item ? item->MetaData.Amount : -1;
    };
    // Through the Arena tab, as a player goes: its main screen's Play opens the selection.
    CloseMapPopups();
    constexpr const char* kTab = "MapHUDPopup/Panel/Tabs/PVPTab";
    constexpr const char* kMainPlay = "PVPMainScreen/Panel/Play";
    RunUntil([this] { return _driver.CanTap(kTab); }, 60, "the Arena tab");
    _driver.Tap(kTab);
    RunUntil([&] { return _driver.CanTap(kMainPlay) || _driver.CanTap(slot + "/Select"); }, 60,
             "the Arena's screen");
    if (_driver.CanTap(kMainPlay)) _driver.Tap(kMainPlay);
    RunUntil([&] { return _driver.CanTap(slot + "/Select"); }, 60, "the selection screen");
    if (stock() != 0) throw StepFailure("the empty booster has " + std::to_string(stock()));
    _driver.Tap(slot + "/Select");
    _driver.WaitFor(slot + "/Play");
    Shoot("pvp_empty_booster.png");
    setCoins(0);
    _driver.Advance(0.5);
    _driver.Tap(slot + "/Play");
    RunUntil([&popups] { return popups.IsPopupShowed(core::PopupType::ShopPopup); }, 30,
             "the shop of a player short of coins");
    Shoot("pvp_short_of_coins.png");
    popups.HidePopupByType(core::PopupType::ShopPopup);
    _driver.Advance(1);
    if (popups.IsPopupShowed(core::PopupType::PVP_MatchMaking)) {
      throw StepFailure("a player short of coins started a search");
    }
    setCoins(1000);
    _driver.Advance(0.5);
    _driver.Tap(slot + "/Play");
    _driver.WaitFor("PVPMatchMakingScreen/Panel/Cancel");
    RunUntil([&] { return stock() >= 1; }, 30, "the bought booster in the server's stock");
    if (coins() >= 1000) throw StepFailure("the booster was not paid for");
    if (wallet::InventoryServiceController::GetEquippedBoosterType() !=
        static_cast<level::BoosterType>(kEmptyBooster)) {
      throw StepFailure("the bought booster is not equipped");
    }
    _driver.Advance(1);
  }

  void Shoot(const std::string& name) {
    if (!_options.ShotsDir.empty() && _side.Name == "a") _driver.Shot(_options.ShotsDir / name);
  }

  /// The second side gives the match up at its first turn, before it moves, as the pause
  /// menu's confirmed Quit does (the bot match's script presses those): both boards stand as
  /// they were.
  void SurrenderWhenDue() {
    if (!_surrenderDue) return;
    _surrenderDue = false;
    if (auto* ui = Services().TryResolve<pvp::GameUIControllerPVP>()) ui->Surrender();
  }

  /// The first side, two wins on: the Arena tab opens the medal track, whose first reward has
  /// unlocked; its claim pays once and offers the way back to battle.
  void ClaimTheTrack();

  /// The countdown that the rival's disconnection shows: its first and its last line.
  void WatchTheCountdown() {
    auto& popups = Services().Resolve<core::PopupManager>();
    auto* hud = popups.GetPopupByType<pvp::GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
    if (!hud || !hud->DisconnectionScreen().IsShown()) return;
    const std::string line = hud->DisconnectionScreen().CounterText().GetText();
    if (_countdownFirst.empty()) _countdownFirst = line;
    // A second on, the screen has faded in: the picture of it.
    if (line != _countdownFirst && _countdownLast == _countdownFirst &&
        !_options.ShotsDir.empty()) {
      _driver.Shot(_options.ShotsDir / "pvp_rival_dropped.png");
    }
    _countdownLast = line;
  }

  /// Runs frames at the side's frame rate, `Speed` times faster than the wall clock, until
  /// `done`; fails after `wallSeconds`.
  void RunUntil(const std::function<bool()>& done, double wallSeconds, const std::string& what) {
    engine::App& app = _driver.GetGame().GetApp();
    engine::Scheduler& scheduler = app.GetScheduler();
    const int stepsPerFrame = std::max(1, 60 / std::max(1, _side.Fps));
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::int64_t firstStep = scheduler.Steps();
    while (!done()) {
      const double wall = std::chrono::duration<double>(Clock::now() - start).count();
      if (wall > wallSeconds) throw StepFailure(_side.Name + ": " + what + " did not happen");
      if (scheduler.IsTimeHeld()) {
        if (!app.RunFrame()) throw StepFailure("the game quit");
        continue;
      }
      const double before = scheduler.Seconds();
      for (int i = 0; i < stepsPerFrame && !scheduler.IsTimeHeld(); ++i) app.Step();
      AddPlayedSeconds(scheduler.Seconds() - before);
      scheduler.EndFrame();
      OnFrame();
      const double game = static_cast<double>(scheduler.Steps() - firstStep) / 60.0;
      const double ahead = game / _options.Speed - wall;
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }
    _driver.CheckHealth();
  }

  /// The messages and offers that the map pops up over everything, closed as a player would.
  void CloseMapPopups() {
    for (int tries = 0; tries < 6; ++tries) {
      bool closed = false;
      // After many wins the game asks once for a rating.
      for (const char* close : {"GenericInAppPopup/Panel/Content/Close", "OfferPopup/Panel/Close",
                                "LoginPopup/Panel/Play", "RateUsPopup/Panel/Close"}) {
        if (_driver.CanTap(close)) {
          _driver.Tap(close);
          _driver.Advance(1);
          closed = true;
        }
      }
      if (!closed) return;
    }
  }

  void PlayMatch(int match) {
    auto& popups = Services().Resolve<core::PopupManager>();
    const int booster = kBoosterSlots[(match + _side.BoosterOffset) % std::size(kBoosterSlots)];
    const std::string slot = "BoosterSlot" + std::to_string(booster);
    // A booster played out is bought again: the side never runs short of coins.
    if (auto* wallet = Services().TryResolve<wallet::CurrenciesController>()) {
      const float coins = wallet->GetCurrency(level::RewardDataEntityTypes::Coin);
      wallet->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                          level::RewardDataEntityTypes::Coin, static_cast<int>(coins) + 1000, true);
    }
    CloseMapPopups();
    popups.ShowPopupByType(core::PopupType::PVP_SelectionScreen);
    _finished = false;
    _gameId.clear();
    // Under load the two sides may reach their searches further apart than a search waits: one
    // that ends without a rival goes back to the selection, whose Play searches again.
    const std::string noRival =
        engine::Localization::Current().Get("pvp_matchmaking_no_rival_found");
    constexpr const char* kStatus = "PVPMatchMakingScreen/Panel/Texts/Status";
    for (int search = 1;; ++search) {
      ChooseAndPlay(slot);
      bool noRivalShown = false;
      RunUntil(
          [&] {
            if (_finished) return true;
            if (!popups.IsPopupShowed(core::PopupType::PVP_MatchMaking)) return noRivalShown;
            if (_driver.ShownText(kStatus).find(noRival) != std::string::npos) {
              noRivalShown = true;
            }
            return false;
          },
          kMatchWallSeconds, "the end of match " + std::to_string(match + 1));
      if (_finished) break;
      if (search == kSearchesPerMatch) {
        throw StepFailure(_side.Name + ": no rival in " + std::to_string(search) + " searches");
      }
      spdlog::warn("Duel side {}: no rival found for match {}; searching again", _side.Name,
                   match + 1);
    }
    // The result is shown; the player goes back to the map.
    constexpr const char* kNext = "WinPopup/Panel/Buttons/Next";
    RunUntil([this] { return _driver.CanTap(kNext); }, 120, "the match's result");
    if (_options.DropRival) {
      // The result says why the match ended early.
      _driver.Expect("WinPopup/Panel/LevelText",
                     engine::Localization::Current().Get("wontechnicalText"));
      if (!_options.ShotsDir.empty() && _side.Name == "a") {
        _driver.Shot(_options.ShotsDir / "pvp_technical_win.png");
      }
    }
    _driver.Tap(kNext);
    RunUntil(
        [&popups] {
          return popups.IsPopupShowed(core::PopupType::MapHUD) &&
                 !popups.IsPopupShowed(core::PopupType::Loading);
        },
        120, "the map after the match");
  }

  Driver& _driver;
  Side _side;
  DuelOptions _options;
  std::string _backendUrl;
  std::filesystem::path _folder;
  std::FILE* _out;
  bool _cutDue = false;
  bool _cutDone = false;
  bool _cut = false;
  bool _sawDisconnection = false;
  bool _reconnected = false;
  bool _illegalSent = false;
  bool _dropDue = false;
  bool _surrenders = false;
  bool _surrenderDue = false;
  std::string _countdownFirst;
  std::string _countdownLast;
  std::optional<engine::SubscriptionId> _screenWatch;
  std::string _gameId;
  int _turn = 0;
  bool _finished = false;
};

void DuelSide::ClaimTheTrack() {
  auto& popups = Services().Resolve<core::PopupManager>();
  constexpr const char* kTab = "MapHUDPopup/Panel/Tabs/PVPTab";
  const auto trackShown = [&popups] {
    return popups.IsPopupShowed(core::PopupType::PVP_Progression);
  };
  // Back from the match, the Arena opens the track, since a reward of it was added.
  CloseMapPopups();
  if (!trackShown()) {
    popups.HidePopupByType(core::PopupType::PVP_SelectionScreen);
    RunUntil([this] { return _driver.CanTap(kTab); }, 60, "the Arena tab");
    _driver.Tap(kTab);
  }
  RunUntil(trackShown, 60, "the medal track after the wins");
  const std::string node = "Node_node-1/Node/";
  const std::string claim = node + "NodeContainer/ClaimContainer/ClaimButton";
  // The gauge fills up to the medals won, and the first reward's lock opens.
  RunUntil([&] { return _driver.CanTap(claim); }, 60, "the first reward's claim");
  _driver.WaitGone(node + "Gauge/Marker/Lock", 10);
  Shoot("pvp_track_unlocked.png");
  auto& wallet = Services().Resolve<wallet::CurrenciesController>();
  const auto coins = [&wallet] {
    return static_cast<int>(wallet.GetCurrency(level::RewardDataEntityTypes::Coin));
  };
  const int before = coins();
  _driver.Tap(claim);
  constexpr const char* kBackToBattle = "PVPBackToBattlePopup/Panel/Play";
  RunUntil([this] { return _driver.CanTap(kBackToBattle); }, 60, "the way back to battle");
  Shoot("pvp_back_to_battle.png");
  if (coins() != before + kFirstTrackCoins) {
    throw StepFailure("the first reward paid " + std::to_string(coins() - before) + " coins");
  }
  if (_driver.CanTap(claim)) throw StepFailure("the claimed reward can be claimed again");
  _driver.Tap(kBackToBattle);
  RunUntil([&popups] { return popups.IsPopupShowed(core::PopupType::PVP_SelectionScreen); }, 60,
           "the selection screen after the claim");
}

int RunSide(const Side& side, const DuelOptions& options, const std::string& backendUrl,
            const std::filesystem::path& folder, int reportFd) {
  std::FILE* out = fdopen(reportFd, "w");
  try {
    Driver::Options game;
    game.BackendUrl = backendUrl;
    game.DataDir = folder / ("side_" + side.Name);
    game.ConsentGiven = true;
    std::filesystem::create_directories(game.DataDir);
    // Every connect first tries the WebSocket, which the node refuses, and says so.
    if (options.RefuseUpgrade) ExpectProcessError("Web socket connection not available");
    Driver driver(game);
    DuelSide duel(driver, side, options, backendUrl, folder, out);
    duel.Play();
    std::fputs(
        (std::string(kReportMarker) + Json{{"side", side.Name}, {"done", true}}.dump() + "\n")
            .c_str(),
        out);
    std::fflush(out);
    return 0;
  } catch (const std::exception& failure) {
    spdlog::error("The duel's side {} failed: {}", side.Name, failure.what());
    std::fputs((std::string(kReportMarker) +
                Json{{"side", side.Name}, {"failed", failure.what()}}.dump() + "\n")
                   .c_str(),
               out);
    std::fflush(out);
    return 1;
  }
}

// --- the parent ---------------------------------------------------------------------------------

/// A process of the duel's own; ended (and waited for) with the duel.
struct Child {
  pid_t Pid = -1;
  ~Child() { app::EndChildProcess(Pid, std::chrono::milliseconds(5000)); }
  /// The exit status once it has ended by itself.
  int Wait() {
    int status = 0;
    waitpid(Pid, &status, 0);
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
};

std::filesystem::path ProgramBeside(const std::string& name) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name;
}

/// Starts `tarnwick-backend` with its test hooks on a free port; its address.
std::string StartBackend(Child& child, const std::filesystem::path& folder) {
  const std::string program = ProgramBeside("tarnwick-backend").string();
  const std::string data = (folder / "backend").string();
  std::filesystem::create_directories(data);
  const std::string log = (folder / "backend.log").string();
  std::vector<std::string> words = {program, "--port", "0", "--test-hooks", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw StepFailure("pipe failed");
  child.Pid = fork();
  if (child.Pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], STDOUT_FILENO);
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (logFd >= 0) dup2(logFd, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const auto at = line.find("http://");
  if (at == std::string::npos) throw StepFailure("the backend did not start: " + line);
  return line.substr(at);
}

/// One side's process; its reports come on the returned descriptor.
int StartSide(Child& child, const Side& side, const DuelOptions& options,
              const std::string& backendUrl, const std::filesystem::path& folder) {
  int reports[2];
  if (pipe(reports) != 0) throw StepFailure("pipe failed");
  std::cout.flush();
  std::cerr.flush();
  child.Pid = fork();
  if (child.Pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(reports[0]);
    // The side's own output and logs go to its file; the parent reads only the reports.
    const std::string log = (folder / ("side_" + side.Name + ".log")).string();
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (logFd >= 0) {
      dup2(logFd, STDOUT_FILENO);
      dup2(logFd, STDERR_FILENO);
    }
    _exit(RunSide(side, options, backendUrl, folder, reports[1]));
  }
  close(reports[1]);
  return reports[0];
}

/// What the two sides said of one turn.
struct Turn {
  std::optional<Json> Of[2];
};

Json WithoutSide(Json report) {
  report.erase("side");
  return report;
}

}  // namespace

Json RunDuel(const DuelOptions& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-duel-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw StepFailure("cannot make a folder for the duel");
  const std::filesystem::path folder(pattern);

  Child backend;
  if (options.Lobby) {
    // The lobby case's players start without one basic booster: its Play has to buy one.
    Json rules = Json::parse(backend::BuiltInRules().at("inventory"));
    for (Json& item : rules["items"]) {
      if (item.value("skuId", "") == std::to_string(4500000 + kEmptyBooster)) item["pvpAmount"] = 0;
    }
    std::filesystem::create_directories(folder / "backend" / "rules");
    std::ofstream(folder / "backend" / "rules" / "inventory.json") << rules.dump(1);
  }
  if (!options.Lone && options.BackendUrl.empty()) {
    // Two players alone: one bracket, or once their medals part they never meet again.
    Json rules = Json::parse(backend::BuiltInRules().at("pvp_matchmaking"));
    rules["brackets"] = Json::array({Json{{"bracket", 0}, {"fromMedals", 0}}});
    std::filesystem::create_directories(folder / "backend" / "rules");
    std::ofstream(folder / "backend" / "rules" / "pvp_matchmaking.json") << rules.dump(1);
  }
  // A lone player embeds the backend, as a player's game does.
  const std::string url = options.Lone                 ? ""
                          : options.BackendUrl.empty() ? StartBackend(backend, folder)
                                                       : options.BackendUrl;
  if (options.RefuseUpgrade) PostHook(url, "messaging/refuse-upgrade?on=1");
  std::mt19937 random(options.Seed);
  const int offset = static_cast<int>(random() % std::size(kBoosterSlots));
  const Side sides[2] = {{"a", 60, 2003, offset}, {"b", 20, 1012, offset + 3}};
  const int sideCount = options.Lone ? 1 : 2;
  Child children[2];
  int fds[2] = {-1, -1};
  bool open[2] = {true, sideCount == 2};
  bool done[2] = {false, sideCount == 1};
  // The windowless rival plays at a player's pace: so must its lone player, or the player's turns
  // would run out while the rival still moves, and the server would switch without its moves.
  DuelOptions sideOptions = options;
  if (options.Lone) sideOptions.Speed = 1;
  // A dropped rival ends the duel's one match.
  if (options.DropRival) sideOptions.Matches = 1;
  for (int i = 0; i < sideCount; ++i) {
    fds[i] = StartSide(children[i], sides[i], sideOptions, url, folder);
  }

  std::map<std::string, std::map<int, Turn>> games;
  std::vector<std::string> gameOrder;
  std::string buffers[2];
  std::string failures;
  int desyncs = 0;
  int compared = 0;
  int matches = 0;
  int cuts = 0;
  int illegal = 0;
  Json outcomes = Json::array();

  auto compare = [&](const std::string& gameId, int turn, Turn& entry) {
    if (options.Lone && entry.Of[0] && entry.Of[0]->value("final", false)) {
      // The rival reports nothing: the lone player's match has to end, with an outcome.
      ++matches;
      outcomes.push_back(Json{{"game", gameId},
                              {"a", entry.Of[0]->value("outcome", "")},
                              {"medals_a", entry.Of[0]->value("medals", 0.0)},
                              {"turns", turn}});
      return;
    }
    if (options.DropRival && entry.Of[0] && entry.Of[0]->value("final", false) && !entry.Of[1]) {
      // The rival has gone: the one left wins, after the countdown of its leaving.
      ++matches;
      const Json& report = *entry.Of[0];
      const std::string outcome = report.value("outcome", "");
      const Json countdown = report.value("countdown", Json::object());
      if (outcome != "Win") failures += "a dropped rival left the outcome " + outcome + "; ";
      if (countdown.value("first", "").empty()) failures += "no countdown of the dropped rival; ";
      outcomes.push_back(Json{{"game", gameId},
                              {"a", outcome},
                              {"medals_a", report.value("medals", 0.0)},
                              {"countdown", countdown},
                              {"turns", turn}});
      return;
    }
    if (!entry.Of[0] || !entry.Of[1]) return;
    ++compared;
    const Json mine = WithoutSide(*entry.Of[0]);
    Json theirs = WithoutSide(*entry.Of[1]);
    Json a = mine;
    Json b = theirs;
    // Outcomes mirror, and what a side did of the network cases is its own; the rest must be
    // equal.
    for (Json* report : {&a, &b}) {
      for (const char* own : {"outcome", "medals", "cut", "illegal_sent"}) report->erase(own);
    }
    if (a != b) {
      ++desyncs;
      std::cerr << "desync in " << gameId << " after turn " << turn << ":\n  a " << mine.dump()
                << "\n  b " << theirs.dump() << "\n";
    }
    if (mine.value("final", false)) {
      ++matches;
      std::cerr << "match " << matches << " (" << gameId << "): " << mine.value("outcome", "")
                << "/" << theirs.value("outcome", "") << " after " << turn << " turns, " << desyncs
                << " desyncs so far\n";
      const std::string outcomeA = mine.value("outcome", "");
      const std::string outcomeB = theirs.value("outcome", "");
      const bool mirrored = (outcomeA == "Win" && outcomeB == "Loss") ||
                            (outcomeA == "Loss" && outcomeB == "Win") ||
                            (outcomeA == "Tie" && outcomeB == "Tie");
      if (!mirrored) failures += "outcomes " + outcomeA + "/" + outcomeB + " in " + gameId + "; ";
      if (mine.contains("cut")) {
        ++cuts;
        if (!mine["cut"].value("screen", false))
          failures += "no disconnection screen after the cut; ";
        if (!mine["cut"].value("reconnected", false)) failures += "no reconnection after the cut; ";
      }
      if (theirs.value("illegal_sent", false)) ++illegal;
      outcomes.push_back(Json{{"game", gameId},
                              {"a", outcomeA},
                              {"b", outcomeB},
                              {"medals_a", mine.value("medals", 0.0)},
                              {"medals_b", theirs.value("medals", 0.0)},
                              {"turns", turn}});
    }
  };

  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(kMatchWallSeconds * (options.Matches + 1));
  while (open[0] || open[1]) {
    if (std::chrono::steady_clock::now() > deadline) {
      failures += "the duel ran out of time; ";
      break;
    }
    pollfd polls[2];
    for (int i = 0; i < 2; ++i) polls[i] = {open[i] ? fds[i] : -1, POLLIN, 0};
    if (poll(polls, 2, 1000) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || !(polls[i].revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i], chunk, sizeof chunk);
      if (got <= 0) {
        open[i] = false;
        close(fds[i]);
        continue;
      }
      buffers[i].append(chunk, static_cast<size_t>(got));
      for (auto end = buffers[i].find('\n'); end != std::string::npos;
           end = buffers[i].find('\n')) {
        std::string line = buffers[i].substr(0, end);
        buffers[i].erase(0, end + 1);
        if (!line.starts_with(kReportMarker)) continue;
        Json report = Json::parse(line.substr(std::string(kReportMarker).size()), nullptr, false);
        if (report.is_discarded()) continue;
        if (report.contains("failed")) {
          failures += "side " + sides[i].Name + ": " + report["failed"].get<std::string>() + "; ";
          continue;
        }
        if (report.value("done", false)) {
          done[i] = true;
          continue;
        }
        const std::string gameId = report.value("game", "");
        const int turn = report.value("turn", -1);
        if (!games.contains(gameId)) gameOrder.push_back(gameId);
        Turn& entry = games[gameId][turn];
        entry.Of[i] = std::move(report);
        compare(gameId, turn, entry);
      }
    }
  }
  for (int i = 0; i < sideCount; ++i) {
    if (children[i].Pid > 0 && children[i].Wait() != 0 && failures.empty()) {
      failures += "side " + sides[i].Name + " failed; ";
    }
    if (!done[i] && failures.empty()) failures += "side " + sides[i].Name + " stopped; ";
  }
  if (options.CutSocket && cuts == 0 && failures.empty()) failures += "no socket was cut; ";
  if (options.IllegalMove && illegal == 0 && failures.empty())
    failures += "no illegal move was sent; ";
  Json result;
  result["matches"] = matches;
  result["desyncs"] = desyncs;
  result["turns"] = compared;
  if (options.CutSocket) result["cuts"] = cuts;
  if (options.IllegalMove) result["illegal_moves"] = illegal;
  if (options.RefuseUpgrade) result["transport"] = "polling";
  result["outcomes"] = std::move(outcomes);
  if (!failures.empty()) result["failed"] = failures;
  if (!failures.empty() || desyncs > 0) {
    result["logs"] = folder.string();
    return result;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

}  // namespace playtest

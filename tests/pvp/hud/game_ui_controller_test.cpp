#include <gtest/gtest.h>

#include <vector>

#include "battle/loop/battle_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/events/pvp_events.h"
#include "core/events/stage_events.h"
#include "core/game_mode_utils.h"
#include "hud_fixture.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/game_ui_controller_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/hud/pvp_gauge_presenter.h"
#include "pvp/hud/pvp_player_ui_presenter.h"
#include "pvp/server/pvp_game_service.h"

namespace pvp {
namespace {

using testing::StandInPopup;

// Members are destroyed in reverse order, so their order matters: app goes first, taking the popup
// nodes down while the popup manager they were built with still exists, and match calls DeInit on
// its level while the bus is still alive.
class GameUIControllerPVPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    combo = &root.AddChild<StandInPopup>(popups, core::PopupType::Combo);
    shuffle = &root.AddChild<StandInPopup>(popups, core::PopupType::Shuffle);
    hud = &root.AddChild<StandInPopup>(popups, core::PopupType::PVP_GameHUD);
    Frames(1);
    bus.Add<core::StartGameMessage>(listener,
                                    [this](core::StartGameMessage& m) { starts.push_back(m); });
  }
  void Frames(int count) { core::testing::Frames(app, count); }

  testing::ScreenEnvironment screen;
  core::PopupManager popups;
  core::EventAggregator bus;
  level_ui::PausePopupController pause{popups, bus, nullptr};
  level_ui::PreLooseController preLoose{popups, bus};
  PVPGaugePresenter gauges{bus, nullptr, nullptr, nullptr};
  GameUIControllerPVP controller{popups, pause, bus, gauges, preLoose};
  testing::Match match{bus};
  engine::Owner listener;
  std::vector<core::StartGameMessage> starts;
  engine::App app{{.Windowless = true}};
  StandInPopup* combo = nullptr;
  StandInPopup* shuffle = nullptr;
  StandInPopup* hud = nullptr;
};

// The count after the second Initialize tells the cases apart: one more start gives 3 messages,
// while doubled handlers would give 4. Unsubscribe is called twice to show that repeating it is
// harmless, and it also clears the current level.
TEST_F(GameUIControllerPVPTest, EveryLevelStartIsAnsweredWhileBoundAndNeverAfter) {
  controller.Initialize(*match.model);
  EXPECT_TRUE(hud->IsShowed());
  match.model->LooseProvider().TurnsCount = 2;
  bus.SendEvent(core::OnStartLevel{});
  bus.SendEvent(core::OnStartLevel{});
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].StartingTurnCount, 2);

  // A second Initialize without Unsubscribe does not double the handlers.
  controller.Initialize(*match.model);
  bus.SendEvent(core::OnStartLevel{});
  EXPECT_EQ(starts.size(), 3u);

  controller.Unsubscribe();
  controller.Unsubscribe();
  bus.SendEvent(core::OnStartLevel{});
  EXPECT_EQ(starts.size(), 3u);
  EXPECT_EQ(controller.CurrentLevel(), nullptr);
}

// At 60 frames a second the third combo comes at frame 30 and the check at frame 50. A third combo
// that restarted the banner's time would have been up for only 20 frames by then, less than the 30
// the second one outlasted, and would still show.
TEST_F(GameUIControllerPVPTest, ABannerWhileOneShowsIsDroppedAndEachHidesOnItsOwn) {
  controller.Initialize(*match.model);
  bus.SendEvent(battle_view::CombosEvent({}, {}));
  EXPECT_TRUE(combo->IsShowed());
  combo->Hide();
  bus.SendEvent(battle_view::CombosEvent({}, {}));
  Frames(30);  // 0.5 s: the second combo is still up, a third is dropped
  bus.SendEvent(battle_view::CombosEvent({}, {}));
  Frames(20);
  EXPECT_FALSE(combo->IsShowed());

  bus.SendEvent(battle::StartShuffleEvent{});
  EXPECT_TRUE(shuffle->IsShowed());
  Frames(70);
  EXPECT_FALSE(shuffle->IsShowed());
}

// The value passed on is false, and the list keeps its single entry when the same click comes
// after Unsubscribe.
TEST_F(GameUIControllerPVPTest, TheForcedExitLeavesForTheMapOnlyWhileBound) {
  std::vector<bool> exits;
  controller.ExitToMap.Add(listener, [&](bool value) { exits.push_back(value); });
  controller.Initialize(*match.model);
  pause.ForceExitGameClicked.Invoke();
  EXPECT_EQ(exits, std::vector<bool>{false});
  controller.Unsubscribe();
  pause.ForceExitGameClicked.Invoke();
  EXPECT_EQ(exits.size(), 1u);
}

/// A back end whose surrender fails a given number of times.
class FailingSurrender : public IPVPGameDataSource, public engine::Owner {
 public:
  void Initialize() override {}
  int failures = 0;
  std::vector<std::string> asked;
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string) override {
    co_return PVPGameReadyResponse{};
  }
  engine::Task<PVPPostActionResponse> PostAction(std::string,
                                                 level::PVPPlayerActionMessagePayload) override {
    co_return PVPPostActionResponse{};
  }
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string, PVPSubmitTurnParameters) override {
    co_return PVPSubmitTurnResponse{};
  }
  // The id is recorded before the failure, so asked counts failed calls too. With failures at 1,
  // the first call throws and the second, finding 0, answers.
  engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) override {
    asked.push_back(gameId);
    if (failures-- > 0) throw std::runtime_error("no answer");
    co_return PVPSurrenderResponse{};
  }
};

// Both rounds ask twice, since a first failure is retried once; only the second result decides
// whether the player leaves.
TEST_F(GameUIControllerPVPTest, ATwiceFailedSurrenderLeavesForTheMap) {
  for (int failures : {2, 1}) {
    // Declared before the controller, so it outlives the controller whose data source refers to
    // it.
    FailingSurrender backend;
    backend.failures = failures;
    GameUIControllerPVP surrendering{
        popups,
        pause,
        bus,
        gauges,
        preLoose,
        PVPMatchSources{.Games = &match.games, .GameDataSource = [&] { return &backend; }}};
    std::vector<bool> exits;
    surrendering.ExitToMap.Add(listener, [&](bool value) { exits.push_back(value); });
    // Starts as true so that the check below can see it cleared when the player leaves and
    // untouched when the match goes on.
    core::GameModeUtils::ShowPVPMainScreen = true;
    surrendering.Initialize(*match.model);
    pause.ExitGameClicked.Invoke();
    Frames(3);
    EXPECT_EQ(backend.asked, (std::vector<std::string>{"game-1", "game-1"}));
    // One failure and one answer: the match goes on until the game-finished message.
    EXPECT_EQ(exits, failures == 2 ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(core::GameModeUtils::ShowPVPMainScreen, failures != 2);
    surrendering.Unsubscribe();
  }
}

TEST_F(GameUIControllerPVPTest, AConnectionChangeShowsWhoIsGoneExceptInBotGames) {
  core::PopupManager hudPopups;
  auto& root = app.Scenes().Find("Popups")->Root();
  PVPPlayerUIPresenter panels{&match.games};
  auto& realHud =
      root.AddChild<GameHUDSlotsPopupPVP>(hudPopups, PVPHudServices{.Bus = bus, .Panels = panels});
  Frames(1);
  // Captured by reference, so changing it later alters the controller's answer at the next event
  // without binding again.
  bool bot = true;
  GameUIControllerPVP connected{
      hudPopups, pause,
      bus,       gauges,
      preLoose,  PVPMatchSources{.Games = &match.games, .IsBotGame = [&] { return bot; }}};
  connected.Initialize(*match.model);
  // This name hides the fixture's own screen member for the rest of the test.
  auto& screen = realHud.DisconnectionScreen();
  match.me->IsDisconnected = true;
  match.rival->IsDisconnected = true;
  bus.SendEvent(core::PlayerConnectionChangedEvent{});
  EXPECT_FALSE(screen.IsShown());  // a bot game
  bot = false;
  bus.SendEvent(core::PlayerConnectionChangedEvent{});
  EXPECT_EQ(screen.DisconnectedPlayer(), match.me);  // the local player first
  match.me->IsDisconnected = false;
  match.rival->IsDisconnected = false;
  bus.SendEvent(core::PlayerConnectionChangedEvent{});
  EXPECT_FALSE(screen.IsShown());
  match.model->LooseProvider().TurnsCount = 1;
  // Shown directly, with neither player marked as disconnected, so only the level start can be
  // what hides it.
  screen.Show(match.rival);
  bus.SendEvent(core::OnStartLevel{});  // every level start hides it at once
  EXPECT_FALSE(screen.IsShown());
  // No frame runs between the event and this check, so a hide that needed time to fade out would
  // fail here.
  EXPECT_FALSE(screen.Panel().IsActiveSelf());
  connected.Unsubscribe();
  realHud.Hide();
  // The HUD goes before the popup registry and the presenter it was built with.
  realHud.Destroy();
  Frames(1);
}

}  // namespace
}  // namespace pvp

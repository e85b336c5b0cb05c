// The match HUD in a running match: notices hold the turn until it has switched, the result
// waits for the notices, only the local player's full gauge can be tapped on the local turn,
// the pips follow the rounds, and a dropped rival shows the countdown.
#include <gtest/gtest.h>

#include <vector>

#include "accounts/social/player_name.h"
#include "battle/boosters/booster_rules.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle/moves/move_events.h"
#include "battle_view/built_content.h"
#include "battle_view/utils/hud_signs.h"
#include "battle_view/utils/viewport_utils.h"
#include "core/events/battle_events.h"
#include "core/events/tutorial_events.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/rig/rig.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "hud_fixture.h"
#include "level/boosters/booster_item.h"
#include "level/elements/element_events.h"
#include "level/file/level_reader.h"
#include "level/missions/mission.h"
#include "level/tiles/tile.h"
#include "level_ui/game_hud_popup.h"
#include "player_data/ntp_client.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/ftue/pvp_tutorial_points.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/hud/pvp_gauge_presenter.h"
#include "pvp/hud/pvp_gauge_view.h"
#include "pvp/hud/pvp_player_portrait.h"
#include "pvp/hud/pvp_player_ui_presenter.h"
#include "rewards/player_avatar_icon.h"

namespace pvp {
namespace {

class MatchHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts.LoadText(R"({"pvp_game_your_turn": "Your turn", "pvp_game_rivals_turn": "Rival's turn",
                       "pvp_technical_win_in": "Win in {0}", "pvp_game_cancelled_in": "Off in {0}",
                       "pvp_technical_loss_in": "Loss in {0}"})");
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    panels.emplace(&match.games);
    gauges.emplace(bus, &match.games, nullptr, nullptr);
    hud = &root.AddChild<GameHUDSlotsPopupPVP>(
        popups, PVPHudServices{.Bus = bus, .Panels = *panels, .Pictures = &pictures});
    Frames(1);
    bus.Add<battle::SelectingTargetEvent>(listener, [this](battle::SelectingTargetEvent& event) {
      ++selections;
      selected = event.BoosterItem;
    });
    bus.Add<battle::InputBlockerEvent>(
        listener, [this](battle::InputBlockerEvent& e) { blocked.push_back(e.IsBlocked); });
  }
  // The presenters' loops end while the main loop is still there.
  void TearDown() override {
    if (hud->IsShowed()) hud->Hide();
    gauges.reset();
    panels.reset();
  }
  void Frames(int count) { core::testing::Frames(app, count); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * engine::kStepsPerSecond)); }
  void ShowHud() {
    hud->Show(match.model.get());
    gauges->Init(hud->ColorBombGaugePlayer(), hud->ColorBombGaugeOpponent(),
                 hud->BoosterGaugePlayer(), hud->BoosterGaugeOpponent());
    Frames(1);
  }
  void Turn(bool local, int round = 1) {
    level::PVPTurnSwitchedEvent turn;
    turn.Player = local ? match.me : match.rival;
    turn.CurrentTurnNumber = round;
    turn.MaxTurnCount = 3;
    turn.CurrentActionInTurn = 1;
    turn.MaxActionInTurn = 2;
    turn.IsInitializingRound = local;
    bus.SendEvent(turn);
  }
  void State(battle::GameState state) {
    battle::GameStateChangedEvent event;
    event.State = state;
    bus.SendEvent(event);
  }
  void Fill(bool local, level::PVPGaugeType target, int points, int max) {
    PVPGaugeChangedEvent event;
    event.Player = local ? match.me : match.rival;
    event.Target = target;
    event.Action = PVPGaugeChangedEvent::ActionType::Filled;
    event.CurrentPts = points;
    event.MaxPts = max;
    bus.SendEvent(event);
  }
  /// The popups' screen camera over a board camera of 7 units a half-height, as in a match.
  std::pair<engine::Camera&, engine::Camera&> Cameras() {
    auto& popupsCamera = app.Scenes().Find("Popups")->Root().AddChild<engine::Camera>("Popups");
    popupsCamera.MakeScreenCamera();
    popupsCamera.SetTag("PopupsCamera");
    auto& board = app.Scenes().AddLoaded("Level").Root().AddChild<engine::Camera>("Main");
    board.SetTag("MainCamera");
    board.SetYUp(true);
    board.SetOrthographicSize(7);
    return {popupsCamera, board};
  }
  void Notice(const char* text) {
    core::PVPTurnNotificationMessageEvent notice;
    notice.Message = text;
    bus.SendEvent(notice);
  }

  testing::ScreenEnvironment screen;
  engine::Localization texts;
  core::PopupManager popups;
  core::EventAggregator bus;
  testing::Match match{bus};
  testing::InstantPictures pictures;
  std::optional<PVPPlayerUIPresenter> panels;
  std::optional<PVPGaugePresenter> gauges;
  engine::Owner listener;
  int selections = 0;
  level::BoosterItemPtr selected;
  std::vector<bool> blocked;
  GameHUDSlotsPopupPVP* hud = nullptr;
  engine::App app{{.Windowless = true}};
};

TEST_F(MatchHudTest, TheFirstMatchsLessonLiftsTheHudsItemsWithThePlayersPanelHighest) {
  ShowHud();
  core::EngineUIUtils ui;
  auto bubble = std::make_shared<tutorial::MentorBubble>();
  bubble->Messages.resize(1);
  auto point = std::make_shared<PVPInGameTutorialPoint>(bus, bubble, popups, &ui, 0);
  point->Enable();
  const std::vector<engine::Node*>& items = hud->FtueItemsToHighlight();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items.back(), &hud->PlayerUIView());
  for (engine::Node* item : items) {
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetSortingOverride().Overrides) << item->Name();
  }
  EXPECT_GT(items.back()->GetSortingOverride().Order, items.front()->GetSortingOverride().Order);
  bus.SendEvent(core::MentorBubbleHide{});
  for (engine::Node* item : items) EXPECT_FALSE(item->GetSortingOverride().Overrides);
}

TEST_F(MatchHudTest, ANoticeHoldsTheTimerUntilTheTurnHasSwitched) {
  ShowHud();
  EXPECT_TRUE(panels->IsTurnNotificationMessageQueueEmpty());
  bus.SendEvent(core::PVPTurnSwitchingEvent{});
  Notice("Rival's turn");
  Notice("Your turn");
  EXPECT_FALSE(panels->IsTurnNotificationMessageQueueEmpty());
  Seconds(2);
  // The first banner waits for the switch; the input stays blocked meanwhile.
  EXPECT_EQ(hud->Notifications().PvpTurnText->GetText(), "Rival's turn");
  EXPECT_TRUE(hud->InputBlocker().IsActiveSelf());
  EXPECT_FALSE(panels->IsTurnNotificationMessageQueueEmpty());
  Turn(false);
  Seconds(0.6);
  EXPECT_EQ(hud->Notifications().PvpTurnText->GetText(), "Your turn");
  Seconds(1.5);
  EXPECT_TRUE(panels->IsTurnNotificationMessageQueueEmpty());
  EXPECT_FALSE(hud->InputBlocker().IsActiveSelf());
  ASSERT_GE(blocked.size(), 2u);
  EXPECT_FALSE(blocked.back());
}

// The last round's notice says so on its banner, not half over the board above it.
TEST_F(MatchHudTest, TheFinalRoundLineStandsOnTheTurnBanner) {
  ShowHud();
  const auto onScreen = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Rect banner = onScreen(*hud->Notifications().Banner);
  const engine::Rect line = onScreen(*hud->Notifications().FinalRoundText);
  EXPECT_GE(line.Min.y, banner.Min.y);
  EXPECT_LE(line.Max().y, banner.Max().y);
}

TEST_F(MatchHudTest, ANoticeOfALeftMatchNeverReachesTheNextMatch) {
  ShowHud();
  bus.SendEvent(core::PVPTurnSwitchingEvent{});
  Notice("Rival's turn");
  Seconds(1);  // held: the turn never switches before the match is left
  hud->Hide();
  ShowHud();
  Notice("Your turn");
  Seconds(0.5);
  // The new match's notice is up for its whole slide and hold, with the input blocked.
  EXPECT_EQ(hud->Notifications().PvpTurnText->GetText(), "Your turn");
  EXPECT_FALSE(panels->IsTurnNotificationMessageQueueEmpty());
  ASSERT_FALSE(blocked.empty());
  EXPECT_TRUE(blocked.back());
  Seconds(1);
  EXPECT_TRUE(panels->IsTurnNotificationMessageQueueEmpty());
  EXPECT_FALSE(blocked.back());
}

TEST_F(MatchHudTest, ATurnChangeFlashesTheTimersGlowAndTheBarStaysWhole) {
  ShowHud();
  engine::Image* glow = hud->PlayerUIView().Shared().TimerGlow;
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->Alpha(), 0);
  Turn(true);
  Seconds(0.5);
  EXPECT_GT(glow->Alpha(), 0.9f);
  Seconds(0.6);
  EXPECT_LT(glow->Alpha(), 0.05f);
  EXPECT_EQ(hud->PlayerUIView().Shared().TimerGauge->Alpha(), 1);
}

// A player's name over their panel reads whole, on one line, for every name that the name
// generator can make (the longest names a player can keep are as long).
TEST_F(MatchHudTest, EveryGeneratedNameReadsWholeOverThePlayersPanel) {
  engine::FontLibrary* const previous = engine::FontLibrary::Current();
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::FontLibrary::SetCurrent(&fonts);
  ShowHud();
  PVPPlayerUIView& view = hud->PlayerUIView();
  auto* label = dynamic_cast<engine::Text*>(view.Find("PlayerName"));
  ASSERT_NE(label, nullptr);
  for (const std::string& first : accounts::NameUtil::FirstName()) {
    for (const std::string& last : accounts::NameUtil::LastName()) {
      const std::string name = first + " " + last;
      view.UpdatePlayerName(name);
      ASSERT_LE(label->Layout().Size.x, label->Size().x)
          << name << " at " << label->DrawnFontSize();
      ASSERT_EQ(label->Layout().LineCount, 1) << name;
    }
  }
  engine::FontLibrary::SetCurrent(previous);
}

TEST_F(MatchHudTest, ALaterScoreWriteEndsARunningCountUp) {
  ShowHud();
  PVPScoreCountChanged score;
  score.Player = match.me;
  score.ScoreCount = 40;
  bus.SendEvent(score);
  Seconds(0.3);  // the added points count up, a step every 0.05 s
  auto& view = hud->PlayerUIView();
  EXPECT_NE(view.ScoreAddedText().GetText(), "0");
  // The turn's points are committed: the total counts up and the added points read 0 at once.
  State(battle::GameState::PlayerAction);
  Seconds(3);
  EXPECT_EQ(view.ScoreText().GetText(), "40");
  EXPECT_EQ(view.ScoreAddedText().GetText(), "0");
}

TEST_F(MatchHudTest, OnlyABoosterWithLevelsTellsItsLevel) {
  texts.LoadText(R"({"pvp_game_tooltip_captain_lvl": "Captain level",
                     "pvp_game_tooltip_booster_lvl": "Booster level"})");
  auto& mine = match.me->Inventory->Slots;
  mine[level::PVPSlots::Captain].RawItem.SkuData.Level = 4;
  mine[level::PVPSlots::Booster].RawItem.SkuId = "4500112";  // the skirmish has no levels
  mine[level::PVPSlots::Booster].RawItem.SkuData.Level = 3;
  auto& rivals = match.rival->Inventory->Slots;
  rivals[level::PVPSlots::Booster].RawItem.SkuId = "4500102";  // the arrows have
  rivals[level::PVPSlots::Booster].RawItem.SkuData.Level = 2;
  ShowHud();
  EXPECT_EQ(hud->TooltipLevels(true).first->GetText(), "Captain level 4");
  EXPECT_EQ(hud->TooltipLevels(true).second->GetText(), "");
  EXPECT_EQ(hud->TooltipLevels(false).second->GetText(), "Booster level 2");
}

TEST_F(MatchHudTest, TheResultWaitsForTheNoticesAndACancelledGameShowsNone) {
  ShowHud();
  Notice("Your turn");
  Seconds(0.2);  // the notice is on screen
  panels->OnGameOver(PVPMatchOutcome::Win);
  EXPECT_TRUE(hud->WinnerTriggers().empty());
  Seconds(1.5);
  EXPECT_EQ(hud->WinnerTriggers(), std::vector<std::string>{"player"});
  EXPECT_TRUE(hud->DarkOverlay().IsActiveSelf());

  hud->Hide();
  ShowHud();
  panels->OnGameOver(PVPMatchOutcome::Cancel);
  Seconds(3);
  EXPECT_TRUE(hud->WinnerTriggers().empty());
  hud->PlayAvatarEndResultAnimation(PVPMatchOutcome::Tie);
  EXPECT_EQ(hud->WinnerTriggers(), (std::vector<std::string>{"player", "opponent"}));
}

TEST_F(MatchHudTest, TheTimerTextsShowFromFiveSecondsOncePerSecond) {
  ShowHud();
  Turn(true);
  auto* seconds = hud->PlayerUIView().Shared().TimerTurnMessageSecs;
  const auto tick = [&](int ms) {
    core::PVPTimerUpdated timer;
    timer.TimerRatio = 0.5f;
    timer.TimeLeft = std::chrono::milliseconds(ms);
    bus.SendEvent(timer);
  };
  tick(9000);
  EXPECT_FALSE(seconds->IsActiveSelf());
  tick(4400);
  EXPECT_TRUE(seconds->IsActiveSelf());
  EXPECT_EQ(seconds->GetText(), "4");
  tick(400);
  EXPECT_EQ(seconds->GetText(), "0");
  // Whose turn it is: the shared texts read right because the rival's panel writes last.
  Turn(false);
  EXPECT_EQ(hud->PlayerUIView().Shared().TimerTurnMessage->GetText(), "Rival's turn");
  EXPECT_TRUE(hud->PlayerUIView().Shared().PlayerDarkenBoosterHolder->IsActiveSelf());
  EXPECT_FALSE(hud->PlayerUIView().Shared().OpponentDarkenBoosterHolder->IsActiveSelf());
  Turn(true);
  EXPECT_EQ(hud->PlayerUIView().Shared().TimerTurnMessage->GetText(), "Your turn");
  EXPECT_FALSE(hud->PlayerUIView().Shared().PlayerDarkenBoosterHolder->IsActiveSelf());
}

// The turn-and-round logic runs for one pass between any two actions; the dim over the board
// follows the resolutions, not those passes, so the player's own board stays clear in its turn.
TEST_F(MatchHudTest, TheBoardStaysClearAllThroughTheOwnTurn) {
  using battle::GameState;
  ShowHud();
  const auto* dim = dynamic_cast<const engine::Visual*>(hud->Find("Panel/EnemyStateBlur"));
  ASSERT_NE(dim, nullptr);
  Turn(true);
  State(GameState::PlayerAction);
  Seconds(1.5);
  for (int pass = 0; pass < 6; ++pass) {
    State(GameState::PVPGameLogic);
    Frames(10);
    State(GameState::PlayerAction);
    Frames(10);
    EXPECT_LT(dim->GetColor().A, 0.05f) << "pass " << pass;
  }
  // A move's resolution dims it, and the logic's pass after it keeps it dimmed.
  State(GameState::Match);
  State(GameState::PVPGameLogic);
  Seconds(1.5);
  EXPECT_GT(dim->GetColor().A, 0.5f);
}

TEST_F(MatchHudTest, PipsFollowTheRounds) {
  ShowHud();
  const auto& pips = hud->RoundCounterItems();
  // Before the first round every pip is small, unlit, and none is marked as played.
  for (const auto* pip : pips) {
    if (!pip->IsActiveSelf()) continue;
    EXPECT_EQ(pip->Size().x, 56);
    EXPECT_FALSE(pip->Overlay()->IsActiveSelf());
    EXPECT_FALSE(pip->IsLit());
  }
  // Round 1: only its own pip shines; the round to come stays unlit.
  Turn(true, 1);
  EXPECT_EQ(pips[0]->Size().x, 75);
  EXPECT_TRUE(pips[0]->IsLit());
  EXPECT_FALSE(pips[1]->IsLit());
  EXPECT_FALSE(pips[1]->Overlay()->IsActiveSelf());
  // Round 3: the rounds played are lit and ticked, the current one large, the rest unlit.
  Turn(true, 3);
  EXPECT_EQ(pips[0]->Size().x, 56);
  EXPECT_TRUE(pips[0]->Overlay()->IsActiveSelf());
  EXPECT_TRUE(pips[1]->IsLit());
  EXPECT_EQ(pips[2]->Size().x, 75);
  EXPECT_TRUE(pips[2]->IsLit());
  EXPECT_FALSE(pips[2]->Overlay()->IsActiveSelf());
  EXPECT_FALSE(pips[3]->Overlay()->IsActiveSelf());
  EXPECT_FALSE(pips[3]->IsLit());
}

TEST_F(MatchHudTest, OnlyTheLocalFullGaugeCanBeTappedOnTheLocalTurn) {
  ShowHud();
  Turn(false);
  Fill(true, level::PVPGaugeType::ColorBomb, 30, 30);
  Fill(false, level::PVPGaugeType::Booster, 12, 12);
  Seconds(1.4);
  auto& mine = hud->ColorBombGaugePlayer();
  auto& theirs = hud->BoosterGaugeOpponent();
  EXPECT_TRUE(mine.IsConsumable());
  EXPECT_FALSE(mine.UseButton().IsInteractable());  // the rival's turn
  EXPECT_TRUE(theirs.IsAvailable());
  EXPECT_TRUE(theirs.Glow().IsActiveSelf());
  EXPECT_FALSE(theirs.UseButton().IsInteractable());  // never tappable

  Turn(true);
  State(battle::GameState::PlayerAction);
  EXPECT_TRUE(mine.UseButton().IsInteractable());
  State(battle::GameState::Match);
  EXPECT_FALSE(mine.UseButton().IsInteractable());
  State(battle::GameState::PlayerAction);
  gauges->SetupGauges();  // a level start within the match
  Fill(true, level::PVPGaugeType::ColorBomb, 30, 30);
  Seconds(1.4);
  State(battle::GameState::PlayerAction);
  mine.UseButton().OnClick.Invoke();
  EXPECT_EQ(selections, 1);
  // The gauge pays for it: confirming takes nothing from the boosters kept for the levels.
  ASSERT_TRUE(selected);
  EXPECT_TRUE(selected->IsFreeBooster);
  EXPECT_FALSE(mine.UseButton().IsInteractable());
  bus.SendEvent(core::BoosterActionChanged{});
  EXPECT_TRUE(mine.UseButton().IsInteractable());
  // A target that is neither gauge changes nothing.
  Fill(true, static_cast<level::PVPGaugeType>(7), 1, 1);
  EXPECT_TRUE(mine.IsConsumable());
}

TEST_F(MatchHudTest, ScoreTrailsEndAtEachPlayersPanelAndTheBoardDarkensInTheRivalsTurn) {
  auto [popupsCamera, board] = Cameras();
  board.SetPosition(glm::vec2(3, -2));
  Frames(1);
  EXPECT_FALSE(hud->ScoreTrailTarget(true));  // no HUD on screen
  ShowHud();
  const auto mine = hud->ScoreTrailTarget(true);
  const auto theirs = hud->ScoreTrailTarget(false);
  ASSERT_TRUE(mine && theirs);
  // Seen through the board camera, each ends on its own panel's added score at the top.
  const glm::vec2 myField = board.WorldToScreen(glm::vec2(*mine));
  const glm::vec2 theirField = board.WorldToScreen(glm::vec2(*theirs));
  const glm::vec2 myPanel =
      popupsCamera.WorldToScreen(glm::vec2(hud->ScoreToAddPlayer().WorldPosition()));
  EXPECT_NEAR(myField.x, myPanel.x, 1);
  EXPECT_NEAR(myField.y, myPanel.y, 1);
  // Left and right of the HUD's middle, near its top edge.
  const glm::vec2 middle = popupsCamera.WorldToScreen(glm::vec2(hud->WorldPosition()));
  EXPECT_LT(myField.x, middle.x - 50);
  EXPECT_GT(theirField.x, middle.x + 50);
  EXPECT_LT(myField.y, middle.y - 700);
  EXPECT_NEAR(theirField.y, myField.y, 1);

  auto& overlay = static_cast<engine::Image&>(hud->DarkOverlay());
  hud->SetDarkOverlayVisible(true);
  EXPECT_TRUE(overlay.IsActiveSelf());
  Seconds(0.5);
  const float darkness = overlay.GetColor().A;
  EXPECT_GT(darkness, 0.2f);
  hud->SetDarkOverlayVisible(true);  // already dark: stays as it is
  EXPECT_EQ(overlay.GetColor().A, darkness);
  hud->SetDarkOverlayVisible(false);
  EXPECT_FALSE(overlay.IsActiveSelf());
  hud->Hide();
  EXPECT_FALSE(hud->ScoreTrailTarget(false));
}

// A captain-colour figure's trail flies to the booster gauge of the player who made it.
TEST_F(MatchHudTest, CaptainTrailsEndOnEachPlayersBoosterGauge) {
  auto& board = Cameras().second;
  board.SetPosition(glm::vec2(3, -2));
  Frames(1);
  ShowHud();
  for (const auto& [local, target] :
       {std::pair{true, battle_view::ViewportUtils::GetPlayerBoosterGaugeWorldPosition()},
        std::pair{false, battle_view::ViewportUtils::GetOpponentBoosterGaugeWorldPosition()}}) {
    const glm::vec2 lands = board.WorldToScreen(glm::vec2(target));
    const PVPGaugeView& gauge = local ? hud->BoosterGaugePlayer() : hud->BoosterGaugeOpponent();
    // Popups are laid out about the reference screen's middle.
    const glm::vec2 drawn =
        glm::vec2(gauge.WorldPosition() - hud->WorldPosition()) + engine::kReferenceSize * 0.5f;
    // Within half a gauge's width of its middle.
    EXPECT_LT(glm::distance(lands, drawn), 50)
        << (local ? "the player's" : "the rival's") << " gauge stands at (" << drawn.x << ", "
        << drawn.y << "); the trail ends at (" << lands.x << ", " << lands.y << ")";
  }
}

TEST_F(MatchHudTest, EachPanelShowsItsPlayersPictureOrTheDefaultOne) {
  const auto showsPicture = [](PVPPlayerUIView& panel) {
    rewards::PlayerAvatarIcon* icon = panel.Portrait().Icon();
    return icon && icon->SocialFrame().IsActiveSelf() && icon->Alpha() == 1;
  };
  match.rival->Profile.AvatarUrl = "https://pictures.example/rival.png";
  // The server's placeholder is a path of its own, never asked for.
  match.me->Profile.AvatarUrl = "/Static/PvP/Avatar_placeholder.png";
  ShowHud();
  Frames(2);
  EXPECT_EQ(pictures.asked, std::vector<std::string>{"https://pictures.example/rival.png"});
  EXPECT_TRUE(showsPicture(hud->OpponentUIView()));
  EXPECT_FALSE(showsPicture(hud->PlayerUIView()));
  EXPECT_TRUE(hud->PlayerUIView().Portrait().DefaultImage().IsActiveInHierarchy());

  // The next rival has no picture: the last one's does not stay.
  hud->Hide();
  match.rival->Profile.AvatarUrl.clear();
  ShowHud();
  Frames(2);
  EXPECT_EQ(pictures.asked.size(), 1u);
  EXPECT_FALSE(showsPicture(hud->OpponentUIView()));
}

TEST_F(MatchHudTest, TheBottomRowShowsTheGoalsTheThiefsGoldAndTheRowsToCome) {
  level::PVPLevelModel withGoal;
  level::LevelFileReader::Populate(withGoal, R"({"turns": {"count": 2}, "map": [[{"id": 1}]],
      "missions": [{"id": 1, "target_id": 2, "count": 3, "global": true}]})");
  withGoal.Init(bus, match.games);
  withGoal.InitializeMissions();
  ASSERT_EQ(withGoal.GetMissionsForView().size(), 1u);
  const level::MissionPtr goal = withGoal.GetMissionsForView().front();
  hud->Show(&withGoal);
  Frames(1);
  ASSERT_EQ(hud->MissionsHolder().Children().size(), 1u);
  auto* item = dynamic_cast<level_ui::MissionHudItem*>(hud->MissionsHolder().Children().front());
  ASSERT_TRUE(item);
  goal->OnCollectedChanged("1");
  EXPECT_EQ(item->Counter().GetText(), "1");

  // The thief's phase: its gold counts up and the skip ends it.
  int skips = 0;
  bus.Add<core::SkipThiefEvent>(listener, [&skips](core::SkipThiefEvent&) { ++skips; });
  EXPECT_FALSE(hud->ThiefGoldContainer().IsActiveSelf());
  battle::StartThiefEvent thief;
  thief.Gold = 40;
  bus.SendEvent(thief);
  EXPECT_TRUE(hud->ThiefGoldContainer().IsActiveSelf());
  EXPECT_EQ(hud->ThiefGoldText().GetText(), "40");
  level::ThiefGoldUpdated more;
  more.Gold = 100;
  bus.SendEvent(more);
  Seconds(0.7);
  EXPECT_EQ(hud->ThiefGoldText().GetText(), "100");
  ASSERT_TRUE(hud->SkipThiefButton().IsActiveSelf());
  hud->SkipThiefButton().OnClick.Invoke();
  EXPECT_EQ(skips, 1);
  EXPECT_FALSE(hud->SkipThiefButton().IsActiveSelf());

  // As the show sets it for a board with nine rows beyond its first screen.
  hud->LineCountView().Init(9);
  battle::ChangedCountOfLineEvent lines;
  lines.Lines = 3;
  bus.SendEvent(lines);
  EXPECT_TRUE(hud->LineCountView().IsActiveSelf());
  EXPECT_EQ(hud->LineCountView().Counter()->GetText(), "3");
  // Both show in the thief's phase of a board with rows left: they stand apart.
  const auto onScreen = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Rect skip = onScreen(hud->SkipThiefButton());
  for (const engine::Node* part : hud->LineCountView().Children()) {
    const engine::Rect sign = onScreen(*part);
    EXPECT_FALSE(skip.Min.x < sign.Max().x && sign.Min.x < skip.Max().x &&
                 skip.Min.y < sign.Max().y && sign.Min.y < skip.Max().y)
        << part->Name();
  }
  // The last screen: no rows to come, no "0 lines to go".
  lines.Lines = 0;
  bus.SendEvent(lines);
  EXPECT_FALSE(hud->LineCountView().IsActiveSelf());

  // Hidden, the HUD lets go of the goal, which lives on with the level.
  hud->Hide();
  EXPECT_FALSE(goal->OnCollectedChanged);
  withGoal.DeInit();
}

// A chosen booster's confirmation covers none of what stays in use while the player aims: the
// energy, the rows to come, the settings and the hint. The energy once stood over its label.
TEST_F(MatchHudTest, TheBoosterConfirmationStandsClearOfTheEnergyTheRowsToComeAndTheButtons) {
  ShowHud();
  hud->LineCountView().Init(9);
  battle::SelectingTargetEvent select;
  select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  bus.SendEvent(select);
  const engine::Node* bar = hud->Find("Panel/Bottom/SubmitBar");
  ASSERT_TRUE(bar && bar->IsActiveSelf());
  const auto onScreen = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Rect back = onScreen(*bar->FindChild("Back"));
  std::vector<const engine::Node*> kept = {&hud->EnergyItem(),
                                           hud->Find("Panel/Bottom/SettingsButton"),
                                           hud->Find("Panel/Bottom/HintButton")};
  for (const engine::Node* part : hud->LineCountView().Children()) kept.push_back(part);
  for (const engine::Node* part : kept) {
    ASSERT_NE(part, nullptr);
    const engine::Rect other = onScreen(*part);
    EXPECT_FALSE(back.Min.x < other.Max().x && other.Min.x < back.Max().x &&
                 back.Min.y < other.Max().y && other.Min.y < back.Max().y)
        << part->Name();
  }
  // Its buttons stand inside it.
  for (const char* name : {"SubmitButton", "SubmitCancelButton"}) {
    const engine::Rect button = onScreen(*bar->FindChild(name));
    EXPECT_TRUE(back.Contains(button.Min) && back.Contains(button.Max())) << name;
  }
}

TEST_F(MatchHudTest, TheExtraMoveRisesFromItsFigureAndTheMoveCountWaitsForIt) {
  auto [popupsCamera, board] = Cameras();
  Frames(1);
  ShowHud();
  Turn(true);
  const glm::vec3 figure = battle::BoosterRules::ViewPosition(*match.model->GetGeneralTile(0, 0));
  PVPExtraMoveMessageEvent extra;
  extra.Message = "Extra move";
  extra.CenterMatchTile = match.model->GetGeneralTile(0, 0);
  extra.MovesLeftAfterExtraMove = 2;
  bus.SendEvent(extra);
  Frames(1);
  engine::Node& overlay = hud->ExtraMoveOverlay();
  ASSERT_TRUE(overlay.IsActiveSelf());
  // The text stands where the figure shows on screen, in capitals.
  const glm::vec2 onScreen = board.WorldToScreen(glm::vec2(figure));
  const glm::vec2 shown = popupsCamera.WorldToScreen(glm::vec2(overlay.WorldPosition()));
  EXPECT_NEAR(shown.x, onScreen.x, 1);
  EXPECT_NEAR(shown.y, onScreen.y, 1);
  EXPECT_EQ(dynamic_cast<engine::Text*>(overlay.FindChild("Text"))->GetText(), "EXTRA MOVE");

  // A move spent meanwhile shows once the effect has ended.
  PVPActionCountChanged spent;
  spent.Player = match.me;
  spent.CurrentActionInTurn = 2;
  spent.MaxActionInTurn = 2;
  bus.SendEvent(spent);
  Seconds(0.5);
  EXPECT_FALSE(hud->PlayerUIView().Move2Empty().IsActiveSelf());
  Seconds(0.45);  // it has risen and fades
  EXPECT_LT(popupsCamera.WorldToScreen(glm::vec2(overlay.WorldPosition())).y, shown.y - 20);
  Seconds(0.55);
  EXPECT_FALSE(overlay.IsActiveSelf());
  Seconds(1.6);
  EXPECT_TRUE(hud->PlayerUIView().Move2Glow().IsActiveSelf());
  EXPECT_TRUE(hud->PlayerUIView().Move2Empty().IsActiveSelf());
  Seconds(1.1);
  EXPECT_FALSE(hud->PlayerUIView().Move2Glow().IsActiveSelf());

  // A figure at the screen's edge: the text stands at its height, pulled in far enough to stay
  // on the screen.
  board.SetPosition(glm::vec2(6, 0));
  Frames(1);
  bus.SendEvent(extra);
  Frames(1);
  ASSERT_TRUE(overlay.IsActiveSelf());
  const glm::vec2 atEdge = popupsCamera.WorldToScreen(glm::vec2(overlay.WorldPosition()));
  EXPECT_NEAR(atEdge.x, onScreen.x - 90, 1);
  EXPECT_NEAR(atEdge.y, board.WorldToScreen(glm::vec2(figure)).y, 1);
  Seconds(4);
}

/// The HUD with the player's record, on the built content: the avatar's rig and its reactions.
TEST(MatchHudAvatarTest, TheAvatarIsTheChosenKnightAndPlaysEachReaction) {
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  testing::ScreenEnvironment screen;
  player_data::testing::SaveFolder folder;
  player_data::UserModel user;
  user.SetSelectedAvatar(2);
  core::PopupManager popups;
  core::EventAggregator bus;
  testing::Match match{bus};
  std::optional<PVPPlayerUIPresenter> panels(&match.games);
  engine::App app{{.Windowless = true}};
  auto& hud = app.Scenes().AddLoaded("Popups").Root().AddChild<GameHUDSlotsPopupPVP>(
      popups, PVPHudServices{.Bus = bus, .Panels = *panels, .User = &user});
  core::testing::Frames(app, 1);
  hud.Show(match.model.get());
  core::testing::Frames(app, 1);
  engine::Rig* avatar = hud.Avatar();
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->Skin(), "Color3");
  ASSERT_TRUE(avatar->Current());
  EXPECT_EQ(avatar->Current()->Clip, "Idle");
  EXPECT_TRUE(avatar->Current()->Loop);
  using level_ui::AvatarAnimType;
  const std::pair<AvatarAnimType, const char*> kReactions[] = {
      {AvatarAnimType::Excited, "Excited"},     {AvatarAnimType::Happy, "Happy"},
      {AvatarAnimType::Neutral, "Neutral"},     {AvatarAnimType::Disappointed, "Disappointed"},
      {AvatarAnimType::Scared, "Scared"},       {AvatarAnimType::Angry, "Angry"},
      {AvatarAnimType::Surprised, "Surprised"}, {AvatarAnimType::Response, "Response"},
  };
  for (const auto& [type, clip] : kReactions) {
    int ended = 0;
    hud.SetAnimation(type, [&ended] { ++ended; });
    ASSERT_TRUE(avatar->Current()) << clip;
    EXPECT_EQ(avatar->Current()->Clip, clip);
    EXPECT_FALSE(avatar->Current()->Loop) << clip;
    core::testing::Frames(app, 2 * engine::kStepsPerSecond);
    EXPECT_EQ(ended, 1) << clip;
    // Between reactions the avatar breathes.
    EXPECT_EQ(avatar->Current()->Clip, "Idle") << clip;
  }
  // The result cheers the winners' own marks and a tap on the avatar is told to its listeners;
  // the avatar keeps breathing, as nothing of a match asks it to react.
  int tapped = 0;
  hud.OnAvatarClicked.Add(hud, [&tapped] { ++tapped; });
  hud.PlayAvatarEndResultAnimation(PVPMatchOutcome::Win);
  auto* button = dynamic_cast<engine::Button*>(hud.Find("Panel/Bottom/AvatarButton"));
  ASSERT_TRUE(button);
  button->Click();
  EXPECT_EQ(tapped, 1);
  core::testing::Frames(app, 1);
  EXPECT_EQ(hud.WinnerTriggers(), std::vector<std::string>{"player"});
  EXPECT_EQ(avatar->Current()->Clip, "Idle");
  hud.Hide();
  core::testing::Frames(app, 1);
  EXPECT_FALSE(hud.Avatar());
  int ended = 0;
  hud.SetAnimation(AvatarAnimType::Happy, [&ended] { ++ended; });
  EXPECT_EQ(ended, 1) << "without an avatar the reaction ends at once";
  // The panels' loop ends while the main loop is still there.
  panels.reset();
}

class FixedClock : public IPVPMatchClock {
 public:
  bool HasGame() const override { return true; }
  bool IsStarted() const override { return started; }
  std::optional<double> TurnSecondsLeft() const override { return turnLeft; }
  double DisconnectionGracePeriodMs() const override { return 12000; }
  double SecondsLeftWhenSubmittingTurn() const override { return submitted; }
  double OpponentReadyTimeoutMs() const override { return 10000; }
  engine::DateTime ServerTime() const override { return now; }
  bool started = false;
  double turnLeft = 0;
  double submitted = 0;
  engine::DateTime now = engine::DateTime::FromParts(2026, 1, 1);
};

TEST_F(MatchHudTest, ADroppedRivalShowsTheCountdownAndTheFirstShownStays) {
  ShowHud();
  FixedClock clock;
  // The device's clock runs its own way: the count follows the server's time of the match.
  engine::DateTime device = engine::DateTime::FromParts(2026, 6, 1);
  player_data::NtpClient::SetDeviceClock([&device] { return device; });
  PVPDisconnectionScreen& screen = hud->DisconnectionScreen();
  screen.SetClock(&clock);
  screen.Show(match.rival);
  EXPECT_EQ(screen.CounterText().GetText(), "Off in 7s");
  clock.now = clock.now + engine::TimeSpan::FromSeconds(3.1);
  device = device + engine::TimeSpan::FromSeconds(6);
  Frames(1);
  EXPECT_EQ(screen.CounterText().GetText(), "Off in 3s");
  device = device - engine::TimeSpan::FromHours(1);
  Frames(1);
  EXPECT_EQ(screen.CounterText().GetText(), "Off in 3s");
  clock.now = clock.now + engine::TimeSpan::FromSeconds(30);
  Frames(1);
  EXPECT_EQ(screen.CounterText().GetText(), "Off in 0s");

  screen.Show(match.me);  // ignored while shown
  EXPECT_EQ(screen.DisconnectedPlayer(), match.rival);
  screen.Hide();
  Seconds(0.5);
  EXPECT_FALSE(screen.Panel().IsActiveSelf());
  clock.started = true;
  clock.turnLeft = 4.5;
  clock.submitted = 2.6;
  screen.Show(match.rival);
  EXPECT_EQ(screen.CounterText().GetText(), "Win in 13s");  // 4.5 + 12 - 2.6 = 13.9
  EXPECT_FALSE(screen.Spinner().IsActiveSelf());
  screen.Initialize();
  screen.Show(match.me);
  EXPECT_TRUE(screen.Spinner().IsActiveSelf());
  screen.SetClock(nullptr);
  player_data::NtpClient::SetDeviceClock({});
}

}  // namespace
}  // namespace pvp

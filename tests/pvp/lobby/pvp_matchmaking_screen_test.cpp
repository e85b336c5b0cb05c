// The match-making screen over a scripted search: cancel, no rival, a lasting client error, an
// old match the server still holds, and a found game that hands over to the PVP stage.

#include <cmath>
#include <deque>

#include <gtest/gtest.h>

#include "../hud/hud_fixture.h"
#include "accounts/social/player_name.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/pvp/pvp_game_data.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "pvp/hud/pvp_player_portrait.h"
#include "pvp/matchmaking_screen/pvp_matchmaking_animations.h"
#include "pvp/matchmaking_screen/pvp_matchmaking_screen.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "rewards/player_avatar_icon.h"

namespace pvp {
namespace {

/// Answers the enter and every check from a script; the last answer repeats.
class ScriptedSearch : public IPVPMatchMakingDataSource {
 public:
  // Start and check draw from the same queue, so the first scripted answer goes to the start and
  // the next to the first check. The task is already complete when it is returned.
  engine::Task<PVPMatchingState> StartMatchMaking(std::string, bool) override {
    return engine::FromResult(Next());
  }
  engine::Task<PVPMatchingState> CheckMatchMaking(std::string id) override {
    ++checks;
    // Keeps the id the screen polled with, so a test can compare it with the one given in
    // Answer().
    sessions.push_back(id);
    return engine::FromResult(Next());
  }
  void CancelMatchMaking() override { ++cancels; }

  // Hands out a copy of the front answer and drops it only while another is left. With PENDING
  // then ALREADY_MATCHED, the start gets PENDING and every check after it gets ALREADY_MATCHED.
  // The queue must never be empty, since front() has nothing to return then.
  PVPMatchingState Next() {
    PVPMatchingState state = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return state;
  }
  // Every answer asks for a 500 ms wait before the next check, and the step lengths in the tests
  // are built on that: 0.6 s covers one check, 1.2 s covers two.
  static PVPMatchingState Answer(MatchingStatus status, int statusCode = 200) {
    return {.MatchingStatus = status,
            .NextMatchCallDelayMs = 500,
            .MatchmakingSessionId = "session-1",
            .StatusCode = statusCode};
  }

  std::deque<PVPMatchingState> answers{Answer(MatchingStatus::PENDING)};
  std::vector<std::string> sessions;
  int checks = 0;
  int cancels = 0;
};

// Delivers nothing, so a found game reaches the screen only when a test sends it on the bus.
class NoMessaging : public net::messaging::IMessagingController {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription>) override {}
  void Unsubscribe(const std::string&) override {}
};

/// A popup that records how it was shown.
class Recorder : public core::AbstractPopupBase {
 public:
  // The type's number goes into the popup's name, which gives the two recorders of the fixture
  // different names.
  Recorder(core::PopupManager& popups, core::PopupType type)
      : AbstractPopupBase("Recorder" + std::to_string(static_cast<int>(type)), popups),
        _type(type) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return _type; }
  // Arguments of the latest show, empty until then. Reading them with any_cast throws if they hold
  // another type, so the cast also checks what kind of state was passed.
  std::any last;

 protected:
  void OnShow(const std::any& args) override { last = args; }

 private:
  core::PopupType _type;
};

// Wires the real screen, controller and observer to scripted ends. Members are built from top to
// bottom and destroyed in reverse, so whatever the callbacks and the screen refer to has to be
// declared above the app.
class PVPMatchMakingScreenTest : public ::testing::Test {
 protected:
  PVPMatchMakingScreenTest() {
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    hud = &root.AddChild<Recorder>(popups, core::PopupType::MapHUD);
    simple = &root.AddChild<Recorder>(popups, core::PopupType::Simple);
    screen = &root.AddChild<PVPMatchMakingScreen>(
        popups, PVPMatchMakingServices{.Controller = controller,
                                       .Observer = observer,
                                       .InitializeGameSettings = [this] { ++settingsChosen; },
                                       .Bus = bus,
                                       .User = user,
                                       .Pictures = &pictures});
    // Counts requests for a new game, which is how the tests see the hand-over to the stage.
    bus.Add<core::PVPNewGameRequestedEvent>(listener,
                                            [this](core::PVPNewGameRequestedEvent&) { ++games; });
    // Six frames pass before a test body starts, so each one begins with the nodes already
    // stepped.
    Step(0.1);
  }
  // Counts 60 frames to a second and rounds to the nearest whole frame: 0.2 gives 12 and 4.8 gives
  // 288. Adding 0.5 keeps a product such as 125.999 from losing a frame in the cast.
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app.Step();
  }
  // Both players are allocated anew on each call, so a test can change one game's rival without
  // touching another's. Copies of one model still share its players.
  static level::PVPGameModel CreatedGame() {
    level::PVPGameModel model;
    model.Game.GameId = "game-7";
    model.GameState.Status = level::GameStatus::Created;
    model.LocalPlayer = std::make_shared<level::PVPPlayerData>();
    model.RemotePlayer = std::make_shared<level::PVPPlayerData>();
    model.RemotePlayer->Profile.DisplayName = "Rival";
    return model;
  }

  player_data::testing::SaveFolder folder;
  engine::Localization texts;
  core::EventAggregator bus;
  core::PopupManager popups;
  player_data::UserModel user;
  ScriptedSearch search;
  PVPMatchMakingController controller{[this]() -> IPVPMatchMakingDataSource& { return search; },
                                      [] { return true; }};
  NoMessaging messaging;
  // The game data source throws when asked for, so a test that strayed into fetching game data
  // would not pass quietly.
  PVPMessagingObserver observer{bus, messaging,
                                []() -> IPVPGameDataSource& { throw std::logic_error("none"); },
                                [] { return std::string("me"); }};
  testing::InstantPictures pictures;
  int settingsChosen = 0;
  engine::Owner listener;
  // Last but the handles, so that its nodes go first.
  engine::App app{{.Windowless = true}};
  // Plain pointers to nodes the scene owns, valid only while the app lives.
  Recorder* hud = nullptr;
  Recorder* simple = nullptr;
  PVPMatchMakingScreen* screen = nullptr;
  int games = 0;
};

TEST_F(PVPMatchMakingScreenTest, CancelTellsTheServerAndGoesBackWithoutAnotherCheck) {
  // This flag is static and outlives a single test, so it is set here to make the later false the
  // result of cancelling.
  core::GameModeUtils::ShowPVPMainScreen = true;
  screen->Show();
  Step(0.2);
  EXPECT_EQ(search.checks, 0) << "the first check waits the server's delay";
  EXPECT_EQ(settingsChosen, 1);
  screen->CancelButton().Click();
  EXPECT_EQ(search.cancels, 1);
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_TRUE(hud->IsShowed());
  EXPECT_EQ(std::any_cast<map::MapHudState>(hud->last), map::MapHudState::PVP);
  EXPECT_FALSE(core::GameModeUtils::ShowPVPMainScreen);
  // Two seconds would have room for four checks at 500 ms each, so a count still at zero shows
  // that polling has stopped.
  Step(2);
  EXPECT_EQ(search.checks, 0);

  // The next search starts afresh and polls with the session the server named.
  screen->Show();
  // The checks fall at about 0.5 s and 1.0 s, which makes two, and the clock has passed one whole
  // second.
  Step(1.2);
  EXPECT_EQ(search.checks, 2);
  EXPECT_EQ(search.sessions.back(), "session-1");
  EXPECT_EQ(screen->TimerText().GetText(), "00:01");
}

TEST_F(PVPMatchMakingScreenTest, NoRivalSaysSoThenGoesBack) {
  search.answers = {ScriptedSearch::Answer(MatchingStatus::PENDING),
                    ScriptedSearch::Answer(MatchingStatus::NO_MATCHING_OPPONENTS)};
  screen->Show();
  Step(0.6);
  // The server is told at once, while the screen stays up with its button disabled. Only the next
  // 2.1 s take it away.
  EXPECT_EQ(search.cancels, 1);
  EXPECT_TRUE(screen->IsShowed());
  EXPECT_TRUE(screen->CancelButtonDisabled());
  Step(2.1);
  EXPECT_FALSE(screen->IsShowed());
  EXPECT_TRUE(hud->IsShowed());
}

TEST_F(PVPMatchMakingScreenTest, AClientErrorThatLastsFiveSecondsEndsTheSearch) {
  // The start succeeds and the 404 first arrives with the check at about 0.5 s. Five seconds of it
  // end near 5.5 s, so 4.8 s is still too early and 6.0 s in total is late enough.
  search.answers = {ScriptedSearch::Answer(MatchingStatus::PENDING),
                    ScriptedSearch::Answer(MatchingStatus::PENDING, 404)};
  screen->Show();
  Step(4.8);
  EXPECT_FALSE(simple->IsShowed()) << "within the five seconds the search goes on";
  Step(1.2);
  EXPECT_TRUE(simple->IsShowed());
  EXPECT_FALSE(screen->IsSearching());
  // The count is taken after the search ended; a poll still running would raise it during the next
  // two seconds.
  const int checks = search.checks;
  Step(2);
  EXPECT_EQ(search.checks, checks);
}

TEST_F(PVPMatchMakingScreenTest, AFoundGameClashesAndHandsOverOnce) {
  search.answers = {ScriptedSearch::Answer(MatchingStatus::PENDING),
                    ScriptedSearch::Answer(MatchingStatus::ALREADY_MATCHED)};
  screen->Show();
  Step(0.6);
  EXPECT_TRUE(screen->CancelButtonDisabled()) << "an old match cannot be cancelled";
  level::PVPGameModel created = CreatedGame();
  created.RemotePlayer->Profile.AvatarUrl = "https://pictures.example/rival.png";
  EXPECT_TRUE(pictures.asked.empty()) << "nobody's picture while searching";
  // No frame runs between the event and the expectations below, so the screen has to react within
  // the send itself.
  bus.SendEvent(created);
  EXPECT_FALSE(screen->IsSearching());
  EXPECT_EQ(screen->OpponentName().GetText(), "Rival");
  Step(0.5);  // the shields have rolled away from the rival's picture
  EXPECT_EQ(pictures.asked, std::vector<std::string>{"https://pictures.example/rival.png"});
  ASSERT_TRUE(screen->OpponentAvatar().Icon());
  EXPECT_TRUE(screen->OpponentAvatar().Icon()->SocialFrame().IsActiveSelf());
  // A second game arriving during the clash must neither replace the rival shown nor cause another
  // hand-over, hence the single count in games further down.
  level::PVPGameModel second = CreatedGame();
  second.RemotePlayer->Profile.DisplayName = "Other";
  bus.SendEvent(second);
  EXPECT_EQ(screen->OpponentName().GetText(), "Rival");
  Step(6);
  EXPECT_EQ(games, 1);
  EXPECT_FALSE(screen->IsShowed());
  Step(10);
  EXPECT_FALSE(simple->IsShowed()) << "the old match's timer runs out after the search";
}

TEST_F(PVPMatchMakingScreenTest, ARivalWithoutANameIsCalledRival) {
  // The rival's own name is cleared below, so the label can only get this word from the text
  // table.
  texts.Set("pvp_game_rival", "Rival");
  search.answers = {ScriptedSearch::Answer(MatchingStatus::PENDING),
                    ScriptedSearch::Answer(MatchingStatus::ALREADY_MATCHED)};
  screen->Show();
  Step(0.6);
  level::PVPGameModel created = CreatedGame();
  created.RemotePlayer->Profile.DisplayName.clear();
  bus.SendEvent(created);
  EXPECT_EQ(screen->OpponentName().GetText(), "Rival");
  Step(16);
}

}  // namespace
}  // namespace pvp

namespace pvp {
namespace {

TEST(PVPMatchMakingAnimationsTest, TheOverlayShowsTheBoosterKindAndTheScrollerEndsOnce) {
  engine::App app{{.Windowless = true}};
  auto& root = app.Scenes().AddLoaded("Popups").Root();
  auto& overlay = root.AddChild<PVPClashOverlay>("Overlay", false);
  level::PVPPlayerData player;
  player.Inventory.emplace();
  level::InventoryItem booster;
  booster.Type = "advanced-booster";
  booster.RawItem.SkuId = "4500102";  // the arrows, which have levels
  booster.RawItem.SkuData.Level = 3;
  player.Inventory->Slots.Insert("booster", booster);
  overlay.Setup(player, nullptr, nullptr);
  EXPECT_FALSE(overlay.WoodenBanner().IsActiveSelf());
  EXPECT_TRUE(overlay.BoosterLevelContainer().IsActiveSelf());
  booster.Type = "booster";
  booster.RawItem.SkuId = "4500112";  // the skirmish has none
  // Uses the same slot key again, and the expectations below need this item to take the place of
  // the first. The level stays 3 because the same booster object is edited.
  player.Inventory->Slots.Insert("booster", booster);
  overlay.Setup(player, nullptr, nullptr);
  EXPECT_TRUE(overlay.WoodenBanner().IsActiveSelf());
  EXPECT_FALSE(overlay.BoosterLevelContainer().IsActiveSelf());
  EXPECT_EQ(overlay.BoosterLevelText().GetText(), "3") << "the level still reads";
  // The label's own text is intact, but its container is inactive, and that hides it in the
  // hierarchy.
  EXPECT_FALSE(overlay.BoosterLevelText().IsActiveInHierarchy())
      << "but is not shown off its badge";

  auto& profile = root.AddChild<engine::Node>("Profile");
  auto& scroller =
      root.AddChild<PVPMatchMakingScrollingAnimation>("Scroller", profile, glm::vec2(100, 100));
  scroller.StartShieldScrollingAnimation();
  EXPECT_FALSE(profile.IsActiveSelf());
  // Nothing cuts a shield flat: only the one near the middle shows, the others fade out before
  // they are half a shield away.
  EXPECT_FALSE(scroller.ClipsChildren());
  EXPECT_FLOAT_EQ(PVPMatchMakingScrollingAnimation::ShieldAlpha(0, 100), 1);
  // The sign of the offset does not matter. With a size of 100 the fade reaches half at 25 and is
  // already zero at 60.
  EXPECT_FLOAT_EQ(PVPMatchMakingScrollingAnimation::ShieldAlpha(-25, 100), 0.5f);
  EXPECT_FLOAT_EQ(PVPMatchMakingScrollingAnimation::ShieldAlpha(60, 100), 0);
  for (int frame = 0; frame < 30; ++frame) {
    app.Step();
    for (const auto& shield : scroller.Shields()) {
      const float away = std::abs(shield.Shield->Position().y);
      // The alpha is compared with the value for the shield's present distance, within 0.35, on
      // each of the 30 frames.
      EXPECT_NEAR(shield.Shield->Alpha(), PVPMatchMakingScrollingAnimation::ShieldAlpha(away, 100),
                  0.35f)
          << "frame " << frame << ", a shield " << away << " from the middle";
      if (away >= 50) EXPECT_LT(shield.Shield->Alpha(), 0.35f);
    }
  }
  scroller.StopShieldScrollingAnimation();
  // The repeated stop must add nothing: the end sequence still counts four, and the profile comes
  // back after it has run.
  scroller.StopShieldScrollingAnimation();
  EXPECT_EQ(scroller.EndSequenceCount(), 4u);
  for (int i = 0; i < 30; ++i) app.Step();
  EXPECT_TRUE(profile.IsActiveSelf());
  EXPECT_FALSE(scroller.IsScrolling());
}

/// The label among `node`'s descendants that shows `text`, or none.
engine::Text* LabelShowing(const engine::Node& node, const std::string& text) {
  for (engine::Node* child : node.Children()) {
    if (auto* label = dynamic_cast<engine::Text*>(child); label && label->GetText() == text)
      return label;
    if (engine::Text* found = LabelShowing(*child, text)) return found;
  }
  return nullptr;
}

// Whatever name the player was offered is shown whole, on one line, under their avatar.
TEST_F(PVPMatchMakingScreenTest, EveryNameTheGeneratorCanMakeFitsThePlayersPanel) {
  engine::FontLibrary* const previous = engine::FontLibrary::Current();
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  // The library is made current before the screen is shown, and the one before it is put back at
  // the end because the setting is global.
  engine::FontLibrary::SetCurrent(&fonts);
  user.SetName("Meonasaurus Scratchitelly");
  screen->Show();
  // The label is found by the name the user was given, then kept by pointer, since the loops below
  // overwrite that text.
  engine::Text* shown = LabelShowing(*screen, "Meonasaurus Scratchitelly");
  ASSERT_NE(shown, nullptr);
  float widest = 0;
  for (const std::string& first : accounts::NameUtil::FirstName()) {
    for (const std::string& last : accounts::NameUtil::LastName()) {
      const std::string name = first + " " + last;
      shown->SetText(name);
      widest = std::max(widest, shown->Layout().Size.x);
      // A name that wrapped could pass the width check, so the line count is tested as well.
      ASSERT_EQ(shown->Layout().LineCount, 1) << name;
      ASSERT_LE(shown->Layout().Size.x, shown->Size().x) << name;
      ASSERT_LE(shown->Layout().Size.y, shown->Size().y) << name;
    }
  }
  // If no font were loaded and the text measured as nothing, every upper limit above would hold.
  // Requiring the widest name to fill over half the label rules that out.
  EXPECT_GT(widest, shown->Size().x / 2) << "measured with a font";
  engine::FontLibrary::SetCurrent(previous);
}

}  // namespace
}  // namespace pvp

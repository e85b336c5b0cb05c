// The end of a level as the player sees it: the win popup's stars and count-up, the lose popup's
// answers and the out-of-moves offer with its payment.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "battle/outcome/outcome_services.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/animator.h"
#include "engine/app.h"
#include "engine/draw/sprites.h"
#include "engine/localization.h"
#include "engine/text/rich_text.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_events.h"
#include "level/model/level_model.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/game_ui_controller.h"
#include "level_ui/loose_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_controller.h"
#include "level_ui/pre_loose_popup.h"
#include "level_ui/pvp_medal_counter_view.h"
#include "level_ui/win_popup.h"
#include "level_ui/win_quest_check.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/rewards_fixture.h"
#include "screen_fixture.h"
#include "store/shop/balance_views.h"
#include "wallet/currencies_controller.h"
#include "wallet/wallet_fixture.h"

namespace level_ui {
namespace {

using Currency = battle::IOutcomeWallet::Currency;
using telemetry::PlacementType;

/// A wallet whose coin writes can be held open, as a slow save would.
class FakeWallet : public battle::IOutcomeWallet {
 public:
  // The coin totals that the tests expect start from this 100: a reward of 80 writes 180, a price
  // of 60 writes 40.
  float Coins = 100;
  float Stars = 10;
  // Holds the new balances asked for, not the differences, and leaves star writes out. Its length
  // therefore tells how often coins were paid or charged.
  std::vector<int> CoinWrites;
  // While true, SetCurrency returns the task of Pending, so whoever awaits the write stays
  // suspended until the test calls Pending.SetResult().
  bool HoldWrites = false;
  engine::TaskSource<> Pending;
  float GetCurrency(Currency currency) const override {
    return currency == Currency::Coin ? Coins : Stars;
  }
  engine::Task<> SetCurrency(Currency currency, int amount) override {
    // The write is noted and the balance changed before the hold is looked at. A held write thus
    // delays its completion, not its effect.
    if (currency == Currency::Coin) CoinWrites.push_back(amount);
    (currency == Currency::Coin ? Coins : Stars) = static_cast<float>(amount);
    if (HoldWrites) return Pending.GetTask();
    return engine::CompletedTask();
  }
};

class LevelEndPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts.LoadText(R"({"winpopupScore": "Score: {0}", "winpopupLevel": "Level {0}",
                       "winpopupText": "Level complete!"})");
    root = &app.Scenes().AddLoaded("Popups").Root();
  }
  void Advance(double seconds) { core::testing::Advance(app, seconds); }
  // The cast checks the node's kind as well as its path, so a node that is found but is no button
  // also fails here, with the path in the message.
  static engine::Button& Button(engine::Node& popup, std::string_view path) {
    auto* button = dynamic_cast<engine::Button*>(popup.Find(path));
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }

  core::testing::ScreenEnvironment screen{spdlog::level::err};  // no sounds here
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  FakeWallet wallet;
  // Takes the address of the wallet above, so it has to be declared after it: members are
  // destroyed in reverse order, and the scope ends while the wallet still exists.
  battle::OutcomeServicesScope services{battle::OutcomeServices{.Wallet = &wallet}};
  engine::Node* root = nullptr;
  // What the popups' callbacks report, in the order it happened. Tests compare the whole list, so
  // an extra or repeated answer fails as surely as a missing one.
  std::vector<std::string> log;
  engine::Owner listener;
};

// OutcomeType keeps its default here. Tests of a match set it themselves and also overwrite Win,
// which this helper leaves true for any outcome.
battle::GameEnded Won(int previousStars, int stars, int score, int gold) {
  battle::GameEnded record;
  record.LevelId = 1003;  // the chapter's fourth level
  record.LevelName = "4";
  record.Win = true;
  record.PreviousStarsCount = previousStars;
  record.StarsCount = stars;
  record.ScoreCount = score;
  record.GoldCount = gold;
  record.EnergyCost = 5;
  return record;
}

/// The ad economy: a level-end video triples the gold.
class TripleGold : public level::IEconomySource {
 public:
  // With a factor of 3, the level's own 40 gold stays as it is and the video adds 40 x (3 - 1) =
  // 80.
  TripleGold() { ads->LevelEndCoinsMultiplier = 3; }
  // Any other economy is answered with null, so the popup has to manage with the ad economy alone.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::AdMonetizationEconomy::kTypeName ? ads : nullptr;
  }
  std::shared_ptr<level::AdMonetizationEconomy> ads =
      std::make_shared<level::AdMonetizationEconomy>();
};

/// The message dialog: it keeps the last text it was shown with.
class FakeMessage : public core::AbstractPopupBase {
 public:
  explicit FakeMessage(core::PopupManager& popups) : AbstractPopupBase("Message", popups) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return core::PopupType::Simple; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }
  std::vector<std::string> Texts;

 protected:
  // The reference cast throws if the popup is shown with arguments of another type. One entry is
  // added per showing, so the size of Texts counts the messages.
  void OnShow(const std::any& args) override {
    Texts.push_back(std::any_cast<const core::SimplePopupArgs&>(args).MessageText);
  }
};

// The video's reward and its close arrive as separate events with no fixed order. The test runs
// both orders on one popup and checks that the gold is paid by the reward, once per video.
TEST_F(LevelEndPopupsTest, ALevelEndVideoMultipliesTheGoldOnceWhicheverNoticeComesFirst) {
  texts.Set("reward_complete", "You got {0} coins!");
  TripleGold economy;
  level::BoardServicesScope board(level::BoardServices{.Economy = &economy});
  testing::FakeAds ads(true);
  auto& message = root->AddChild<FakeMessage>(popups);
  auto& win = root->AddChild<WinPopup>(popups, &ads);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 1, 900, 40));
  // Six seconds outlast the stars and the count-up, after which the offer's button is up.
  Advance(6);
  ASSERT_TRUE(win.VideoButton().IsActiveInHierarchy());

  // Two taps ask for one video; the close comes before the reward.
  win.VideoButton().Click();
  win.VideoButton().Click();
  EXPECT_EQ(ads.Shown, 1);
  // A close alone doesn't tell whether the player earned anything, so it must not pay. The popup
  // still has to remember the request, because the reward that follows counts.
  ads.ClosedEvent().Invoke(PlacementType::LevelEnd);
  EXPECT_TRUE(wallet.CoinWrites.empty()) << "nothing before the reward";
  ads.RewardedEvent().Invoke(PlacementType::LevelEnd);
  // A repeated reward for the same video must change nothing: a second payment would write 260
  // here already.
  ads.RewardedEvent().Invoke(PlacementType::LevelEnd);
  Advance(0.1);
  EXPECT_EQ(wallet.CoinWrites, std::vector<int>{180}) << "40 x (3 - 1) on top of 100, once";
  EXPECT_EQ(message.Texts, std::vector<std::string>{"You got 120 coins!"});
  EXPECT_EQ(win.GoldText().GetText(), "120")
      << "the gold line reads what the level paid in the end";

  // The usual order, with no video left afterwards: the bonus mark stays.
  win.VideoButton().Click();
  // Availability is dropped before the reward arrives, so when the popup refreshes its offer there
  // is no further video to show.
  ads.Available = false;
  ads.RewardedEvent().Invoke(PlacementType::LevelEnd);
  ads.ClosedEvent().Invoke(PlacementType::LevelEnd);
  Advance(0.1);
  // The second video again adds 80 to 180. It is reckoned from the level's 40 gold, not from the
  // 120 now on the gold line, which would have added 240.
  EXPECT_EQ(wallet.CoinWrites, (std::vector<int>{180, 260}));
  EXPECT_FALSE(win.VideoButton().IsActiveSelf());
  EXPECT_TRUE(win.BonusAddedMark().IsActiveInHierarchy());
}

/// A node's rectangle on the screen of its scene.
engine::Rect WorldRect(const engine::Node& node) {
  // Two opposite corners are converted and subtracted, which takes in the node's position and
  // scale. A rotated node would not be described by these two corners.
  const engine::Rect local = node.LocalRect();
  const glm::vec2 min = node.LocalToWorld(local.Min);
  return {min, node.LocalToWorld(local.Min + local.Size) - min};
}

// The comparisons are strict, so rectangles that merely share an edge don't overlap: with a
// spanning 0 to 10 and b 10 to 20, the test 10 < 10 fails.
bool WinPartsOverlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

// Edges may coincide here, so a rectangle contains itself. The bar can therefore be exactly as
// large as the HUD bar it hides and still pass.
bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
  const glm::vec2 outerMax = outer.Min + outer.Size;
  const glm::vec2 innerMax = inner.Min + inner.Size;
  return outer.Min.x <= inner.Min.x && outer.Min.y <= inner.Min.y && innerMax.x <= outerMax.x &&
         innerMax.y <= outerMax.y;
}

// Checks the layout through world rectangles, since the HUD and the win popup are separate trees
// whose local coordinates can't be compared. It covers three states: star counter, coin counter
// and a match.
TEST_F(LevelEndPopupsTest, TheWinsCountersHideTheLevelHudsTopBarBehindABarOfTheirOwn) {
  TripleGold economy;
  level::BoardServicesScope board(level::BoardServices{.Economy = &economy});
  testing::FakeAds ads(true);
  core::EventAggregator bus;
  auto& hud = root->AddChild<GameHUDPopup>(popups, bus);
  root->AddChild<FakeMessage>(popups);
  auto& win = root->AddChild<WinPopup>(popups, &ads);
  popups.ShowPopupByType(core::PopupType::GameHUD);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 1, 900, 40));
  Advance(6);

  engine::Node* panel = win.Find("Panel");
  engine::Node* bar = win.Find("Panel/HudCurrency/HudBar");
  engine::Node* coins = win.Find("Panel/HudCurrency/HudCoins");
  engine::Node* stars = win.Find("Panel/HudCurrency/HudStars");
  engine::Node* topBar = hud.Find("Panel/TopBar");
  // Find gives a pointer that may be null, so a renamed node stops the test here, before the
  // rectangles dereference it.
  ASSERT_TRUE(panel && bar && coins && stars && topBar);
  // The header text is a child of the ribbon picture, and it is the ribbon's whole area that could
  // cover a counter.
  const engine::Rect ribbon = WorldRect(*win.HeaderText().Parent());
  ASSERT_TRUE(bar->IsActiveInHierarchy());
  ASSERT_TRUE(stars->IsActiveInHierarchy()) << "the stars fly to it";
  EXPECT_TRUE(Contains(WorldRect(*bar), WorldRect(*topBar)))
      << "the moves, the score bar and the goals would show between the counters";
  // The bar holds its counter and no empty band: it is the HUD's own top bar, counters in place.
  EXPECT_LE(WorldRect(*bar).Size.y, WorldRect(*topBar).Size.y + 10);
  // Y grows downwards in these coordinates: a smaller Min.y is higher on the screen, and Max().y
  // is the lower edge.
  EXPECT_LE(WorldRect(*bar).Min.y, WorldRect(*stars).Min.y);
  EXPECT_LE(WorldRect(*stars).Max().y, ribbon.Min.y) << "the ribbon would cover the counter";
  EXPECT_NEAR(WorldRect(*stars).Center().x, WorldRect(*bar).Center().x, 1)
      << "the one counter shown stands in the bar's middle";
  // Nothing of the HUD shows between the bar and the panel: the panel meets the bar, and the
  // currency row under the top bar (the avatar reaches lowest) stands behind the panel.
  EXPECT_LE(WorldRect(*panel).Min.y, WorldRect(*bar).Max().y);
  // These parts may reach beyond the top bar's own rectangle, so they are checked one by one
  // against the bar that should hide them.
  for (const char* shown : {"Moves", "Score", "Missions"}) {
    engine::Node* part = hud.Find(std::string("Panel/") + shown);
    ASSERT_NE(part, nullptr) << shown;
    EXPECT_TRUE(Contains(WorldRect(*bar), WorldRect(*part))) << shown;
  }
  engine::Node* avatar = hud.Find("Panel/Avatar");
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(Contains(WorldRect(*panel), WorldRect(*avatar)));
  // Compares the counters' node with the one that holds the ribbon. The lower sibling index is
  // drawn first and so ends up underneath.
  EXPECT_LT(bar->Parent()->SiblingIndex(), win.HeaderText().Parent()->Parent()->SiblingIndex())
      << "the ribbon is drawn over the bar";

  // The coins a video paid are counted in the star counter's place.
  win.VideoButton().Click();
  // Reward before close, the usual order. The payment is what swaps the star counter for the coin
  // counter.
  ads.RewardedEvent().Invoke(PlacementType::LevelEnd);
  ads.ClosedEvent().Invoke(PlacementType::LevelEnd);
  Advance(0.5);
  ASSERT_TRUE(coins->IsActiveInHierarchy()) << "the video's coins are counted at the top";
  EXPECT_FALSE(stars->IsActiveInHierarchy());
  EXPECT_TRUE(Contains(WorldRect(*bar), WorldRect(*coins)));
  EXPECT_NEAR(WorldRect(*coins).Center().x, WorldRect(*bar).Center().x, 1);

  // A match keeps its players' panels in sight (they end 725 above the centre): its bar fills
  // only the strip under them, above the popup's ribbon, where the round pips and the gauges
  // would show through around the star counter.
  win.Hide();
  Advance(0.1);
  // Switches the static calculation to match rules, which the popup's layout depends on. The state
  // outlives this fixture, so the last line of the test turns it off again for the tests that
  // follow.
  level::DamageCalculator::InitializeDamageCalculation(true);
  battle::GameEnded match = Won(0, 1, 300, 0);
  // A match is judged by its outcome type, which Won() doesn't set.
  match.OutcomeType = battle::GameOutcomeType::Win;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, match);
  Advance(2);  // the header has popped in and stands in its place
  ASSERT_TRUE(stars->IsActiveInHierarchy()) << "a won match's stars fly to it";
  ASSERT_TRUE(bar->IsActiveInHierarchy());
  EXPECT_TRUE(Contains(WorldRect(*bar), WorldRect(*stars)));
  // Zero is the centre and up is negative, so a bar starting at -725 or lower on the screen stays
  // clear of the players' panels.
  EXPECT_GE(WorldRect(*bar).Min.y, -725);
  EXPECT_LE(WorldRect(*bar).Max().y, WorldRect(*win.HeaderText().Parent()).Min.y);
  level::DamageCalculator::InitializeDamageCalculation(false);
}

// A cancel is followed by a close, as a reward is. The pair must give one message and no payment,
// and the offer must not come back after the close.
TEST_F(LevelEndPopupsTest, ACancelledLevelEndVideoPaysNothingAndTakesTheOfferAway) {
  TripleGold economy;
  level::BoardServicesScope board(level::BoardServices{.Economy = &economy});
  testing::FakeAds ads(true);
  auto& message = root->AddChild<FakeMessage>(popups);
  auto& win = root->AddChild<WinPopup>(popups, &ads);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 1, 900, 40));
  Advance(6);
  win.VideoButton().Click();
  ads.CanceledEvent().Invoke(PlacementType::LevelEnd);
  ads.ClosedEvent().Invoke(PlacementType::LevelEnd);
  Advance(0.1);
  EXPECT_TRUE(wallet.CoinWrites.empty());
  EXPECT_EQ(message.Texts.size(), 1u) << "the something-wrong message";
  EXPECT_FALSE(win.VideoButton().IsActiveInHierarchy());

  // No gold, no offer.
  win.Hide();
  // The video is made available again, so the missing gold is the one thing that can keep the
  // offer away.
  ads.Available = true;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 1, 900, 0));
  EXPECT_FALSE(win.VideoButton().IsActiveInHierarchy());
}

// The word is found anywhere in the text and in either spelling, \"BOSS\" or \"Boss\". An empty
// text counts as an ordinary level. The check is static, so no fixture is needed.
TEST(WinPopupShare, ABossLevelSharesTheBossLink) {
  const struct {
    std::string_view levelText;
    bool boss;
  } kCases[] = {
      {"Level 25 BOSS", true}, {"The Boss of the wall", true}, {"Level 8", false}, {"", false}};
  for (const auto& c : kCases) EXPECT_EQ(WinPopup::IsBossShare(c.levelText), c.boss) << c.levelText;
}

// The popup is built without ads and without a sign-in service. The Next button is checked as
// well, to show that the buttons did appear and Share alone is held back.
TEST_F(LevelEndPopupsTest, WithoutTheSignInLayerNothingIsShared) {
  auto& win = root->AddChild<WinPopup>(popups);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 1, 900, 40));
  Advance(6);
  EXPECT_TRUE(win.NextButton().IsActiveInHierarchy());
  EXPECT_FALSE(win.ShareButton().IsActiveInHierarchy());
}

// Follows the opening sequence along its timeline: rays, three stars, their flight, the count-up,
// and finally the showed event that lets the buttons answer.
TEST_F(LevelEndPopupsTest, AFirstWinPopsThreeStarsOneByOneThenCountsUp) {
  auto& win = root->AddChild<WinPopup>(popups);
  // Subscribed before the popup is shown, so that an event sent too early would land in the log
  // and fail the empty check further down.
  win.OnShowed.Add(listener, [&] { log.push_back("showed"); });
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 3, 4500, 40));
  EXPECT_EQ(win.LevelText().GetText(), "Level 4");
  EXPECT_FALSE(win.NextButton().IsEnabled()) << "no way on while the stars animate";
  // The win's animation: the rays burst behind the stars while they wait to pop in.
  EXPECT_EQ(win.OutcomeAnimation(), WinPopup::kWinAnimation);
  const engine::Node* rays = win.Animation().FindChild("Rays");
  ASSERT_NE(rays, nullptr);
  Advance(1.0);
  EXPECT_TRUE(rays->IsActiveSelf());
  EXPECT_GT(rays->Alpha(), 0.5f);

  // The stars turn active at 1480, 1730 and 1980 ms.
  const double kStarTimes[] = {1.48, 1.73, 1.98};
  double now = 1.0;
  for (int i = 0; i < WinPopup::kStarCount; ++i) {
    // Stops 20 ms before the star's time, then steps 40 ms to land 20 ms after it. For the first
    // star that is 1.0 + 0.46 = 1.46 s, not yet active, and then 1.50 s, active.
    Advance(kStarTimes[i] - now - 0.02);
    EXPECT_NE(win.GetStarState(i), WinPopup::StarState::Active) << i;
    Advance(0.04);
    EXPECT_EQ(win.GetStarState(i), WinPopup::StarState::Active) << i;
    // Keeps the time really reached, not the star's nominal time. The next step is 1.73 - 1.50 -
    // 0.02 = 0.21 s and ends at 1.71 s.
    now = kStarTimes[i] + 0.02;
  }
  Advance(0.3);
  // All three fly because the record had no stars before. A replay that brings none that are new
  // flies none.
  EXPECT_EQ(win.StarsFlown(), 3);
  EXPECT_TRUE(log.empty());
  // This brings the clock to about 5.8 s, past the end of the count-up, so the texts hold their
  // final values and not a number on the way.
  Advance(3.5);
  EXPECT_EQ(win.ScoreText().GetText(), "Score: 4500");
  EXPECT_EQ(win.GoldText().GetText(), "40");
  EXPECT_EQ(log, std::vector<std::string>{"showed"});
  EXPECT_TRUE(win.IsSequenceDone());
  EXPECT_TRUE(win.NextButton().IsEnabled());
  EXPECT_TRUE(win.ReplayButton().IsActiveSelf());
}

/// A PVP result's medal counter that notes what the win popup asks of it.
class NotedMedals : public PvpMedalCounterView {
 public:
  explicit NotedMedals(bool pastFirstTimeMatches)
      : PvpMedalCounterView("NotedMedals"), _past(pastFirstTimeMatches) {}
  // Stands in for the real counter's decision: it sets its own active state, and the popup has to
  // read that back to know whether to show the container.
  void UpdateVisibility() override {
    Notes.push_back("visibility");
    SetActive(_past);
  }
  // The cast drops the decimals that std::to_string would print for a float, so 12 is noted as
  // \"count 12\".
  void UpdateCount(float value) override {
    Notes.push_back("count " + std::to_string(static_cast<int>(value)));
  }
  void ShowWinGlow() override { Notes.push_back("win glow"); }
  void ShowLoseGlow() override { Notes.push_back("lose glow"); }
  std::vector<std::string> Notes;

 private:
  bool _past;
};

// The popup always tells the counter the change and asks for its visibility; whether the container
// shows depends on the counter's answer and on the match not being cancelled.
TEST_F(LevelEndPopupsTest, APvpResultCountsItsMedalsOnlyPastTheFirstTimeMatches) {
  using Outcome = battle::GameOutcomeType;
  level::DamageCalculator::InitializeDamageCalculation(true);
  auto& win = root->AddChild<WinPopup>(popups);
  // In the fourth case the glow is still asked for although nothing will show. In the last one the
  // counter is willing to show, and the cancelled match alone hides the container.
  const struct {
    Outcome outcome;
    bool pastFirstTimeMatches;
    const char* glow;
    bool shown;
  } kCases[] = {{Outcome::Win, true, "win glow", true},
                {Outcome::Tie, true, "win glow", true},
                {Outcome::Loss, true, "lose glow", true},
                {Outcome::Win, false, "win glow", false},
                {Outcome::Cancel, true, nullptr, false}};
  for (const auto& test : kCases) {
    // A new counter is made for each case, so its notes start empty and the list can be compared
    // as a whole.
    auto& medals = win.MedalContainer().AddChild<NotedMedals>(test.pastFirstTimeMatches);
    win.SetPvpMedalCounter(&medals);
    battle::GameEnded ended = Won(0, 1, 300, 0);
    // Won() set this flag to true, so it has to be brought in line with the outcome; a tie counts
    // as not won.
    ended.Win = test.outcome == Outcome::Win;
    ended.OutcomeType = test.outcome;
    ended.MedalCount = 12;
    popups.ShowPopupByTypeAndArgs(core::PopupType::Win, ended);
    // The change first, then its glow (none for a cancelled match); the counter decides
    // whether it shows.
    std::vector<std::string> expected = {"count 12"};
    if (test.glow) expected.emplace_back(test.glow);
    expected.emplace_back("visibility");
    EXPECT_EQ(medals.Notes, expected) << static_cast<int>(test.outcome);
    EXPECT_EQ(win.MedalContainer().IsActiveSelf(), test.shown) << static_cast<int>(test.outcome);
    // Only a won match plays the win's animation; a loss, a tie and a cancel the lose one.
    EXPECT_EQ(win.OutcomeAnimation(),
              test.outcome == Outcome::Win ? WinPopup::kWinAnimation : WinPopup::kLoseAnimation)
        << static_cast<int>(test.outcome);
    win.Hide();
    Advance(0.1);
    // The popup keeps a plain pointer to the counter. It is cleared before the counter is
    // destroyed, so the popup is never left pointing at a dead node.
    win.SetPvpMedalCounter(nullptr);
    medals.Destroy();
  }
  level::DamageCalculator::InitializeDamageCalculation(false);
}

TEST_F(LevelEndPopupsTest, APvpResultsCaptionSaysTheOutcomeItReports) {
  using Outcome = battle::GameOutcomeType;
  // Each caption gets a distinct text, so a wrongly chosen key shows up as a wrong sentence. The
  // long description is the same for both cancelled cases.
  texts.LoadText(R"({"winpopupText": "Level complete!", "pvploseheaderText": "Defeat",
      "pvptiedheaderText": "A draw", "pvpcancelledheader": "Match cancelled",
      "wontechnicalText": "Rival left", "losetechnicalText": "Connection lost",
      "pvp_game_canceled": "Cancelled, nothing lost", "loseText": "Better luck",
      "wononeStarText": "Won one", "wontwoStarText": "Won two", "wonthreeStarText": "Won three"})");
  level::DamageCalculator::InitializeDamageCalculation(true);
  auto& win = root->AddChild<WinPopup>(popups);
  // The line follows the outcome first. A tie with three stars still reads \"Better luck\", and a
  // one-star win with a lost connection reads \"Rival left\" instead of \"Won one\".
  const struct {
    const char* name;
    Outcome outcome;
    int stars;
    bool disconnected;
    const char* header;
    const char* line;  // empty: the line is hidden and the long description shows instead
  } kCases[] = {
      {"a regular win", Outcome::Win, 1, false, "Level complete!", "Won one"},
      {"a two-star win", Outcome::Win, 2, false, "Level complete!", "Won two"},
      {"a glorious win", Outcome::Win, 3, false, "Level complete!", "Won three"},
      {"a draw pays stars as a win does", Outcome::Tie, 3, false, "A draw", "Better luck"},
      {"a first-time match lost pays three", Outcome::Loss, 3, false, "Defeat", "Better luck"},
      {"a loss by surrender", Outcome::Loss, 0, false, "Defeat", "Better luck"},
      {"the rival timed out", Outcome::Win, 1, true, "Level complete!", "Rival left"},
      {"the player timed out", Outcome::Loss, 0, true, "Defeat", "Connection lost"},
      {"cancelled", Outcome::Cancel, 0, false, "Match cancelled", ""},
      {"cancelled after a lost connection", Outcome::Cancel, 0, true, "Match cancelled", ""},
  };
  for (const auto& test : kCases) {
    battle::GameEnded ended = Won(0, test.stars, 0, 0);
    ended.Win = test.outcome == Outcome::Win;
    ended.OutcomeType = test.outcome;
    ended.Disconnected = test.disconnected;
    popups.ShowPopupByTypeAndArgs(core::PopupType::Win, ended);
    EXPECT_EQ(win.HeaderText().GetText(), test.header) << test.name;
    // An empty expected line stands for a hidden one, so the line and the long description are
    // checked as opposites: exactly one of them is active.
    const bool lineShown = *test.line != 0;
    EXPECT_EQ(win.LevelText().IsActiveSelf(), lineShown) << test.name;
    if (lineShown) EXPECT_EQ(win.LevelText().GetText(), test.line) << test.name;
    EXPECT_EQ(win.LongDescriptionText().IsActiveSelf(), !lineShown) << test.name;
    if (!lineShown) {
      EXPECT_EQ(win.LongDescriptionText().GetText(), "Cancelled, nothing lost") << test.name;
      // Its lines stand under the star marks, not over them.
      for (const char* star : {"Panel/Star0", "Panel/Star1", "Panel/Star2"}) {
        EXPECT_FALSE(
            WinPartsOverlap(WorldRect(win.LongDescriptionText()), WorldRect(*win.Find(star))))
            << star;
      }
    }
    win.Hide();
    Advance(0.1);
  }
  level::DamageCalculator::InitializeDamageCalculation(false);
}

// A lost match shows, under its medals, the card of the booster that it cost: the equipped PVP
// booster (Rolling Reinforcements while none is chosen) at the player's tier; no other result
// and no level shows one. The result panel once stood nearly empty after a loss.
TEST_F(LevelEndPopupsTest, ALostMatchShowsTheBoosterItCostOnACardOfItsOwn) {
  using Outcome = battle::GameOutcomeType;
  // The popup finds its pictures through the current library, so a library holding the one card is
  // put in place before the popup is made.
  engine::SpriteLibrary pictures;
  engine::SpriteLibrary::SetCurrent(&pictures);
  pictures.Add({.Path = "boosters/rolling_reinforcements_card_1"});
  TripleGold economy;
  player_data::UserModel user;
  level::BoosterSpriteItemsScriptableObject table;
  // Items is optional: emplace() creates the empty list and returns it for the push. The table has
  // one booster with one tier, so a wrong booster or tier would find no sprite.
  table.Items.emplace().push_back(
      {.BoosterType = level::BoosterType::RollingReinforcements,
       .TierItems = {{.Tier = 1, .Sprite = "boosters/rolling_reinforcements_card_1"}}});
  // The user model is fresh, with no booster chosen and no upgrade made. The resolver has to
  // arrive at Rolling Reinforcements, tier 1, by its defaults.
  const level::BoostersSpriteResolver sprites(table, economy, user.GetBoosterUpgradeData());
  // Starts from a copy of the services in force and replaces the sprites alone, so the rest of the
  // board's services stay as they were.
  level::BoardServices board = level::BoardServices::Current();
  board.BoosterSprites = &sprites;
  level::BoardServicesScope scope(board);
  auto& win = root->AddChild<WinPopup>(popups);
  // Two modes and four outcomes give eight results on the same popup, and the card belongs to one
  // of them. The loss comes first, so the win after it also shows that the card is taken away
  // again.
  for (const bool pvp : {true, false}) {
    level::DamageCalculator::InitializeDamageCalculation(pvp);
    for (const Outcome outcome : {Outcome::Loss, Outcome::Win, Outcome::Tie, Outcome::Cancel}) {
      battle::GameEnded ended = Won(0, outcome == Outcome::Win ? 2 : 0, 0, 0);
      ended.Win = outcome == Outcome::Win;
      ended.OutcomeType = outcome;
      popups.ShowPopupByTypeAndArgs(core::PopupType::Win, ended);
      const bool shown = pvp && outcome == Outcome::Loss;
      EXPECT_EQ(win.BoosterComponent().IsActiveSelf(), shown)
          << pvp << " " << static_cast<int>(outcome);
      if (shown) {
        // The sprite may be null. The check for it turns a missing picture into a readable
        // comparison with an empty path.
        const engine::SpriteFrame* shownSprite = win.BoosterDeduction().Sprite();
        EXPECT_EQ(shownSprite ? shownSprite->Path : "", "boosters/rolling_reinforcements_card_1");
        // Between the stars and the buttons, inside the panel.
        const engine::Rect card = WorldRect(win.BoosterComponent());
        for (const char* part :
             {"Panel/Star0", "Panel/Star1", "Panel/Star2", "Panel/Buttons/Next"}) {
          EXPECT_FALSE(WinPartsOverlap(card, WorldRect(*win.Find(part)))) << part;
        }
        const engine::Rect panel = WorldRect(*win.FindChild("Panel"));
        // This Contains takes a point. Two opposite corners inside the panel are enough to put the
        // whole upright card inside.
        EXPECT_TRUE(panel.Contains(card.Min) && panel.Contains(card.Max()));
      }
      win.Hide();
      Advance(0.1);
    }
  }
  level::DamageCalculator::InitializeDamageCalculation(false);
}

/// The quests as the level UI controller sees them: counts the checks.
class CountedQuestCheck : public IWinQuestCheck {
 public:
  int Checks = 0;
  void CheckCompletingOnWinPopup() override { ++Checks; }
};

/// The quests feature switch alone.
class QuestsSwitch : public core::IFeatureSegments {
 public:
  explicit QuestsSwitch(bool on) : _on(on) {}
  // Answers for the quests feature alone, so nothing else that the controller asks about is
  // switched on by accident.
  bool IsFeatureActive(std::string_view id) const override {
    return _on && id == core::FeatureUtils::Quests;
  }

 private:
  bool _on;
};

// The controller listens for the popup's showed event, which comes after the sequence. Both rounds
// use the same popup, so the feature switch is the difference between them.
TEST_F(LevelEndPopupsTest, AWinsQuestsAreCheckedOnceItHasShownAndOnlyWithTheQuestsFeatureOn) {
  auto& win = root->AddChild<WinPopup>(popups);
  core::EventAggregator bus;
  player_data::UserModel user;
  PreLooseController preLoose{popups, bus};
  PausePopupController pause{popups, bus, nullptr};
  level::LevelModel levelModel;
  for (const bool on : {true, false}) {
    QuestsSwitch segments(on);
    core::FeatureUtils features(segments);
    CountedQuestCheck quests;
    // Made anew in each round, because the features and the quest counter it is given live for one
    // round.
    GameUIController ui(popups, bus, user, preLoose, pause, nullptr, nullptr, &features, &quests);
    ui.Initialize(levelModel);
    popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(0, 3, 4500, 40));
    // At 2.0 s the third star, due at 1.98 s, has only just turned active and the count-up is
    // still to come.
    Advance(2.0);
    EXPECT_EQ(quests.Checks, 0) << "not while the stars still pop in";
    Advance(4.0);
    ASSERT_TRUE(win.IsSequenceDone());
    EXPECT_EQ(quests.Checks, on ? 1 : 0) << on;
    // Lets go of the popup's events before the next round makes its own controller, so that one
    // showing is not answered by two.
    ui.Unsubscribe();
    popups.HidePopupByType(core::PopupType::Win);
    Advance(0.5);
  }
}

// Two stars after an earlier three: the first two turn active again, and the third is drawn as
// collected before but not won this time.
TEST_F(LevelEndPopupsTest, AReplayWithoutANewStarFliesNothingAndLeavesOnce) {
  auto& win = root->AddChild<WinPopup>(popups);
  win.OnCancel.Add(listener, [&] { log.push_back("cancel"); });
  win.OnRestart.Add(listener, [&] { log.push_back("restart"); });
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(3, 2, 0, 0));
  // Half a second past the last star is enough here, because score and gold are zero and no star
  // flies.
  Advance(2.5);
  EXPECT_EQ(win.GetStarState(0), WinPopup::StarState::Active);
  EXPECT_EQ(win.GetStarState(1), WinPopup::StarState::Active);
  EXPECT_EQ(win.GetStarState(2), WinPopup::StarState::CollectedInactive);
  EXPECT_EQ(win.StarsFlown(), 0);
  ASSERT_TRUE(win.IsSequenceDone()) << "nothing to count and nothing flying: no wait";

  // The first click answers and closes the popup. The second Next and the Replay must both be
  // ignored, so the log holds one cancel and no restart.
  win.NextButton().Click();
  win.NextButton().Click();
  win.ReplayButton().Click();
  EXPECT_EQ(log, std::vector<std::string>{"cancel"});
  EXPECT_FALSE(win.IsShowed());
  EXPECT_TRUE(win.PreventBackButtonToClose());
}

/// A raffle whose offer check waits until the test answers it.
class HeldRaffle : public IWinThiefRaffle {
 public:
  bool IsFeatureActive() const override { return true; }
  // Counts the question at once but answers it later, which holds the popup in its waiting state
  // for as long as the test needs.
  engine::Task<bool> CanThiefRaffleTrigger() override {
    ++Checks;
    return Answer.GetTask();
  }
  void PresentThiefRaffle() override { ++Presented; }
  engine::TaskSource<bool> Answer;
  int Checks = 0;
  int Presented = 0;
};

// Next asks the raffle before it leaves. While the answer is open the popup must show its spinner,
// block its buttons and ask no second time; a negative answer then continues as an ordinary Next.
TEST_F(LevelEndPopupsTest, NextCoversThePopupWithItsOwnSpinnerWhileTheRaffleIsAsked) {
  auto& win = root->AddChild<WinPopup>(popups);
  win.OnCancel.Add(listener, [&] { log.push_back("cancel"); });
  HeldRaffle raffle;
  win.SetThiefRaffle(&raffle);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, Won(3, 2, 0, 0));
  Advance(2.5);
  ASSERT_TRUE(win.IsSequenceDone());
  EXPECT_FALSE(win.LoadingSpinner().IsActiveInHierarchy());

  win.NextButton().Click();
  Advance(0.1);
  EXPECT_EQ(raffle.Checks, 1);
  EXPECT_TRUE(win.LoadingSpinner().IsActiveInHierarchy());
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Wait)) << "the popup's own spinner";
  // It takes the touches meant for the buttons under it.
  const engine::Rect next = WorldRect(win.NextButton());
  // Aims at the middle of the Next button, where a player would tap. The hit may be the spinner's
  // root or a node under it, since either one keeps the tap from the button.
  const engine::Node* hit = app.GetInput().HitTest(next.Min + next.Size * 0.5f);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == &win.LoadingSpinner() || hit->IsUnder(win.LoadingSpinner()));
  // This click goes to the button itself and not through the spinner, so it checks the popup's own
  // guard against a second question.
  win.NextButton().Click();
  EXPECT_EQ(raffle.Checks, 1) << "one check at a time";

  // Completes the task that the popup awaits. The spinner has to go and the cancel has to be sent,
  // in place of the raffle's presentation.
  raffle.Answer.SetResult(false);
  Advance(0.1);
  EXPECT_FALSE(win.LoadingSpinner().IsActiveInHierarchy());
  EXPECT_EQ(raffle.Presented, 0);
  EXPECT_EQ(log, std::vector<std::string>{"cancel"}) << "no raffle: on to the map";
}

// The record brings one new star, which would fly after any other level. The first level is
// recognised by its id and skips the flight, the counter, the level text and the replay.
TEST_F(LevelEndPopupsTest, TheChaptersFirstLevelHasNoReplayAndNoLevelText) {
  auto& win = root->AddChild<WinPopup>(popups);
  battle::GameEnded record = Won(0, 1, 0, 0);
  // LevelName stays \"4\", so the level text is hidden because of the id and not because the name
  // is empty.
  record.LevelId = 1000;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, record);
  Advance(5);
  EXPECT_TRUE(win.IsSequenceDone());
  EXPECT_EQ(win.StarsFlown(), 0) << "the first level only refreshes the star counter";
  EXPECT_FALSE(win.HudCurrency().IsActiveSelf()) << "it pays no stars: no counter";
  EXPECT_FALSE(win.LevelText().IsActiveSelf());
  EXPECT_FALSE(win.ReplayButton().IsActiveSelf());
  EXPECT_TRUE(win.NextButton().IsEnabled());
}

// Restart doesn't close the matter here, unlike on the win popup: a cancel is still accepted
// afterwards. The two clicks that follow give one cancel between them.
TEST_F(LevelEndPopupsTest, TheLosePopupRestartsOrLeavesAndTheBackKeyKeepsIt) {
  auto& loose = root->AddChild<LoosePopup>(popups);
  loose.OnRestart.Add(listener, [&] { log.push_back("restart"); });
  loose.OnCancel.Add(listener, [&] { log.push_back("cancel"); });
  battle::GameEnded record;
  record.LevelName = "12";
  popups.ShowPopupByTypeAndArgs(core::PopupType::Loose, record);
  EXPECT_EQ(loose.LevelText().GetText(), "Level 12");
  EXPECT_TRUE(loose.PreventBackButtonToClose());
  Button(loose, "Panel/Buttons/Restart").Click();
  EXPECT_EQ(log, std::vector<std::string>{"restart"});
  Button(loose, "DarkBackground").Click();
  Button(loose, "Panel/Buttons/Cancel").Click();
  EXPECT_EQ(log, (std::vector<std::string>{"restart", "cancel"}));
  EXPECT_FALSE(loose.IsShowed());
}

/// The player's balances as the wallet reads them; writes complete at once.
class Balances : public wallet::ICurrenciesDataSource {
 public:
  float Coins = 0;
  float Energy = 0;
  // Coins and energy are the two balances kept; any other type reads as 0.
  float GetCurrency(wallet::RewardDataEntityTypes type) const override {
    return type == wallet::RewardDataEntityTypes::Coin     ? Coins
           : type == wallet::RewardDataEntityTypes::Energy ? Energy
                                                           : 0;
  }
  engine::Task<> SetCurrency(wallet::RewardDataEntityTypes type, float amount) override {
    (type == wallet::RewardDataEntityTypes::Coin ? Coins : Energy) = amount;
    return engine::CompletedTask();
  }
  engine::Task<> RefreshCurrencies() override { return engine::CompletedTask(); }
};

// Searches the raw label, because the mark is part of the markup that StripRichText takes off; the
// stripped text shows just the price.
bool LooksNotEnough(const std::string& label) {
  return label.find("CostNotEnough") != std::string::npos;
}

// Both labels are tested on the way from too little to exactly enough, which already counts as
// covered. The energy label is also taken back below its price.
TEST_F(LevelEndPopupsTest, PricesLookNotEnoughUntilTheBalanceCoversThem) {
  testing::NoSegments segments;
  Balances local;
  Balances server;
  wallet::CurrenciesController currencies{segments, local, server};
  // Stands in for the energy regenerator: the lose popup subscribes to it through the
  // EnergyPriceSource it is given.
  engine::Signal<int> energyUpdated;

  // Restart's energy: it follows the regenerator's changes.
  local.Energy = 4;
  auto& loose = root->AddChild<LoosePopup>(popups, nullptr, nullptr,
                                           EnergyPriceSource{&currencies, &energyUpdated});
  battle::GameEnded record;
  record.LevelName = "12";
  record.EnergyCost = 5;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Loose, record);
  const store::CostTextView& energy = loose.EnergyCost();
  EXPECT_TRUE(LooksNotEnough(energy.Text())) << energy.Text();
  EXPECT_EQ(engine::StripRichText(energy.Text()), "  5");
  // The balance is changed before the signal is sent, since the label compares its price with the
  // wallet when it is told of a change.
  local.Energy = 5;
  energyUpdated.Invoke(5);
  EXPECT_FALSE(LooksNotEnough(energy.Text())) << energy.Text();
  local.Energy = 0;
  energyUpdated.Invoke(0);
  EXPECT_TRUE(LooksNotEnough(energy.Text()));

  // The moves offer's coins: they follow the wallet's coins.
  local.Coins = 1000;
  auto& offer = root->AddChild<PreLoosePopup>(popups, nullptr, nullptr, &currencies);
  battle::PreLooseStageEntered entered;
  auto moves = std::make_shared<level::MovesBuyData>();
  // 1,200 against a balance of 1,000 starts the offer as too expensive, and is large enough to
  // show the thousands separator.
  moves->_cost = 1200;
  moves->_moves = 5;
  entered.MovesBuy = moves;
  popups.ShowPopupByTypeAndArgs(core::PopupType::PreLoose, entered);
  const store::CostTextView& coins = offer.CostText();
  EXPECT_TRUE(LooksNotEnough(coins.Text())) << coins.Text();
  EXPECT_EQ(engine::StripRichText(coins.Text()), "  1,200");
  // Written through the controller and not straight into the local balance, because the label
  // learns of the change from the controller.
  currencies.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                         wallet::RewardDataEntityTypes::Coin, 1200, true);
  Advance(0.1);
  EXPECT_FALSE(LooksNotEnough(coins.Text())) << coins.Text();
  // The labels let go of the wallet before it ends.
  loose.Destroy();
  offer.Destroy();
}

// Sets up the out-of-moves offer with its controller. The moves and the answer both go out on the
// bus and into one log, so a test can check their order as well as their content.
class PreLooseTest : public LevelEndPopupsTest {
 protected:
  void SetUp() override {
    // The base creates the root node, so it has to run before the popup is added to it.
    LevelEndPopupsTest::SetUp();
    popup = &root->AddChild<PreLoosePopup>(popups, nullptr, nullptr, nullptr, &rewards);
    bus.Add<level::AddedStepsEvent>(listener, [&](level::AddedStepsEvent& added) {
      log.push_back("added " + std::to_string(added.Count) + (added.isBought ? " bought" : ""));
    });
    bus.Add<core::PreLooseMessage>(listener, [&](core::PreLooseMessage& answer) {
      log.push_back(answer.HasContinue ? "continue" : "give up");
    });
    auto offer = std::make_shared<level::MovesBuyData>();
    offer->_cost = 60;
    offer->_moves = 5;
    // An entry is an item id and an amount, split by a colon. The id 4500001 stands for coins, and
    // its amount of 0 must neither show a row nor pay anything.
    offer->_bonus = {"4500101:1", "4500001:0", "4500102:2"};  // two boosters, no coins
    entered.MovesBuy = offer;
  }
  engine::Button& Continue() { return Button(*popup, "Panel/Buttons/Continue"); }

  core::EventAggregator bus;
  // Declared after the bus it is given, so it is built later and destroyed earlier.
  PreLooseController controller{popups, bus};
  PreLoosePopup* popup = nullptr;
  battle::PreLooseStageEntered entered;

  // The rewards that the bonus's coins and energy are paid through, over a player in memory.
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  rewards::testing::TempFolder folder;
  // The clock returns a fixed moment and the effects are saved in a temporary folder, so neither
  // the day of the run nor an earlier run changes the result.
  rewards::ActiveEffectsManager buffs{bus, features,
                                      [] { return engine::DateTime::FromParts(2026, 12, 28); },
                                      [] { return false; }, folder.path / "activeEffects.data"};
  wallet::testing::FakeUserModel player;
  wallet::CurrenciesLocalDataSource balances{player};
  wallet::CurrenciesKIVDataSource server;
  // Two stores are in play: the offer's price leaves the fixture's FakeWallet, while the bonus
  // arrives in the player's model through these currencies. A test has to look at both to see the
  // whole payment.
  wallet::CurrenciesController currencies{segments, balances, server};
  rewards::testing::FakePiggy piggy;
  rewards::testing::FakeEconomy economy;
  // Built from the members above it, so it must stay below them in the declaration order.
  rewards::RewardEntityResolver rewards{currencies, piggy, buffs, economy};
};

// The shipped second and third continues add coins and energy to their moves: shown as the
// offer's bonus, they are paid with it, and only by a coin continue.
TEST_F(PreLooseTest, ACoinContinuePaysTheCoinsAndEnergyItsBonusShows) {
  auto offer = std::make_shared<level::MovesBuyData>();
  offer->_cost = 60;
  offer->_moves = 5;
  offer->_bonus = {"4500001:100", "4500002:5"};
  // Replaces the offer from SetUp before Init hands it to the popup.
  entered.MovesBuy = offer;
  player.coins = 7;
  player.energy = 3;
  controller.Init(entered);
  ASSERT_TRUE(popup->BonusRow(0).IsActiveSelf());
  ASSERT_TRUE(popup->BonusRow(1).IsActiveSelf());
  Continue().Click();
  Advance(0.1);
  // The price gives 100 - 60 = 40 in the wallet. The bonus gives 7 + 100 = 107 coins and 3 + 5 = 8
  // energy in the player's model.
  EXPECT_EQ(wallet.CoinWrites, std::vector<int>{40});
  EXPECT_EQ(player.coins, 107);
  EXPECT_FLOAT_EQ(player.energy, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"added 5 bought", "continue"}));
}

// Holds the coin write open to see the popup between the click and the payment. The moves must
// reach the bus before the answer, or the battle would continue without them.
TEST_F(PreLooseTest, PlayingOnPaysOnceThenSendsTheMovesBeforeTheAnswer) {
  controller.Init(entered);
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_EQ(popup->MovesText().GetText(), "+5");
  // The entry of amount 0 is dropped: two rows.
  EXPECT_TRUE(popup->BonusRow(1).IsActiveSelf());
  EXPECT_FALSE(popup->BonusRow(2).IsActiveSelf());

  wallet.HoldWrites = true;
  // The first click starts the payment. The second must not charge again, and the cancel must not
  // give up a level whose continue is being paid.
  Continue().Click();
  Continue().Click();
  Button(*popup, "Panel/Buttons/Cancel").Click();
  EXPECT_TRUE(log.empty()) << "nothing is answered while the coins are written";
  // Completes the held write; what follows the payment can now run, and the log gets its two
  // entries.
  wallet.Pending.SetResult();
  Advance(0.1);
  // One write of 100 - 60 = 40. The balance is lowered by the first click, so a second charge
  // would have shown up as another entry.
  EXPECT_EQ(wallet.CoinWrites, std::vector<int>{40});
  EXPECT_EQ(log, (std::vector<std::string>{"added 5 bought", "continue"}));
  EXPECT_FALSE(popup->IsShowed());
}

// The boundary is the price itself: with 60 coins the offer is paid down to 0, with 59 nothing is
// written or answered.
TEST_F(PreLooseTest, CoinsDecideBetweenPayingAndTheShop) {
  struct Case {
    float coins;
    std::vector<int> writes;
    std::vector<std::string> answers;
  };
  const Case kCases[] = {
      {60, {0}, {"added 5 bought", "continue"}},  // exactly the price
      {59, {}, {}},                               // the shop opens; the offer stays
  };
  for (const Case& c : kCases) {
    // The wallet and both records are reset for the case, because the popup and the fixture are
    // shared by the two.
    wallet.Coins = c.coins;
    wallet.CoinWrites.clear();
    log.clear();
    controller.Init(entered);
    Continue().Click();
    Advance(0.1);
    EXPECT_EQ(wallet.CoinWrites, c.writes) << c.coins;
    EXPECT_EQ(log, c.answers) << c.coins;
    // The popup is expected to stay open exactly when no answer was sent.
    EXPECT_EQ(popup->IsShowed(), c.answers.empty()) << c.coins;
  }
  // Giving up from the open offer loses the level, once.
  Button(*popup, "DarkBackground").Click();
  Button(*popup, "DarkBackground").Click();
  EXPECT_EQ(log, std::vector<std::string>{"give up"});
}

// The battle waits for an answer on the bus. With no popup left to ask the player, the controller
// must give the answer itself, and within Init, since no time passes before the check.
TEST_F(PreLooseTest, WithoutThePopupTheBattleIsNotLeftWaiting) {
  popup->Destroy();
  Advance(0.1);
  controller.Init(entered);
  EXPECT_EQ(log, std::vector<std::string>{"give up"});
}

}  // namespace
}  // namespace level_ui

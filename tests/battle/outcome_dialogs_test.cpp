// The thief's challenge in the plain dialogs, and how often the challenge comes.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "battle/outcome/outcome_events.h"
#include "battle/outcome/thief_offer_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "level/drawn_level.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"
#include "level/model/feature_data.h"
#include "level/random/battle_random.h"
#include "outcome_fakes.h"

namespace battle::testing {
namespace {

// Fixture that places a real confirmation popup and a real simple popup in a loaded "Popups"
// scene, sharing one popup manager, so a test can let the outcome code show them and then press
// their buttons by node path. Time moves only when a test calls Advance, which lets it look at the
// state halfway through an animation.
class OutcomeDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    confirmation = &root.AddChild<core::ConfirmationPopup>(popups);
    simple = &root.AddChild<core::SimplePopup>(popups);
    // The counter to the next offer is redrawn from this range once an offer has been made. The
    // countdown test below relies on it when it accepts a new counter from 2 to 4.
    board.Economy.Global->_thiefOfferConfigData =
        std::make_shared<level::ThiefOfferGlobalConfigData>(
            level::ThiefOfferGlobalConfigData{.MinSkip = 2, .MaxSkip = 4});
  }
  void Advance(double seconds) { core::testing::Advance(app, seconds); }
  engine::Button& Button(engine::Node& popup, std::string_view path) {
    // The cast covers two mistakes at once: a path that leads to no node and a node that is not a
    // button both end as null, and the message then names the path.
    auto* button = dynamic_cast<engine::Button*>(popup.Find(path));
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }

  core::testing::ScreenEnvironment screen{spdlog::level::err};
  // Declared before the app because members are destroyed in reverse order: the scenes, with the
  // popups that were handed this manager, go first.
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  level::testing::BoardWorld board;
  FakeWallet wallet;
  FakeUser user;
  // Holds raw pointers to the user and the wallet, so it has to stay below them and end before
  // they do.
  OutcomeServicesScope services{OutcomeServices{.User = &user, .Wallet = &wallet}};
  core::ConfirmationPopup* confirmation = nullptr;
  core::SimplePopup* simple = nullptr;
  std::vector<std::string> answers;
  engine::Owner listener;
};

/// Records the thief offer's telemetry as "kind level [reason]".
class RecordingAnalytics : public IThiefOfferAnalytics {
 public:
  // One list for all kinds of event, so a single comparison checks the order and the level number
  // and also that nothing else was reported.
  std::vector<std::string> Events;
  void AddThiefOfferPresentedEvent(const level::ThiefOfferData&, int level) override {
    Events.push_back("presented " + std::to_string(level));
  }
  void AddThiefOfferAcceptedEvent(const level::ThiefOfferData&, int level) override {
    Events.push_back("accepted " + std::to_string(level));
  }
  void AddThiefOfferDeclinedEvent(const level::ThiefOfferData&, int level) override {
    Events.push_back("declined " + std::to_string(level));
  }
  void AddThiefOfferFailedEvent(const level::ThiefOfferData&, int level,
                                const std::string& reason) override {
    Events.push_back("failed " + std::to_string(level) + " " + reason);
  }
  void AddThiefOfferSuccessEvent(const level::ThiefOfferData&, int level) override {
    Events.push_back("success " + std::to_string(level));
  }
};

// Adds a level with 25 moves and an offer to finish it with 18 moves for 2 stars. The offer lies
// in the level's temporary data, where the manager looks for it both when it presents the
// challenge and when it settles the outcome. Tests that ask for a new offer pass their own level
// rows instead.
class ThiefOfferTest : public OutcomeDialogsTest {
 protected:
  void SetUp() override {
    OutcomeDialogsTest::SetUp();
    level =
        level::testing::DrawLevel("moves 25\nmission KillAllEnemies global\nboard\n R G\nend\n");
    level->LooseProvider().TurnsCount = 25;
    level->LevelId = 1003;
    offer = std::make_shared<level::ThiefOfferData>();
    offer->_weight = 1;
    offer->_moves = 18;
    offer->_stars = 2;
    // This pointer also records the player's answer: accepting leaves it set, declining turns it
    // to null.
    level->TemporaryDataContainer().CurrentThiefOffer = offer;
    manager.Initialize(*level);
  }

  std::unique_ptr<level::LevelModel> level;
  std::shared_ptr<level::ThiefOfferData> offer;
  RecordingAnalytics analytics;
  // Opened inside the base fixture's scope and closed before it. The user and the wallet are named
  // again because the scope is given a complete set of services.
  OutcomeServicesScope withAnalytics{
      OutcomeServices{.User = &user, .Wallet = &wallet, .OfferAnalytics = &analytics}};
  ThiefOfferManager manager{&popups};
};

// The moves drop over time, not in one step: after 0.75 s the count lies strictly between 25 and
// 18, and by 1.55 s it has reached 18. The task must not be done before that, since its end is
// what lets the level begin.
TEST_F(ThiefOfferTest, AcceptingCountsTheMovesDownToTheOffersBeforeTheLevelBegins) {
  engine::Task<> challenge = manager.TryToShowChallengePopup();
  ASSERT_TRUE(confirmation->IsShowed());
  Button(*confirmation, "Panel/Buttons/Blue").Click();
  Advance(0.75);
  EXPECT_GT(level->LooseProvider().TurnsCount, 18);
  EXPECT_LT(level->LooseProvider().TurnsCount, 25);
  EXPECT_FALSE(challenge.IsDone());
  Advance(0.8);
  EXPECT_EQ(level->LooseProvider().TurnsCount, 18);
  EXPECT_TRUE(challenge.IsDone());
  EXPECT_EQ(level->TemporaryDataContainer().CurrentThiefOffer, offer);
  EXPECT_EQ(analytics.Events, (std::vector<std::string>{"presented 1003", "accepted 1003"}));
}

TEST_F(ThiefOfferTest, DecliningClearsTheOfferAndKeepsTheMoves) {
  engine::Task<> challenge = manager.TryToShowChallengePopup();
  Button(*confirmation, "Panel/Buttons/Red").Click();
  Advance(0.1);
  EXPECT_TRUE(challenge.IsDone());
  EXPECT_EQ(level->LooseProvider().TurnsCount, 25);
  EXPECT_EQ(level->TemporaryDataContainer().CurrentThiefOffer, nullptr);
}

// Tests both sides of the third star's threshold of 300. With 299 points the outcome ends without
// a popup, and the offer stays usable for the second call. With 300 points the 2 stars are added
// to the 7 in the wallet, which gives one write of 9.
TEST_F(ThiefOfferTest, ThreeStarsClaimTheOffersStarsAndFewerEndTheOutcomeAtOnce) {
  level->Stars = {.Scores1 = 100, .Scores2 = 200, .Scores3 = 300};
  level->TemporaryDataContainer().ScoreCount = 299;
  engine::Task<> failed = manager.TryToShowOutcomePopup();
  Advance(0.1);
  EXPECT_TRUE(failed.IsDone()) << "a failed challenge leaves nobody waiting";
  EXPECT_FALSE(simple->IsShowed());

  level->TemporaryDataContainer().ScoreCount = 300;
  wallet.Stars = 7;
  engine::Task<> success = manager.TryToShowOutcomePopup();
  // The plain popup appears here because the scene holds no congratulation popup; the test with
  // FakeCongratulation covers the other choice.
  ASSERT_TRUE(simple->IsShowed());
  // Paid as the congratulation tells of them: a stop before the claim keeps them.
  EXPECT_EQ(wallet.StarWrites, std::vector<int>{9});
  Button(*simple, "Panel/Buttons/Confirm").Click();
  Advance(0.5);
  EXPECT_EQ(wallet.StarWrites, std::vector<int>{9});
  EXPECT_FALSE(success.IsDone()) << "the star counter is still counting up";
  Advance(1.6);
  EXPECT_TRUE(success.IsDone());
  // Neither the claim nor the counter's animation may pay a second time, so the write made on
  // opening stays the only one.
  EXPECT_EQ(wallet.StarWrites.size(), 1u);
  EXPECT_EQ(analytics.Events,
            (std::vector<std::string>{"failed 1003 InsufficientStars", "success 1003"}));
}

/// The level screens' congratulation: it keeps the star counts it is told to show.
class FakeCongratulation : public core::AbstractPopupBase, public IThiefOfferCongratulationPopup {
 public:
  explicit FakeCongratulation(core::PopupManager& popups)
      : AbstractPopupBase("FakeCongratulation", popups) {
    // The base popup works on a panel, so the fake supplies an empty one. It has no claim button,
    // which is why the test reports the claim to the manager directly.
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return core::PopupType::ThiefOfferCongratulation; }
  void SetStars(int) override {}
  // Kept as a list because both ends matter: the first value must be the balance before the reward
  // and the last one the balance after it.
  void SetStarContainerCount(int stars) override { Counts.push_back(stars); }
  void FlyStar() override { ++Flown; }
  std::vector<int> Counts;
  int Flown = 0;
};

TEST_F(ThiefOfferTest, TheCongratulationCountsUpStarsThatAreAlreadyPaid) {
  auto& popup = app.Scenes().Find("Popups")->Root().AddChild<FakeCongratulation>(popups);
  // This popup joins the scene after SetUp, so it is given a little time before the outcome asks
  // for it.
  Advance(0.1);
  level->Stars = {.Scores1 = 100, .Scores2 = 200, .Scores3 = 300};
  level->TemporaryDataContainer().ScoreCount = 300;
  wallet.Stars = 7;
  engine::Task<> outcome = manager.TryToShowOutcomePopup();
  ASSERT_TRUE(popup.IsShowed());
  EXPECT_EQ(wallet.StarWrites, std::vector<int>{9}) << "paid before the claim";
  EXPECT_EQ(popup.Counts, std::vector<int>{7}) << "the counter starts from the stars before";
  manager.ThiefOfferCongratulationClaimed();
  // Long enough for the whole sequence: two stars fly, one for each star of the offer, the counter
  // goes from 7 to 9, the popup hides and the task ends.
  Advance(2.5);
  EXPECT_EQ(popup.Flown, 2);
  EXPECT_EQ(popup.Counts.back(), 9);
  EXPECT_EQ(wallet.StarWrites.size(), 1u);
  EXPECT_TRUE(outcome.IsDone());
  EXPECT_FALSE(popup.IsShowed());
}

// A new level takes 1 off the counter, and an offer is made when the result is 0 or less and the
// row allows it. Starting from 3, levels 1001 and 1002 leave 2 and 1, and 1003 reaches 0 and gets
// the offer.
TEST_F(ThiefOfferTest, NewLevelsCountDownToTheNextOffer) {
  // The easy offer is the one given, so the countdown and the trigger flag decide the result and
  // the weighted draw does not.
  auto row = [](int id, bool canTrigger) {
    auto data = std::make_shared<level::LevelData>();
    data->_levelId = id;
    data->_canTriggerThiefOffer = canTrigger;
    data->_easyThiefOffer = std::make_shared<level::ThiefOfferData>();
    data->_easyThiefOffer->_weight = 1;
    data->_easyThiefOffer->_moves = 15;
    data->_easyThiefOffer->_stars = 1;
    return data;
  };
  struct Step {
    int levelId;
    bool canTrigger;
    bool offered;
    int counterAfter;  // -9: drawn from 2 to 4
  };
  const Step steps[] = {
      {1001, true, false, 2},
      {1002, true, false, 1},
      {1003, true, true, -9},
  };
  user.OfferCounter = 3;
  for (const Step& step : steps) {
    // The row is destroyed at the end of this statement; the returned shared pointer keeps the
    // offer alive for the checks below.
    auto offered = manager.GetThiefOfferForLevel(*row(step.levelId, step.canTrigger), true);
    EXPECT_EQ(offered != nullptr, step.offered) << step.levelId;
    if (step.counterAfter == -9) {
      EXPECT_GE(user.OfferCounter, 2);
      EXPECT_LE(user.OfferCounter, 4);
      // Three calls have been made by now but one save is counted: it belongs to the offer, not to
      // the steps of the countdown.
      EXPECT_EQ(user.Saves, 1);
      EXPECT_TRUE(std::regex_match(offered->ThiefOfferId,
                                   std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                              "[0-9a-f]{12}")))
          << offered->ThiefOfferId;
    } else {
      EXPECT_EQ(user.OfferCounter, step.counterAfter) << step.levelId;
    }
  }

  // A replay only lifts a counter of 0 to 1; a row that cannot trigger still counts down.
  class Progress : public ILevelsProgress {
   public:
    int LastPlayedLevel() const override { return 1005; }
  } progress;
  // With 1005 as the last played level, 1004 is a replay, while 1006 and 1007 are new.
  OutcomeServicesScope withProgress(OutcomeServices{.User = &user, .Progress = &progress});
  user.OfferCounter = 0;
  EXPECT_EQ(manager.GetThiefOfferForLevel(*row(1004, true), true), nullptr);
  EXPECT_EQ(user.OfferCounter, 1);
  user.OfferCounter = 0;
  EXPECT_EQ(manager.GetThiefOfferForLevel(*row(1006, false), true), nullptr);
  // The counter may pass below 0 when a row cannot trigger. The offer that was due is postponed,
  // not lost: 1007 takes the counter further down and receives it at once.
  EXPECT_EQ(user.OfferCounter, -1);
  EXPECT_NE(manager.GetThiefOfferForLevel(*row(1007, true), true), nullptr);
}

// Weights of 1, 0 and 3 share a total of 4, so 400 draws should give about 100 easy and 300 hard
// offers. The bounds are much looser than that, and the seed makes the draws repeatable.
TEST_F(ThiefOfferTest, TheWeightsDecideTheOffer) {
  level::LevelData data;
  data._canTriggerThiefOffer = true;
  data._levelId = 1001;
  auto make = [](int weight) {
    auto offer = std::make_shared<level::ThiefOfferData>();
    offer->_weight = weight;
    offer->_moves = 10;
    offer->_stars = 1;
    return offer;
  };
  data._easyThiefOffer = make(1);
  data._mediumThiefOffer = make(0);
  data._hardThiefOffer = make(3);
  std::map<level::ThiefOfferData*, int> picks;
  level::GlobalRandom().Initialize(11);
  for (int i = 0; i < 400; ++i) {
    // Set again for each draw: 1 counts down to 0 and gives an offer, whereas the counter redrawn
    // after the previous offer would make many calls return null.
    user.OfferCounter = 1;
    picks[manager.GetThiefOfferForLevel(data, false).get()] += 1;
  }
  EXPECT_EQ(picks.count(data._mediumThiefOffer.get()), 0u);
  EXPECT_GT(picks[data._hardThiefOffer.get()], 2 * picks[data._easyThiefOffer.get()]);
  EXPECT_GT(picks[data._easyThiefOffer.get()], 50);
}

}  // namespace
}  // namespace battle::testing

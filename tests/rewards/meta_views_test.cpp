// The score bar and its chests, the reward emitters and the buff list, windowless.
#include <gtest/gtest.h>

#include <numeric>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "level/economy/global_economy.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/active_effects/active_effects_popup.h"
#include "rewards/active_effects/active_effects_utils.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_controller_fixture.h"
#include "rewards/reward_emitters.h"
#include "rewards/reward_model.h"
#include "rewards/score_bonus_progress.h"
#include "wallet/wallet_fixture.h"

namespace rewards {
namespace {

/// First, so that its main loop is the current one.
struct WindowlessApp {
  // Declared ahead of `app`, so it is set up before the app starts and outlives it on the way
  // down.
  core::testing::ScreenEnvironment screen;
  engine::App app{{.Windowless = true}};
};

// Bases are built in the order written and torn down in reverse, so the reward fixture's members
// are constructed after the app and gone before it. The members below come last and may therefore
// refer to `player`, `economy` and `resolver`.
class MetaViewsTest : public ::testing::Test,
                      public WindowlessApp,
                      public testing::RewardControllerFixture {
 protected:
  MetaViewsTest() {
    auto global = std::make_shared<level::GlobalEconomy>();
    global->ScoreChest = level::ScoreProgressData{};
    int id = 0;
    for (std::int64_t score : {1000, 2500, 5000}) {
      level::StageScoreData stage;
      stage.Id = id++;
      stage.Score = score;
      // `id` was already raised two lines up, so the stages with Ids 0, 1 and 2 pay 10, 20 and 30
      // coins.
      stage._rewardArray._coins->SetRewardCount(10 * id);
      global->ScoreChest->StageScoreData.push_back(stage);
    }
    economy.records["GlobalEconomy"] = global;
    model.RegisterHandler(scoreHandler);
    scoreHandler.Init(0);
    root = &app.Scenes().AddLoaded("Popups").Root();
  }
  ~MetaViewsTest() override {
    // This body runs before any member or base is destroyed, so the nodes that were given
    // `registry`, `popups` or `buffs` are told to go, and get a frame to do so, while those
    // objects still exist.
    for (engine::Node* child : root->Children()) child->Destroy();
    app.RunFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }

  // Both nodes are children of `root`; the struct only refers to them, so it may be a temporary
  // while the references taken from it stay good.
  struct CoinFlight {
    RewardEmitterTarget& target;
    RewardEmitter& emitter;
  };
  /// The HUD's coin icon at (500, 100) and an emitter that flies coins to it, an icon every
  /// 100 ms, both registered with `registry`.
  CoinFlight AddCoinFlight() {
    auto& target = root->AddChild<RewardEmitterTarget>(
        "Coins", RewardEmitterTargetType::CurrencyHUD_CoinIcon, registry);
    target.SetPosition(glm::vec2(500, 100));
    auto& emitter = root->AddChild<RewardEmitter>("Emitter", registry);
    emitter._targetType = RewardEmitterTargetType::CurrencyHUD_CoinIcon;
    emitter._emissionIntervalMilliseconds = 100;
    Frames(1);
    return {target, emitter};
  }

  player_data::LevelsProgressController progress{player, economy, nullptr, nullptr};
  ScoreBonusRewardHandler scoreHandler{resolver, economy};
  RewardEmitterController registry;
  engine::Node* root = nullptr;
};

// Walks the first stage from 0 to past its threshold with 400, 500 and 300 points, which add up to
// 1200 of 1000. The controller is updated by the score event alone; the popup moves only when
// TryShowScoreProgress is called and frames run.
TEST_F(MetaViewsTest, TheScoreBarFillsPaysItsChestAndMovesToTheNextStage) {
  auto& popup = root->AddChild<ScoreBonusProgressPopup>(popups);
  Frames(1);
  ScoreBonusProgressController score{progress, player, rewards, popups, economy};
  score.Init();
  // An assert, because the data is dereferenced from the next line on. Init has to fill it in from
  // the first stage, as nothing was saved before.
  ASSERT_TRUE(player.GetScoreBonusProgressData());
  EXPECT_EQ(player.GetScoreBonusProgressData()->Total, 1000);

  // No score: nothing to show.
  EXPECT_FALSE(score.TryShowScoreProgress()->IsLocked());

  // 400 of 1000: fills and closes by itself after the fill and half a second.
  progress.OnLevelScoreUpdated.Invoke(400);
  // The returned lock is kept so that the same object can be checked twice: it has to be free once
  // the bar has closed, or whoever waits on it would never go on.
  auto shown = score.TryShowScoreProgress();
  EXPECT_TRUE(popup.IsShowed());
  // 60 frames cover the fill, and the other 35 cover the half second after it with a few to spare.
  Frames(60 + 35);
  EXPECT_FALSE(popup.IsShowed());
  EXPECT_FALSE(shown->IsLocked());
  EXPECT_EQ(chest.shows, 0);

  // 900 of 1000, then 300: the bar fills by 100 to 1000, the chest is paid and shown.
  progress.OnLevelScoreUpdated.Invoke(500);
  score.TryShowScoreProgress();
  Frames(60 + 35);
  EXPECT_FLOAT_EQ(popup.Value(), 900);
  progress.OnLevelScoreUpdated.Invoke(300);
  // The saved data moves on at the event, before any bar is shown: 900 + 300 = 1200 passes 1000,
  // so the range becomes 1000 to 2500. The bar shown next still has to finish the old stage.
  EXPECT_EQ(player.GetScoreBonusProgressData()->Min, 1000);
  EXPECT_EQ(player.GetScoreBonusProgressData()->Current, 1200);
  EXPECT_EQ(player.GetScoreBonusProgressData()->Total, 2500);
  score.TryShowScoreProgress();
  Frames(60 + 35);
  EXPECT_TRUE(popup.IsTargetReached());
  EXPECT_FALSE(popup.ContinueButton().IsActiveSelf());
  EXPECT_EQ(chest.shows, 1);
  // The value is a stage Id counted from 0, so 0 means that the first chest was opened, not that
  // none was. The 10 coins below are that stage's reward.
  EXPECT_EQ(player.GetLastOpenedScoreBonusReward(), 0);
  EXPECT_EQ(user.coins, 10);
}

/// The back key as it answers a shown popup: the top one is hidden unless it says otherwise.
void PressBack(core::PopupManager& popups) {
  // There may be no opened popup, hence the null check; a popup that refuses the key stays as it
  // is.
  core::IPopup* top = popups.TryGetLastOpenedPopup();
  if (top && !top->PreventBackButtonToClose()) top->Hide();
}

// Reaching a threshold and paying its chest are separated by the fill and the half second after
// it. The test presses the key in each of these two spans and expects the chest to be paid all the
// same, exactly once.
TEST_F(MetaViewsTest, ABackKeyWhileTheBarFillsToItsThresholdLosesNoChest) {
  auto& popup = root->AddChild<ScoreBonusProgressPopup>(popups);
  Frames(1);
  ScoreBonusProgressController score{progress, player, rewards, popups, economy};
  score.Init();
  const struct {
    const char* moment;
    // The points land exactly on the thresholds: 0 + 1000 = 1000, then 1000 + 1500 = 2500. A total
    // equal to the threshold has to count as reached.
    int points;
    int framesBeforeBack;
  } kCases[] = {
      {"while the bar fills", 1000, 20},
      {"in the half second after the fill", 1500, 60 + 15},
  };
  int paid = 0;
  for (const auto& c : kCases) {
    progress.OnLevelScoreUpdated.Invoke(c.points);
    score.TryShowScoreProgress();
    Frames(c.framesBeforeBack);
    PressBack(popups);
    // A whole fill and pause again, so the chest has time to come whether or not the key cut the
    // bar short, and a second payment would show up in the count.
    Frames(60 + 35);
    ++paid;
    EXPECT_EQ(chest.shows, paid) << c.moment;
    // `paid` counts chests while the player's value is a stage Id from 0, so after the second
    // chest it is 1.
    EXPECT_EQ(player.GetLastOpenedScoreBonusReward(), paid - 1) << c.moment;
    // The chest's close hides the bar, which then stands on the next stage.
    chest.Hide();
    popup.Hide();
    score.Init();  // as the map stage does when it shows the map again
  }
  // Short of a threshold, the key closes the bar once its fill has ended.
  progress.OnLevelScoreUpdated.Invoke(100);
  score.TryShowScoreProgress();
  // Five frames past the fill is still inside the half second, so the bar is closed by the key
  // here and not by its own timer.
  Frames(60 + 5);
  PressBack(popups);
  EXPECT_FALSE(popup.IsShowed());
  // The bar's value is the running total, not the points within the stage: 2500 + 100 = 2600.
  EXPECT_FLOAT_EQ(popup.Value(), 2600);
}

TEST_F(MetaViewsTest, AfterTheLastStageTheChestIsPaidOnceAndNothingMoreIsOffered) {
  root->AddChild<ScoreBonusProgressPopup>(popups);
  Frames(1);
  // Starts as if the chests with Ids 0 and 1 were already opened and 100 points were missing to
  // the last threshold. Both values are set before Init, which has to keep them instead of
  // beginning at the first stage.
  player.SetLastOpenedScoreBonusReward(1);
  player.SetScoreBonusProgressData(player_data::ScoreBonusProgressData{2500, 4900, 5000});
  ScoreBonusProgressController score{progress, player, rewards, popups, economy};
  score.Init();
  progress.OnLevelScoreUpdated.Invoke(300);  // reaches the last threshold: no stage after it
  // 4900 + 300 passes 5000, but with no further stage the threshold stays where it is.
  EXPECT_EQ(player.GetScoreBonusProgressData()->Total, 5000);
  score.TryShowScoreProgress();
  Frames(60 + 35);
  EXPECT_EQ(player.GetLastOpenedScoreBonusReward(), 2);
  EXPECT_EQ(chest.shows, 1);
  progress.OnLevelScoreUpdated.Invoke(300);
  EXPECT_FALSE(score.TryShowScoreProgress()->IsLocked()) << "nothing left to fill";
}

TEST_F(MetaViewsTest, AnEmitterSendsEveryIconAndEndsAfterTheLastArrival) {
  auto [target, emitter] = AddCoinFlight();
  std::vector<int> steps;
  int completions = 0;
  emitter.Initialize(
      5, glm::vec2(0, 0), [&] { ++completions; }, [&](int arrivals) { steps.push_back(arrivals); });
  emitter.StartEmit();
  EXPECT_EQ(emitter.State(), RewardEmitterState::Animating);
  // Long enough for five departures 100 ms apart and for the flight of the last icon.
  Frames(90);
  // The step callback receives the number of arrivals so far, not an icon's index, so it runs from
  // 1 to 5.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(emitter.State(), RewardEmitterState::Idle);

  // Without a target of its kind nothing flies and nothing is called.
  RewardEmitter& lost = root->AddChild<RewardEmitter>("Lost", registry);
  lost._targetType = RewardEmitterTargetType::PiggyBank_PiggyIcon;
  // Both callbacks raise the same counter, so finding it still at 1 below shows that neither was
  // called.
  lost.Initialize(3, glm::vec2(0, 0), [&] { ++completions; }, [&](int) { ++completions; });
  lost.StartEmit();
  Frames(60);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(lost.CreatedCount(), 0);

  // A second target of the kind, then disabled: the first is found again.
  auto& second = root->AddChild<RewardEmitterTarget>(
      "Coins2", RewardEmitterTargetType::CurrencyHUD_CoinIcon, registry);
  Frames(1);
  // While two targets of one kind are enabled, the one added later is returned.
  EXPECT_EQ(registry.GetEmitterTarget(RewardEmitterTargetType::CurrencyHUD_CoinIcon), &second);
  // No frame runs before the next lookup, so disabling has to take the target out of the registry
  // at once.
  second.SetActive(false);
  EXPECT_EQ(registry.GetEmitterTarget(RewardEmitterTargetType::CurrencyHUD_CoinIcon), &target);
}

TEST_F(MetaViewsTest, AStoppedEmitterEndsOnceAtOnceAndSendsNoMoreIcons) {
  RewardEmitter& emitter = AddCoinFlight().emitter;
  std::vector<int> steps;
  int completions = 0;
  emitter.Initialize(
      5, glm::vec2(0, 0), [&] { ++completions; }, [&](int arrivals) { steps.push_back(arrivals); });
  emitter.StopEmit();
  EXPECT_EQ(completions, 0) << "no run to stop yet";

  emitter.StartEmit();
  // Long enough for a few icons to leave at 100 ms intervals, too short for any to arrive. The two
  // asserts below guard this, since the rest of the test means nothing without icons in flight.
  Frames(15);
  const int created = emitter.CreatedCount();
  ASSERT_GE(created, 2) << "several icons in flight, none arrived";
  ASSERT_TRUE(steps.empty());
  emitter.StopEmit();
  EXPECT_EQ(emitter.State(), RewardEmitterState::Idle);
  EXPECT_EQ(completions, 1);
  // Builds 1, 2, ... up to the number of icons created: with three in flight the stop has to
  // report 1, 2, 3, and not the five that were asked for.
  std::vector<int> landed(created);
  std::iota(landed.begin(), landed.end(), 1);
  EXPECT_EQ(steps, landed) << "each flying icon lands at once and is counted";

  Frames(90);
  EXPECT_EQ(completions, 1) << "the icons that were flying do not arrive again";
  EXPECT_EQ(steps, landed);
  EXPECT_EQ(emitter.CreatedCount(), created) << "no icon leaves after the stop";
  EXPECT_EQ(emitter.FindChild("RewardItem"), nullptr);
}

TEST_F(MetaViewsTest, BuffsListShortestFirstAndRewardsPutBuffsFirst) {
  auto buff = [](int minutes, level::ColorType color = level::ColorType::Color1) {
    return testing::Buff(level::ActiveEffectType::BoostedAttack, color, 2, minutes);
  };
  std::vector<RewardItem> items{RewardItem::From(std::make_shared<level::CoinsRewardEntity>(100)),
                                RewardItem::From(buff(30)), RewardItem::From(buff(10)),
                                RewardItem::From(std::make_shared<level::EnergyRewardEntity>(5))};
  // A buff's reward count is its length in minutes, so one list of numbers identifies all four
  // items: 30 and 10 are buffs, 100 is coins, 5 is energy.
  auto minutes = [](const std::vector<RewardItem>& list) {
    std::vector<int> counts;
    for (const auto& item : list) counts.push_back(item.Entity->RewardCount());
    return counts;
  };
  // The flag concerns the order of the buffs; in both results they come first, and coins and
  // energy keep the order they had.
  EXPECT_EQ(minutes(ActiveEffectsUtils::OrderRewardListByAscendingActiveEffectTime(items, false)),
            (std::vector<int>{10, 30, 100, 5}));
  EXPECT_EQ(minutes(ActiveEffectsUtils::OrderRewardListByAscendingActiveEffectTime(items, true)),
            (std::vector<int>{30, 10, 100, 5}));

  struct Case {
    double leftMinutes;
    int added;
  };
  // The result is the whole minutes missing up to 15, kept between 0 and 15. 10.5 left gives 4
  // (4.5 without the fraction), 20 left gives 0 instead of -5, and an effect that ended 1.5
  // minutes ago gives 15 instead of 16.
  for (const Case& c : {Case{10.5, 4}, Case{20, 0}, Case{-1.5, 15}}) {
    ActiveEffect effect(buff(0), now + engine::TimeSpan::FromMinutes(c.leftMinutes));
    EXPECT_EQ(ActiveEffectsUtils::GetClampedTime(effect, 15, now), c.added) << c.leftMinutes;
  }

  // The popup: one row per buff, shortest first, the last two minutes in the ending style; the
  // only buff ending hides its row and the content, and the "no buffs" text takes their place.
  buffs.AddNewActiveEffect(
      ActiveEffect::WithExpiry(buff(120), now + engine::TimeSpan::FromHours(2)));
  buffs.AddNewActiveEffect(ActiveEffect::WithExpiry(buff(1, level::ColorType::Color2),
                                                    now + engine::TimeSpan::FromSeconds(30)));
  // The popup asks this function for the time, so the test moves its clock by changing `now`.
  auto& popup = root->AddChild<ActiveEffectsPopup>(popups, buffs, [this] { return now; });
  Frames(1);
  popups.ShowPopupByType(core::PopupType::ActiveEffectsPopup);
  // Showing the popup a second time must not add the rows again: two are expected below.
  popups.ShowPopupByType(core::PopupType::ActiveEffectsPopup);
  Frames(1);
  ASSERT_EQ(popup.List().Rows().size(), 2u);
  EXPECT_EQ(popup.List().Rows()[0]->TimerTextEnding().GetText(), "30s");
  EXPECT_TRUE(popup.List().Rows()[0]->TimerTextEnding().IsActiveSelf());
  EXPECT_EQ(popup.List().Rows()[1]->TimerText().GetText(), "02h00");
  EXPECT_TRUE(popup.Content().IsActiveSelf());
  EXPECT_FALSE(popup.Empty().IsActiveSelf());
  // 150 minutes is past both expiries, the longer being 120. The rows react only as frames run,
  // hence the frames that follow.
  now = now + engine::TimeSpan::FromMinutes(150);
  Frames(40);
  // An ended buff's row is switched off but stays in Rows(), so the index is still valid.
  EXPECT_FALSE(popup.List().Rows()[1]->IsActiveSelf());
  EXPECT_FALSE(popup.Content().IsActiveSelf());
  EXPECT_TRUE(popup.Empty().IsActiveSelf()) << "an emptied list says so";
}

}  // namespace
}  // namespace rewards

/*
 * Runs the rewarded-video manager against a plugin whose videos the tests finish and close by
 * hand, with economy rules and a server clock that the tests set. A request goes down to the
 * plugin at once, but its callbacks come back through the scheduler, so a result can be checked
 * only after the plugin has been waited for and the scheduler pumped. Views and losses are counted
 * on the fixture's state, which outlives the ads manager and so carries them into a rebuilt one.
 * The plugin, the audio settings and the reachability source are process-wide, so the fixture sets
 * them up anew for each test.
 */
#include <thread>

#include <gtest/gtest.h>

#include "engine/owner.h"

#include "core/audio/audio_manager.h"
#include "core/save_utils.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "platform/ads_plugin.h"
#include "telemetry/ads/spindrel_ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

// In seconds, the unit of state.serverNow.
constexpr std::int64_t kDay = 86'400;

/// The economy file's rewarded-video rules.
class Economy : public level::IEconomySource {
 public:
  // Any other name gets null, and so does the right one while missing is set. The caller shares
  // the object the test holds, so a rule changed through record shows in a pointer handed out
  // earlier.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    if (name != level::AdMonetizationEconomy::kTypeName || missing) return nullptr;
    return record;
  }
  std::shared_ptr<level::AdMonetizationEconomy> record =
      std::make_shared<level::AdMonetizationEconomy>();
  // Set it before the first Ads() call if the manager is to meet the null from its start.
  bool missing = false;
};

class AdsManagerTest : public ::testing::Test, public testing::TelemetryTest {
 protected:
  // Sets the rules and the clock but does not build the ads manager, so a test can still change
  // both before its first Ads() call.
  AdsManagerTest() {
    ManagedHandlerVertica::SetReachabilitySource(
        [] { return platform::NetworkReachability::NotReachable; });
    platform::TovPlugin::Reset();
    core::AudioManager::Reset();
    // 1'800'000'000 % kDay is 28'800, so midnight is 1'799'971'200 and noon 1'800'014'400. Twelve
    // hours remain before the daily counts start again, more than a test spends before it jumps a
    // day on purpose.
    state.serverNow = 1'800'000'000 - 1'800'000'000 % kDay + 12 * 3600;  // noon UTC
    auto& rules = *economy.record;
    rules.OutOfMovesRequiredLooses = 2;
    rules.OutOfMovesViewCapPerDay = 5;
    rules.LevelEndCoinsViewCapPerDay = 3;
    // The rules count in minutes and the clock in seconds: 30 here is 1'800 on serverNow.
    rules.LevelEndCoinsCoolDownInMinutes = 30;
    rules.BoosterViewCapPerDay = 1;
    rules.EnergyViewCapPerPeriod = 2;
    rules.EnergyViewSpanInMinutes = 10;
    rules.EnergyPeriodInMinutes = 60;
    // The ads manager is not handed this object, yet its video events land in this queue, where
    // States() reads them.
    telemetry = std::make_unique<AnalyticsManager>(state, AnalyticsSettings{});
    telemetry->Initialize();
  }
  ~AdsManagerTest() override {
    // The manager goes before the plugin is reset, so that nothing the reset sets off can find it.
    // The empty source then replaces the lambda, which would otherwise stay set for later tests.
    ads.reset();
    platform::TovPlugin::Reset();
    ManagedHandlerVertica::SetReachabilitySource({});
  }

  // Builds and initialises the manager on the first call and returns the same one after that. Once
  // a test has reset ads, the next call builds another on the same state, which is how a restart
  // is played.
  SpindrelAdsManager& Ads() {
    if (!ads) {
      ads = std::make_unique<SpindrelAdsManager>(state, &economy, AdsSettings{"1234567890"});
      ads->Initialize();
    }
    return *ads;
  }
  /// Lets the plugin's callbacks reach the manager.
  void Settle() {
    // Waiting comes first: it lets the plugin's thread queue its callbacks, and the pumps then run
    // them on this thread. There are several pumps so that work scheduled by a callback gets its
    // turn too.
    platform::TovPlugin::WaitForCallbacks();
    for (int i = 0; i < 3; ++i) scheduler.Pump();
  }
  /// Shows a video and either lets it play to its end or closes it early.
  void Watch(PlacementType placement, bool toTheEnd) {
    // Settling after each step delivers the opening before the finish and the finish before the
    // close. The reward hangs on VideoFinished; CloseVideo alone brings none.
    Ads().ShowRewardedVideo(placement);
    Settle();
    if (toTheEnd) platform::TovPlugin::VideoFinished();
    Settle();
    platform::TovPlugin::CloseVideo();
    Settle();
  }
  // Takes the videos of all placements together, in queue order, and skips other events.
  std::vector<std::string> States() {
    std::vector<std::string> states;
    for (const auto& record : telemetry->Handler()->Handler().EventLogs()) {
      if ((*record)["EventName"] == "RewardedVideo") states.push_back((*record)["RV_State"]);
    }
    return states;
  }

  engine::Owner owner;
  Economy economy;
  std::unique_ptr<AnalyticsManager> telemetry;
  // Empty until Ads() is called. It holds a pointer to economy, so it is declared after it and
  // destroyed before it.
  std::unique_ptr<SpindrelAdsManager> ads;
};

TEST_F(AdsManagerTest, AWatchedVideoPaysOnceAndOneClosedEarlyPaysNothing) {
  int rewards = 0;
  int closes = 0;
  Ads().RewardedEvent().Add(owner, [&](PlacementType) { ++rewards; });
  Ads().ClosedEvent().Add(owner, [&](PlacementType) { ++closes; });
  ASSERT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::Boosters));
  Watch(PlacementType::Boosters, false);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closes, 1);
  // The cap is 1, so the second video below can be paid for only because the one closed early was
  // not counted.
  EXPECT_EQ(Ads().GetViewedCountByType(PlacementType::Boosters), 0);

  Watch(PlacementType::Boosters, true);
  platform::TovPlugin::VideoFinished();  // a second report of the same video changes nothing
  Settle();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Ads().GetViewedCountByType(PlacementType::Boosters), 1);
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::Boosters));  // the cap is 1
  // A single COMPLETED, though the finish was reported twice; the video closed early leaves just
  // OPEN and CLOSED.
  EXPECT_EQ(States(), (std::vector<std::string>{"OPEN", "CLOSED", "OPEN", "COMPLETED", "CLOSED"}));
  EXPECT_EQ(platform::TovPlugin::UserId(), "user-7");
  EXPECT_EQ(platform::TovPlugin::PrivacyConsent(), 0);
}

TEST_F(AdsManagerTest, TheVideoMutesTheMusicForAMomentOnly) {
  // Both starting values are needed: with false alone, a manager that simply unmuted the music at
  // the close would pass.
  for (const bool mutedBefore : {false, true}) {
    core::AudioManager::SetMuted(core::PlaybackType::Music, mutedBefore);
    Ads().ShowRewardedVideo(PlacementType::LevelEnd);
    // Checked before Settle(), so the music must be muted by the call itself and not by the opened
    // callback.
    EXPECT_TRUE(core::AudioManager::MusicIsMuted());
    // Killed now, the next start would find the player's own choice stored.
    EXPECT_EQ(core::SaveUtils::PlayerPrefs::GetInt("audio_mute1"), mutedBefore ? 1 : 0);
    Settle();
    platform::TovPlugin::CloseVideo();
    Settle();
    EXPECT_EQ(core::AudioManager::MusicIsMuted(), mutedBefore);
  }
  // A failure to load with no video shown leaves the music as the player set it.
  core::AudioManager::SetMutedForNow(core::PlaybackType::Music, true);
  // Called on the manager directly, so no video of the plugin takes part.
  Ads().OnFailedToLoad("LevelEnd", AdType::REWARDED_VIDEO, "no fill");
  Settle();
  EXPECT_TRUE(core::AudioManager::MusicIsMuted());
}

TEST_F(AdsManagerTest, CapAndCooldownHoldOverARestart) {
  Watch(PlacementType::LevelEnd, true);
  // Destroys the manager but not the state, so the view and its time must have been kept outside
  // the object.
  ads.reset();  // the next run
  EXPECT_EQ(Ads().GetViewedCountByType(PlacementType::LevelEnd), 1);
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  // One second short of the cooldown, at 1'799 seconds, the placement is still closed; at 1'800 it
  // opens, so the bound is inclusive.
  state.serverNow += 30 * 60 - 1;
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  state.serverNow += 1;
  EXPECT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  Watch(PlacementType::LevelEnd, true);
  // An hour is longer than the cooldown, so after the third view it is the cap alone that refuses.
  state.serverNow += 3600;
  Watch(PlacementType::LevelEnd, true);
  state.serverNow += 3600;
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));  // 3 a day
  state.serverNow += kDay;  // after midnight every count starts again
  EXPECT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  EXPECT_EQ(Ads().GetViewedCountByType(PlacementType::LevelEnd), 0);
}

TEST_F(AdsManagerTest, OutOfMovesNeedsItsLossesFirst) {
  // Asking about this placement counts a loss, so an extra query here would change the outcome.
  // With 2 losses required, the first two calls refuse and the third, which brings the count to 3,
  // is granted.
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::OutMoves));
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::OutMoves));
  EXPECT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::OutMoves));
  EXPECT_EQ(Ads().Counters().CurrentLoseCount, 3);
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::AddEnergy));
  // A maximum of -1 does not mean unlimited: the same placement is refused above.
  EXPECT_EQ(Ads().GetMaxViews(PlacementType::AddEnergy), -1);
}

TEST_F(AdsManagerTest, EnergyViewsComeInSpansOfAPeriod) {
  // A failed ASSERT leaves just this lambda, and the test goes on with its next step.
  auto watchEnergy = [&] {
    ASSERT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::EnergyStore));
    // The collection time is set by a call of its own, since Watch() does not do it.
    Ads().SetLastCollectedTime();
    Watch(PlacementType::EnergyStore, true);
  };
  watchEnergy();
  watchEnergy();
  // Two views fill the 10-minute span. At minute 10 two more are allowed, at minute 20 none, and
  // at minute 70 the 60-minute period is over.
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::EnergyStore));
  state.serverNow += 10 * 60;  // a new span
  watchEnergy();
  watchEnergy();
  state.serverNow += 10 * 60;
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(
      PlacementType::EnergyStore));  // the period's spans are used
  state.serverNow += 50 * 60;
  EXPECT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::EnergyStore));
  // Read after the query above, when the new period has already cleared the count.
  EXPECT_EQ(Ads().Counters().CurrentAdForEnergyDailyCap, 0);
}

TEST_F(AdsManagerTest, WithoutItsEconomyRecordNoVideoIsOffered) {
  // Set before Ads() builds the manager, which must take the null record as a refusal.
  economy.missing = true;
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::EnergyStore));
}

TEST_F(AdsManagerTest, CallbacksReachTheListenerOnTheMainThreadInOrder) {
  // The callbacks under test pass through Add(), which checks the thread. The three that stay
  // empty would otherwise put lines into the exact list compared below.
  struct Recorder : ITovListener {
    void OnLoaded(const std::string& p, AdType, const std::string&) override { Add("loaded " + p); }
    void OnFailedToLoad(const std::string& p, AdType, const std::string&) override {
      Add("nofill " + p);
    }
    void OnFailedToShow(const std::string& p, AdType, const std::string&) override {
      Add("noshow " + p);
    }
    void OnOpened(const std::string& p, AdType) override { Add("opened " + p); }
    void OnImpression(const std::string&, AdType) override {}
    void OnStateChanged(const std::string&, AdType, AdState) override {}
    void OnClosed(const std::string& p, AdType) override { Add("closed " + p); }
    void OnRewardedVideoCompleted(const std::string& p, const Reward& reward) override {
      Add("reward " + p + " " + reward.name + " " + reward.amount);
    }
    void OnClicked(const std::string&, AdType) override {}
    void Add(std::string line) {
      EXPECT_EQ(std::this_thread::get_id(), main);
      lines.push_back(std::move(line));
    }
    // Taken when the recorder is built, so it is the id of the test's own thread.
    std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> lines;
  } recorder;
  // Ads() is not called in this test, so the recorder is the listener and no manager stands
  // between.
  Tov::Instance().Initialize("1", recorder);
  EXPECT_EQ(Tov::Instance().GetTovSdkVersion(), "1.11.9");
  Tov::Instance().ShowRewardedVideo("LevelEnd");
  platform::TovPlugin::VideoFinished();
  platform::TovPlugin::CloseVideo();
  platform::TovPlugin::WaitForCallbacks();
  // The plugin has finished its work by now, but delivery waits for the scheduler; the single pump
  // below brings all four lines.
  EXPECT_TRUE(recorder.lines.empty());  // nothing on the plugin's thread
  scheduler.Pump();
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"opened LevelEnd", "reward LevelEnd Reward 1",
                                                      "closed LevelEnd", "loaded LevelEnd"}));
}

// A relaunch drops the ads service while a video is on screen: the plugin's callbacks for it come
// after the listener is gone, and go nowhere.
TEST_F(AdsManagerTest, ACallbackAfterItsListenerIsGoneGoesNowhere) {
  struct Counter : ITovListener {
    // The count lives in the test, because the listener is destroyed before it is read.
    explicit Counter(int* calls) : calls(calls) {}
    void OnLoaded(const std::string&, AdType, const std::string&) override { ++*calls; }
    void OnFailedToLoad(const std::string&, AdType, const std::string&) override { ++*calls; }
    void OnFailedToShow(const std::string&, AdType, const std::string&) override { ++*calls; }
    void OnOpened(const std::string&, AdType) override { ++*calls; }
    void OnImpression(const std::string&, AdType) override { ++*calls; }
    void OnStateChanged(const std::string&, AdType, AdState) override { ++*calls; }
    void OnClosed(const std::string&, AdType) override { ++*calls; }
    void OnRewardedVideoCompleted(const std::string&, const Reward&) override { ++*calls; }
    void OnClicked(const std::string&, AdType) override { ++*calls; }
    int* calls;
  };
  int calls = 0;
  auto listener = std::make_unique<Counter>(&calls);
  Tov::Instance().Initialize("1", *listener);
  Tov::Instance().ShowRewardedVideo("LevelEnd");
  platform::TovPlugin::CloseVideo();
  platform::TovPlugin::WaitForCallbacks();
  // The order matters: the callbacks are already waiting in the scheduler when the listener goes,
  // and the pump then tries to deliver them.
  listener.reset();
  scheduler.Pump();
  EXPECT_EQ(calls, 0);
}

// An ad network without fill: the plugin reports the failed load, no video is ready, and the
// manager offers none until the fill is back.
TEST_F(AdsManagerTest, WithoutFillNoVideoIsOfferedUntilItComesBack) {
  // Set before the manager is built, so that its very first load fails.
  platform::TovPlugin::SetNoFill(true);
  Ads();
  Settle();
  EXPECT_FALSE(platform::TovPlugin::isRewardedVideoReady("LevelEnd"));
  EXPECT_FALSE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
  platform::TovPlugin::SetNoFill(false);
  // Nothing is settled between the switch and these checks, so readiness is looked up at the
  // moment of asking and not remembered from a callback.
  EXPECT_TRUE(platform::TovPlugin::isRewardedVideoReady("LevelEnd"));
  EXPECT_TRUE(Ads().IsAvailableVideoByPlacement(PlacementType::LevelEnd));
}

}  // namespace
}  // namespace telemetry

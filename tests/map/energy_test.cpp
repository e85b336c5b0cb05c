// Energy regeneration on the game clock, the full-energy reminder and the counter views.

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <set>

#include "core/features/feature_segments.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "map/map_fixture.h"
#include "map/time/energy_counter.h"
#include "map/time/energy_item.h"
#include "player_data/ntp_client.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"
#include "wallet/currencies_controller.h"
#include "wallet/user_model_wallet.h"

namespace map {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using level::RewardDataEntityTypes;

// Answers false for whatever feature is asked, so the wallet controller in the fixture runs with
// no feature switched on.
class NoFlags : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view) const override { return false; }
};

// Keeps a history instead of scheduling anything: `delays` holds the requested waits in
// milliseconds, oldest first, so the last entry is the one in force unless a removal followed it.
class Reminder : public IFullEnergyReminder {
 public:
  void SetFullEnergyNotification(std::int64_t delayMs) override { delays.push_back(delayMs); }
  void RemoveFullEnergyNotification() override { ++removals; }
  std::vector<std::int64_t> delays;
  int removals = 0;
};

/// A counter view that records what it was told.
class RecordingItem : public IEnergyItem {
 public:
  void SetUnlimitedView(bool) override {}
  void UpdateEnergyCounter(int energy, int maxEnergy, bool) override {
    shown = std::to_string(energy) + "/" + std::to_string(maxEnergy);
  }
  void ShowTimer(bool isEnable) override { timerShown = isEnable; }
  // An empty optional keeps the last text, the same rule that the real view follows.
  void UpdateEnergyTimer(const std::optional<std::string>& text) override {
    if (text) timer = *text;
  }
  EnergyItemType Type() const override { return EnergyItemType::Map; }
  std::string shown;
  std::string timer;
  bool timerShown = false;
};

// Members are built from top to bottom and destroyed in reverse, and the later ones are given
// references to the earlier ones. The counter must therefore stay below the user, the reminder,
// the wallet and the economy.
class EnergyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log level is global to the process, so TearDown has to raise it again for the tests that
    // run afterwards.
    spdlog::set_level(spdlog::level::off);
    user.Load();
  }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  // Writes the energy and the last event into the player record first, because Init works out the
  // regeneration from them. No value stands for the zero date, while a zero span means "just now"
  // and a negative one puts the event in the future. A test may call this again to start over on
  // the same counter.
  void Start(int energy, std::optional<TimeSpan> lastEventAgo) {
    user.GetUser().Energy = static_cast<float>(energy);
    user.SetLastEventTime(lastEventAgo ? clock.now - *lastEventAgo : DateTime{});
    counter.Init();
  }
  /// Moves the game clock and lets the update routine take its next step.
  void Pass(TimeSpan span) {
    clock.Advance(span);
    // The game clock and the app's steps are separate: advancing the clock alone would grant
    // nothing until the routine runs. The loop gives it just over half a second of steps.
    for (int i = 0; i < engine::kStepsPerSecond / 2 + 1; ++i) app.Step();
  }
  // The record stores energy as a float; the cast drops any fraction.
  int Energy() const { return static_cast<int>(user.CurrentUser()->Energy); }

  engine::App app{{.Windowless = true}};
  testing::SaveFolder folder;
  testing::GameClock clock;
  testing::Economy economy;
  player_data::UserModel user;
  wallet::UserModelWallet walletUser{user};
  NoFlags flags;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{flags, local, server};
  Reminder reminder;
  EnergyCounter counter{user, reminder, wallet, economy};
};

TEST_F(EnergyTest, WholeIntervalsAreGrantedAndThePartBeyondThemIsDropped) {
  // At ten minutes an interval, 25 minutes hold two whole ones: 20 + 2 = 22. The five minutes left
  // over are lost, since counting restarts at the moment of the grant.
  Start(20, TimeSpan::FromMinutes(25));
  EXPECT_EQ(Energy(), 22);
  EXPECT_EQ(counter.MaxEnergy, 30);
  Pass(TimeSpan::FromMinutes(5));
  EXPECT_EQ(Energy(), 22) << "the next energy comes a whole interval after the grant";
  Pass(TimeSpan::FromMinutes(5));
  EXPECT_EQ(Energy(), 23);
  EXPECT_EQ(user.GetLastEventTime(), clock.now);
}

TEST_F(EnergyTest, RegenerationGoesIdleAtTheCapAndNeverLowersEnergy) {
  // Five hours hold 30 intervals, which would make 59, but the cap of 30 cuts the grant to one.
  // The counter still regenerates right after Init; the update routine turns it idle on a later
  // step and resets the last event to the zero date.
  Start(29, TimeSpan::FromHours(5));
  EXPECT_EQ(Energy(), 30);
  EXPECT_TRUE(counter.IsRegenerating());
  Pass(TimeSpan::FromMinutes(10));
  EXPECT_EQ(user.GetLastEventTime(), player_data::Timer::zeroDate);
  EXPECT_FALSE(counter.IsRegenerating());

  // Already above the cap, so Init itself goes idle and leaves the surplus alone.
  Start(40, TimeSpan::FromMinutes(10));
  EXPECT_EQ(Energy(), 40);
  EXPECT_EQ(user.GetLastEventTime(), player_data::Timer::zeroDate);
  EXPECT_FALSE(counter.IsRegenerating());
  EXPECT_GE(reminder.removals, 1) << "no reminder at or above the cap";
}

TEST_F(EnergyTest, AFutureLastEventIsPushedAsFarAgainAndAZeroOneGrantsAtOnce) {
  RecordingItem view;
  counter.AddEnergyItem(view);
  // The last event lies 15 minutes ahead and is moved to 30 minutes ahead. One interval of 10
  // minutes after that gives the 40:00 on the timer.
  Start(10, -TimeSpan::FromMinutes(15));
  EXPECT_EQ(Energy(), 10);
  EXPECT_EQ(view.timer, "40:00");

  Start(10, std::nullopt);
  EXPECT_EQ(Energy(), 11);
}

TEST_F(EnergyTest, SpendingWhileIdleStartsRegenerationAndTheReminder) {
  Start(30, TimeSpan::FromMinutes(10));
  ASSERT_FALSE(counter.IsRegenerating());
  RecordingItem view;
  counter.AddEnergyItem(view);
  counter.Subscribe();
  // The second call is deliberate: the change below must still raise the signal once.
  counter.Subscribe();
  counter.UpdateTimerVisibility(true);
  EXPECT_FALSE(view.timerShown) << "no countdown at the cap";
  int raised = 0;
  counter.OnEnergyUpdated.Add(counter, [&](int) { ++raised; });
  wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                     RewardDataEntityTypes::Energy, 25, true);
  EXPECT_EQ(raised, 1) << "subscribed once";
  EXPECT_EQ(user.GetLastEventTime(), clock.now);
  ASSERT_FALSE(reminder.delays.empty());
  // Five energy are missing (30 - 25), each takes 600 seconds, and the reminder counts in
  // milliseconds: 3,000,000.
  EXPECT_EQ(reminder.delays.back(), 5 * 600 * 1000);
  EXPECT_EQ(view.shown, "25/30");
  EXPECT_FALSE(view.timerShown) << "a countdown hidden at the cap stays hidden until asked";
  counter.UpdateTimerVisibility(true);
  EXPECT_TRUE(view.timerShown);

  // With the subscription and the view both gone, the next change to 20 leaves the view at its old
  // text.
  counter.Unsubscribe();
  counter.RemoveEnergyItem(view);
  wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                     RewardDataEntityTypes::Energy, 20, true);
  EXPECT_EQ(view.shown, "25/30");
}

TEST_F(EnergyTest, ANewChapterRaisesEnergyToItsCapButNeverLowersIt) {
  Start(12, std::nullopt);
  user.GetUser().LastOpenedChapter = 1;
  // Init has just granted one energy for the zero date, so the record is put back to 12 before the
  // refill.
  user.GetUser().Energy = 12;
  counter.NewChapterRefill();
  EXPECT_EQ(Energy(), 35);
  user.GetUser().Energy = 50;
  counter.NewChapterRefill();
  EXPECT_EQ(Energy(), 50);

  // This comes last because it empties the economy's table of caps, without which Init refuses to
  // start.
  economy.energy->_maxPlayerEnergy.clear();
  EXPECT_THROW(counter.Init(), std::invalid_argument);
}

TEST_F(EnergyTest, AcrossARestartTheServersClockDecidesWhatWasRegenerated) {
  // A zero span is a value, so the last event is now; passing no value would grant an energy at
  // once.
  Start(20, TimeSpan{});
  ASSERT_EQ(user.GetLastEventTime(), clock.now);
  // The device's clock is 20 minutes slow; the server's answers say so.
  player_data::NtpClient::OnServerTimeReceived(clock.now + TimeSpan::FromMinutes(35));

  // A new run: the player record is read again from its file, the counter made anew.
  player_data::UserModel restarted;
  restarted.Load();
  wallet::UserModelWallet restartedWallet{restarted};
  wallet::CurrenciesLocalDataSource restartedLocal{restartedWallet};
  wallet::CurrenciesController restartedCurrencies{flags, restartedLocal, server};
  EnergyCounter again{restarted, reminder, restartedCurrencies, economy};
  again.Init();
  // The 35 minutes between the saved event and the server's time hold three whole intervals: 20 +
  // 3 = 23.
  EXPECT_EQ(static_cast<int>(restarted.CurrentUser()->Energy), 23);
}

TEST_F(EnergyTest, TheViewShowsTheCountTheBarAndTheGlow) {
  auto& item = app.Scenes().AddLoaded("Hud").Root().AddChild<EnergyItem>("Energy", counter,
                                                                         EnergyItemType::Map);
  item.UpdateEnergyCounter(0, 30, false);
  EXPECT_EQ(item.CountText().GetText(), "0/30");
  EXPECT_TRUE(item.GlowHolder().IsActiveSelf());
  EXPECT_FLOAT_EQ(item.FillAmount(), 0);
  // The count is far over the cap: the text shows it in full with a thousands separator, while the
  // fill stops at 1.
  item.UpdateEnergyCounter(1234, 30, false);
  EXPECT_EQ(item.CountText().GetText(), "1,234/30");
  EXPECT_FALSE(item.GlowHolder().IsActiveSelf());
  EXPECT_FLOAT_EQ(item.FillAmount(), 1);
  item.UpdateEnergyCounter(7, 0, false);
  EXPECT_EQ(item.CountText().GetText(), "1,234/30") << "a cap of 0 changes nothing";

  // Animated: a spend shakes the bar and the fill moves there in 0.3 s.
  item.UpdateEnergyCounter(15, 30, true);
  EXPECT_EQ(item.SpentCount(), 1);
  for (int i = 0; i < 30; ++i) app.Step();
  EXPECT_FLOAT_EQ(item.FillAmount(), 0.5f);
  item.UpdateEnergyCounter(30, 30, true);
  EXPECT_TRUE(item.VfxHolder().IsActiveSelf()) << "the sparkle shows while the bar fills";
  for (int i = 0; i < 30; ++i) app.Step();
  EXPECT_FALSE(item.VfxHolder().IsActiveSelf());

  item.UpdateEnergyTimer("09:59");
  EXPECT_EQ(item.TimerText().GetText(), "09:59");
  item.UpdateEnergyTimer(std::nullopt);
  EXPECT_EQ(item.TimerText().GetText(), "09:59");

  // The view leaves the counter it registered with while the counter still lives.
  item.Destroy();
  app.Step();
}

// The countdown under the bar reads whole for any interval that an economy file can set (a whole
// number of seconds in 32 bits): the widest text of each range of its format up to that bound.
TEST_F(EnergyTest, TheWidestCountdownFitsUnderTheBar) {
  // The current library is a global pointer and `fonts` lives only in this test, so the previous
  // one must be put back before the end. The checks use EXPECT, which does not return early, so a
  // failure still reaches that line.
  engine::FontLibrary* const previous = engine::FontLibrary::Current();
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::FontLibrary::SetCurrent(&fonts);
  auto& item = app.Scenes().AddLoaded("Hud").Root().AddChild<EnergyItem>("Energy", counter,
                                                                         EnergyItemType::Map);
  // The longest values under an hour (59:59), under a day (23:59:59) and under 100 days, then the
  // 32-bit limit, which is over 24,855 days.
  for (const std::int64_t seconds : {std::int64_t{59 * 60 + 59}, std::int64_t{23 * 3600 + 3599},
                                     std::int64_t{99 * 86400 + 86399}, std::int64_t{INT32_MAX}}) {
    const std::string text = player_data::TimeUtils::TimeSpanToString(
        TimeSpan::FromSeconds(static_cast<double>(seconds)));
    item.UpdateEnergyTimer(text);
    const engine::Text& label = item.TimerText();
    EXPECT_LE(label.Layout().Size.x, label.Size().x) << text << " at " << label.DrawnFontSize();
    // The width check alone would also pass for a text that wrapped onto a second line.
    EXPECT_EQ(label.Layout().LineCount, 1) << text;
  }
  // The item goes, and the app takes a step, while the font library is still alive and current.
  item.Destroy();
  app.Step();
  engine::FontLibrary::SetCurrent(previous);
}

}  // namespace
}  // namespace map

// The daily chest against the real backend: the day's pick, a bought extra pick whose rewards
// are multiplied, a same-day restart with nothing to show, the next server day, failures that
// end in the error dialog, and an extra pick paid in a run that was killed before it was told;
// the launch's log of the state, and a pick announced only once its rewards are granted.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

#include "bonuses/bonuses_fixture.h"
#include "bonuses/daily_chest/chest_controller.h"
#include "bonuses/daily_chest/chest_popup.h"
#include "bonuses/daily_chest/chest_service.h"
#include "core/dialogs/message_dialogs.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "store/purchases/payment_pages.h"
#include "store/purchases/purchase_fixture.h"

namespace bonuses {
namespace {

using testing::BonusesWorld;
using Type = ChestDailyBonusTypes;

struct Reminder : IDailyChestReminder {
  void SetDailyRewardNotification(std::int64_t ms, int left) override {
    timeToNextClaimMs = ms;
    chestsLeft = left;
  }
  std::int64_t timeToNextClaimMs = -1;
  int chestsLeft = -1;
};

/// The purchase stack of the store's tests, sharing the world's scheduler through its own; the
/// chest reaches it through the real purchase service.
class DailyChestTest : public ::testing::Test, public store::testing::PurchaseFixture {
 protected:
  DailyChestTest() {
    spdlog::set_level(spdlog::level::off);
    seller.grantAtOnce = false;  // the chest completes its own purchases
    segments.active.insert(std::string(core::FeatureUtils::ChestDailyBonus));
    token = testing::AgedSession(*backend);
    serverPlatform->http = net::testing::MakeSessionService(token);
    popups.RegisterPopup(chestStandIn);
    popups.RegisterPopup(flying);
    popups.RegisterPopup(reward);
    Start();
    Launch();
  }
  ~DailyChestTest() override { Stop(); }

  /// A run of the game: its chest services over the purchase service.
  void Launch() {
    service = std::make_unique<ChestDailyBonusKIVService>(serverPlatform);
    source = std::make_unique<ChestDailyBonusKIVDataSource>(*service, *iap, *pages);
    controller = std::make_unique<ChestDailyBonusController>(*source, features, resolver.resolver,
                                                             &reminder);
    presenter = std::make_unique<ChestDailyBonusPresenter>(*controller, popups);
    controller->OnOptionSelected.Add(*controller, [this] { ++granted_; });
    Wait(controller->OnLaunch());
  }
  void Stop() {
    presenter.reset();
    controller.reset();
    source.reset();
    service.reset();
  }
  void Restart() {
    Stop();
    Kill();
    Start();
    Launch();
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    if (!RunUntil([&] { return task.IsDone(); })) throw std::runtime_error("the task hung");
    if constexpr (std::is_void_v<T>) {
      task.Result();
    } else {
      return task.Result();
    }
  }
  ChestDailyBonusState& State() { return controller->GetState(); }
  /// Makes the day's pick; a day whose first chest held the jackpot is followed by the next day's,
  /// until a regular chest comes up.
  void PickRegular() {
    for (int day = 0; day < 8; ++day) {
      if (day > 0) {
        backend->Hook("clock?shiftSeconds=86400");
        Restart();
      }
      ASSERT_TRUE(State().IsClaimable);
      ASSERT_TRUE(Pick(State().SelectableIndexes.front()));
      if (State().BonusType == Type::Regular) return;
      ASSERT_EQ(State().BonusType, Type::Jackpot);
      EXPECT_TRUE(State().SelectableIndexes.empty()) << "the jackpot ends the set";
    }
    FAIL() << "eight jackpots in a row";
  }
  /// Opens a chest as the popup does and answers whether the server answered.
  bool Pick(int index) {
    const int granted = granted_;
    controller->SelectOption(index);
    return RunUntil([&] { return granted_ > granted || State().BonusType == Type::Error; });
  }

  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  /// The wallet and the resolver over a player in memory, on this fixture's scheduler.
  struct Rewards {
    rewards::testing::TempFolder folder;
    core::EventAggregator bus;
    wallet::testing::FakeSegments segments;
    core::FeatureUtils features{segments};
    rewards::ActiveEffectsManager buffs{
        bus, features, [] { return engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0); },
        [] { return false; }, folder.path / "activeEffects.data"};
    wallet::testing::FakeUserModel user;
    wallet::CurrenciesLocalDataSource local{user};
    wallet::CurrenciesKIVDataSource server;
    wallet::CurrenciesController wallet{segments, local, server};
    rewards::testing::FakePiggy piggy;
    rewards::testing::FakeEconomy economy;
    rewards::RewardEntityResolver resolver{wallet, piggy, buffs, economy};
  } resolver;
  Reminder reminder;
  wallet::testing::RecordingPopup chestStandIn{core::PopupType::ChestDailyBonus};
  wallet::testing::RecordingPopup flying{core::PopupType::FlyingRewards};
  wallet::testing::RecordingPopup reward{core::PopupType::Reward};
  std::unique_ptr<ChestDailyBonusKIVService> service;
  std::unique_ptr<ChestDailyBonusKIVDataSource> source;
  std::unique_ptr<ChestDailyBonusController> controller;
  std::unique_ptr<ChestDailyBonusPresenter> presenter;
  int granted_ = 0;
};

TEST_F(DailyChestTest, ADayGivesOnePickAndABoughtExtraPickMultipliesTheNext) {
  ASSERT_TRUE(State().IsClaimable);
  EXPECT_EQ(State().SelectableIndexes, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(State().JackpotRewards.size(), 4u);
  EXPECT_FALSE(State().JackpotRewards.empty());
  EXPECT_GT(reminder.timeToNextClaimMs, 0);
  EXPECT_EQ(reminder.chestsLeft, 5);

  PickRegular();
  ASSERT_EQ(State().BonusType, Type::Regular);
  EXPECT_FALSE(State().IsClaimable);
  EXPECT_EQ(State().SelectableIndexes.size(), 4u);
  ASSERT_EQ(State().ReceivedRewards.size(), 1u);

  // The offer comes from the payment page of type 400.
  bool offered = false;
  source->OfferExtraPick([&](ChestDailyBonusState&) { offered = true; }, {});
  ASSERT_TRUE(RunUntil([&] { return offered; }));
  EXPECT_EQ(State().ExtraPickMobileProductName, "tarnwick.chest.extrapick");
  EXPECT_FLOAT_EQ(State().OfferMultiplier, 2);

  // Without a purchase the server refuses the extra pick.
  bool refused = false;
  source->RequestExtraPick({}, [&](ChestDailyBonusState&) { refused = true; });
  ASSERT_TRUE(RunUntil([&] { return refused; }));
  EXPECT_EQ(State().BonusType, Type::Error);

  OpenShop();
  EXPECT_EQ(source->GetPriceExtraPick(), (std::pair<std::string, double>{"EUR", 0.99}))
      << "the store's own price, once it knows the product";
  bool bought = false;
  controller->PurchaseExtraPick([&](ChestDailyBonusState&) { bought = true; }, {});
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return bought; }));
  EXPECT_TRUE(State().IsExtraPick());
  EXPECT_EQ(State().BonusType, Type::Null);
  EXPECT_EQ(store->PendingCount(), 0u) << "the purchase is complete";

  ASSERT_TRUE(Pick(State().SelectableIndexes.front()));
  ASSERT_TRUE(State().BonusType == Type::ExtraPickRegular ||
              State().BonusType == Type::ExtraPickJackpot);
  if (State().BonusType == Type::ExtraPickRegular) {
    // The regular chests hold 100, 150 or 250 coins, 5 energy, 2 stars or 15 minutes of a buff.
    const int doubled[] = {200, 300, 500, 10, 4, 30};
    const int count = State().ReceivedRewards.front()->RewardCount();
    EXPECT_NE(std::find(std::begin(doubled), std::end(doubled), count), std::end(doubled))
        << count << " is not a doubled reward";
  }

  // The same day again: nothing to show.
  Restart();
  EXPECT_FALSE(State().IsClaimable);
  auto nothing = presenter->TryShowChestDailyBonus();
  EXPECT_FALSE(nothing->IsLocked()) << "already complete";
  EXPECT_EQ(chestStandIn.shows, 0);

  // The next server day offers a pick again.
  backend->Hook("clock?shiftSeconds=86400");
  Restart();
  EXPECT_TRUE(State().IsClaimable);
  EXPECT_FALSE(State().IsExtraPick());
}

TEST_F(DailyChestTest, AFailedPickEndsInTheErrorDialogAndAnUnknownTypeToo) {
  // The pick's own request fails, not another that the services send meanwhile.
  backend->Hook(std::string("fail?count=1&status=500&path=") +
                ChestDailyBonusServiceApiBase::ServiceRoot + BonusSelectOptionRequest::EndPoint);
  ASSERT_TRUE(Pick(State().SelectableIndexes.front()));
  EXPECT_EQ(State().BonusType, Type::Error);
  EXPECT_FALSE(State().IsClaimable);
  popups.SetGenericErrorArgs(
      [](std::function<void()>) { return std::any(core::SimplePopupArgs()); });
  const int before = message.shows;
  Wait(presenter->OnChestOpened());
  EXPECT_EQ(message.shows, before + 1) << "the something-wrong dialog";

  // A kind of pick the game does not know is out of range, and nothing is shown for it.
  State().BonusType = static_cast<Type>(7);
  EXPECT_THROW(Wait(presenter->OnChestOpened()), std::out_of_range);
  EXPECT_EQ(message.shows, before + 1);
  EXPECT_EQ(flying.shows + reward.shows, 0);
}

TEST_F(DailyChestTest, TheLaunchLogsTheStateAsJsonAndFetchesNoOffer) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::default_logger()->sinks().push_back(sink);
  spdlog::set_level(spdlog::level::info);
  Restart();
  spdlog::set_level(spdlog::level::off);
  spdlog::default_logger()->sinks().pop_back();

  // The offer is fetched only after a regular pick.
  EXPECT_FALSE(State().ExtraPickMobileProductName.has_value());
  const std::string log = out.str();
  const std::string prefix = "ChestDailyBonus state initialize: ";
  const auto at = log.find(prefix);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string line = log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size());
  const auto state = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(state.at("BonusType"), 0);
  EXPECT_EQ(state.at("IsClaimable"), true);
  EXPECT_EQ(state.at("SelectableIndexes").size(), 5u);
  EXPECT_EQ(state.at("JackpotRewards").size(), 4u);
}

/// A data source whose every pick answers a piggy-bank tier.
class PiggyPickSource : public IChestDailyBonusDataSource {
 public:
  ChestDailyBonusState& GetState() override { return _state; }
  void GenerateState(ChestCallback, ChestCallback) override {}
  void SelectOption(std::int32_t, ChestCallback onSucceed, ChestCallback) override {
    _state.BonusType = Type::Regular;
    _state.SelectableIndexes = {1, 2};
    _state.ReceivedRewards = {std::make_shared<level::PiggyTierRewardEntity>(1)};
    if (onSucceed) onSucceed(_state);
  }
  void OfferExtraPick(ChestCallback, ChestCallback) override {}
  void PurchaseExtraPick(ChestCallback, ChestCallback) override {}
  void RequestExtraPick(ChestCallback, ChestCallback) override {}
  std::pair<std::string, double> GetPriceExtraPick() override { return {"USD", 0}; }

 private:
  ChestDailyBonusState _state;
};

class BrokenPiggy : public rewards::IPiggyTiers {
 public:
  void AddTier(int) override { throw std::runtime_error("the piggy bank is gone"); }
};

TEST_F(DailyChestTest, APickIsAnnouncedAndRemindedOnlyOnceItsRewardsAreGranted) {
  for (const bool grantFails : {false, true}) {
    SCOPED_TRACE(grantFails ? "the grant fails" : "the grant succeeds");
    rewards::testing::FakePiggy piggy;
    BrokenPiggy broken;
    rewards::RewardEntityResolver granting{resolver.wallet,
                                           grantFails ? static_cast<rewards::IPiggyTiers&>(broken)
                                                      : static_cast<rewards::IPiggyTiers&>(piggy),
                                           resolver.buffs, resolver.economy};
    PiggyPickSource picks;
    Reminder told;
    ChestDailyBonusController chest(picks, features, granting, &told);
    int announced = 0;
    chest.OnOptionSelected.Add(chest, [&] { ++announced; });
    chest.SelectOption(0);
    RunFor(0.5);
    EXPECT_EQ(announced, grantFails ? 0 : 1);
    EXPECT_EQ(told.chestsLeft, grantFails ? -1 : 2);
    EXPECT_EQ(piggy.tiers, grantFails ? 0 : 1);
  }
}

TEST_F(DailyChestTest, AnExtraPickPaidButNeverRequestedWaitsAtTheNextStart) {
  PickRegular();
  bool offered = false;
  source->OfferExtraPick([&](ChestDailyBonusState&) { offered = true; }, {});
  ASSERT_TRUE(RunUntil([&] { return offered; }));
  OpenShop();
  // The purchase alone, as when the extraPick request after it failed.
  bool bought = false;
  source->PurchaseExtraPick([&](ChestDailyBonusState&) { bought = true; }, {});
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return bought; }));
  EXPECT_FALSE(State().IsExtraPick());

  Restart();
  EXPECT_TRUE(State().IsExtraPick()) << "the paid extra pick waits for its chest";
  EXPECT_TRUE(State().IsClaimable);
}

TEST_F(DailyChestTest, AnExtraPickPaidInAKilledRunIsToldToTheServerAndCompletedAtTheNextStart) {
  PickRegular();
  ASSERT_EQ(State().BonusType, Type::Regular);
  bool offered = false;
  source->OfferExtraPick([&](ChestDailyBonusState&) { offered = true; }, {});
  ASSERT_TRUE(RunUntil([&] { return offered; }));
  OpenShop();
  controller->PurchaseExtraPick({}, {});
  Answer(true);
  Stop();
  Kill();  // paid, never told

  Start();
  Launch();
  OpenShop();
  ASSERT_TRUE(RunUntil([&] { return State().IsExtraPick() && State().IsClaimable; }))
      << "the recovered purchase reaches the server";
  ASSERT_TRUE(RunUntil([&] { return store->PendingCount() == 0u; }))
      << "and is then completed with the store";

  Restart();
  EXPECT_TRUE(State().IsExtraPick()) << "the extra pick waits for its chest";
  EXPECT_EQ(store->PendingCount(), 0u);
}

}  // namespace
}  // namespace bonuses

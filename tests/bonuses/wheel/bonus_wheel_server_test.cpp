// The wheel's server client and data source against the real local backend: wheels made on
// demand, spins decided and paid once, golden spins only after a paid purchase, the migration,
// and the golden offer of the shop's catalogue.
#include <gtest/gtest.h>

#include "bonuses/wheel/bonus_wheel_data_source.h"
#include "bonuses/wheel/bonus_wheel_records_io.h"
#include "core/event_aggregator.h"
#include "net/api/dto_formatter_io.h"
#include "net/api/user_service_api_base.h"
#include "store/purchases/payment_pages.h"
#include "store/purchases/purchase_fixture.h"
#include "wallet/wallet_fixture.h"

namespace bonuses {
namespace {

int GoldenCount(const std::vector<BonusWheelWedgeDetails>& wedges) {
  int count = 0;
  for (const auto& wedge : wedges) count += wedge.Type == WedgeType::Golden ? 1 : 0;
  return count;
}

// A reward without additional data counts as 0, so comparing two rewards does not read an empty
// optional.
double Amount(const level::SkuData& sku) {
  return sku.additionalData ? sku.additionalData->amount : 0;
}

// The order of the members matters: source is given service and pages, so both must be declared
// before it. They are then constructed first and destroyed last.
class BonusWheelServerTest : public ::testing::Test, public wallet::testing::PlatformFixture {
 protected:
  core::EventAggregator bus;
  store::PaymentPageKIVService pages{platform, bus};
  BonusWheelKIVService service{platform};
  BonusWheelKIVDataSource source{service, pages};
};

TEST_F(BonusWheelServerTest, AReachedWheelIsSpunOnceOntoTheServersWedges) {
  const BonusWheelStatus fresh = Wait(source.GetBonusWheelStatuses());
  // The lists are optional, and a missing list differs from an empty one. This check has to come
  // before the dereferences below.
  ASSERT_TRUE(fresh.SpunWheelIds && fresh.PendingRegularSpinWheelIds);
  EXPECT_TRUE(fresh.SpunWheelIds->empty());

  // Asking for the details is what makes wheel 12 and puts it among the pending regular spins; the
  // status read before this had no spun wheels, and the one read after it lists 12 as pending.
  const BonusWheelDetails wheel = Wait(source.GetBonusWheelDetails("12"));
  EXPECT_EQ(wheel.WheelId, "12");
  ASSERT_EQ(wheel.OuterWedges.size(), 8u);
  ASSERT_EQ(wheel.InnerWedges.size(), 8u);
  EXPECT_EQ(GoldenCount(wheel.OuterWedges), 1);
  EXPECT_EQ(GoldenCount(wheel.InnerWedges), 1);
  EXPECT_FALSE(wheel.BonusBox);
  EXPECT_EQ(*Wait(source.GetBonusWheelStatuses()).PendingRegularSpinWheelIds,
            std::vector<std::string>{"12"});

  const BonusWheelSpinDetails spin = Wait(source.SpinBonusWheel("12"));
  const auto& outer = wheel.OuterWedges.at(spin.OuterRingWedge.Index);
  const auto& inner = wheel.InnerWedges.at(spin.InnerRingWedge.Index);
  // The test does not fix where the rings land, so it works out the expected result from the
  // wedges. Gold on both rings is a jackpot with 16 rewards, as many as the two rings of eight
  // have wedges; any other landing pays the two landed wedges. Gold on one ring alone is still a
  // regular result.
  const bool bothGolden = outer.Type == WedgeType::Golden && inner.Type == WedgeType::Golden;
  EXPECT_EQ(spin.ResultType, bothGolden ? SpinResultType::Jackpot : SpinResultType::Regular);
  ASSERT_EQ(spin.Rewards.size(), bothGolden ? 16u : 2u);
  if (!bothGolden) {
    // The inner ring's wedge first, then the outer's, each as the wheel showed it.
    EXPECT_EQ(spin.Rewards[0].skuId, inner.Rewards.at(0).skuId);
    EXPECT_EQ(Amount(spin.Rewards[0]), Amount(inner.Rewards.at(0)));
    EXPECT_EQ(spin.Rewards[1].skuId, outer.Rewards.at(0).skuId);
  }

  const BonusWheelStatus after = Wait(source.GetBonusWheelStatuses());
  EXPECT_EQ(*after.SpunWheelIds, std::vector<std::string>{"12"});
  EXPECT_TRUE(after.PendingRegularSpinWheelIds->empty());
  try {
    Wait(source.SpinBonusWheel("12"));
    // FAIL() records the failure and returns from the test without throwing, so the catch below
    // cannot swallow it. The same pattern is used in the other tests that look into an exception.
    FAIL() << "a wheel pays one free spin";
  } catch (const net::UserServiceApiException& error) {
    EXPECT_EQ(error.ErrorCode, "409");
    EXPECT_EQ(error.MethodName, "Send");
  }
}

TEST_F(BonusWheelServerTest, AWheelIdIsOneEscapedPathSegment) {
  // Text from a save or the server can neither reach another path nor add arguments.
  for (const char* id : {"..", "7/spin", "7?x=1", "-1", "07"}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(Wait(source.SpinBonusWheel(id)), net::ApiResponseException);
  }
  EXPECT_TRUE(Wait(source.GetBonusWheelStatuses()).PendingRegularSpinWheelIds->empty())
      << "no wheel was made by those";
  // The hook is set for a single request, so it is spent on the call just below.
  backend.Hook("fail?count=1&status=503");
  try {
    Wait(source.GetBonusWheelDetails("3"));
    FAIL();
  } catch (const net::UserServiceApiException& error) {
    EXPECT_EQ(error.ErrorCode, "503") << "the server's error body reaches the caller";
  }
}

/// The platform as the wheel's client reads it: the base address may be blank at first, and
/// every hand-out of the authorised service is counted.
class CountingPlatform : public wallet::IServerPlatform {
 public:
  explicit CountingPlatform(std::shared_ptr<const wallet::IServerPlatform> inner)
      : _inner(std::move(inner)) {}
  net::HttpServicePtr HttpServiceWithAuth() const override {
    ++services;
    return _inner->HttpServiceWithAuth();
  }
  std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override {
    return _inner->DtoFormatter();
  }
  // The address is read through the flag at each call, so a test can let the first set-up fail and
  // a later one succeed on the same platform object.
  std::string GetBaseUrl() const override { return blank ? "" : _inner->GetBaseUrl(); }

  // Mutable because the counted method is const in the interface.
  mutable int services = 0;
  bool blank = true;

 private:
  std::shared_ptr<const wallet::IServerPlatform> _inner;
};

TEST_F(BonusWheelServerTest, TheRequestsAreMadeOnceOnFirstUseAndAFailedSetUpIsTriedAgain) {
  auto counting = std::make_shared<CountingPlatform>(platform);
  BonusWheelKIVService wheels{counting};
  try {
    Wait(wheels.GetBonusWheelStatuses());
    FAIL() << "a blank address is refused";
  } catch (const std::invalid_argument& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Service url cannot be empty."));
  }
  // The client shares this object, so clearing the flag reaches it without building a new client.
  // That is the point of the test: the client that failed once must recover.
  counting->blank = false;
  // Counted from here rather than from zero, so that whatever the refused attempt took does not
  // matter.
  const int before = counting->services;
  Wait(wheels.GetBonusWheelDetails("6"));
  Wait(wheels.SpinBonusWheel("6"));
  Wait(wheels.GetBonusWheelStatuses());
  // One authorised service for all five requests, kept with them.
  EXPECT_EQ(counting->services, before + 1);
}

TEST_F(BonusWheelServerTest, MigrationMakesCollectedBoxesSpunAndTheRestUpToTheLastPending) {
  // The first list holds the collected ids and the second value is the last unlocked one. Entries
  // that are not valid ids, "bad" and "-4", are dropped without failing the call. Of the wheels 0
  // to 3, 0 and 2 become spun, which leaves 1 and 3 pending.
  const BonusWheelStatus status = Wait(source.MigrateBonusWheel({{"0", "2", "bad", "-4"}, "3"}));
  EXPECT_EQ(*status.SpunWheelIds, (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(*status.PendingRegularSpinWheelIds, (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(status.PendingSuperSpinWheelIds->empty());
  // A last wheel of "-1" stands for no wheel at all and adds nothing. The two spun wheels from the
  // first call stay, so migrating again does not clear earlier state.
  const BonusWheelStatus none = Wait(source.MigrateBonusWheel({{}, "-1"}));
  EXPECT_EQ(none.SpunWheelIds->size(), 2u);
}

TEST_F(BonusWheelServerTest, AGoldenSpinIsRefusedUnlessItWasPaidFor) {
  // The wheel is made and spun first, so the refusal below comes from the missing payment and not
  // from the lack of a spun wheel.
  Wait(source.GetBonusWheelDetails("4"));
  Wait(source.SpinBonusWheel("4"));
  try {
    Wait(source.PurchaseBonusWheel({5}));
    FAIL() << "no purchase, no golden wedges";
  } catch (const net::UserServiceApiException& error) {
    EXPECT_EQ(error.ErrorCode, "403");
  }
  EXPECT_TRUE(Wait(source.GetBonusWheelStatuses()).PendingSuperSpinWheelIds->empty());
}

TEST_F(BonusWheelServerTest, TheGoldenOfferIsTheFirstOptionOfItsPage) {
  const std::optional<GoldenLuckySpinState> offer =
      Wait(source.GetPaymentPageGoldenBonusWheelOffer());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->goldenWedgeAmount, 2);
  EXPECT_EQ(offer->mobileProductName, "tarnwick.wheel.golden");
  EXPECT_DOUBLE_EQ(offer->cost, 1.99);
  // An answer of 204 carries no page. The source turns it into an empty optional rather than an
  // exception, so callers must check the offer before using it.
  backend.Hook("fail?count=1&status=204");
  EXPECT_FALSE(Wait(source.GetPaymentPageGoldenBonusWheelOffer())) << "no page is no offer";
}

TEST(BonusWheelRecords, EnumerationsReadFromTextOrNumberAndMissingRingsStayEmpty) {
  const net::JsonDtoFormatter formatter;
  // Here the type is the number 2, while the result and wedge types below are upper-case text;
  // both forms must be readable. The absent rings become empty vectors.
  const auto details = formatter.Deserialize<BonusWheelDetailsResponse>(R"({"id":"7","type":2})");
  EXPECT_EQ(details.WheelId, "7");
  EXPECT_EQ(details.Type, WheelType::Super);
  EXPECT_TRUE(details.OuterWedges.empty());
  EXPECT_TRUE(details.InnerWedges.empty());
  const auto spin = formatter.Deserialize<BonusWheelSpinResponse>(
      R"({"outerRingWedge":{"index":3},"resultType":"JACKPOT","rewards":[{"skuId":4500001}]})");
  EXPECT_EQ(spin.OuterRingWedge.Index, 3);
  EXPECT_EQ(spin.ResultType, SpinResultType::Jackpot);
  const auto wedge = formatter.Deserialize<BonusWheelWedgeDetails>(R"({"type":"GOLDEN"})");
  EXPECT_EQ(wedge.Type, WedgeType::Golden);
  // Unlike the rings, an absent status list stays unset, which lets a reader tell "not sent" from
  // "none".
  EXPECT_FALSE(formatter.Deserialize<BonusWheelStatusResponse>("{}").SpunWheelIds);
  // The whole text is compared, so renaming or reordering the fields breaks this test as well as
  // changing what the server receives.
  EXPECT_EQ(formatter.Serialize(BonusWheelMigrateRequestBody{{"3", "7"}, "8"}),
            R"({"spunWheelIds":["3","7"],"lastUnlockedWheelId":"8"})");
  EXPECT_EQ(formatter.Serialize(BonusWheelPurchaseRequestBody{2}),
            R"({"additionalGoldenWedges":2})");
}

TEST(BonusWheelOffer, AMalformedGoldenPageFailsAndMissingWedgesAreNone) {
  const net::JsonDtoFormatter formatter;
  // Wraps a list of options in the golden page, so each case below spells out only the part that
  // varies.
  const auto page = [&](const char* options) {
    return formatter.Deserialize<wallet::PaymentPage>(
        std::string(R"({"pageTypeId":600,"options":)") + options + "}");
  };
  // A page that is present but has no options, or whose option has an empty bundle, is an error.
  // This differs from a missing page, which is simply no offer.
  EXPECT_THROW(BonusWheelKIVDataSource::OfferFromPage(page("[]")), std::runtime_error);
  EXPECT_THROW(BonusWheelKIVDataSource::OfferFromPage(page(R"([{"bundle":[]}])")),
               std::runtime_error);
  // The bundle's data has an amount but no golden wedge count, so the count reads as 0 instead of
  // failing. The second option, at 9, is ignored.
  const GoldenLuckySpinState plain = BonusWheelKIVDataSource::OfferFromPage(page(
      R"([{"cost":3.99,"mobileProductName":"a","bundle":[{"skuId":4500303,"skuData":{"amount":1}}]},
               {"cost":9,"mobileProductName":"b"}])"));
  EXPECT_EQ(plain.goldenWedgeAmount, 0);
  EXPECT_EQ(plain.mobileProductName, "a");
  EXPECT_DOUBLE_EQ(plain.cost, 3.99);
}

/// A bought golden spin on the real store and backend turns the last spun wheel's wedges golden
/// once per purchase, and the wheel waits with a super spin until it is played.
class GoldenPurchaseTest : public ::testing::Test, public store::testing::PurchaseFixture {
 protected:
  template <class T>
  T Wait(const engine::Task<T>& task) {
    RunUntil([&] { return task.IsDone(); });
    return task.Result();
  }
  BonusWheelKIVService service{serverPlatform};
};

TEST_F(GoldenPurchaseTest, APaidGoldenSpinAddsItsWedgesOnceAndASuperSpin) {
  Start();
  seller.grantAtOnce = false;  // the wheel's own listener grants; this one only records
  BonusWheelKIVDataSource source{service, *pages};
  const BonusWheelDetails before = Wait(source.GetBonusWheelDetails("5"));
  Wait(source.SpinBonusWheel("5"));
  ASSERT_TRUE(Wait(source.GetPaymentPageGoldenBonusWheelOffer()));
  // The shop must be ready before Buy() is called.
  RunUntil([&] { return iap->IsInitialized(); });
  ASSERT_TRUE(Buy("tarnwick.wheel.golden", 600));
  Answer(true);
  ASSERT_TRUE(RunUntil([&] { return seller.results.size() == 1; }));
  EXPECT_EQ(seller.results.front().PageTypeId, 600);
  ASSERT_FALSE(seller.results.front().Skus.empty());
  EXPECT_EQ(seller.results.front().Skus.front().additionalData->goldenWedgeAmount, 2);

  // The body's count is not the server's: it pays what was bought.
  const BonusWheelDetails golden = Wait(source.PurchaseBonusWheel({7}));
  EXPECT_EQ(golden.WheelId, "5");
  EXPECT_EQ(GoldenCount(golden.OuterWedges) + GoldenCount(golden.InnerWedges),
            GoldenCount(before.OuterWedges) + GoldenCount(before.InnerWedges) + 2);
  EXPECT_EQ(*Wait(source.GetBonusWheelStatuses()).PendingSuperSpinWheelIds,
            std::vector<std::string>{"5"});
  // Asked again (the purchase delivered again before the store heard of it): the same wheel.
  const BonusWheelDetails again = Wait(source.PurchaseBonusWheel({2}));
  EXPECT_EQ(GoldenCount(again.OuterWedges) + GoldenCount(again.InnerWedges),
            GoldenCount(golden.OuterWedges) + GoldenCount(golden.InnerWedges));
  // The super spin is played through the same call as the free one. It uses up the pending entry,
  // so the next spin of wheel 5 is refused.
  Wait(source.SpinBonusWheel("5"));
  EXPECT_TRUE(Wait(source.GetBonusWheelStatuses()).PendingSuperSpinWheelIds->empty());
  EXPECT_THROW(Wait(source.SpinBonusWheel("5")), net::UserServiceApiException);
}

}  // namespace
}  // namespace bonuses

// Payment pages: what an option costs, grants and shows, and which store products a received page
// announces, against the real backend.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/event_aggregator.h"
#include "engine/json.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "store/purchases/payment_pages.h"
#include "wallet/server_platform.h"

namespace store {
namespace {

using Json = nlohmann::ordered_json;

// Options are built from JSON text rather than field by field, so the tests also cover the key
// names and how absent or mistyped values are read.
Option MakeOption(const std::string& json) {
  Option option;
  engine::json::ReadText(json, option);
  return option;
}

// The two options differ only in a currencyId one apart, which pins the boundary: 100000 is not
// soft, 100001 is.
TEST(PaymentPageUtilsTest, SoftPriceStartsAboveTheThreshold) {
  const Option store = MakeOption(R"({"currencyId": 100000, "cost": 5})");
  const Option soft = MakeOption(R"({"currencyId": 100001, "cost": 5})");
  EXPECT_FALSE(PaymentPageUtils::IsUsedSoftCurrency(&store));
  // A store price yields an empty tag, so callers have to test the pointer before using it.
  EXPECT_FALSE(PaymentPageUtils::ParsePriceTag(&store));
  EXPECT_TRUE(PaymentPageUtils::IsUsedSoftCurrency(&soft));
  // A null option is answered, not dereferenced: false for the currency, an empty list for the
  // products.
  EXPECT_FALSE(PaymentPageUtils::IsUsedSoftCurrency(nullptr));
  EXPECT_TRUE(PaymentPageUtils::ParseProducts(nullptr).empty());
}

TEST(PaymentPageUtilsTest, PriceTagCarriesTheFormerPrice) {
  const Option coins = MakeOption(R"({"currencyId": 4500001, "cost": 900})");
  const Option discounted = MakeOption(R"({"currencyId": 4500001, "cost": 900, "oldCost": 1200})");
  const level::RewardEntityPtr price = PaymentPageUtils::ParsePriceTag(&coins);
  ASSERT_TRUE(price);
  EXPECT_EQ(price->RewardCount(), 900);
  // Without oldCost the former price reads 0, so 0 means that there is none to show.
  EXPECT_EQ(price->OldRewardCount(), 0);
  EXPECT_EQ(PaymentPageUtils::ParsePriceTag(&discounted)->OldRewardCount(), 1200);
}

// Of four entries the second has text for an amount and the third an unknown SKU. The other two
// must survive in their original order, 500 and then 20, so one bad entry does not cost the
// player's view of the rest.
TEST(PaymentPageUtilsTest, UnreadableBundleEntriesAreSkipped) {
  const Option option = MakeOption(R"({"pageAttributeId": 5, "bundle": [
      {"skuId": 4500001, "skuData": {"amount": 500}},
      {"skuId": 4500001, "skuData": {"amount": "lots"}},
      {"skuId": 42, "skuData": {"amount": 1}},
      {"skuId": 4500002, "skuData": {"amount": 20}}]})");
  const auto rewards = PaymentPageUtils::ParseProducts(&option);
  ASSERT_EQ(rewards.size(), 2u) << "the unreadable one and the SKU that names nothing are left out";
  EXPECT_EQ(rewards[0]->RewardCount(), 500);
  EXPECT_EQ(rewards[1]->RewardCount(), 20);
}

// An absent, null, numeric or array additionalData must all end in the same defaults instead of an
// error.
TEST(PaymentPageUtilsTest, DisplayRecordDefaultsWithoutAnObject) {
  struct Case {
    const char* name;
    const char* option;
  };
  const Case kDefaults[] = {
      {"no additional data", R"({})"},
      {"null", R"({"additionalData": null})"},
      {"a number", R"({"additionalData": 7})"},
      {"an array", R"({"additionalData": [1, 2]})"},
  };
  for (const Case& c : kDefaults) {
    const Option option = MakeOption(c.option);
    const PaymentPageAdditionalData data = PaymentPageUtils::ParseAdditionalData(&option);
    EXPECT_EQ(data.name, "") << c.name;
    EXPECT_EQ(data.sortId, 0) << c.name;
    EXPECT_EQ(data.shopItemType, ShopItemType::Default) << c.name;
    EXPECT_EQ(data.salesType, SalesType::Starter) << c.name;
  }
  // Each value here differs from its default, so a parser that ignored the object would fail on
  // every line. The item type is read from a number and the sales type from its name.
  const Option named = MakeOption(
      R"({"additionalData": {"name": "pack", "shopItemType": 2, "salesType": "Super", "sortId": 4}})");
  const PaymentPageAdditionalData data = PaymentPageUtils::ParseAdditionalData(&named);
  EXPECT_EQ(data.name, "pack");
  EXPECT_EQ(data.shopItemType, ShopItemType::BestBuy);
  EXPECT_EQ(data.salesType, SalesType::Super);
  EXPECT_EQ(data.sortId, 4);
}

TEST(PaymentPageTypesTest, EveryPvpBoosterWithAPageAndNoOther) {
  using level::BoosterType;
  // The size check makes this test fail when a booster is added or dropped without a matching
  // change here.
  EXPECT_EQ(PaymentPageTypes::PVPBoosters.size(), 6u);
  EXPECT_EQ(PaymentPageTypes::PVPBoosters.at(BoosterType::LeaderGang), 701);
  EXPECT_EQ(PaymentPageTypes::PVPBoosters.at(BoosterType::RollingReinforcements), 713);
  EXPECT_THROW(PaymentPageTypes::PVPBoosters.at(BoosterType::ManaBoost), std::out_of_range);
  EXPECT_FALSE(PaymentPageTypes::PVPBoosters.contains(BoosterType::LeaderCross));
}

/// Records the products that the bus announces.
struct Announcements {
  // One entry is kept per event, so the outer size counts announcements and the inner size counts
  // products.
  void OnProducts(RegisterProductsEvent& event) { pages.push_back(event.Products); }
  std::vector<std::vector<ProductModel>> pages;
};

class PaymentPageServiceTest : public ::testing::Test, public net::testing::ClientFixture {
 protected:
  PaymentPageServiceTest() { bus.Add(announced, &Announcements::OnProducts); }

  /// Fetches by type (or by id) and answers the page, "none" or the error's text.
  std::string Fetch(std::int32_t id, bool byType = true) {
    // Stays empty until a callback runs, which is what the wait below tests for.
    std::optional<std::string> answer;
    auto onSuccess = [&](const PaymentPage* page) {
      // Success with a null page is a valid outcome and is kept apart from an error.
      answer = page ? std::to_string(page->pageId) : "none";
    };
    auto onError = [&](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        answer = std::string("error: ") + e.what();
      }
    };
    if (byType) {
      service.FetchPaymentPageByTypeId(id, onSuccess, onError);
    } else {
      service.FetchPaymentPageById(id, onSuccess, onError);
    }
    net::testing::RunUntil(scheduler, [&] { return answer.has_value(); });
    // If the wait ends without a callback, the text makes the caller's comparison fail instead of
    // throwing on an empty optional.
    return answer.value_or("no answer");
  }

  // Members are built in declaration order, and the service is handed the bus, so the bus must
  // stay above it.
  core::EventAggregator bus;
  Announcements announced;
  PaymentPageKIVService service{
      std::make_shared<wallet::ServerPlatform>(http, std::make_shared<net::JsonDtoFormatter>(),
                                               backend.BaseUrl()),
      bus};
};

TEST_F(PaymentPageServiceTest, EveryReceivedPageAnnouncesItsStoreProducts) {
  EXPECT_EQ(Fetch(PaymentPageTypes::AdventureShop), "1");
  // Type AdventureShop and id 1 lead to the same page, so both ways of fetching are seen to
  // announce.
  EXPECT_EQ(Fetch(1, false), "1");
  ASSERT_EQ(announced.pages.size(), 2u) << "fetched twice, announced twice";
  ASSERT_EQ(announced.pages[0].size(), 3u);
  EXPECT_EQ(announced.pages[0][1].MobileProductName, "tarnwick.coins.medium");
  EXPECT_EQ(announced.pages[0][1].PageAttributeId, 102);
  EXPECT_EQ(announced.pages[0][1].PageTypeId, PaymentPageTypes::AdventureShop);
  // The energy page: two store options.
  EXPECT_EQ(Fetch(PaymentPageTypes::EnergyShop), "3");
  EXPECT_EQ(announced.pages.back().size(), 2u);
  // PVP boosters sell for medals only: nothing to announce.
  EXPECT_EQ(Fetch(713), "713");
  // The count stays at 3 (two shop fetches and the energy page): a page without store products
  // sends no event at all, not an empty one.
  EXPECT_EQ(announced.pages.size(), 3u);
}

// With the names "a", " " and "c", only "a" is announced: the blank name ends the scan, so "c" is
// never reached. Store options must therefore come first on a page.
TEST_F(PaymentPageServiceTest, AnnouncingStopsAtTheFirstOptionWithoutAStoreProduct) {
  PaymentPage page;
  page.pageTypeId = 200;
  for (const char* product : {"a", " ", "c"}) {
    Option option;
    option.mobileProductName = product;
    page.options.push_back(option);
  }
  service.ProcessPaymentPage(&page);
  ASSERT_EQ(announced.pages.size(), 1u);
  EXPECT_EQ(announced.pages[0].size(), 1u);
  // Now the blank name leads, so nothing is collected and no event is sent. The null page adds
  // none either, and the count stays 1.
  page.options.erase(page.options.begin());
  service.ProcessPaymentPage(&page);
  service.ProcessPaymentPage(nullptr);
  EXPECT_EQ(announced.pages.size(), 1u);
}

TEST_F(PaymentPageServiceTest, NoContentIsNoPageAndOtherRefusalsAreErrors) {
  EXPECT_EQ(Fetch(4242), "error: Not Found");
  // The hook makes one request answer 204, which arrives through the success callback as a null
  // page, whereas the 404 above arrived as an error.
  backend.Hook("fail?status=204&count=1");
  EXPECT_EQ(Fetch(PaymentPageTypes::PiggyBank), "none");
  EXPECT_TRUE(announced.pages.empty());
}

}  // namespace
}  // namespace store

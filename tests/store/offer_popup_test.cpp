/*
 * Runs the offer popup inside a small app, with the real offers controller and presenter behind it
 * and stubs for the server, the reminders and the store. A test puts an offer in the controller,
 * directly or through a fetch, shows the popup by its type or through the presenter, runs frames
 * and then reads the popup's nodes. Time passes for an offer only when the test raises the
 * ticker's SecondTick.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/event_aggregator.h"
#include "core/widgets/widgets.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "player_data/timer.h"
#include "store/offers/offer_popup.h"
#include "store/offers/personal_offers_presenter.h"
#include "store_screen_fixture.h"

namespace store {
namespace {

// Answers with the current list and no delay of its own, so a single frame after a fetch is enough
// for the tests here.
class QuietOffers : public engine::Owner, public IPersonalOffersDataSource {
 public:
  engine::Task<std::vector<PersonalOffer>> FetchActiveOffers() override { co_return offers; }
  engine::Task<std::vector<PersonalOffer>> SetTrigger(std::int32_t) override { co_return offers; }
  engine::Task<bool> IsTriggerOnCoolDown(std::int32_t) override { co_return false; }
  std::vector<PersonalOffer> offers;
};

/// A store that knows the products the test gives it.
class Store : public IStoreFront {
 public:
  // An id the test has not added gives no price, which is how a product the store has not taken
  // yet looks.
  std::optional<StoreProductPrice> FindProduct(const std::string& id) const override {
    const auto found = products.find(id);
    if (found == products.end()) return std::nullopt;
    return found->second;
  }
  void BuyConsumable(const StorePurchaseRequest&) override {}
  std::map<std::string, StoreProductPrice> products;
};

class NoReminders : public ISaleReminders {
 public:
  void SetSaleNotification(const PersonalOffer&) override {}
  void RemoveSaleNotification() override {}
};

class OfferPopupTest : public ::testing::Test, public testing::ScreenApp {
 protected:
  // The popup is created with callbacks into this fixture: a buy lands in bought, and onMap is
  // read whenever the popup asks. One frame runs before a test shows anything.
  void SetUp() override {
    user.Load();
    controller.Initialize();
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    popup = &root.AddChild<OfferPopup>(
        popups, controller, units,
        [this](std::shared_ptr<level::ShopIapItemData> item) { bought.push_back(item); },
        [this] { return onMap; });
    app.RunFrame();
  }
  // The app belongs to a base class and so outlives the members below, which the popup refers to.
  // The popup therefore has to go here, while the controller, the units and the captured fields
  // still exist.
  void TearDown() override {
    controller.Dispose();
    popup->Destroy();
    app.RunFrame();
  }
  // Replaces the controller's whole list with one offer. The returned pointer is the one handed
  // over, so a test can still alter the offer before showing it. A former price or discount of 0
  // means there is none.
  PersonalOfferPtr Offer(int rewards, float former, int discount, int seconds) {
    auto offer = std::make_shared<PersonalOffer>();
    offer->SalesID = "offer-1";
    offer->PageAttributeId = 24011;
    offer->Price = 1234.5f;
    offer->CrossedOutPrice = former;
    offer->Discount = discount;
    offer->Duration = seconds;
    // Boosters of different kinds, each its own reward.
    for (int i = 0; i < rewards; ++i) {
      // The quantity is i + 1, so a reward's number tells its position: the sixth one reads 6.
      offer->RewardArray.AddRewards({std::make_shared<level::BoosterRewardEntity>(
          static_cast<level::BoosterType>(100 + i), i + 1, 0)});
    }
    controller.SetAllOffers({offer});
    return offer;
  }

  player_data::testing::SaveFolder saves;
  player_data::UserModel user;
  level::UnitSpriteResolver units{level::UnitSpriteItemsScriptableObject{}, user};
  core::EventAggregator bus;
  player_data::TimeTicker ticker;
  QuietOffers source;
  NoReminders reminders;
  Store store;
  // Declared after everything it is given, and so destroyed before any of it.
  PersonalOffersController controller{ticker, popups, source, reminders, bus, store};
  PersonalOffersPresenter presenter{popups, controller, reminders};
  OfferPopup* popup = nullptr;
  std::vector<std::shared_ptr<level::ShopIapItemData>> bought;
  bool onMap = true;
};

TEST_F(OfferPopupTest, AnOfferShowsItsPricesAndAtMostSixRewards) {
  // Eight rewards go in and the layout for six is used, so the last two are left out.
  PersonalOfferPtr offer = Offer(8, 2000.0f, 0, 100);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  Frames(1);
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_EQ(offer->QuantityOfView, 1);
  EXPECT_EQ(popup->PriceText().GetText(), "USD 1,234.50");
  EXPECT_TRUE(popup->FormerPriceText().Parent()->IsActiveSelf());
  EXPECT_EQ(popup->FormerPriceText().GetText(), "USD 2,000.00");
  EXPECT_FALSE(popup->DiscountBadge().IsActiveSelf()) << "a discount of 0 shows no badge";
  EXPECT_FALSE(popup->SpeechBubble().IsActiveSelf()) << "no speech";
  // There is one layout for each count of rewards, and just the matching one may be active.
  for (int count = 1; count <= 5; ++count) EXPECT_FALSE(popup->Layout(count).IsActiveSelf());
  ASSERT_TRUE(popup->Layout(6).IsActiveSelf());
  const auto items = popup->Layout(6).Children();
  // The last item shows quantity 6, which proves that the first six rewards were kept in their
  // order. The cast is unchecked and relies on the layout's children being item views.
  EXPECT_EQ(static_cast<SpecialOfferItemView*>(items[5])->Quantity().GetText(), "6");
  // 100 seconds are 1 minute and 40 seconds; the hours are left off below one hour.
  EXPECT_EQ(popup->TimerText().GetText(), "01:40");
  popup->Hide();

  // No former price, or no US price to take its ratio from, hides it; a discount shows.
  offer = Offer(0, 0, 25, 100);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  Frames(1);
  EXPECT_FALSE(popup->FormerPriceText().Parent()->IsActiveSelf());
  EXPECT_TRUE(popup->DiscountBadge().IsActiveSelf());
  for (int count = 1; count <= 6; ++count) {
    EXPECT_FALSE(popup->Layout(count).IsActiveSelf()) << "no rewards, no layout";
  }
  popup->Hide();
  offer = Offer(1, 3.0f, 0, 100);
  // The former price of 3 is set, but with a price of 0 there is nothing to divide it by, so it
  // stays hidden.
  offer->Price = 0;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  Frames(1);
  EXPECT_FALSE(popup->FormerPriceText().Parent()->IsActiveSelf());
}

/// A node's rectangle on the screen of its scene.
engine::Rect ScreenRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

// The comparisons are strict, so parts that merely touch do not overlap: 0 to 10 and 10 to 20 are
// apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

// The offer pops up over the map: its ribbon leaves the map HUD's bar, with the energy countdown,
// in sight; its countdown reads whole past an hour, and nothing of it covers another part.
TEST_F(OfferPopupTest, TheOfferLeavesTheMapHudsBarInSightAndItsPartsApart) {
  PersonalOfferPtr offer = Offer(6, 2000.0f, 25, 3600 + 27 * 60 + 5);
  // The speech bubble is hidden without a description, so one is set to have the bubble on screen
  // when it is measured.
  offer->Description = "Arm your squad for the Arena!";
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  Frames(1);
  ASSERT_TRUE(popup->IsShowed());
  EXPECT_EQ(popup->TimerText().GetText(), "01:27:05");
  const engine::Node* panel = popup->Find("Panel");
  const engine::Node* ribbon = popup->Find("Panel/Title");
  ASSERT_TRUE(panel && ribbon);
  // Screen y grows downwards, so the ribbon's top edge has to lie at or below the bar's bottom
  // edge.
  EXPECT_GE(ScreenRect(*ribbon).Min.y, core::widgets::top_bar::kBottom);
  const engine::Rect panelRect = ScreenRect(*panel);
  std::vector<const engine::Node*> parts = {
      popup->Find("Panel/TimerLine"), popup->Find("Panel/Mentor"),
      popup->Find("Panel/SpeechBubble"), popup->Find("Panel/FormerPrice/Text"),
      popup->Find("Panel/BuyButton")};
  for (const engine::Node* item : popup->Layout(6).Children()) parts.push_back(item);
  for (const engine::Node* part : parts) {
    // A renamed node would be found as null, so this stops the test before the pointer is used
    // here and in the pair loop below.
    ASSERT_NE(part, nullptr);
    const engine::Rect rect = ScreenRect(*part);
    EXPECT_GE(rect.Min.y, panelRect.Min.y) << part->Name();
    EXPECT_LE(rect.Max().y, panelRect.Max().y) << part->Name();
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    // Starting at i + 1 compares each pair once and no part with itself.
    for (size_t j = i + 1; j < parts.size(); ++j) {
      EXPECT_FALSE(Overlap(ScreenRect(*parts[i]), ScreenRect(*parts[j])))
          << parts[i]->Name() << " over " << parts[j]->Name();
    }
  }
}

TEST_F(OfferPopupTest, AnOfferFetchedBeforeTheStoreHadItsProductTakesTheStoresPriceOnceItHasIt) {
  // At a start the offer's page announces its product to the store, which takes it a moment
  // later: the list fetched in that moment has no store product.
  source.offers.resize(1);
  source.offers[0].PageAttributeId = 24011;
  source.offers[0].MobileProductName = "tarnwick.offer.welcome";
  source.offers[0].Price = 4.99f;
  source.offers[0].CrossedOutPrice = 9.99f;
  source.offers[0].Duration = 100;
  controller.FetchInBackground();
  Frames(1);
  ASSERT_EQ(controller.AllOffers().size(), 1u);
  const PersonalOfferPtr offer = controller.AllOffers()[0];
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  Frames(1);
  // Without a store product the offer falls back to its own price in dollars.
  EXPECT_EQ(popup->PriceText().GetText(), "USD 4.99");

  store.products["tarnwick.offer.welcome"] = StoreProductPrice{4.49, "EUR"};
  // Filling the map tells nobody; this event is what makes the controller look the product up
  // again.
  store.OnProductsChanged.Invoke();
  Frames(1);
  EXPECT_EQ(offer->GetIsoCurrency(), "EUR");
  EXPECT_EQ(popup->PriceText().GetText(), "EUR 4.49") << "the open popup follows";
  // The dollar ratio is 9.99 / 4.99, about 2.002, and 4.49 times that is 8.989, shown as 8.99.
  EXPECT_EQ(popup->FormerPriceText().GetText(), "EUR 8.99") << "at the dollar ratio";
  popup->Hide();
  Frames(1);

  // The same price at every later showing and fetch.
  controller.FetchInBackground();
  Frames(1);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, controller.AllOffers()[0]);
  Frames(1);
  EXPECT_EQ(popup->PriceText().GetText(), "EUR 4.49");
}

TEST_F(OfferPopupTest, ThePopupClosesInTheSecondItsOfferRunsOutAndBuysThroughTheShop) {
  PersonalOfferPtr offer = Offer(2, 0, 0, 2);
  // The task lasts as long as the popup is open, so it is kept and checked at the end.
  engine::Task<> shown = presenter.ShowOfferPopup(offer);
  Frames(1);
  ASSERT_TRUE(popup->IsShowed());
  engine::Node* buy = popup->FindInDescendants("BuyButton");
  ASSERT_NE(buy, nullptr);
  static_cast<engine::Button*>(buy)->OnClick.Invoke();
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]->PageAttributeId(), 24011);
  EXPECT_TRUE(controller.IsPurchasedFromOfferPopup);
  // Each tick takes one second off the offer's two: the first leaves 1 and the popup stays, the
  // second leaves 0 and removes the offer.
  ticker.SecondTick.Invoke({});
  Frames(1);
  EXPECT_TRUE(popup->IsShowed());
  ticker.SecondTick.Invoke({});
  Frames(1);
  EXPECT_FALSE(popup->IsShowed()) << "the offer is gone from the list";
  // The presenter's wait gets two more frames to notice the close and finish.
  Frames(2);
  EXPECT_TRUE(shown.IsDone());
  EXPECT_EQ(popup->Offer(), nullptr);
}

TEST_F(OfferPopupTest, OffTheMapThePopupClosesAtOnceAndTheWaitEnds) {
  onMap = false;
  // The offer has plenty of time left, so only being off the map can close the popup.
  engine::Task<> shown = presenter.ShowOfferPopup(Offer(1, 0, 0, 100));
  Frames(2);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_TRUE(shown.IsDone());
  // The close handler was dropped with that close: a later showing does not run it again.
  onMap = true;
  // The popup takes its argument as std::any, so a string compiles and is only found out when the
  // popup is shown.
  popups.ShowPopupByTypeAndArgs(core::PopupType::Offer, std::string("not an offer"));
  Frames(2);
  EXPECT_FALSE(popup->IsShowed()) << "a wrong argument closes it";
  EXPECT_EQ(popup->OnClosePopup.Count(), 0u);
}

}  // namespace
}  // namespace store

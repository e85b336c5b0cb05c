// The lobby's screens on a windowless app: booster slots by stock, price and cooldown, the booster
// shop's pages, the captain badges, the medal counter and the small popups.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "accounts/social/player_name.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/game_constants.h"
#include "level_ui/pause_popup.h"
#include "net/api/any_json.h"
#include "net/api/payments/payment_records.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_boosters_shop.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_main_screen.h"
#include "pvp/lobby/pvp_medal_counter.h"
#include "pvp/lobby/pvp_popups.h"
#include "pvp/lobby/pvp_screen.h"
#include "store/offers/personal_offers_controller.h"
#include "store/offers/personal_offers_presenter.h"
#include "store/offers/personal_offers_service.h"
#include "store/purchases/payment_pages.h"
#include "store/store_front.h"
#include "wallet/inventory_records.h"
#include "wallet/inventory_service.h"
#include "wallet/inventory_service_controller.h"
#include "wallet/wallet_user_model.h"

namespace pvp {
namespace {

using level::BoosterType;
using level::ColorType;
using Const = wallet::InventoryServiceConst;

// A wallet that holds nothing: the getters give zero and the setters drop their value. Both
// upgrade signals are one object, so raising either reaches the listeners of both.
class MemoryWalletUser : public wallet::IWalletUserModel {
 public:
  int Coins() const override { return 0; }
  void SetCoins(int) override {}
  float Energy() const override { return 0; }
  void SetEnergy(float) override {}
  int Stars() const override { return 0; }
  void SetStars(int) override {}
  void SetMedals(int) override {}
  void Save() override {}
  engine::Signal<>& UnitUpgraded() override { return signal; }
  engine::Signal<>& BoosterUpgraded() override { return signal; }
  engine::Signal<> signal;
};

/// An inventory of the six cats (some owned as captains) that answers at once.
class FixedInventory : public wallet::IInventoryServiceDataSource {
 public:
  // The answer is a copy of `items` in a task that is already finished, so a change to the field
  // is seen by the next call and not by earlier answers.
  engine::Task<std::optional<wallet::GetItemsResponse>> GetItems() override {
    return engine::FromResult(std::optional(items));
  }
  engine::Task<std::optional<wallet::GetSlotsResponse>> GetSlots() override {
    return engine::FromResult(std::optional(slots));
  }
  // The equip and seen calls report success but leave `items` and `slots` as they are, so a later
  // fetch shows no trace of them.
  engine::Task<wallet::EmptyResponse> EquipCaptain(std::string) override {
    return engine::FromResult(wallet::EmptyResponse{});
  }
  engine::Task<wallet::EmptyResponse> EquipBooster(std::string) override {
    return engine::FromResult(wallet::EmptyResponse{});
  }
  engine::Task<wallet::EmptyResponse> MarkItemAsSeen(std::string) override {
    return engine::FromResult(wallet::EmptyResponse{});
  }
  wallet::GetItemsResponse items;
  wallet::GetSlotsResponse slots;
};

// Takes requests for payment pages and calls neither callback, so the shop gets a page only when a
// test hands one to OnPageArrived.
class NoPages : public store::IPaymentPageDataSource {
 public:
  void FetchPaymentPageById(std::int32_t, store::PageCallback, store::ErrorCallback) override {}
  void FetchPaymentPageByType(std::int32_t type, store::PageCallback,
                              store::ErrorCallback) override {
    asked.push_back(type);
  }
  // The page types requested, in the order of the calls and with repeats kept.
  std::vector<std::int32_t> asked;
};

// An option priced in coins that gives `boosterCount` units. The attribute id is what the shop
// test uses to tell which option ended up in which place.
net::payments::Option SoftOption(int cost, int boosterCount, std::int64_t attribute) {
  net::payments::Option option;
  option.cost = cost;
  option.currencyId = 4500001;  // coins
  option.pageAttributeId = attribute;
  net::payments::Bundle bundle;
  // The bundle names SurpriseSkirmish whichever page the option is put on. The shop test still
  // finds a page under the booster type passed to OnPageArrived.
  bundle.skuId = 4500000 + static_cast<int>(BoosterType::SurpriseSkirmish);
  bundle.skuData =
      net::AnyJson(nlohmann::ordered_json{{"amount", boosterCount}, {"pvpAmount", boosterCount}});
  option.bundle.push_back(bundle);
  return option;
}

/// Personal offers that the test sets by hand: no server, no reminders, no store.
class HandSetOffers : public engine::Owner,
                      public store::IPersonalOffersDataSource,
                      public store::ISaleReminders,
                      public store::IStoreFront {
 public:
  // No offers come from this side. The main screen's test passes its own offer to the controller
  // through SetAllOffers.
  engine::Task<std::vector<store::PersonalOffer>> FetchActiveOffers() override {
    co_return std::vector<store::PersonalOffer>{};
  }
  engine::Task<std::vector<store::PersonalOffer>> SetTrigger(std::int32_t) override {
    co_return std::vector<store::PersonalOffer>{};
  }
  engine::Task<bool> IsTriggerOnCoolDown(std::int32_t) override { co_return false; }
  void SetSaleNotification(const store::PersonalOffer&) override {}
  void RemoveSaleNotification() override {}
  std::optional<store::StoreProductPrice> FindProduct(const std::string&) const override {
    return std::nullopt;
  }
  void BuyConsumable(const store::StorePurchaseRequest&) override {}
};

/// A popup that only tells whether it is shown.
class Placeholder : public core::AbstractPopupBase {
 public:
  // The type number goes into the node's name, so two placeholders under one root can be told
  // apart. It is read from the parameter, because the base is built before `_type` is set.
  Placeholder(core::PopupManager& popups, core::PopupType type)
      : AbstractPopupBase("Placeholder" + std::to_string(static_cast<int>(type)), popups),
        _type(type) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return _type; }

 private:
  core::PopupType _type;
};

class PVPLobbyTest : public ::testing::Test {
 protected:
  // The texts are plain templates, so a test can look for a known beginning such as "Opens at"
  // without depending on a translation. `root` can be set here because the members, the app among
  // them, are complete before the constructor body runs.
  PVPLobbyTest() {
    texts.Set("pvp_captain_unlock", "Opens at {0}");
    texts.Set("pvp_param_level", "Level {0}");
    texts.Set("pvp_param_attack", "Attack {0}");
    root = &app.Scenes().AddLoaded("Popups").Root();
  }

  // Brings the slot up to date with UpdateState at once, so a test can read its buttons and texts
  // without stepping the app.
  PVPBoosterSlotItem& Slot(PVPBoosterSlotItemData data) {
    auto& slot = root->AddChild<PVPBoosterSlotItem>("Slot", services);
    slot.Setup(std::move(data), *root);
    slot.UpdateState();
    return slot;
  }
  /// The fixture's services with another first-time manager.
  PVPLobbyServices ServicesWith(PVPFtueManager& manager) {
    // Only the manager differs from the fixture's services. Offers, OffersPresenter and IsHealthy
    // keep their defaults, and a test that needs one sets it on the returned copy.
    return {.Popups = popups,
            .Bus = bus,
            .User = user,
            .Inventory = inventory,
            .Shop = shop,
            .Ftue = manager};
  }
  /// A slot over `lobby` with one booster in stock, ready to play.
  PVPBoosterSlotItem& StockedSlot(const char* name, const PVPLobbyServices& lobby) {
    auto& slot = root->AddChild<PVPBoosterSlotItem>(name, lobby);
    slot.Setup(Booster(BoosterType::SurpriseSkirmish, 1), *root);
    return slot;
  }
  // A slot's data with neither price nor cooldown. Tests add a single price, a pack price, a
  // cooldown or a level to the result.
  static PVPBoosterSlotItemData Booster(BoosterType type, int stock, bool unlocked = true) {
    PVPBoosterSlotItemData data;
    data.Entity = std::make_shared<level::BoosterRewardEntity>(type, stock, 0);
    data.IsUnlocked = unlocked;
    return data;
  }
  void Step(double seconds = 0.1) {
    // Counts 60 steps to the second and adds 0.5 to round to the nearest whole step: 0.1 gives 6
    // steps, 0.9 gives 54 and 2.5 gives 150.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app.Step();
  }

  player_data::testing::SaveFolder folder;
  engine::Localization texts;
  core::EventAggregator bus;
  core::PopupManager popups;
  player_data::UserModel user;
  MemoryWalletUser walletUser;
  FixedInventory inventorySource;
  // The members from here on are built out of the ones above them, so their order matters: bus,
  // wallet user and inventory source must exist before this controller and outlive it.
  wallet::InventoryServiceController inventory{bus, walletUser, inventorySource};
  NoPages pages;
  store::PaymentPageController pageController{pages};
  PVPBoostersShopManager shop{bus, pageController, inventory, nullptr};
  PVPFtueManager ftue{user, bus, popups};
  player_data::TimeTicker ticker;
  HandSetOffers offerSource;
  // One object fills three roles here, as the source of offers, the sale reminders and the store
  // front, so it is passed three times.
  store::PersonalOffersController offers{ticker,      popups, offerSource,
                                         offerSource, bus,    offerSource};
  store::PersonalOffersPresenter offersPresenter{popups, offers, offerSource};
  // Offers and OffersPresenter are left out, so the lobby runs without offers until the main
  // screen's test sets them.
  PVPLobbyServices services{.Popups = popups,
                            .Bus = bus,
                            .User = user,
                            .Inventory = inventory,
                            .Shop = shop,
                            .Ftue = ftue};
  // Last, so that its nodes go first: they unhook from the services as they go.
  engine::App app{{.Windowless = true}};
  // Borrowed from the "Popups" scene, which belongs to the app; nodes added under it go with the
  // app.
  engine::Node* root = nullptr;
};

TEST_F(PVPLobbyTest, ASlotOffersPlayByStockPriceAndCooldown) {
  // Ends the first-time sequence, so that stock, price and cooldown alone decide what the slots
  // show.
  ftue.SkipAllSteps();
  auto coins = std::make_shared<level::CoinsRewardEntity>(300);
  struct Case {
    const char* name;
    PVPBoosterSlotItemData data;
    bool play, price, buy, stock, locked;
  };
  // With an empty stock the kind of price decides: a single price keeps Play and adds the price
  // icon to it, a pack price alone replaces Play with Buy, and no price leaves neither.
  auto priced = Booster(BoosterType::SurpriseSkirmish, 0);
  priced.PriceTagSingle = coins;
  auto packOnly = Booster(BoosterType::SurpriseSkirmish, 0);
  packOnly.PriceTagPacked = coins;
  auto cooling = Booster(BoosterType::SurpriseSkirmish, 2);
  // The field counts milliseconds of Unix time, hence the factor of 1000. The 60'000 puts the end
  // one minute ahead, far enough that the cooldown cannot run out during the test.
  cooling.TimeToNextMS = player_data::TimeUtils::CurrentTime().ToUnixSeconds() * 1000 + 60'000;
  auto past = Booster(BoosterType::SurpriseSkirmish, 2);
  // One second after the start of Unix time, so long over: the slot must look like one without a
  // cooldown.
  past.TimeToNextMS = 1000;
  Case cases[] = {
      {"in stock", Booster(BoosterType::SurpriseSkirmish, 3), true, false, false, true, false},
      {"empty with a single price", priced, true, true, false, false, false},
      {"empty with only a pack", packOnly, false, false, true, false, false},
      {"empty without prices", Booster(BoosterType::SurpriseSkirmish, 0), false, false, false,
       false, false},
      {"cooling down", cooling, true, false, false, true, false},
      {"a cooldown in the past", past, true, false, false, true, false},
      {"locked", Booster(BoosterType::SurpriseSkirmish, 0, false), false, false, false, false,
       true},
  };
  for (Case& c : cases) {
    auto& slot = Slot(c.data);
    slot.Select();  // its own event selects it
    // The locked case is let through here, so this line demands selection only from the open
    // slots.
    EXPECT_TRUE(slot.IsSelected || c.locked) << c.name;
    EXPECT_EQ(slot.PlayButton().IsActiveSelf(), c.play) << c.name;
    EXPECT_EQ(slot.PlayButton().FindChild("PricedPlayIcon")->IsActiveSelf(), c.price) << c.name;
    EXPECT_EQ(slot.BuyButton().IsActiveSelf(), c.buy) << c.name;
    EXPECT_EQ(slot.StockGroup().IsActiveSelf(), c.stock) << c.name;
    EXPECT_EQ(slot.LockedIcon().IsActiveSelf(), c.locked) << c.name;
    // A running cooldown only shows its timer. The same case expects Play to stay active, since
    // two units are in stock.
    EXPECT_EQ(slot.Cooldown().IsActiveSelf(), std::string(c.name) == "cooling down") << c.name;
    // The old slot is destroyed and frames are run before the next case adds another node with the
    // same name under the same root.
    slot.Destroy();
    Step();
  }
}

TEST_F(PVPLobbyTest, ACardSaysWhatItsBoosterDoesOrWhenItOpens) {
  ftue.SkipAllSteps();
  texts.Set("boosterDesc112", "Knights leap in.");
  auto& open = Slot(Booster(BoosterType::SurpriseSkirmish, 2));
  EXPECT_EQ(open.CardText().GetText(), "Knights leap in.");
  auto& locked = Slot(Booster(BoosterType::LeaderGang, 0, false));
  // rfind with position 0 finds a match only at the very start, so this tests the beginning of the
  // text and leaves the level's name open.
  EXPECT_EQ(locked.CardText().GetText().rfind("Opens at", 0), 0u) << locked.CardText().GetText();
  // No level opens the Arena's own boosters (its lessons do): locked, they say what they do.
  auto& heldBack = Slot(Booster(BoosterType::SurpriseSkirmish, 0, false));
  EXPECT_EQ(heldBack.CardText().GetText(), "Knights leap in.");
  // A booster with levels tells them first; its text moves below the attack.
  auto levelled = Booster(BoosterType::SurpriseSkirmish, 2);
  levelled.IsLeveled = true;
  levelled.Level = 2;
  auto& withLevels = Slot(levelled);
  EXPECT_TRUE(withLevels.AttackText().IsActiveSelf());
  // Position is the centre and y grows downwards, so centre minus half the height is the upper
  // edge of the text. A centre at 200 with a height of 60 would put that edge at 170, which must
  // be a larger y than that of the attack text.
  EXPECT_GT(withLevels.CardText().Position().y - withLevels.CardText().Size().y / 2,
            withLevels.AttackText().Position().y);
}

TEST_F(PVPLobbyTest, OnlyTheChosenSlotIsSelectedUnlessALessonLocksIt) {
  ftue.SkipAllSteps();
  auto& first = Slot(Booster(BoosterType::SurpriseSkirmish, 1));
  auto& second = Slot(Booster(BoosterType::BarrelBarrage, 1));
  first.Select();
  EXPECT_TRUE(first.IsSelected);
  EXPECT_FALSE(second.IsSelected);
  EXPECT_FALSE(first.SelectButton().IsInteractable()) << "a selected slot is not selected again";
  // The lock keeps this slot from being selected, but its Select still deselects the other one, so
  // afterwards no slot is selected.
  second.FTUESelectBtnLocked = true;
  second.Select();
  EXPECT_FALSE(second.IsSelected);
  EXPECT_FALSE(first.IsSelected);
}

TEST_F(PVPLobbyTest, PlayDuringMatchBSwitchesTheScriptedMatchAndOpensMatchmaking) {
  // The step is saved before the manager is made, and the manager follows it here without
  // OnLaunch.
  user.SetCurrentPVPFtueStep(PVPFtueStep::PVPMatchB);
  PVPFtueManager atMatchB{user, bus, popups};
  const PVPLobbyServices lobby = ServicesWith(atMatchB);
  auto& slot = StockedSlot("Slot", lobby);
  int matching = 0;
  engine::Owner listener;
  bus.Add<core::PVPStartMatchingEvent>(listener, [&](core::PVPStartMatchingEvent&) { ++matching; });
  // Both switches start opposite to what is expected, so Play has to set the one and clear the
  // other for the checks to pass.
  level::PVPConstants::IsFTUEMatchB = false;
  level::PVPConstants::IsFTUEMatchC = true;
  slot.OnClickedPlayButton();
  EXPECT_TRUE(level::PVPConstants::IsFTUEMatchB);
  EXPECT_FALSE(level::PVPConstants::IsFTUEMatchC);
  EXPECT_EQ(matching, 1);

  // Unhealthy, Play on a stocked slot asks the player to come back later.
  PVPLobbyServices unhealthy = ServicesWith(atMatchB);
  // Only this copy of the services reports bad health; the first slot keeps its own. The count
  // staying at 1 shows that the second Play raised no matching event.
  unhealthy.IsHealthy = [] { return false; };
  auto& other = StockedSlot("Other", unhealthy);
  other.OnClickedPlayButton();
  EXPECT_EQ(matching, 1);
  // The switch is static and outlives the fixture, so it is put back for the tests that follow.
  level::PVPConstants::IsFTUEMatchB = false;
}

TEST_F(PVPLobbyTest, PlayWaitsWhileALessonSpeaksThenFollowsTheStepTheLessonMovesTo) {
  // After a restart the switch of match A is gone: match B must come from the step that the
  // captain lesson sets when matching starts.
  user.SetCurrentPVPFtueStep(PVPFtueStep::PVPScreenStage);
  // Hides the fixture's manager of the same name. The lobby services, the listener and the checks
  // below all use this one.
  PVPFtueManager ftue{user, bus, popups};
  ftue.OnLaunch();
  const PVPLobbyServices lobby = ServicesWith(ftue);
  auto& slot = StockedSlot("Slot", lobby);
  int matching = 0;
  engine::Owner listener;
  // Plays the part of the captain lesson: it moves the step from PVPScreenStage to PVPMatchB while
  // the event is being raised. Play must therefore choose the scripted match from the step as it
  // is after the event; the step before it would leave the switch of match B off.
  bus.Add<core::PVPStartMatchingEvent>(listener, [&](core::PVPStartMatchingEvent&) {
    ++matching;
    ftue.CurrentStepComplete();
  });
  level::PVPConstants::IsFTUEMatchA = level::PVPConstants::IsFTUEMatchB = false;

  // While blocked, Play must not raise the event at all. The listener would otherwise advance the
  // step, so the unchanged step is a second proof.
  ftue.BlockPlay(true);
  slot.OnClickedPlayButton();
  EXPECT_EQ(matching, 0) << "no match while the lesson speaks";
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::PVPScreenStage);

  ftue.BlockPlay(false);
  slot.OnClickedPlayButton();
  EXPECT_EQ(matching, 1);
  EXPECT_EQ(ftue.CurrentStep(), PVPFtueStep::PVPMatchB);
  EXPECT_TRUE(level::PVPConstants::IsFTUEMatchB);
  level::PVPConstants::IsFTUEMatchB = false;
}

TEST_F(PVPLobbyTest, ABoosterPageGivesASingleUnitAndAPack) {
  net::payments::PaymentPage page;
  page.pageTypeId = 712;
  // The unit count sorts the options: one unit for 10 becomes the single product, five units for
  // 25 become the pack.
  page.options = {SoftOption(10, 1, 7121), SoftOption(25, 5, 7122)};
  // This option also gives one unit and comes last on the page, so a shop that kept it could put
  // it in place of the single product. The check for 7121 below rules that out.
  net::payments::Option store = SoftOption(0, 1, 7123);
  store.currencyId = 1;  // real money
  store.mobileProductName = "tarnwick.boosters";
  page.options.push_back(store);
  int updates = 0;
  engine::Owner listener;
  shop.OnUpdated.Add(listener, [&] { ++updates; });
  shop.OnPageArrived(BoosterType::SurpriseSkirmish, &page);
  auto single = shop.GetProduct(BoosterType::SurpriseSkirmish, true);
  auto pack = shop.GetProduct(BoosterType::SurpriseSkirmish, false);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(single->PageAttributeId(), 7121) << "the store option is never stored";
  EXPECT_EQ(single->Cost(), 10);
  EXPECT_EQ(pack->PageAttributeId(), 7122);
  // A page raises one update, however many options it brings.
  EXPECT_EQ(updates, 1);

  net::payments::PaymentPage twos;
  twos.pageTypeId = 711;
  // Two units already count as a pack, so a page with only this option leaves the booster without
  // a single product.
  twos.options = {SoftOption(18, 2, 7111)};
  shop.OnPageArrived(BoosterType::BarrelBarrage, &twos);
  EXPECT_EQ(shop.GetProduct(BoosterType::BarrelBarrage, true), nullptr);
  EXPECT_NE(shop.GetProduct(BoosterType::BarrelBarrage, false), nullptr);
  // A null page stands for a failed fetch: it must neither crash nor raise an update, so the count
  // stays at the two pages that did arrive.
  shop.OnPageArrived(BoosterType::LeaderGang, nullptr);
  EXPECT_EQ(updates, 2) << "no page raises nothing";
}

TEST_F(PVPLobbyTest, CaptainBadgesShowWhyAColourIsLocked) {
  // Set before the badges are made, low enough to keep colour 3 locked while colour 2 is open by
  // progress. The two badges are then locked for different reasons, and only the one waiting for a
  // level has a text to show.
  user.SetLastPassedLevel(3);  // the archer of colour 3 opens later
  PVPCaptainServices captains{.User = user, .Inventory = inventory};
  auto& archer =
      root->AddChild<PVPCaptainBadge>("Archer", captains, ColorType::Color3, glm::vec2(200, 260));
  auto& knight =
      root->AddChild<PVPCaptainBadge>("Knight", captains, ColorType::Color2, glm::vec2(200, 260));
  Step();
  EXPECT_TRUE(archer.Locked().IsActiveSelf());
  EXPECT_TRUE(archer.AttackText().GetText().starts_with("Opens at"))
      << archer.AttackText().GetText();
  EXPECT_TRUE(knight.Locked().IsActiveSelf()) << "unlocked by progress but owned as no captain";
  EXPECT_EQ(knight.AttackText().GetText(), "");
  knight.SetCaptain(true);
  knight.SetBadge(true);
  EXPECT_FALSE(knight.Locked().IsActiveSelf()) << "the captain is drawn unlocked";
  knight.SetCatIconFTUEOverride(true);
  // The override blackens the icon; a red channel of 0 is enough to tell it from the normal
  // picture.
  EXPECT_EQ(knight.CatIcon().GetColor().R, 0);
  // The badges hold the services above, which end with this test: the badges go first.
  archer.Destroy();
  knight.Destroy();
}

TEST_F(PVPLobbyTest, TheMedalCounterWritesDeltasAndBigNumbers) {
  auto& plain = root->AddChild<PVPMedalCounter>("Plain", nullptr, nullptr,
                                                PVPMedalCounterMode{.IsAnimated = false});
  auto& delta = root->AddChild<PVPMedalCounter>(
      "Delta", nullptr, nullptr, PVPMedalCounterMode{.IsAnimated = false, .IsDeltaCounter = true});
  // Fractions are cut off, so 12.7 reads 12, and thousands are shortened, so 123456 reads 123K.
  // The delta counter puts a plus before zero and positive values, while a negative one keeps just
  // its own minus.
  const std::tuple<float, std::string, std::string> cases[] = {
      {0, "0", "+0"}, {-5, "-5", "-5"}, {12.7f, "12", "+12"}, {123456, "123K", "+123K"}};
  for (const auto& [value, shown, shownDelta] : cases) {
    plain.UpdateCount(value);
    delta.UpdateCount(value);
    EXPECT_EQ(plain.Text(), shown);
    EXPECT_EQ(delta.Text(), shownDelta);
  }
  auto& manual = root->AddChild<PVPMedalCounter>(
      "Manual", nullptr, nullptr,
      PVPMedalCounterMode{.IsManuallyUpdated = true, .IsDeltaCounter = true});
  // The count and the loss both arrive while the counter is inactive. They must be kept without
  // touching the text, and play only once the counter is active again.
  manual.SetActive(false);
  manual.UpdateCount(12);
  manual.ShowLoseGlow();
  EXPECT_EQ(manual.Text(), "+0");
  manual.SetActive(true);
  Step(0.9);
  EXPECT_EQ(manual.Text(), "+0") << "a loss waits a second";
  // With the 0.9 seconds before, 3.4 seconds have now passed, enough for the wait and the
  // counting. The loss turns the given 12 into -12.
  Step(2.5);
  EXPECT_EQ(manual.LastTrigger(), PVPMedalCounter::Lost);
  EXPECT_EQ(manual.Text(), "-12");
  manual.UpdateVisibility();
  EXPECT_FALSE(manual.IsActiveSelf()) << "hidden without a finished first-time sequence";
}

TEST_F(PVPLobbyTest, TheMainScreenCountsTheOfferDownAndWorksWithoutAMedalTrack) {
  // The offers go into the services before the main screen is built from them.
  services.Offers = &offers;
  services.OffersPresenter = &offersPresenter;
  offers.Initialize();
  // The placeholders take the places of the selection screen and the offer popup, so the test can
  // see which popup type the main screen opens without building the real ones.
  auto& selection = root->AddChild<Placeholder>(popups, core::PopupType::PVP_SelectionScreen);
  auto& offerPopup = root->AddChild<Placeholder>(popups, core::PopupType::Offer);
  auto& main = root->AddChild<PVPMainScreen>(popups, services, nullptr);
  auto offer = std::make_shared<store::PersonalOffer>();
  offer->TriggerType = store::PersonalOfferTrigger::ArrivePVPScreen;
  offer->PageAttributeId = 2403;
  // 3600 seconds read 01:00:00. Below one hour the hours are dropped, so 3599 reads 59:59 and 61
  // reads 01:01.
  offer->Duration = 3600;
  offers.SetAllOffers({offer});
  Step();
  main.Show();
  Step();
  ASSERT_TRUE(main.OfferButton().IsActiveSelf());
  EXPECT_EQ(main.OfferTimer().GetText(), "01:00:00");
  // The offer pops up once by itself; it stands over the screen until closed.
  EXPECT_TRUE(offerPopup.IsShowed());
  offerPopup.Hide();
  // Time for the offer passes through the ticker and not through the app's frames: the steps
  // before this left the label at a full hour.
  ticker.Tick(1.0);
  Step();
  EXPECT_EQ(main.OfferTimer().GetText(), "59:59") << "the time left, each second";
  // The offer is shared with the controller, so writing to it here reaches the screen without
  // another SetAllOffers.
  offer->Duration = 61;
  Step();
  EXPECT_EQ(main.OfferTimer().GetText(), "01:01");
  offer->Duration = 0;
  Step();
  EXPECT_FALSE(main.OfferButton().IsActiveSelf()) << "an offer run out shows no button";

  // Without a medal track nothing of it is drawn, and the buttons still lead on.
  EXPECT_FALSE(main.ClaimableBadge().IsActiveSelf());
  EXPECT_FALSE(main.AllRewardsUnlocked().IsActiveSelf());
  EXPECT_EQ(main.NextRewardLabel().GetText(), "");
  main.PlayButton().OnClick.Invoke();
  Step();
  EXPECT_FALSE(main.IsShowed());
  EXPECT_TRUE(selection.IsShowed());
  offers.Dispose();
}

TEST_F(PVPLobbyTest, HowToPlaySwipesBetweenThreePages) {
  auto& tutorial = root->AddChild<PVPTutorialPopup>(popups);
  Step();
  tutorial.Show();
  Step();
  // Through the pointer, as a finger swipes across the page: the page area takes the press.
  const engine::Node* area = tutorial.Find("Panel/SwipeArea");
  ASSERT_NE(area, nullptr);
  // The pointer works in screen positions, so the middle of the area goes from the node's own
  // space to the world and then through the camera to the screen.
  const glm::vec2 centre =
      engine::Camera::Fallback().WorldToScreen(area->LocalToWorld(area->LocalRect().Center()));
  // Swipes sideways from the middle of the page by `dx`, lets frames run and gives the page then
  // shown. A negative `dx` leads on and a positive one back; at 60 the move is too short to count,
  // at 300 it turns one page, and the first and last pages hold.
  auto swipe = [&](float dx) {
    app.GetInput().Swipe(centre, centre + glm::vec2(dx, 0));
    Step();
    return tutorial.Current();
  };
  EXPECT_EQ(swipe(300), "A") << "right on the first page";
  EXPECT_EQ(swipe(-60), "A") << "a short drag";
  EXPECT_EQ(swipe(-300), "B");
  EXPECT_EQ(swipe(-300), "C");
  EXPECT_EQ(swipe(-300), "C");
  EXPECT_EQ(swipe(300), "B");
  tutorial.Hide();
  // Closed on page B, the popup opens on A again, so the page is not remembered between showings.
  tutorial.Show();
  EXPECT_EQ(tutorial.Current(), "A");
}

/// A node's rectangle on the screen.
engine::Rect ScreenRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  // The way to screen space can swap the corners when an axis is flipped. Taking the smaller
  // corner and the absolute difference keeps Min at the lower values and the size positive, which
  // Overlap relies on.
  return {glm::min(a, b), glm::abs(b - a)};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  // The comparisons are strict, so rectangles that only touch do not overlap: one ending at x 10
  // and one starting at x 10 are clear of each other. Both axes must cross for a true result.
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

TEST_F(PVPLobbyTest, TheSmallPopupsCloseButtonsStandClearOfTheirTitleRibbons) {
  PVPFtueManager ftueManager{user, bus, popups};
  const std::vector<std::pair<const char*, core::AbstractPopupBase*>> kPopups = {
      {"back to battle", &root->AddChild<PVPBackToBattlePopup>(popups)},
      {"pause", &root->AddChild<PVPPausePopup>(popups, &ftueManager)},
      {"how to play", &root->AddChild<PVPTutorialPopup>(popups)},
  };
  Step();
  for (const auto& [name, popup] : kPopups) {
    const engine::Node* title = popup->Find("Panel/Title");
    const engine::Node* close = popup->Find("Panel/Close");
    // Stops with the popup's name when a node is not found, before the next line would use a null
    // pointer.
    ASSERT_TRUE(title && close) << name;
    EXPECT_FALSE(Overlap(ScreenRect(*title), ScreenRect(*close))) << name;
  }
}

// The name stands on the frame's top inside its dark outline (14 px in from the edge), clear of
// the star and the info button on the well's corners; the level stands under the well.
TEST_F(PVPLobbyTest, ASlotsNameAndLevelStandClearOfItsFrameWellAndBadges) {
  auto& slot = Slot(Booster(BoosterType::RollingReinforcements, 3));
  Step();
  const engine::Rect frame = ScreenRect(*slot.FindChild("FrameWood"));
  const engine::Rect title = ScreenRect(*slot.FindChild("Title"));
  // The title must stay inside the frame by more than this on both sides, so touching the outline
  // already fails.
  constexpr float kOutline = 14;
  EXPECT_GT(title.Min.x, frame.Min.x + kOutline);
  EXPECT_LT(title.Max().x, frame.Max().x - kOutline);
  for (const char* badge : {"ShineSparks", "Info"}) {
    EXPECT_FALSE(Overlap(title, ScreenRect(*slot.FindChild(badge)))) << badge;
  }
  EXPECT_FALSE(
      Overlap(ScreenRect(*slot.FindChild("Level")), ScreenRect(*slot.FindChild("IconWell"))));
}

// The screen's first-time list is the first-time manager's next one (the screen itself asks the
// manager while a lesson runs): the scripted second match's fixed boosters.
TEST_F(PVPLobbyTest, TheScreensFirstTimeListIsTheSequencesNextList) {
  user.SetCurrentPVPFtueStep(PVPFtueStep::PVPMatchB);
  ftue.OnLaunch();
  // A second manager on the same save gives the expected list. The next-list call can move a
  // running index, so asking the screen's own manager twice could compare two different lists.
  PVPFtueManager reference{user, bus, popups};
  reference.OnLaunch();
  ASSERT_EQ(ftue.CurrentStep(), PVPFtueStep::PVPMatchB);
  PVPCaptainServices captains{.User = user, .Inventory = inventory};
  auto& screen = root->AddChild<PVPScreen>(popups, services, captains);
  Step();
  const auto types = [](const std::vector<PVPBoosterSlotItemData>& list) {
    std::vector<BoosterType> found;
    for (const auto& item : list) found.push_back(item.Entity->Booster());
    return found;
  };
  const auto listed = types(screen.GetFTUEItems());
  // Without this, two empty lists would count as equal and the test would prove nothing.
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(listed, types(reference.GetNextBoosterList()));
}

// Every name the generator makes, with the largest score, stays inside its half of the end panel.
TEST_F(PVPLobbyTest, EveryGeneratedNameWithTheLargestScoreFitsTheEndPanel) {
  auto& end = root->AddChild<PVPGameEndPopup>(popups);
  Step();
  // The current font library is shared by the whole program. It is kept here and set back at the
  // end, because `fonts` is a local and the shared pointer must not go on naming it.
  engine::FontLibrary* const previous = engine::FontLibrary::Current();
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::FontLibrary::SetCurrent(&fonts);
  engine::Text& shown = end.Player1ScoreText();
  float widest = 0;
  for (const std::string& first : accounts::NameUtil::FirstName()) {
    for (const std::string& last : accounts::NameUtil::LastName()) {
      const std::string name = first + " " + last;
      // The score is the largest 32-bit signed integer, ten digits long. The other player is left
      // without a name, since only the first half of the panel is measured.
      end.Show(PVPGameEndPopupArgs{
          .Player1Score = 2147483647, .Player1DisplayName = name, .Player2Score = 0});
      widest = std::max(widest, shown.Layout().Size.x);
      ASSERT_LE(shown.Layout().Size.x, shown.Size().x) << name;
      ASSERT_LE(shown.Layout().Size.y, shown.Size().y) << name;
    }
  }
  // Without a usable font the texts could measure zero and pass every size check, so at least one
  // width has to be positive.
  EXPECT_GT(widest, 0) << "measured with a font";
  engine::FontLibrary::SetCurrent(previous);
}

TEST_F(PVPLobbyTest, TheDeveloperScoreComparisonAndThePauseQuit) {
  auto& end = root->AddChild<PVPGameEndPopup>(popups);
  Step();
  // Equal scores make a tie; one point more, 11 against 10, is enough to win. The second Show
  // replaces the first result without a Hide between them.
  end.Show(PVPGameEndPopupArgs{.Player1Score = 10, .Player2Score = 10});
  EXPECT_EQ(end.WinText().GetText(), "IT'S A TIE!");
  end.Show(
      PVPGameEndPopupArgs{.Player1Score = 11, .Player1DisplayName = "Ann", .Player2Score = 10});
  EXPECT_EQ(end.WinText().GetText(), "YOU WON!");
  EXPECT_EQ(end.Player1ScoreText().GetText(), "Ann:\n11");

  // Each pause popup gets its own manager, made after the step is saved: match A hides the quit
  // button and match C shows it.
  user.SetCurrentPVPFtueStep(PVPFtueStep::PVPMatchA);
  PVPFtueManager early{user, bus, popups};
  auto& pause = root->AddChild<PVPPausePopup>(popups, &early);
  Step();
  pause.Show(level_ui::SettingsPopupArgs{});
  EXPECT_FALSE(pause.QuitButton().IsActiveSelf()) << "no quitting the first scripted match";
  // Hidden before the second pause popup is shown on the same popup manager, so the two do not
  // stand open together.
  pause.Hide();
  user.SetCurrentPVPFtueStep(PVPFtueStep::PVPMatchC);
  PVPFtueManager matchC{user, bus, popups};
  auto& later = root->AddChild<PVPPausePopup>(popups, &matchC);
  Step();
  later.Show(level_ui::SettingsPopupArgs{});
  EXPECT_TRUE(later.QuitButton().IsActiveSelf());
}

}  // namespace
}  // namespace pvp

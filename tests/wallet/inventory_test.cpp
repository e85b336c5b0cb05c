/*
 * Tests the inventory controller, which fetches items and slots, equips defaults into empty slots
 * and mirrors the equipped choices into the preferences. The first group runs the real service
 * against the fixture's backend and waits until the answers are in. The timing group replaces the
 * source with canned answers and steps the scheduler by hand, so delays of seconds pass without
 * waiting. The preferences are the shared state: the controller writes the choices there, and
 * static getters read them back with a default for what does not parse.
 */
#include <gtest/gtest.h>

#include "core/save_utils.h"
#include "engine/preferences.h"
#include "level/economy/reward_entities.h"
#include "net/api/api_errors.h"
#include "wallet/inventory_service_controller.h"
#include "wallet_fixture.h"

namespace wallet {
namespace {

using Const = InventoryServiceConst;
using Prefs = core::SaveUtils::PlayerPrefs;
using level::BoosterType;
using level::ColorType;

class InventoryTest : public ::testing::Test, public testing::PlatformFixture {
 protected:
  InventoryTest() {
    controller.Initialize();
    controller.OnUpdated.Add(owner, [this] { ++updates; });
  }

  /// Waits until the server holds the defaults and a fetch has reconciled them.
  void LaunchAndSettle() {
    Wait(controller.OnLaunch());
    // The end of the launch task is not enough. Both slots must report an equipped item and no
    // frame may still run, or a later fetch could change the state in the middle of a test.
    net::testing::RunUntil(scheduler, [&] {
      std::string sku;
      return controller.TryGetEquippedSkuId(Const::SlotType::Captain, sku) &&
             controller.TryGetEquippedSkuId(Const::SlotType::Booster, sku) &&
             !controller.HasRunningFrames();
    });
  }

  // Declared before the controller, so it is built first and destroyed last; the static Prefs
  // calls take no instance that would show this need.
  engine::Preferences preferences{""};
  engine::Owner owner;
  core::EventAggregator bus;
  testing::FakeUserModel user;
  InventoryKIVService service{platform};
  InventoryServiceKIVDataSource source{service};
  InventoryServiceController controller{bus, user, source};
  int updates = 0;
};

TEST_F(InventoryTest, AFirstLaunchEquipsTheDefaultsAndMirrorsTheSlots) {
  // Nothing is stored before the launch, so this is the getter's own default and not a fetched
  // choice.
  EXPECT_EQ(InventoryServiceController::GetEquippedCaptainType(), ColorType::Color1);
  LaunchAndSettle();
  EXPECT_EQ(controller.Items().size(), 13u);
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::Captain), "Color1");
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::Booster), "RollingReinforcements");
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::BoosterSpecial), "ColorBomb");
  // Only a lower bound, since the helper polls until the state settles and does not fix how many
  // updates that takes.
  EXPECT_GE(updates, 2);

  EXPECT_EQ(controller.GetSlotItemsOfType<ColorType>(Const::SlotType::Captain),
            (std::vector<ColorType>{ColorType::Color1, ColorType::Color2, ColorType::Color3,
                                    ColorType::Color4, ColorType::Color5, ColorType::Color6}));
  EXPECT_EQ(controller.GetSlotItems(Const::SlotType::Booster).size(), 6u);
  // A slot id that names no slot gives an empty list and does not throw.
  EXPECT_TRUE(controller.GetSlotItems("").empty());
  EXPECT_TRUE(controller.GetSlotItems("pet").empty());

  const InventoryItem* cat = controller.GetItemByInternalType(ColorType::Color4);
  // An ASSERT, because the lines below dereference the pointer.
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->MetaData.MatchPointsTable.Size(), 5u);
  ASSERT_TRUE(cat->MetaData.ChainCascadeBonusTable.has_value());
  EXPECT_FALSE(cat->MetaData.TimeToNextMs.has_value());
  EXPECT_TRUE(level::BoosterRewardEntity(BoosterType::ArrowsRain).IsAdvanced());
  EXPECT_FALSE(level::BoosterRewardEntity(BoosterType::SurpriseSkirmish).IsAdvanced());
}

TEST_F(InventoryTest, EquippingShowsAtOnceAndTheServerKeepsIt) {
  LaunchAndSettle();
  const int before = updates;
  // The task is deliberately not waited for yet: the next two checks run between the request and
  // its answer, and so prove that the choice is mirrored and announced without the server.
  auto equip = controller.EquipCaptain(ColorType::Color3);
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::Captain), "Color3") << "shown before the answer";
  EXPECT_EQ(updates, before + 1);
  Wait(equip);
  // Equipping may leave a fetch running. Once it is done, the sku read below is the settled state
  // and not just the early display.
  net::testing::RunUntil(scheduler, [&] { return !controller.HasRunningFrames(); });
  std::string sku;
  ASSERT_TRUE(controller.TryGetEquippedSkuId(Const::SlotType::Captain, sku));
  EXPECT_EQ(sku, "4500403");

  // This failure must come before anything is shown: the task throws invalid_argument and the
  // stored booster is still the old one.
  auto missing = controller.EquipBooster(BoosterType::ManaBoost);
  EXPECT_THROW(Wait(missing), std::invalid_argument);
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::Booster), "RollingReinforcements");
}

TEST_F(InventoryTest, ASeenMarkNamesOneItemWhateverItsIdHolds) {
  LaunchAndSettle();
  // An id with separators stays one path segment: it names no item rather than another path.
  EXPECT_THROW(Wait(controller.MarkItemAsSeen("../slots/captain/clear")),
               net::ApiResponseException);
  EXPECT_THROW(Wait(controller.MarkItemAsSeen("item-4500401/seen")), net::ApiResponseException);
  Wait(controller.MarkItemAsSeen("item-4500401"));
  const auto items = Wait(controller.FetchItems());
  ASSERT_TRUE(items.has_value());
  // The plain id does reach its item, which is the first in the list, so the two failures above
  // come from the separators and not from marking as such.
  EXPECT_TRUE(items->Items.front().Seen);
  std::string sku;
  // The first bad id spelled out a path that would clear the captain slot, so the captain must
  // still be equipped.
  EXPECT_TRUE(controller.TryGetEquippedSkuId(Const::SlotType::Captain, sku));
}

TEST_F(InventoryTest, TheClientEmptiesOnlyASlotThatMayBeCleared) {
  LaunchAndSettle();
  // Goes to the service directly, past the controller, so the slots have to be fetched before the
  // effect can be seen.
  Wait(service.ClearSlot(Const::SlotType::Booster));
  auto slots = Wait(controller.FetchSlots());
  ASSERT_TRUE(slots.has_value());
  // An emptied slot stays in the answer; only its item id is absent.
  EXPECT_FALSE(slots->Slots.At(Const::SlotType::Booster).EquippedItemId.has_value());
  EXPECT_TRUE(slots->Slots.At(Const::SlotType::Captain).EquippedItemId.has_value());

  // Clearing the captain is refused with another exception type than an id that names no slot, so
  // callers can tell the two apart.
  EXPECT_THROW(Wait(service.ClearSlot(Const::SlotType::Captain)), net::UserServiceApiException);
  // A slot id with separators stays one path segment: it names no slot rather than another path.
  EXPECT_THROW(Wait(service.ClearSlot("captain/equip")), net::ApiResponseException);
  // Fetched again because an exception on the client alone would not prove that the server kept
  // the captain.
  slots = Wait(controller.FetchSlots());
  ASSERT_TRUE(slots.has_value());
  EXPECT_TRUE(slots->Slots.At(Const::SlotType::Captain).EquippedItemId.has_value());
}

TEST_F(InventoryTest, TearDownForgetsTheCaptainAndBoosterButNotTheSpecialBooster) {
  LaunchAndSettle();
  controller.Dispose();
  // HasKey is used and not the getters: a missing captain reads back as Color1, which is also what
  // the launch equips, so a getter could not tell forgotten from kept.
  EXPECT_FALSE(Prefs::HasKey(Const::PrefKey::Captain));
  EXPECT_FALSE(Prefs::HasKey(Const::PrefKey::Booster));
  EXPECT_TRUE(Prefs::HasKey(Const::PrefKey::BoosterSpecial));
}

TEST_F(InventoryTest, ItemLevelsFollowTheUploadedProfile) {
  // The profile goes straight to the backend and the controller is not told; the levels arrive
  // with the next FetchItems. Units are keyed by name and boosters by number, so Color2 with tier
  // 3 gives level 3 and key 101 with tier 2 gives LeaderGang level 2. Color1 is not in the profile
  // and stays at level 1.
  auto put = net::MakeRequest(net::HttpMethod::Put,
                              backend.Url("tarnwick-document-service/public/document/profile"));
  put->WithJsonContent(
      R"({"version":0,"content":{"userData":{"UnitsData":{"_unitLevels":{"Color2":{"Tier":3}}},)"
      R"("BoosterUpgrades":{"_boostersData":{"101":{"Tier":2}}}}}})");
  // Stops here if the upload is refused, as the level checks would otherwise fail for a misleading
  // reason.
  ASSERT_EQ(Wait(http->GetStringResponseAsync(put, {}))->StatusCode(), 200);
  Wait(controller.FetchItems());
  EXPECT_EQ(controller.GetItemByInternalType(ColorType::Color2)->RawItem.SkuData.Level, 3);
  EXPECT_EQ(controller.GetItemByInternalType(ColorType::Color1)->RawItem.SkuData.Level, 1);
  EXPECT_EQ(controller.GetItemByInternalType(BoosterType::LeaderGang)->RawItem.SkuData.Level, 2);
}

TEST(InventoryChoiceTest, StoredChoicesThatDoNotReadFallBackToTheDefaults) {
  engine::Preferences preferences{""};
  // The getters are static and read the preferences on each call, so no controller is needed, and
  // a value stored later takes effect at the next read.
  Prefs::SetString(Const::PrefKey::Captain, "None");
  Prefs::SetString(Const::PrefKey::Booster, "Catapult");
  Prefs::SetString(Const::PrefKey::BoosterSpecial, "112");
  EXPECT_EQ(InventoryServiceController::GetEquippedCaptainType(), ColorType::Color1);
  EXPECT_EQ(InventoryServiceController::GetEquippedBoosterType(),
            BoosterType::RollingReinforcements);
  EXPECT_EQ(InventoryServiceController::GetSpecialBoosterType(), BoosterType::SurpriseSkirmish);
  Prefs::SetString(Const::PrefKey::Captain, "");
  EXPECT_EQ(InventoryServiceController::GetEquippedCaptainType(), ColorType::Color1);
}

/// Answers at once with a fixed inventory whose captain and booster are equipped, and counts
/// the fetches.
class CountingSource : public IInventoryServiceDataSource {
 public:
  // Slots refer to items by Id, while the sku decides which captain or booster an item is. The ids
  // set here must therefore match the EquippedItemId values below, or the slots would point at
  // nothing.
  CountingSource() {
    InventoryItem cat;
    cat.Id = "cat";
    cat.Type = Const::ItemType::Cat;
    cat.RawItem.SkuId = "4500401";
    items.Items.push_back(cat);
    // Copied from the cat, so every field that must differ is set again below.
    InventoryItem booster = cat;
    booster.Id = "booster";
    booster.Type = Const::ItemType::BoosterBasic;
    booster.RawItem.SkuId = "4500113";
    items.Items.push_back(booster);
    InventorySlot captain;
    captain.EquippedItemId = "cat";
    slots.Slots.Insert(Const::SlotType::Captain, captain);
    InventorySlot boosterSlot;
    boosterSlot.EquippedItemId = "booster";
    slots.Slots.Insert(Const::SlotType::Booster, boosterSlot);
  }
  engine::Task<std::optional<GetItemsResponse>> GetItems() override {
    // Only item requests are counted, so a fetch that asks for both items and slots counts once.
    ++fetches;
    return engine::FromResult(std::optional(items));
  }
  engine::Task<std::optional<GetSlotsResponse>> GetSlots() override {
    // Only the slots go missing; GetItems still answers, so a fetch can end up with half of its
    // data.
    if (rejectSlots) return engine::FromResult(std::optional<GetSlotsResponse>());
    return engine::FromResult(std::optional(slots));
  }
  engine::Task<EmptyResponse> EquipCaptain(std::string) override {
    ++equips;
    return engine::FromResult(EmptyResponse{});
  }
  engine::Task<EmptyResponse> EquipBooster(std::string) override {
    ++equips;
    return engine::FromResult(EmptyResponse{});
  }
  engine::Task<EmptyResponse> MarkItemAsSeen(std::string) override {
    return engine::FromResult(EmptyResponse{});
  }
  GetItemsResponse items;
  GetSlotsResponse slots;
  /// The slots request answers nothing, as after a rejected or unreadable answer.
  bool rejectSlots = false;
  int fetches = 0;
  int equips = 0;
};

class InventoryTimingTest : public ::testing::Test {
 protected:
  // Initialize only connects the controller to its events. No launch runs here, so the fetch count
  // starts at 0 and each fetch is caused by the test.
  InventoryTimingTest() { controller.Initialize(); }
  /// Steps game-independent time without waiting for the wall clock.
  void Advance(double seconds) {
    // The cast drops any part of a step, so a span can come out slightly short. The tests
    // therefore check a little before and a little after a deadline, never exactly on it.
    for (int i = 0; i < static_cast<int>(seconds * engine::kStepsPerSecond); ++i) {
      scheduler.Step();
      scheduler.EndFrame();
    }
  }

  engine::Scheduler scheduler;
  engine::Preferences preferences{""};
  core::EventAggregator bus;
  testing::FakeUserModel user;
  CountingSource source;
  InventoryServiceController controller{bus, user, source};
};

TEST_F(InventoryTimingTest, ALaterFetchSupersedesOneStillWaiting) {
  bus.SendEvent(core::ExitGameModeEvent{});  // a fetch after 1500 ms
  core::RefreshInventoryEvent refresh;
  refresh.Delay = 1000;
  // The refresh is due at 1.0 s and replaces the exit's fetch at 1.5 s. The checks fall at 0.9 s
  // with no fetch, at 1.1 s with one, and at 2.1 s still with one, well after the exit's fetch
  // would have run.
  bus.SendEvent(refresh);
  Advance(0.9);
  EXPECT_EQ(source.fetches, 0);
  Advance(0.2);
  EXPECT_EQ(source.fetches, 1);
  Advance(1.0);
  EXPECT_EQ(source.fetches, 1) << "the exit's fetch was cancelled";
}

TEST_F(InventoryTimingTest, AnUpgradeFetchesOnceAboutThreeSecondsLater) {
  // The checks fall at 2.9 s, 3.1 s and 6.1 s; the last one shows that the fetch does not repeat.
  user.unitUpgraded.Invoke();
  Advance(2.9);
  EXPECT_EQ(source.fetches, 0);
  Advance(0.2);
  EXPECT_EQ(source.fetches, 1);
  Advance(3.0);
  EXPECT_EQ(source.fetches, 1);
  // The fetch also mirrors the slots: the canned captain has sku 4500401, which is stored as
  // Color1.
  EXPECT_EQ(Prefs::GetString(Const::PrefKey::Captain), "Color1");
}

// The server learns an upgrade from the profile upload, which may come after the upgrade's own
// fetch: the first upload after an upgrade fetches the levels again, and only that one.
TEST_F(InventoryTimingTest, TheFirstProfileUploadAfterAnUpgradeFetchesTheNewLevels) {
  bus.SendEvent(core::UserProfileSyncedEvent{});
  Advance(0.1);
  EXPECT_EQ(source.fetches, 0) << "no upgrade, no fetch";
  // The upgrade has two effects: its own fetch about three seconds later, and a mark that the next
  // profile upload uses up. The counts go 1 after the delay, 2 right after the first upload, and
  // stay at 2 after the second.
  user.boosterUpgraded.Invoke();
  Advance(3.1);
  EXPECT_EQ(source.fetches, 1);
  bus.SendEvent(core::UserProfileSyncedEvent{});
  Advance(0.1);
  EXPECT_EQ(source.fetches, 2);
  bus.SendEvent(core::UserProfileSyncedEvent{});
  Advance(0.1);
  EXPECT_EQ(source.fetches, 2);
}

// A rejected slots answer leaves the slots unknown: the fetch must not take them as empty and
// equip the defaults over the player's choice, nor forget the stored choice.
TEST_F(InventoryTimingTest, ARejectedAnswerEndsTheFetchAndKeepsTheStoredChoice) {
  int updates = 0;
  engine::Owner listener;
  controller.OnUpdated.Add(listener, [&] { ++updates; });
  // Color3 is neither the default nor the captain the canned slots hold, which is Color1, so
  // overwriting it from either side would show.
  Prefs::SetString(Const::PrefKey::Captain, "Color3");
  Prefs::SetString(Const::PrefKey::BoosterSpecial, "SurpriseSkirmish");
  source.rejectSlots = true;
  engine::Task<> launch = controller.OnLaunch();
  Advance(2.0);
  // One fetch in two seconds: the rejected answer is not retried in that time.
  EXPECT_EQ(source.fetches, 1);
  EXPECT_EQ(source.equips, 0);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(InventoryServiceController::GetEquippedCaptainType(), ColorType::Color3);
  EXPECT_EQ(InventoryServiceController::GetSpecialBoosterType(), BoosterType::SurpriseSkirmish);
  // Items and slots are taken in separately, so both items are there although the slots failed and
  // no update was announced.
  EXPECT_EQ(controller.Items().size(), 2u) << "the answer that came is taken in";
}

TEST(InventorySlotTest, TheLogFormListsEachValueAfterABlank) {
  InventorySlot slot;
  slot.Id = "booster";
  slot.AllowedItemTypes = {"basic-booster", "advanced-booster"};
  slot.EquipableItemIds = {"a", "b"};
  slot.CanBeCleared = true;
  // Two blanks follow A: and E: because the label ends with one and each value brings its own in
  // front. H is False since nothing here sets it.
  EXPECT_EQ(slot.ToString(),
            "[booster| A:  basic-booster advanced-booster E:  a b C: True H: False]");
}

}  // namespace
}  // namespace wallet

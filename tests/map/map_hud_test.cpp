// The map HUD: tabs locked by progress, switching in code even when locked, the screens behind
// the tabs and the top bar.

#include <algorithm>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/features/feature_segments.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/screen.h"
#include "engine/text/fonts.h"
#include "engine/text/rich_text.h"
#include "engine/text/text.h"
#include "engine/ui/toggle.h"
#include "level/constants/game_constants.h"
#include "map/composition.h"
#include "map/time/energy_counter.h"
#include "map/world/map_hud.h"
#include "map/world/switcher_view.h"
#include "map_fixture.h"
#include "player_data/save/user_model.h"
#include "store/shop/shop_sale_views.h"
#include "wallet/currencies_controller.h"
#include "wallet/user_model_wallet.h"

namespace map {
namespace {

/// A screen behind a tab, that only shows and hides.
using Screen = core::testing::StandInPopup;

class MapHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadGameTexts(texts);
    user.Load();
    hud = &world.root->AddChild<MapHUDPopup>(popups, nullptr, nullptr);
    shop = &world.root->AddChild<Screen>(popups, core::PopupType::ShopScreen);
    camp = &world.root->AddChild<Screen>(popups, core::PopupType::CampScreen);
  }
  void Start(int highest) {
    user.SetLastPassedLevel(highest);
    controller.Init();
    popups.ShowPopupByType(core::PopupType::MapHUD);
  }

  player_data::testing::SaveFolder folder;
  engine::Localization texts;
  player_data::UserModel user;
  core::PopupManager popups;
  core::EventAggregator bus;
  MapHudController controller{popups, bus, user, nullptr};
  testing::MapWorld world;
  MapHUDPopup* hud = nullptr;
  Screen* shop = nullptr;
  Screen* camp = nullptr;
};

TEST_F(MapHudTest, TheCampOpensFromLevelEightAndALockedTabIgnoresTaps) {
  Start(7);
  EXPECT_EQ(hud->CurrentState(), MapHudState::Map);
  EXPECT_EQ(controller.CurrentState(), MapHudState::Map);
  EXPECT_TRUE(hud->Switcher(MapHudState::Camp).IsLocked());
  hud->Switcher(MapHudState::Camp).Click();
  EXPECT_EQ(hud->CurrentState(), MapHudState::Map);
  EXPECT_FALSE(camp->IsShowed());
  // In code a locked tab still switches.
  hud->SetScreen(MapHudState::Camp);
  EXPECT_EQ(hud->CurrentState(), MapHudState::Camp);
  EXPECT_TRUE(camp->IsShowed());

  Start(8);
  EXPECT_FALSE(hud->Switcher(MapHudState::Camp).IsLocked());
}

TEST_F(MapHudTest, TabsShowTheirScreensAndTheShopHidesTheTopBar) {
  Start(20);
  std::vector<MapHudState> changes;
  engine::Owner listener;
  controller.StateChanged.Add(listener, [&](MapHudState state) { changes.push_back(state); });
  hud->Switcher(MapHudState::Shop).Click();
  EXPECT_TRUE(shop->IsShowed());
  EXPECT_FALSE(hud->TopBar().IsActiveSelf());
  EXPECT_TRUE(hud->Switcher(MapHudState::Shop).IsOn());
  EXPECT_FALSE(hud->Switcher(MapHudState::Map).IsOn());
  hud->Switcher(MapHudState::Map).Click();
  EXPECT_FALSE(shop->IsShowed());
  EXPECT_TRUE(hud->TopBar().IsActiveSelf());
  EXPECT_EQ(changes, (std::vector<MapHudState>{MapHudState::Shop, MapHudState::Map}));
  // The PVP tab shows only with its feature switched on (no switches here).
  EXPECT_FALSE(hud->Switcher(MapHudState::PVP).IsActiveSelf());
}

TEST_F(MapHudTest, TheTopBarTakesTapsBetweenItsButtonsSoNoneReachesTheMap) {
  auto& camera = world.root->AddChild<engine::Camera>("Camera");
  camera.MakeScreenCamera();
  camera.SetPosition(glm::vec3(0, 0, camera.Position().z));  // popups sit at the screen's centre
  Start(20);
  world.Advance(0.1);
  const engine::Input& input = world.app.GetInput();
  // Between the energy counter and the settings, above the coins and on the stars (which take
  // no taps): no control stands there.
  for (const glm::vec2 gap : {glm::vec2(887, 80), glm::vec2(60, 20), glm::vec2(430, 80)}) {
    const engine::Node* hit = input.HitTest(gap);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "TopBarStrip");
  }
  EXPECT_NE(input.HitTest({960, 80})->Name(), "TopBarStrip");  // the settings button itself
  EXPECT_EQ(input.HitTest({540, 700}), nullptr);               // the map's own screen is free
}

/// Where a label's letters are drawn, outline included, in world space (the layout's glyphs
/// with their metrics, so that a tail below the line counts as well as the box).
engine::Rect InkRect(const engine::Text& label, int outline) {
  engine::FontLibrary& fonts = *engine::FontLibrary::Current();
  const engine::Rect box = label.LocalRect();
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
  for (const engine::PlacedGlyph& glyph : label.Layout().Glyphs) {
    const engine::GlyphMetrics metrics = fonts.Glyph(glyph.Font, glyph.Codepoint);
    // Metrics are y up from the baseline; the layout's box space is y down from its top.
    const glm::vec2 a =
        box.Min + glyph.Origin + glm::vec2(metrics.MinX - outline, -metrics.MaxY - outline);
    const glm::vec2 b =
        box.Min + glyph.Origin + glm::vec2(metrics.MaxX + outline, -metrics.MinY + outline);
    for (const glm::vec2 corner : {label.LocalToWorld(a), label.LocalToWorld(b)}) {
      min = glm::min(min, corner);
      max = glm::max(max, corner);
    }
  }
  return {min, max - min};
}

// The tabs stand on the screen's bottom edge; their names must stand whole above it, with a
// margin, in every window (the screen is shown whole, so a window's shape changes only the
// scale), and clear of the tab's icon.
TEST_F(MapHudTest, EveryTabsNameStandsWholeOnTheScreenAboveItsBottomEdge) {
  constexpr float kMargin = 12;  // reference pixels
  constexpr int kTitleOutline = 6;
  Start(20);
  world.Advance(0.1);
  const char* kTabs[] = {"ShopTab", "MapTab", "CampTab", "PVPTab"};
  for (const char* tab : kTabs) {
    for (const char* look : {"On", "Off"}) {
      const std::string path = std::string("Panel/Tabs/") + tab + look;
      auto* label = dynamic_cast<engine::Text*>(hud->Find(path + "/Label"));
      const engine::Node* icon = hud->Find(path + "/Icon");
      ASSERT_NE(label, nullptr) << path;
      ASSERT_NE(icon, nullptr) << path;
      ASSERT_FALSE(label->Layout().Glyphs.empty()) << path;
      const engine::Rect ink = InkRect(*label, kTitleOutline);
      const engine::Rect iconRect{icon->LocalToWorld(icon->LocalRect().Min), icon->Size()};
      EXPECT_GE(ink.Min.y, iconRect.Max().y) << path << ": the name runs into the icon";
      for (const glm::ivec2 window :
           {glm::ivec2(540, 960), glm::ivec2(1080, 2340), glm::ivec2(1920, 1080)}) {
        engine::Screen screen;
        screen.SetWindowSize(window);
        const float margin = kMargin * screen.Scale();
        const glm::vec2 centre = engine::kReferenceSize / 2.0f;
        const glm::vec2 min = screen.ReferenceToWindow(ink.Min + centre);
        const glm::vec2 max = screen.ReferenceToWindow(ink.Max() + centre);
        const glm::vec2 size(window);
        const glm::vec2 shown = screen.ReferenceToWindow(engine::kReferenceSize);
        EXPECT_LE(max.y, std::min(size.y, shown.y) - margin)
            << path << " at " << window.x << "x" << window.y;
        EXPECT_GE(min.x, screen.Offset().x + margin) << path;
        EXPECT_LE(max.x, shown.x - margin) << path;
      }
    }
  }
}

class NoHudFlags : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view) const override { return false; }
};

class NoHudReminder : public IFullEnergyReminder {
 public:
  void SetFullEnergyNotification(std::int64_t) override {}
  void RemoveFullEnergyNotification() override {}
};

/// The HUD with its real counters: the wallet's coins and stars and the energy with its
/// countdown.
class TopBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadGameTexts(texts);
    user.Load();
    user.GetUser().Energy = 12;
    user.GetUser().Stars = 12;
    user.SetLastEventTime(clock.now);
    energy.Init();
    hud = &world.root->AddChild<MapHUDPopup>(popups, &energy, &wallet);
    controller.Init();
    popups.ShowPopupByType(core::PopupType::MapHUD);
    world.Advance(0.1);
  }
  void TearDown() override {
    hud->Destroy();
    world.Advance(0.1);
  }

  // The app's scheduler comes first; the HUD goes in TearDown, before the services it holds.
  testing::MapWorld world;
  engine::Localization texts;
  testing::SaveFolder folder;
  testing::GameClock clock;
  testing::Economy economy;
  player_data::UserModel user;
  wallet::UserModelWallet walletUser{user};
  NoHudFlags flags;
  wallet::CurrenciesLocalDataSource local{walletUser};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{flags, local, server};
  NoHudReminder reminder;
  EnergyCounter energy{user, reminder, wallet, economy};
  core::PopupManager popups;
  core::EventAggregator bus;
  MapHudController controller{popups, bus, user, nullptr};
  MapHUDPopup* hud = nullptr;
};

/// What a node and its shown descendants cover on the screen (nodes without a size only hold
/// others).
void AddDrawn(const engine::Node& node, glm::vec2& min, glm::vec2& max) {
  if (node.Size() != glm::vec2(0)) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    min = glm::min(min, glm::min(a, b));
    max = glm::max(max, glm::max(a, b));
  }
  for (const engine::Node* child : node.Children()) {
    if (child->IsActiveSelf()) AddDrawn(*child, min, max);
  }
}

engine::Rect DrawnRect(const engine::Node& node) {
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
  AddDrawn(node, min, max);
  return {min, max - min};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

// The camp charges stars as well as coins: the bar shows both balances side by side with the
// energy, its countdown and the settings, none over another, and all of it above the line that
// dialogs over the map keep their title ribbons under.
TEST_F(TopBarTest, CoinsStarsEnergyAndItsCountdownStandSideBySideAboveTheDialogsLine) {
  const char* kPieces[] = {"CoinsButton", "StarsCounter", "EnergyButton", "SettingsButton"};
  std::vector<engine::Rect> rects;
  for (const char* name : kPieces) {
    engine::Node* piece = hud->Find(std::string("Panel/TopBar/") + name);
    ASSERT_NE(piece, nullptr) << name;
    ASSERT_TRUE(piece->IsActiveInHierarchy()) << name;
    rects.push_back(DrawnRect(*piece));
    EXPECT_LE(rects.back().Max().y, core::widgets::top_bar::kBottom) << name;
    EXPECT_GE(rects.back().Min.x, -engine::kReferenceSize.x / 2) << name;
    EXPECT_LE(rects.back().Max().x, engine::kReferenceSize.x / 2) << name;
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << kPieces[i] << " and " << kPieces[j];
    }
  }
  const engine::Node* countdown = hud->Find("Panel/TopBar/EnergyButton/Energy/Timer");
  ASSERT_NE(countdown, nullptr);
  EXPECT_TRUE(countdown->IsActiveInHierarchy()) << "short of energy on the map, it counts down";
  const engine::Rect countdownRect = DrawnRect(*countdown);
  EXPECT_GT(countdownRect.Size.y, 0);
  EXPECT_LE(countdownRect.Max().y, core::widgets::top_bar::kBottom);

  // The stars follow the wallet, as the camp spends them.
  auto* stars = dynamic_cast<engine::Text*>(hud->Find("Panel/TopBar/StarsCounter/Value"));
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->GetText(), "12");
  wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                     level::RewardDataEntityTypes::Star, 8, true);
  world.Advance(1);
  EXPECT_EQ(stars->GetText(), "8");
  hud->SetScreen(MapHudState::Camp);
  EXPECT_TRUE(stars->IsActiveInHierarchy()) << "the camp shows the bar";
}

// The badges follow what they ask about while the map shows, with no tab switch: the camp badge
// the coins and stars that pay for an upgrade, the gift badge the time its gift comes due.
TEST_F(TopBarTest, TheCampAndGiftBadgesFollowTheBalanceAndTheClockOnTheMap) {
  user.SetLastPassedLevel(20);
  controller.Init();
  hud->SetScreen(MapHudState::Map);
  const engine::DateTime giftDue = clock.now + engine::TimeSpan::FromMinutes(10);
  hud->Sources().unitUpgradeAffordable = [this] {
    return wallet.GetCurrency(level::RewardDataEntityTypes::Coin) >= 500 &&
           wallet.GetCurrency(level::RewardDataEntityTypes::Star) >= 20;
  };
  hud->Sources().hourlyRewardAvailable = [this, giftDue] { return clock.now >= giftDue; };
  hud->UpdateNotifications();
  world.Advance(1);
  const engine::Node& camp = hud->Badge("Upgrades");
  const engine::Node& gift = hud->Badge("Gift");
  EXPECT_FALSE(camp.IsActiveSelf());
  EXPECT_FALSE(gift.IsActiveSelf());

  using Type = level::RewardDataEntityTypes;
  const auto set = [this](Type type, int amount) {
    wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default, type, amount, true);
    world.Advance(0.1);
  };
  set(Type::Coin, 800);
  EXPECT_FALSE(camp.IsActiveSelf()) << "coins alone do not pay";
  set(Type::Star, 25);
  EXPECT_TRUE(camp.IsActiveSelf()) << "coins and stars pay for an upgrade";
  set(Type::Coin, 100);
  EXPECT_FALSE(camp.IsActiveSelf()) << "spent";

  clock.Advance(engine::TimeSpan::FromMinutes(11));
  world.Advance(1.1);
  EXPECT_TRUE(gift.IsActiveSelf()) << "the gift has come due";
}

// The map scrolls under the bar: a band behind the bar's controls hides it from the top of the
// screen down to the dialogs' line, the energy countdown included, and past the sides of the
// reference screen, so no level button, building or avatar stands between the counters.
TEST_F(TopBarTest, ABandUnderTheBarsControlsHidesTheMapScrolledUnderIt) {
  const engine::Node* band = hud->Find("Panel/TopBar/TopBarStrip/Band");
  ASSERT_NE(band, nullptr);
  ASSERT_TRUE(band->IsActiveInHierarchy());
  const engine::Rect rect = DrawnRect(*band);
  EXPECT_LE(rect.Min.y, -engine::kReferenceSize.y / 2);
  EXPECT_GE(rect.Max().y, core::widgets::top_bar::kBottom);
  EXPECT_LE(rect.Min.x, -engine::kReferenceSize.x / 2);
  EXPECT_GE(rect.Max().x, engine::kReferenceSize.x / 2);
  // Drawn first of the bar, under everything else on it.
  const engine::Node& bar = hud->TopBar();
  ASSERT_FALSE(bar.Children().empty());
  EXPECT_EQ(bar.Children().front(), band->Parent());
  const engine::Node* countdown = hud->Find("Panel/TopBar/EnergyButton/Energy/Timer");
  ASSERT_NE(countdown, nullptr);
  EXPECT_LE(DrawnRect(*countdown).Max().y, rect.Max().y) << "the countdown stands on the band";
}

TEST_F(MapHudTest, TheMapTakesTapsOnlyWhileTheHudShowsTheMapsOwnScreen) {
  auto& content = world.root->AddChild<engine::Node>("Content");
  PassTapsOnlyOnTheMapScreen(content, controller);
  EXPECT_TRUE(content.IsInteractable());  // before the HUD has a screen: the map
  Start(20);
  for (const MapHudState side : {MapHudState::Camp, MapHudState::Shop}) {
    hud->SetScreen(side);
    EXPECT_FALSE(content.IsInteractable());
    hud->SetScreen(MapHudState::Map);
    EXPECT_TRUE(content.IsInteractable());
  }
}

TEST_F(MapHudTest, TheDevelopersBotSwitchShowsOnTheMapsOwnScreenOnly) {
  Start(20);
  engine::Toggle& bot = hud->LevelValidatorBotToggle();
  EXPECT_FALSE(bot.IsActiveSelf());  // hidden in play
  hud->ShowLevelValidatorBotButton(true);
  EXPECT_TRUE(bot.IsActiveSelf());
  // The camp's tabs and the Arena's title stand where it would be.
  hud->SetScreen(MapHudState::Camp);
  EXPECT_FALSE(bot.IsActiveSelf());
  hud->SetScreen(MapHudState::Map);
  EXPECT_TRUE(bot.IsActiveSelf());
}

TEST_F(MapHudTest, TheBuffButtonGoesWhenTheLastBuffEnds) {
  bool running = true;
  hud->Sources().anyActiveEffect = [&] { return running; };
  Start(20);
  engine::Node* button = hud->FindInDescendants("ActiveEffectsButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsActiveSelf());
  world.Advance(1);
  EXPECT_TRUE(button->IsActiveSelf());
  running = false;  // the buff ran out while the map stays on screen
  world.Advance(0.3);
  EXPECT_FALSE(button->IsActiveSelf());
  // A buff gained later shows the button the next time the map tab comes up.
  running = true;
  world.Advance(1);
  EXPECT_FALSE(button->IsActiveSelf());
  hud->SetScreen(MapHudState::Map);
  EXPECT_TRUE(button->IsActiveSelf());
}

TEST_F(MapHudTest, TheSaleBadgeCountsDownTheOfferInTheLookOfItsKindOfSale) {
  std::optional<MapHudOffer> offer;
  hud->Sources().offer = [&] { return offer; };
  int clicks = 0;
  hud->SaleView().OnSaleClick.Add(*hud, [&] { ++clicks; });
  Start(20);
  auto* regular = dynamic_cast<engine::Button*>(hud->FindInDescendants("SaleButton"));
  auto* super = dynamic_cast<engine::Button*>(hud->FindInDescendants("SuperSaleButton"));
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(super, nullptr);
  const struct {
    const char* name;
    std::optional<MapHudOffer> offer;
    MapHudState tab;
    bool regularShown;
    bool superShown;
  } kCases[] = {
      {"no offer", std::nullopt, MapHudState::Map, false, false},
      {"a starter offer", MapHudOffer{3661, level::SalesType::Starter}, MapHudState::Map, true,
       false},
      {"a super sale", MapHudOffer{3661, level::SalesType::Super}, MapHudState::Map, false, true},
      {"a battleground sale", MapHudOffer{3661, level::SalesType::Battlegrounds}, MapHudState::Map,
       true, false},
      {"an offer whose time is up", MapHudOffer{0, level::SalesType::Regular}, MapHudState::Map,
       false, false},
      {"an offer seen from the camp", MapHudOffer{3661, level::SalesType::Super}, MapHudState::Camp,
       false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    offer = c.offer;
    hud->SetScreen(c.tab);
    world.Advance(0.1);
    EXPECT_EQ(regular->IsActiveSelf(), c.regularShown);
    EXPECT_EQ(super->IsActiveSelf(), c.superShown);
    engine::Button* shown = c.regularShown ? regular : c.superShown ? super : nullptr;
    if (!shown) continue;
    auto* time = dynamic_cast<engine::Text*>(shown->FindChild("SaleTimer"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetText(), "01:01:01");
    shown->OnClick.Invoke();
  }
  EXPECT_EQ(clicks, 3);
}

struct BadgeCase {
  const char* name;
  int highest;
  bool unitAffordable;
  bool boosterAffordable;
  bool hourly;
  bool onSale;
  bool campBadge;
  bool giftBadge;
};

TEST_F(MapHudTest, BadgesFollowTheHighestLevelAndTheUpgradeReminderFollowsTheCampBadge) {
  const BadgeCase kCases[] = {
      {"a unit upgrade once the camp opens", 8, true, false, false, false, true, false},
      {"no camp badge while the camp is locked", 7, true, false, false, false, false, false},
      {"booster upgrades only after level 1002", 1002, false, true, false, false, false, false},
      {"a booster upgrade at level 1003", 1003, false, true, false, false, true, false},
      {"no gift up to level 3", 3, false, false, true, false, false, false},
      {"the hourly gift from level 4", 4, false, false, true, false, false, true},
      {"no gift while the shop has a sale", 4, false, false, true, true, false, false},
  };
  for (const BadgeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    hud->Sources().unitUpgradeAffordable = [&] { return c.unitAffordable; };
    hud->Sources().boosterUpgradeAffordable = [&] { return c.boosterAffordable; };
    hud->Sources().hourlyRewardAvailable = [&] { return c.hourly; };
    hud->Sources().shopItemOnSale = [&] { return c.onSale; };
    std::vector<bool> reminders;
    hud->SetUpgradeReminder([&](bool set) { reminders.push_back(set); });
    Start(c.highest);
    EXPECT_EQ(hud->Badge("Upgrades").IsActiveSelf(), c.campBadge);
    EXPECT_EQ(hud->Badge("Gift").IsActiveSelf(), c.giftBadge);
    ASSERT_FALSE(reminders.empty());
    EXPECT_EQ(reminders.back(), c.campBadge);
  }
}

TEST_F(MapHudTest, SettingsCountAsASignInHintOnlyWhenSignInIsOffered) {
  Start(20);
  // No feature switches here: no social sign-in is offered.
  hud->OnClickedSettings.Invoke();
  EXPECT_FALSE(user.CheckHasBeenHintedToLogin());
  EXPECT_FALSE(hud->Badge("Settings").IsActiveSelf());
}

TEST_F(MapHudTest, TheFriendsHubButtonComesWithTheSocialSignInAndOpensTheFriends) {
  bool canOpen = false;
  hud->Sources().friendsCanOpen = [&] { return canOpen; };
  int opened = 0;
  hud->OnClickedFriendsHub.Add(*hud, [&] { ++opened; });
  Start(20);
  auto* button = dynamic_cast<engine::Button*>(hud->Find("Panel/MapButtons/FriendsHubButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsActiveSelf());
  canOpen = true;
  // Another vendor's sign-in leaves the button as it is; the social network's shows it.
  auto signedIn = [&](core::AuthVendor vendor) {
    core::AuthenticationSucceedEvent event;
    event.Vendor = vendor;
    bus.SendEvent(event);
  };
  signedIn(core::AuthVendor::Apple);
  EXPECT_FALSE(button->IsActiveSelf());
  signedIn(core::AuthVendor::Facebook);
  EXPECT_TRUE(button->IsActiveSelf());
  button->OnClick.Invoke();
  EXPECT_EQ(opened, 1);
  hud->Switcher(MapHudState::Shop).Click();
  EXPECT_FALSE(button->IsActiveSelf());
}

/// The PVP tab's routing by the first-time step, the main-screen flag and the track's new reward.
class PvpTabTest : public MapHudTest {
 protected:
  void SetUp() override {
    MapHudTest::SetUp();
    using core::PopupType;
    for (auto type : {PopupType::PVP_Teaser, PopupType::PVP_MainScreen, PopupType::PVP_Progression,
                      PopupType::PVP_SelectionScreen, PopupType::PVP_MatchMaking}) {
      screens[type] = &world.root->AddChild<Screen>(popups, type);
    }
    MapHudPvpSources sources;
    sources.stepDone = [this](player_data::PVPFtueStep s) {
      return s < step || step == player_data::PVPFtueStep::Complete;
    };
    sources.ftueComplete = [this] { return step == player_data::PVPFtueStep::Complete; };
    sources.takeNewTrackReward = [this] { return std::exchange(newReward, false); };
    sources.clearLevelTempData = [this] { ++cleared; };
    controller.SetPvpSources(std::move(sources));
    core::GameModeUtils::ShowPVPMainScreen = true;
    level::PVPConstants::IsFTUEMatchA = false;
    Start(20);
  }
  /// The one PVP screen shown, or MapHUD for none.
  core::PopupType Shown() const {
    for (const auto& [type, screen] : screens) {
      if (screen->IsShowed()) return type;
    }
    return core::PopupType::MapHUD;
  }

  std::map<core::PopupType, Screen*> screens;
  player_data::PVPFtueStep step = player_data::PVPFtueStep::None;
  bool newReward = false;
  int cleared = 0;
};

TEST_F(PvpTabTest, TheStepDecidesBetweenTeaserMatchAAndSelection) {
  using core::PopupType;
  using player_data::PVPFtueStep;
  const std::pair<PVPFtueStep, PopupType> cases[] = {
      {PVPFtueStep::None, PopupType::PVP_Teaser},
      {PVPFtueStep::PVPScreenStage, PopupType::PVP_SelectionScreen},
      {PVPFtueStep::PVPMedalsIntro, PopupType::PVP_SelectionScreen},
  };
  for (const auto& [at, expected] : cases) {
    step = at;
    core::GameModeUtils::ShowPVPMainScreen = true;
    hud->SetScreen(MapHudState::PVP);
    EXPECT_EQ(Shown(), expected) << static_cast<int>(at);
    hud->SetScreen(MapHudState::Map);
    EXPECT_EQ(Shown(), PopupType::MapHUD) << "the map tab hides it";
  }
  // After the intro the tab launches the first scripted match at once.
  step = PVPFtueStep::PVPMatchA;
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), PopupType::PVP_MatchMaking);
  EXPECT_TRUE(level::PVPConstants::IsFTUEMatchA);
  EXPECT_FALSE(hud->IsShowed());
  EXPECT_EQ(cleared, 1);
}

TEST_F(PvpTabTest, AfterAMatchANewTrackRewardOpensTheTrackOnce) {
  step = player_data::PVPFtueStep::Complete;
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_MainScreen);
  EXPECT_TRUE(core::GameModeUtils::ShowPVPMainScreen);

  newReward = true;
  hud->SetScreen(MapHudState::Map);
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_MainScreen);
  EXPECT_TRUE(newReward) << "the flag is not read while the main screen may open";

  hud->SetScreen(MapHudState::Map);
  core::GameModeUtils::ShowPVPMainScreen = false;  // back from a match
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_Progression);
  hud->SetScreen(MapHudState::Map);
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_MainScreen);

  hud->SetScreen(MapHudState::Map);
  core::GameModeUtils::ShowPVPMainScreen = false;
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_SelectionScreen) << "no new reward";

  // A visit to another tab after a match sets the flag again.
  core::GameModeUtils::ShowPVPMainScreen = false;
  hud->SetScreen(MapHudState::Shop);
  hud->SetScreen(MapHudState::PVP);
  EXPECT_EQ(Shown(), core::PopupType::PVP_MainScreen);
}

}  // namespace
}  // namespace map

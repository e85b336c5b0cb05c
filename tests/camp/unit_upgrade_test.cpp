// A unit colour up close (the upgrade popup), the camp's unit view and its animated figure,
// windowless.
#include <gtest/gtest.h>

#include "battle/rules/unit_utils.h"
#include "camp/camp_unit_figure.h"
#include "camp/unit_upgrade_popup.h"
#include "camp/upgradeable_unit_view.h"
#include "camp_fixture.h"
#include "core/widgets/widgets.h"
#include "engine/draw/sprites.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "store/shop/balance_views.h"

namespace camp {
namespace {

using level::ColorType;
using testing::kTiers;

// These lengths go into the rig's clips and into the waits of the tests, so both follow a change.
// The longer idle must stay well below 3 seconds, the shortest wait between two of them, or the
// checks of one round would run into the next.
constexpr double kAdditionalIdleSeconds = 0.5;
constexpr double kInteractionSeconds = 0.4;

/// A figure of one part with the camp's three clips and a skin for each tier.
std::shared_ptr<const engine::RigData> FigureRig() {
  // The skins are empty objects under the names Tier1 to Tier30: the tests read only which skin is
  // set. The std::string in the middle is what makes the + a joining of strings, since two
  // literals cannot be added.
  std::string skins;
  for (int tier = 1; tier <= kTiers; ++tier) {
    skins += (tier > 1 ? ", " : "") + std::string("\"Tier") + std::to_string(tier) + "\": {}";
  }
  // Each clip turns the one part from 0 to 5 degrees, with its last key placed at the clip's full
  // duration.
  auto clip = [](const char* name, double seconds) {
    return std::string("\"") + name + "\": {\"duration\": " + std::to_string(seconds) +
           ", \"tracks\": {\"body\": {\"rotate\": [[0, 0, \"linear\"], [" +
           std::to_string(seconds) + ", 5, \"linear\"]]}}}";
  };
  // The clip names must match, letter for letter, those the figure plays, as the tests compare
  // them as text. The "}}" at the end closes the clips and then the whole object.
  return engine::RigData::Parse(R"({"parts": [
    {"name": "body", "sprite": "", "parent": "", "pivot": [0.5, 1], "position": [0, 0],
     "rotation": 0, "scale": [1, 1], "z": 1}],
    "bones": ["body"], "skins": {)" +
                                    skins + R"(}, "clips": {)" + clip("idle", 1.0) + ", " +
                                    clip("additional idle", kAdditionalIdleSeconds) + ", " +
                                    clip("interaction animation", kInteractionSeconds) + "}}",
                                "figure");
}

std::string Playing(const engine::Rig& rig) {
  // Reads track 0 only. With nothing playing there the entry is null and the answer is empty, so a
  // comparison fails instead of the test crashing.
  const engine::RigEntryPtr entry = rig.Current(0);
  return entry ? entry->Clip : "";
}

// Adds to the camp's fixture what the popup and the figure need in order to be seen: texts, the
// sprites of the unit types and a rig. It also gives the tests a clock, since the figure's
// behaviour is measured in game seconds and not in frames.
class UnitUpgradeTest : public testing::CampFixture {
 protected:
  UnitUpgradeTest() {
    auto& texts = engine::Localization::Current();
    texts.Set("charactercardAttackPower", "Attack power");
    // The {0} takes the tier's number, while the text for the last tier has no place for one.
    texts.Set("camp_unit_level", "lvl. {0}");
    texts.Set("camp_unit_level_max", "lvl. MAX");
    for (const char* path : UnitUpgradePopup::kTypeSprites) {
      sprites.Add(
          {.Path = path, .ImagePath = "a.png", .ImageSize = {8, 8}, .Pixels = {{0, 0}, {4, 4}}});
    }
    engine::SpriteLibrary::SetCurrent(&sprites);
  }
  // The library is held by pointer, so it must be let go before the member `sprites` is destroyed,
  // right after this body. The base destructor comes later still and may run one more frame for an
  // open camp screen.
  ~UnitUpgradeTest() override { engine::SpriteLibrary::SetCurrent(nullptr); }
  engine::Node& Root() { return _scene.Root(); }
  double Now() { return app.GetScheduler().Seconds(); }
  /// Runs frames until the app's clock reads `until` (game seconds).
  void RunUntil(double until) {
    while (Now() < until) app.RunFrame();
  }
  // Counts from the present moment, and the last frame may overshoot the target. A chain of these
  // calls would add up the overshoots, so tests with several moments to hit use RunUntil with
  // absolute times.
  void RunFor(double seconds) { RunUntil(Now() + seconds); }
  // Every colour gets the same rig, so a popup can be filled with any of them. The layout is taken
  // by value, which leaves the caller's own untouched. The popup comes back made but not yet
  // shown.
  UnitUpgradePopup& MakePopup(UnitUpgradeLayout layout) {
    layout.CharacterSkeletons.fill(rig);
    auto& popup = Root().AddChild<UnitUpgradePopup>(popups, services, layout);
    Frames(1);
    return popup;
  }

  engine::SpriteLibrary sprites;
  std::shared_ptr<const engine::RigData> rig = FigureRig();

 private:
  // Takes the app from the base class, which is fully built before this member is set.
  engine::Scene& _scene = app.Scenes().AddLoaded("Popups");
};

TEST_F(UnitUpgradeTest, ThePopupShowsTheColourWithItsPriceOrItsNextTierAndNoUpgradePastTheLast) {
  struct Case {
    const char* name;
    ColorType color;
    int tier;
    bool progressHolder;
  };
  const Case kCases[] = {
      {"a knight at tier 4, priced", ColorType::Color2, 4, false},
      {"an archer at the last tier, priced", ColorType::Color3, kTiers, false},
      {"a knight at tier 4, with the next tier's preview", ColorType::Color6, 4, true},
      {"an archer at the last tier, with the preview", ColorType::Color5, kTiers, true},
  };
  // The cases cross the two layouts, price or preview, with a middle tier and the last one. Each
  // uses another colour, so tiers raised in one case don't reach the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetTier(c.color, c.tier);
    UnitUpgradeLayout layout{.ShowsProgressHolder = c.progressHolder};
    // The layout's arrays start at 0 and the colours at 1, so colour 2 has slot 1.
    const auto index = static_cast<std::size_t>(c.color) - 1;
    layout.CharacterPositions[index] = {30, -200};
    layout.CharacterScales[index] = 1.5f;
    layout.CharacterFlips[index] = true;
    auto& popup = MakePopup(layout);
    // The record is a snapshot of the player's tier, so it is prepared after SetTier.
    const CampCalculatedUpgradeData data = controller.PrepareUpgradeData(c.color);
    popups.ShowPopupByTypeAndArgs(core::PopupType::UnitUpgrade, data);
    Frames(1);
    ASSERT_TRUE(popup.IsShowed());

    const bool maximal = c.tier == kTiers;
    // The upgrade button and the mark of the last level exclude each other by tier alone. The
    // preview's holder depends on the layout alone and stays even at the last tier.
    EXPECT_EQ(popup.UpgradeButton()->IsActiveSelf(), !maximal);
    EXPECT_EQ(popup.MaxLevelMark().IsActiveSelf(), maximal);
    EXPECT_TRUE(popup.CurrentStats().IsActiveSelf());
    EXPECT_EQ(popup.ProgressHolder().IsActiveSelf(), c.progressHolder);
    EXPECT_EQ(popup.CaptionText().GetText(), data.Caption);
    EXPECT_EQ(popup.CaptionText().GetColor(), battle::ElementUtil::GetUnitColor(c.color));
    ASSERT_NE(popup.TypeImage().Sprite(), nullptr);
    // Slot 0 holds the archers' sprite and slot 1 the knights'.
    EXPECT_EQ(popup.TypeImage().Sprite()->Path,
              UnitUpgradePopup::kTypeSprites[data.IsRanger ? 0 : 1]);
    EXPECT_EQ(popup.CurrentLevelText().GetText(), std::to_string(c.tier));
    EXPECT_EQ(popup.CurrentPowerText().GetText(), std::to_string(10 * c.tier));

    // The figure of the colour, in the skin of its tier, breathing, where the layout puts it.
    ASSERT_NE(popup.Character(), nullptr);
    EXPECT_EQ(popup.Character()->Skin(), "Tier" + std::to_string(c.tier));
    EXPECT_EQ(Playing(*popup.Character()), "idle");
    EXPECT_TRUE(popup.Character()->Current(0)->Loop);
    // The flip is a negative x scale on the figure itself, while the layout's position and size go
    // to its parent. That is why the parent's scale is still a plain 1.5.
    EXPECT_EQ(popup.Character()->Scale().x, -1.0f) << "flipped";
    EXPECT_EQ(popup.Character()->Parent()->Position(), glm::vec3(30, -200, 0));
    EXPECT_EQ(popup.Character()->Parent()->Scale().y, 1.5f);

    if (c.progressHolder && maximal) {
      // The mark stands clear below the preview, which the layout keeps.
      const engine::Node& holder = popup.ProgressHolder();
      const engine::Node& mark = popup.MaxLevelMark();
      // With y growing downwards, the mark's upper edge must not lie above the holder's lower one.
      EXPECT_GE(mark.Position().y + mark.LocalRect().Min.y,
                holder.Position().y + holder.LocalRect().Max().y);
    }
    if (c.progressHolder && !maximal) {
      // From tier 4 the preview shows tier 5 with power 40 + 10 = 50.
      EXPECT_EQ(popup.ProgressRewardText().GetText(), "Attack power +10");
      EXPECT_EQ(popup.NextLevelText().GetText(), "5");
      EXPECT_EQ(popup.NextPowerText().GetText(), "50");
    } else if (!c.progressHolder && !maximal) {
      EXPECT_EQ(popup.AdditivePowerText().GetText(), "+10");
      // The price of tier 5. It is searched for, not compared, as the line may hold more than the
      // coins.
      EXPECT_NE(popup.CostView().Text().find("500"), std::string::npos) << popup.CostView().Text();
    }
    // The popup goes before the next case makes its own, so that a show by type finds just one.
    popup.Destroy();
    Frames(1);
  }
}

// Both stand at the panel's top edge: the name's ribbon must end before the close button begins.
TEST_F(UnitUpgradeTest, TheNameRibbonEndsShortOfTheCloseButtonInTheCorner) {
  auto& popup = MakePopup({});
  const engine::Node* ribbon = popup.Find("Panel/Name");
  const engine::Node* close = popup.Find("Panel/Close");
  ASSERT_TRUE(ribbon && close);
  // Both nodes are children of the panel, so their local positions can be compared without a
  // change to world space.
  const float ribbonEnd = ribbon->Position().x + ribbon->LocalRect().Max().x;
  const float closeStart = close->Position().x + close->LocalRect().Min.x;
  EXPECT_LT(ribbonEnd, closeStart);
  // Makes the check above meaningful: if the ribbon lay wholly below the button, the two could
  // never touch, whatever their x.
  EXPECT_LT(ribbon->Position().y + ribbon->LocalRect().Min.y,
            close->Position().y + close->LocalRect().Max().y)
      << "the two share the top row";
}

// Over the camp the popup stands between the HUD's bar and its tabs: the drawn band of its name's
// ribbon (14 px under the ribbon's top) clears the bar's band, and the panel ends above the tabs.
TEST_F(UnitUpgradeTest, ThePopupStandsBetweenTheHudsBarAndItsTabs) {
  constexpr float kRibbonDrawnFrom = 14;
  constexpr float kTabsTop = 790;
  auto& popup = MakePopup({});
  const auto top = [](const engine::Node& node) {
    return node.LocalToWorld(node.LocalRect().Min).y;
  };
  const engine::Node* ribbon = popup.Find("Panel/Name");
  const engine::Node* panel = popup.Find("Panel");
  ASSERT_TRUE(ribbon && panel);
  // The ribbon's box may reach up to 14 px into the bar, because nothing is drawn in that strip.
  EXPECT_GE(top(*ribbon) + kRibbonDrawnFrom, core::widgets::top_bar::kBottom);
  EXPECT_LE(panel->LocalToWorld(panel->LocalRect().Max()).y, kTabsTop);
}

// The camp's mark on its boosters tab shows through a popup's dim layer right above that popup's
// close button, where it reads as the close button's own: it is not drawn while a dimmed popup
// stands over the camp, and comes back when the popup closes.
TEST_F(UnitUpgradeTest, TheCampsNotificationMarkIsNotDrawnUnderAPopupOverTheCamp) {
  const auto rect = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    // Both corners are turned into world space and then put in order, so the size is positive even
    // where a scale mirrors the node.
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  // Far above what a booster's tier 2 needs (100 coins, 4 stars, level 1002), so the mark is
  // surely lit before the popup comes.
  user.coins = 5000;
  user.stars = 50;
  player.SetLastPassedLevel(1010);
  auto& camp = OpenScreen();
  Frames(1);
  const engine::Node& mark = camp.BoosterNotification();
  ASSERT_TRUE(mark.IsActiveInHierarchy()) << "an affordable booster upgrade marks the tab";

  auto& popup = MakePopup({});
  popups.ShowPopupByTypeAndArgs(core::PopupType::UnitUpgrade,
                                controller.PrepareUpgradeData(ColorType::Color1));
  Frames(1);
  const engine::Rect markRect = rect(mark);
  const engine::Rect closeRect = rect(*popup.Find("Panel/Close"));
  // The gap between the mark's lower edge and the button's upper one is less than the mark's own
  // height. If the layouts drift apart, the test stops here, since the clash it guards against no
  // longer exists.
  ASSERT_LT(std::abs(markRect.Max().y - closeRect.Min.y), markRect.Size.y)
      << "the mark stands right above the close button";
  // Asks for the state in the hierarchy, so it doesn't matter whether the mark itself or a parent
  // is switched off.
  EXPECT_FALSE(mark.IsActiveInHierarchy());

  popup.Hide();
  Frames(1);
  EXPECT_TRUE(mark.IsActiveInHierarchy());
}

TEST_F(UnitUpgradeTest, BuyingReportsTheShownUpgradeAndClosingReportsNothingBothThenHide) {
  auto& popup = MakePopup({});
  SetTier(ColorType::Color1, 7);
  const CampCalculatedUpgradeData data = controller.PrepareUpgradeData(ColorType::Color1);
  std::vector<int> bought;
  int cancelled = 0;
  popup.BuyClicked.Add(popup, [&](const CampCalculatedUpgradeData& d) {
    // The record carries the tier the unit has now, 7, and not the one being bought. The popup
    // only reports the wish: paying is left to whoever listens.
    bought.push_back(d.Tier);
    EXPECT_TRUE(popup.IsShowed()) << "told before it hides";
  });
  popup.CancelClicked.Add(popup, [&] { ++cancelled; });

  popups.ShowPopupByTypeAndArgs(core::PopupType::UnitUpgrade, data);
  Frames(1);
  popup.UpgradeButton()->Click();
  Frames(1);
  EXPECT_EQ(bought, std::vector<int>{7});
  EXPECT_FALSE(popup.IsShowed());

  popups.ShowPopupByTypeAndArgs(core::PopupType::UnitUpgrade, data);
  Frames(1);
  popup.CloseButton()->Click();
  Frames(1);
  EXPECT_EQ(cancelled, 1);
  // The list still has its one entry from the first round, so closing was not taken for buying.
  EXPECT_EQ(bought.size(), 1u);
  EXPECT_FALSE(popup.IsShowed());
  EXPECT_EQ(popup.Character()->Skin(), "Tier7");

  // A record of no unit colour is refused before the popup changes.
  CampCalculatedUpgradeData none = data;
  none.ColorType = ColorType::None;
  none.Name = "nobody";
  // The popup keeps the record it had, which shows that the colour is checked before anything is
  // stored.
  EXPECT_THROW(popup.Fill(none), std::out_of_range);
  EXPECT_EQ(popup.Data().ColorType, ColorType::Color1);
}

TEST_F(UnitUpgradeTest, TheUnitViewShowsTheBarThePromotionOrTheUpgradeByItsFill) {
  // The floor is a sibling of the view and not its child, so only the link can make it follow the
  // view's SetActive at the end of the test.
  auto& floor = Root().AddChild<engine::Node>("Floor");
  auto& view = Root().AddChild<UpgradeableUnitView>("View", ColorType::Color5, rig);
  view.AddLinkedObject(floor);
  std::vector<ColorType> clicked;
  view.Clicked.Add(view, [&](ColorType color) { clicked.push_back(color); });
  Frames(1);

  // The flag is set while it has no visible effect: at full progress the promotion stays hidden.
  // The view remembers it, and the promotion appears once the fill drops to 0.5.
  view.SetPromoActive(true);
  // Progress is clamped to the range 0 to 1: 1.4 becomes 1 here, and -2 becomes 0 further down.
  view.SetProgress(1.4f);
  EXPECT_EQ(view.Fill(), 1.0f);
  EXPECT_TRUE(view.UpgradeContainer().IsActiveSelf());
  EXPECT_FALSE(view.ProgressContainer().IsActiveSelf());
  EXPECT_FALSE(view.PromotionContainer().IsActiveSelf()) << "nothing to promote once full";

  view.SetProgress(0.5f);
  EXPECT_EQ(view.Fill(), 0.5f);
  EXPECT_FALSE(view.UpgradeContainer().IsActiveSelf());
  EXPECT_TRUE(view.ProgressContainer().IsActiveSelf());
  EXPECT_TRUE(view.PromotionContainer().IsActiveSelf());
  view.SetPromoActive(false);
  EXPECT_FALSE(view.PromotionContainer().IsActiveSelf());
  view.SetProgress(-2);
  EXPECT_EQ(view.Fill(), 0.0f);

  view.SetTier(7);
  EXPECT_EQ(view.TierText().GetText(), "lvl. 7");
  EXPECT_EQ(view.Figure().Graphic()->Skin(), "Tier7");
  // The bar is full here as with a progress of 1, but the upgrade sign stays off and the bar stays
  // visible, because no tier is left to buy.
  view.SetFullyUpgraded(kTiers);
  EXPECT_EQ(view.TierText().GetText(), "lvl. MAX");
  EXPECT_EQ(view.Fill(), 1.0f);
  EXPECT_EQ(view.Figure().Graphic()->Skin(), "Tier" + std::to_string(kTiers));
  EXPECT_FALSE(view.UpgradeContainer().IsActiveSelf());
  EXPECT_TRUE(view.ProgressContainer().IsActiveSelf());

  view.PlateButton().Click();
  EXPECT_EQ(clicked, std::vector<ColorType>{ColorType::Color5});
  view.SetActive(false);
  EXPECT_FALSE(floor.IsActiveSelf());
  EXPECT_FALSE(view.Figure().Graphic()->IsActiveSelf());
  view.SetActive(true);
  EXPECT_TRUE(floor.IsActiveSelf());
  EXPECT_TRUE(view.Figure().Graphic()->IsActiveSelf());
}

TEST_F(UnitUpgradeTest, TheFigureWaitsThreeToTwentyOneWholeSecondsBetweenItsLongerIdles) {
  engine::LooksRandom draws(12345);
  int lowest = 100;
  int highest = 0;
  // The range has 19 whole numbers, so 2000 draws hit each about a hundred times and both ends are
  // sure to turn up in practice. The fixed seed makes every run the same.
  for (int i = 0; i < 2000; ++i) {
    const int wait = CampUnitSkeletalControll::NextIdleWait(draws);
    lowest = std::min(lowest, wait);
    highest = std::max(highest, wait);
  }
  EXPECT_EQ(lowest, 3);
  EXPECT_EQ(highest, 21);

  // The figure's own draws, foreseen from a twin of its generator.
  engine::LooksRandom random(99);
  // Two generators with one seed give the same series, so each draw from the twin tells the wait
  // that the figure has drawn or will draw.
  engine::LooksRandom twin(99);
  // Made out of sight, so that its first wait is drawn from the seeded generator.
  auto& stand = Root().AddChild<engine::Node>("Stand");
  stand.SetActive(false);
  auto& figure = stand.AddChild<CampUnitSkeletalControll>("Figure", rig);
  figure.SetRandom(random);
  stand.SetActive(true);
  // Each wait counts from the start of the longer idle before it.
  double next = Now();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The waits add up without the clip's length: after waits of 5 and 4 the longer idles start at
    // 5 and 9 seconds, not at 9.5.
    next += CampUnitSkeletalControll::NextIdleWait(twin);
    // The margin of 0.1 seconds on either side absorbs the length of a frame.
    RunUntil(next - 0.1);
    EXPECT_EQ(figure.Playing(), "idle");
    RunUntil(next + 0.1);
    EXPECT_EQ(figure.Playing(), "additional idle");
    RunUntil(next + kAdditionalIdleSeconds + 0.1);
    EXPECT_EQ(figure.Playing(), "idle");
    EXPECT_FALSE(figure.Graphic()->Current(0)->Loop) << "the idle once, after the longer one";
  }

  // A tap plays the show, then the idle; a disabled figure neither answers nor fidgets.
  figure.TapArea().Click();
  EXPECT_EQ(figure.Playing(), "interaction animation");
  RunFor(kInteractionSeconds + 0.05);
  EXPECT_EQ(figure.Playing(), "idle");
  figure.SetActive(false);
  // Longer than the longest wait of 21 seconds, so at least one longer idle would have come due
  // while the figure was off.
  RunFor(25);
  figure.SetActive(true);
  EXPECT_EQ(figure.Playing(), "idle");
}

}  // namespace
}  // namespace camp

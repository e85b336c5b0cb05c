// The camp's lessons over the real camp screen: what the overlay lights of the camp.

#include <gtest/gtest.h>

#include "../camp/camp_fixture.h"
#include "map/world/map_hud.h"
#include "tutorial/tutorial_highlights.h"
#include "tutorial/tutorial_screen.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

class CampLessonsTest : public camp::testing::CampFixture {
 protected:
  ~CampLessonsTest() override {
    if (overlay) {
      overlay->Destroy();
      app.RunFrame();
    }
  }
  /// The camp with an affordable booster upgrade, and the overlay over it.
  void Open() {
    user.coins = 5000;
    user.stars = 50;
    player.SetLastPassedLevel(1010);
    camp::CampScreen& camp = OpenScreen();
    Frames(1);
    overlay = &camp.Parent()->AddChild<TutorialScreen>(popups, nullptr);
    Frames(1);
    RegisterScreenHighlights(*overlay, *camp.Parent());
    overlay->Init();
    overlay->Show();
    overlay->SetBackgroundMode(TutorialBackgroundMode::Black);
    Frames(1);
  }

  TutorialScreen* overlay = nullptr;
};

// "Tap the Boosters tab": the lesson lights the tab above its dim, and the tab's mark (a booster
// upgrade the player can pay for) with it, over the tab's corner, instead of leaving it dimmed
// and half covered by the lit tab. Both go back into the camp when the lesson moves on.
TEST_F(CampLessonsTest, TheBoosterTabsLessonLightsTheTabsMarkWithTheTab) {
  Open();
  engine::Node& mark = screen->BoosterNotification();
  engine::Node& tab = screen->BoostersTab();
  engine::Node* markHome = mark.Parent();
  engine::Node* tabHome = tab.Parent();
  ASSERT_TRUE(mark.IsActiveInHierarchy()) << "an affordable booster upgrade marks the tab";
  ASSERT_TRUE(testing::Overlap(testing::ScreenRect(mark), testing::ScreenRect(tab)))
      << "the mark sits on the tab's corner";

  overlay->Highlight(core::TutorialHighlightType::CampBoosterTab, true, true);
  Frames(1);
  ASSERT_NE(tab.Parent(), tabHome) << "the tab is lit";
  EXPECT_EQ(mark.Parent(), tab.Parent()) << "the mark is lit with it";
  EXPECT_GT(mark.SiblingIndex(), tab.SiblingIndex()) << "the lit tab would cover it";
  EXPECT_TRUE(mark.IsActiveInHierarchy());

  overlay->Clear();
  Frames(1);
  EXPECT_EQ(tab.Parent(), tabHome);
  EXPECT_EQ(mark.Parent(), markHome);
}

// "Tap the camp" (the camp's and the boosters' lessons on the map): the lit Camp tab keeps its
// badge of an affordable upgrade on top, where the tab's lit looks would cover it.
TEST_F(CampLessonsTest, TheCampTabsLessonKeepsTheTabsBadgeAboveItsLitLooks) {
  Open();
  auto& hud = screen->Parent()->AddChild<map::MapHUDPopup>(popups, nullptr, nullptr);
  Frames(1);
  popups.ShowPopupByType(core::PopupType::MapHUD);
  Frames(1);
  RegisterHudHighlights(*overlay, *screen->Parent());
  engine::Node& badge = hud.Badge("Upgrades");
  badge.SetActive(true);
  engine::Node* badgeHome = badge.Parent();
  engine::Node* look = hud.Find("Panel/Tabs/CampTabOff");
  ASSERT_TRUE(look && look->Find("Back"));
  ASSERT_TRUE(
      testing::Overlap(testing::ScreenRect(badge), testing::ScreenRect(*look->Find("Back"))))
      << "the badge sits on the tab's corner";

  overlay->Highlight(core::TutorialHighlightType::Camp, true, true);
  Frames(1);
  ASSERT_EQ(badge.Parent(), look->Parent()) << "lit with the tab";
  EXPECT_GT(badge.SiblingIndex(), look->SiblingIndex()) << "the lit look would cover it";
  EXPECT_TRUE(badge.IsActiveInHierarchy());

  overlay->Clear();
  Frames(1);
  EXPECT_EQ(badge.Parent(), badgeHome);
  hud.Destroy();
  Frames(1);
}

}  // namespace
}  // namespace tutorial

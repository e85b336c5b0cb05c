// The PVP panel's switches, the rewarded video's developer stand-in and the panels' titles.
#include "devtools/cheat_panels.h"

#include <gtest/gtest.h>

#include "core/popups/popup_manager.h"
#include "devtools/dev_widgets.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/constants/game_constants.h"

namespace devtools {
namespace {

class CheatPanelsTest : public ::testing::Test {
 protected:
  void TearDown() override { level::PVPConstants::CheatIsOfflineGameActive = false; }
  template <class T>
  T& Add() {
    T& panel = app.Scenes().AddLoaded("Popups").Root().AddChild<T>(popups);
    app.Step();
    return panel;
  }

  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
};

TEST_F(CheatPanelsTest, TheOfflineSwitchForcesBotMatchesUntilSwitchedOff) {
  auto& panel = Add<PVPCheatPopup>();
  popups.ShowPopupByType(core::PopupType::PVPCheat);
  EXPECT_FALSE(panel.OfflineToggle().IsOn());
  panel.OfflineToggle().SetIsOn(true);
  EXPECT_TRUE(level::PVPConstants::CheatIsOfflineGameActive);
  panel.Hide();
  // Shown again, the switch shows the flag as it is.
  popups.ShowPopupByType(core::PopupType::PVPCheat);
  EXPECT_TRUE(panel.OfflineToggle().IsOn());
  panel.OfflineToggle().SetIsOn(false);
  EXPECT_FALSE(level::PVPConstants::CheatIsOfflineGameActive);
}

TEST_F(CheatPanelsTest, EveryOutcomeOfTheVideoStandInClosesIt) {
  auto& panel = Add<AdsEditorCheatPopup>();
  for (const char* outcome : {"Success", "Fail", "CloseAd"}) {
    popups.ShowPopupByType(core::PopupType::EditorAdsCheat);
    ASSERT_TRUE(panel.IsShowed());
    dynamic_cast<engine::Button*>(panel.Panel()->FindChild(outcome))->Click();
    EXPECT_FALSE(panel.IsShowed()) << outcome;
  }
}

// The token switch and text answer what the developer set (no caller reads them yet).
TEST_F(CheatPanelsTest, TheTokenSwitchAndTextAnswerWhatWasSet) {
  auto& panel = Add<PVPCheatPopup>();
  popups.ShowPopupByType(core::PopupType::PVPCheat);
  EXPECT_FALSE(panel.IsMatchmakingTokenEnabled());
  EXPECT_EQ(panel.GetMatchmakingTokenEntered(), "");
  dynamic_cast<engine::Toggle*>(panel.Panel()->FindInDescendants("MatchmakingToken"))
      ->SetIsOn(true);
  EXPECT_TRUE(panel.IsMatchmakingTokenEnabled());
  auto* token = panel.Panel()->FindOfType<TextField>();
  ASSERT_NE(token, nullptr);
  token->Input().SetText("mm-42");
  EXPECT_EQ(panel.GetMatchmakingTokenEntered(), "mm-42");
}

// The title ribbon and the close button share the panel's top edge; on the narrow video
// stand-in's panel the ribbon must still end before the button begins.
TEST_F(CheatPanelsTest, TheTitleRibbonEndsShortOfTheCloseButton) {
  const std::pair<const char*, core::AbstractPopupBase*> kPanels[] = {
      {"PVP", &Add<PVPCheatPopup>()},
      {"video stand-in", &Add<AdsEditorCheatPopup>()},
  };
  for (const auto& [name, panel] : kPanels) {
    const engine::Node* ribbon = panel->Find("Panel/Title");
    const engine::Node* close = panel->Find("Panel/Close");
    ASSERT_TRUE(ribbon && close) << name;
    EXPECT_LT(ribbon->Position().x + ribbon->LocalRect().Max().x,
              close->Position().x + close->LocalRect().Min.x)
        << name;
  }
}

}  // namespace
}  // namespace devtools

// The match's pause menu as the back key and the focus loss open it: the match's own menu, with
// the switches as they stand.

#include <gtest/gtest.h>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/ui/toggle.h"
#include "level_ui/pause_popup.h"
#include "pvp/lobby/pvp_popups.h"

namespace pvp {
namespace {

TEST(PVPPauseTest, TheMatchOpensItsOwnMenuWithTheSwitchesAsTheyAre) {
  core::testing::ScreenEnvironment screen;
  {
    core::PopupManager popups;
    engine::App app{{.Windowless = true}};
    core::EventAggregator bus;
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    auto& campaign = root.AddChild<level_ui::PausePopup>(popups);
    auto& match = root.AddChild<PVPPausePopup>(popups, nullptr);
    level_ui::PausePopupController controller{popups, bus, nullptr};
    app.GetScheduler().EndFrame();

    core::AudioManager::SetMuted(core::PlaybackType::Sound, true);
    controller.OpenPVPPausePopup();
    ASSERT_TRUE(match.IsShowed());
    EXPECT_FALSE(campaign.IsShowed());
    EXPECT_FALSE(match.SoundSwitcher().IsOn());
    EXPECT_TRUE(match.MusicSwitcher().IsOn());

    // The developer's quit (no control of the menu is wired to it) asks for the forced exit
    // only; the exit button asks to surrender.
    int forced = 0;
    int surrendered = 0;
    match.ForceExitClicked.Add(match, [&] { ++forced; });
    match.SurrenderClicked.Add(match, [&] { ++surrendered; });
    match.OnDebugQuitClicked();
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(surrendered, 0);
  }
}

}  // namespace
}  // namespace pvp

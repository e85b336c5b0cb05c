// The desktop's stand-in video, windowless: the line under its picture says in the player's words
// what each offered video earns, never the placement's bare name.
#include <set>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "engine/files.h"
#include "engine/localization.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/ads/placeholder_video_view.h"

namespace telemetry {
namespace {

// The font library, the texts and the windowless app are members, so they exist before the
// constructor body loads words and adds the view, and they are still alive while the destructor
// body takes the view down. A test presents a placement by name and then reads the line's text or
// its active state.
class PlaceholderVideoViewTest : public ::testing::Test {
 protected:
  PlaceholderVideoViewTest() {
    spdlog::set_level(spdlog::level::off);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    const auto shipped = engine::files::Read("content/text/en/telemetry.json");
    EXPECT_TRUE(shipped);
    if (shipped) texts.LoadText(*shipped);
    view = &app.Scenes().AddLoaded("Popups").Root().AddChild<PlaceholderVideoView>();
    app.RunFrame();
  }
  // The view is destroyed and one more frame run while the fonts are still current. The current
  // library points at the member `fonts`, so it is cleared here, before that member goes away.
  ~PlaceholderVideoViewTest() override {
    view->Destroy();
    app.RunFrame();
    engine::FontLibrary::SetCurrent(nullptr);
    spdlog::set_level(spdlog::level::info);
  }
  engine::Text& Line() { return *dynamic_cast<engine::Text*>(view->Find("AdScreen/AdPlacement")); }

  engine::Localization texts;
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::App app{{.Windowless = true}};
  PlaceholderVideoView* view = nullptr;
};

TEST_F(PlaceholderVideoViewTest, EachOfferedVideoSaysWhatItEarns) {
  // The placements that a screen offers a video for.
  const PlacementType offered[] = {PlacementType::OutMoves,   PlacementType::Boosters,
                                   PlacementType::ExtraSpins, PlacementType::EnergyStore,
                                   PlacementType::LevelEnd,   PlacementType::QuestChest,
                                   PlacementType::ScoreChest, PlacementType::HourlyBonusChest};
  std::set<std::string> lines;
  for (PlacementType placement : offered) {
    const std::string name(PlacementName(placement));
    view->Present(name, 30);
    // Checks the parents too: a line that is active itself but sits under a hidden screen would
    // fail here.
    EXPECT_TRUE(Line().IsActiveInHierarchy()) << name;
    const std::string& line = Line().GetText();
    EXPECT_FALSE(line.empty()) << name;
    EXPECT_EQ(line.find(name), std::string::npos) << name << " shows its bare name: " << line;
    lines.insert(line);
    view->Dismiss();
  }
  // The set drops duplicates, so two placements sharing one text would leave seven lines for the
  // eight offered.
  EXPECT_EQ(lines.size(), std::size(offered)) << "each placement has words of its own";
}

TEST_F(PlaceholderVideoViewTest, APlacementWithoutWordsShowsNoLine) {
  view->Present(std::string(PlacementName(PlacementType::AddMoves)), 30);
  EXPECT_FALSE(Line().IsActiveSelf());
  EXPECT_TRUE(view->IsActiveSelf()) << "the video itself still plays";
  view->Dismiss();

  // The same view is presented again, so a line hidden for one placement has to come back for the
  // next one that has words.
  view->Present(std::string(PlacementName(PlacementType::LevelEnd)), 30);
  EXPECT_TRUE(Line().IsActiveSelf());
}

}  // namespace
}  // namespace telemetry

// The map's small views: the HUD's tab switch, rectangles seen through a camera, templates by
// path, the scroll content's centring, the chapter move's portal and the comics.

#include <gtest/gtest.h>

#include "core/dialogs/loading_popup.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/text/text.h"
#include "engine/ui/anchor_layout.h"
#include "map/world/chapter_transition_popup.h"
#include "map/world/comics.h"
#include "map/world/level_button.h"
#include "map/world/map_content_view.h"
#include "map/world/switcher_view.h"
#include "map/world/view_utils.h"
#include "map_fixture.h"
#include "player_data/save/user_model.h"

namespace map {
namespace {

// Views are built under the root of a MapWorld, driven by calls, taps, bus events or advanced
// time, and then asked for their visible state. Handlers added to a view's event with a local
// Owner count or list what it raised, so a count carries on through a test and later expectations
// build on earlier ones. Where a view refers to a popup manager or bus, that service is declared
// before the world, so it is destroyed after the view. Fades, tweens and popups move on when the
// test calls Advance; checks made without that call cover what happens at once.
TEST(SwitcherView, TapsSwitchOnOnlyWhenOpenAndOffInCodeAlwaysRaises) {
  testing::MapWorld world;
  auto& on = world.root->AddChild<engine::Node>("On");
  auto& off = world.root->AddChild<engine::Node>("Off");
  auto& locked = world.root->AddChild<engine::Node>("Locked");
  auto& tab = world.root->AddChild<SwitcherView>("Tab", &on, &off, &locked);
  int raised = 0;
  engine::Owner listener;
  tab.Switched.Add(listener, [&](bool) { ++raised; });

  tab.SetIsLocked(true);
  tab.Click();
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(locked.IsActiveSelf());
  EXPECT_FALSE(on.IsActiveSelf() || off.IsActiveSelf());
  // InvokeClick passes the lock that stopped Click, so the count goes from 0 to 1 while the tab is
  // still locked.
  tab.InvokeClick();
  EXPECT_EQ(raised, 1);
  // A tab switched in code while locked swaps its looks; the lock's own look stays.
  tab.SetIsOn(true);
  EXPECT_TRUE(on.IsActiveSelf() && locked.IsActiveSelf());
  EXPECT_FALSE(off.IsActiveSelf());
  // The tab is put back to off while locked, because the next tap has to find it off: a tap on a
  // tab that is already on raises nothing.
  tab.SetIsOn(false);

  tab.SetIsLocked(false);
  tab.Click();
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(tab.IsOn());
  EXPECT_TRUE(on.IsActiveSelf());
  EXPECT_FALSE(locked.IsActiveSelf());
  tab.Click();  // already on
  EXPECT_EQ(raised, 2);
  // Switching off is done in code, since a second tap leaves an open tab on.
  tab.SetIsOn(false);
  EXPECT_TRUE(off.IsActiveSelf());
  EXPECT_FALSE(on.IsActiveSelf());
}

TEST(LevelButton, AThreeDigitNumberShrinksOntoTheFaceClearOfThePadlock) {
  testing::MapWorld world;
  auto& button = world.root->AddChild<LevelButton>("Button", false);
  button.SetIsLocked(true);
  // From the locked look's art (its 150 units are the button's size), about the middle: the face
  // is a circle of radius 44; the padlock's shackle begins 23 right of the middle and 13 below
  // it, and rises to 7 below it from 32 right of the middle on.
  constexpr float kFaceRadius = 44;
  // The padlock is taken as two steps of a stair: (25, 10) misses it, (25, 14) and (33, 8) hit it.
  // Both steps run on without end to the right and down, so if the caption's lower right corner is
  // clear, the rest of its ink is clear too.
  const auto onPadlock = [](float x, float y) {
    return (x >= 23 && y >= 13) || (x >= 32 && y >= 7);
  };
  for (const char* number : {"12", "99", "503", "702"}) {
    SCOPED_TRACE(number);
    button.Caption().SetText(number);
    const float font = button.Caption().DrawnFontSize();
    // Half the laid-out width serves as the right edge's distance from the middle, which holds for
    // a caption centred across the button. It is read after SetText, since the text decides both
    // the width and the drawn size.
    const float halfWidth = button.Caption().Layout().Size.x / 2;
    // Digits stand about seven tenths of the font size tall, centred on the caption.
    const float inkBottom = button.Caption().Position().y + 0.35f * font;
    // At the full size of 54 the ink would end 0.35 * 54 = 18.9 below the caption's centre, so a
    // wide number has to shrink to pass both checks.
    EXPECT_LE(halfWidth, kFaceRadius);
    EXPECT_FALSE(onPadlock(halfWidth, inkBottom))
        << "half width " << halfWidth << ", bottom " << inkBottom;
    // Three digits may take whatever size fits; two digits may not pay for that by getting
    // smaller.
    if (std::string_view(number).size() == 2) EXPECT_EQ(font, 54) << "two digits keep full size";
  }
}

TEST(RendererUtils, CountsVisibleCornersAndTheOffsetBackOnScreen) {
  testing::MapWorld world;
  auto& camera = world.root->AddChild<engine::Camera>("Camera");
  camera.MakeScreenCamera();
  auto& rect = world.root->AddChild<engine::Node>("Rect");
  rect.SetSize({100, 100});
  const glm::vec2 screen{1080, 1920};
  // The position is the rectangle's centre, so it covers 450 to 550 both ways and lies well inside
  // the screen.
  rect.SetPosition(glm::vec2(500, 500));
  EXPECT_EQ(RendererUtils::CountCornersVisibleFrom(rect, camera, screen), 4);
  EXPECT_EQ(RendererUtils::GetFullyVisibleOffset(rect, camera, screen), glm::vec2(0, 0));
  rect.SetPosition(glm::vec2(1080 - 50 + 30, 500));  // 30 pixels over the right edge
  // The rectangle now spans 1010 to 1110 across a screen 1080 wide: the two left corners are
  // inside and the two right ones outside. That is enough for visible but not for fully visible.
  EXPECT_EQ(RendererUtils::CountCornersVisibleFrom(rect, camera, screen), 2);
  EXPECT_TRUE(RendererUtils::IsVisibleFrom(rect, camera, screen));
  EXPECT_FALSE(RendererUtils::IsFullyVisibleFrom(rect, camera, screen));
  // The offset is the shift to add to the rectangle, not the overhang itself: 30 too far right
  // gives -30, and the axis that already fits gets 0.
  const glm::vec2 offset = RendererUtils::GetFullyVisibleOffset(rect, camera, screen);
  EXPECT_NEAR(offset.x, -30, 0.01);
  EXPECT_NEAR(offset.y, 0, 0.01);
}

TEST(TransformUtil, CopiesAnchorsPivotScaleAndPositionOfARectangle) {
  engine::AnchorLayout layout("Layout");
  layout.SetSize({400, 300});
  auto& from = layout.AddChild<engine::Node>("From");
  auto& to = layout.AddChild<engine::Node>("To");
  from.SetPivot({0, 1});
  from.SetScale(glm::vec2(2, 3));
  // Equal Min and Max tie the node to a single point of the layout, with Offset measured from
  // there.
  layout.SetAnchor(from, {.Min = {1, 0}, .Max = {1, 0}, .Offset = {-60, 40}});
  // The layout runs before the copy, so the position copied is the one that the anchor produced.
  layout.Layout();
  TransformUtil::CopyRectTransformValuesFrom(to, from);
  // No anchor was set for this node, so the copy has to create one. The assertion stops the test
  // before the lines below would dereference null.
  ASSERT_NE(layout.FindAnchor(to), nullptr);
  EXPECT_EQ(layout.FindAnchor(to)->Min, glm::vec2(1, 0));
  EXPECT_EQ(layout.FindAnchor(to)->Offset, glm::vec2(-60, 40));
  EXPECT_EQ(to.Pivot(), glm::vec2(0, 1));
  EXPECT_EQ(to.Scale(), glm::vec2(2, 3));
  EXPECT_EQ(to.Position(), from.Position());
  // Outside a layout only the pivot, scale and position travel.
  engine::Node loose("Loose");
  TransformUtil::CopyRectTransformValuesFrom(loose, from);
  EXPECT_EQ(loose.Scale(), glm::vec2(2, 3));
  EXPECT_EQ(loose.Position(), from.Position());
}

TEST(AdvancedResourceLoader, LooksAPathUpOnceAndRefusesAMissingOne) {
  testing::MapWorld world;
  int made = 0;
  AdvancedResourceLoader::Register("Prefabs/Test/Thing", [&] {
    ++made;
    return std::make_unique<engine::Node>("Thing");
  });
  // The counter is static and shared with whatever ran earlier in the process, so the test
  // compares with its value here and not with zero.
  const int before = AdvancedResourceLoader::LookUps();
  AdvancedResourceLoader::Instantiate("Prefabs/Test/Thing", *world.root);
  AdvancedResourceLoader::Instantiate("Prefabs/Test/Thing", *world.root);
  // The template is looked up once for its path, but its factory runs for both instances.
  EXPECT_EQ(AdvancedResourceLoader::LookUps(), before + 1);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(AdvancedResourceLoader::TryLoadObject("Prefabs/Test/None"), nullptr);
  EXPECT_THROW(AdvancedResourceLoader::Instantiate("Prefabs/Test/None", *world.root),
               std::runtime_error);
  // Two requests for the missing path add a single look-up, so a failed search is remembered just
  // as a found one is.
  EXPECT_EQ(AdvancedResourceLoader::LookUps(), before + 2);
}

TEST(MapContentView, CentringHeightFollowsTheScreensShape) {
  struct Case {
    glm::vec2 screen;
    int expected;
  };
  // The results match half the longer side, whichever way the screen is turned, with the fraction
  // dropped: 1081 / 2 = 540.5 gives 540.
  const Case cases[] = {{{1080, 1920}, 960}, {{1920, 1080}, 960}, {{1081, 700}, 540}};
  for (const Case& c : cases) {
    EXPECT_EQ(MapContentView::CentringPositionFor(c.screen), c.expected)
        << c.screen.x << "x" << c.screen.y;
  }
}

TEST(MapContentView, ScrollsOnlyForTargetsAboveTheCentringHeight) {
  testing::MapWorld world;
  auto& content = world.root->AddChild<MapContentView>(MapContentServices{}, glm::vec2(1080, 1920));
  // The page is much taller than the screen, so there is room to scroll and a result of 0 comes
  // from the target alone.
  content.SetPageHeight(4000);
  // Without progress, the target is the last played level's position (none: 0).
  content.Center();
  // The target 0 lies below the centring height of 960, so the content stays at its start instead
  // of moving by -960.
  EXPECT_FLOAT_EQ(content.AnchoredY(), 0);
  EXPECT_EQ(content.CentringPosition(), 960);
}

// Shows the portal popup through the manager before a test body runs, so the tests start from a
// popup that is already open.
class PortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    popup = &world.root->AddChild<ChapterTransitionPopup>(popups, bus);
    popups.ShowPopupByType(core::PopupType::ChapterTransition);
  }
  // The manager and the bus stand before the world because members are destroyed in reverse order:
  // the popup under the world's root is built on both and has to go first.
  core::PopupManager popups;
  core::EventAggregator bus;
  testing::MapWorld world;
  // Not owned here; the node tree under the world's root keeps the popup alive.
  ChapterTransitionPopup* popup = nullptr;
};

TEST_F(PortalTest, ARequestInTheDirectionPlayedLastIsSkipped) {
  // A new popup behaves as if it had last played backward, so this request is finished at once and
  // plays nothing.
  auto backwardFirst = popup->PlayTransitionAnimation(false, true);
  EXPECT_TRUE(backwardFirst.IsDone());
  auto forward = popup->PlayTransitionAnimation(true, true);
  EXPECT_FALSE(forward.IsDone());
  // The extra 0.2 s covers the short wait before an animation starts as well as the frame steps.
  world.Advance(ChapterTransitionPopup::kAnimationLength + 0.2);
  EXPECT_TRUE(forward.IsDone());
  EXPECT_EQ(popup->CurrentAnimation(), "idle");
  EXPECT_TRUE(popup->PlayTransitionAnimation(true, true).IsDone());
  auto backward = popup->PlayTransitionAnimation(false, true);
  EXPECT_FALSE(backward.IsDone());
  EXPECT_EQ(popup->CurrentAnimation(), "idle");  // not started before its 10 ms
  world.Advance(ChapterTransitionPopup::kAnimationLength + 0.2);
  EXPECT_TRUE(backward.IsDone());
  // A finished backward move stays on its last animation, while a finished forward move went back
  // to idle.
  EXPECT_EQ(popup->CurrentAnimation(), "fade_out_up");
}

TEST_F(PortalTest, ProgressTweensThenJumpsToFullAndAShowResetsIt) {
  EXPECT_FALSE(popup->ProgressBar().IsActiveSelf());
  core::LoadingProgressChanged progress;
  progress.Progress = 0.4f;
  bus.SendEvent(progress);
  EXPECT_TRUE(popup->ProgressBar().IsActiveSelf());
  // The value is checked only after 0.6 s, since a partial progress glides to its target and does
  // not jump.
  world.Advance(0.6);
  EXPECT_NEAR(popup->ProgressBar().Progress(), 0.4f, 1e-3);
  progress.Progress = 1;
  bus.SendEvent(progress);
  // There is no Advance after the event: full progress is set directly, even though smaller values
  // are tweened.
  EXPECT_FLOAT_EQ(popup->ProgressBar().Progress(), 1);
  core::LoadingFilesProgressChanged files;
  files.CurrentFileNumber = 2;
  files.FilesCount = 5;
  bus.SendEvent(files);
  EXPECT_EQ(popup->FileCounter().GetText(), "2/5");
  // The popup is shown again without being hidden first, and the bar is still emptied and switched
  // off. The file counter keeps its state through a show and goes away only on the hide below.
  popups.ShowPopupByType(core::PopupType::ChapterTransition);
  EXPECT_FLOAT_EQ(popup->ProgressBar().Progress(), 0);
  EXPECT_FALSE(popup->ProgressBar().IsActiveSelf());
  EXPECT_TRUE(popup->FileCounter().IsActiveSelf());
  popups.HidePopupByType(core::PopupType::ChapterTransition);
  EXPECT_FALSE(popup->FileCounter().IsActiveSelf());
}

// Two questions nothing asks yet: whether the chapter's comics have begun (its first page's level
// is below the last passed one), and which of its pages were watched, in chapter order.
TEST(ComicsController, TheChaptersComicsBeginAfterTheFirstPagesLevelAndListTheWatchedPages) {
  engine::Scheduler scheduler;
  testing::SaveFolder folder;
  player_data::UserModel user;
  user.Load();
  core::PopupManager popups;
  ComicsController comics(popups, user);
  EXPECT_FALSE(comics.IsComicsAvailable(1000));  // no pages
  // The argument of IsComicsAvailable is the last passed level and is compared with the first
  // page's 1005: 1005 itself is too early, 1006 is enough.
  comics.InitChaptersComics({ComicsPageData{.LevelId = 1005}, ComicsPageData{.LevelId = 1009},
                             ComicsPageData{.LevelId = 1012}});
  EXPECT_FALSE(comics.IsComicsAvailable(1005));
  EXPECT_TRUE(comics.IsComicsAvailable(1006));
  EXPECT_TRUE(comics.GetWatchedComics().empty());
  // The levels are marked in reverse, so the result 1005, 1012 shows that the order comes from the
  // chapter's pages and not from the order of watching.
  user.SetComicsWatched(1012);
  user.SetComicsWatched(1005);
  user.SetComicsWatched(2001);  // another chapter's
  std::vector<int> watched;
  for (const ComicsPageData& page : comics.GetWatchedComics()) watched.push_back(page.LevelId);
  EXPECT_EQ(watched, (std::vector<int>{1005, 1012}));
}

TEST(ComicsPage, ATapIsAReleaseWithinAHundredPixels) {
  testing::MapWorld world;
  auto& page = world.root->AddChild<ComicsPage>(ComicsPageData{.LevelId = 5});
  std::vector<std::string> seen;
  engine::Owner listener;
  page.Clicked.Add(listener, [&] { seen.push_back("tap"); });
  page.Swiped.Add(listener, [&](glm::ivec2 d) {
    seen.push_back("swipe " + std::to_string(d.x) + "," + std::to_string(d.y));
  });
  // The limit is inclusive: 100 is still a tap, 101 is a swipe. A swipe is reported as a unit step
  // along the axis with the larger movement, so (30, 150) becomes (0, 1) and its sideways part is
  // lost.
  page.Gesture({0, 0}, {100, 0});
  page.Gesture({0, 0}, {-101, 0});
  page.Gesture({0, 0}, {30, 150});
  page.Gesture({0, 0}, {10, -150});
  EXPECT_EQ(seen, (std::vector<std::string>{"tap", "swipe -1,0", "swipe 0,1", "swipe 0,-1"}));
}

TEST(ComicsPage, EndsItsAnimationOnlyAfterTheLastPanelAndASkipShowsAll) {
  testing::MapWorld world;
  ComicsPageData data{.LevelId = 5};
  for (float delay : {0.f, 0.5f, 1.f}) data.Parts.push_back({.ShowDelay = delay, .ShowTime = 0.5f});
  auto& page = world.root->AddChild<ComicsPage>(data);
  int ended = 0;
  engine::Owner listener;
  page.AnimationEnded.Add(listener, [&] { ++ended; });
  page.ShowComics(true);
  // After 1.2 s the first panel, with no delay and a 0.5 s fade, is fully shown, but the last one
  // is still to finish and the event has to wait for it.
  world.Advance(1.2);
  EXPECT_EQ(ended, 0);
  EXPECT_FLOAT_EQ(page.Parts()[0]->PartAlpha(), 1);
  world.Advance(1.2);
  EXPECT_EQ(ended, 1);

  // The second page adds to the same counter, so its own ending is seen as the step from 1 to 2.
  auto& second = world.root->AddChild<ComicsPage>(data);
  second.AnimationEnded.Add(listener, [&] { ++ended; });
  second.ShowComics(true);
  world.Advance(0.1);
  // The skip comes 0.1 s in, with fades still under way, and has to raise the event and fill the
  // panels itself: no time passes before the checks.
  second.SkipAnimation();
  EXPECT_EQ(ended, 2);
  for (auto* part : second.Parts()) EXPECT_FLOAT_EQ(part->PartAlpha(), 1);
  world.Advance(3);
  EXPECT_EQ(ended, 2);  // the stopped fades report nothing more
}

// The hint "Tap to continue" stands below the page: a player taps the words, not the picture.
TEST(ComicsScreen, ATapOnTheHintBelowThePageClosesItAsATapOnThePageDoes) {
  // The services are made before the world, so its popups go before the services they use.
  engine::Localization texts;
  core::PopupManager popups;
  testing::MapWorld world;
  auto& camera = world.root->AddChild<engine::Camera>("Camera");
  camera.MakeScreenCamera();
  camera.SetPosition(glm::vec3(0, 0, camera.Position().z));  // popups sit at the screen's centre
  testing::LoadGameTexts(texts);
  world.root->AddChild<ComicsScreen>(popups, nullptr);
  const ComicsScreenArgs args{.IsNewComics = false, .ComicsPages = {ComicsPageData{.LevelId = 5}}};
  // The popup is opened afresh for both taps, because the first tap closes it.
  for (const glm::vec2 tap : {glm::vec2(540, 900), glm::vec2(540, 1695)}) {  // page, then hint
    popups.ShowPopupByTypeAndArgs(core::PopupType::Comics, args);
    world.Advance(1);
    // Without this assertion a popup that never opened would pass the closing check below.
    ASSERT_TRUE(popups.IsPopupShowed(core::PopupType::Comics));
    // The tap goes in through the app's input at a screen position, so finding the node under the
    // finger is tested too.
    world.app.GetInput().Tap(tap);
    world.Advance(1);
    EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Comics)) << tap.y;
  }
}

}  // namespace
}  // namespace map

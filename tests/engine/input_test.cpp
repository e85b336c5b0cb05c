/*
 * Drives pointer, key and focus input through a windowless app and compares the events that nodes
 * take; it also checks camera and screen conversions, the fixed-step clock and the app's frame
 * loop. The input tests put Pad nodes under one scene root, and the pads write to one shared log,
 * so the order of events across nodes can be compared as a single list. The hovered node carries
 * over from one call to the next, which is why some tests move the pointer away and clear the log
 * before pressing again. Hold times pass through app.Step().
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/camera.h"
#include "engine/fixed_steps.h"

namespace engine {
namespace {

/// A hit target that logs the pointer events it takes.
class Pad : public Node {
 public:
  Pad(std::string name, std::vector<std::string>* log, glm::vec2 centre, glm::vec2 size)
      : Node(std::move(name)), _log(log) {
    SetPosition(centre);
    SetSize(size);
    SetHitTarget(true);
  }
  // With takeDrags or takeHolds off, the handler returns false before it logs, so the gesture is
  // left unclaimed and the log shows no trace of the offer.
  bool takeDrags = false;
  bool takeHolds = false;
  std::function<void()> onClick;

 protected:
  // Returning true marks the event as taken, which keeps it from bubbling on to the parent.
  bool Record(const char* what) {
    _log->push_back(Name() + ":" + what);
    return true;
  }
  bool OnPointerEnter(const PointerEvent&) override { return Record("enter"); }
  bool OnPointerExit(const PointerEvent&) override { return Record("exit"); }
  bool OnPointerDown(const PointerEvent&) override { return Record("down"); }
  bool OnPointerUp(const PointerEvent&) override { return Record("up"); }
  bool OnPointerClick(const PointerEvent&) override {
    // Logged before the callback runs, so the click comes ahead of events that the callback's
    // changes may cause.
    Record("click");
    if (onClick) onClick();
    return true;
  }
  bool OnPointerHold(const PointerEvent&) override { return takeHolds && Record("hold"); }
  bool OnBeginDrag(const PointerEvent&) override { return takeDrags && Record("begin-drag"); }
  bool OnDrag(const PointerEvent&) override { return Record("drag"); }
  bool OnEndDrag(const PointerEvent&) override { return Record("end-drag"); }

 private:
  std::vector<std::string>* _log;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    app.Scenes().AddLoaded("Ui");
    root = &app.Scenes().Find("Ui")->Root();
  }
  Input& input() { return app.GetInput(); }
  App app{{.Windowless = true}};
  Node* root = nullptr;
  std::vector<std::string> log;
};

TEST_F(InputTest, TheTopMostTargetTakesTheTapAndEventsBubble) {
  root->AddChild<Pad>("board", &log, glm::vec2(540, 960), glm::vec2(1080, 1920));
  Pad& button = root->AddChild<Pad>("button", &log, glm::vec2(540, 960), glm::vec2(200, 100));
  // The tap point lies on this label, so the button gets its events only by bubbling from the
  // child.
  Node& label = button.AddChild<Node>("label");  // a target that handles nothing itself
  label.SetSize({100, 50});
  label.SetHitTarget(true);

  input().Tap({540, 960});
  EXPECT_EQ(log,
            (std::vector<std::string>{"button:enter", "button:down", "button:up", "button:click"}));
  log.clear();
  input().Tap({100, 100});
  // The exit comes first because the pointer was still over the button after the first tap. (100,
  // 100) is outside the button, which spans x 440 to 640 and y 910 to 1010.
  EXPECT_EQ(log, (std::vector<std::string>{"button:exit", "board:enter", "board:down", "board:up",
                                           "board:click"}));

  // Released elsewhere: no click.
  log.clear();
  input().PointerDown({540, 960});
  input().PointerUp({100, 100});
  // The up event goes to the button that was pressed, although the pointer has already left it and
  // entered the board.
  EXPECT_EQ(log, (std::vector<std::string>{"board:exit", "button:enter", "button:down",
                                           "button:exit", "board:enter", "button:up"}));
}

TEST_F(InputTest, ACoveredOrDisabledControlCannotBePressed) {
  Pad& button = root->AddChild<Pad>("button", &log, glm::vec2(540, 960), glm::vec2(200, 100));
  Node& cover = root->AddChild<Node>("cover");
  cover.SetPosition(glm::vec2(540, 960));
  cover.SetSize({1080, 1920});
  cover.SetHitTarget(true);
  // The cover handles nothing, yet it blocks the button: events bubble to parents, not to siblings
  // lying underneath.
  input().Tap({540, 960});
  EXPECT_TRUE(log.empty());

  cover.SetActive(false);
  button.SetInteractable(false);
  input().Tap({540, 960});
  EXPECT_TRUE(log.empty());
  button.SetInteractable(true);
  input().Tap({540, 960});
  EXPECT_EQ(log.back(), "button:click");
}

TEST_F(InputTest, APopupShownDuringATapTakesNoneOfIt) {
  // The map's level button, and an offer whose buy button opens over it.
  Pad& level = root->AddChild<Pad>("level", &log, glm::vec2(670, 1587), glm::vec2(150, 150));
  // Spans x 280 to 800 and y 1474 to 1624, so it covers the tap point (670, 1587), and as the
  // later child it lies on top.
  Pad& buy = root->AddChild<Pad>("buy", &log, glm::vec2(540, 1549), glm::vec2(520, 150));
  buy.SetActive(false);

  // Opened while the level button is held: the release over it clicks neither.
  input().PointerDown({670, 1587});
  buy.SetActive(true);
  input().PointerUp({670, 1587});
  EXPECT_EQ(log, (std::vector<std::string>{"level:enter", "level:down", "level:exit", "buy:enter",
                                           "level:up"}));

  // Opened by the level button's own click: that tap ends there.
  buy.SetActive(false);
  // Moves the pointer off both buttons, so that the next tap starts with a fresh enter.
  input().PointerMove({100, 100});
  log.clear();
  level.onClick = [&buy] { buy.SetActive(true); };
  input().Tap({670, 1587});
  EXPECT_EQ(log,
            (std::vector<std::string>{"level:enter", "level:down", "level:up", "level:click"}));
}

// A cover (a wait indicator) that goes away by itself while pressed: a tap's short press is a tap
// on what it uncovers; a press as long as a hold, a finger resting on it, is none.
TEST_F(InputTest, AReleaseAfterTheCoverWentAwayIsATapOnlyAfterAShortPress) {
  struct Case {
    const char* name;
    int steps;  // pressed this many 1/60 s steps before the release
    bool clicks;
  };
  // The hold time in steps. One step to either side keeps the cases clear of the exact limit,
  // where rounding could decide the outcome.
  const double holdSteps = Input::kHoldSeconds * 60;
  const Case kCases[] = {
      {"a quick tap", 6, true},
      {"just short of a hold", static_cast<int>(holdSteps) - 1, true},
      {"as long as a hold", static_cast<int>(holdSteps) + 1, false},
      {"a finger resting for seconds", 180, false},
  };
  root->AddChild<Pad>("buy", &log, glm::vec2(540, 960), glm::vec2(520, 150));
  Pad& wait = root->AddChild<Pad>("wait", &log, glm::vec2(540, 960), glm::vec2(1080, 1920));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    wait.SetActive(true);
    input().PointerMove({100, 100});
    log.clear();
    input().PointerDown({540, 960});
    // One step fewer, because the step after the cover is hidden counts too: a quick tap of 6 is 5
    // steps covered and 1 uncovered.
    for (int i = 0; i < c.steps - 1; ++i) app.Step();
    wait.SetActive(false);
    app.Step();
    input().PointerUp({540, 960});
    const bool clicked = std::find(log.begin(), log.end(), "buy:click") != log.end();
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_EQ(std::count(log.begin(), log.end(), "wait:click"), 0);
  }
}

TEST_F(InputTest, DragsAndHoldsReplaceTheClick) {
  Pad& pad = root->AddChild<Pad>("pad", &log, glm::vec2(540, 960), glm::vec2(600, 600));
  pad.takeDrags = true;
  // The pad spans x 240 to 840, so the swipe ends inside it and no exit is logged. The four moves
  // of 40 units each give one drag, the first right after the begin-drag.
  input().Swipe({540, 960}, {700, 960}, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"pad:enter", "pad:down", "pad:begin-drag", "pad:drag",
                                           "pad:drag", "pad:drag", "pad:drag", "pad:up",
                                           "pad:end-drag"}));

  log.clear();
  pad.takeHolds = true;
  // The swipe ended over the pad, so this press logs no enter. The 40 steps last two thirds of a
  // second, long enough for the hold, and the hold then takes the place of the click.
  input().PointerDown({540, 960});
  for (int i = 0; i < 40; ++i) app.Step();
  input().PointerUp({540, 960});
  EXPECT_EQ(log, (std::vector<std::string>{"pad:down", "pad:hold", "pad:up"}));
}

TEST_F(InputTest, KeysGoToTheFocusedNodeThenToTheNewestListener) {
  Owner first, second;
  std::vector<std::string> heard;
  input().OnKey(first, [&](const KeyEvent&) {
    heard.push_back("first");
    return true;
  });
  {
    // The listener's registration ends with its Owner, at the close of this block, so neither key
    // below reaches it.
    Owner gone;
    input().OnKey(gone, [&](const KeyEvent&) {
      heard.push_back("gone");
      return true;
    });
  }
  input().OnKey(second, [&](const KeyEvent& key) {
    heard.push_back("second");
    return key.Code == Key::Back;
  });
  // The second listener hears both keys first, being the newest. It takes Back by returning true
  // and declines Enter, which then goes on to the first.
  input().KeyDown({.Code = Key::Back});
  input().KeyDown({.Code = Key::Enter});
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "second", "first"}));

  bool focused = true;
  input().OnFocus(first, [&](bool now) { focused = now; });
  input().FocusChanged(false);
  EXPECT_FALSE(focused);
}

TEST_F(InputTest, BoardCamerasConvertBetweenScreenAndWorld) {
  Camera& camera = root->AddChild<Camera>("Main");
  camera.SetTag("MainCamera");
  camera.SetOrthographicSize(8);
  camera.SetPosition(glm::vec2(3, 4));
  EXPECT_EQ(Camera::Main(), &camera);

  const glm::vec3 centre = camera.ViewportToWorld({0.5f, 0.5f, 0});
  EXPECT_FLOAT_EQ(centre.x, 3);
  EXPECT_FLOAT_EQ(centre.y, 4);
  const glm::vec3 top = camera.ViewportToWorld({0.1f, 1.0f, 0});
  EXPECT_FLOAT_EQ(top.y, 12);  // half-height above the centre; y up
  // The view is 16 units high and 16 * 1080 / 1920 = 9 wide. Viewport x 0.1 is 0.4 of that width
  // left of the centre, so x is 3 - 3.6 = -0.6.
  EXPECT_NEAR(top.x, 3 - 0.4f * 8 * 2 * 1080.0f / 1920.0f, 1e-4);
  const glm::vec2 screen = camera.WorldToScreen({3, 12});
  // World y points up and screen y points down, so the top edge of the view, y 12, lands on screen
  // y 0.
  EXPECT_FLOAT_EQ(screen.x, 540);
  EXPECT_FLOAT_EQ(screen.y, 0);
  const glm::vec2 back = camera.ScreenToWorld(screen);
  EXPECT_NEAR(back.y, 12, 1e-4);

  // A unit on the board is hit through the board camera.
  Pad& unit = root->AddChild<Pad>("unit", &log, glm::vec2(3, 4), glm::vec2(1, 1));
  Camera* view = nullptr;
  // The camera shows 16 units on 1920 pixels, 120 a unit, and its centre (3, 4) falls on (540,
  // 960). The hit test also reports the camera through which it found the node.
  EXPECT_EQ(input().HitTest({540, 960}, &view), &unit);
  EXPECT_EQ(view, &camera);
}

TEST(Screen, LetterboxesTheReferenceScreen) {
  Screen screen;
  screen.SetWindowSize({1080, 1080});  // too wide: margins left and right
  // The height limits the scale to 0.5625, so the picture is 607.5 wide with a margin of 236.25 on
  // each side. Window x 540 then maps to (540 - 236.25) / 0.5625 = 540, and x 5 lies in the
  // margin.
  EXPECT_FLOAT_EQ(screen.Scale(), 1080.0f / 1920.0f);
  EXPECT_FLOAT_EQ(screen.Offset().x, (1080 - 1080 * 1080.0f / 1920.0f) / 2);
  EXPECT_FLOAT_EQ(screen.Offset().y, 0);
  const glm::vec2 middle = screen.WindowToReference({540, 540});
  EXPECT_FLOAT_EQ(middle.x, 540);
  EXPECT_FLOAT_EQ(middle.y, 960);
  EXPECT_FALSE(screen.IsOnScreen({5, 540}));
  // The insets count in reference units, whatever the window's scale: 90 moves the top edge down,
  // and 1920 - 90 - 40 leaves a height of 1790.
  screen.SetSafeAreaInsets(0, 90, 0, 40);
  EXPECT_EQ(screen.SafeArea().Min, glm::vec2(0, 90));
  EXPECT_EQ(screen.SafeArea().Size, glm::vec2(1080, 1790));
}

TEST(FixedSteps, SixtyStepsASecondWhateverTheFrameRate) {
  struct Case {
    const char* name;
    double frameSeconds;
    int frames;
    int steps;
  };
  const Case kCases[] = {
      {"60 frames a second", 1.0 / 60, 60, 60},
      {"30 frames a second", 1.0 / 30, 30, 60},
      {"144 frames a second", 1.0 / 144, 144, 60},
      {"a two-second stall catches up 8 steps at most", 2.0, 1, FixedSteps::kMaxPerFrame},
      {"time running backwards", -1.0, 3, 0},
  };
  for (const Case& c : kCases) {
    FixedSteps steps;
    int total = 0, most = 0;
    for (int i = 0; i < c.frames; ++i) {
      const int now = steps.Advance(c.frameSeconds);
      // The totals must match exactly although 1/60 has no exact binary form; a step lost to
      // rounding would show up as 59. At 144 frames a second many frames yield no step, at 30 they
      // average two.
      total += now;
      most = std::max(most, now);
    }
    EXPECT_EQ(total, c.steps) << c.name;
    EXPECT_LE(most, FixedSteps::kMaxPerFrame) << c.name;
  }
  FixedSteps stalled;
  stalled.Advance(10.0);
  EXPECT_EQ(stalled.Advance(1.0 / 60), 1);  // the stall was dropped, not carried
}

TEST(App, SaysWhenThereIsNoDisplay) {
  const char* display = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv may no longer be valid once the environment changes.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  App app({});
  // Open reports failure as text and success as an empty string. After a failure the same app can
  // still go on without a window.
  const std::string problem = app.Open();
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_NE(problem.find("No display"), std::string::npos) << problem;
  app.SwitchToWindowless();
  EXPECT_TRUE(app.RunFrame());
  EXPECT_EQ(app.GetScheduler().Steps(), 1);
}

TEST(App, WindowlessTimeStandsStillWhileHeld) {
  App app({.Windowless = true});
  EXPECT_EQ(app.Open(), "");
  app.RunFrame();
  EXPECT_EQ(app.GetScheduler().Steps(), 1);
  {
    // Time is held for as long as this object lives. Frames still run inside the block but count
    // no steps; the first frame after it counts again.
    Scheduler::Hold hold = app.GetScheduler().HoldTime();
    for (int i = 0; i < 3; ++i) app.RunFrame();
    EXPECT_EQ(app.GetScheduler().Steps(), 1);
  }
  app.RunFrame();
  EXPECT_EQ(app.GetScheduler().Steps(), 2);
  // After Quit, RunFrame returns false, and Run returns the exit code that Quit was given.
  app.Quit(3);
  EXPECT_FALSE(app.RunFrame());
  EXPECT_EQ(app.Run(), 3);
}

}  // namespace
}  // namespace engine

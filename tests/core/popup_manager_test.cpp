/*
 * Drives a real PopupManager with popups that write their shows and hides into one log, so a test
 * can compare the exact order of steps. A popup is registered by the time it has been added to the
 * scene, and the tests then open and close it through the manager or directly. Timers, settle
 * times and waits advance only when a test steps the scheduler, which makes frame counts exact.
 * The audio manager and the log level are shared by the whole process, so they are set before a
 * test and put back after it.
 */
#include "core/popups/popup_manager.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/ui/button.h"

namespace core {
namespace {

// Each hook appends the popup's name, taken from its type, and what happened: "Win show", "Win
// show 3 stars" or "Win hide". Hooks that do not run leave no entry, so the log also proves what
// was skipped.
class FakePopup : public AbstractPopupBase {
 public:
  FakePopup(PopupManager& popups, PopupType type, std::vector<std::string>& log,
            bool topMost = false)
      : AbstractPopupBase(std::string(PopupTypeName(type)), popups),
        _type(type),
        _log(log),
        _topMost(topMost) {
    // The panel keeps the name "Panel" because the animator test finds it by that name; the tap
    // test reaches it through Panel().
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  PopupType Type() const override { return _type; }
  bool IsTopMost() const override { return _topMost; }

 protected:
  void OnShow() override { _log.push_back(Name() + " show"); }
  // The cast needs exactly a std::string inside the any and throws std::bad_any_cast for anything
  // else, before the log gets an entry. Callers therefore wrap literals in std::string; a bare
  // literal would be held as a const char*.
  void OnShow(const std::any& args) override {
    _log.push_back(Name() + " show " + std::any_cast<const std::string&>(args));
  }
  void OnHide() override { _log.push_back(Name() + " hide"); }

 private:
  PopupType _type;
  std::vector<std::string>& _log;
  bool _topMost;
};

// Members are built in order and destroyed in reverse, so the scheduler and preferences exist
// before the manager and the scene and outlive both.
class PopupManagerTest : public ::testing::Test {
 protected:
  // These popups have no sounds to play; the warnings about them are beside the point here.
  void SetUp() override {
    AudioManager::Reset();
    spdlog::set_level(spdlog::level::err);
  }
  void TearDown() override {
    AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }

  // Popups become children of the scene root in the order of the calls, which matters to tests
  // that ask for the last opened popup.
  FakePopup& Add(PopupType type, bool topMost = false) {
    return scene.Root().AddChild<FakePopup>(popups, type, log, topMost);
  }
  // One whole frame. Tests call it before they check destroyed popups, timers and waiting tasks,
  // since those are settled by frames and not inside the call that began them.
  void RunFrame() {
    scheduler.Step();
    scheduler.EndFrame();
  }

  engine::Scheduler scheduler;
  engine::Preferences prefs{""};
  PopupManager popups;
  engine::Scene scene{"Popups"};
  std::vector<std::string> log;
};

TEST_F(PopupManagerTest, FirstPopupOfATypeRegistersAndStartsHidden) {
  int registered = 0;
  // Subscribed before any popup exists, because registration happens while Add runs and would
  // otherwise be missed.
  popups.OnPopupRegistered.Add(popups, [&](PopupType, IPopup*) { ++registered; });
  FakePopup& first = Add(PopupType::Settings);
  FakePopup& duplicate = Add(PopupType::Settings);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(popups.GetPopupByType(PopupType::Settings), &first);
  EXPECT_FALSE(first.IsShowed());
  EXPECT_EQ(popups.GetPopupByType<AbstractPopupBase>(PopupType::Settings), &first);
  EXPECT_EQ(popups.GetPopupByType(PopupType::Win), nullptr);

  // The duplicate's end removes the registration of its type, whoever holds it.
  duplicate.Destroy();
  RunFrame();
  EXPECT_EQ(popups.GetPopupByType(PopupType::Settings), nullptr);
}

// Showing a shown popup runs OnShow and OnShown again, while hiding a hidden one does nothing. Two
// shows and two hides thus give shown = 2, closed = 1 and three log entries.
TEST_F(PopupManagerTest, ShowRunsItsStepsAgainAndHideOnlyOnce) {
  FakePopup& win = Add(PopupType::Win);
  int shown = 0, closed = 0;
  win.OnShown.Add(win, [&] { ++shown; });
  win.OnClosePopup.Add(win, [&] { ++closed; });

  popups.ShowPopupByTypeAndArgs(PopupType::Win, std::string("3 stars"));
  popups.ShowPopupByType(PopupType::Win);
  EXPECT_TRUE(popups.IsPopupShowed(PopupType::Win));
  EXPECT_EQ(shown, 2);

  popups.HidePopupByType(PopupType::Win);
  popups.HidePopupByType(PopupType::Win);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Win show 3 stars", "Win show", "Win hide"}));
}

TEST_F(PopupManagerTest, WrongArgumentRecordFailsBeforeThePanelOpens) {
  FakePopup& win = Add(PopupType::Win);
  // The 42 travels as an int, so the string cast in OnShow throws and the exception passes through
  // Show to the caller. The popup must still count as hidden then, not half open.
  EXPECT_THROW(win.Show(42), std::bad_any_cast);
  EXPECT_FALSE(win.IsShowed());
}

TEST_F(PopupManagerTest, AnimLengthIsTheFirstAnimatorsClipAndIsLookedUpWhileZero) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Clips = {{.Name = "Idle", .Duration = 2}, {.Name = "Open", .Duration = 0.4}};
  controller->States = {{.Name = "Idle", .Clip = "Idle"}, {.Name = "Open", .Clip = "Open"}};
  // The default state picks the clip: "Open" with 0.4 s is expected although "Idle" with 2 s
  // stands first in both lists.
  controller->DefaultState = "Open";

  FakePopup& win = Add(PopupType::Win);
  win.FindChild("Panel")->AddChild<engine::Animator>("Opening", controller);
  EXPECT_FLOAT_EQ(win.AnimLength(), 0.4f);  // none when it woke: looked up now

  FakePopup& level = Add(PopupType::Level);
  // Without an animator the length stays zero instead of failing.
  EXPECT_EQ(level.AnimLength(), 0);
}

TEST_F(PopupManagerTest, OneShotCloseHandlersStayArmedUntilARealHide) {
  FakePopup& level = Add(PopupType::Level);
  int closed = 0;
  level.OnClosePopup.Add(level, [&] { ++closed; });
  // Arms the removal of the close handlers after the next close event. The first Hide raises none,
  // the second raises it (closed = 1) and drops the handler, and the third finds no handler left.
  level.OnClosePopupAutoCleanupOnce();
  level.Hide();  // not shown: no event, the handler stays
  level.Show();
  level.Hide();
  level.Show();
  level.Hide();
  EXPECT_EQ(closed, 1);
}

// Child order starts as MapHUD, Settings, Simple, Pause. Showing Simple moves it behind Pause, so
// it is the highest even though Settings is shown last. Once it closes, Pause is next, again ahead
// of the later shown Settings.
TEST_F(PopupManagerTest, LastOpenedIsHighestInChildOrderAndIgnoresBaseScreens) {
  Add(PopupType::MapHUD);
  FakePopup& settings = Add(PopupType::Settings);
  FakePopup& simple = Add(PopupType::Simple, /*topMost=*/true);
  FakePopup& pause = Add(PopupType::Pause);

  popups.ShowPopupByType(PopupType::MapHUD);
  EXPECT_EQ(popups.TryGetLastOpenedPopup(), nullptr);
  EXPECT_TRUE(popups.IsInMapScreen());

  simple.Show();  // top-most: moves itself last
  pause.Show();
  settings.Show();
  EXPECT_EQ(popups.TryGetLastOpenedPopup(), &simple);
  // The map HUD is still shown, but it counts as the map screen only while no other popup is open
  // over it.
  EXPECT_FALSE(popups.IsInMapScreen());

  popups.CloseLastOpenedPopup();
  EXPECT_EQ(popups.TryGetLastOpenedPopup(), &pause);
}

TEST_F(PopupManagerTest, CloseAllPopupsLeavesBaseScreensAndRestoresTheMute) {
  Add(PopupType::MapHUD).Show();
  Add(PopupType::Settings).Show();
  Add(PopupType::Pause).Show();
  bool muted = false;
  std::vector<bool> mutes;
  // The manager gets a getter and a setter for the mute. Closing reads the old value (false),
  // mutes, closes the popups and sets the old value again, hence {true, false}.
  popups.SetSoundMute({[&] { return muted; },
                       [&](bool value) {
                         muted = value;
                         mutes.push_back(value);
                       }});
  popups.CloseAllPopups();
  // Base screens do not count here, which is why this is false while the map HUD is still shown.
  EXPECT_FALSE(popups.IsAnyPopupShowed());
  EXPECT_TRUE(popups.IsPopupShowed(PopupType::MapHUD));
  EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
}

TEST_F(PopupManagerTest, ShowWithTimerHidesAfterGameTime) {
  FakePopup& combo = Add(PopupType::Combo);
  popups.ShowPopupByTypeWithTimer(PopupType::Combo, 2);
  // Two seconds are 120 steps at 60 a second: after 119 the popup must still be open, and the next
  // frame closes it.
  for (int step = 0; step < 119; ++step) RunFrame();
  EXPECT_TRUE(combo.IsShowed());
  RunFrame();
  EXPECT_FALSE(combo.IsShowed());
}

// While a flow that opens popups by itself holds the manager, a popup that opens takes no tap
// for its settle time (0.4 s: 24 steps); one shown again or shown outside a hold takes them at
// once, and a hide in between ends the settle time it began.
TEST_F(PopupManagerTest, APopupThatOpensBySelfTakesTapsOnceSettled) {
  FakePopup& offer = Add(PopupType::Offer);
  FakePopup& quests = Add(PopupType::Quest);
  FakePopup& hud = Add(PopupType::MapHUD);
  {
    // The hold lasts as long as this object, so the inner block's end releases it and the last
    // show of the test falls outside.
    const PopupManager::SelfOpeningHold hold(popups);
    popups.ShowPopupByType(PopupType::Offer);
    popups.ShowPopupByType(PopupType::MapHUD);
    EXPECT_FALSE(offer.IsInteractable());
    EXPECT_TRUE(hud.IsInteractable()) << "a base screen is no popup that opens over the map";
    for (int step = 0; step < 23; ++step) RunFrame();
    // Showing it again after 23 of the 24 steps neither frees the popup nor restarts its settle
    // time: the very next frame ends it.
    popups.ShowPopupByType(PopupType::Offer);
    EXPECT_FALSE(offer.IsInteractable());
    RunFrame();
    EXPECT_TRUE(offer.IsInteractable());

    popups.ShowPopupByType(PopupType::Quest);
    for (int step = 0; step < 12; ++step) RunFrame();
    popups.HidePopupByType(PopupType::Quest);
    EXPECT_TRUE(quests.IsInteractable()) << "hidden while settling";
    popups.ShowPopupByType(PopupType::Quest);
    // 12 frames before the hide and 13 after make 25, so a leftover of the first settle time would
    // have ended by now. The second needs its own 24 steps, 13 here and 11 below.
    for (int step = 0; step < 13; ++step) RunFrame();
    EXPECT_FALSE(quests.IsInteractable()) << "the first settle time ended the second";
    for (int step = 0; step < 11; ++step) RunFrame();
    EXPECT_TRUE(quests.IsInteractable());
    // Hidden before the hold ends, so that the show after the block is a fresh opening and not a
    // repeat.
    popups.HidePopupByType(PopupType::Quest);
  }
  popups.ShowPopupByType(PopupType::Quest);
  EXPECT_TRUE(quests.IsInteractable());
}

// While the map's sequence holds, a popup that the player's own tap on the map opens takes taps
// at once; one that opens as another popup's button is tapped still settles.
TEST(PopupSettle, APopupOpenedByATapOnTheMapTakesTapsAtOnce) {
  // This test needs scenes that the input can reach, so it does without the fixture and resets the
  // audio manager itself, here and at its end.
  AudioManager::Reset();
  engine::Scheduler scheduler;
  engine::Preferences prefs{""};
  engine::SceneManager scenes;
  engine::Input input{scenes};
  scenes.Register("Screen", [](engine::Scene&) {});
  scenes.LoadAsync("Screen");
  // LoadAsync only starts the load; the step and the update have to run before Find can return the
  // scene.
  scheduler.Step();
  scenes.Update();
  engine::Scene& scene = *scenes.Find("Screen");
  PopupManager popups;
  std::vector<std::string> log;
  auto& offer = scene.Root().AddChild<FakePopup>(popups, PopupType::Offer, log);
  auto& quests = scene.Root().AddChild<FakePopup>(popups, PopupType::Quest, log);
  // With the pivot in the middle, a tap at the button's world position hits its centre. The
  // buttons cover x from 150 to 250 and from 550 to 650, so neither tap can hit the other.
  const auto place = [](engine::Button& button, float x) -> engine::Button& {
    button.SetSize({100, 100});
    button.SetPivot({0.5f, 0.5f});
    button.SetPosition(glm::vec2(x, 500));
    return button;
  };
  auto& level = place(scene.Root().AddChild<engine::Button>("Level"), 200);
  level.OnClick.Add(level, [&] { popups.ShowPopupByType(PopupType::Offer); });
  // This button sits inside a popup's panel, while "Level" hangs directly under the scene root.
  // That difference decides whether the popup opened by the tap has to settle.
  auto& close = place(quests.Panel()->AddChild<engine::Button>("Close"), 600);
  close.OnClick.Add(close, [&] {
    popups.HidePopupByType(PopupType::Quest);
    popups.ShowPopupByType(PopupType::Offer);
  });
  const PopupManager::SelfOpeningHold hold(popups);

  input.Tap(level.WorldPosition());
  ASSERT_TRUE(offer.IsShowed());
  EXPECT_TRUE(offer.IsInteractable()) << "the player's own tap opened it";
  popups.HidePopupByType(PopupType::Offer);

  popups.ShowPopupByType(PopupType::Quest);
  // 30 frames are more than the 24 of the settle time; before that the quest popup would take no
  // tap and its button would not fire.
  for (int step = 0; step < 30; ++step) {
    scheduler.Step();
    scheduler.EndFrame();
  }
  input.Tap(close.WorldPosition());
  ASSERT_TRUE(offer.IsShowed());
  EXPECT_FALSE(offer.IsInteractable()) << "the next popup of a sequence settles";
  EXPECT_EQ(input.Clicking(), nullptr);
  AudioManager::Reset();
}

TEST_F(PopupManagerTest, ShowAndWaitCompletesWhenThePopupCloses) {
  FakePopup& reward = Add(PopupType::Reward);
  // The task stays pending over a frame while the popup is open and completes in the frame after
  // the hide. With no popup of the type it has already succeeded on return, so a flow cannot hang
  // on it.
  engine::Task<> wait = popups.ShowAndWait(PopupType::Reward, std::string("chest"));
  RunFrame();
  EXPECT_FALSE(wait.IsDone());
  reward.Hide();
  RunFrame();
  EXPECT_TRUE(wait.IsSucceeded());
  // No popup of the type: nothing to wait for.
  EXPECT_TRUE(popups.ShowAndWait(PopupType::Quest, {}).IsSucceeded());
}

TEST(PopupsUtils, BaseScreensAndChestSkins) {
  EXPECT_FALSE(PopupsUtils::IsAdditionalPopup(PopupType::CampScreen));
  EXPECT_TRUE(PopupsUtils::IsAdditionalPopup(PopupType::Simple));
  EXPECT_EQ(PopupsUtils::GetRewardPopupSkinNameByChestType(RewardChestType::Diamond),
            "Weekly_Chest");
  EXPECT_THROW(PopupsUtils::GetRewardPopupSkinNameByChestType(static_cast<RewardChestType>(9)),
               std::invalid_argument);
  EXPECT_EQ(PopupTypeName(PopupType::PVPBackToBattlePopup), "PVPBackToBattlePopup");
  // A value without a name gives an empty text, unlike the chest skin lookup above, which throws.
  EXPECT_EQ(PopupTypeName(static_cast<PopupType>(57)), "");
}

// A popup's telemetry hook names the event and the popup's type; without a sink it sends nothing.
TEST_F(PopupManagerTest, APopupsTelemetryHookNamesItsType) {
  struct Sink : IPopupEventSink {
    void AddPopupEvent(const std::string& popupEvent, std::string_view popupName) override {
      events.push_back(popupEvent + " " + std::string(popupName));
    }
    std::vector<std::string> events;
  } sink;
  FakePopup& settings = Add(PopupType::Settings);
  FakePopup& win = Add(PopupType::Win);
  // Must leave no trace: the expected list below starts with the event sent after the sink was
  // set.
  settings.SendPopupEventTelemetry("Open");  // no sink yet
  // The sink is static, so one call serves both popups.
  AbstractPopupBase::SetEventSink(&sink);
  settings.SendPopupEventTelemetry("Open");
  win.SendPopupEventTelemetry("Close");
  // The sink is a local of this test and the static pointer would outlive it, so it is cleared
  // before the test returns.
  AbstractPopupBase::SetEventSink(nullptr);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"Open Settings", "Close Win"}));
}

}  // namespace
}  // namespace core
